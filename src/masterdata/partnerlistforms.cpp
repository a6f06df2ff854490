/*
 * Runs the small lookup lists behind the partner records: supplier types, regions and settlement
 * methods share one form driven by a description row, while customer types have their own list and
 * a rename dialog. Activating the shared form rereads its query and binds the grid to it; Add and
 * Modify open an edit panel whose OK button hands the text to savePartnerListEntry and then
 * rereads the list. Leaving a list with a pick consults session().pickerCaller, and for a known
 * tag refills the caller's combo box and selects the focused entry there.
 */
#include "masterdata/partnerlistforms.h"

#include "business/session.h"
#include "business/texthelpers.h"
#include "forms/combofill.h"
#include "masterdata/partners.h"
#include "platform/db/query.h"
#include "platform/ui/callerboxes.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "schema/datamodule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace masterdata {

namespace {

// Compared with session().pickerCaller when a list is left: the supplier pair is tested by
// pickAndLeave, the customer pair by TF_Khgl_Type::btnOKClick. Any other tag closes the list
// without touching a combo box.
const QString supplierAddTag = "ghsgl_add";
const QString supplierModifyTag = "ghsgl_modi";
const QString customerAddTag = "khgl_add";
const QString customerModifyTag = "khgl_modi";
const QString retailCustomerType = "1000";

// The table name is spliced into the text because a placeholder can only stand for a value.
// Callers pass names from the description rows or literals, so no typed text gets in here.
db::Statement allRowsOf(const char* table) {
    return db::Statement(QString("select * from %1 order by id").arg(table));
}

} // namespace

// Builds one layout for three kinds. tKey exists for regions only and chkDefault only for kinds
// with a default mark; elsewhere they stay null, so the other methods test them before use.
PartnerListForm::PartnerListForm(PartnerListKind kind, QWidget* parent, const char* objectName)
    : ui::ListForm(parent, objectName, "基本资料设置"), kind_(kind) {
    const PartnerListDescription& d = partnerListDescription(kind);
    btnAdd = addCommand({"添加", "btnAdd", "", 0, [this] { btnAddClick(); }});
    btnModi = addCommand({"修改", "btnModi", "", 0, [this] { btnModiClick(); }});
    btnDele = addCommand({"删除", "btnDele", "", 0, [this] { btnDeleClick(); }});
    btnExit = addCommand({"退出", "btnExit", "", 0, [this] { btnExitClick(); }});
    if (kind == PartnerListKind::Region) {
        // The box filters on every change of its text, which leaves nothing for a search button to
        // do.
        tKey = addKeywordBox("输入地区信息查询：", "tKey");
        searchButton()->hide();
        connect(tKey, &QLineEdit::textChanged, this, &PartnerListForm::tKeyChange);
    }
    // Esc leaves without picking; the settlement list has no keys of its own.
    if (kind == PartnerListKind::Settlement)
        bindKey(Qt::Key_Escape, [] {});
    else
        bindKey(Qt::Key_Escape, [this] { closeForm(); });
    tabCaption = new QLabel(d.tabCaption, this);
    tabCaption->setObjectName("TabSheet1");
    bodyLayout()->insertWidget(0, tabCaption);
    setGridName("cxGridView");
    cxGridView = grid();
    cxGridView->addColumn(d.code, "编号");
    cxGridView->addColumn(d.name, d.nameCaption);
    if (d.quickCode) cxGridView->addColumn(d.quickCode, "简码");
    if (d.defaultMark) cxGridView->addColumn(d.defaultMark, "默认选择");
    // Saving and deleting identify the entry by id, which the user has no need to see.
    cxGridView->addColumn("id", "id")->setVisible(false);
    // A double click on a settlement method picks it, the same as leaving the list; in the other
    // kinds it opens the row for editing.
    setDoubleClickCommand(kind == PartnerListKind::Settlement ? "btnExit" : "btnModi");

    RzPanel_Operate = new QWidget(this);
    RzPanel_Operate->setObjectName("RzPanel_Operate");
    auto* panel = new QHBoxLayout(RzPanel_Operate);
    panel->addWidget(new QLabel(d.nameLabel, RzPanel_Operate));
    tname = new QLineEdit(RzPanel_Operate);
    tname->setObjectName("tname");
    tname->setMaxLength(d.nameLength);
    panel->addWidget(tname, 1);
    if (d.defaultMark) {
        chkDefault = new QCheckBox("默认选择", RzPanel_Operate);
        chkDefault->setObjectName("chkDefault");
        panel->addWidget(chkDefault);
    }
    btnOK = new QPushButton("确定", RzPanel_Operate);
    btnOK->setObjectName("btnOK");
    btnExit2 = new QPushButton("退出", RzPanel_Operate);
    btnExit2->setObjectName("btnExit2");
    panel->addWidget(btnOK);
    panel->addWidget(btnExit2);
    bodyLayout()->addWidget(RzPanel_Operate);
    // The panel's hidden state is what setBtnStatus takes as "not editing", so it has to start
    // hidden.
    RzPanel_Operate->hide();
    connect(btnOK, &QPushButton::clicked, this, &PartnerListForm::btnOKClick);
    connect(btnExit2, &QPushButton::clicked, this, &PartnerListForm::btnExit2Click);
}

