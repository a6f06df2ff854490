/*
 * Books finished goods from processing orders into a warehouse, from entry through checking to
 * queries and printing. forms::DocumentForm drives the general document flow, and the code here
 * supplies texts, columns, SQL statements and the hooks it calls. Lines reach a receipt from the
 * goods picker, a barcode or a whole order. A change to the entry document is followed by
 * openGridViewData, a change to a pending one by updateBottomJe, which recalculates its amounts.
 * New lines are inserted inside a transaction, under the number numberForNewLines gives.
 */
#include "production/cprk.h"

#include "business/documentkind.h"
#include "business/refusal.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "business/texthelpers.h"
#include "business/uncheck_production.h"
#include "forms/billprint.h"
#include "forms/conditions.h"
#include "forms/warehouses.h"
#include "platform/db/transaction.h"
#include "platform/report/report.h"
#include "platform/ui/combo.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "platform/ui/openform.h"
#include "production/cprk_add.h"
#include "production/cprklines.h"
#include "production/productionreceipt.h"
#include "schema/datamodule.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace production {

namespace {

using forms::ColumnFormat;
using forms::ColumnSpec;
using forms::PriceTag;
using forms::QueryView;

// There are two save questions, one for documents checked at once and one for those left pending.
// uncheckViewRefusal is also used directly by btn_UnChkClick.
forms::DocumentTexts receiptTexts() {
    return {.caption = "加工产品入库",
            .entryTab = "产品入库单",
            .pendingTab = "待审核入库单",
            .queryTab = "产品入库查询",
            .noLines = "单据中没有业务发生，不能保存！",
            .directCheckQuestion = "单据保存后将直接审核，是否确认保存？\r\n\r\n"
                                   "保存后如果有问题可以在“生产查询”功能中取消审核！",
            .pendingQuestion = "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的入库单，"
                               "可以在“待审核入\r\n\r\n库单”面板中，进行修改及审核操作！",
            .uncheckViewRefusal = "取消审核只能在单据表进行！",
            .deleteLineQuestion = "您确定要删除当前选中的产品吗！",
            .deletePendingLineQuestion = "您确定要删除当前选中的商品吗！",
            .logsDeletion = false,
            .pendingListTemplate = "cprkdsh.fr3",
            .billsTemplate = "cprkdjb.fr3",
            .summaryTemplate = "cprkhzb.fr3",
            .detailsTemplate = "cprkmxb.fr3"};
}

// Tells the general document code which fields of the receipt tables hold the note, handler,
// warehouse and line quantity; a renamed field has to be changed here as well as in the
// statements.
forms::DocumentColumns receiptColumns() {
    return {.note = "sc_note",
            .handler = "u_sn",
            .warehouses = {"ck_sn"},
            .lineQuantity = "sc_sl",
            .lineBarcode = QString(),
            .handlerRole = "u_cg"};
}

QString dateText(const QDate& date) {
    return date.toString("yyyy-MM-dd");
}

// Columns that occur in several grids are defined once, so their captions and totals stay the same
// everywhere; declareColumns copies them into its lists.
const ColumnSpec numberColumn{"gl_djh",       "单据号",           ColumnFormat::Plain,
                              PriceTag::None, ui::Summary::Count, "记录数：0"};
const ColumnSpec nameColumn{"g_name", "商品名称"}, unitColumn{"dw_name", "单位"},
    sizeColumn{"gg_name", "规格型号"}, colourColumn{"color_name", "颜色"};
const ColumnSpec receivedColumn{"sc_sl", "入库数量", ColumnFormat::Quantity, PriceTag::None,
                                ui::Summary::Sum};
const ColumnSpec madeColumn{"jg_sl", "加工数量", ColumnFormat::Quantity, PriceTag::None, ui::Summary::Sum};

// Built at the first call and then reused, since btnSearch4Click applies the list after every
// search. Both cost columns carry PriceTag::CostPrice, which sets them apart from the quantities.
const QList<ColumnSpec>& stillToReceiveColumns() {
    static const QList<ColumnSpec> columns{
        {"jg_scrq", "开单日期", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "记录数：0"},
        {"gl_djh", "单据号"},
        {"g_sn", "产品编号"},
        {"g_name", "产品名称"},
        {"de_name", "生产部门"},
        {"jg_rksl", "入库数量", ColumnFormat::Quantity, PriceTag::None, ui::Summary::Sum},
        {"jg_sl", "加工数量", ColumnFormat::Quantity, PriceTag::None, ui::Summary::Sum},
        {"jg_cb", "生产成本", ColumnFormat::Money, PriceTag::CostPrice},
        {"jg_zcb", "生产总成本", ColumnFormat::Money, PriceTag::CostPrice, ui::Summary::Sum},
        {"ck_name", "入库仓库"},
        {"u_name", "经办人"},
        {"jg_checker", "审核人"},
        {"jg_chkrq", "审核日期"},
        {"a_name", "操作员"},
        {"jg_note", "备注"}};
    return columns;
}

// pl_sl and pl_zsl are separate: the first is the material quantity, the second the total, and the
// second alone is summed in the footer.
const QList<ColumnSpec>& materialColumns() {
    static const QList<ColumnSpec> columns{
        {"pl_gsn", "配料编号", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "记录数：0"},
        {"g_name", "配料名称"},
        {"ck_name", "所在仓库"},
        {"pl_dj", "配料成本", ColumnFormat::Money, PriceTag::CostPrice},
        {"pl_sl", "配料数量", ColumnFormat::Quantity},
        {"pl_zsl", "总数量", ColumnFormat::Quantity, PriceTag::None, ui::Summary::Sum},
        {"pl_zcb", "总成本", ColumnFormat::Money, PriceTag::CostPrice, ui::Summary::Sum},
        {"kc_sl", "当前库存", ColumnFormat::Quantity},
        {"dw_name", "单位"},
        {"gg_name", "规格型号"},
        {"color_name", "颜色"}};
    return columns;
}

} // namespace

