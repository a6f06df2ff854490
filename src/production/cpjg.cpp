/*
 * Runs the production order document on top of the general document form: an entry tab, a tab of
 * pending orders, and the check that posts them. The constructor hands the base its texts, column
 * names and grids, and the overrides supply what is particular to production, such as the
 * department, the question about raw materials and the material rows in jxc_scjgdpl that must
 * follow their order. The picker and line editor are separate dialogs that learn through session
 * values which document they serve, and ask target() for its number and date.
 */
#include "production/cpjg.h"

#include "business/documentkind.h"
#include "business/rights.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "business/texthelpers.h"
#include "forms/billprint.h"
#include "forms/combofill.h"
#include "forms/conditions.h"
#include "forms/warehouses.h"
#include "platform/ui/callerboxes.h"
#include "platform/ui/combo.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "platform/ui/openform.h"
#include "production/cpjg_add.h"
#include "production/processing.h"
#include "schema/datamodule.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace production {

namespace {

// The pointer is dereferenced without a test, so the kind "JG" has to be known to documentKind.
const business::DocumentKind& processingKind() {
    return *business::documentKind("JG");
}

forms::DocumentTexts processingTexts() {
    return {.caption = "产品加工",
            .entryTab = "产品生产单",
            .pendingTab = "待审核生产单",
            .noLines = "单据中没有业务发生，不能保存！",
            .directCheckQuestion = "单据保存后将直接审核，是否确认保存？\r\n\r\n"
                                   "保存后如果有问题可以在“生产查询”功能中取消审核！",
            .pendingQuestion = "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n"
                               "处于“未审核”状态的生产加工单，可以在“待审核生产\r\n\r\n"
                               "加工单”面板中，进行修改及审核操作！",
            .deleteLineQuestion = "您确定要删除当前选中的产品吗！",
            .deleteLog = "删除产品加工单：",
            .pendingListTemplate = "cpjgdsh.fr3"};
}

// Tells the base form which columns of the production tables play its general roles: jg_sl is the
// quantity, jg_cb the price and jg_zcb the amount of a line.
forms::DocumentColumns processingColumns() {
    return {.note = "jg_note",
            .handler = "u_sn",
            .warehouses = {"ck_sn"},
            .lineQuantity = "jg_sl",
            .linePrice = "jg_cb",
            .lineAmount = "jg_zcb",
            .handlerRole = "u_cg"};
}

// Year first with fixed width, so the text sorts in date order. Both the target for the dialogs
// and the printed bill use this form.
QString dateText(const QDate& date) {
    return date.toString("yyyy-MM-dd");
}

// The text doubles as the item's identity: fillDepartments puts it in the list and comDeptChange
// compares against it, so both must use this one constant.
const char* const newDepartmentItem = "添加新部门...";

} // namespace

TF_Cpjg::TF_Cpjg(QWidget* parent)
    : forms::DocumentForm(processingKind(), processingTexts(), processingColumns(), parent) {
    setObjectName("TF_Cpjg");
    setHeaderCaptions({.date = "开单日期：", .warehouse = "收货仓库："});
    comDept = new QComboBox(headerArea());
    comDept->setObjectName("comDept");
    // The department goes into a new row below the header fields the base has already laid out.
    if (auto* grid = qobject_cast<QGridLayout*>(headerArea()->layout())) {
        const int row = grid->rowCount();
        grid->addWidget(new QLabel("生产部门：", headerArea()), row, 0);
        grid->addWidget(comDept, row, 1);
    }
    // activated fires only on a choice by the user, so filling the list or setting the index from
    // code never opens the department dialog.
    connect(comDept, qOverload<int>(&QComboBox::activated), this, [this] { comDeptChange(); });
    // Registered under the same "cpjg" that comDeptChange sets as pickerCaller, which is what
    // links the department dialog to this box.
    ui::registerCallerBox("cpjg", ui::CallerBox::Department, comDept);

    btnPl = ui::makeButton(this, "新配料单添加(F9)", "btnPl");
    if (QLayout* buttons = btnAdd->parentWidget() ? btnAdd->parentWidget()->layout() : nullptr)
        buttons->addWidget(btnPl);
    connect(btnPl, &QPushButton::clicked, this, [this] { btnPlClick(); });
    // The key does not pass through the button, so btnPlClick itself has to test whether the
    // button is visible and enabled.
    bindKey(Qt::Key_F9, [this] { btnPlClick(); });
    btnAdd->setText("加工产品添加(F2)");
    setLinesMenuCaptions({.add = "加工产品添加(&W)", .printNow = "打印单据(&X)", .preview = "预览单据(&Z)"});
    arrangePendingMenu({{PendingCommand::Check, "单据审核(&W)"},
                        {PendingCommand::View, "查看单据(&X)"},
                        {PendingCommand::Delete, "删除单据(&Y)"},
                        {PendingCommand::Export, "导出Excel表(&E)"},
                        {PendingCommand::Print, "打印(&Z)"}});
    btnImportExport->hide();
    setBarcodePanelOffered(false);
    setNoteTextsOffered(true);
    // The header change of the production documents has its own dialog.
    disconnect(btnModiDate, nullptr, nullptr, nullptr);
    // With the earlier connections of the button cut, a click opens just this dialog and not the
    // general one as well.
    connect(btnModiDate, &QPushButton::clicked, this, [this] { btnChangeClick(); });
    declareColumns();
}

