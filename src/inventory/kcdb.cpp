/*
 * Adapts the shared document form to bills that move goods from one warehouse to another. The
 * helpers at the top give the base its texts and column names; the overrides add what a transfer
 * has beyond other bills, mainly a second warehouse and a price that depends on a setting. Goods
 * picker and line editor are told through the session which bill they serve: a caller tag is set
 * while they run, and target() turns such a tag back into number, out-warehouse and date. Lines
 * also come from scanned barcodes through addBarcodeLine().
 */
#include "inventory/kcdb.h"

#include "business/documentkind.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/systemparams.h"
#include "forms/billprint.h"
#include "forms/warehouses.h"
#include "inventory/kcdb_add.h"
#include "inventory/kcdb_cx.h"
#include "inventory/kcdb_sele.h"
#include "inventory/transferlines.h"
#include "platform/ui/combo.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"
#include "schema/datamodule.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace inventory {

namespace {

// The kind "DB" must exist, as the pointer is dereferenced at once; the constructor needs it
// before the base is built.
const business::DocumentKind& transferKind() {
    return *business::documentKind("DB");
}

forms::DocumentTexts transferTexts() {
    return {.caption = "库存调拨",
            .entryTab = "库存调拨单",
            .pendingTab = "待审核调拨单",
            .queryTab = "库存调拨查询",
            .noLines = "没有调拨商品，不能保存！",
            .directCheckQuestion = "单据保存后将直接审核，是否确认保存？\r\n\r\n"
                                   "保存后如果有问题可以在“库存调拨查询”功能中取消审核！",
            .pendingQuestion =
                "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n"
                "处于“未审核”状态的调拨单，可以在“待审核调\r\n\r\n拨单”面板中，进行修改及审核操作！",
            .deleteLog = "删除库存调拨单：",
            .pendingListTemplate = "kcdbdsh.fr3",
            .billsTemplate = "kcdbdjb.fr3",
            .summaryTemplate = "kcdbhzb.fr3",
            .detailsTemplate = "kcdbmxb.fr3"};
}

// Maps the roles the base works with to the fields of the transfer tables. The out-warehouse comes
// first in warehouses, the in-warehouse second.
forms::DocumentColumns transferColumns() {
    return {.note = "db_note",
            .handler = "u_sn",
            .warehouses = {"ck_out", "ck_in"},
            .lineQuantity = "db_sl",
            .linePrice = "db_dj",
            .lineAmount = "db_zje",
            .lineUnit = "dw_name",
            .lineBarcode = "g_sptm",
            .handlerRole = "u_kc"};
}

} // namespace

TF_Kcdb::TF_Kcdb(QWidget* parent)
    : forms::DocumentForm(transferKind(), transferTexts(), transferColumns(), parent) {
    setObjectName("TF_Kcdb");
    // The frame's warehouse box is the out-warehouse; the in-warehouse goes beside it.
    setHeaderCaptions({.date = "调拨日期：", .warehouse = "调出仓库："});
    comCkIn = new QComboBox(headerArea());
    comCkIn->setObjectName("comCkIn");
    if (auto* grid = qobject_cast<QGridLayout*>(headerArea()->layout())) {
        // rowCount() is the first row below the existing ones. It is read once, before adding,
        // because each added widget may raise it and label and box must share a row.
        const int row = grid->rowCount();
        grid->addWidget(new QLabel("调入仓库：", headerArea()), row, 0);
        grid->addWidget(comCkIn, row, 1);
    }
    // The transfer offers no import of lines and no export of its entry grid.
    btnImportExport->hide();
    setBarcodePanelOffered(true);
    declareColumns();
}

