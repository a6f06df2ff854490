#include "business/uncheck_sales.h"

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

struct SalesHeader {
    QString date;
    QString warehouse;
    QString customer;
    QString checker;
    bool tillDocument = false; // ls_dhbz 1 on a sale, th_qk set on a return
};

// The checked header (date, warehouse, customer, checker, till mark); false when there is none.
bool readHeader(const QString& sql, const QString& number, SalesHeader& header) {
    const db::ResultSet row = schema::database().select({sql, {number}});
    if (row.isEmpty()) return false;
    header = {documentDate(row.textAt(0, 0)), row.textAt(0, 1), row.textAt(0, 2), row.textAt(0, 3),
              row.textAt(0, 4) == "1" || row.textAt(0, 4) == "True"};
    return true;
}

// Reads the checked header and asks what every cancel of a sales document asks, in this order:
// the checker's right, a running stocktaking, the user's confirmation.
bool cancelAllowed(const QString& sql, CancelGrounds& grounds, SalesHeader& header) {
    const QString& number = grounds.number();
    return readHeader(sql, number, header) && checkerAllows(number, header.checker, "xsgl", 11) &&
           grounds.stocktakingAllows() && confirmed(number);
}

// The first steps inside the cancel's transaction: the pending copies go and the log line is
// written. Returns the document's cash account, read before its journal rows are deleted.
QString beginCancel(const QString& table, const QString& statusColumn, const QString& number,
                    const QString& logText) {
    deletePendingCopies(table, "gl_djh", statusColumn, number);
    writeLog(logText);
    return cashAccountOf(number);
}

// The money rows that the posting of a sale or a customer return wrote, with the recomputes.
void deleteMoneyRows(const QString& number, const SalesHeader& header) {
    deleteByNumberOrNote("jxc_xjyh", "xj_note", number);
    schema::database().exec({"delete from jxc_ysyfk where gl_djh=? or gl_djh2=?", {number, number}});
    recalcLedger(header.customer, "kh", header.date);
    schema::database().exec({"delete from jxc_ysyfk_dj where gl_djh=? or gl_djh2=?", {number, number}});
    schema::database().exec({"delete from jxc_fpdjb where gl_djh=?", {number}});
    recalcInvoiceLedger(header.customer, "kh", header.date);
}

void deleteTillRecords(const QString& number) {
    schema::database().exec({"delete from jxc_posxsd where gl_djh=?", {number}});
    schema::database().exec({"delete from jxc_posxssp where gl_djh=?", {number}});
}

// Each ledger row of the document once, with the first document line it was posted from.
QVector<StockRow> rowsWithLines(const QString& number, const char* lines, const QString& lineColumns) {
    return readStockRows(QString("from jxc_goodslist g join %1 s on s.id=(select min(l.id) from %1 l "
                                 "where l.gl_djh=g.gl_djh and l.id2=g.id2 and l.g_sn=g.g_sn) "
                                 "where g.gl_djh=? and g.g_sn<>? order by g.id")
                             .arg(lines),
                         {number, reservedGoodsCode}, lineColumns);
}

} // namespace

void uncheckSalesBill(const QString& number) {
    if (!rightHeld("xsgl", 11, "商品销售单")) return;
    CancelGrounds grounds(number);
    // An issue note saved by another program meanwhile would be left without its sale.
    if (!grounds.allows([&] {
            if (schema::database()
                    .select({"select id from jxc_cksp where gl_djh2=? limit 1", {number}})
                    .isEmpty())
                return QString();
            return "该单据" + number + "已有出库信息，不能取消审核！" + "\r\n\r\n" +
                   "请在商品出库单中删除该单据的所有信息，" + "\r\n\r\n" + "然后再取消审核！";
        }))
        return;
    SalesHeader header;
    if (!cancelAllowed("select ls_xsrq, ck_sn, kh_sn, ls_checker, ls_dhbz from jxc_lsxsd "
                       "where gl_djh=? and ls_status=1 order by id limit 1",
                       grounds, header))
        return;

    commitCancel(grounds, [&] {
        StockTotalsScope totals;
        const QString account = beginCancel("jxc_lsxsd", "ls_status", number, "取消审核商品销售单" + number);
        takeBackHandlerCount("u_xspl", "jxc_lsxsd", "gl_djh", number);
        const QVector<StockRow> rows = rowsWithLines(number, "jxc_lsxssp", "s.ls_cksl, s.ls_zsl");
        QVector<double> physical;
        for (const StockRow& row : rows)
            physical << (row.extra[0].toDouble() == 0 ? 0.0 : row.extra[1].toDouble());
        const bool together = reversibleTogether(rows);
        reverseSalesRows(number, rows, physical, together);
        schema::database().execUnread({"update jxc_lsxssp set ls_dhbz=0 where gl_djh=?", {number}});
        if (header.tillDocument) deleteTillRecords(number);
        schema::database().execUnread(
            {"update jxc_lsxsd set ls_dhbz=0, ls_status=0, ls_chkrq='', ls_checker='', ls_hkje=0 "
             "where gl_djh=?",
             {number}});
        deleteByNumberOrNote("jxc_yyfy", "fy_note", number);
        if (!together) deleteLedgerRows(number);
        deleteMoneyRows(number, header);
        if (isOn(systemParams().cs_scjh))
            for (const char* table : {"jxc_planpd", "jxc_plan", "jxc_planlb", "jxc_planpl"})
                schema::database().exec({QString("delete from %1 where gl_djh=?").arg(table), {number}});
        refreshMonthTotals(header.warehouse, header.date);
        recalcAccountLedger(account, header.date);
    });
}