// Builds the columns of the three grids. It runs in the constructor and again from fillDefaults,
// so a changed planning setting takes effect when the defaults are next filled.
void TF_Cpjg::declareColumns() {
    using forms::ColumnFormat;
    using forms::ColumnSpec;
    using forms::PriceTag;
    // With planning on, the column jg_zzdh is appended to both line grids; the list of pending
    // orders does not have it.
    const bool planning = business::isOn(business::systemParams().cs_scjh);
    const ColumnSpec product{"g_sn", "产品编号"}, name{"g_name", "产品名称"}, unit{"dw_name", "单位"},
        size{"gg_name", "规格型号"},
        quantity{"jg_sl", "生产数量", ColumnFormat::Quantity, PriceTag::None, ui::Summary::Sum},
        cost{"jg_cb", "生产成本", ColumnFormat::Money, PriceTag::CostPrice},
        total{"jg_zcb", "产品总成本", ColumnFormat::Money, PriceTag::CostPrice, ui::Summary::Sum},
        order{"jg_zzdh", "制造单号"},
        number{"gl_djh", "单据号", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "记录数：0"};
    QList<ColumnSpec> lines{product, name, unit, size, quantity, cost, total};
    if (planning) lines << order;
    // The pending lines show jg_cb and jg_sl under captions of their own, so those two are written
    // out here instead of reusing cost and quantity from above.
    QList<ColumnSpec> pendingLines{
        number,
        {"g_sn", "商品编号"},
        {"g_name", "商品名称"},
        size,
        {"color_name", "颜色"},
        unit,
        {"jg_cb", "单价", ColumnFormat::Money, PriceTag::CostPrice},
        {"jg_sl", "数量", ColumnFormat::Quantity, PriceTag::None, ui::Summary::Sum},
        total};
    if (planning) pendingLines << order;
    setGridColumns(
        {.lines = lines,
         .pendingLines = pendingLines,
         .pending = {number,
                     {"jg_scrq", "开单日期"},
                     {"ck_name", "仓库名称"},
                     {"de_name", "生产部门"},
                     {"total_quantity", "总数量", ColumnFormat::Quantity, PriceTag::None, ui::Summary::Sum},
                     {"total_cost", "总成本", ColumnFormat::Money, PriceTag::CostPrice, ui::Summary::Sum},
                     {"u_name", "经办人"},
                     {"a_name", "操作员"},
                     {"status_text", "状态"},
                     {"jg_note", "备注"}}});
}

void TF_Cpjg::fillDepartments() {
    forms::fillCxComboWhere(comDept, "jxc_dept", "de_name", newDepartmentItem, db::Statement("where 1=1"),
                            "id", "de_sn");
    // The item for adding a department counts too. With three departments the count is 4 and the
    // first is chosen; with that item alone the count is 1 and nothing is chosen, which
    // entryRefusal then reports.
    comDept->setCurrentIndex(comDept->count() > 1 ? 0 : -1);
}

// Refills the departments and applies the operator's rights. The recipe button depends on two of
// them: scjg 1 decides whether it is shown, qtcz 15 whether it can be used.
void TF_Cpjg::fillDefaults() {
    fillDepartments();
    declareColumns();
    btnPl->setVisible(business::hasRight("scjg", 1));
    btnPl->setEnabled(business::hasRight("qtcz", 15));
    btnCheckAll->setEnabled(business::hasRight("scjg", 15));
    // The check action may not exist, unlike the buttons around it, so it is tested first.
    if (actCheck) actCheck->setEnabled(business::hasRight("scjg", 15));
    btnModiDate->setEnabled(business::hasRight("qtcz", 8));
    btnView2->setEnabled(business::hasRight("qtcz", 15));
}

