/*
 * Drives production receipts and returns with one document form class, whose two sides differ by
 * the ProductionTwin record and a few tests of isReturn(). Lines sit in jxc_scrksp under the
 * document number; their cost total is summed from there and goes into the header signed by the
 * twin's flag. Pickers and line editors are opened with a caller tag in the session, which
 * target() turns back into number, warehouse and date. The entry tab then rereads its lines and
 * the pending tab its list.
 */
#include "production/scrk.h"

#include "business/documentkind.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/systemparams.h"
#include "business/texthelpers.h"
#include "forms/combofill.h"
#include "forms/conditions.h"
#include "forms/warehouses.h"
#include "platform/ui/callerboxes.h"
#include "platform/ui/combo.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "platform/ui/openform.h"
#include "production/scrk_add.h"
#include "schema/datamodule.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace production {

namespace {

// The text doubles as the item's mark: comDeptChange recognises the choice by comparing the
// combo's text with it, so filling and testing must share this constant.
const char* const newDepartmentItem = "添加新部门...";

// The pending question splits the document's name over two lines: for 入库单, left(1) gives 入 and
// mid(1) gives 库单, so one text serves both sides.
forms::DocumentTexts productionTexts(const ProductionTwin& twin) {
    const bool receipt = twin.side == ProductionSide::Receipt;
    const QString document = receipt ? "入库单" : "退库单";
    return {.caption = receipt ? "生产入库" : "生产退库",
            .entryTab = receipt ? "生产入库单" : "生产退库单",
            .pendingTab = receipt ? "待审核入库单" : "待审核退库单",
            .noLines = "单据中没有业务发生，不能保存！",
            .directCheckQuestion = "单据保存后将直接审核，是否确认保存？\r\n\r\n"
                                   "保存后如果有问题可以在“生产查询”功能中取消审核！",
            .pendingQuestion = "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的" +
                               document + "，可以在“待审核" + document.left(1) + "\r\n\r\n" +
                               document.mid(1) + "”面板中，进行修改及审核操作！",
            .deleteLineQuestion = "您确定要删除当前选中的产品吗！",
            .deletePendingLineQuestion = "您确定要删除当前选中的商品吗！",
            .deleteLog = receipt ? "删除生产入库单：" : "删除生产退库单：",
            .pendingListTemplate = receipt ? "scrkdsh.fr3" : "sctkdsh.fr3"};
}

// Tells the frame this document's column names. The statements in linesTotal(), target() and
// linesStatement() spell some of them out again, so a rename has to reach both places.
forms::DocumentColumns productionColumns() {
    return {.note = "sc_note",
            .handler = "u_sn",
            .warehouses = {"ck_sn"},
            .lineQuantity = "sc_sl",
            .linePrice = "sc_dj",
            .lineAmount = "sc_zje",
            .handlerRole = "u_cg"};
}

// Gives the same ten-character form that target() cuts from a stored sc_rq; an invalid date gives
// an empty string.
QString dateText(const QDate& date) {
    return date.toString("yyyy-MM-dd");
}

} // namespace

TF_Scrk::TF_Scrk(QWidget* parent) : TF_Scrk(ProductionSide::Receipt, parent) {}