// Runs in the constructor and again in fillDefaults(), so a price setting changed in between
// reaches the grids with the next new bill.
void TF_Kcdb::declareColumns() {
    using forms::ColumnFormat;
    using forms::ColumnSpec;
    using forms::PriceTag;
    // The price setting decides which price the lines show: the sale price, or the transfer
    // price for those who may see costs.
    const bool atSale = transferAtSalePrice();
    // At sale price the lines show db_sj as "售价" without a price tag; otherwise they show db_dj as
    // "单价" tagged as a cost price. The amount column carries the same tag as the price.
    const PriceTag priceTag = atSale ? PriceTag::None : PriceTag::CostPrice;
    // The specs are named once and shared by the grids below. quantity and transferred read the
    // same field db_sl and differ in the caption; number and billNumber do the same with gl_djh.
    const ColumnSpec goods{"g_sn", "商品编号"}, name{"g_name", "商品名称"}, unit{"dw_name", "单位"},
        size{"gg_name", "规格型号"}, colour{"color_name", "颜色"},
        price{atSale ? "db_sj" : "db_dj", atSale ? "售价" : "单价", ColumnFormat::Money, priceTag},
        quantity{"db_sl", "数量", ColumnFormat::Quantity, PriceTag::None, ui::Summary::Sum},
        transferred{"db_sl", "调拨数量", ColumnFormat::Quantity, PriceTag::None, ui::Summary::Sum},
        amount{"db_zje", "总金额", ColumnFormat::Money, priceTag, ui::Summary::Sum},
        linePrice{"db_dj", "单价", ColumnFormat::Money, PriceTag::CostPrice},
        salePrice{"db_sj", "售价", ColumnFormat::Money, PriceTag::SalesPrice},
        number{"gl_djh", "单据号", ColumnFormat::Plain, PriceTag::None, ui::Summary::Count, "记录数：0"},
        billNumber{"gl_djh",       "调拨单号",         ColumnFormat::Plain,
                   PriceTag::None, ui::Summary::Count, "记录数：0"},
        out{"ck_name", "调出仓库"}, in{"ck_name2", "调入仓库"}, date{"db_dbrq", "调拨日期"},
        handler{"u_name", "经办人"}, clerk{"a_name", "操作员"}, note{"db_note", "备注"},
        checker{"db_checker", "审核人"}, checkDate{"db_chkrq", "审核日期"};
    // The entry lines have the one price picked by the setting, while the saved bills' lines and
    // the details show both prices, each under its own tag.
    setGridColumns(
        {.lines = {goods, name, unit, size, colour, price, quantity, amount},
         .pending = {number, out, in, date, handler, clerk, note},
         .bills = {number, out, in, date, handler, checker, checkDate, clerk, note},
         .billLines = {goods, name, linePrice, salePrice, quantity, amount, unit, size, colour},
         .summary =
             {goods, name, unit, size, colour, transferred, amount, {"g_sccs", "生产厂商"}, {"g_bz", "备注"}},
         .summaryLines = {billNumber, out, in, date, quantity, amount, checker, handler, clerk, note},
         .details = {billNumber, date, goods, name, out, in, linePrice, salePrice, transferred, amount,
                     checker, checkDate, handler, clerk, note}});
}

void TF_Kcdb::fillDefaults() {
    forms::fillWarehouseCombo(comCkIn, false);
    // Preselects the second warehouse: with three entries the index is 1, with one it is 0, and
    // with none it is -1, which leaves the box without a selection.
    comCkIn->setCurrentIndex(comCkIn->count() > 1 ? 1 : comCkIn->count() - 1);
    declareColumns();
}

// Returns the first reason against saving, with the focus moved to the box concerned, or an empty
// text when there is none. The empty boxes are tested before the comparison in printRefusal(),
// because two empty codes are equal and would be reported as the same warehouse.
QString TF_Kcdb::entryRefusal() {
    if (ui::comboCode(comUser).isEmpty()) {
        comUser->setFocus();
        return "请选择经办人！";
    }
    if (ui::comboCode(comCk).isEmpty()) {
        comCk->setFocus();
        return "请选择调出仓库！";
    }
    if (ui::comboCode(comCkIn).isEmpty()) {
        comCkIn->setFocus();
        return "请选择调入仓库！";
    }
    return printRefusal();
}

QString TF_Kcdb::printRefusal() {
    // Two warehouses may share a name; the codes tell them apart.
    if (ui::comboCode(comCk) == ui::comboCode(comCkIn)) return "调出仓库与调入仓库不能相同！";
    return QString();
}

// Adds the in-warehouse to the header; the out-warehouse sits in the frame's own box.
QList<QPair<QString, QVariant>> TF_Kcdb::headerValues() {
    return {{"ck_in", ui::comboCode(comCkIn)}};
}

business::CheckResult TF_Kcdb::checkDj(const QString& number, qlonglong headerId) {
    return business::checkBill(kind(), number, checkSteps(number, headerId));
}

business::CheckResult TF_Kcdb::checkDocument(const QString& number, qlonglong headerId) {
    return checkDj(number, headerId);
}

// Tells where lines for a caller tag belong. For the entry tab the values come from the controls,
// and forNewLines decides between numberForNewLines() and the current number. Any other tag means
// the selected pending bill. An empty target means there is no bill to write to.
TransferTarget TF_Kcdb::target(const QString& tag, bool forNewLines) {
    if (tag == callerTag(Target::Entry)) {
        return {forNewLines ? numberForNewLines() : billNo(), ui::comboCode(comCk),
                forms::documentDateText(billDate()), true};
    }
    const QString number = pendingNumber();
    if (number.isEmpty()) return {};
    // The header is read afresh and must still have db_status 0, so a bill whose status changed
    // after the list was loaded gives an empty target. Should a number occur twice, the row with
    // the highest id wins.
    const db::ResultSet header = schema::database().select(db::Statement(
        "select ck_out, db_dbrq from jxc_kcdbd where gl_djh=? and db_status=0 order by id desc limit 1",
        {number}));
    if (header.isEmpty()) return {};
    // The first ten characters keep the date and drop a time: "2024-03-05 14:20:00" becomes
    // "2024-03-05".
    return {number, header.textAt(0, 0), header.textAt(0, 1).left(10), false};
}

