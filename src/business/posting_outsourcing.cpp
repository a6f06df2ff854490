/*
 * Posts three kinds of outsourcing document to stock and money: materials sent to a processor, an
 * adjustment of such materials, and products received back. Each posting reads its document by
 * number, writes stock-ledger rows through appendMovement, then reads those rows back by the same
 * number and moves stock from them, so the ledger rows must come first. The two material postings
 * share postMaterialStock; the receipt runs its own loop because it also changes the goods' cost
 * and updates the order. The adjustment and the receipt book a journal row and a processor ledger
 * row before the stock part, while sending materials books no money.
 */
#include "business/posting_outsourcing.h"

#include "business/ledgers.h"
#include "business/oplog.h"
#include "business/posting_common.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/stockledger.h"
#include "schema/datamodule.h"

#include <optional>

namespace business {

namespace {

// The parts of a stock-ledger row that the two kinds fill from their own rows.
struct MaterialMovement {
    // Goes to gl_flag and tells the kinds apart: wp for materials sent, wt for an adjustment, ws
    // for a receipt. The callers pass string literals, so the bare pointer needs no owner.
    const char* flag;
    QString goods;
    QString warehouse;
    QString warehouseName;
    double price = 0;
    double quantity = 0; // signed as the stock moves
    // Carries the same sign as quantity and is taken as given: appendMovement does not recompute
    // it from price and quantity.
    double amount = 0;
    // Stays positive when quantity is negative; the receipt puts its full line quantity here.
    double perProduct = 0;
    QString lineOperator;
    QString orderNumber; // gl_fdmc
    // gl_pjjj: the goods' average cost unless the kind gives its own.
    std::optional<double> ledgerCost{};
};

// The document-level fields that the ledger rows of one number share. The date is the document's
// own, while the day of the check is passed to appendMovement separately.
struct Parties {
    QString date;
    QString note;
    QString handlerName;
    QString supplier;
    QString supplierName;
};

// Writes one stock-ledger row and moves no stock itself; the posting loops do that later from the
// stored gl_sl and gl_dj. A sign error here would therefore reach the stock as well.
void appendMovement(const QString& number, const Parties& p, const MaterialMovement& m,
                    const QString& today) {
    const GoodsInfo info = goodsInfo(m.goods);
    // The one price fills both gl_dj and gl_taxdj and the one amount both gl_zje and gl_je, with
    // the tax columns at 0, so these rows carry no tax split. A ledgerCost of 0 counts as given
    // and is stored as 0; only an unset one falls back to the average cost.
    appendRow("jxc_goodslist", {{"gl_flag", m.flag},
                                {"gl_djh", number},
                                {"gl_kdrq", p.date},
                                {"g_sn", m.goods},
                                {"g_name", info.name},
                                {"g_jm", info.mnemonic},
                                {"dw_name", info.unit},
                                {"gg_name", info.sizeModel},
                                {"color_name", info.colour},
                                {"gl_dj", m.price},
                                {"gl_taxdj", m.price},
                                {"gl_sl", m.quantity},
                                {"gl_zje", m.amount},
                                {"gl_je", m.amount},
                                {"gl_lr", 0},
                                {"gl_dzl", 1},
                                {"u_name", p.handlerName},
                                {"a_name", m.lineOperator},
                                {"ck_sn", m.warehouse},
                                {"ck_name", m.warehouseName},
                                {"ghs_sn", p.supplier},
                                {"ghs_name", p.supplierName},
                                {"gl_sysl", m.perProduct},
                                {"gl_fdmc", m.orderNumber},
                                {"g_xlh", ""},
                                {"t_ph", ""},
                                {"gl_dqkc", 0},
                                {"gl_kc", 0},
                                {"gl_kczje", 0},
                                {"gl_sqsl", 0},
                                {"gl_sqje", 0},
                                {"gl_tax", 0},
                                {"gl_taxje", 0},
                                {"gl_lsj", 0},
                                {"gl_pjjj", m.ledgerCost.value_or(info.averageCost)},
                                {"gl_checker", session().a_name},
                                {"gl_chkrq", today},
                                {"gl_note", p.note}});
}

// Each ledger row of the number moves its warehouse's physical and book stock (a missing stock
// row is made at the row's price) and the goods' stock; the cost stays.
// Returns the number of rows.
int postMaterialStock(const QString& number, const QString& month) {
    ensureStockRows(month);
    // Rows are found by number alone, so the number must have no ledger rows before its posting
    // starts: any already there would move stock a second time. Goods standing on two lines give
    // two rows, each moving its own quantity.
    const db::ResultSet rows = schema::database().select(
        db::Statement("select id, g_sn, ck_sn, coalesce(gl_sl, 0), coalesce(gl_zje, 0), coalesce(gl_dj, 0) "
                      "from jxc_goodslist where gl_djh=? order by id",
                      {number}));
    for (int r = 0; r < rows.recordCount(); ++r) {
        const QString goods = rows.textAt(r, 1);
        const QString warehouse = rows.textAt(r, 2);
        const double quantity = rows.valueAt(r, 3).toDouble();
        const double price = rows.valueAt(r, 5).toDouble();
        // The quantity is already signed, so it is added as it stands: 30 pieces sent were stored
        // as -30 and lower both stocks by 30. The false keeps the cost unchanged, where the
        // receipt passes true.
        applyStockMovement({goods, warehouse, quantity, quantity, 0, false, price, price});
        // A null g_kc has to count as 0, since null plus a quantity would stay null in SQL.
        schema::database().exec(
            db::Statement("update jxc_goods set g_kc=coalesce(g_kc, 0)+? where g_sn=?", {quantity, goods}));
        // Runs inside the loop, after this row's stock has moved and before the next row's does.
        recalcStockLedger(rows.valueAt(r, 0).toLongLong(), false);
    }
    return rows.recordCount();
}

} // namespace

// Books the materials of one outsourcing order out of their warehouses. Each material row names
// its own warehouse, unlike the adjustment, where the header's warehouse holds for all lines. A
// number without order rows raises Refusal before anything is written.
void postOutsourceBill(const QString& number) {
    StockTotalsScope totals;
    // An order has one row per product, and the one with the lowest id speaks for the document.
    // The left joins keep the order when its handler or processor has no master record; only the
    // names are then empty.
    const db::ResultSet first = schema::database().select(db::Statement(
        "select w.wf_fdrq, w.wf_note, u.u_name, w.ghs_sn, s.ghs_name from jxc_wfjgd w left join jxc_user u "
        "on "
        "u.u_sn=w.u_sn left join jxc_ghsxx s on s.ghs_sn=w.ghs_sn where w.gl_djh=? order by w.id limit 1",
        {number}));
    if (first.isEmpty()) throw Refusal("单据" + number + "已不存在，不能审核！");
    const Parties parties{documentDate(first.textAt(0, 0)), first.textAt(0, 1), first.textAt(0, 2),
                          first.textAt(0, 3), first.textAt(0, 4)};
    // Read once before the loop, so all rows of the posting carry the same check date even if
    // midnight passes meanwhile.
    const QString today = todayText();
    // One ledger row per material row: each material sent is booked once, under this number.
    const db::ResultSet materials = schema::database().select(db::Statement(
        "select m.pl_gsn, m.ck_sn, c.ck_name, coalesce(m.pl_dj, 0), coalesce(m.pl_zsl, 0), "
        "coalesce(m.pl_zcb, 0), coalesce(m.pl_sl, 0), m.a_name, u.u_name from jxc_wfjgdpl m left join "
        "jxc_wfjgd w on w.id=(select min(id) from jxc_wfjgd where gl_djh=m.gl_djh and g_sn=m.g_sn) left join "
        "jxc_user u on u.u_sn=w.u_sn left join jxc_ckxx c on c.id=(select min(id) from jxc_ckxx where "
        "ck_sn=m.ck_sn) where m.gl_djh=? order by m.id",
        {number}));
    // The order row and the warehouse are each joined through their smallest id. Without that, a
    // product listed twice on the order or a warehouse code present twice would multiply the
    // material row and book it out again.
    for (int r = 0; r < materials.recordCount(); ++r) {
        // The handler of the product's own order row goes before the document's. The name is null
        // when that row or its user is not found, and the document's handler then stays. Working
        // on a copy keeps the override from reaching the next material.
        Parties row = parties;
        if (!materials.valueAt(r, 8).isNull()) row.handlerName = materials.textAt(r, 8);
        // Quantity and amount are negated because the goods leave: 30 pieces worth 60 are stored
        // as -30 and -60. No ledgerCost is given, so gl_pjjj takes the goods' average cost.
        appendMovement(number, row,
                       {"wp", materials.textAt(r, 0), materials.textAt(r, 1), materials.textAt(r, 2),
                        materials.valueAt(r, 3).toDouble(), -materials.valueAt(r, 4).toDouble(),
                        -materials.valueAt(r, 5).toDouble(), materials.valueAt(r, 6).toDouble(),
                        materials.textAt(r, 7), QString()},
                       today);
    }
    const int rows = postMaterialStock(number, parties.date.left(7));
    writeLog("增加已审核外发加工单" + number + "，共" + QString::number(rows) + "种配料");
}

// Books an adjustment of outsourced materials: its total cost through cash and the processor's
// ledger, then its lines out of the header's warehouse.
void postOutsourceAdjustBill(const QString& number) {
    StockTotalsScope totals;
    // Of several header rows the one with the highest wt_status is used, and the lowest id decides
    // between equals.
    const db::ResultSet header = schema::database().select(db::Statement(
        "select h.wt_rq, h.wt_note, u.u_name, h.ghs_sn, s.ghs_name, h.ck_sn, c.ck_name, h.u_sn from "
        "jxc_wftzd h left join jxc_user u on u.u_sn=h.u_sn left join jxc_ghsxx s on s.ghs_sn=h.ghs_sn left "
        "join jxc_ckxx c on c.id=(select min(id) from jxc_ckxx where ck_sn=h.ck_sn) where h.gl_djh=? order "
        "by "
        "h.wt_status desc, h.id limit 1",
        {number}));
    if (header.isEmpty()) throw Refusal("单据" + number + "已不存在，不能审核！");
    const Parties parties{documentDate(header.textAt(0, 0)), header.textAt(0, 1), header.textAt(0, 2),
                          header.textAt(0, 3), header.textAt(0, 4)};
    const QString warehouse = header.textAt(0, 5);
    const QString warehouseName = header.textAt(0, 6);
    // An aggregate without grouping gives one row even when no line matches, so row 0 can be read
    // unchecked, and coalesce turns the null sum into 0.
    const double total = schema::database()
                             .select(db::Statement(
                                 "select coalesce(sum(pl_zcb), 0) from jxc_wftzdpl where gl_djh=?", {number}))
                             .valueAt(0, 0)
                             .toDouble();

    // The cost is paid in cash: the journal books it out of 现金, and the processor's ledger
    // shows it as due and settled, leaving the processor's balance as it was.
    appendJournalRow({parties.date, number, "外发配料调整", -total, parties.handlerName, parties.supplierName,
                      parties.supplier, QString(), "现金", parties.note, session().a_name});
    recalcAccountLedger("现金", parties.date);
    PartnerEntry payable;
    payable.partnerCode = parties.supplier;
    payable.partnerType = "ghs";
    payable.handlerCode = header.textAt(0, 7);
    payable.account = "现金";
    // Paid and due must be the same figure for the balance to stay put. A total of 120 gives a
    // journal row of -120 with 120 paid and 120 due; a total of -50 gives a journal row of 50 with
    // -50 in both.
    payable.paid = total;
    payable.due = total;
    payable.billKind = "CJ";
    payable.billText = "外发配料调整";
    payable.note = parties.note;
    payable.date = parties.date;
    payable.number = number;
    appendPartnerRow(payable);
    // Has to follow appendPartnerRow, so that the new row is there when the ledger is
    // recalculated.
    recalcLedger(parties.supplier, "ghs", parties.date);

    const QString today = todayText();
    const db::ResultSet lines = schema::database().select(
        db::Statement("select pl_gsn, coalesce(pl_cb, 0), coalesce(pl_zsl, 0), coalesce(pl_zcb, 0), "
                      "coalesce(pl_sl, 0), a_name, gl_djh2 from jxc_wftzdpl where gl_djh=? order by id",
                      {number}));
    // The sign is turned for negative lines too: a pl_zsl of 5 takes 5 out of the warehouse, while
    // -4 becomes a movement of 4 back in.
    for (int r = 0; r < lines.recordCount(); ++r)
        appendMovement(number, parties,
                       {"wt", lines.textAt(r, 0), warehouse, warehouseName, lines.valueAt(r, 1).toDouble(),
                        -lines.valueAt(r, 2).toDouble(), -lines.valueAt(r, 3).toDouble(),
                        lines.valueAt(r, 4).toDouble(), lines.textAt(r, 5), lines.textAt(r, 6)},
                       today);
    const QString month = parties.date.left(7);
    const int rows = postMaterialStock(number, month);
    writeLog("增加已审核外发调整单" + number + "，共" + QString::number(rows) + "种配料");
    // Comes after postMaterialStock so that it sees the moved stock. One call is enough because
    // the lines were all booked on the header's warehouse.
    updateMonthStockSnapshot(warehouse, month);
}

// Books finished products in from a processor: the fee to the journal and the processor's ledger,
// the goods to stock at their order cost, and the received quantity and paid fee back to the order
// rows.
void postOutsourceReceiptBill(const QString& number) {
    StockTotalsScope totals;
    db::Connection& db = schema::database();
    // The header fields stand on every line; the newest line speaks for the receipt.
    const db::ResultSet header = db.select(db::Statement(
        "select h.u_sn, u.u_name, h.ws_kmmc, h.ws_note, h.ck_sn, c.ck_name, h.ws_shrq from jxc_wfshd h "
        "left join jxc_user u on u.u_sn=h.u_sn left join jxc_ckxx c on c.id=(select min(id) from jxc_ckxx "
        "where ck_sn=h.ck_sn) where h.gl_djh=? order by h.id desc limit 1",
        {number}));
    if (header.isEmpty()) throw Refusal("单据" + number + "已不存在，不能审核！");
    const QString handlerCode = header.textAt(0, 0);
    const QString account = header.textAt(0, 2);
    const QString warehouse = header.textAt(0, 4);
    const QString warehouseName = header.textAt(0, 5);
    const QString date = documentDate(header.textAt(0, 6));
    // Due and paid are summed over the lines and may differ: with 500 due and 200 paid, the
    // journal gets -200 while the processor's ledger row gets both figures.
    const db::ResultSet sums = db.select(db::Statement(
        "select coalesce(sum(ws_yfje), 0), coalesce(sum(ws_sfje), 0) from jxc_wfshd where gl_djh=?",
        {number}));
    const double due = sums.valueAt(0, 0).toDouble();
    const double paid = sums.valueAt(0, 1).toDouble();
    // The picker keeps a receipt to one processor: the one of the orders its lines receive.
    const db::ResultSet processor = db.select(db::Statement(
        "select w.ghs_sn, s.ghs_name from jxc_wfshd h join jxc_wfjgd w on w.gl_djh=h.gl_djh2 and "
        "w.g_sn=h.g_sn left join jxc_ghsxx s on s.ghs_sn=w.ghs_sn where h.gl_djh=? order by h.id, w.id "
        "limit 1",
        {number}));
    // With no matching order row the result is empty, so code and name are left blank instead of
    // reading a row that is not there.
    const Parties parties{date, header.textAt(0, 3), header.textAt(0, 1),
                          processor.isEmpty() ? QString() : processor.textAt(0, 0),
                          processor.isEmpty() ? QString() : processor.textAt(0, 1)};

    // The fee is paid from the receipt's account, a row of 0 when nothing is paid yet.
    appendJournalRow({date, number, "外发加工收货", -paid, parties.handlerName, parties.supplierName,
                      parties.supplier, warehouseName, account, parties.note, session().a_name});
    recalcAccountLedger(account, date);
    PartnerEntry payable;
    payable.partnerCode = parties.supplier;
    payable.partnerType = "ghs";
    payable.handlerCode = handlerCode;
    payable.account = account;
    payable.paid = paid;
    payable.due = due;
    payable.billKind = "CJ";
    payable.billText = "外发收货单";
    payable.note = parties.note;
    payable.date = date;
    payable.number = number;
    appendPartnerRow(payable);
    recalcLedger(parties.supplier, "ghs", date);

    // The products come in at the material cost of their order row; the fee is no part of it.
    const QString today = todayText();
    const db::ResultSet lines = db.select(db::Statement(
        "select h.g_sn, coalesce(w.wf_cb, 0), coalesce(h.ws_sl, 0), w.a_name, h.gl_djh2 from jxc_wfshd h "
        "left join jxc_wfjgd w on w.id=(select min(id) from jxc_wfjgd where gl_djh=h.gl_djh2 and "
        "g_sn=h.g_sn) where h.gl_djh=? order by h.id",
        {number}));
    // The order row is joined through its smallest id, so each receipt line yields one ledger row
    // even when the order lists the product twice.
    for (int r = 0; r < lines.recordCount(); ++r) {
        const double cost = lines.valueAt(r, 1).toDouble();
        const double quantity = lines.valueAt(r, 2).toDouble();
        // Quantity and amount stay positive as the goods come in: 10 pieces at a cost of 3.5 give
        // an amount of 35. The trailing cost fills ledgerCost, so gl_pjjj shows the order's cost
        // instead of the goods' average.
        appendMovement(number, parties,
                       {"ws", lines.textAt(r, 0), warehouse, warehouseName, cost, quantity, quantity * cost,
                        quantity, lines.textAt(r, 3), lines.textAt(r, 4), cost},
                       today);
    }

    // Reads the rows just written to get their ids for recalcStockLedger. The order number stored
    // in gl_fdmc comes back with them and leads to the order row updated below.
    const db::ResultSet rows = db.select(db::Statement(
        "select g.id, g.g_sn, coalesce(g.gl_sl, 0), coalesce(g.gl_dj, 0), g.gl_fdmc, coalesce(h.ws_sfje, 0) "
        "from jxc_goodslist g left join jxc_wfshd h on h.id=(select min(id) from jxc_wfshd where "
        "gl_djh=g.gl_djh "
        "and g_sn=g.g_sn) where g.gl_djh=? order by g.id",
        {number}));
    for (int r = 0; r < rows.recordCount(); ++r) {
        const QString goods = rows.textAt(r, 1);
        const double quantity = rows.valueAt(r, 2).toDouble();
        const double cost = rows.valueAt(r, 3).toDouble();
        // The true lets the incoming cost count, where materials going out pass false and leave
        // the cost alone.
        applyStockMovement({goods, warehouse, quantity, quantity, 0, true, cost, cost});
        recalcStockLedger(rows.valueAt(r, 0).toLongLong(), false);
        // weightedGoodsCost is evaluated while the parameters are built, so g_kc does not yet
        // include this row's quantity, though the warehouse stock has already moved. Splitting the
        // statement or moving it would change what the calculation can see.
        db.exec(db::Statement("update jxc_goods set g_kc=coalesce(g_kc, 0)+?, g_pjjj=? where g_sn=?",
                              {quantity, weightedGoodsCost(goods, cost), goods}));
        // Adds to the order instead of overwriting, since an order can arrive in parts: receipts
        // of 40 and then 60 bring wf_shsl to 100. The flag is set by the first of them, whatever
        // is still open.
        db.exec(db::Statement("update jxc_wfjgd set wf_flag='1', wf_sfje=coalesce(wf_sfje, 0)+?, "
                              "wf_shsl=coalesce(wf_shsl, 0)+? where gl_djh=? and g_sn=?",
                              {rows.valueAt(r, 5).toDouble(), quantity, rows.textAt(r, 4), goods}));
    }
    writeLog("增加已审核外发收货单" + number + "，共" + QString::number(rows.recordCount()) + "种配料");
    const QString month = date.left(7);
    ensureStockRows(month);
    // Placed after the loop so that the snapshot takes in all the lines' movements.
    updateMonthStockSnapshot(warehouse, month);
}

} // namespace business
