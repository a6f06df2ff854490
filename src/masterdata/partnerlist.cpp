/*
 * Runs the customer and supplier lists with one class, choosing fields, captions and dialog names
 * by side. Rows come from a query shared through the data module: activation sets its statement,
 * opens it and attaches the grid, and closing undoes that in reverse. Dialogs that reopen this
 * query are launched while the grid is detached, after which the list attaches again; smaller
 * edits write directly, then reopen the query and refresh. The keyword box and the search dialog
 * both narrow the loaded rows through the grid's single row filter, so whichever ran last decides
 * what is shown.
 */
#include "masterdata/partnerlist.h"

#include "business/session.h"
#include "business/systemparams.h"
#include "business/textmatch.h"
#include "forms/combofill.h"
#include "masterdata/listprint.h"
#include "platform/db/query.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "platform/ui/openform.h"
#include "schema/datamodule.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace masterdata {

using business::Session;

namespace {

// The visible and hidden columns of a list, by side.
struct ListColumn {
    // The query's field name, which is also the key by which the code below finds the column and
    // reads its values.
    const char* field;
    const char* caption;
};

const ListColumn customerColumns[] = {
    {"kh_sn", "编号"},           {"kh_name", "客户名称"},    {"kh_lxr", "联系人"},
    {"kh_tele", "联系电话"},     {"ktname", "客户类型"},     {"z_name", "所属地区"},
    {"kh_lwje", "我方应收金额"}, {"kh_address", "联系地址"}, {"kh_default", "默认客户"},
    {"kh_forbid", "禁用"},       {"kh_jm", "简码"},          {"kh_note", "备注"},
    {"kh_uname", "业务员"},      {"ck_name", "所属仓库"},
};
// Added to the grid but not shown. filterData matches the customer type on kt_name, and the
// disable and quick-code commands read id from the focused row, so these two are needed even
// though the user never sees them.
const char* const customerHidden[] = {"id", "kh_usn", "kt_sn", "kt_name"};

const ListColumn supplierColumns[] = {
    {"ghs_sn", "编号"},           {"ghs_name", "供货商名称"},  {"ghs_lxr", "联系人"},
    {"ghs_tele", "联系电话"},     {"gt_name", "供货商类型"},   {"z_name", "所属地区"},
    {"ghs_lwje", "我方应付金额"}, {"ghs_address", "联系地址"}, {"ghs_default", "默认供货商"},
    {"ghs_forbid", "禁用"},       {"ghs_jm", "简码"},          {"ghs_note", "备注"},
    {"ck_name", "所属仓库"},
};
// The disable and quick-code commands address the partner by this id, not by its code.
const char* const supplierHidden[] = {"id"};

// Two sections split by the semicolon: the second serves negative balances and puts the minus
// before the currency sign.
const QString moneyFormat = "￥,0.00;-￥,0.00";

} // namespace

// Tests for zero length, not for blanks; searchData trims each text before storing it, so a box
// holding just spaces still counts as unfilled.
bool PartnerSearchTexts::isEmpty() const {
    return name.isEmpty() && contact.isEmpty() && telephone.isEmpty() && address.isEmpty() &&
           type.isEmpty() && region.isEmpty();
}

