/*
 * Runs the warehouse list with its add, modify and search dialogs around one shared query, Q_Ckxx.
 * The list's grid shows that query, the modify dialog loads its current row, a save reopens it on
 * the saved warehouse, and the search dialog has the list load another select into it. The grid is
 * detached before the query is closed or given a new statement, and attached again once it is
 * open. Saving and deleting both ask for a refusal text first and write only when it is empty.
 */
#include "masterdata/ckgl.h"

#include "business/refusal.h"
#include "masterdata/listprint.h"
#include "masterdata/partners.h"
#include "masterdata/warehouserecords.h"
#include "platform/db/query.h"
#include "platform/ui/checktree.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "platform/ui/openform.h"
#include "schema/datamodule.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace masterdata {

namespace {

// Fetched by name from the data module, so the list and the dialogs share one cursor and one open
// state. Moving or closing it in one place affects the others.
db::Query& warehouseQuery() {
    return schema::F_DataModule->query("Q_Ckxx");
}

} // namespace

TF_Ckgl::TF_Ckgl(QWidget* parent) : ui::ListForm(parent, "TF_Ckgl", "仓库管理") {
    btnAdd = addCommand({"增加", "btnAdd", "增加(&T)", 0, [this] { btnAddClick(); }});
    btnModi = addCommand({"修改", "btnModi", "修改(&V)", 0, [this] { btnModiClick(); }});
    btnDele = addCommand({"删除", "btnDele", "删除(&W)", 0, [this] { btnDeleClick(); }});
    btnSearch = addCommand({"查找", "btnSearch", "查找(&X)", 0, [this] { btnSearchClick(); }});
    addCommand({"", "N_All", "全部(&Y)", 0, [this] { allClick(); }});
    btnPrin = addCommand({"打印", "btnPrin", "打印(&Z)", 0, [this] { btnPrinClick(); }});
    btnExit = addCommand({"退出", "btnExit", "", Qt::Key_Escape, [this] { closeForm(); }});
    tkey = addKeywordBox("请输入仓库的相关信息进行查询：", "tkey", "btnSearch2", "查询(F2)");
    setGridName("cxGridView");
    cxGridView = grid();
    const QList<QPair<const char*, const char*>> columns{
        {"ck_name", "仓库名称"},   {"ck_fzr", "负责人"},       {"ck_aname", "操作员"},
        {"ck_tele", "联系电话"},   {"ck_address", "仓库地址"}, {"ck_default", "默认仓库"},
        {"ck_pos", "默认POS仓库"}, {"ck_sn", "仓库编号"},      {"ck_note", "备注"}};
    for (const auto& [field, caption] : columns)
        cxGridView->addColumn(field, caption);
    cxGridView->addColumn("id", "id")->setVisible(false);
    cxGridView->column("ck_name")->setSummary(ui::Summary::Count, "合计:0");
    // A double click takes the same path as the modify button, including its test for a focused
    // row.
    setDoubleClickCommand("btnModi");
}

void TF_Ckgl::showWarehouses(const db::Statement& select) {
    // Detached first so that the grid does not follow the query while its statement is exchanged.
    cxGridView->setQuery(nullptr);
    warehouseQuery().setStatement(select);
    warehouseQuery().open();
    cxGridView->setQuery(&warehouseQuery());
}

void TF_Ckgl::search2Value() {
    // Reads the keyword box each time, so a refresh keeps the filter the user typed.
    showWarehouses(warehouseListSelect(tkey->text()));
}

void TF_Ckgl::FormClose() {
    // The query belongs to the data module and outlives this form, so it is released by the grid
    // and closed, not deleted.
    cxGridView->setQuery(nullptr);
    warehouseQuery().close();
}

void TF_Ckgl::allClick() {
    // The box has to be emptied first because search2Value builds its select from it.
    tkey->clear();
    search2Value();
}

