/*
 * Puts a checked purchase or purchase return back to pending by undoing its stock, cost and money
 * effects. Both cancels first test rights, header, checker, stocktaking and the user's answer, and
 * any refusal ends them before a write. The work then runs inside commitCancel: stock and cost are
 * reversed from the document's ledger rows, the header is reset, and the money rows go. Balances
 * and month totals are recalculated last, from the header values and cash account read earlier,
 * because by then the rows they describe are gone.
 */
#include "business/uncheck_purchase.h"

#include "business/ledgers.h"
#include "business/oplog.h"
#include "business/posting_common.h"
#include "business/rights.h"
#include "business/stock.h"
#include "business/stockledger.h"
#include "business/systemparams.h"
#include "business/uncheck_common.h"
#include "schema/datamodule.h"

namespace business {

namespace {

using namespace uncheck;

struct PurchaseHeader {
    QString date;
    QString warehouse;
    QString supplier;
    QString checker;
};

// The checked header; false when the number has none.
bool readHeader(const QString& sql, const QString& number, PurchaseHeader& header) {
    // Columns are taken by position, so the select must give date, warehouse, supplier and checker
    // in that order. Both callers also require status 1, so a pending or unknown number finds no
    // row, leaves the header untouched and ends the cancel without a message from here.
    const db::ResultSet row = schema::database().select({sql, {number}});
    if (row.isEmpty()) return false;
    header = {documentDate(row.textAt(0, 0)), row.textAt(0, 1), row.textAt(0, 2), row.textAt(0, 3)};
    return true;
}

// The money rows that the posting wrote for the number, and the running balances after them.
void deleteMoneyRows(const QString& number, const PurchaseHeader& header) {
    deleteByNumberOrNote("jxc_xjyh", "xj_note", number);
    schema::database().exec({"delete from jxc_ysyfk where gl_djh=? or gl_djh2=?", {number, number}});
    // Runs after the delete so that the supplier's balance no longer counts the removed rows; the
    // invoice rows below keep the same order.
    recalcLedger(header.supplier, "ghs", header.date);
    // Payments made against the document go with it, and so do their cash-journal rows.
    const db::ResultSet payments = schema::database().select(
        {"select distinct j.xj_kmmc, j.xj_rq from jxc_xjyh j join jxc_ysyfk_dj d on d.gl_djh=j.gl_djh "
         "where d.gl_djh2=? and d.gl_djh<>?",
         {number, number}});
    // The payments' accounts and dates had to be read before this delete, since that query joins
    // these journal rows. The subquery finds them through jxc_ysyfk_dj, so those rows may only be
    // deleted afterwards.
    schema::database().exec({"delete from jxc_xjyh where gl_djh in (select gl_djh from jxc_ysyfk_dj where "
                             "gl_djh2=? and gl_djh<>?)",
                             {number, number}});
    // A payment may sit on another account and date than the document, so each distinct pair is
    // recalculated by itself.
    for (int row = 0; row < payments.recordCount(); ++row)
        recalcAccountLedger(payments.textAt(row, 0), payments.textAt(row, 1));
    schema::database().exec({"delete from jxc_ysyfk_dj where gl_djh=? or gl_djh2=?", {number, number}});
    schema::database().exec({"delete from jxc_fpdjb where gl_djh=?", {number}});
    recalcInvoiceLedger(header.supplier, "ghs", header.date);
}

// Comes last in both cancels: the totals and the account balance have to be worked out from what
// remains after the deletes.
void finishWithTotals(const QString& account, const PurchaseHeader& header) {
    refreshMonthTotals(header.warehouse, header.date);
    recalcAccountLedger(account, header.date);
}

} // namespace

void uncheckPurchaseBill(const QString& number) {
    if (!rightHeld("cggl", 10, "采购进货单")) return;
    CancelGrounds grounds(number);
    // A receipt note saved by another program meanwhile would be left without its purchase.
    if (!grounds.allows([&] {
            // An empty string lets the cancel go on; any text is the refusal.
            if (schema::database()
                    .select({"select id from jxc_rksp where j_sn=? limit 1", {number}})
                    .isEmpty())
                return QString();
            return "该单据" + number + "已有入库信息，不能取消审核！" + "\r\n\r\n" +
                   "请在商品入库单中删除该单据的所有信息，" + "\r\n\r\n" + "然后再取消审核！";
        }))
        return;
    PurchaseHeader header;
    if (!readHeader("select j_jhrq, ck_sn, ghs_sn, j_checker from jxc_jhd where j_sn=? and j_status=1 "
                    "order by id limit 1",
                    number, header))
        return;
    if (!checkerAllows(number, header.checker, "cggl", 10)) return;
    if (!grounds.stocktakingAllows()) return;
    if (!confirmed(number)) return;
    if (!grounds.negativeStockAllows(header.warehouse, "CJ")) return;

    commitCancel(grounds, [&] {
        StockTotalsScope totals;
        deletePendingCopies("jxc_jhd", "j_sn", "j_status", number);
        writeLog("取消审核采购进货单" + number);
        takeBackHandlerCount("u_cgpl", "jxc_jhd", "j_sn", number);
        // Fetched while the document's money rows still exist; finishWithTotals needs it after
        // deleteMoneyRows has removed them.
        const QString account = cashAccountOf(number);
        // Each ledger row once, with the purchase line it was posted from.
        const QVector<StockRow> rows =
            readStockRows("from jxc_goodslist g join jxc_jhsp s on s.id=(select min(l.id) from jxc_jhsp l "
                          "where l.j_sn=g.gl_djh and l.id2=g.id2 and l.g_sn=g.g_sn) "
                          "where g.gl_djh=? and g.g_sn<>? order by g.id",
                          {number, reservedGoodsCode}, "s.jh_rksl, s.jh_zsl");
        const QString counter = "g_cgpl=coalesce(g_cgpl, 0)-1";
        QVector<double> physical;
        QStringList goods;
        for (const StockRow& row : rows) {
            // The extras are jh_rksl and jh_zsl, in the order selected. jh_rksl only decides
            // whether physical stock moves, not by how much: 0 and 10 give 0, while 4 and 10 give
            // 10.
            physical << (row.extra[0].toDouble() == 0 ? 0.0 : row.extra[1].toDouble());
            goods << row.goods;
        }
        // When the rows can be reversed together, the ledger rows go in that same step; otherwise
        // they are deleted separately below, once every row has been reversed.
        const bool together = reversibleTogether(rows);
        reverseWithCostRows(number, rows, physical, counter, together);
        schema::database().execUnread(
            {"update jxc_jhd set j_status=0, j_chkrq='', j_checker='', j_hkje=0 where j_sn=?", {number}});
        if (!together) deleteLedgerRows(number);
        goods.removeDuplicates();
        // Must follow the removal of the ledger rows, or this purchase could still be found as the
        // latest posting that set the cost.
        restoreLastCosts(goods, true);
        deleteMoneyRows(number, header);
        schema::database().exec({"delete from jxc_yyfy where gl_djh=?", {number}});
        if (isOn(systemParams().cs_scjh))
            schema::database().exec({"delete from jxc_planpd where gl_djh=?", {number}});
        finishWithTotals(account, header);
    });
}

void uncheckPurchaseReturnBill(const QString& number) {
    if (!rightHeld("cggl", 11, "采购退货单")) return;
    CancelGrounds grounds(number);
    PurchaseHeader header;
    if (!readHeader("select th_thrq, ck_sn, ghs_sn, th_checker from jxc_thd where gl_djh=? and th_status=1 "
                    "order by id limit 1",
                    number, header))
        return;
    if (!checkerAllows(number, header.checker, "cggl", 10)) return;
    if (!grounds.stocktakingAllows()) return;
    if (!confirmed(number)) return;

    commitCancel(grounds, [&] {
        StockTotalsScope totals;
        deletePendingCopies("jxc_thd", "gl_djh", "th_status", number);
        writeLog("取消审核采购退货单" + number);
        takeBackHandlerCount("u_cgpl", "jxc_thd", "gl_djh", number);
        const QString account = cashAccountOf(number);
        const QVector<StockRow> rows = documentRows(number, true);
        // A return generated for the undelivered rest of a purchase moved book stock only, and
        // cancelling it opens that rest again.
        QVector<double> physical;
        // One linked row is enough to mark the whole return as linked, which later clears id2 on
        // all its lines and empties its note.
        bool linked = false;
        for (const StockRow& row : rows) {
            linked = linked || row.link != 0;
            // For example, a row with link 12 gives 0 physical, while a row with link 0 gives its
            // full quantity with its sign.
            physical << (row.link != 0 ? 0.0 : row.quantity);
        }
        db::Connection& db = schema::database();
        // Done before the ledger rows are deleted and id2 is set to 0, while the document's links
        // to the purchase lines are still stored.
        if (linked) reopenLinkedLines(number, "jxc_jhsp", "jh_qxsl");
        // The sign is opposite to the purchase cancel: here the goods' counter goes up by one
        // again.
        const QString counter = "g_cgpl=coalesce(g_cgpl, 0)+1";
        const bool together = reversibleTogether(rows);
        reverseWithCostRows(number, rows, physical, counter, together);
        db.execUnread({"update jxc_thd set th_status=0, th_chkrq='', th_checker='', th_hkje=0 where gl_djh=?",
                       {number}});
        if (linked) {
            db.execUnread({"update jxc_thsp set id2=0 where gl_djh=?", {number}});
            db.execUnread({"update jxc_thd set th_note='' where gl_djh=?", {number}});
        }
        if (!together) deleteLedgerRows(number);
        deleteMoneyRows(number, header);
        finishWithTotals(account, header);
    });
}

} // namespace business