// The base class is built before twin_, so its arguments look the twin up by side instead of
// reading the member. The document kind is dereferenced unchecked: both prefixes must be known to
// documentKind. twin_ is a reference, so the record must outlive the form.
TF_Scrk::TF_Scrk(ProductionSide side, QWidget* parent)
    : forms::DocumentForm(*business::documentKind(productionTwin(side).prefix),
                          productionTexts(productionTwin(side)), productionColumns(), parent),
      twin_(productionTwin(side)) {
    setObjectName(isReturn() ? "TF_Sctk" : "TF_Scrk");
    setHeaderCaptions({.date = "开单日期：",
                       .warehouse = isReturn() ? "退货仓库：" : "收货仓库：",
                       .note = "备       注："});
    comDept = new QComboBox(headerArea());
    comDept->setObjectName("comDept");
    tZje = new QLineEdit(headerArea());
    tZje->setObjectName("tZje");
    tZje->setReadOnly(true);
    // The two fields go below whatever rows the frame has laid out. Under another kind of layout
    // they still exist, so code using comDept and tZje works, but they are not placed.
    if (auto* grid = qobject_cast<QGridLayout*>(headerArea()->layout())) {
        const int row = grid->rowCount();
        grid->addWidget(new QLabel("生产部门：", headerArea()), row, 0);
        grid->addWidget(comDept, row, 1);
        grid->addWidget(new QLabel("总金额：", headerArea()), row, 2);
        grid->addWidget(tZje, row, 3);
    }
    // activated fires on the operator's choice and not on setCurrentIndex, so filling the combo or
    // resetting it in code does not open the department dialog.
    connect(comDept, qOverload<int>(&QComboBox::activated), this, [this] { comDeptChange(); });
    ui::registerCallerBox(twin_.entryTag, ui::CallerBox::Department, comDept);

    btnAdd->setText("产品添加(F2)");
    btnModiDate->setText("更改");
    // The header change of the production documents has its own dialog.
    // Both forms open the header change under the receipt's tag.
    setPendingHeaderDialog("TF_ModiDateLy", "scrk", true);
    setLinesMenuCaptions({.add = "添加产品(&W)",
                          .modify = "修改商品(&X)",
                          .remove = "删除商品(&Y)",
                          .hideBarcode = "隐藏条码输入面板(&Z)",
                          .showBarcode = "显示条码输入面板(&Z)"});
    actPrintLines->setVisible(false);
    setBarcodePanelOffered(!isReturn());
    setNoteTextsOffered(true);
    // A return is entered through the picker only: no barcode, no menu on its lines.
    if (isReturn()) disconnect(gridLines, &ui::Grid::rightClicked, this, nullptr);
    // A new date can bring a new number, so code here asks billNo() when it needs the number and
    // keeps no copy.
    setBehaviour({.renumberOnDateChange = true});
    declareColumns();
}

TF_Sctk::TF_Sctk(QWidget* parent) : TF_Scrk(ProductionSide::Return, parent) {}

// Columns common to several grids are built once. The record count sits on the goods code among
// the entry lines but on the document number in the pending grids, where the goods code is
// therefore declared again without a summary.
void TF_Scrk::declareColumns() {
    using forms::ColumnFormat;
    using forms::ColumnSpec;
    using forms::PriceTag;
    const ColumnSpec goods{"g_sn",         "商品编号",         ColumnFormat::Plain,
                           PriceTag::None, ui::Summary::Count, "记录数：0"},
        name{"g_name", "商品名称"}, unit{"dw_name", "单位"}, size{"gg_name", "规格型号"},
        colour{"color_name", "颜色"}, price{"sc_dj", "单价", ColumnFormat::Money, PriceTag::CostPrice},
        total{"sc_zje", "总成本", ColumnFormat::Money, PriceTag::CostPrice, ui::Summary::Sum},
        note{"sc_bz", "备注"},
        number{"gl_djh", "单据号", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "记录数：0"};
    setGridColumns(
        {.lines = {goods,
                   name,
                   unit,
                   size,
                   colour,
                   price,
                   {"sc_sl", "数量", ColumnFormat::Quantity, PriceTag::None, ui::Summary::Sum},
                   total,
                   note},
         .pendingLines = {number,
                          {"g_sn", "商品编号"},
                          name,
                          size,
                          colour,
                          unit,
                          price,
                          {"sc_sl", "生产数量", ColumnFormat::Quantity, PriceTag::None, ui::Summary::Sum},
                          total,
                          note},
         .pending = {number,
                     {"sc_rq", isReturn() ? "退库日期" : "生产日期"},
                     {"sc_yfje", isReturn() ? "退库成本" : "生产成本", ColumnFormat::Money,
                      PriceTag::CostPrice, ui::Summary::Sum},
                     {"ck_name", "仓库名称"},
                     {"de_name", "生产部门"},
                     {"u_name", "经办人"},
                     {"a_name", "操作员"},
                     {"sc_note", "备注"}}});
}

void TF_Scrk::fillDepartments() {
    forms::fillCxComboWhere(comDept, "jxc_dept", "de_name", newDepartmentItem, db::Statement("where 1=1"),
                            "id", "de_sn");
    // The add item counts as an entry: a count of 1 means there is no department yet, and nothing
    // is chosen; with two departments the count is 3 and index 0 is chosen.
    comDept->setCurrentIndex(comDept->count() > 1 ? 0 : -1);
}

void TF_Scrk::FormActivate() {
    // The handler chosen last stays chosen while it is still in the list.
    const QString handler = comUser->currentText();
    forms::DocumentForm::FormActivate();
    // The name was read before the frame's activation, which may refill the list. If it is gone,
    // findText gives -1 and no handler is chosen, rather than someone else.
    if (!handler.isEmpty()) comUser->setCurrentIndex(comUser->findText(handler));
}

void TF_Scrk::fillDefaults() {
    fillDepartments();
    declareColumns();
}

