#include "business/uncheck_stock.h"

#include "business/rights.h"
#include "business/stockledger.h"
#include "business/uncheck_common.h"
#include "schema/datamodule.h"

namespace business {

namespace {

using namespace uncheck;

void exec(const QString& sql, const QVariantList& values) {
    schema::F_DataModule->ADOConn.exec(db::Statement(sql, values));
}

// Where a stock document keeps its header, and what its cancel is called.
struct StockKind {
    const char* header;
    const char* prefix; // of the status, check date and checker columns
    const char* rightModule;
    int rightPosition;
    const char* name;
    const char* logText;
};

const StockKind transfer{"jxc_kcdbd", "db", "kcgl", 12, "库存调拨单", "取消审核库存调拨单"};
const StockKind stocktaking{"jxc_kcpd", "pd", "kcgl", 13, "库存盘点单", "取消审核库存盘点单："};
const StockKind split{"jxc_cfd", "cf", "kcgl", 15, "商品拆分单", "取消审核商品拆分单"};
const StockKind bundle{"jxc_kbd", "kb", "kcgl", 15, "商品捆绑单", "取消审核商品捆绑单"};
const StockKind loss{"jxc_bsd", "bs", "kcgl", 14, "商品报损单", "取消审核商品报损单"};
const StockKind overflow{"jxc_byd", "by", "kcgl", 14, "商品报溢单", "取消审核商品报溢单"};

QString statusColumn(const StockKind& kind) {
    return QString(kind.prefix) + "_status";
}

// The right, then the checked header; a number without one is left alone.
bool mayStart(const StockKind& kind, const QString& number) {
    if (!rightHeld(kind.rightModule, kind.rightPosition, kind.name)) return false;
    return exists(
        QString("select id from %1 where gl_djh=? and %2=1 limit 1").arg(kind.header, statusColumn(kind)),
        {number});
}

void deleteStockRows(const QString& number) {
    exec("delete from jxc_goodslist where gl_djh=?", {number});
}

// Splits, bundles, losses and overflows: every row by its own rule, then the document pending
// again without its ledger and cost-difference rows.
void cancelSimpleKind(const StockKind& kind, const QString& number,
                      const std::function<void(const StockRow&)>& reverseRow) {
    if (!mayStart(kind, number)) return;
    if (!stocktakingAllows(number)) return;
    if (!confirmed(number)) return;
    commitCancel([&] {
        deletePendingCopies(kind.header, "gl_djh", statusColumn(kind), number);
        writeLog(kind.logText + number);
        for (const StockRow& row : documentRows(number)) {
            reverseRow(row);
            adjustMonthTotals(row.warehouse, row.month(), -1, row.quantity, row.total);
        }
        resetHeader(kind.header, "gl_djh", kind.prefix, number);
        deleteStockRows(number);
        deleteByNumberOrNote("jxc_yyfy", "fy_note", number);
    });
}

CostReversal costReversalOf(const StockRow& row, bool ledgerAlreadyRecomputed = false) {
    CostReversal how;
    how.physical = row.quantity;
    how.recomputeLedger = !ledgerAlreadyRecomputed;
    return how;
}

} // namespace

void uncheckTransferBill(const QString& number) {
    if (!mayStart(transfer, number)) return;
    if (!stocktakingAllows(number)) return;
    if (!confirmed(number)) return;
    const QString receiving =
        firstText("select ck_in from jxc_kcdbd where gl_djh=? and db_status=1 order by id limit 1", {number});
    if (!negativeStockAllows(number, receiving, "DB")) return;

    commitCancel([&] {
        deletePendingCopies(transfer.header, "gl_djh", statusColumn(transfer), number);
        writeLog(transfer.logText + number);
        for (const StockRow& row : documentRows(number)) {
            // The receiving warehouse's moving cost is taken back; the sending warehouse gets its
            // goods back at its current cost. The goods' totals never moved.
            const QString cost = row.quantity > 0
                                     ? computeMovingCost(row.goods, row.warehouse, -row.quantity, row.price)
                                     : QString();
            QString sql = "update jxc_kcsp set kc_sl=coalesce(kc_sl, 0)-?, kc_zsl=coalesce(kc_zsl, 0)-?";
            QVariantList values{row.quantity, row.quantity};
            if (!cost.isEmpty()) {
                sql += ", kc_cbj=?";
                values << cost.toDouble();
            }
            values << row.goods << row.warehouse;
            exec(sql + " where g_sn=? and ck_sn=?", values);
            recalcStockLedger(QString::number(row.id), "1");
            adjustMonthTotals(row.warehouse, row.month(), -1, row.quantity, row.amount);
        }
        resetHeader(transfer.header, "gl_djh", transfer.prefix, number);
        deleteStockRows(number);
    });
}

void cancelStocktakingBill(const QString& number) {
    if (!mayStart(stocktaking, number)) return;
    if (!confirmedWith("您的操作将取消当前的单据，确认吗？")) return;

    // Only the last business of its goods can be cancelled: a later document of any of them, in
    // any warehouse, would otherwise be left standing on a count that no longer holds.
    const QString countDate =
        firstText("select pd_rq from jxc_kcpd where gl_djh=? and pd_status=1 order by id limit 1", {number});
    const QString lastRow = firstText("select max(id) from jxc_goodslist where gl_djh=?", {number});
    const QString laterDocument = firstText(
        "select gl_djh from jxc_goodslist where g_sn in (select g_sn from jxc_kcpdsp where gl_djh=?) "
        "and gl_kdrq>=? and id>? order by id limit 1",
        {number, countDate.left(10) + " 23:59:59", lastRow.isEmpty() ? 0 : lastRow.toLongLong()});
    if (!laterDocument.isEmpty()) {
        refusedWhen(true, "在【" + countDate + "】日期之后盘点商品已发生业务，" + "\r\n\r\n" + "单号为：【" +
                              laterDocument + "】，" + "\r\n\r\n" + "该盘点单 " + number + " 不能撤销！");
        return;
    }

    commitCancel([&] {
        deletePendingCopies(stocktaking.header, "gl_djh", statusColumn(stocktaking), number);
        const QVector<StockRow> rows = readStockRows(
            "from jxc_goodslist g join jxc_kcpdsp s on s.id=(select min(l.id) from jxc_kcpdsp l "
            "where l.gl_djh=g.gl_djh and l.id2=g.id2) where g.gl_djh=? order by g.id",
            {number}, "s.kc_sl, s.kc_zsl");
        for (const StockRow& row : rows) {
            // The stock goes back to what the count line recorded as the book stock at counting
            // time; the cost stays.
            exec("update jxc_kcsp set kc_sl=?, kc_zsl=? where g_sn=? and ck_sn=?",
                 {row.extra[0].toDouble(), row.extra[1].toDouble(), row.goods, row.warehouse});
            exec("update jxc_goods set g_kc=coalesce(g_kc, 0)-? where g_sn=?", {row.quantity, row.goods});
            adjustMonthTotals(row.warehouse, row.month(), -1, row.quantity, row.total);
            recalcStockLedger(QString::number(row.id), "1");
        }
        resetHeader(stocktaking.header, "gl_djh", stocktaking.prefix, number);
        deleteStockRows(number);
        deleteByNumberOrNote("jxc_yyfy", "fy_note", number);
        writeLog(stocktaking.logText + number);
    });
}

void uncheckSplitBill(const QString& number) {
    // The resulting goods (in) carried the cost of the split; the split goods (out) did not.
    cancelSimpleKind(split, number, [](const StockRow& row) {
        if (row.quantity > 0)
            reverseWithCost(row, row.warehouse, costReversalOf(row));
        else
            reverseStock(row, row.warehouse, -1);
    });
}

void uncheckBundleBill(const QString& number) {
    // The opposite of a split: the components (out) carried the cost of the bundle.
    cancelSimpleKind(bundle, number, [](const StockRow& row) {
        recalcStockLedger(QString::number(row.id), "1");
        if (row.quantity < 0)
            reverseWithCost(row, row.warehouse, costReversalOf(row, true));
        else
            reverseStock(row, row.warehouse, -1, false);
    });
}

void uncheckLossBill(const QString& number) {
    cancelSimpleKind(loss, number, [](const StockRow& row) { reverseStock(row, row.warehouse, -1); });
}

void uncheckOverflowBill(const QString& number) {
    cancelSimpleKind(overflow, number, [](const StockRow& row) { reverseStock(row, row.warehouse, -1); });
}

} // namespace business