PartnerList::PartnerList(PartnerSide side, QWidget* parent, const char* objectName, const QString& caption)
    : ui::ListForm(parent, objectName, caption), side_(side) {
    // The base constructor runs before TF_Khgl or TF_Ghsgl exists as such, so the side has to
    // arrive as an argument and not through a virtual call.
    const bool customer = side == PartnerSide::Customer;
    btn_Add = addCommand({"增加", "btn_Add", "增加(&S)", 0, [this] { btn_AddClick(); }});
    btn_Modi = addCommand({"修改", "btn_Modi", "修改(&T)", 0, [this] { btn_ModiClick(); }});
    btn_Dele = addCommand({"删除", "btn_Dele", "删除(&U)", 0, [this] { btn_DeleClick(); }});
    addCommand({"", "N_Forbid", "禁用(&V)", 0, [this] { btnRForbidClick(); }});
    N_Forbid = commandAction("N_Forbid");
    N_Forbid->setCheckable(true);
    addMenuSeparator();
    addCommand({"", "N_Jm", "修改简码(&W)", 0, [this] { btnRJmClick(); }});
    addMenuSeparator();
    btn_Search = addCommand({"查找", "btn_Search", "查找(&X)", 0, [this] { btn_SearchClick(); }});
    addCommand({"", "N_All", "全部(&Y)", 0, [this] { allClick(); }});
    btn_Prin = addCommand({"打印", "btn_Prin", "打印(&Z)", 0, [this] { btn_PrinClick(); }});
    btn_Export = addCommand({"导出", "btn_Export", "", 0, [this] { btn_ExportClick(); }});
    btn_Import = addCommand({"导入", "btn_Import", "", 0, [this] { btn_ImportClick(); }});
    // The cast holds because TF_Ghsgl is what builds the supplier side; another class passing
    // Supplier would break it. The lambda runs on a click, by which time the derived object is
    // complete.
    if (!customer)
        addCommand({"复制", "btn_Copy", "", 0, [this] { static_cast<TF_Ghsgl*>(this)->btn_CopyClick(); }});
    btn_Exit = addCommand({"退出", "btn_Exit", "", Qt::Key_Escape, [this] { closeForm(); }});
    tkey = addKeywordBox(customer ? "请输入客户的相关信息进行查询：" : "请输入供货商的相关信息进行查询：",
                         "tkey", "btnSearch2", "查询(F2)");
    btnSearch2 = searchButton();
    auto* hint = new QLabel(customer ? "(被“禁用”的客户，做销售操作时将不再显示)"
                                     : "(被“禁用”的供货商，做采购操作时将不再显示)",
                            this);
    hint->setStyleSheet("color: blue;");
    searchRow()->addWidget(hint);

    setGridName("cxGridView");
    cxGridView = grid();
    const PartnerDescription& d = partnerDescription(side);
    // A generic lambda taking the arrays by reference, since the two sides' arrays differ in
    // length and the range loops need their real size.
    auto addColumns = [this](const auto& visible, const auto& hidden) {
        for (const ListColumn& column : visible)
            cxGridView->addColumn(column.field, column.caption);
        for (const char* field : hidden)
            cxGridView->addColumn(field, field)->setVisible(false);
    };
    if (customer)
        addColumns(customerColumns, customerHidden);
    else
        addColumns(supplierColumns, supplierHidden);
    // These lookups go by field name, so they must follow addColumns.
    cxGridView->column(d.balance)->setDisplayFormat(moneyFormat);
    cxGridView->column(d.code)->setSummary(ui::Summary::Count, "记录数");
    cxGridView->column(d.name)->setSummary(ui::Summary::Count, "0");
    setDoubleClickCommand("btn_Modi");
    // The disable item shows the focused partner's mark when the menu opens.
    connect(popupMenu(), &QMenu::aboutToShow, this, [this] {
        // Without this the item would keep the check left by the partner handled before. With no
        // focused row the check stays as it was, and btnRForbidClick then does nothing.
        if (hasFocusedRow())
            N_Forbid->setChecked(focusedValue(partnerDescription(side_).forbidden).toInt() != 0);
    });
}

// Returns the data module's own query, not a copy: moving, closing or reopening it here is felt by
// the dialogs working on the same side.
db::Query& PartnerList::partnerQuery() const {
    return schema::F_DataModule->query(partnerDescription(side_).query);
}

// Reads through the grid, not the query's cursor, so it still answers while openRecord has the
// grid showing kept rows without a query.
QString PartnerList::focusedCode() const {
    return focusedValue(partnerDescription(side_).code).toString();
}

// The statement is set anew on each activation, before opening. The warehouse column exists on
// both sides and is shown just when the cs_shtc parameter is on.
void PartnerList::FormActivate() {
    db::Query& query = partnerQuery();
    query.setStatement(partnerListSelect(side_));
    query.open();
    cxGridView->setQuery(&query);
    cxGridView->column("ck_name")->setVisible(business::isOn(business::systemParams().cs_shtc));
    ui::ListForm::FormActivate();
}

// The grid lets go first, so it is never attached to a closed query.
void PartnerList::FormClose() {
    cxGridView->setQuery(nullptr);
    partnerQuery().close();
}

