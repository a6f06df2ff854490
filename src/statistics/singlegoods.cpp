/*
 * Works out how one goods item sold in a year, a month and a day, and keeps the result as work
 * rows for display. buildSingleGoodsAnalysis sums the sales lines and then the return lines into
 * one Totals, values the item's quantity at a single unit cost and stores thirteen figures under
 * the work key. singleGoodsAnalysis only reads those rows back, so the build must have run with
 * the same key first. The daily and monthly series stand apart: they query the stock ledger
 * directly and leave the work rows alone.
 */
#include "statistics/singlegoods.h"

#include "business/rounding.h"
#include "forms/conditions.h"
#include "platform/db/like.h"
#include "platform/db/resultset.h"
#include "platform/db/transaction.h"
#include "schema/datamodule.h"

#include <QStringList>
#include <array>

namespace statistics {

namespace {

// One figure per period: the year, the month and the day.
using Figures = std::array<double, 3>;

// Net quantity and amount of the three sets of goods in the three periods.
struct Totals {
    // The first index is the set of goods, in the order of the enum All, Class, Goods below; the
    // second is the period: year, month, day.
    Figures quantity[3]{}; // all goods, the class, the item
    Figures amount[3]{};
};

// Adds the sums of one kind of lines (sales, or returns with sign -1) to the totals: one pass
// over the lines of the year summed per document date, which the periods then take up.
void addLines(Totals& totals, double sign, const QString& lineTable, const QString& headerTable,
              const QString& prefix, const QString& dateColumn, const QString& goodsCode,
              const QString& classCode, const QDate& today) {
    const QString year = today.toString("yyyy");
    const QString month = today.toString("yyyy-MM");
    const QString day = today.toString("yyyy-MM-dd");
    const QString inClass = "l.g_sn in (select g_sn from jxc_goods where gc_sn like ? escape '\\')";
    // The values must follow the order of the placeholders: the class pattern twice because %5
    // occurs twice, the goods code twice, then the year bounds. Dates compare as text, so for 2024
    // the bounds '2024' and '2025' take in '2024-01-01' to '2024-12-31', whatever time follows the
    // day.
    const db::ResultSet rows = schema::database().select(db::Statement(
        QString("select substr(h.%1, 1, 10), coalesce(sum(l.%2sl), 0), coalesce(sum(l.%2zje), 0), "
                "coalesce(sum(case when %5 then l.%2sl else 0 end), 0), "
                "coalesce(sum(case when %5 then l.%2zje else 0 end), 0), "
                "coalesce(sum(case when l.g_sn = ? then l.%2sl else 0 end), 0), "
                "coalesce(sum(case when l.g_sn = ? then l.%2zje else 0 end), 0) "
                "from %3 l join %4 h on h.gl_djh = l.gl_djh where h.%1 >= ? and h.%1 < ? group by substr(h.%1, 1, 10)")
            .arg(dateColumn, prefix, lineTable, headerTable, inClass),
        {db::likeStartsWith(classCode), db::likeStartsWith(classCode), goodsCode, goodsCode, year,
         QString::number(year.toInt() + 1)}));
    for (int r = 0; r < rows.recordCount(); ++r) {
        const QString date = rows.textAt(r, 0);
        // A document of the year; of this month; of today.
        const bool periods[3] = {date.startsWith(year), date.startsWith(month), date.startsWith(day)};
        // The periods nest: a row dated today is added to the day, the month and the year.
        for (int period = 0; period < 3; ++period) {
            if (!periods[period]) continue;
            for (int set = 0; set < 3; ++set) {
                // Column 0 is the date, followed by a quantity and amount pair per set: columns 1
                // and 2 for all goods, 3 and 4 for the class, 5 and 6 for the item.
                totals.quantity[set][period] += sign * rows.valueAt(r, 1 + set * 2).toDouble();
                totals.amount[set][period] += sign * rows.valueAt(r, 2 + set * 2).toDouble();
            }
        }
    }
}

// The percentage to two decimals: 30 of 120 gives 25. A period without sales has a whole of 0 and
// gives 0 instead of dividing by it.
double share(double part, double whole) {
    return whole == 0 ? 0 : business::roundTo(part * 100 / whole, 2);
}

} // namespace

double singleGoodsCost(const QString& goodsCode) {
    const db::ResultSet stock = schema::database().select(
        db::Statement("select kc_cbj from jxc_kcsp where g_sn = ? order by id limit 1", {goodsCode}));
    // The stock row with the lowest id decides, even when its cost is 0; the average cost is read
    // only when there is no stock row.
    if (!stock.isEmpty()) return stock.valueAt(0, 0).toDouble();
    const db::ResultSet goods = schema::database().select(
        db::Statement("select coalesce(g_pjjj, 0) from jxc_goods where g_sn = ?", {goodsCode}));
    return goods.isEmpty() ? 0 : goods.valueAt(0, 0).toDouble();
}

void buildSingleGoodsAnalysis(const QString& goodsCode, const QDate& today, const QString& workKey) {
    db::Connection& db = schema::database();
    const db::ResultSet goods =
        db.select(db::Statement("select coalesce(gc_sn, '') from jxc_goods where g_sn = ?", {goodsCode}));
    const QString classCode = goods.isEmpty() ? QString() : goods.textAt(0, 0);

    Totals totals;
    addLines(totals, 1, "jxc_lsxssp", "jxc_lsxsd", "ls_", "ls_xsrq", goodsCode, classCode, today);
    // The same sums over the return documents, taken off the sales by the sign. A period with more
    // returned than sold therefore ends up negative.
    addLines(totals, -1, "jxc_xsthsp", "jxc_xsthd", "th_", "th_xsrq", goodsCode, classCode, today);

    const double cost = singleGoodsCost(goodsCode);
    struct Item {
        int number;
        QString caption;
        Figures figures;
    };
    enum { All, Class, Goods };
    const Figures& quantity = totals.quantity[Goods];
    const Figures& amount = totals.amount[Goods];
    auto each = [](auto value) {
        Figures out{};
        for (int p = 0; p < 3; ++p)
            out[p] = value(p);
        return out;
    };
    // One unit cost serves all three periods. The profit is taken from the rounded cost, so the
    // two figures shown add up to the amount: 10 sold for 45 at a cost of 3 give a cost of 30, a
    // profit of 15 and a margin of 33.33.
    const Figures salesCost = each([&](int p) { return business::roundAmount(quantity[p] * cost); });
    const Figures gross = each([&](int p) { return business::roundAmount(amount[p] - salesCost[p]); });
    // The numbers are stored in ts_dzl, and singleGoodsAnalysis selects by them, so a renumbered
    // item needs its range changed too.
    const QList<Item> items{
        {1, "全部数量", totals.quantity[All]},
        {2, "全部金额", totals.amount[All]},
        {3, "本类数量", totals.quantity[Class]},
        {4, "本类金额", totals.amount[Class]},
        {5, "销售数量", quantity},
        {6, "销售金额(元)", amount},
        {7, "销售量占全部商品的百分比(%)", each([&](int p) { return share(quantity[p], totals.quantity[All][p]); })},
        {8, "销售额占全部商品的百分比(%)", each([&](int p) { return share(amount[p], totals.amount[All][p]); })},
        {9, "销售量占本类商品的百分比(%)", each([&](int p) { return share(quantity[p], totals.quantity[Class][p]); })},
        {10, "销售额占本类商品的百分比(%)", each([&](int p) { return share(amount[p], totals.amount[Class][p]); })},
        {11, "销售毛利(元)", gross},
        {12, "销售毛利率(%)", each([&](int p) { return share(gross[p], amount[p]); })},
        {13, "销售成本(元)", salesCost},
    };

    db::Transaction tx(db);
    // Clears the key whatever goods its rows were for, so a key holds the analysis of one item at
    // a time. Delete and inserts share the transaction, so readers don't meet a half-filled set.
    db.exec(db::Statement("delete from jxc_tempspxf where a_name = ?", {workKey}));
    for (const Item& item : items)
        db.exec(db::Statement("insert into jxc_tempspxf (a_name, g_sn, ts_dzl, ts_note, ts_dj, ts_sl, "
                              "ts_zje) values (?, ?, ?, ?, ?, ?, ?)",
                              {workKey, goodsCode, item.number, item.caption, item.figures[0],
                               item.figures[1], item.figures[2]}));
    tx.commit();
}

db::Statement singleGoodsAnalysis(const QString& workKey) {
    return db::Statement(
        "select ts_dzl, ts_note, ts_dj, ts_sl, ts_zje from jxc_tempspxf where a_name = ? and "
        "ts_dzl >= 5 and ts_dzl <= 13 order by ts_dzl",
        {workKey});
}

// A day without sales or returns yields no row, not a row with 0.
db::Statement dailyGoodsSales(const QString& goodsCode, const QDate& begin, const QDate& end) {
    return db::Statement("select gl_kdrq as rq, sum(gl_sl) as sl from jxc_goodslist where g_sn = ? and gl_flag "
                         "in ('xs', 'xt') and gl_kdrq >= ? and gl_kdrq <= ? group by gl_kdrq order by gl_kdrq",
                         {goodsCode, forms::periodStart(begin), forms::periodEnd(end)});
}

// The months compare as text, which works because "yyyy-MM" sorts in date order. Both ends count:
// "2024-02" to "2024-04" covers three months.
db::Statement monthlyGoodsSales(const QString& goodsCode, const QString& beginMonth, const QString& endMonth) {
    return db::Statement("select substr(gl_kdrq, 1, 7) as rq, sum(gl_sl) as sl from jxc_goodslist where g_sn = ? "
                         "and gl_flag in ('xs', 'xt') and substr(gl_kdrq, 1, 7) >= ? and substr(gl_kdrq, 1, 7) "
                         "<= ? group by substr(gl_kdrq, 1, 7) order by 1",
                         {goodsCode, beginMonth, endMonth});
}

} // namespace statistics