void TF_Kcdb::pickerConfirmed() {
    linesWritten(true);
    comUser->setFocus();
}

void TF_Kcdb::openGoodsPicker(Target target) {
    auto* picker = ui::FormRegistry::instance().formAs<TF_Kcdb_Add>("TF_Kcdb_Add");
    if (!picker) {
        ui::openForm("TF_Kcdb_Add");
        return;
    }
    // The scope is a named local so that the caller tag lasts for the whole modal run; a temporary
    // would be gone before the picker opens.
    business::DialogScope scope{{&business::Session::goodsCaller, callerTag(target)}};
    ui::showModal(*picker);
    if (target == Target::Entry) openGridViewData();
}

// The editor gets the line id as its key and a mode that tells an entry line from one of a pending
// bill. Afterwards only the entry grid is reloaded here.
void TF_Kcdb::openLineEditor(Target target, qlonglong lineId) {
    business::DialogScope scope{{&business::Session::goodsCaller, callerTag(target)},
                                {&business::Session::dialogMode, target == Target::Entry ? "kcdb" : "modish"},
                                {&business::Session::dialogKey, QString::number(lineId)}};
    ui::openForm("TF_Kcdb_Sele");
    if (target == Target::Entry) openGridViewData();
}

// Adds one unit of the scanned goods and returns the result of insertLine(), or 0 when the code is
// unknown, the stock is short and may not go negative, or the operator declines.
qlonglong TF_Kcdb::addBarcodeLine(const QString& code) {
    const QString warehouse = ui::comboCode(comCk);
    const BarcodeMatch match = findTransferBarcode(code, warehouse);
    if (match.goods.isEmpty()) {
        ui::showRefusal("当前仓库中没有找到与该条码匹配的商品，请检查！");
        return 0;
    }
    // factor is the stock one scanned unit takes: for a code with factor 12, a stock of 10 is too
    // little and 12 is enough.
    if (business::getStockQty(warehouse, match.goods).toDouble() < match.factor) {
        // With cs_kc off a shortage is refused outright; with it on the operator may go on and
        // accept a negative stock.
        if (!business::isOn(business::systemParams().cs_kc)) {
            ui::showRefusal("库存数量小于出库数量，不能出库！");
            return 0;
        }
        if (!ui::askYesNo("库存数量小于出库数量，调拨后将产生负库存，继续调拨吗?")) return 0;
    }
    const QString date = forms::documentDateText(billDate());
    // The line is worked out for quantity 1 of the matched unit; the factor goes in as well, so
    // that the line also holds the quantity in base units, stored as db_zsl.
    const TransferLine line =
        transferLine(1, match.factor, transferPrice(match.goods, match.unit, match.factor, warehouse, date),
                     transferSalePrice(match.goods, match.unit));
    return insertLine({{"g_sn", match.goods},
                       {"db_sl", line.quantity},
                       {"db_dj", line.price},
                       {"db_sj", line.salePrice},
                       {"db_zje", line.amount},
                       {"db_zsl", line.baseQuantity},
                       {"dw_name", match.unit},
                       {"g_sptm", code}});
}

// filters is written only after the dialog was accepted; on a false return the caller's filters
// are unchanged.
bool TF_Kcdb::runFilterDialog(QHash<QString, QString>& filters) {
    auto* dialog = ui::FormRegistry::instance().formAs<TF_Kcdb_Cx>("TF_Kcdb_Cx");
    if (!dialog) {
        ui::openForm("TF_Kcdb_Cx");
        return false;
    }
    if (ui::showModal(*dialog) != QDialog::Accepted) return false;
    filters = dialog->filters();
    return true;
}

// The print gets the names shown in the boxes, not the codes, under the variable names its
// template uses.
QList<QPair<QString, QString>> TF_Kcdb::entryReportVariables() {
    return {{"jhDate", forms::documentDateText(billDate())},
            {"uName", comUser->currentText().trimmed()},
            {"ckOut", comCk->currentText().trimmed()},
            {"ckIn", comCkIn->currentText().trimmed()},
            {"Note", tnote->text().trimmed()}};
}

QString TF_Kcdb::documentTemplate() const {
    return forms::billTemplate("DB");
}

} // namespace inventory
