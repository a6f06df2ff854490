#include "business/uncheck_outsourcing.h"

#include "business/ledgers.h"
#include "business/oplog.h"
#include "business/rights.h"
#include "business/stock.h"
#include "business/stockledger.h"
#include "business/uncheck_common.h"
#include "schema/datamodule.h"

namespace business {

namespace {

using namespace uncheck;

// Material rows of an order or an adjustment: they went out (or came in) without a cost change.
// The document's ledger rows go with them.
void reverseMaterialRows(const QString& number, const QVector<StockRow>& rows) {
    if (reversibleTogether(rows)) {
        reverseStockTogether(number, rows, -1);
        return;
    }
    for (const StockRow& row : rows)
        reverseStock(row, row.warehouse, -1);
    deleteLedgerRows(number);
}

// The journal and payable rows of the number, with the recomputes from the first row's date.
void deleteMoneyRows(const QString& number, const QString& supplier, const QString& date,
                     const QString& account) {
    schema::database().exec({"delete from jxc_xjyh where gl_djh=?", {number}});
    schema::database().exec({"delete from jxc_ysyfk where gl_djh=?", {number}});
    recalcLedger(supplier, "ghs", date);
    recalcAccountLedger(account, date);
}

} // namespace

void uncheckOutsourceBill(const QString& number) {
    if (!rightHeld("scjg", 27, "外发加工单")) return;
    const db::ResultSet header = schema::database().select(
        {"select ghs_sn, wf_fdrq from jxc_wfjgd where gl_djh=? and wf_status=1 order by id limit 1",
         {number}});
    if (header.isEmpty()) return;
    CancelGrounds grounds(number);
    // A receipt against any product row, not only the first, keeps the order checked: its ledger,
    // stock, journal and payable rows stand on the order's materials. Tested again inside the
    // transaction, as another program may check a receipt meanwhile.
    if (!grounds.allows([number] {
            const bool received =
                !schema::getValue(
                     {"select id from jxc_wfjgd where gl_djh=? and wf_flag='1' limit 1", {number}})
                     .isEmpty() ||
                !schema::getValue(
                     {"select id from jxc_wfshd where gl_djh2=? and ws_status=1 limit 1", {number}})
                     .isEmpty();
            return received ? QString("该单据已经收货，不能取消审核！") : QString();
        }))
        return;
    // So does a checked material adjustment: it keeps its own number, ledger and payable rows and
    // is cancelled by its own routine first, so that checking the order again posts only the order.
    if (!grounds.allows([number] {
            const QString adjustment =
                schema::getValue({"select h.gl_djh from jxc_wftzd h where h.wt_status=1 and exists (select 1 "
                                  "from jxc_wftzdpl l "
                                  "where l.gl_djh=h.gl_djh and l.gl_djh2=?) order by h.id limit 1",
                                  {number}});
            if (adjustment.isEmpty()) return QString();
            return "该单据已有审核的物料调整单【" + adjustment +
                   "】，不能取消审核！\r\n\r\n请先取消审核物料调整单，然后再取消审核！";
        }))
        return;
    if (!grounds.stocktakingAllows()) return;
    if (!confirmedWith(
            "您的操作将取消该单据及\r\n\r\n物料调整信息与本单据有关的信息，\r\n\r\n确定取消审核吗？"))
        return;

    commitCancel(grounds, [&] {
        deletePendingCopies("jxc_wfjgd", "gl_djh", "wf_status", number);
        writeLog("取消审核外发加工单" + number);
        // Only the order's own material rows: rows that carry the order in gl_fdmc belong to
        // receipts and adjustments under their own numbers.
        const QVector<StockRow> rows = documentRows(number);
        reverseMaterialRows(number, rows);
        const QString account = cashAccountOf(number);
        schema::database().execUnread(
            {"update jxc_wfjgd set wf_status=0, wf_chkrq='', wf_checker='' where gl_djh=?", {number}});
        const QString supplier = rows.isEmpty() ? header.textAt(0, 0) : rows.first().supplier;
        const QString date = rows.isEmpty() ? header.textAt(0, 1).left(10) : rows.first().date;
        deleteMoneyRows(number, supplier, date, account);
    });
}

void uncheckOutsourceReceiptBill(const QString& number) {
    if (!rightHeld("scjg", 28, "外发收货单")) return;
    const db::ResultSet header = schema::database().select(
        {"select h.ws_shrq, (select w.ghs_sn from jxc_wfjgd w where w.gl_djh=h.gl_djh2 order by w.id limit "
         "1) "
         "from jxc_wfshd h where h.gl_djh=? and h.ws_status=1 order by h.id limit 1",
         {number}});
    if (header.isEmpty()) return;
    CancelGrounds grounds(number);
    if (!grounds.stocktakingAllows()) return;
    if (!confirmed(number)) return;

    commitCancel(grounds, [&] {
        deletePendingCopies("jxc_wfshd", "gl_djh", "ws_status", number);
        writeLog("取消审核外发收货单" + number);
        const QVector<StockRow> rows = documentRows(number);
        const bool together = reversibleTogether(rows);
        if (together) {
            QVector<double> physical;
            for (const StockRow& row : rows)
                physical << row.quantity;
            reverseWithCostTogether(number, rows, physical, QString(), false);
        } else {
            for (const StockRow& row : rows) {
                CostReversal how;
                how.physical = row.quantity;
                how.replaceNegativeAverage = false;
                reverseWithCost(row, row.warehouse, how);
            }
        }
        // The order row gives back what the receipt counted into it: the quantity and the amount
        // its line paid. It counts as received while anything of it is; once nothing is, the order
        // can be cancelled again. Each order row once by its goods (each comes once when together).
        QVector<QVariantList> orderRows;
        for (const StockRow& row : rows)
            orderRows.append({row.fdmc, row.goods, row.quantity, number});
        if (together) {
            using enum db::ListType;
            updateFromValues(
                "jxc_wfjgd",
                "wf_shsl=coalesce(wf_shsl, 0)-v.column3, wf_sfje=coalesce(wf_sfje, 0)-coalesce((select "
                "sum(h.ws_sfje) from jxc_wfshd h where h.gl_djh=v.column4 and h.g_sn=v.column2 and "
                "h.gl_djh2=v.column1), 0)",
                "jxc_wfjgd.gl_djh=v.column1 and jxc_wfjgd.g_sn=v.column2", {Text, Text, Real, Text},
                orderRows);
            updateFromValues(
                "jxc_wfjgd", "wf_shsl=0, wf_sfje=0, wf_flag='0'",
                "jxc_wfjgd.gl_djh=v.column1 and jxc_wfjgd.g_sn=v.column2 and coalesce(jxc_wfjgd.wf_shsl, "
                "0)<=0",
                {Text, Text, Real, Text}, orderRows);
        } else {
            for (const StockRow& row : rows) {
                schema::database().exec(
                    {"update jxc_wfjgd set wf_shsl=coalesce(wf_shsl, 0)-?, wf_sfje=coalesce(wf_sfje, 0)-"
                     "coalesce((select sum(h.ws_sfje) from jxc_wfshd h where h.gl_djh=? and h.g_sn=? and "
                     "h.gl_djh2=?), 0) where gl_djh=? and g_sn=?",
                     {row.quantity, number, row.goods, row.fdmc, row.fdmc, row.goods}});
                schema::database().exec(
                    {"update jxc_wfjgd set wf_shsl=0, wf_sfje=0, wf_flag='0' where gl_djh=? and g_sn=? and "
                     "coalesce(wf_shsl, 0)<=0",
                     {row.fdmc, row.goods}});
            }
        }
        const QString account = cashAccountOf(number);
        if (!rows.isEmpty()) updateMonthStockSnapshot(rows.last().warehouse, rows.first().month());
        schema::database().exec(
            {"update jxc_wfshd set ws_status=0, ws_chkrq='', ws_checker='' where gl_djh=?", {number}});
        if (!together) deleteLedgerRows(number);
        const QString supplier = rows.isEmpty() ? header.textAt(0, 1) : rows.first().supplier;
        const QString date = rows.isEmpty() ? header.textAt(0, 0).left(10) : rows.first().date;
        deleteMoneyRows(number, supplier, date, account);
    });
}

void uncheckOutsourceAdjustBill(const QString& number) {
    if (!rightHeld("scjg", 29, "外发调整单")) return;
    const db::ResultSet header = schema::database().select(
        {"select ghs_sn, wt_rq from jxc_wftzd where gl_djh=? and wt_status=1 order by id limit 1", {number}});
    if (header.isEmpty()) return;
    CancelGrounds grounds(number);
    if (!grounds.stocktakingAllows()) return;
    if (!confirmed(number)) return;

    commitCancel(grounds, [&] {
        deletePendingCopies("jxc_wftzd", "gl_djh", "wt_status", number);
        writeLog("取消审核外发调整单" + number);
        const QVector<StockRow> rows = documentRows(number);
        reverseMaterialRows(number, rows);
        const QString account = cashAccountOf(number);
        if (!rows.isEmpty()) updateMonthStockSnapshot(rows.last().warehouse, rows.first().month());
        schema::database().execUnread(
            {"update jxc_wftzd set wt_status=0, wt_chkrq='', wt_checker='' where gl_djh=?", {number}});
        const QString supplier = rows.isEmpty() ? header.textAt(0, 0) : rows.first().supplier;
        const QString date = rows.isEmpty() ? header.textAt(0, 1).left(10) : rows.first().date;
        deleteMoneyRows(number, supplier, date, account);
    });
}

} // namespace business