void TF_Scrk::comDeptChange() {
    if (comDept->currentText() != newDepartmentItem) return;
    // Cleared before the dialog opens, so the add item cannot stay behind as the document's
    // department when nothing is added.
    comDept->setCurrentIndex(-1);
    business::DialogScope scope{{&business::Session::pickerCaller, twin_.entryTag}};
    ui::openForm("TF_Dept");
}

// Stops at the first missing choice, in the order handler, warehouse, department, and puts the
// focus there. An empty result lets the save go on.
QString TF_Scrk::entryRefusal() {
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

// Sums only the current operator's lines under the number and leaves out the reserved goods. The
// sum is not multiplied by the flag, and is 0 when there are no lines.
double TF_Scrk::linesTotal() const {
    return schema::database()
        .select(db::Statement("select coalesce(sum(sc_zje), 0) from jxc_scrksp where gl_djh=? and a_name=? "
                              "and g_sn<>?",
                              {billNo(), business::session().a_name, QString(business::reservedGoodsCode)}))
        .valueAt(0, 0)
        .toDouble();
}

QList<QPair<QString, QVariant>> TF_Scrk::headerValues() {
    // The save runs after any renumbering: the lines under the number shown are the document's.
    const double total = twin_.flag * linesTotal();
    // Both amounts carry the same signed total: with a flag of -1, lines worth 250 are stored as
    // -250 in sc_yfje and sc_sfje.
    return {{"ghs_sn", QString()},
            {"de_sn", ui::comboCode(comDept)},
            {"sc_flag", twin_.flag},
            {"sc_yfje", total},
            {"sc_sfje", total}};
}

// The frame's checkDocument comes through here too, so a check started from outside the form runs
// the same steps.
business::CheckResult TF_Scrk::checkDj(const QString& number, qlonglong headerId) {
    return business::checkBill(kind(), number, checkSteps(number, headerId));
}

business::CheckResult TF_Scrk::checkDocument(const QString& number, qlonglong headerId) {
    return checkDj(number, headerId);
}

// Keeps the header's amounts in step with its lines. The goods picker writes lines itself and
// makes the same call inside its own transaction.
void TF_Scrk::pendingLinesChanged(const QString& number) {
    updatePendingTotals(number, twin_.flag);
}

void TF_Scrk::linesReread() {
    const bool has = lineCount() > 0;
    // Shown unsigned, with cs_xsws decimals: at 2, a sum of 12.5 reads 12.50. Without lines the
    // field is empty rather than zero.
    tZje->setText(has ? QString::number(linesTotal(), 'f', business::systemParams().cs_xsws) : QString());
    const QList<QAction*> items = linesMenu->actions();
    // Modify and delete are addressed by position, 1 and 2, behind the add item, which stays
    // usable on an empty document. Reordering the menu would disable the wrong entries.
    if (items.size() >= 3) {
        items[1]->setEnabled(has);
        items[2]->setEnabled(has);
    }
    // A return's lines come from the stock of the warehouse chosen: it stays while they exist.
    if (isReturn()) comCk->setEnabled(!has);
}

// A newly prepared entry has to refresh the total, the menu and a return's warehouse lock, just as
// a change of lines does.
void TF_Scrk::entryPrepared() {
    linesReread();
}

// Any tag other than the entry tag is taken as the pending tab's. The entry target comes from the
// form's fields, which may not be saved yet; a pending one comes from its stored header.
ProductionTarget TF_Scrk::target(const QString& tag) {
    if (tag == twin_.entryTag) return {billNo(), ui::comboCode(comCk), dateText(billDate()), true};
    const QString number = pendingNumber();
    if (number.isEmpty()) return {};
    // Read afresh, since the document may have been checked or deleted after the list was loaded.
    // With no header at status 0 the target stays empty, and the picker refuses to write.
    const db::ResultSet header = schema::database().select(db::Statement(
        "select ck_sn, sc_rq from jxc_scrkd where gl_djh=? and sc_status=0 order by id desc limit 1",
        {number}));
    if (header.isEmpty()) return {};
    // Cuts off a time of day: 2024-05-06 13:20:00 becomes 2024-05-06.
    return {number, header.textAt(0, 0), header.textAt(0, 1).left(10), false};
}

// Called by the picker after its commit, for the entry tab alone; a pending document is refreshed
// by updateBottomJe once the dialog has closed.
void TF_Scrk::pickerConfirmed() {
    linesWritten(false);
}

void TF_Scrk::updateBottomJe() {
    // Taken before the search, because reloading the list can move the selection.
    const QString number = pendingNumber();
    btnSearch2Click();
    // A return stops after the reload. A receipt goes on to find its document again; if the search
    // no longer lists it, the loop ends without moving the focus.
    if (isReturn() || number.isEmpty() || !Q_Shdj.isOpen()) return;
    const int column = Q_Shdj.data().columnIndex("gl_djh");
    for (int row = 0; row < Q_Shdj.recordCount(); ++row)
        if (Q_Shdj.data().textAt(row, column) == number) {
            gridPending->setFocusedRow(row);
            break;
        }
    setShspList();
}

void TF_Scrk::openGoodsPicker(Target target) {
    // Without a registered picker the form is opened by name, and the method returns without
    // setting the caller tag or rereading.
    auto* picker = ui::FormRegistry::instance().formAs<TF_Scrk_Add>("TF_Scrk_Add");
    if (!picker) {
        ui::openForm("TF_Scrk_Add");
        return;
    }
    {
        // The picker reads this tag on activation to find its document. The inner block ends the
        // scope before the reread below.
        business::DialogScope scope{{&business::Session::goodsCaller, callerTag(target)}};
        ui::showModal(*picker);
    }
    if (target == Target::Entry)
        openGridViewData();
    else
        updateBottomJe();
}

// TF_Scrk_Sele also serves the picker, and the mode decides what the key means: a document line's
// id here, a goods code or a staging row's id there.
void TF_Scrk::openLineEditor(Target target, qlonglong lineId) {
    {
        business::DialogScope scope{
            {&business::Session::goodsCaller, callerTag(target)},
            {&business::Session::dialogMode, target == Target::Entry ? "scrk" : "scrk_modi2"},
            {&business::Session::dialogKey, QString::number(lineId)}};
        ui::openForm("TF_Scrk_Sele");
    }
    if (target == Target::Entry)
        openGridViewData();
    else
        updateBottomJe();
}

// Returns 0 when the code matches no goods, and writes nothing then. Otherwise each scan adds one
// piece at the proposed cost.
qlonglong TF_Scrk::addBarcodeLine(const QString& code) {
    const QString goods = goodsOfBarcode(code);
    if (goods.isEmpty()) {
        ui::showRefusal("没有找到与该条码匹配的商品，请检查！");
        return 0;
    }
    const CostedLine line = costedLine(proposedCost(goods), 1);
    return insertLine({{"g_sn", goods},
                       {"sc_dj", line.cost},
                       {"sc_sl", 1},
                       {"sc_zje", line.total},
                       {"sc_flag", twin_.flag}});
}

// Reports get the visible names, not the codes that the header stores.
QList<QPair<QString, QString>> TF_Scrk::entryReportVariables() {
    return {{"ckName", comCk->currentText().trimmed()},
            {"uName", comUser->currentText().trimmed()},
            {"jhDate", dateText(billDate())},
            {"deName", comDept->currentText().trimmed()},
            {"Note", tnote->text().trimmed()}};
}

// The left join keeps a line visible even when its goods record is gone. Ordering by id shows the
// lines as they were entered.
db::Statement TF_Scrk::linesStatement(const QString& number, bool ownLinesOnly) const {
    db::Statement select("select l.*, g.g_name, g.g_jm, g.dw_name, g.gg_name, g.color_name from jxc_scrksp l "
                         "left join jxc_goods g on g.g_sn=l.g_sn where l.gl_djh=?" +
                             QString(ownLinesOnly ? " and l.a_name=?" : "") + " order by l.id",
                         {number});
    // Bound after the number, in the order of the question marks, and only when the condition was
    // added: an unmatched value would break the statement.
    if (ownLinesOnly) select.bind(business::session().a_name);
    return select;
}

// Receipts and returns share jxc_scrkd, so the flag that headerValues stored is what keeps each
// side's list apart. The left joins keep a document listed when its warehouse, handler or
// department is missing.
db::Statement TF_Scrk::pendingStatement(const QString& keyword) const {
    forms::Conditions where;
    where.add("h.sc_status=0 and h.sc_flag=?", {twin_.flag});
    where.keyword({"h.gl_djh", "c.ck_name", "c.ck_sn", "h.sc_note"}, keyword);
    forms::restrictToOperatorWarehouses(where, "h.ck_sn");
    return where.statement(
        "select h.*, c.ck_name, u.u_name, d.de_name from jxc_scrkd h left join jxc_ckxx c on "
        "c.ck_sn=h.ck_sn left join jxc_user u on u.u_sn=h.u_sn left join jxc_dept d on "
        "d.de_sn=h.de_sn",
        " order by h.gl_djh");
}

} // namespace production