void TF_Cpjg::comDeptChange() {
    if (comDept->currentText() != newDepartmentItem) return;
    // The choice is dropped before the dialog opens, so that closing it without a pick does not
    // leave the adding item standing as the department.
    comDept->setCurrentIndex(-1);
    business::DialogScope scope{{&business::Session::pickerCaller, "cpjg"}};
    ui::openForm("TF_Dept");
}

void TF_Cpjg::btnPlClick() {
    // Guards the F9 path, which would otherwise get around the rights set in fillDefaults.
    if (!btnPl->isVisible() || !btnPl->isEnabled()) return;
    ui::openForm("TF_Cppl");
}

void TF_Cpjg::btnChangeClick() {
    const QString number = pendingNumber();
    if (number.isEmpty()) return;
    // The dialog learns from these two values which kind of document called it and which order to
    // change.
    business::DialogScope scope{{&business::Session::dateDialogCaller, "cpjg"},
                                {&business::Session::dialogKey, number}};
    ui::openForm("TF_ModiDateLy");
    // The pending list is searched again whether or not the dialog changed anything.
    btnSearch2Click();
}

// Returns the first missing choice as a message and puts the focus on its box; an empty string
// means the entry may go on. Handler, warehouse and department are tested in this order, by code
// and not by shown text, so the adding item does not pass for a department unless it carries a
// code.
QString TF_Cpjg::entryRefusal() {
    if (ui::comboCode(comUser).isEmpty()) {
        comUser->setFocus();
        return "请选择经办人！";
    }
    if (ui::comboCode(comCk).isEmpty()) {
        comCk->setFocus();
        return "请选择仓库！";
    }
    if (ui::comboCode(comDept).isEmpty()) {
        comDept->setFocus();
        return "请选择生产部门！";
    }
    return QString();
}

// Supplies the one header column that the base's column names do not cover, the department code.
QList<QPair<QString, QVariant>> TF_Cpjg::headerValues() {
    return {{"de_sn", ui::comboCode(comDept)}};
}

QString TF_Cpjg::negativeStockText(const QString& number) {
    // The materials are tested when the lines are written and again by the check; the save
    // asks only about raw materials to decompose.
    Q_UNUSED(number)
    return QString();
}

// No shortage text means no question. Otherwise the text itself is the question, and answering yes
// lets the save proceed despite the shortage.
bool TF_Cpjg::confirmBeforeSave() {
    const QString shortage = rawMaterialShortage(billNo(), ui::comboCode(comCk));
    return shortage.isEmpty() || ui::askYesNo(shortage);
}

// The steps are built for this number and header and run by checkBill. checkDocument, the base
// form's entry to the check, comes through here too, so both ways do the same work.
business::CheckResult TF_Cpjg::checkDj(const QString& number, qlonglong headerId) {
    return business::checkBill(kind(), number, checkSteps(number, headerId));
}

business::CheckResult TF_Cpjg::checkDocument(const QString& number, qlonglong headerId) {
    return checkDj(number, headerId);
}

// Keeps the material rows with their order when it is renumbered, and deletes them when the new
// number is empty. With operatorOnly, rows of the same number entered by other operators stay
// untouched.
void TF_Cpjg::moveFollowingRows(const QString& from, const QString& to, bool operatorOnly) {
    QString sql = to.isEmpty() ? "delete from jxc_scjgdpl where gl_djh=?"
                               : "update jxc_scjgdpl set gl_djh=? where gl_djh=?";
    // The values must follow the order of the placeholders: new number, old number, operator. For
    // a delete the new number is left out, so the old one comes first.
    QVariantList values;
    if (!to.isEmpty()) values << to;
    values << from;
    if (operatorOnly) {
        sql += " and a_name=?";
        values << business::session().a_name;
    }
    schema::database().exec(db::Statement(sql, values));
}

// Material rows are matched through the line's order number and goods, not by a line id. The
// subquery reads the line itself, so this has to run while the line still exists.
void TF_Cpjg::deleteFollowingRowsOfLine(qlonglong lineId) {
    schema::database().exec(
        db::Statement("delete from jxc_scjgdpl where exists (select 1 from jxc_scjgdlb l where l.id=? and "
                      "l.gl_djh=jxc_scjgdpl.gl_djh and l.g_sn=jxc_scjgdpl.g_sn)",
                      {lineId}));
}

