/*
 * Turns checked transfers, losses, overflows, stocktakings, splits and bundles into signed
 * stock-ledger rows in jxc_goodslist and moves the stock to match. A posting first reads the
 * header and refuses if a record it names is gone; that happens before its first insert or update,
 * so such a refusal leaves nothing half posted. It then builds rows in document order and hands
 * them with matching StockSteps to postStockRows, or appends them itself and moves the stock
 * afterwards. WalkRules carries what differs between the kinds: which direction re-averages cost
 * and whether the goods' own stock moves. Except for transfers, a value difference that remains is
 * also booked in jxc_yyfy.
 */
#include "business/posting_stock.h"

#include "business/oplog.h"
#include "business/posting_common.h"
#include "business/refusal.h"
#include "business/rounding.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/stockledger.h"
#include "platform/db/valuetext.h"
#include "schema/datamodule.h"

#include <QStringList>
#include <QVector>

namespace business {

namespace {

// One stock-ledger row of a posted document as the stock walk reads it back.
struct PostedRow {
    // The members are filled by position in postedRows, so their order has to stay that of the
    // select list there. The id is what recalcStockLedger later takes to find the row again.
    qlonglong id = 0;
    QString goods;
    QString warehouse;
    QString date;
    double quantity = 0; // gl_sl, signed
    double amount = 0;   // gl_je
    double price = 0;    // gl_dj, per base unit
    double total = 0;    // gl_zje
};

// Selects by document number alone and in id order, which is the order the rows were appended. A
// row already in the ledger under the same number would be walked, and its stock moved, a second
// time, so the number must have no ledger rows before its posting starts.
QVector<PostedRow> postedRows(const QString& number) {
    const db::ResultSet found = schema::database().select(db::Statement(
        "select id, g_sn, ck_sn, gl_kdrq, gl_sl, coalesce(gl_je, 0), gl_dj, coalesce(gl_zje, 0) "
        "from jxc_goodslist "
        "where gl_djh=? order by id",
        {number}));
    QVector<PostedRow> rows;
    rows.reserve(found.recordCount());
    for (int r = 0; r < found.recordCount(); ++r)
        rows.push_back({found.valueAt(r, 0).toLongLong(), found.textAt(r, 1), found.textAt(r, 2),
                        found.textAt(r, 3), found.valueAt(r, 4).toDouble(), found.valueAt(r, 5).toDouble(),
                        found.valueAt(r, 6).toDouble(), found.valueAt(r, 7).toDouble()});
    return rows;
}

// How the rows of a stock document move the stock: whether incoming rows re-average the
// warehouse cost and whether the goods' total stock moves too.
struct WalkRules {
    // Re-averaging follows the sign of the stored quantity, so a row of quantity 0 re-averages
    // under neither rule. Callers name only the flags they need in the initializer; the rest stay
    // false.
    bool reaverageIncoming = false;
    bool reaverageOutgoing = false;
    // False for a transfer: what one warehouse gains the other loses, so g_kc, the goods' stock
    // over all warehouses, stays as it is.
    bool movesGoodsStock = false;
    // A re-averaged row also sets the goods' average over its warehouses.
    bool averagesGoods = false;
};

// The walk every stock posting ends with, over the document's ledger rows in id order: the
// warehouse stock row (a missing one starts at the row's price), the goods' stock where the kind
// moves it, the month's totals, and the recompute of the later ledger rows. Gives the rows.
QVector<PostedRow> walkPostedRows(const QString& number, const QString& date, const WalkRules& rules) {
    // The month is the first seven characters of the document date, so the date has to begin with
    // year and month in that width. This runs before the first movement of the walk.
    ensureStockRows(date.left(7));
    const QVector<PostedRow> rows = postedRows(number);
    // Each row is finished completely, from stock row to ledger recompute, before the next one
    // starts. With goods A coming in as +5 and then going out as -2 in one warehouse, the second
    // row has to find the stock the first one left.
    for (const PostedRow& row : rows) {
        StockMovement movement;
        movement.goods = row.goods;
        movement.warehouse = row.warehouse;
        // Physical and book stock move by the same amount because these documents take effect at
        // once: nothing is left ordered but not received, or sold but not shipped.
        movement.physical = row.quantity;
        movement.book = row.quantity;
        movement.reaverage =
            (rules.reaverageIncoming && row.quantity > 0) || (rules.reaverageOutgoing && row.quantity < 0);
        movement.price = row.price;
        movement.firstCost = row.price;
        applyStockMovement(movement);
        if (rules.movesGoodsStock)
            schema::database().exec(db::Statement(
                "update jxc_goods set g_kc=coalesce(g_kc, 0)+? where g_sn=?", {row.quantity, row.goods}));
        // Comes after applyStockMovement, so the goods' average is worked out once this row's
        // warehouse stock and cost have moved. A row that does not re-average leaves g_pjjj alone.
        if (movement.reaverage && rules.averagesGoods)
            schema::database().exec(db::Statement("update jxc_goods set g_pjjj=? where g_sn=?",
                                                  {weightedGoodsCost(row.goods, row.price), row.goods}));
        recalcStockLedger(row.id, false);
    }
    return rows;
}

// One ledger row a stock document writes, with what its stock step takes from it.
struct StockStep {
    // A step repeats values that are also in the ledger row at the same index. The block path
    // moves stock from the steps without reading the rows back, so a change to gl_sl, gl_dj or
    // gl_zje in a caller has to be made in both places.
    QString goods;
    QString warehouse;
    double quantity = 0; // gl_sl, signed
    double price = 0;    // gl_dj, per base unit
    double total = 0;    // gl_zje
};

// What a document's ledger rows came to: their number and the sum of their stored totals.
struct PostedRows {
    int count = 0;
    double total = 0;
};

// Writes the document's ledger rows (steps in the same order) and takes their stock steps as the
// walk above does. In blocks when each goods item comes once in each warehouse (and once overall
// where the goods' own stock moves): a goods item's steps then touch only its own rows, so all
// rows take each step together, in a few statements whatever their number. Otherwise, or one
// by one, row by row: a goods item's later rows need the running values of its earlier ones.
PostedRows postStockRows(const QString& number, const QString& date,
                         const QVector<QVector<ColumnValue>>& rows, const QVector<StockStep>& steps,
                         const char* flag, const WalkRules& rules, LineWrites writes) {
    // A list beside the hash keeps the warehouses in order of first appearance, since a QHash has
    // no defined order. For a transfer this puts the receiving warehouse ahead of the giving one.
    QStringList warehouses;
    QHash<QString, QStringList> goodsOf;
    QStringList allGoods;
    for (const StockStep& step : steps) {
        if (!warehouses.contains(step.warehouse)) warehouses << step.warehouse;
        goodsOf[step.warehouse] << step.goods;
        allGoods << step.goods;
    }
    // Blocks are used only if nothing in the document depends on an earlier row of it. A transfer
    // of goods A lists A twice in allGoods but once in each warehouse, and as it does not move
    // g_kc it still qualifies. A loss with A on two lines does not. Rules that average the goods,
    // and a document without lines, also take the row-by-row path.
    bool together = writes == LineWrites::InBlocks && !steps.isEmpty() && !rules.averagesGoods &&
                    (!rules.movesGoodsStock || eachOnce(allGoods));
    // A transfer whose two warehouses are the same fails here: its in row and its out row put the
    // goods twice under one warehouse, so the out row must wait for the in row.
    for (const QString& warehouse : warehouses)
        together = together && eachOnce(goodsOf.value(warehouse));
    if (!together) {
        // All rows are appended before the walk starts, because the walk reads them back from the
        // table by document number. Their ids then follow the order of the vector.
        for (const QVector<ColumnValue>& row : rows)
            appendRow("jxc_goodslist", row);
        PostedRows posted;
        for (const PostedRow& row : walkPostedRows(number, date, rules)) {
            ++posted.count;
            posted.total += row.total;
        }
        return posted;
    }

    // From here on the rows are not read back, so this branch repeats what walkPostedRows does for
    // one row: same movement fields, same re-average test, same sources for count and total. A
    // change to one of the two has to be made in the other.
    ensureStockRows(date.left(7));
    QHash<QString, QVector<StockMovement>> movements;
    QVector<QVariantList> goodsStock;
    PostedRows posted;
    for (const StockStep& step : steps) {
        // The values as the row stores them: the walk takes them from the rows read back.
        const double quantity = db::roundToStorage(step.quantity);
        const double price = db::roundToStorage(step.price);
        StockMovement movement;
        movement.goods = step.goods;
        movement.warehouse = step.warehouse;
        movement.physical = quantity;
        movement.book = quantity;
        // Tests the rounded quantity, as the walk tests the stored one. A quantity too small to
        // survive rounding counts as 0 in both paths and re-averages nothing.
        movement.reaverage =
            (rules.reaverageIncoming && quantity > 0) || (rules.reaverageOutgoing && quantity < 0);
        movement.price = price;
        movement.firstCost = price;
        movements[step.warehouse].append(movement);
        goodsStock.append({step.goods, quantity});
        ++posted.count;
        // Each total is rounded before it is added, as the other path adds up stored gl_zje
        // values. Adding first and rounding later could give a different sum, and so a different
        // amount booked by the caller.
        posted.total += db::roundToStorage(step.total);
    }
    // One call per warehouse, with its movements in step order. The check above has made sure that
    // no goods item occurs twice within a call.
    for (const QString& warehouse : warehouses)
        applyStockMovements(movements.value(warehouse));
    // The ledger rows after the stock rows are read: the read notes what the month totals need.
    appendRows("jxc_goodslist", rows);
    // An update joined to a list of values applies at most one matching value to a target row. Two
    // entries for the same goods would lose one of the movements, which is why eachOnce(allGoods)
    // is required when the goods' stock moves.
    if (rules.movesGoodsStock)
        updateFromValues("jxc_goods", "g_kc=coalesce(g_kc, 0)+v.column2", "jxc_goods.g_sn=v.column1",
                         {db::ListType::Text, db::ListType::Real}, goodsStock);
    // The ledger flag decides whether the recompute treats the rows as cost bearing, so the flag
    // passed in must be the one the rows were written with in gl_flag.
    const bool costBearing = isCostBearing(movementKindOf(flag));
    // The recompute runs last, once the new ledger rows are in the table and the stock has moved,
    // for the goods of one warehouse at a time and from the document's date.
    for (const QString& warehouse : warehouses)
        recalcStockLedgers(goodsOf.value(warehouse), warehouse, date, costBearing);
    return posted;
}

// The refusal of a check whose header names a record that is gone.
void refuseMissing(const QString& number, const QStringList& missing) {
    if (!missing.isEmpty())
        throw Refusal("单据" + number + "的" + missing.join("、") + "已不存在，不能审核！");
}

// The header of a checked transfer with the names its ledger rows carry; a missing handler or
// warehouse refuses the check, naming what is missing.
struct TransferHeader {
    QString date;
    QString note;
    QString handlerName;
    QString outCode;
    QString outName;
    QString inCode;
    QString inName;
};

// Requires db_status 1, so a header not yet marked checked is refused just like one that is gone.
// If several checked headers share the number, the one with the highest id counts.
TransferHeader readTransferHeader(const QString& number) {
    const db::ResultSet found = schema::database().select(
        db::Statement("select h.db_dbrq, h.db_note, u.u_name, h.ck_out, o.ck_name, h.ck_in, i.ck_name, "
                      "u.u_sn is null, o.ck_sn is null, i.ck_sn is null from jxc_kcdbd h "
                      "left join jxc_user u on u.u_sn=h.u_sn left join jxc_ckxx o on o.ck_sn=h.ck_out "
                      "left join jxc_ckxx i on i.ck_sn=h.ck_in where h.gl_djh=? and h.db_status=1 order by "
                      "h.id desc limit 1",
                      {number}));
    if (found.isEmpty()) throw Refusal("单据" + number + "已不存在，不能审核！");
    QStringList missing;
    // The left joins keep the header when a joined record is gone, and the "is null" columns test
    // the joined key rather than the name. A warehouse that exists but has no name is therefore
    // not reported as missing.
    if (found.valueAt(0, 7).toInt() != 0) missing << "经办人";
    if (found.valueAt(0, 8).toInt() != 0) missing << "调出仓库";
    if (found.valueAt(0, 9).toInt() != 0) missing << "调入仓库";
    if (!missing.isEmpty())
        throw Refusal("单据" + number + "的" + missing.join("、") + "已不存在，不能审核！");
    // Filled by position: the select list, these values and the members of TransferHeader have to
    // keep the same order.
    return {documentDate(found.textAt(0, 0)),
            found.textAt(0, 1),
            found.textAt(0, 2),
            found.textAt(0, 3),
            found.textAt(0, 4),
            found.textAt(0, 5),
            found.textAt(0, 6)};
}

} // namespace

void postTransferBill(const QString& number) {
    // InBlocks is a request, not a promise: postStockRows goes row by row when the lines of the
    // document depend on each other.
    postTransferBill(number, LineWrites::InBlocks);
}

void postTransferBill(const QString& number, LineWrites writes) {
    // Has to be a named local at the top: it then lives until the function returns or an exception
    // unwinds it, and so spans all the stock steps below. The other postings open with the same
    // line for that reason.
    StockTotalsScope totals;
    const TransferHeader h = readTransferHeader(number);
    const QString today = todayText();
    // Lines whose goods record is gone have nothing to post.
    const db::ResultSet lines = schema::database().select(db::Statement(
        "select l.g_sn, l.db_sl, l.db_dj, l.db_zsl, l.a_name, g.g_name, g.g_jm, g.dw_name, g.gg_name, "
        "g.color_name, g.g_pjjj from jxc_dbsp l inner join jxc_goods g on g.g_sn=l.g_sn "
        "where l.gl_djh=? order by l.id",
        {number}));
    // Column numbers for the select above, in its order. A column added in the middle of the query
    // needs its name at the same place here.
    enum { Goods, Quantity, Price, BaseQuantity, Operator, Name, Mnemonic, Unit, SizeModel, Colour, Average };

    // All in rows first, then all out rows, each in line order: the stock steps take them so.
    QVector<QVector<ColumnValue>> rows;
    QVector<StockStep> steps;
    // Goes over the same lines twice, so three lines give six rows: three for the receiving
    // warehouse, then three for the giving one.
    for (const bool incoming : {true, false}) {
        const double sign = incoming ? 1.0 : -1.0;
        for (int i = 0; i < lines.recordCount(); ++i) {
            auto value = [&](int column) { return lines.valueAt(i, column); };
            const double quantity = value(Quantity).toDouble();
            const double price = value(Price).toDouble();
            const double baseQuantity = value(BaseQuantity).toDouble();
            const double amount = price * quantity;
            // The line's price is per entered unit, while stock is kept in base units. The amount
            // stays price times entered quantity and is not recomputed from the base price, so
            // converting the price cannot change the value moved.
            const double basePrice = pricePerBaseUnit(price, quantity, baseQuantity);
            steps.append({value(Goods).toString(), incoming ? h.inCode : h.outCode, sign * baseQuantity,
                          basePrice, sign * amount});
            // For 2 entered units at 30 that make 24 base units, the in row gets gl_sl 24 and
            // gl_zje 60, the out row -24 and -60. Both keep gl_sysl 2 and gl_taxdj 30, the figures
            // as entered and without sign.
            rows.append({{"gl_flag", "db"},
                         {"gl_djh", number},
                         {"gl_kdrq", h.date},
                         {"g_sn", value(Goods)},
                         {"g_name", value(Name)},
                         {"g_jm", value(Mnemonic)},
                         {"dw_name", value(Unit)},
                         {"gl_dj", basePrice},
                         {"gl_sl", sign * baseQuantity},
                         {"gl_zje", sign * amount},
                         {"gl_lr", 0},
                         {"gl_dzl", 1},
                         {"u_name", h.handlerName},
                         {"a_name", value(Operator)},
                         {"ck_sn", incoming ? h.inCode : h.outCode},
                         {"ck_name", incoming ? h.inName : h.outName},
                         {"ghs_sn", ""},
                         {"ghs_name", incoming ? "调拨入库" : "调拨出库"},
                         {"gg_name", value(SizeModel)},
                         {"color_name", value(Colour)},
                         {"gl_sysl", quantity},
                         {"gl_fdmc", ""},
                         {"gl_dqkc", 0},
                         {"gl_kc", 0},
                         {"gl_kczje", 0},
                         {"gl_sqsl", 0},
                         {"gl_sqje", 0},
                         {"gl_pjjj", value(Average).toDouble()},
                         {"gl_checker", session().a_name},
                         {"gl_chkrq", today},
                         {"gl_note", h.note},
                         {"gl_tax", 0},
                         {"gl_taxje", 0},
                         {"gl_lsj", 0},
                         {"gl_taxdj", price},
                         {"gl_je", sign * amount}});
        }
    }

    // Only the receiving side re-averages: goods arrive at the transfer's price and mix with what
    // is there, while those that leave do not change the average of what remains. No entry is
    // booked for the value, since each line's in and out totals cancel.
    const PostedRows posted =
        postStockRows(number, h.date, rows, steps, "db", {.reaverageIncoming = true}, writes);
    // Each line was written twice, once in and once out, so half the row count is the number of
    // lines. Lines dropped for a missing goods record are not in it.
    writeLog("增加已审核库存调拨单" + number + "，共" + QString::number(posted.count / 2) + "种商品");
}

namespace {

// What tells a loss from an overflow in their posting.
struct AdjustmentKind {
    const char* prefix;
    const char* header;
    const char* lines;
    // Inserted into the column names of the queries, so "bs" gives bs_sl, bs_dj and bs_zje. A
    // kind's tables must follow that pattern.
    const char* column; // the kinds' column prefix, "bs"
    const char* flag;
    // Multiplies both quantity and amount. The lines hold plain quantities, and this factor alone
    // makes a loss leave the stock and an overflow enter it.
    double sign;
    const char* partyName;
    const char* entryKind; // fy_lx and fy_sc
    const char* entryFlag;
    const char* noteDocument; // "报损单"
    const char* logCheck;
};

const AdjustmentKind lossKind{
    "BS", "jxc_bsd", "jxc_bssp", "bs", "bs", -1, "商品报损", "费用", "1", "报损单", "增加已审核商品报损单"};
const AdjustmentKind overflowKind{
    "BY", "jxc_byd", "jxc_bysp", "by", "by", 1, "商品报溢", "收入", "2", "报溢单", "增加已审核商品报溢单"};

// Losses and overflows: one signed ledger row per line at the line's cost, the stock of the
// warehouse and the goods moved without a cost change, and the document's value booked as an
// expense or an income.
void postAdjustment(const AdjustmentKind& k, const QString& number, LineWrites writes) {
    // Every check below ends before a row is written, and both write modes yield the same count
    // and total, so logging and booking need not know which one ran.
    StockTotalsScope totals;
    const QString c = k.column;
    // Table and column names cannot be bound as parameters, so they are filled in from the kind's
    // constants, while the document number stays a bound value. For a loss the date column becomes
    // h.bs_bsrq, for an overflow h.by_byrq.
    const db::ResultSet header = schema::database().select(db::Statement(
        QString("select h.%1_%2, h.%1_note, h.u_sn, u.u_name, h.ck_sn, w.ck_name, u.u_sn is null, "
                "w.ck_sn is null from %3 h left join jxc_user u on u.u_sn=h.u_sn left join jxc_ckxx w on "
                "w.ck_sn=h.ck_sn where h.gl_djh=? and h.%1_status=1 order by h.id desc limit 1")
            .arg(c, c == "bs" ? "bsrq" : "byrq", k.header),
        {number}));
    if (header.isEmpty()) throw Refusal("单据" + number + "已不存在，不能审核！");
    QStringList missing;
    if (header.valueAt(0, 6).toInt() != 0) missing << "经办人";
    if (header.valueAt(0, 7).toInt() != 0) missing << "仓库";
    // Looks for a line without its goods record before the inner join further down, which would
    // leave that line out and post the rest. It stops at the first such line by id, so the refusal
    // names one goods item even if several are gone.
    const QString lostGoods = schema::getValue(db::Statement(
        QString("select l.g_sn from %1 l where l.gl_djh=? and not exists (select 1 from jxc_goods g where "
                "g.g_sn=l.g_sn) order by l.id limit 1")
            .arg(k.lines),
        {number}));
    if (!lostGoods.isEmpty()) missing << "商品“" + lostGoods + "”";
    refuseMissing(number, missing);

    const QString date = documentDate(header.textAt(0, 0));
    const QString note = header.textAt(0, 1);
    const QString handlerCode = header.textAt(0, 2);
    const QString handlerName = header.textAt(0, 3);
    const QString warehouse = header.textAt(0, 4);
    const QString warehouseName = header.textAt(0, 5);
    const QString today = todayText();
    const db::ResultSet lines = schema::database().select(db::Statement(
        QString(
            "select l.g_sn, l.%1_sl, l.%1_dj, l.%1_zje, l.%1_note, l.a_name, g.g_name, g.g_jm, g.dw_name, "
            "g.gg_name, g.color_name, g.g_pjjj from %2 l inner join jxc_goods g on g.g_sn=l.g_sn "
            "where l.gl_djh=? order by l.id")
            .arg(c, k.lines),
        {number}));
    QVector<QVector<ColumnValue>> rows;
    QVector<StockStep> steps;
    for (int i = 0; i < lines.recordCount(); ++i) {
        auto value = [&](int column) { return lines.valueAt(i, column); };
        const double quantity = value(1).toDouble();
        // The amount is taken as stored on the line, not as price times quantity, so the ledger
        // carries the value the document shows even where that was rounded.
        const double amount = value(3).toDouble();
        // A loss of 3 at 4.5 with a line total of 13.5 gives a step of -3 at 4.5 with total -13.5.
        // The price stays positive; only quantity and total carry the sign.
        steps.append(
            {value(0).toString(), warehouse, k.sign * quantity, value(2).toDouble(), k.sign * amount});
        rows.append({{"gl_flag", k.flag},
                     {"gl_djh", number},
                     {"gl_kdrq", date},
                     {"g_sn", value(0)},
                     {"g_name", value(6)},
                     {"g_jm", value(7)},
                     {"dw_name", value(8)},
                     {"gg_name", value(9)},
                     {"color_name", value(10)},
                     {"gl_dj", value(2).toDouble()},
                     {"gl_taxdj", value(2).toDouble()},
                     {"gl_sl", k.sign * quantity},
                     {"gl_zje", k.sign * amount},
                     {"gl_je", k.sign * amount},
                     {"gl_lr", 0},
                     {"gl_dqkc", 0},
                     {"gl_kc", 0},
                     {"gl_kczje", 0},
                     {"gl_sqsl", 0},
                     {"gl_sqje", 0},
                     {"gl_tax", 0},
                     {"gl_taxje", 0},
                     {"gl_lsj", 0},
                     {"gl_dzl", 1},
                     {"u_name", handlerName},
                     {"a_name", value(5)},
                     {"ck_sn", warehouse},
                     {"ck_name", warehouseName},
                     {"ghs_sn", ""},
                     {"gl_fdmc", ""},
                     {"ghs_name", k.partyName},
                     {"gl_sysl", quantity},
                     {"gl_pjjj", value(11).toDouble()},
                     {"gl_checker", session().a_name},
                     {"gl_chkrq", today},
                     {"gl_bz", value(4)},
                     {"gl_note", note}});
    }

    // Neither re-average rule is set, so the warehouse's cost stays as it was and only quantities
    // move. As the goods' own stock moves too, goods on two lines of the document send the whole
    // posting row by row.
    const PostedRows posted =
        postStockRows(number, date, rows, steps, k.flag, {.movesGoodsStock = true}, writes);
    // Signed: the loss of 13.5 above arrives here as -13.5 and is booked as an expense with that
    // negative amount. An overflow gives a positive amount.
    const double total = posted.total;
    writeLog(k.logCheck + number + "，共" + QString::number(posted.count) + "种商品");
    // Stored amounts keep six places: lines that cancel out book nothing, whatever binary noise
    // their sum carries.
    if (db::roundToStorage(total) != 0)
        appendRow("jxc_yyfy", {{"gl_djh", number},
                               {"fy_rq", date},
                               {"fy_lx", k.entryKind},
                               {"fy_sc", k.entryKind},
                               {"fy_je", total},
                               {"u_sn", handlerCode},
                               {"fy_note", QString(k.noteDocument) + number + "成本差额"},
                               {"a_name", session().a_name},
                               {"fy_flag", k.entryFlag},
                               {"de_sn", "100001"},
                               {"fy_kmmc", "现金"},
                               {"fy_chk", "1"}});
}

} // namespace

void postLossBill(const QString& number, LineWrites writes) {
    postAdjustment(lossKind, number, writes);
}

void postLossBill(const QString& number) {
    postLossBill(number, LineWrites::InBlocks);
}

void postOverflowBill(const QString& number, LineWrites writes) {
    postAdjustment(overflowKind, number, writes);
}

void postOverflowBill(const QString& number) {
    postOverflowBill(number, LineWrites::InBlocks);
}

// Unlike the other postings here, this one sets the checked mark itself. It writes the ledger rows
// of all lines first and moves the stock in a second pass, so every difference is taken from the
// stock as it was before this document changed anything.
void postStocktakingBill(const QString& number) {
    StockTotalsScope totals;
    db::Connection& db = schema::database();
    // Takes the header with the lowest id whatever its status, because the mark is set further
    // down and cannot be asked for here.
    const db::ResultSet header = db.select(db::Statement(
        "select h.id, h.pd_status, h.pd_rq, h.pd_note, h.u_sn, u.u_name, h.ck_sn, w.ck_name, u.u_sn is null, "
        "w.ck_sn is null from jxc_kcpd h left join jxc_user u on u.u_sn=h.u_sn left join jxc_ckxx w on "
        "w.ck_sn=h.ck_sn where h.gl_djh=? order by h.id limit 1",
        {number}));
    if (header.isEmpty()) throw Refusal("单据" + number + "已不存在，不能审核！");
    // A count already marked checked is left alone, so calling this again for the same number
    // neither moves stock nor books a second time.
    if (header.valueAt(0, 1).toInt() == 1) return;
    // Without its handler or warehouse the count would be marked checked with nothing posted.
    QStringList missing;
    if (header.valueAt(0, 8).toInt() != 0) missing << "经办人";
    if (header.valueAt(0, 9).toInt() != 0) missing << "仓库";
    const QString lostGoods = schema::getValue(
        db::Statement("select l.g_sn from jxc_kcpdsp l where l.gl_djh=? and not exists (select 1 from "
                      "jxc_goods g where g.g_sn=l.g_sn) order by l.id limit 1",
                      {number}));
    if (!lostGoods.isEmpty()) missing << "商品“" + lostGoods + "”";
    refuseMissing(number, missing);

    const QString date = documentDate(header.textAt(0, 2));
    const QString note = header.textAt(0, 3);
    const QString handlerCode = header.textAt(0, 4);
    const QString handlerName = header.textAt(0, 5);
    const QString warehouse = header.textAt(0, 6);
    const QString warehouseName = header.textAt(0, 7);
    const QString today = todayText();

    // Marks exactly the header that was read, by its id, and has to come before the delete below.
    // That delete removes the number's headers with status 0 or null, and would take this one as
    // well if it were not marked yet.
    db.exec(db::Statement("update jxc_kcpd set pd_status=1, pd_checker=?, pd_chkrq=? where id=?",
                          {session().a_name, today, header.valueAt(0, 0)}));
    db.exec(db::Statement("delete from jxc_kcpd where gl_djh=? and coalesce(pd_status, 0)=0", {number}));
    // Sets id2 to the line's own id. The ledger row written for the line gets the same value in
    // its id2, which ties the two together even when the same goods occur elsewhere in the
    // document.
    db.exec(db::Statement("update jxc_kcpdsp set id2=id where gl_djh=?", {number}));

    // The difference is taken against the stock as it stands now, not as it stood when the line
    // was entered: documents checked in between would otherwise be counted twice. The line keeps
    // what the count replaced, so that a cancel can restore it.
    const db::ResultSet lines = db.select(db::Statement(
        "select l.id, l.g_sn, l.pd_sl, l.pd_dj, l.a_name, g.g_name, g.g_jm, g.dw_name, g.gg_name, "
        "g.color_name, "
        "coalesce((select k.kc_sl from jxc_kcsp k where k.g_sn=l.g_sn and k.ck_sn=? order by k.id limit 1), "
        "0), "
        "coalesce((select k.kc_zsl from jxc_kcsp k where k.g_sn=l.g_sn and k.ck_sn=? order by k.id limit 1), "
        "0) "
        "from jxc_kcpdsp l inner join jxc_goods g on g.g_sn=l.g_sn where l.gl_djh=? order by l.id",
        {warehouse, warehouse, number}));
    // Follows the select list. Stock and BookStock come from the first stock row of the goods in
    // this warehouse, or are 0 when there is none.
    enum { Id, Goods, Counted, Cost, Operator, Name, Mnemonic, Unit, SizeModel, Colour, Stock, BookStock };
    QVector<qlonglong> ledgerRows;
    for (int i = 0; i < lines.recordCount(); ++i) {
        auto value = [&](int column) { return lines.valueAt(i, column); };
        const double counted = value(Counted).toDouble();
        const double stock = value(Stock).toDouble();
        const double cost = value(Cost).toDouble();
        // With 95 counted, 100 in stock and a cost of 2, the difference is -5 and the amount -10.
        // Both are rounded before they are stored, and the amount is built from the rounded
        // difference, so the row's quantity, price and amount agree.
        const double difference = roundQuantity(counted - stock);
        const double amount = roundTotal(cost * difference);
        db.exec(db::Statement("update jxc_kcpdsp set kc_sl=?, kc_zsl=?, pd_zje=? where id=?",
                              {stock, value(BookStock).toDouble(), amount, value(Id)}));
        // The id of each new row is kept at the index of its line; the second pass relies on
        // ledgerRows[i] belonging to line i. A line without a difference gets its row too, with
        // quantity 0, so the ledger shows that it was counted.
        ledgerRows << appendRow("jxc_goodslist", {{"gl_flag", "pd"},
                                                  {"gl_djh", number},
                                                  {"gl_kdrq", date},
                                                  {"g_sn", value(Goods)},
                                                  {"g_name", value(Name)},
                                                  {"g_jm", value(Mnemonic)},
                                                  {"dw_name", value(Unit)},
                                                  {"gg_name", value(SizeModel)},
                                                  {"color_name", value(Colour)},
                                                  {"gl_dj", cost},
                                                  {"gl_pjjj", cost},
                                                  {"gl_taxdj", cost},
                                                  {"gl_sl", difference},
                                                  {"gl_zje", amount},
                                                  {"gl_je", amount},
                                                  {"gl_sysl", counted},
                                                  {"gl_lr", 0},
                                                  {"gl_dqkc", 0},
                                                  {"gl_kc", 0},
                                                  {"gl_kczje", 0},
                                                  {"gl_sqsl", 0},
                                                  {"gl_sqje", 0},
                                                  {"gl_tax", 0},
                                                  {"gl_taxje", 0},
                                                  {"gl_lsj", 0},
                                                  {"gl_dzl", 1},
                                                  {"u_name", handlerName},
                                                  {"a_name", value(Operator)},
                                                  {"ck_sn", warehouse},
                                                  {"ck_name", warehouseName},
                                                  {"ghs_sn", ""},
                                                  {"gl_fdmc", ""},
                                                  {"ghs_name", "库存盘点"},
                                                  {"gl_checker", session().a_name},
                                                  {"gl_chkrq", today},
                                                  {"gl_note", note},
                                                  {"id2", value(Id)}});
    }

    ensureStockRows(date.left(7));
    double total = 0;
    for (int i = 0; i < lines.recordCount(); ++i) {
        const QString goods = lines.textAt(i, Goods);
        const double counted = lines.valueAt(i, Counted).toDouble();
        // Reads the difference back as stored, so the book stock and the goods' stock move by
        // exactly what the ledger row says and not by a value with more decimals.
        const db::ResultSet posted =
            db.select(db::Statement("select gl_sl, gl_zje from jxc_goodslist where id=?", {ledgerRows[i]}));
        const double difference = posted.valueAt(0, 0).toDouble();
        const double amount = posted.valueAt(0, 1).toDouble();
        // The stock row is updated directly here and not through applyStockMovement, so the change
        // has to be noted by hand, ahead of the update.
        noteStockRowChange(goods, warehouse);
        // The count finds the goods on the shelf: the physical stock becomes the counted figure and
        // the book stock moves by the same difference as the ledger, so that what is booked but not
        // yet received (or shipped) stays outstanding and the book stock keeps to its ledger.
        db.exec(db::Statement(
            "update jxc_kcsp set kc_sl=?, kc_zsl=coalesce(kc_zsl, 0)+? where g_sn=? and ck_sn=?",
            {counted, difference, goods, warehouse}));
        // Without a stock row the query above gave a stock of 0, so the difference equals the
        // counted figure and both quantities can start from it. The line's cost becomes the new
        // row's cost; an existing row keeps its own, as a count does not re-average.
        if (db.changes() == 0)
            db.exec(db::Statement("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) values "
                                  "(?, ?, ?, ?, ?, 0)",
                                  {goods, warehouse, counted, counted, lines.valueAt(i, Cost).toDouble()}));
        db.exec(
            db::Statement("update jxc_goods set g_kc=coalesce(g_kc, 0)+? where g_sn=?", {difference, goods}));
        // Runs after the stock row and the goods' stock of this line are updated, the same order
        // as in walkPostedRows.
        recalcStockLedger(ledgerRows[i], false);
        total += amount;
    }
    writeLog("库存盘点单通过" + number + "审核，共" + QString::number(lines.recordCount()) + "个商品");
    // Rounded before the comparison, so gains and losses that cancel give exactly 0 and book no
    // entry.
    total = roundTotal(total);
    if (total != 0) {
        // A count can go either way, so the entry's kind follows the sign of the total: -10 is
        // booked as an expense with flag 1, +10 as an income with flag 2. The amount keeps its
        // sign in both cases.
        const char* kind = total < 0 ? "费用" : "收入";
        appendRow("jxc_yyfy", {{"gl_djh", number},
                               {"fy_rq", date},
                               {"fy_lx", kind},
                               {"fy_sc", kind},
                               {"fy_je", total},
                               {"fy_flag", total < 0 ? "1" : "2"},
                               {"u_sn", handlerCode},
                               {"fy_note", "商品盘点单" + number + "成本差额"},
                               {"a_name", session().a_name},
                               {"de_sn", "100001"},
                               {"fy_kmmc", "现金"},
                               {"fy_chk", "1"}});
    }
}

namespace {

// What tells a split from a bundle in their posting: the header goods leaves (split) or enters
// (bundle), the lines the other way, and only the lines, priced by the operator, re-average.
struct CompositionKind {
    const char* header;
    const char* lines;
    const char* column; // "cf"
    const char* dateColumn;
    const char* flag;
    // The lines take the opposite sign, so this one number fixes both directions. It also selects
    // the re-average rule: the walk is told to re-average the direction the lines move in.
    double headerSign;
    const char* headerParty;
    const char* lineParty;
    const char* noteDocument; // "拆分单"
    const char* logCheck;
};

const CompositionKind splitKind{"jxc_cfd", "jxc_cfsp",   "cf",       "cf_cfrq", "cf",
                                -1,        "被拆分出库", "拆分入库", "拆分单",  "增加已审核商品拆分单"};
const CompositionKind bundleKind{"jxc_kbd", "jxc_kbsp", "kb",         "kb_kbrq", "kb",
                                 1,         "捆绑入库", "被捆绑出库", "捆绑单",  "增加已审核商品捆绑单"};

// Writes the header goods as the first ledger row and the lines after it, then lets the walk move
// the stock in that order. It calls walkPostedRows directly because its rules set the goods'
// average row by row, which rules out blocks.
void postComposition(const CompositionKind& k, const QString& number) {
    StockTotalsScope totals;
    const QString c = k.column;
    const db::ResultSet header = schema::database().select(db::Statement(
        QString("select h.%1, h.%2_note, h.u_sn, u.u_name, h.ck_sn, w.ck_name, h.g_sn, h.%2_cbj, h.%2_sl, "
                "h.a_name, u.u_sn is null, w.ck_sn is null, g.g_sn is null from %3 h "
                "left join jxc_user u on u.u_sn=h.u_sn left join jxc_ckxx w on w.ck_sn=h.ck_sn "
                "left join jxc_goods g on g.g_sn=h.g_sn where h.gl_djh=? and h.%2_status=1 order by h.id "
                "limit 1")
            .arg(k.dateColumn, c, k.header),
        {number}));
    if (header.isEmpty()) throw Refusal("单据" + number + "已不存在，不能审核！");
    // The joins below would drop the rows of a record that is gone and post the rest.
    QStringList missing;
    if (header.valueAt(0, 10).toInt() != 0) missing << "经办人";
    if (header.valueAt(0, 11).toInt() != 0) missing << "仓库";
    if (header.valueAt(0, 12).toInt() != 0) missing << "商品“" + header.textAt(0, 6) + "”";
    // Each line names its own warehouse, so both its goods and its warehouse are tested. Only the
    // first faulty line is fetched, but both of its gaps are reported. The coalesce gives the
    // message an empty text where the line has no warehouse code.
    const db::ResultSet lost = schema::database().select(db::Statement(
        QString("select l.g_sn, g.g_sn is null, w.ck_sn is null, coalesce(l.ck_sn, '') from %1 l "
                "left join jxc_goods g on g.g_sn=l.g_sn left join jxc_ckxx w on w.ck_sn=l.ck_sn "
                "where l.gl_djh=? and (g.g_sn is null or w.ck_sn is null) order by l.id limit 1")
            .arg(k.lines),
        {number}));
    if (!lost.isEmpty()) {
        if (lost.valueAt(0, 1).toInt() != 0) missing << "商品“" + lost.textAt(0, 0) + "”";
        if (lost.valueAt(0, 2).toInt() != 0) missing << "仓库“" + lost.textAt(0, 3) + "”";
    }
    refuseMissing(number, missing);

    const QString date = documentDate(header.textAt(0, 0));
    const QString note = header.textAt(0, 1);
    const QString handlerCode = header.textAt(0, 2);
    const QString handlerName = header.textAt(0, 3);
    const QString today = todayText();

    // One row of the ledger for the goods at the quantity, price and amount, signed already.
    auto appendLedgerRow = [&](const QString& goods, const QString& warehouse, const QString& warehouseName,
                               double quantity, double price, double amount, double enteredQuantity,
                               const QString& operatorName, const char* party) {
        // Read for each row while the rows are being appended, which is before the walk sets any
        // new average. The average stored in gl_pjjj is thus not affected by this document's own
        // movements.
        const GoodsInfo info = goodsInfo(goods);
        appendRow("jxc_goodslist", {{"gl_flag", k.flag},
                                    {"gl_djh", number},
                                    {"gl_kdrq", date},
                                    {"g_sn", goods},
                                    {"g_name", info.name},
                                    {"g_jm", info.mnemonic},
                                    {"dw_name", info.unit},
                                    {"gg_name", info.sizeModel},
                                    {"color_name", info.colour},
                                    {"gl_dj", price},
                                    {"gl_taxdj", price},
                                    {"gl_sl", quantity},
                                    {"gl_zje", amount},
                                    {"gl_je", amount},
                                    {"gl_sysl", enteredQuantity},
                                    {"gl_dzl", 1},
                                    {"u_name", handlerName},
                                    {"a_name", operatorName},
                                    {"ck_sn", warehouse},
                                    {"ck_name", warehouseName},
                                    {"ghs_sn", ""},
                                    {"ghs_name", party},
                                    {"gl_pjjj", info.averageCost},
                                    {"gl_checker", session().a_name},
                                    {"gl_chkrq", today},
                                    {"gl_note", note},
                                    {"gl_fdmc", ""},
                                    {"gl_lr", 0},
                                    {"gl_dqkc", 0},
                                    {"gl_kc", 0},
                                    {"gl_kczje", 0},
                                    {"gl_sqsl", 0},
                                    {"gl_sqje", 0},
                                    {"gl_tax", 0},
                                    {"gl_taxje", 0},
                                    {"gl_lsj", 0}});
    };

    const double headerQuantity = header.valueAt(0, 8).toDouble();
    const double headerCost = header.valueAt(0, 7).toDouble();
    // The header amount is quantity times cost, while the lines below bring their stored totals. A
    // split of 1 set at a cost of 100 writes quantity -1 and amount -100, with the entered
    // quantity 1 kept unsigned.
    appendLedgerRow(header.textAt(0, 6), header.textAt(0, 4), header.textAt(0, 5),
                    k.headerSign * headerQuantity, headerCost, k.headerSign * headerQuantity * headerCost,
                    headerQuantity, header.textAt(0, 9), k.headerParty);
    const db::ResultSet lines = schema::database().select(db::Statement(
        QString("select l.g_sn, l.ck_sn, w.ck_name, l.%1_sl, l.%1_dj, l.%1_zje, l.a_name from %2 l "
                "join jxc_ckxx w on w.ck_sn=l.ck_sn where l.gl_djh=? order by l.id")
            .arg(c, k.lines),
        {number}));
    // The counterpart of the header: when the split set leaves with -1, its parts enter with +1
    // times their quantity; in a bundle the parts leave and the set enters.
    const double lineSign = -k.headerSign;
    for (int i = 0; i < lines.recordCount(); ++i) {
        const double quantity = lines.valueAt(i, 3).toDouble();
        appendLedgerRow(lines.textAt(i, 0), lines.textAt(i, 1), lines.textAt(i, 2), lineSign * quantity,
                        lines.valueAt(i, 4).toDouble(), lineSign * lines.valueAt(i, 5).toDouble(), quantity,
                        lines.textAt(i, 6), k.lineParty);
    }

    const bool split = k.headerSign < 0;
    // The rules pick the direction in which the lines move: incoming for a split, outgoing for a
    // bundle. The header row has the other sign in both cases, so it moves at the existing average
    // and changes no cost.
    const QVector<PostedRow> rows = walkPostedRows(number, date,
                                                   {.reaverageIncoming = split,
                                                    .reaverageOutgoing = !split,
                                                    .movesGoodsStock = true,
                                                    .averagesGoods = true});
    // The signed totals of both sides are added up. If the set left at -100 and the parts entered
    // at 104, the sum is 4, and that is the value the document added to the stock. If both sides
    // are worth the same, it is 0 and no entry follows.
    double difference = 0;
    for (const PostedRow& row : rows)
        difference += row.total;
    // The count is of ledger rows, so it includes the header goods: a set split into three lines
    // is logged as four.
    writeLog(k.logCheck + number + "，共" + QString::number(rows.size()) + "种商品");
    // Stored amounts keep six places: a difference that is only binary noise books nothing.
    if (db::roundToStorage(difference) != 0)
        appendRow("jxc_yyfy", {{"gl_djh", number},
                               {"fy_rq", date},
                               {"fy_lx", "费用"},
                               {"fy_sc", "费用"},
                               {"fy_je", difference},
                               {"u_sn", handlerCode},
                               {"fy_note", QString(k.noteDocument) + number + "成本差额"},
                               {"a_name", session().a_name},
                               {"fy_flag", "1"},
                               {"de_sn", "100001"},
                               {"fy_kmmc", "现金"},
                               {"fy_chk", "1"}});
}

} // namespace

void postSplitBill(const QString& number) {
    postComposition(splitKind, number);
}

void postBundleBill(const QString& number) {
    postComposition(bundleKind, number);
}

} // namespace business