void TF_Ckgl::openRecord(const QString& dialogName) {
    QDialog* dialog = ui::FormRegistry::instance().form(dialogName);
    if (!dialog) return;
    // Must be read before the grid is detached below, while it still has a focused row.
    const QString focused = focusedValue("ck_sn").toString();
    // The dialog reopens the query this grid shows; its cursor stays on the focused warehouse.
    cxGridView->setQuery(nullptr);
    const int result = ui::showModal(*dialog);
    // An accepted dialog leaves the query on the warehouse it saved, and that code wins. Adding W5
    // while W2 is focused ends on W5, and leaving the dialog without saving returns to W2.
    const QString code =
        result == QDialog::Accepted && !warehouseQuery().isEmpty() ? warehouseQuery().text("ck_sn") : focused;
    // The query may have been closed while the dialog ran, and the grid is to be attached to an
    // open one.
    if (!warehouseQuery().isOpen()) warehouseQuery().open();
    cxGridView->setQuery(&warehouseQuery());
    if (!code.isEmpty()) refocus("ck_sn", code);
}

void TF_Ckgl::btnAddClick() {
    openRecord("TF_Ckgl_Add");
}

void TF_Ckgl::btnModiClick() {
    // Without a focused row the dialog would have no warehouse to load.
    if (hasFocusedRow()) openRecord("TF_Ckgl_Modi");
}

void TF_Ckgl::btnDeleClick() {
    if (!hasFocusedRow()) return;
    const QString code = focusedValue("ck_sn").toString();
    // Tested before the question, so the user is not asked to confirm a deletion that will be
    // refused.
    const QString refusal = deleteWarehouseRefusal(code);
    if (!refusal.isEmpty()) {
        ui::showRefusal(refusal);
        return;
    }
    if (!ui::askYesNo("您确定要删除该仓库信息吗！")) return;
    deleteWarehouse(code);
    search2Value();
}

void TF_Ckgl::btnSearchClick() {
    ui::openForm("TF_Ckgl_Search");
}

void TF_Ckgl::btnPrinClick() {
    if (!hasFocusedRow()) return;
    previewShownRows(*cxGridView, "Q_Ckxx", "仓库信息",
                     {{"仓库名称", "ck_name", 40},
                      {"操作员", "ck_aname", 40},
                      {"联系电话", "ck_tele", 30},
                      {"仓库地址", "ck_address", 40},
                      {"备注", "ck_note", 40}},
                     "ckgl.fr3");
}

WarehouseDialog::WarehouseDialog(Mode mode, QWidget* parent, const char* objectName, const QString& caption)
    : ui::RecordDialog(parent, objectName, caption) {
    setMode(mode);
    using Field = ui::RecordField;
    tname =
        add<QLineEdit>(Field::text("仓库名称：", "tname", "ck_name", 32).requiredAs("仓库名称必须填写！"));
    tfzr = add<QLineEdit>(Field::text("负责人：", "tfzr", "ck_fzr", 16));
    ttele = add<QLineEdit>(Field::text("联系电话：", "ttele", "ck_tele", 32));
    taddress = add<QLineEdit>(Field::text("仓库地址：", "taddress", "ck_address", 32));
    tnote = add<QLineEdit>(Field::text("备注：", "tnote", "ck_note", 64));
    chkDefault = add<QCheckBox>(Field::check("默认仓库", "chkDefault", "ck_default"));
    chkPos = add<QCheckBox>(Field::check("默认POS仓库", "chkPos", "ck_pos"));
    // Both modes list the same operators; just the heading differs, and FormActivate repeats it on
    // the root item.
    chkTree = add<ui::CheckTree>(
        Field::tree(mode == Mode::Add ? "选择操作员" : "选择负责人", "chkTree", "operators"));
    chkTree->setMinimumHeight(120);
    setButtons("保存(F5)", "btnOk", "退出(Esc)", "btnExit");
}

QStringList WarehouseDialog::getTreeValue() const {
    QStringList names;
    if (chkTree->topLevelItemCount() == 0) return names;
    // The first top-level item is the heading that FormActivate adds, with the operators as its
    // children. A tick on the heading itself adds no name, and a tree not yet filled gives an
    // empty list.
    const QTreeWidgetItem* root = chkTree->topLevelItem(0);
    for (int i = 0; i < root->childCount(); ++i)
        if (root->child(i)->checkState(0) == Qt::Checked) names << root->child(i)->text(0);
    return names;
}