// The looked-up document kind is dereferenced at once, so "JR" must be known to
// business::documentKind before this form is created.
TF_Cprk::TF_Cprk(QWidget* parent)
    : forms::DocumentForm(*business::documentKind("JR"), receiptTexts(), receiptColumns(), parent) {
    setObjectName("TF_Cprk");
    setHeaderCaptions({.date = "开单日期：", .warehouse = "入库仓库："});
    tZsl = new QLineEdit(headerArea());
    tZsl->setObjectName("tZsl");
    tZsl->setReadOnly(true);
    // The header layout belongs to the base class. The row count is taken first so that the
    // quantity goes into a new row under the existing fields; with another kind of layout the box
    // exists but is not placed.
    if (auto* grid = qobject_cast<QGridLayout*>(headerArea()->layout())) {
        const int row = grid->rowCount();
        grid->addWidget(new QLabel("入库数量：", headerArea()), row, 0);
        grid->addWidget(tZsl, row, 1);
    }
    btnAdd->setText("产品添加(F2)");
    // The barcode panel has no repeat option here, so its hide item takes the letter Y.
    setLinesMenuCaptions({.add = "添加产品(&W)",
                          .modify = "修改商品(&X)",
                          .remove = "删除商品(&Y)",
                          .hideBarcode = "隐藏条码输入面板(&Z)",
                          .showBarcode = "显示条码输入面板(&Z)",
                          .panelHide = "隐藏条码输入面板(&Y)"});
    actPrintLines->setVisible(false);
    setBarcodePanelOffered(true, false);
    setNoteTextsOffered(true);
    setBehaviour({.renumberOnDateChange = true});
    // Every key typed in the pending tab's search lists again.
    connect(tSearch, &QLineEdit::textEdited, this, [this] { btnSearch2Click(); });

    // The query tab's filters; a cancelled check asks first.
    comCk3 = new QComboBox(cxTab3);
    comCk3->setObjectName("comCk3");
    tKey3 = ui::makeCodeEdit(cxTab3, "tKey3", 32);
    // The positions count from the widgets already in the row. Inserting at 6, 7, 8 and 9 in this
    // order keeps each label in front of its field; a change to the row in the base class shifts
    // all four.
    querySearchRow()->insertWidget(6, new QLabel("入库仓库：", cxTab3));
    querySearchRow()->insertWidget(7, comCk3);
    querySearchRow()->insertWidget(8, new QLabel("单据号：", cxTab3));
    querySearchRow()->insertWidget(9, tKey3);
    connect(tKey3, &QLineEdit::returnPressed, this, [this] { btnSearch3Click(); });
    btnAdvanced->hide();
    // Drops what was connected to the button before. Otherwise a click would run the earlier
    // handler as well as btn_UnChkClick, which asks its own question.
    disconnect(btnUncheck, nullptr, nullptr, nullptr);
    connect(btnUncheck, &QPushButton::clicked, this, [this] { btn_UnChkClick(); });

    forms::FollowUpTab& open = addFollowUpTab("待入库单据查询", "请输入产品信息查询：");
    btn_Zdrk4 = ui::makeButton(open.tab, "整单入库", "btn_Zdrk4");
    open.commands->addWidget(btn_Zdrk4);
    connect(btn_Zdrk4, &QPushButton::clicked, this, [this] { btn_Zdrk4Click(); });
    // Moving through the open orders reloads the materials below, so the lower grid belongs to the
    // focused order.
    connect(open.grid, &ui::Grid::focusedRowChanged, this, [this](int) { setScjgd4(); });
    declareColumns();
}