void uncheckSalesReturnBill(const QString& number) {
    if (!rightHeld("xsgl", 12, "顾客退货单")) return;
    CancelGrounds grounds(number);
    SalesHeader header;
    if (!cancelAllowed("select th_xsrq, ck_sn, kh_sn, th_checker, th_qk from jxc_xsthd "
                       "where gl_djh=? and th_status=1 order by id limit 1",
                       grounds, header))
        return;
    if (!grounds.negativeStockAllows(header.warehouse, "XT")) return;

    commitCancel(grounds, [&] {
        StockTotalsScope totals;
        const QString account = beginCancel("jxc_xsthd", "th_status", number, "取消审核顾客退货单" + number);
        takeBackHandlerCount("u_xspl", "jxc_xsthd", "gl_djh", number);
        // gl_sl is negative: the returned goods leave the book stock and the sold quantity rises
        // again, and the check counted each row as a sale of the goods. A return generated for the
        // unshipped rest of a sale never moved the physical stock, and cancelling it opens that
        // rest again.
        const QVector<StockRow> rows = documentRows(number, true);
        QVector<double> physical;
        bool linked = false;
        for (const StockRow& row : rows) {
            linked = linked || row.link != 0;
            physical << (row.link != 0 ? 0.0 : row.quantity);
        }
        db::Connection& db = schema::database();
        if (linked) reopenLinkedLines(number, "jxc_lsxssp", "ls_qxsl");
        const bool together = reversibleTogether(rows);
        reverseSalesRows(number, rows, physical, together);
        if (linked) {
            db.execUnread({"update jxc_xsthsp set id2=0 where gl_djh=?", {number}});
            db.execUnread({"update jxc_xsthd set th_note='' where gl_djh=?", {number}});
        }
        if (header.tillDocument) deleteTillRecords(number);
        db.execUnread({"update jxc_xsthd set th_qk=0, th_status=0, th_chkrq='', th_checker='', th_hkje=0 "
                       "where gl_djh=?",
                       {number}});
        if (!together) deleteLedgerRows(number);
        deleteMoneyRows(number, header);
        refreshMonthTotals(header.warehouse, header.date);
        recalcAccountLedger(account, header.date);
    });
}

void uncheckExchangeBill(const QString& number) {
    if (!rightHeld("xsgl", 16, "商品换货单")) return;
    CancelGrounds grounds(number);
    SalesHeader header;
    if (!cancelAllowed("select ls_xsrq, ck_sn, kh_sn, ls_checker, '' from jxc_xshhd "
                       "where gl_djh=? and ls_status=1 order by id limit 1",
                       grounds, header))
        return;

    commitCancel(grounds, [&] {
        StockTotalsScope totals;
        const QString account = beginCancel("jxc_xshhd", "ls_status", number, "取消审核商品换货单" + number);
        // The new goods went out with a positive quantity, the goods taken back came in with a
        // negative one; each row in its own warehouse.
        const QVector<StockRow> rows = documentRows(number, true);
        QStringList warehouses;
        QVector<double> physical;
        for (const StockRow& row : rows) {
            physical << row.quantity;
            if (!warehouses.contains(row.warehouse)) warehouses << row.warehouse;
        }
        db::Connection& db = schema::database();
        const bool together = reversibleTogether(rows);
        reverseSalesRows(number, rows, physical, together);
        db.execUnread(
            {"update jxc_xshhd set ls_status=0, ls_chkrq='', ls_checker='' where gl_djh=?", {number}});
        if (!together) deleteLedgerRows(number);
        db.execUnread({"delete from jxc_lsxsd where gl_djh=?", {number}});
        db.execUnread({"delete from jxc_lsxssp where gl_djh=?", {number}});
        db.execUnread({"delete from jxc_ysyfk where gl_djh=?", {number}});
        recalcLedger(header.customer, "kh", header.date);
        db.execUnread({"delete from jxc_xjyh where gl_djh=?", {number}});
        if (warehouses.isEmpty()) warehouses << header.warehouse;
        for (const QString& warehouse : warehouses)
            refreshMonthTotals(warehouse, header.date);
        recalcAccountLedger(account, header.date);
    });
}

} // namespace business