// The query belongs to the data module and is looked up by the kind's query name; the form only
// borrows it, and detaches its grid before changing or closing it.
db::Query& PartnerListForm::listQuery() const {
    return schema::F_DataModule->query(partnerListDescription(kind_).query);
}

QString PartnerListForm::focusedName() const {
    return focusedValue(partnerListDescription(kind_).name).toString();
}

// The grid lets go of the query while its statement is replaced and reopened, then is bound again.
// The keyword filter is put back before the refocus, so the row is sought in the list as the user
// will see it. Without a focusCode no row is sought.
void PartnerListForm::reopen(const QString& focusCode) {
    const PartnerListDescription& d = partnerListDescription(kind_);
    cxGridView->setQuery(nullptr);
    listQuery().setStatement(allRowsOf(d.table));
    listQuery().open();
    cxGridView->setQuery(&listQuery());
    tKeyChange();
    if (!focusCode.isEmpty()) refocus(d.code, focusCode);
}

// Each activation starts over: an unfinished edit is dropped and the keyword emptied before the
// read, so the list comes up unfiltered. setBtnStatus comes after the panel is hidden because it
// reads that state.
void PartnerListForm::FormActivate() {
    mode_.clear();
    RzPanel_Operate->hide();
    if (tKey) tKey->clear();
    reopen();
    setBtnStatus();
}

// Detach first, then close, so the grid is not left bound to a closed query.
void PartnerListForm::FormClose() {
    cxGridView->setQuery(nullptr);
    listQuery().close();
}

void PartnerListForm::setBtnStatus() {
    // isHidden() reports the panel's own flag. isVisible() would also be false while the form
    // around it is not shown, and would then take an open panel for a closed one.
    const bool editing = !RzPanel_Operate->isHidden();
    btnAdd->setEnabled(!editing);
    btnModi->setEnabled(!editing);
}

// Mode "Add" is what makes btnOKClick save with id 0, a new entry.
void PartnerListForm::btnAddClick() {
    mode_ = "Add";
    tname->clear();
    if (chkDefault) chkDefault->setChecked(false);
    RzPanel_Operate->show();
    setBtnStatus();
    tname->setFocus();
}

void PartnerListForm::btnModiClick() {
    if (!hasFocusedRow()) return;
    const PartnerListDescription& d = partnerListDescription(kind_);
    mode_ = "Modi";
    tname->setText(focusedName());
    // chkDefault is created only when the kind has a defaultMark, so the column name is not null
    // here.
    if (chkDefault) chkDefault->setChecked(focusedValue(d.defaultMark).toInt() != 0);
    RzPanel_Operate->show();
    setBtnStatus();
    tname->setFocus();
}