// Gives every grid of the document its columns; run by the constructor and again by fillDefaults.
// Field names must match the results of the statements: gl_djh is the receipt's number, gl_djh2
// the processing order a line came from. The summary takes its received quantity from jg_rksl,
// while the line grids use sc_sl.
void TF_Cprk::declareColumns() {
    setGridColumns(
        {.lines = {{"g_sn", "商品编号", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "记录数：0"},
                   nameColumn,
                   unitColumn,
                   sizeColumn,
                   colourColumn,
                   {"sc_sl", "数量", ColumnFormat::Quantity, PriceTag::None, ui::Summary::Sum},
                   {"gl_djh2", "加工单号"}},
         .pendingLines = {numberColumn,
                          {"g_sn", "商品编号"},
                          nameColumn,
                          unitColumn,
                          sizeColumn,
                          colourColumn,
                          receivedColumn,
                          {"gl_djh2", "加工单号"}},
         .pending = {numberColumn,
                     {"sc_rq", "生产日期"},
                     {"sc_zsl", "入库数量", ColumnFormat::Quantity, PriceTag::None, ui::Summary::Sum},
                     {"ck_name", "仓库名称"},
                     {"u_name", "经办人"},
                     {"a_name", "操作员"},
                     {"sc_note", "备注"}},
         .bills = {numberColumn,
                   {"sc_rq", "开单日期"},
                   {"ck_name", "入库仓库"},
                   {"sc_zsl", "入库数量", ColumnFormat::Quantity, PriceTag::None, ui::Summary::Sum},
                   {"sc_checker", "审核人"},
                   {"sc_chkrq", "审核时间"},
                   {"u_name", "经办人"},
                   {"a_name", "操作员"},
                   {"sc_note", "备注"}},
         .billLines = {{"g_sn", "商品编号", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count,
                        "记录数：0"},
                       nameColumn,
                       unitColumn,
                       sizeColumn,
                       colourColumn,
                       receivedColumn,
                       madeColumn,
                       {"gl_djh2", "加工单号"}},
         .summary = {{"g_sn", "商品编号", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count,
                      "记录数：0"},
                     nameColumn,
                     unitColumn,
                     sizeColumn,
                     colourColumn,
                     {"g_kc", "库存数量", ColumnFormat::Quantity},
                     {"g_bz", "备注"},
                     madeColumn,
                     {"jg_rksl", "入库数量", ColumnFormat::Quantity, PriceTag::None, ui::Summary::Sum}},
         .summaryLines = {numberColumn,
                          {"sc_rq", "开单日期"},
                          {"g_sn", "商品编号"},
                          nameColumn,
                          receivedColumn,
                          madeColumn,
                          {"gl_djh2", "加工单号"}},
         .details = {numberColumn,
                     {"sc_rq", "开单日期"},
                     {"g_sn", "商品编号"},
                     nameColumn,
                     unitColumn,
                     sizeColumn,
                     colourColumn,
                     receivedColumn,
                     madeColumn,
                     {"gl_djh2", "加工单号"},
                     {"sc_chkrq", "审核日期"},
                     {"sc_checker", "审核人"},
                     {"a_name", "操作员"}}});
}