// Keeps a row when at least one of six fields contains the keyword: "138" finds a partner with
// that in the telephone as well as one with it in the code. An empty keyword removes the filter,
// including one set by filterData.
void PartnerList::searchKeys() {
    const PartnerDescription& d = partnerDescription(side_);
    const QString keyword = tkey->text().trimmed();
    if (keyword.isEmpty()) {
        cxGridView->setRowFilter({});
        return;
    }
    // The stored texts were normalised in more than one way (a telephone keeps its "-"), or not
    // at all by an import: both sides are compared normalised alike.
    const QStringList fields{d.code, d.name, d.quickCode, d.contact, d.telephone, d.address};
    // Fields and keyword are captured by value because the grid keeps the function after this
    // method has returned.
    cxGridView->setRowFilter([this, fields, keyword](int row) {
        for (const QString& field : fields)
            if (business::cleanTextContains(cxGridView->value(row, field).toString(), keyword)) return true;
        return false;
    });
}

// Turns searchTexts, filled by the search dialog, into the row filter. Unlike the keyword search,
// the conditions are joined by "and": a name and a region both filled keep just the rows matching
// both. With nothing filled it clears the keyword too, which shows the whole list again.
void PartnerList::filterData() {
    if (searchTexts.isEmpty()) {
        tkey->clear();
        searchKeys();
        return;
    }
    const PartnerDescription& d = partnerDescription(side_);
    const bool customer = side_ == PartnerSide::Customer;
    const QList<QPair<QString, QString>> fields{
        {d.name, searchTexts.name},
        {d.contact, searchTexts.contact},
        {d.telephone, searchTexts.telephone},
        {d.address, searchTexts.address},
        // A customer's type is searched by the name stored on its row.
        {customer ? "kt_name" : "gt_name", searchTexts.type},
        {"z_name", searchTexts.region},
    };
    // Unfilled texts are dropped here, so they put no demand on a row.
    QList<QPair<QString, QString>> conditions;
    for (const auto& pair : fields)
        if (!pair.second.isEmpty()) conditions.append(pair);
    // Every filled text holds, compared as the keyword is.
    cxGridView->setRowFilter([this, conditions](int row) {
        for (const auto& [field, text] : conditions)
            if (!business::cleanTextContains(cxGridView->value(row, field).toString(), text)) return false;
        return true;
    });
}

// Opens a dialog that works on the shared query and brings the grid back afterwards. The steps are
// ordered: remember focus and rows, detach, run the dialog, pick the code to stand on, then attach
// and refocus. A name the registry gives no dialog for goes to openForm, and the grid is left
// alone.
void PartnerList::openRecord(const QString& dialogName, const QString& callerTag) {
    QDialog* dialog = ui::FormRegistry::instance().form(dialogName);
    if (!dialog) {
        ui::openForm(dialogName);
        return;
    }
    int result = QDialog::Rejected;
    {
        // The dialog reopens the shared query this grid shows; the grid lets go of it meanwhile
        // (the query's cursor stays on the focused partner) and keeps showing the rows it had.
        const int focused = cxGridView->focusedRow();
        // Taken before detaching, as is the focused row; a query that is not open gives an empty
        // set.
        const db::ResultSet shown = partnerQuery().isOpen() ? partnerQuery().data() : db::ResultSet();
        cxGridView->setQuery(nullptr);
        cxGridView->setResultSet(shown);
        cxGridView->setFocusedRow(focused);
        // The inner block ends this scope as soon as the dialog closes, before the grid is
        // attached again.
        business::DialogScope scope;
        if (!callerTag.isEmpty()) scope.set(&Session::pickerCaller, callerTag);
        result = ui::showModal(*dialog);
    }
    // After an accepted dialog the query's current row decides, so a newly added partner gets the
    // focus; after a cancel, or with an empty query, the row focused before does. This must be
    // read before setQuery replaces the kept rows.
    const QString code = result == QDialog::Accepted && partnerQuery().isOpen() && !partnerQuery().isEmpty()
                             ? partnerQuery().text(partnerDescription(side_).code)
                             : focusedCode();
    if (!partnerQuery().isOpen()) partnerQuery().open();
    cxGridView->setQuery(&partnerQuery());
    if (!code.isEmpty()) refocus(partnerDescription(side_).code, code);
}

// Suppliers pass an empty tag, so openRecord leaves pickerCaller unset for them.
void PartnerList::btn_AddClick() {
    const bool customer = side_ == PartnerSide::Customer;
    openRecord(customer ? "TF_Khgl_Add" : "TF_Ghsgl_Add", customer ? "khgl_add" : QString());
}

void PartnerList::btn_ModiClick() {
    if (!hasFocusedRow()) return;
    const bool customer = side_ == PartnerSide::Customer;
    openRecord(customer ? "TF_Khgl_Modi" : "TF_Ghsgl_Modi", customer ? "khgl_modi" : QString());
}