// Saves the panel and stands on the saved entry. A refusal leaves the panel, its text and the mode
// as they are, so the user can correct the name and press OK again.
void PartnerListForm::btnOKClick() {
    const PartnerListDescription& d = partnerListDescription(kind_);
    const qlonglong id = mode_ == "Modi" ? focusedValue("id").toLongLong() : 0;
    // In "Modi" an id of 0 means there is no row to change. Going on would make
    // savePartnerListEntry read the 0 as an add and insert a second entry.
    if (mode_ == "Modi" && id == 0) return;
    const QString refusal =
        savePartnerListEntry(kind_, id, tname->text(), chkDefault && chkDefault->isChecked());
    if (!refusal.isEmpty()) {
        ui::showRefusal(refusal);
        tname->setFocus();
        return;
    }
    // A changed entry keeps its code. A new one gets its code inside savePartnerListEntry, which
    // returns only a refusal, so the code is read back from the row with the highest id: after an
    // insert with id 7, that of row 7.
    const QString code =
        id != 0 ? focusedValue(d.code).toString()
                : schema::getValue(db::Statement(
                      QString("select %1 from %2 order by id desc limit 1").arg(d.code, d.table)));
    RzPanel_Operate->hide();
    mode_.clear();
    setBtnStatus();
    reopen(code);
}

// Leaves the edit without saving. The typed text stays in the hidden box until the next Add or
// Modify overwrites it.
void PartnerListForm::btnExit2Click() {
    RzPanel_Operate->hide();
    mode_.clear();
    setBtnStatus();
}

void PartnerListForm::btnDeleClick() {
    if (!hasFocusedRow()) return;
    // Use is looked up by name because partners store the name of the entry. The check comes
    // before the question, so nobody confirms a deletion that is then refused.
    const QString refusal = partnerListDeleteRefusal(kind_, focusedName());
    if (!refusal.isEmpty()) {
        ui::showRefusal(refusal);
        return;
    }
    if (!ui::askYesNo(partnerListDescription(kind_).deleteQuestion)) return;
    deletePartnerListEntry(kind_, focusedValue("id").toLongLong());
    reopen();
}

// Does nothing without a keyword box, which lets reopen call it for each kind. The z_ columns are
// those of the region table, the one kind that has the box.
void PartnerListForm::tKeyChange() {
    if (!tKey) return;
    cxGridView->setFilterText(business::cleanInput(tKey->text().trimmed()).toUpper(),
                              QStringList{"z_sn", "z_name", "z_jm"});
}

void PartnerListForm::btnExitClick() {
    if (kind_ == PartnerListKind::Region)
        closeForm();
    else
        pickAndLeave();
}

// Closes with Accepted in all cases; the box is filled only when a row is focused and the tag is
// one of the two supplier tags.
void PartnerListForm::pickAndLeave() {
    const QString tag = business::session().pickerCaller;
    if (hasFocusedRow() && (tag == supplierAddTag || tag == supplierModifyTag)) {
        const PartnerListDescription& d = partnerListDescription(kind_);
        // Regions leave through btnExitClick without coming here, so two roles cover the remaining
        // kinds.
        const ui::CallerBox role = kind_ == PartnerListKind::SupplierType ? ui::CallerBox::SupplierType
                                                                          : ui::CallerBox::SettlementMethod;
        if (auto* box = ui::callerBoxAs<QComboBox>(tag, role)) {
            const QString name = focusedName();
            // The box is refilled first because entries may have been added or renamed here since
            // it was last filled. If the name is not found, findText gives -1 and the box is left
            // with no selection.
            forms::fillCxComboFromTable(box, d.table, d.name, QString(), "1", "id");
            box->setCurrentIndex(box->findText(name));
        }
    }
    closeForm(QDialog::Accepted);
}