void WarehouseDialog::FormActivate() {
    // Everything is rebuilt at each activation, so a dialog shown again keeps no text or ticks
    // from its last use.
    clearFields();
    chkTree->clear();
    QTreeWidgetItem* root =
        chkTree->addItem(nullptr, mode() == Mode::Add ? "选择操作员" : "选择负责人", QString());
    const db::ResultSet operators =
        schema::database().select(db::Statement("select a_sn, a_name from jxc_admin order by r_sn, id"));
    QStringList ticked;
    // Stays empty unless a warehouse is loaded below. acceptRecord passes it on as the record's
    // code, so a value left from an earlier use would point at the wrong warehouse.
    code_.clear();
    const db::Query& query = warehouseQuery();
    if (mode() == Mode::Modify && query.isOpen() && !query.isEmpty()) {
        code_ = query.text("ck_sn");
        tname->setText(query.text("ck_name"));
        tfzr->setText(query.text("ck_fzr"));
        ttele->setText(query.text("ck_tele"));
        taddress->setText(query.text("ck_address"));
        tnote->setText(query.text("ck_note"));
        chkDefault->setChecked(query.value("ck_default").toInt() != 0);
        chkPos->setChecked(query.value("ck_pos").toInt() != 0);
        // Operators are stored as one comma-separated text and matched by full name: "A,,B" gives
        // A and B, the empty part being dropped.
        ticked = query.text("ck_aname").split(',', Qt::SkipEmptyParts);
    }
    for (int row = 0; row < operators.recordCount(); ++row) {
        QTreeWidgetItem* item = chkTree->addItem(root, operators.textAt(row, 1), operators.textAt(row, 0));
        // Whatever order the stored list has.
        if (ticked.contains(operators.textAt(row, 1))) item->setCheckState(0, Qt::Checked);
    }
    chkTree->expandAll();
    tname->setFocus();
}

bool WarehouseDialog::acceptRecord() {
    WarehouseRecord record;
    record.code = code_;
    record.name = tname->text();
    record.keeper = tfzr->text();
    record.telephone = ttele->text();
    record.address = taddress->text();
    record.note = tnote->text();
    record.operatorNames = getTreeValue();
    record.isDefault = chkDefault->isChecked();
    record.isTillDefault = chkPos->isChecked();
    if (const QString refusal = warehouseRecordRefusal(record); !refusal.isEmpty()) {
        // The field to return to is chosen from the ticks, not from the message: the tree when no
        // operator is ticked, otherwise the name.
        refuse(refusal, record.operatorNames.isEmpty() ? "chkTree" : "tname");
        return false;
    }
    const QString code = saveWarehouse(record);
    // Reopened after the save so that the new values are in the result, and with an empty keyword
    // because the saved warehouse might not match the filter in use. openRecord then reads the
    // code from the row this leaves current.
    reopenQueryOn(warehouseQuery(), warehouseListSelect(QString()), "ck_sn", code);
    return true;
}

TF_Ckgl_Search::TF_Ckgl_Search(QWidget* parent) : ui::RecordDialog(parent, "TF_Ckgl_Search", "仓库查找") {
    using Field = ui::RecordField;
    tname = add<QLineEdit>(Field::text("仓库名称：", "tname", "ck_name", 32));
    tfzr = add<QLineEdit>(Field::text("负责人：", "tfzr", "ck_fzr", 16));
    ttele = add<QLineEdit>(Field::text("联系电话：", "ttele", "ck_tele", 32));
    taddress = add<QLineEdit>(Field::text("仓库地址：", "taddress", "ck_address", 32));
    setButtons("查询(F5)", "btnOk", "退出(Esc)", "btnExit");
    setMode(Mode::Search);
}

void TF_Ckgl_Search::FormActivate() {
    clearFields();
    tname->setFocus();
}

bool TF_Ckgl_Search::acceptRecord() {
    auto* list = ui::FormRegistry::instance().formAs<TF_Ckgl>("TF_Ckgl");
    // With no list form there is nowhere to show a result, and the search still counts as
    // accepted.
    if (!list) return true;
    list->showWarehouses(warehouseSearchSelect(tname->text(), tfzr->text(), ttele->text(), taddress->text()));
    // The rows shown no longer come from the keyword. A later refresh, such as the one after a
    // deletion, therefore goes back to the unfiltered list and not to this search.
    list->tkey->clear();
    return true;
}

} // namespace masterdata