// Resolves a caller tag to a document: "cpjg" is the order under entry with its number and date
// from the form, any other tag the selected pending order. With nothing selected the result is
// empty, which the caller can tell by its number.
ProcessingTarget TF_Cpjg::target(const QString& tag) {
    if (tag == "cpjg") return {billNo(), dateText(billDate()), true};
    const QString number = pendingNumber();
    if (number.isEmpty()) return {};
    // The date is read from the unchecked header, and the latest one if several share the number.
    const QString date = schema::getValue(db::Statement(
        "select jg_scrq from jxc_scjgd where gl_djh=? and jg_status=0 order by id desc limit 1", {number}));
    // The first ten characters are the date part, so a time stored behind it is dropped.
    return {number, date.left(10), false};
}

// The lines may have been written under another number than the one shown. The form switches to
// that number first, because the reload that follows concerns the order on display.
void TF_Cpjg::pickerConfirmed(const QString& number) {
    if (!number.isEmpty() && number != billNo()) showNumber(number);
    linesWritten(true);
}

void TF_Cpjg::openGoodsPicker(Target target) {
    auto* picker = ui::FormRegistry::instance().formAs<TF_Cpjg_Add>("TF_Cpjg_Add");
    if (!picker) {
        ui::openForm("TF_Cpjg_Add");
        return;
    }
    business::DialogScope scope{{&business::Session::goodsCaller, callerTag(target)}};
    ui::showModal(*picker);
    if (target == Target::Entry) openGridViewData();
}

// The mode tells the editor whether the id belongs to a line under entry ("cpjg") or of a pending
// order ("cpjg_modi2"). Only the entry grid is reloaded here afterwards.
void TF_Cpjg::openLineEditor(Target target, qlonglong lineId) {
    business::DialogScope scope{
        {&business::Session::goodsCaller, callerTag(target)},
        {&business::Session::dialogMode, target == Target::Entry ? "cpjg" : "cpjg_modi2"},
        {&business::Session::dialogKey, QString::number(lineId)}};
    ui::openForm("TF_Cpjg_Sele");
    if (target == Target::Entry) openGridViewData();
}

// Names and date come from the boxes on screen, but the totals are summed from the stored lines.
// An order without lines gives 0 for each total, not an empty value.
QList<QPair<QString, QString>> TF_Cpjg::entryReportVariables() {
    const db::ResultSet sums =
        schema::database().select(db::Statement("select coalesce(sum(jg_sl), 0), coalesce(sum(jg_zcb), 0), "
                                                "coalesce(sum(jg_bfsl), 0) from jxc_scjgdlb "
                                                "where gl_djh=?",
                                                {billNo()}));
    return {{"ckName", comCk->currentText().trimmed()},
            {"uName", comUser->currentText().trimmed()},
            {"jhDate", dateText(billDate())},
            {"deName", comDept->currentText().trimmed()},
            {"zsl", sums.textAt(0, 0)},
            {"zcb", sums.textAt(0, 1)},
            {"bfsl", sums.textAt(0, 2)}};
}

db::Statement TF_Cpjg::pendingStatement(const QString& keyword) const {
    // Only unchecked orders are listed, narrowed by the keyword and then by the warehouses open to
    // the operator.
    forms::Conditions where;
    where.add("h.jg_status=0");
    where.keyword({"h.gl_djh", "c0.ck_name", "c0.ck_sn", "h.jg_note"}, keyword);
    // Filters on the header's own warehouse code, so the limit does not depend on the joined
    // warehouse record.
    forms::restrictToOperatorWarehouses(where, "h.ck_sn");
    // Orders without lines are not listed.
    return where.statement(
        "select h.*, c0.ck_name, u.u_name, d.de_name, t.total_quantity, t.total_cost, "
        "'未审核' as status_text from jxc_scjgd h left join jxc_ckxx c0 on c0.ck_sn=h.ck_sn "
        "left join jxc_user u on u.u_sn=h.u_sn left join jxc_dept d on d.de_sn=h.de_sn inner "
        "join (select gl_djh, sum(jg_sl) as total_quantity, sum(jg_zcb) as total_cost from "
        "jxc_scjgdlb group by gl_djh) t on t.gl_djh=h.gl_djh",
        " order by h.gl_djh");
}

} // namespace production
