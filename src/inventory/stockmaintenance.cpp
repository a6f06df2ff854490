/*
 * Recalculates the stock tables, compares them with the ledger, brings the two into line, lists
 * present and past stock, and sets average costs by hand. A stock row in jxc_kcsp holds a pair of
 * goods and warehouse; its counterpart is the pair's last row in jxc_goodslist. For a
 * synchronisation, the result of stockCheckStatement goes through checkedPairs to
 * synchroniseStock, which reads the figures again under locks before it writes. The writing
 * functions also keep the goods' own totals or averages in jxc_goods and the month rows in step,
 * so their order of noting, writing and finishing matters.
 */
#include "inventory/stockmaintenance.h"

#include "business/posting_common.h"
#include "business/rounding.h"
#include "business/session.h"
#include "business/stock.h"
#include "business/stockledger.h"
#include "business/systemparams.h"
#include "forms/conditions.h"
#include "forms/warehouses.h"
#include "platform/db/resultset.h"
#include "platform/db/valuelist.h"
#include "platform/db/valuetext.h"
#include "platform/db/writelocks.h"
#include "schema/datamodule.h"

#include <QHash>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QStringList>
#include <cmath>

namespace inventory {

namespace {

bool allWarehouses(const QString& warehouse) {
    return warehouse.isEmpty() || warehouse == "-1";
}

// The system's rounding (half away from zero after adding 0.000000001) of an expression of the
// code's own text, to a bound number of places.
QString rounded(const QString& expression) {
    // The expression is inserted three times, so it must hold no placeholder of its own; the one
    // placeholder left is the number of places. The small addition lifts values that binary
    // storage holds just under a half: 2.675 to two places becomes 2.68 instead of 2.67.
    return QString("round((%1) + case when (%1)<0 then -0.000000001 else 0.000000001 end, ?)")
        .arg(expression);
}

// The places of stock values: the total places while "合计金额保留" is on, else the amount places.
int valuePlaces() {
    return business::totalPlaces();
}

QString comparedColumn() {
    return separateStockStep() ? "k.kc_zsl" : "k.kc_sl";
}

} // namespace

void recalculateStock(const QString& start, const QString& warehouse) {
    db::Connection& db = schema::database();
    const bool all = allWarehouses(warehouse);
    db.exec(db::Statement(
        "delete from jxc_goodslist where gl_flag='qc' and ghs_name in ('期初结转', '库存同步')"));

    // A pair with several stock rows keeps its first, holding what all of them held.
    const QString chosen = all ? QString() : QString(" where ck_sn=?");
    // Holds one value exactly when the condition text has its placeholder; the two statements that
    // merge duplicates below both use it.
    const QVariantList chosenValue = all ? QVariantList() : QVariantList{warehouse};
    const QString firstRows =
        "select min(id) from jxc_kcsp" + chosen + " group by g_sn, ck_sn having count(*)>1";
    // The sums must be stored before the other rows are deleted. Two rows of a pair with 3 and 4
    // leave the first holding 7. As one row a pair is updated, no sum reads a figure that was
    // already summed.
    db.exec(db::Statement(
        "update jxc_kcsp set "
        "kc_sl=(select sum(coalesce(d.kc_sl, 0)) from jxc_kcsp d where d.g_sn=jxc_kcsp.g_sn and "
        "d.ck_sn=jxc_kcsp.ck_sn), "
        "kc_zsl=(select sum(coalesce(d.kc_zsl, 0)) from jxc_kcsp d where d.g_sn=jxc_kcsp.g_sn and "
        "d.ck_sn=jxc_kcsp.ck_sn), "
        "kc_xssl=(select sum(coalesce(d.kc_xssl, 0)) from jxc_kcsp d where d.g_sn=jxc_kcsp.g_sn "
        "and d.ck_sn=jxc_kcsp.ck_sn) where id in (" +
            firstRows + ")",
        chosenValue));
    // The inner select spans the whole table, so the warehouse condition is what leaves other
    // warehouses' duplicates alone.
    db.exec(db::Statement(
        "delete from jxc_kcsp where id not in (select min(id) from jxc_kcsp group by g_sn, ck_sn)" +
            QString(all ? "" : " and ck_sn=?"),
        chosenValue));

    QString pairs = "select g_sn, ck_sn from jxc_kcsp where g_sn<>?";
    QVariantList pairValues{business::reservedGoodsCode};
    if (!all) {
        pairs += " and ck_sn=?";
        pairValues << warehouse;
    }
    // The work list comes from the stock rows, after the merge, so each pair is recomputed once. A
    // pair that has ledger rows but no stock row is not visited.
    const db::ResultSet stockRows = db.select(db::Statement(pairs + " order by ck_sn, g_sn", pairValues));
    for (int i = 0; i < stockRows.recordCount(); ++i)
        business::updateglist(stockRows.textAt(i, 0), stockRows.textAt(i, 1), start);

    // The total spans all warehouses even when one was recalculated, because g_kc belongs to the
    // goods and not to a pair. Goods without stock rows get 0 through coalesce.
    db.exec(db::Statement("update jxc_goods set g_kc=coalesce((select sum(k.kc_sl) from jxc_kcsp k where "
                          "k.g_sn=jxc_goods.g_sn), 0)"));
    // Used both as the new value and in the where clause, so that rows already holding the right
    // figure are not written.
    const QString sold = "coalesce((select sum(l.gl_sl) from jxc_goodslist l where l.g_sn=jxc_kcsp.g_sn and "
                         "l.ck_sn=jxc_kcsp.ck_sn and l.gl_flag in ('xs', 'xt')), 0)";
    db.exec(db::Statement("update jxc_kcsp set kc_xssl=" + sold + " where coalesce(kc_xssl, 0)<>" + sold));
    // The opening rows removed may be of any date and warehouse, and every cost may have moved:
    // every month row is taken again from the stock and the ledger as they now stand.
    business::updateMonthStockSnapshots();
}

bool separateStockStep() {
    const business::SystemParams& p = business::systemParams();
    return business::isOn(p.cs_sprk) || business::isOn(p.cs_spck);
}

db::Statement stockCheckStatement(const QString& warehouse, const QString& key) {
    forms::Conditions where;
    where.add(QString("round(coalesce(%1, 0)-coalesce(l.gl_kc, 0), 6)<>0").arg(comparedColumn()));
    where.code("k.ck_sn", allWarehouses(warehouse) ? QString() : warehouse);
    forms::restrictToOperatorWarehouses(where, "k.ck_sn");
    where.keyword({"g.g_sn", "g.g_name", "g.g_jm", "g.gg_name", "g.color_name", "c.ck_name"}, key);
    // The inner join picks one ledger row per pair: the latest gl_kdrq and, among equal dates, the
    // highest id. The difference is rounded to 6 places in the condition, so a remainder such as
    // 0.1+0.2-0.3 in floating point does not list a pair.
    return where.statement(
        "select g.g_sn, g.g_name, g.g_jm, g.dw_name, g.gg_name, g.color_name, g.g_pjjj, k.ck_sn, c.ck_name, "
        "k.kc_sl, k.kc_zsl, l.gl_kc, l.gl_kczje from jxc_kcsp k inner join jxc_goods g on g.g_sn=k.g_sn "
        "inner join jxc_goodslist l on l.id=(select b.id from jxc_goodslist b where b.g_sn=k.g_sn and "
        "b.ck_sn=k.ck_sn order by b.gl_kdrq desc, b.id desc limit 1) left join jxc_ckxx c on c.ck_sn=k.ck_sn",
        " order by g.g_sn, k.ck_sn");
}

QVector<CheckedPair> checkedPairs(const db::ResultSet& list) {
    QVector<CheckedPair> pairs;
    // Columns are found by name, so the select may reorder them, but the names must stay as
    // stockCheckStatement gives them. An empty figure is read as 0.
    const int goods = list.columnIndex("g_sn"), warehouse = list.columnIndex("ck_sn"),
              name = list.columnIndex("ck_name"), physical = list.columnIndex("kc_sl"),
              book = list.columnIndex("kc_zsl"), balance = list.columnIndex("gl_kc"),
              value = list.columnIndex("gl_kczje");
    for (int r = 0; r < list.recordCount(); ++r)
        pairs.push_back({list.textAt(r, goods), list.textAt(r, warehouse), list.textAt(r, name),
                         list.valueAt(r, physical).toDouble(), list.valueAt(r, book).toDouble(),
                         list.valueAt(r, balance).toDouble(), list.valueAt(r, value).toDouble()});
    return pairs;
}

// The position in the list is the direction number that synchroniseStock tests, so reordering the
// texts would change what each choice does. Directions 2 and 3 exist only with a separate step.
QStringList syncDirections(bool separateStep) {
    if (!separateStep) return {"用结存数量替换当前库存数量", "用当前库存数量替换结存数量"};
    return {"用结存数量替换帐面库存数量", "用帐面库存数量替换结存数量", "用当前库存数量替换帐面库存数量",
            "用帐面库存数量替换当前库存数量"};
}

namespace {

// The adjusting ledger row that makes the pair's balance the stock; none when it is already.
QVector<business::ColumnValue> syncRowOf(const CheckedPair& pair, double stock) {
    // With stock 12, balance 10 and a cost of 2, the row carries a quantity of 2 and an amount of
    // 4, and ends at a balance of 12 worth 24. A stock below the balance gives a negative quantity
    // and amount.
    const double difference = business::roundQuantity(stock - pair.balance);
    // The empty list tells the caller to append nothing for this pair.
    if (difference == 0) return {};
    const QString today = business::todayText();
    const double cost = business::roundAmount(business::getCostAtDate(pair.goods, pair.warehouse, today));
    const business::GoodsInfo info = business::goodsInfo(pair.goods);
    const double amount = business::roundTotal(cost * difference);
    return {{"gl_flag", "qc"},
            {"gl_djh", ""},
            {"u_name", ""},
            {"ghs_sn", ""},
            {"gl_fdmc", ""},
            {"gl_checker", ""},
            {"gl_kdrq", today},
            {"gl_chkrq", today},
            {"g_sn", pair.goods},
            {"g_name", info.name},
            {"g_jm", info.mnemonic},
            {"dw_name", info.unit},
            {"gg_name", info.sizeModel},
            {"color_name", info.colour},
            {"gl_dj", cost},
            {"gl_pjjj", cost},
            {"gl_taxdj", cost},
            {"gl_sl", difference},
            {"gl_sysl", difference},
            {"gl_zje", amount},
            {"gl_je", amount},
            {"gl_lr", 0},
            {"gl_dqkc", 0},
            {"gl_tax", 0},
            {"gl_taxje", 0},
            {"gl_lsj", 0},
            {"gl_dzl", 1},
            {"a_name", business::session().a_name},
            {"ck_sn", pair.warehouse},
            {"ck_name", pair.warehouseName},
            {"ghs_name", "同步"},
            {"gl_sqsl", pair.balance},
            {"gl_sqje", pair.balanceValue},
            {"gl_kc", stock},
            {"gl_kczje", business::roundTotal(cost * stock)},
            {"gl_note", "库存同步"}};
}

using PairKey = QPair<QString, QString>; // goods, warehouse

// The listed pairs as they stand now, read under their stock-row locks in one statement for the
// whole list: the listed figures may be minutes old, and a till may have sold since. A pair
// without a stock row or ledger row is left out (and so left alone); a pair listed twice (it has
// two stock rows) comes once, from its first stock row.
QVector<CheckedPair> freshPairs(const QVector<CheckedPair>& listed) {
    db::Connection& db = schema::database();
    QVector<QVariantList> keys;
    // Collects the keys already taken, so that the value list holds each pair once.
    QSet<PairKey> seen;
    for (const CheckedPair& pair : listed)
        if (!seen.contains({pair.goods, pair.warehouse})) {
            seen.insert({pair.goods, pair.warehouse});
            keys.push_back({pair.goods, pair.warehouse});
        }
    // Leaves before a value list without rows would be built.
    if (keys.isEmpty()) return {};
    const db::RowList list = db::rowList(db, {db::ListType::Text, db::ListType::Text}, keys);
    // Both joins are tied to a single id, the lowest stock row and the last ledger row, so a pair
    // gives at most one result row. The ledger row is chosen by the same order as in
    // stockCheckStatement, so both mean the same balance.
    const db::ResultSet found = db.select(db::Statement(
        "select v.column1, v.column2, k.kc_sl, k.kc_zsl, l.gl_kc, l.gl_kczje from (" + list.select +
            ") v inner join jxc_kcsp k on k.id=(select min(s.id) from jxc_kcsp s where s.g_sn=v.column1 and "
            "s.ck_sn=v.column2) inner join jxc_goodslist l on l.id=(select b.id from jxc_goodslist b where "
            "b.g_sn=k.g_sn and b.ck_sn=k.ck_sn order by b.gl_kdrq desc, b.id desc limit 1)",
        list.values));
    // Maps a pair to its row in the result, because the select has no order of its own while the
    // output follows the listed order.
    QHash<PairKey, int> rowOf;
    for (int r = 0; r < found.recordCount(); ++r)
        rowOf.insert({found.textAt(r, 0), found.textAt(r, 1)}, r);
    QVector<CheckedPair> pairs;
    for (const CheckedPair& pair : listed) {
        const auto row = rowOf.constFind({pair.goods, pair.warehouse});
        if (row == rowOf.constEnd()) continue;
        // The copy keeps the listed warehouse name, which the select does not read; the four
        // figures are then replaced.
        CheckedPair fresh = pair;
        fresh.physical = found.valueAt(*row, 2).toDouble();
        fresh.book = found.valueAt(*row, 3).toDouble();
        fresh.balance = found.valueAt(*row, 4).toDouble();
        fresh.balanceValue = found.valueAt(*row, 5).toDouble();
        pairs.push_back(fresh);
        // Once taken, the key is gone, so a second listing of the pair finds nothing and is
        // skipped.
        rowOf.remove({pair.goods, pair.warehouse});
    }
    return pairs;
}

} // namespace

// Works in a fixed order: lock the pairs, read them afresh, note the rows whose physical stock
// will move, then write either the ledger (direction 1) or the stock columns (the others). Figures
// in the given pairs are not used for writing, only their keys and warehouse names.
void synchroniseStock(const QVector<CheckedPair>& pairs, int direction, bool separateStep) {
    db::Connection& db = schema::database();
    QVector<db::WriteLock> locks;
    for (const CheckedPair& pair : pairs)
        locks.append({db::LockClass::StockRow, db::lockKey(pair.goods, pair.warehouse)});
    // The locks must be held before freshPairs reads; otherwise a sale between the read and the
    // write would be overwritten by an older figure.
    db::takeWriteLocks(db, locks);
    // The month rows move by what the synchronisation changes, as a posting's do.
    business::StockTotalsScope totals;
    // Without a separate step both columns are to show one figure. The statement has no condition,
    // so it levels the stock rows that are not listed too.
    if (!separateStep && direction == 1) db.exec(db::Statement("update jxc_kcsp set kc_zsl=kc_sl"));
    const QVector<CheckedPair> freshList = freshPairs(pairs);
    // These are the two cases that write kc_sl below. A new direction that changes kc_sl must be
    // added here as well, or its rows would change without having been noted.
    const bool physicalMoves = (!separateStep && direction == 0) || (separateStep && direction == 3);
    if (physicalMoves) {
        // Noted before any of them changes, a warehouse's pairs in one read.
        QMap<QString, QStringList> goodsByWarehouse;
        for (const CheckedPair& pair : freshList)
            goodsByWarehouse[pair.warehouse] << pair.goods;
        for (auto each = goodsByWarehouse.cbegin(); each != goodsByWarehouse.cend(); ++each)
            business::noteStockRowChanges(each.value(), each.key());
    }
    if (direction == 1) {
        // The ledger follows the stock (the physical stock, which the book stock has just taken, or
        // the book stock): one adjusting row a pair, all of them in one statement.
        QStringList goods;
        for (const CheckedPair& pair : freshList)
            if (!goods.contains(pair.goods)) goods << pair.goods;
        // The goods are gathered once each, since the same goods may be listed in several
        // warehouses, and before the loop in which syncRowOf asks for their details.
        const business::GoodsInfoReads goodsRead(goods);
        // Pairs that already agree add no row, so this may be shorter than the list of pairs.
        QVector<QVector<business::ColumnValue>> rows;
        for (const CheckedPair& pair : freshList)
            if (QVector<business::ColumnValue> row =
                    syncRowOf(pair, separateStep ? pair.book : pair.physical);
                !row.isEmpty())
                rows.push_back(std::move(row));
        business::appendRows("jxc_goodslist", rows);
    }
    // A stock column (or two) takes one of each pair's figures: every pair in one statement, and
    // the goods' totals after it in another.
    const auto setStock = [&](const QString& columns, double CheckedPair::*figure, bool refreshGoods) {
        // The columns text refers to fresh.column3, and the member pointer chooses which figure of
        // the pair fills it. The two are passed separately and must be chosen together.
        QVector<QVariantList> rows;
        QStringList goods;
        for (const CheckedPair& pair : freshList) {
            rows.push_back({pair.goods, pair.warehouse, pair.*figure});
            if (!goods.contains(pair.goods)) goods << pair.goods;
        }
        // No pair was left after the fresh read, so there is nothing to build an update from.
        if (rows.isEmpty()) return;
        using enum db::ListType;
        // The types follow the order of the values pushed above: column1 is the goods, column2 the
        // warehouse, column3 the figure.
        const db::RowList list = db::rowList(db, {Text, Text, Real}, rows);
        db.exec(
            db::Statement("update jxc_kcsp set " + columns + " from (" + list.select +
                              ") fresh where jxc_kcsp.g_sn=fresh.column1 and jxc_kcsp.ck_sn=fresh.column2",
                          list.values));
        // The total g_kc sums kc_sl alone, so direction 2, which changes just the book stock,
        // passes false. The refresh has to follow the update it sums over.
        if (refreshGoods)
            db.exec(db::Statement("update jxc_goods set g_kc=coalesce((select sum(k.kc_sl) from jxc_kcsp k "
                                  "where k.g_sn=jxc_goods.g_sn), 0) where " +
                                      db::textListCondition(db, "g_sn"),
                                  {db::textListValue(goods)}));
    };
    // Take physical 12, book 11 and balance 10. Without a separate step, direction 0 sets both
    // columns to 10. With it, direction 0 sets the book stock to 10, direction 2 sets it to 12,
    // and direction 3 sets the physical stock to 11. Direction 1 matches no branch, its ledger
    // rows being already appended.
    if (!separateStep && direction == 0)
        setStock("kc_sl=fresh.column3, kc_zsl=fresh.column3", &CheckedPair::balance, true);
    else if (separateStep && direction == 0)
        setStock("kc_zsl=fresh.column3", &CheckedPair::balance, true);
    else if (separateStep && direction == 2)
        setStock("kc_zsl=fresh.column3", &CheckedPair::physical, false);
    else if (separateStep && direction == 3)
        setStock("kc_sl=fresh.column3", &CheckedPair::book, true);
    // Comes after the last stock and ledger write, so that all of them fall inside the scope
    // opened at the start.
    totals.finish();
}

// An operator cannot be bound as a value, so currentStockStatement writes it into the SQL text,
// and does so only if it is in this list.
const QStringList& stockComparisons() {
    static const QStringList comparisons{"=", ">=", "<=", "<>", ">", "<"};
    return comparisons;
}

// Builds three levels: s sums the stock rows per goods, t joins the goods' details and rounds the
// average cost, and the outermost select multiplies that cost by the stock. The warehouse limits
// sit in s, while the filters on goods and on the summed stock sit in t.
db::Statement currentStockStatement(const CurrentStockFilter& filter) {
    const bool all = allWarehouses(filter.warehouse);
    forms::Conditions stockRows;
    stockRows.add("k.g_sn<>?", {business::reservedGoodsCode});
    if (!all) stockRows.add("k.ck_sn=?", {filter.warehouse});
    forms::restrictToOperatorWarehouses(stockRows, "k.ck_sn");
    // One warehouse: its cost; all of them: the book-stock weighted average, or the goods'
    // average where the book stock sums to 0.
    const QString cost =
        all ? "case when round(sum(k.kc_zsl), 6)<>0 then abs(sum(k.kc_zsl*k.kc_cbj)/sum(k.kc_zsl)) "
              "end"
            : "max(k.kc_cbj)";
    // Over all warehouses, 10 at cost 2 and 30 at cost 4 give (20+120)/40=3.5. When the book stock
    // sums to 0 the case yields null, which the coalesce further down replaces with the goods' own
    // average. Grouping leaves one row per goods, so the join to jxc_goods repeats none.
    const db::Statement stock = stockRows.statement(
        "select k.g_sn, sum(k.kc_sl) as kcsl, sum(k.kc_zsl) as kczsl, sum(k.kc_xssl) as xssl, " + cost +
            " as cost from jxc_kcsp k",
        " group by k.g_sn");

    forms::Conditions where;
    where.add("g.g_sn<>?", {business::reservedGoodsCode});
    if (!filter.classCode.isEmpty()) where.keyword({"g.gc_sn"}, filter.classCode, forms::Match::Prefix);
    where.keyword({"g.g_sn", "g.g_jm", "g.g_name", "g.gg_name", "g.g_sptm", "g.color_name"}, filter.key);
    // Tests the sum, so negative stock stays in the list, as does a null sum not at all.
    if (filter.withoutZero) where.add("s.kcsl<>0");
    if (!filter.withDisabled) where.add("coalesce(g.g_jy, 0)=0");
    if (filter.bySupplier) where.add("coalesce(g.ghs_sn, '')=?", {filter.supplier});
    // An empty or unknown comparison adds no condition, and the quantity is then ignored.
    if (stockComparisons().contains(filter.comparison))
        where.add(QString("s.kcsl%1?").arg(filter.comparison), {filter.quantity});

    const int amountPlaces = business::systemParams().cs_xsws;
    const QString average = rounded(all ? "coalesce(s.cost, g.g_pjjj, 0)" : "coalesce(s.cost, 0)");
    // Bound in the order of the text: the places of kczje in the outer select, the places of the
    // average, then the values of the inner stock select. The value is taken from the rounded
    // average: 3 pieces at 3.33 give 9.99, even if the unrounded cost was 10/3.
    QVariantList head{valuePlaces(), amountPlaces};
    head << stock.values;
    // The goods' columns that the list shows, not all of them: its print binds what it reads.
    return where.statement(
        "select t.*, " + rounded("t.cbjj*t.kcsl") +
            " as kczje from (select g.g_sn, g.g_name, g.dw_name, g.gg_name, g.color_name, "
            "g.hj_name, g.g_scjj, g.g_sj, g.g_sccs, g.g_jy, g.g_bz, g.g_zdkc, gc.gc_name, s.kcsl, s.kczsl, "
            "s.xssl, " +
            average + " as cbjj, coalesce(g.g_sj, 0)*s.kcsl as xszje from jxc_goods g inner join (" +
            stock.sql + ") s on s.g_sn=g.g_sn left join jxc_goodsclass gc on gc.gc_sn=g.gc_sn",
        ") t order by t.g_sn", head);
}

// The warehouse is compared as it stands: "-1" or an empty code has no special meaning here,
// unlike in the other queries.
db::Statement historyStockStatement(const QString& warehouse, const QString& cutOff, const QString& classCode,
                                    const QString& key) {
    forms::Conditions where;
    where.add("k.ck_sn=?", {warehouse});
    where.add("coalesce(g.g_jy, 0)=0");
    where.add("g.g_sn<>?", {business::reservedGoodsCode});
    if (!classCode.isEmpty()) where.keyword({"g.gc_sn"}, classCode, forms::Match::Prefix);
    where.keyword({"g.g_sn", "g.g_name", "g.g_jm", "g.gg_name", "g.color_name", "c.ck_name"}, key);
    // The cut-off keeps its first ten characters and gets the end of the day, so a row of
    // "2024-05-31 14:20:00" counts for "2024-05-31". Its placeholder stands in the join, ahead of
    // the conditions, so it is handed over as a leading value. Pairs without a ledger row by then
    // drop out through the inner join.
    return where.statement("select g.g_sn, g.g_name, gc.gc_name, g.dw_name, g.gg_name, g.color_name, "
                           "l.gl_kc, l.gl_pjjj, l.gl_kczje "
                           "from jxc_kcsp k inner join jxc_goods g on g.g_sn=k.g_sn inner join jxc_goodslist "
                           "l on l.id=(select b.id "
                           "from jxc_goodslist b where b.g_sn=k.g_sn and b.ck_sn=k.ck_sn and b.gl_kdrq<=? "
                           "order by b.gl_kdrq desc, "
                           "b.id desc limit 1) left join jxc_goodsclass gc on gc.gc_sn=g.gc_sn left join "
                           "jxc_ckxx c on c.ck_sn=k.ck_sn",
                           " order by g.g_sn", {cutOff.left(10) + " 23:59:59"});
}

QString setAverageCost(const QString& goods, const QString& warehouse, double cost) {
    // Returns before the first write. A cost of 0 is accepted.
    if (cost < 0) return "商品均价不能为负数！";
    db::Connection& db = schema::database();
    // The stock's value and the last ledger row's move the month rows, as a posting's do.
    business::StockTotalsScope totals;
    // Must run before the pair's rows are updated. It passes the date of the ledger row with the
    // highest id, the same row that lastRow changes below.
    const auto note = [&](const QString& warehouse) {
        business::noteStockRowChange(goods, warehouse,
                                     schema::getValue(db::Statement(
                                         "select gl_kdrq from jxc_goodslist where id=(select max(b.id) from "
                                         "jxc_goodslist b where b.g_sn=? and b.ck_sn=?)",
                                         {goods, warehouse})));
    };
    // The cost is bound twice, as the new average and as the factor for the value: a balance of 10
    // at 2.5 becomes 25. The row is chosen by highest id, whatever its date.
    const QString lastRow =
        "update jxc_goodslist set gl_pjjj=?, gl_kczje=gl_kc*? where id=(select max(b.id) from "
        "jxc_goodslist b where b.g_sn=? and b.ck_sn=?)";
    if (!allWarehouses(warehouse)) {
        note(warehouse);
        db.exec(
            db::Statement("update jxc_kcsp set kc_cbj=? where g_sn=? and ck_sn=?", {cost, goods, warehouse}));
        db.exec(db::Statement(lastRow, {cost, cost, goods, warehouse}));
        // Read after the update above, so the new cost already counts in the goods' average over
        // all warehouses.
        const db::ResultSet sums = db.select(
            db::Statement("select sum(kc_cbj*kc_zsl), sum(kc_zsl) from jxc_kcsp where g_sn=?", {goods}));
        const double book = db::roundToStorage(sums.valueAt(0, 1).toDouble());
        // The zero test avoids dividing by an empty book stock; the 0.0 it gives then makes the
        // next step skip the goods row.
        const double average =
            book == 0 ? 0.0 : business::roundAmount(std::fabs(sums.valueAt(0, 0).toDouble() / book));
        // An average of 0 leaves the goods' earlier average in place.
        if (average != 0)
            db.exec(db::Statement("update jxc_goods set g_pjjj=?, g_cbj=? where g_sn=?",
                                  {average, average, goods}));
        totals.finish();
        return QString();
    }
    // Takes warehouses that have a stock row, a ledger row or both, since either kind is about to
    // change. The union removes repeats, so each is noted once.
    const db::ResultSet stocked =
        db.select(db::Statement("select distinct ck_sn from jxc_kcsp where g_sn=? union select distinct "
                                "ck_sn from jxc_goodslist where g_sn=?",
                                {goods, goods}));
    for (int i = 0; i < stocked.recordCount(); ++i)
        note(stocked.textAt(i, 0));
    db.exec(db::Statement("update jxc_kcsp set kc_cbj=? where g_sn=?", {cost, goods}));
    // All warehouses now share one cost, so it is the goods' average as well and needs no
    // weighting. Here a cost of 0 is written too.
    db.exec(db::Statement("update jxc_goods set g_pjjj=?, g_cbj=? where g_sn=?", {cost, cost, goods}));
    const db::ResultSet warehouses =
        db.select(db::Statement("select distinct ck_sn from jxc_goodslist where g_sn=?", {goods}));
    // Each warehouse has its own last ledger row, hence one update per warehouse.
    for (int i = 0; i < warehouses.recordCount(); ++i)
        db.exec(db::Statement(lastRow, {cost, cost, goods, warehouses.textAt(i, 0)}));
    totals.finish();
    return QString();
}

} // namespace inventory