void TF_Cprk::FormActivate() {
    // The handler chosen last stays chosen while it is still in the list.
    const QString handler = comUser->currentText();
    // The handler's name is read before this call, because the activation may fill the list anew
    // and lose the choice.
    forms::DocumentForm::FormActivate();
    // A name no longer in the list gives -1, which leaves the box without a choice instead of
    // picking some other handler.
    if (!handler.isEmpty()) comUser->setCurrentIndex(comUser->findText(handler));
}

void TF_Cprk::fillDefaults() {
    forms::fillWarehouseCombo(comCk3, true);
    declareColumns();
}

// Finds the receipt that new lines belong to. For "scrk" it is the document being entered, with
// the warehouse from the screen; for other tags it is the focused pending receipt, with the
// warehouse stored in its header. If none is focused, or it has been checked meanwhile (sc_status
// is no longer 0), number and warehouse come back empty.
ReceiptTarget TF_Cprk::target(const QString& tag) {
    if (tag == "scrk") return {billNo(), ui::comboCode(comCk), true};
    const QString pending = pendingNumber();
    if (pending.isEmpty()) return {QString(), QString(), false};
    const db::ResultSet header = schema::database().select(db::Statement(
        "select ck_sn from jxc_jgrkd where gl_djh=? and sc_status=0 order by id desc limit 1", {pending}));
    if (header.isEmpty()) return {QString(), QString(), false};
    return {pending, header.textAt(0, 0), false};
}

// An empty result means the document may be saved. The first missing field gets the focus and the
// message, so with both missing the handler is asked for before the warehouse.
QString TF_Cprk::entryRefusal() {
    if (ui::comboCode(comUser).isEmpty()) {
        comUser->setFocus();
        return "请选择经办人！";
    }
    if (ui::comboCode(comCk).isEmpty()) {
        comCk->setFocus();
        return "请选择仓库！";
    }
    return QString();
}

// Fills header fields for which the entry tab has no input. The total is calculated from the
// stored lines and not read from tZsl, whose text is rounded for display.
QList<QPair<QString, QVariant>> TF_Cprk::headerValues() {
    // The save runs after any renumbering: the lines under the number shown are the receipt's.
    return {{"ghs_sn", QString()}, {"de_sn", QString()},
            {"sc_flag", 1},        {"sc_zsl", receiptQuantity(billNo())},
            {"sc_yfje", 0},        {"sc_sfje", 0}};
}

// The general checking is done by business::checkBill; what is particular to this kind of receipt
// comes in through checkSteps.
business::CheckResult TF_Cprk::checkDj(const QString& number, qlonglong headerId) {
    return business::checkBill(kind(), number, checkSteps(number, headerId));
}

business::CheckResult TF_Cprk::checkDocument(const QString& number, qlonglong headerId) {
    return checkDj(number, headerId);
}

// Asks nothing and checks no view; btn_UnChkClick does both before calling it.
void TF_Cprk::unCheck(const QString& number) {
    business::uncheckProcessedReceiptBill(number);
}

// Opens no transaction of its own, unlike updateBottomJe, which wraps the same call in one.
void TF_Cprk::pendingLinesChanged(const QString& number) {
    updateReceiptAmounts(number);
}

// Run after the picker or the line dialog has worked on a pending receipt. The number is
// remembered at the start, so the same receipt can be focused again after its amounts are
// rewritten. With no pending receipt the recalculation is skipped.
void TF_Cprk::updateBottomJe() {
    const QString number = pendingNumber();
    if (!number.isEmpty()) {
        db::Transaction tx(schema::database());
        updateReceiptAmounts(number);
        tx.commit();
    }
    focusPending(number);
}