// The refusal is checked before the question, so the user is not asked to confirm a deletion that
// cannot happen. No refocus follows, since the code no longer exists.
void PartnerList::btn_DeleClick() {
    if (!hasFocusedRow()) return;
    const QString code = focusedCode();
    const QString refusal = deletePartnerRefusal(side_, code);
    if (!refusal.isEmpty()) {
        ui::showRefusal(refusal);
        return;
    }
    if (!ui::askYesNo(partnerDescription(side_).deleteQuestion)) return;
    deletePartner(side_, code);
    reopenPartnerQuery(side_);
    cxGridView->refresh();
}

void PartnerList::btn_SearchClick() {
    ui::openForm(side_ == PartnerSide::Customer ? "TF_Khgl_Search" : "TF_Ghsgl_Search");
}

// A checkable action flips its check before it reports the click, so isChecked() is already the
// wanted state: a partner not disabled opens the menu unchecked, and the click passes true. The
// code is taken beforehand to find the row again after reopening.
void PartnerList::btnRForbidClick() {
    if (!hasFocusedRow()) return;
    const QString code = focusedCode();
    setPartnerForbidden(side_, focusedValue("id").toLongLong(), N_Forbid->isChecked());
    reopenPartnerQuery(side_);
    cxGridView->refresh();
    refocus(partnerDescription(side_).code, code);
}

// The dialog just collects the text; the saving is done here. Code and id are read before it
// opens, so the write goes to the partner whose name it displayed.
void PartnerList::btnRJmClick() {
    if (!hasFocusedRow()) return;
    auto* dialog = ui::FormRegistry::instance().formAs<TF_Ghsgl_Jm>("TF_Ghsgl_Jm");
    if (!dialog) return;
    const PartnerDescription& d = partnerDescription(side_);
    const QString code = focusedCode();
    const qlonglong id = focusedValue("id").toLongLong();
    dialog->lName->setText(focusedValue(d.name).toString());
    dialog->tjm->setText(focusedValue(d.quickCode).toString());
    bool saved = false;
    {
        // The key starts empty and TF_Ghsgl_Jm::acceptRecord sets it to "1", so a non-empty key
        // means saved. It is read inside the block, while the scope still holds.
        business::DialogScope scope{{&Session::dialogKey, QString()}};
        ui::showModal(*dialog);
        saved = !business::session().dialogKey.isEmpty();
    }
    if (!saved) return;
    setPartnerQuickCode(side_, id, dialog->tjm->text());
    reopenPartnerQuery(side_);
    cxGridView->refresh();
    refocus(d.code, code);
}

void PartnerList::btn_PrinClick() {
    if (!hasFocusedRow()) return;
    const PartnerDescription& d = partnerDescription(side_);
    const bool customer = side_ == PartnerSide::Customer;
    previewShownRows(*cxGridView, d.query, customer ? "客户信息" : "供货商信息",
                     {{customer ? "客户名称" : "供货商名称", d.name, 50},
                      {"联系人", d.contact, 25},
                      {"联系电话", d.telephone, 30},
                      {"联系地址", d.address, 50},
                      {"备注", d.note, 35}},
                     customer ? "khgl.fr3" : QString());
}

// Needs a focused row, so a list with no rows exports nothing.
void PartnerList::btn_ExportClick() {
    if (!hasFocusedRow()) return;
    exportList();
}

void PartnerList::btn_ImportClick() {
    // The import reopens the shared query this grid shows; the grid lets go of it meanwhile.
    cxGridView->setQuery(nullptr);
    ui::openForm(side_ == PartnerSide::Customer ? "TF_Khgl_Import" : "TF_Ghsgl_Import");
    // Reopens just when the import left the query closed; otherwise the grid attaches to it as it
    // stands.
    if (!partnerQuery().isOpen()) reopenPartnerQuery(side_);
    cxGridView->setQuery(&partnerQuery());
}

// Also lifts a filter set by the search dialog, because both use the same row filter.
void PartnerList::allClick() {
    tkey->clear();
    searchKeys();
}

TF_Khgl::TF_Khgl(QWidget* parent) : PartnerList(PartnerSide::Customer, parent, "TF_Khgl", "客户信息") {}

TF_Ghsgl::TF_Ghsgl(QWidget* parent) : PartnerList(PartnerSide::Supplier, parent, "TF_Ghsgl", "供货商信息") {
    // The button was added by the base constructor for the supplier side; this fetches it by name.
    btn_Copy = commandButton("btn_Copy");
}

