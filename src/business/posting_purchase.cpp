#include "business/posting_purchase.h"

#include "business/combos.h"
#include "business/ledgers.h"
#include "business/oplog.h"
#include "business/posting_common.h"
#include "business/rights.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/stockledger.h"
#include "business/systemparams.h"
#include "platform/db/writelocks.h"
#include "schema/datamodule.h"

#include <QVector>
#include <optional>

namespace business {

namespace {

const char* const headerJoins = " inner join jxc_user u on u.u_sn=h.u_sn"
                                " inner join jxc_ghsxx g on g.ghs_sn=h.ghs_sn"
                                " inner join jxc_ckxx c on c.ck_sn=h.ck_sn";

DocumentHeader readPurchaseHeader(const QString& number) {
    return readDocumentHeader(
        db::Statement(
            QString("select h.j_yfje as due, h.j_sfje as paid, h.j_fpje as invoiced, h.j_fpno as "
                    "invoice_no, h.j_yf as freight, h.j_bzf as packing, h.j_yffs as payer, h.j_kmmc as "
                    "account, h.j_note as note, h.j_jsfs as settlement, h.j_jhrq as bill_date, "
                    "h.j_dhdid as delivery_date, '' as order_number, h.j_sn2 as source_number, h.ghs_sn, "
                    "h.ck_sn, h.u_sn, u.u_name, g.ghs_name, c.ck_name from jxc_jhd h") +
                headerJoins + " where h.j_sn=? order by h.id limit 1",
            {number}),
        number, "ghs");
}

DocumentHeader readReturnHeader(const QString& number) {
    return readDocumentHeader(
        db::Statement(
            QString("select h.th_yfje as due, h.th_sfje as paid, h.th_fpje as invoiced, h.th_fpno as "
                    "invoice_no, 0 as freight, 0 as packing, '' as payer, h.th_kmmc as account, "
                    "h.th_note as note, h.th_jsfs as settlement, h.th_thrq as bill_date, "
                    "'' as delivery_date, '' as order_number, '' as source_number, h.ghs_sn, h.ck_sn, "
                    "h.u_sn, u.u_name, g.ghs_name, c.ck_name from jxc_thd h") +
                headerJoins + " where h.gl_djh=? order by h.id limit 1",
            {number}),
        number, "ghs");
}

// The columns both kinds of lines are read with, in this order; a purchase reads more after them.
enum { Goods, Quantity, BaseQuantity, Price, Total, Amount, Tax, TaxAmount, Discount, Remark, Operator };

// What the ledger row and the stock step take of a line; the price is per base unit.
struct LineValues {
    QString goods;
    GoodsInfo info;
    double quantity;
    double baseQuantity;
    double total;
    double price;
};

LineValues lineValues(const db::ResultSet& lines, int i) {
    const QString goods = lines.textAt(i, Goods);
    const double quantity = lines.valueAt(i, Quantity).toDouble();
    const double baseQuantity = lines.valueAt(i, BaseQuantity).toDouble();
    return {goods,
            goodsInfo(goods),
            quantity,
            baseQuantity,
            lines.valueAt(i, Total).toDouble(),
            pricePerBaseUnit(lines.valueAt(i, Price).toDouble(), quantity, baseQuantity)};
}

// The line's own columns of its stock-ledger row; a return writes its quantities and amounts
// negative.
QVector<ColumnValue> lineColumns(const db::ResultSet& lines, int i, const LineValues& line, bool isReturn) {
    auto value = [&](int column) { return lines.valueAt(i, column); };
    auto signedValue = [&](int column) {
        return isReturn ? QVariant(-value(column).toDouble()) : value(column);
    };
    const double sign = isReturn ? -1.0 : 1.0;
    return {{"gl_dj", line.price},
            {"gl_sl", sign * line.baseQuantity},
            {"gl_zje", sign * line.total},
            {"gl_lr", 0},
            {"gl_dzl", value(Discount)},
            {"a_name", value(Operator)},
            {"gl_sysl", sign * line.quantity},
            {"gl_fdmc", ""},
            {"gl_bz", value(Remark)},
            {"gl_tax", value(Tax)},
            {"gl_taxdj", line.baseQuantity > 0 ? line.total / line.baseQuantity : 0.0},
            {"gl_taxje", signedValue(TaxAmount)},
            {"gl_je", signedValue(Amount)},
            {"gl_lsj", 0}};
}

// A stock-ledger row written for a line, with what the stock step needs of the line.
struct PostedLine {
    qlonglong ledgerId;
    QString goods;
    double quantity; // gl_sl
    double price;    // gl_dj
    double received; // physical quantity
};

// Each line's stock, moving-average cost and goods record. A purchase also counts the purchase
// and records the last price and supplier; a return takes the purchase count back.
void postStock(const DocumentHeader& h, QVector<PostedLine>& posted,
               const QVector<QVector<ColumnValue>>& rows, bool purchase) {
    QStringList goods;
    for (const PostedLine& line : posted)
        goods << line.goods;
    if (takenTogether(posted)) {
        // Each goods item once: its steps touch only its own rows, so all lines take each step
        // together, in a few statements whatever their number.
        QVector<StockMovement> movements;
        QHash<QString, double> prices;
        for (const PostedLine& line : posted) {
            movements.append(
                {line.goods, h.warehouseCode, line.received, line.quantity, 0, true, line.price, line.price});
            prices.insert(line.goods, line.price);
        }
        applyStockMovements(movements);
        // The ledger rows after the stock rows are read: the read notes what the month totals need.
        appendRows("jxc_goodslist", rows);
        recalcStockLedgers(goods, h.warehouseCode, h.date, true);
        QVector<db::WriteLock> locks;
        for (const QString& item : goods)
            locks.append({db::LockClass::StockRow, db::lockKey(item, "*")});
        db::takeWriteLocks(schema::database(), locks);
        // The goods rows, which every desk's postings of the goods move, are written last, with
        // the COMMIT: their averages are read with the statements still to come.
        const std::shared_ptr<db::ResultSet> sums = weightedGoodsCostsLater(goods);
        QVector<QVariantList> written;
        for (const PostedLine& line : posted)
            written.append({line.goods, line.received, line.price, 0.0, h.partnerCode});
        auto updateGoods = [sums, prices, written, purchase]() mutable {
            // Answered by now, as a rule, with a later read of the posting.
            if (sums->columnCount() == 0) schema::database().settle();
            const QHash<QString, double> averages = weightedGoodsCostsOf(prices, *sums);
            for (QVariantList& row : written)
                row[3] = averages.value(row.at(0).toString());
            using enum db::ListType;
            const QVector<db::ListType> goodsColumns{Text, Real, Real, Real, Text};
            if (purchase)
                updateFromValues(
                    "jxc_goods",
                    "g_kc=coalesce(g_kc,0)+v.column2, g_cgpl=coalesce(g_cgpl,0)+1, g_scjj=v.column3, "
                    "ghs_sn=v.column5, g_pjjj=v.column4",
                    "jxc_goods.g_sn=v.column1", goodsColumns, written);
            else
                updateFromValues(
                    "jxc_goods",
                    "g_kc=coalesce(g_kc,0)+v.column2, g_cgpl=coalesce(g_cgpl,0)-1, g_pjjj=v.column4",
                    "jxc_goods.g_sn=v.column1", goodsColumns, written);
        };
        db::Connection& db = schema::database();
        if (db.transactionDepth() == 0)
            updateGoods();
        else
            db.beforeCommit(updateGoods);
        return;
    }
    writeLedgerRowsOneByOne(rows, posted);
    for (const PostedLine& line : posted) {
        applyStockMovement(
            {line.goods, h.warehouseCode, line.received, line.quantity, 0, true, line.price, line.price});
        recalcStockLedger(line.ledgerId, false);
        // The average over every warehouse's row: under the goods' own lock, after the rows'.
        db::takeWriteLock(schema::database(), db::LockClass::StockRow, db::lockKey(line.goods, "*"));
        const double average = weightedGoodsCost(line.goods, line.price);
        // The total stock moves in the statement: the other warehouses' documents move it too.
        if (purchase)
            schema::database().execUnread(
                db::Statement("update jxc_goods set g_kc=coalesce(g_kc,0)+?, g_cgpl=coalesce(g_cgpl,0)+1, "
                              "g_scjj=?, ghs_sn=?, "
                              "g_pjjj=? where g_sn=?",
                              {line.received, line.price, h.partnerCode, average, line.goods}));
        else
            schema::database().execUnread(db::Statement("update jxc_goods set g_kc=coalesce(g_kc,0)+?, "
                                                        "g_cgpl=coalesce(g_cgpl,0)-1, g_pjjj=? where g_sn=?",
                                                        {line.received, average, line.goods}));
    }
}

} // namespace

void checkPurchaseBill(const QString& number) {
    // The month totals move by this document's own stock changes.
    StockTotalsScope totals;
    const DocumentHeader h = readPurchaseHeader(number);
    const QString today = todayText();
    const double payable = h.settlement == 0 ? h.paid : h.due;

    postMoney(h, number, "采购进货", -h.paid, payable, "CJ", "采购进货单");
    postCompanyCharges(h, "采购单", number);

    schema::database().execUnread(
        db::Statement("update jxc_jhsp set id2=id, jh_qxsl=0 where j_sn=?", {number}));

    // The lines' goods are read with the lines, in their round trip.
    std::optional<GoodsInfoReads> reads(std::in_place,
                                        db::Statement("select g_sn from jxc_jhsp where j_sn=?", {number}));
    const db::ResultSet lines = schema::database().select(db::Statement(
        "select g_sn, jh_sl, jh_zsl, jh_dj, jh_zje, jh_je, jh_tax, jh_taxje, jh_dzl, jh_bz, a_name, jh_rksl, "
        "jh_qxsl, g_xlh, t_ph, id2 from jxc_jhsp where j_sn=? order by id",
        {number}));
    enum { Received = Operator + 1, Cancelled, Serial, Batch, Link };
    QVector<PostedLine> posted;
    QVector<QVector<ColumnValue>> rows;
    {
        for (int i = 0; i < lines.recordCount(); ++i) {
            auto value = [&](int column) { return lines.valueAt(i, column); };
            const LineValues line = lineValues(lines, i);
            rows.append(ledgerColumns("cj", number, h, line.goods, line.info.name, line.info, today) +
                        lineColumns(lines, i, line, false) +
                        QVector<ColumnValue>{{"g_xlh", value(Serial)},
                                             {"t_ph", value(Batch)},
                                             {"id2", value(Link)},
                                             {"gl_djh2", h.sourceNumber},
                                             {"gl_qxsl", value(Cancelled)}});
            if (line.goods == reservedGoodsCode) continue;
            const double received = value(Received).toDouble() == 0 ? 0.0 : line.baseQuantity;
            posted.append({qlonglong(rows.size() - 1), line.goods, line.baseQuantity, line.price, received});
        }
    }
    reads.reset();
    postStock(h, posted, rows, true);

    writeLog("审核采购进货单" + number + "，共" + QString::number(posted.size()) + "种商品");
    refreshMonthTotals(h.warehouseCode, h.date);
    incUserPurchaseCount(h.handlerCode);

    if (isOn(systemParams().cs_scjh)) {
        queueForScheduling(number, h.deliveryDate);
        if (!isOn(systemParams().cs_sprk))
            schema::database().execUnread(
                db::Statement("update jxc_jhsp set t_scrq=? where j_sn=?", {h.date, number}));
        schema::database().execUnread(
            db::Statement("update jxc_jhsp set t_ph=? where j_sn=?", {h.deliveryDate, number}));
    }
}

void checkPurchaseReturnBill(const QString& number) {
    // The month totals move by this document's own stock changes.
    StockTotalsScope totals;
    const DocumentHeader h = readReturnHeader(number);
    const QString today = todayText();

    incUserPurchaseCount(h.handlerCode);
    postMoney(h, number, "采购退货", -h.paid, h.due, "CT", "采购退货单");

    // The lines' goods are read with the lines, in their round trip.
    std::optional<GoodsInfoReads> reads(std::in_place,
                                        db::Statement("select g_sn from jxc_thsp where gl_djh=?", {number}));
    const db::ResultSet lines = schema::database().select(db::Statement(
        "select g_sn, th_sl, th_zsl, th_dj, th_zje, th_je, th_tax, th_taxje, th_dzl, th_bz, a_name "
        "from jxc_thsp where gl_djh=? order by id",
        {number}));
    QVector<PostedLine> posted;
    QVector<QVector<ColumnValue>> rows;
    {
        for (int i = 0; i < lines.recordCount(); ++i) {
            const LineValues line = lineValues(lines, i);
            rows.append(ledgerColumns("ct", number, h, line.goods, line.info.name, line.info, today) +
                        lineColumns(lines, i, line, true));
            // The reserved goods never hold stock, on a return as on a purchase.
            if (line.goods == reservedGoodsCode) continue;
            posted.append(
                {qlonglong(rows.size() - 1), line.goods, -line.baseQuantity, line.price, -line.baseQuantity});
        }
    }
    reads.reset();
    postStock(h, posted, rows, false);

    writeLog("增加采购退货单" + number + "，共" + QString::number(posted.size()) + "种商品");
    refreshMonthTotals(h.warehouseCode, h.date);
}

} // namespace business