TF_Khgl_Type::TF_Khgl_Type(QWidget* parent) : ui::ListForm(parent, "TF_Khgl_Type", "客户类型") {
    btnModi = addCommand({"修改", "btnModi", "", 0, [this] { btnModiClick(); }});
    btnOK = addCommand({"确定", "btnOK", "", 0, [this] { btnOKClick(); }});
    btnExit = addCommand({"退出", "btnExit", "", 0, [this] { closeForm(); }});
    bindKey(Qt::Key_Escape, [] {});
    setGridName("cxGridView");
    cxGridView = grid();
    cxGridView->addColumn("kt_sn", "类型编号");
    cxGridView->addColumn("kt_name", "类型名称");
    setDoubleClickCommand("btnOK");
}

// The code of the focused row is taken before the grid is detached, and used afterwards to return
// to the same type in the new rows.
void TF_Khgl_Type::search() {
    db::Query& query = schema::F_DataModule->query("Q_Khtype");
    const QString code = hasFocusedRow() ? focusedValue("kt_sn").toString() : QString();
    cxGridView->setQuery(nullptr);
    query.setStatement(allRowsOf("jxc_khtype"));
    query.open();
    cxGridView->setQuery(&query);
    if (!code.isEmpty()) refocus("kt_sn", code);
}

// The dialog gets no argument: it reads the current record of Q_Khtype itself. The list is reread
// however the dialog was closed.
void TF_Khgl_Type::btnModiClick() {
    if (!hasFocusedRow()) return;
    QDialog* dialog = ui::FormRegistry::instance().form("TF_Khgl_Type_Sele");
    if (!dialog) return;
    ui::showModal(*dialog);
    search();
}

// Adding a customer fills the box at once; modifying one depends on the current row of Q_Khxx.
// With the tag khgl_modi and a customer whose kt_sn is "1000", fill stays false and the list
// closes with the box untouched. The same happens when Q_Khxx is closed or empty.
void TF_Khgl_Type::btnOKClick() {
    const QString tag = business::session().pickerCaller;
    bool fill = tag == customerAddTag;
    if (tag == customerModifyTag) {
        // A retail customer keeps its type whatever is picked.
        const db::Query& customers = schema::F_DataModule->query("Q_Khxx");
        fill = customers.isOpen() && !customers.isEmpty() && customers.text("kt_sn") != retailCustomerType;
    }
    if (fill && hasFocusedRow()) {
        if (auto* box = ui::callerBoxAs<QComboBox>(tag, ui::CallerBox::CustomerType)) {
            const QString name = focusedValue("kt_name").toString();
            forms::fillComboOrdered(box, "jxc_khtype", "kt_name", "id", "kt_sn");
            box->setCurrentIndex(box->findText(name));
        }
    }
    closeForm(QDialog::Accepted);
}

TF_Khgl_Type_Sele::TF_Khgl_Type_Sele(QWidget* parent)
    : ui::RecordDialog(parent, "TF_Khgl_Type_Sele", "客户类型修改") {
    tname = add<QLineEdit>(
        ui::RecordField::text("类型名称：", "tname", "kt_name", 16).requiredAs("级别名称必须填写！"));
    setButtons("保存(F5)", "btnSave", "退出(Esc)", "btnExit");
}

// Takes the type from the current record of the shared query. With no record code_ stays empty,
// and acceptRecord then accepts without writing.
void TF_Khgl_Type_Sele::FormActivate() {
    const db::Query& types = schema::F_DataModule->query("Q_Khtype");
    const bool focused = types.isOpen() && !types.isEmpty();
    code_ = focused ? types.text("kt_sn") : QString();
    tname->setText(focused ? types.text("kt_name") : QString());
    tname->setFocus();
}

bool TF_Khgl_Type_Sele::acceptRecord() {
    if (code_.isEmpty()) return true;
    const QString refusal = renameCustomerType(code_, tname->text());
    if (!refusal.isEmpty()) {
        refuse(refusal, "tname");
        return false;
    }
    // The rename also changes kt_name in the customer rows, so an open customer query is reread. A
    // closed one is left closed.
    if (schema::F_DataModule->query("Q_Khxx").isOpen()) reopenPartnerQuery(PartnerSide::Customer);
    return true;
}

} // namespace masterdata