// Brings the controls in line with the lines just read. Without lines the total is blank, not
// zero; otherwise it has cs_cbjs decimals, so 12.5 shows as 12.50 when that is 2.
void TF_Cprk::linesReread() {
    const bool has = lineCount() > 0;
    tZsl->setText(has ? QString::number(receiptQuantity(billNo()), 'f', business::systemParams().cs_cbjs)
                      : QString());
    const QList<QAction*> items = linesMenu->actions();
    // The menu items are addressed by position: the second and third need a line to work on. An
    // item put in front of them would shift which ones are disabled.
    if (items.size() >= 3) {
        items[1]->setEnabled(has);
        items[2]->setEnabled(has);
    }
    // The lines come from the warehouse's orders: it stays while they exist.
    comCk->setEnabled(!has);
}

// Shows the registered picker modally, with the caller's tag in the session so that it can tell
// the entry document from a pending one. If the registry gives no such form, it is opened by name
// and nothing is read again here.
void TF_Cprk::openGoodsPicker(Target target) {
    auto* picker = ui::FormRegistry::instance().formAs<TF_Cprk_Add>("TF_Cprk_Add");
    if (!picker) {
        ui::openForm("TF_Cprk_Add");
        return;
    }
    {
        business::DialogScope scope{{&business::Session::goodsCaller, callerTag(target)}};
        ui::showModal(*picker);
    }
    // The entry document just needs its lines read again; a pending receipt has stored amounts
    // that must be recalculated too.
    if (target == Target::Entry)
        openGridViewData();
    else
        updateBottomJe();
}

// lineId names the row in jxc_jgrksp, but the dialog is given that row's id2 and sc_flag, with a
// null flag taken as 1. The mode tells it whether the line belongs to the entry document or to a
// pending receipt.
void TF_Cprk::openLineEditor(Target target, qlonglong lineId) {
    const db::ResultSet line = schema::database().select(
        db::Statement("select id2, coalesce(sc_flag, 1) from jxc_jgrksp where id=?", {lineId}));
    // The line may have been deleted since the grid was read; then no dialog opens.
    if (line.isEmpty()) return;
    {
        business::DialogScope scope{
            {&business::Session::goodsCaller, callerTag(target)},
            {&business::Session::dialogMode, target == Target::Entry ? "scrk" : "scrk_modi2"},
            {&business::Session::dialogKey, line.textAt(0, 0)},
            {&business::Session::dialogExtra, line.textAt(0, 1)}};
        ui::openForm("TF_Cprk_Sele");
    }
    if (target == Target::Entry)
        openGridViewData();
    else
        updateBottomJe();
}

// Returns the id of the new line, or 0 after a refusal has been shown. The barcode is looked up
// within the chosen warehouse, so the same code may be found in one warehouse and refused in
// another.
qlonglong TF_Cprk::addBarcodeLine(const QString& code) {
    const ReceiptSource source = receivableSourceOfBarcode(code, ui::comboCode(comCk));
    if (!source.found()) {
        ui::showRefusal("没有找到与该条码匹配的商品，\r\n\r\n或入库已完成。请检查！");
        return 0;
    }
    // A second scan of the same source is refused and not counted up; the operator changes the
    // quantity of the existing line instead.
    if (receiptHasSource(billNo(), source.id, source.kind, true)) {
        ui::showRefusal("该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！");
        return 0;
    }
    // The transaction starts before numberForNewLines is called, so getting the number and
    // inserting the line are committed together.
    db::Transaction tx(schema::database());
    const qlonglong id = insertReceiptLine(numberForNewLines(), source, 1);
    tx.commit();
    return id;
}

// Adds the order's lines to those already entered, whereas btn_Zdrk4Click clears them first. The
// focus then goes to the handler, which entryRefusal demands before saving.
void TF_Cprk::receiveWholeOrder(const QString& order) {
    db::Transaction tx(schema::database());
    insertWholeOrderLines(numberForNewLines(), order);
    tx.commit();
    openGridViewData();
    comUser->setFocus();
}

// Supplies the header of a printout from the screen, so a document can be printed with what is
// shown now. The names are those set as variables in the report, so they must agree with the
// template.
QList<QPair<QString, QString>> TF_Cprk::entryReportVariables() {
    return {{"ckName", comCk->currentText().trimmed()},
            {"uName", comUser->currentText().trimmed()},
            {"jhDate", dateText(billDate())},
            {"deName", QString()},
            {"Note", tnote->text().trimmed()}};
}