// Goes through openRecord so that the grid is detached during the copy and, once accepted, focuses
// the supplier the query stands on.
void TF_Ghsgl::btn_CopyClick() {
    openRecord("TF_Ghsgl_Copy", QString());
}

PartnerSearch::PartnerSearch(PartnerSide side, QWidget* parent, const char* objectName,
                             const QString& caption)
    : ui::RecordDialog(parent, objectName, caption), side_(side) {
    using Field = ui::RecordField;
    const bool customer = side == PartnerSide::Customer;
    const PartnerDescription& d = partnerDescription(side);
    // searchData reads texts_ by index, so the order name, contact, telephone, address must be
    // kept here.
    texts_ << add<QLineEdit>(
        Field::text(customer ? "客户名称：" : "供货商名称：", customer ? "tname" : "ghs_name", d.name, 64));
    texts_ << add<QLineEdit>(Field::text("联系人：", customer ? "tlxr" : "ghs_lxr", d.contact, 16));
    texts_ << add<QLineEdit>(Field::text("联系电话：", customer ? "ttele" : "ghs_tele", d.telephone, 32));
    texts_ << add<QLineEdit>(Field::text("联系地址：", customer ? "taddress" : "ghs_address", d.address, 64));
    comType = add<QComboBox>(Field::choice(customer ? "客户类型：" : "供货商类型：", "comType", "type"));
    comZone = add<QComboBox>(Field::choice("所属地区：", "comZone", "z_name"));
    setButtons("确定(F5)", "btnOK", "取消(Esc)", "btnCancel");
    setMode(Mode::Search);
}

// Starts each search afresh: texts from an earlier one are cleared, and both boxes are refilled
// from their tables before their first entry is selected.
void PartnerSearch::FormActivate() {
    for (QLineEdit* text : texts_)
        text->clear();
    if (side_ == PartnerSide::Customer)
        forms::fillCxComboFromTable(comType, "jxc_khtype", "kt_name", QString(), "1", "id");
    else
        forms::fillCxComboFromTable(comType, "jxc_ghstype", "gt_name", QString(), "1", "id");
    forms::fillCxComboFromTable(comZone, "jxc_zone", "z_name", QString(), "1", "id");
    comType->setCurrentIndex(0);
    comZone->setCurrentIndex(0);
    texts_.first()->setFocus();
}

// Reports success even when searchData finds no list to filter.
bool PartnerSearch::acceptRecord() {
    searchData();
    return true;
}

// Hands the criteria to the list form found in the registry under its side's name, then has it
// filter the rows it already holds; no query is run.
void PartnerSearch::searchData() {
    auto* list = ui::FormRegistry::instance().formAs<PartnerList>(
        side_ == PartnerSide::Customer ? "TF_Khgl" : "TF_Ghsgl");
    if (!list) return;
    list->searchTexts = {texts_.at(0)->text().trimmed(),   texts_.at(1)->text().trimmed(),
                         texts_.at(2)->text().trimmed(),   texts_.at(3)->text().trimmed(),
                         comType->currentText().trimmed(), comZone->currentText().trimmed()};
    list->filterData();
}

TF_Khgl_Search::TF_Khgl_Search(QWidget* parent)
    : PartnerSearch(PartnerSide::Customer, parent, "TF_Khgl_Search", "客户查找") {}

TF_Ghsgl_Search::TF_Ghsgl_Search(QWidget* parent)
    : PartnerSearch(PartnerSide::Supplier, parent, "TF_Ghsgl_Search", "供货商查找") {}

TF_Ghsgl_Jm::TF_Ghsgl_Jm(QWidget* parent) : ui::RecordDialog(parent, "TF_Ghsgl_Jm", "修改简码") {
    lName = new QLabel(this);
    lName->setObjectName("lName");
    fieldLayout()->addRow(lName);
    tjm = add<QLineEdit>(ui::RecordField::text("简        码：", "tjm", "jm", 20).withFilter());
    setButtons("保存(F5)", "btnSave", "退出(Esc)", "btnExit");
}

// Signals the save to btnRJmClick through the session; the quick code itself stays in tjm, where
// the list reads it after the dialog closes.
bool TF_Ghsgl_Jm::acceptRecord() {
    business::session().dialogKey = "1";
    return true;
}

} // namespace masterdata