// The template is loaded first, then the lines are bound under the dataset name of the document
// kind. The flag decides where the header comes from.
void TF_Cprk::setPrinPara(const QString& flag, const QString& number, report::Report& report) {
    report.loadTemplate(documentTemplate());
    report.bindDataset(kind().printDataset,
                       schema::database().select(forms::openBillLines(number, kind().prefix)));
    // Flag "1" takes the header from the entry fields and returns early; for other flags
    // forms::printBill works from the document number.
    if (flag == "1") {
        for (const auto& [name, value] : entryReportVariables())
            report.setVariable(name, report::quoted(value));
        return;
    }
    forms::printBill(report, number, kind().printType);
}

db::Statement TF_Cprk::linesStatement(const QString& number, bool ownLinesOnly) const {
    return receiptLinesStatement(number, ownLinesOnly);
}

// Lists unchecked receipts, newest first, narrowed by the keyword and by the operator's
// warehouses. The left joins keep a receipt in the list even if its warehouse or handler has no
// matching record.
db::Statement TF_Cprk::pendingStatement(const QString& keyword) const {
    forms::Conditions where;
    where.add("h.sc_status=0");
    where.keyword({"h.gl_djh", "c.ck_name", "c.ck_sn", "h.sc_note"}, keyword);
    forms::restrictToOperatorWarehouses(where, "h.ck_sn");
    return where.statement("select h.*, c.ck_name, u.u_name from jxc_jgrkd h left join jxc_ckxx c on "
                           "c.ck_sn=h.ck_sn left join jxc_user u on u.u_sn=h.u_sn",
                           " order by h.id desc");
}

// ---- the query tab ----

db::Statement TF_Cprk::queryStatement(QueryView view) const {
    // All three views use the same period, warehouse and number, so switching the view regroups
    // the same receipts and does not change the selection.
    const ReceiptPeriod period{date1->date(), date2->date()};
    const QString warehouse = ui::comboCode(comCk3);
    const QString key = business::cleanInput(tKey3->text().trimmed());
    switch (view) {
    case QueryView::Bills:
        return checkedReceiptsStatement(period, warehouse, key);
    case QueryView::Summary:
        return checkedReceiptSummaryStatement(period, warehouse, key);
    case QueryView::Details:
        return checkedReceiptLinesStatement(period, warehouse, key);
    }
    return {};
}

// Gives the lower grid's statement for the focused row. It is empty when there is no row or no
// open query, and in the details view, whose rows are single lines already.
db::Statement TF_Cprk::queryLinesStatement(QueryView view) const {
    const int row = gridQuery->focusedRow();
    if (row < 0 || !Q_Query.isOpen() || view == QueryView::Details) return {};
    const db::ResultSet& rows = Q_Query.data();
    // A single receipt is identified by its number alone, so the filters are not applied again and
    // its lines are shown in full.
    if (view == QueryView::Bills) return receiptLinesStatement(rows.textAt(row, rows.columnIndex("gl_djh")));
    // A summary row covers several receipts, so the filters are repeated and narrowed to its goods
    // code; the lines then come from the receipts the row was made of.
    return checkedReceiptLinesStatement({date1->date(), date2->date()}, ui::comboCode(comCk3),
                                        business::cleanInput(tKey3->text().trimmed()),
                                        rows.textAt(row, rows.columnIndex("g_sn")));
}

// Clears the number typed on an earlier visit, which would otherwise go on narrowing the list.
void TF_Cprk::queryTabEntered() {
    tKey3->clear();
}

// Acts in the bills view alone, as setRkspList does in the summary view, so a call meant for one
// view does not reload the lines of the other.
void TF_Cprk::setRksp() {
    if (queryView() == QueryView::Bills) setQueryLines();
}

void TF_Cprk::setRkspList() {
    if (queryView() == QueryView::Summary) setQueryLines();
}

// Works in the bills view alone, because a summary or detail row does not stand for one whole
// receipt. An empty number ends it before the question is asked.
void TF_Cprk::btn_UnChkClick() {
    if (queryView() != QueryView::Bills) {
        ui::showInfo(texts().uncheckViewRefusal);
        return;
    }
    const QString number = queryNumber();
    if (number.isEmpty()) return;
    if (!ui::askYesNo("您的操作将取消当前已审核的单据，确认吗？")) return;
    unCheck(number);
    // The list holds checked receipts, so it is searched again once one has been unchecked.
    btnSearch3Click();
}

// ---- the follow-up tab ----

void TF_Cprk::extraTabShown(int index) {
    // The tab is found by its widget, not by a fixed number, so it may move when other tabs are
    // added.
    if (index != cxTab->indexOf(followUpTab()->tab)) return;
    followUpTab()->key->clear();
    btnSearch4Click();
}

void TF_Cprk::extraTabSearch(int index) {
    if (index == cxTab->indexOf(followUpTab()->tab)) btnSearch4Click();
}

// Lists the orders with goods still to receive. The query must be open before the grid is
// refreshed and the columns are applied.
void TF_Cprk::btnSearch4Click() {
    const forms::FollowUpTab& open = *followUpTab();
    Q_FollowUp.setStatement(stillToReceiveStatement({open.from->date(), open.to->date()},
                                                    business::cleanInput(open.key->text().trimmed())));
    Q_FollowUp.open();
    open.grid->refresh();
    forms::applyColumns(open.grid, stillToReceiveColumns());
    // Called directly because a new result may keep the same focused row number and then give no
    // focus signal, which would leave the materials of the former order on show.
    setScjgd4();
}

// Shows the materials of the focused order line. They are looked up by order number and product
// code together, since one order can hold several products.
void TF_Cprk::setScjgd4() {
    const forms::FollowUpTab& open = *followUpTab();
    const int row = open.grid->focusedRow();
    // With nothing focused the lower query is closed and the caption cleared, so no materials
    // remain from an earlier row.
    if (row < 0 || !Q_FollowUp.isOpen()) {
        Q_FollowUpLines.close();
        open.lower->refresh();
        open.caption->clear();
        return;
    }
    const db::ResultSet& rows = Q_FollowUp.data();
    open.caption->setText("产品名称：" + rows.textAt(row, rows.columnIndex("g_name")));
    Q_FollowUpLines.setStatement(consumedMaterialsStatement(rows.textAt(row, rows.columnIndex("gl_djh")),
                                                            rows.textAt(row, rows.columnIndex("g_sn"))));
    Q_FollowUpLines.open();
    open.lower->refresh();
    forms::applyColumns(open.lower, materialColumns());
}

// Turns the focused order into a new entry document: the lines are replaced, warehouse and handler
// taken over, and the entry tab is shown.
void TF_Cprk::btn_Zdrk4Click() {
    const forms::FollowUpTab& open = *followUpTab();
    const int row = open.grid->focusedRow();
    if (row < 0 || !Q_FollowUp.isOpen()) return;
    const db::ResultSet& rows = Q_FollowUp.data();
    // Order, warehouse and handler are copied out as texts first, so the later steps do not depend
    // on the follow-up result still standing as it is.
    const QString order = rows.textAt(row, rows.columnIndex("gl_djh"));
    const QString warehouse = rows.textAt(row, rows.columnIndex("ck_sn"));
    const QString handler = rows.textAt(row, rows.columnIndex("u_name"));
    {
        // The order's open lines replace what the operator had entered.
        db::Transaction tx(schema::database());
        // Limited to the shown number and the current operator, so lines another operator has
        // under the same number are left alone. Deleting and inserting share one transaction: the
        // commit is reached only when both have succeeded.
        schema::database().exec(db::Statement("delete from jxc_jgrksp where gl_djh=? and a_name=?",
                                              {billNo(), business::session().a_name}));
        insertWholeOrderLines(numberForNewLines(), order);
        tx.commit();
    }
    // Set in code, which works even while linesReread has disabled the box because of earlier
    // lines.
    ui::selectComboCode(comCk, warehouse);
    // The order gives the handler by name, so the text is searched. If the name is not in the
    // list, the handler chosen before stays.
    const int found = comUser->findText(handler);
    if (found >= 0) comUser->setCurrentIndex(found);
    cxTab->setCurrentIndex(0);
    // Reads the new lines into the entry grid, as they have so far been written just to the
    // database.
    openGridViewData();
}

} // namespace production
