// Times the stock-ledger recalculation over 1,000,000 ledger rows (20,000 goods-and-warehouse
// pairs of 50 rows) and the current stock query over 100,000 goods in 5 warehouses, each as the
// form runs it, against raw SQLite doing the same work in one transaction: for the
// recalculation the same reads per pair, the same running computation and the same writes of
// the changed rows, stock rows and goods; for the query the same statement with every column of
// every row read. Before every recalculation run the running fields are zeroed (not timed), so
// each run rewrites every row. Runs alternate between the two sides; prints the median and
// range of each and the ratio of the medians.
#include "benchshop.h"
#include "business/rounding.h"
#include "business/stockledger.h"
#include "business/systemparams.h"
#include "inventory/stockmaintenance.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "schema/creator.h"
#include "schema/productinfo.h"
#include "schema/tablelayouts.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cmath>
#include <functional>

namespace {

// Builds one database that serves two measurements, one that writes and one that only reads. fill
// makes stock rows for the large set of goods and ledger rows for the first of them; main narrows
// the stock table for the recalculation and restores it for the queries. Each measurement goes
// through alternate, whose spreads report prints. rawRecalculation takes movement kinds and
// rounding from the business functions, but the walk over the rows is written out here and has to
// be kept in step by hand.
constexpr int warehouses = 5;
const int ledgerGoods = bench::scaled(4000); // × 5 warehouses = 20,000 pairs
constexpr int rowsPerPair = 50;    // 1,000,000 ledger rows
const int queryGoods = bench::scaled(100000); // stocked in every warehouse
constexpr int recalcRepeats = 3;
constexpr int queryRepeats = 5;
// This is the date of the earliest ledger row, so the recalculation covers them all and each pair
// starts from zero.
const char* const start = "2020-01-01";

std::string warehouseCode(int w) {
    return std::to_string(100001 + w);
}

// The offset gives each code six digits, so text order equals number order; main relies on this
// when it cuts the stock table at a code.
std::string goodsCode(int g) {
    return "G" + std::to_string(100000 + g);
}

void fill() {
    bench::rawExec("begin");
    {
        bench::Raw warehouse("insert into jxc_ckxx (ck_sn, ck_name) values (?, ?)");
        for (int w = 0; w < warehouses; ++w)
            warehouse.text(1, warehouseCode(w)).text(2, "仓库" + std::to_string(w + 1)).run();
        bench::Raw goods(
            "insert into jxc_goods (g_sn, g_name, g_jm, dw_name, gg_name, color_name, gc_sn, g_kc, "
            "g_zdkc, g_jy, g_scjj, g_sj, g_pjjj) values (?, ?, ?, '个', 'M6', '黑', '01', 0, 5, 0, 3.5, "
            "6, 4)");
        bench::Raw stock(
            "insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) values (?, ?, ?, ?, ?, 0)");
        for (int g = 0; g < queryGoods; ++g) {
            const std::string code = goodsCode(g);
            goods.text(1, code).text(2, bench::shop::goodsName(g)).text(3, "sp" + std::to_string(g)).run();
            for (int w = 0; w < warehouses; ++w)
                stock.text(1, code)
                    .text(2, warehouseCode(w))
                    .number(3, (g + w) % 40)
                    .number(4, (g + w) % 40)
                    .number(5, 3 + (g % 9) * 0.25)
                    .run();
        }
        const char* flags[] = {"qc", "cj", "xs", "cj", "xs", "db", "xt", "cj", "bs", "xs"};
        bench::Raw ledger(
            "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_dj, gl_je, "
            "gl_zje, gl_sqsl, gl_sqje, gl_kc, gl_pjjj, gl_kczje) values (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, "
            "0, 0, 0)");
        // With the row index outermost, a pair's rows lie apart in insertion order, 20,000 rows
        // from one to the next at full size.
        for (int i = 0; i < rowsPerPair; ++i)
            for (int g = 0; g < ledgerGoods; ++g)
                for (int w = 0; w < warehouses; ++w) {
                    const char* flag = flags[i % 10];
                    // xs, xt and bs rows move 2 to 4, the others 5 to 8: for g = 1, row 2 (xs)
                    // gets 2 + 3 % 3 = 2 and row 3 (cj) gets 5 + 4 % 4 = 5.
                    const double quantity =
                        flag[0] == 'x' || flag[0] == 'b' ? 2 + (g + i) % 3 : 5 + (g + i) % 4;
                    const double price = 3 + ((g + i + w) % 13) * 0.25;
                    char date[32];
                    // Five rows a month, five days apart: row 13 falls on 2020-03-16 and row 49 on
                    // 2020-10-21. No two rows of a pair share a date.
                    std::snprintf(date, sizeof date, "2020-%02d-%02d", 1 + i / 5, 1 + i % 5 * 5);
                    ledger.text(1, flag)
                        .text(2, "D" + std::to_string(i))
                        .text(3, date)
                        .text(4, goodsCode(g))
                        .text(5, warehouseCode(w))
                        .number(6, quantity)
                        .number(7, price)
                        .number(8, quantity * price)
                        .number(9, quantity * price)
                        .run();
                }
    }
    bench::rawExec("commit");
    // Only the ledger's goods carry stock rows for the recalculation's walk: the query's other
    // goods have no ledger rows and are walked too, as the rule walks every stock row.
}

// rawRecalculation updates only rows whose stored fields differ, so with the previous run's
// results still in place it would have next to nothing to write.
void zeroRunningFields() {
    bench::rawExec("update jxc_goodslist set gl_sqsl=0, gl_sqje=0, gl_kc=0, gl_pjjj=0, gl_kczje=0");
}

void oursRecalculation() {
    db::Transaction tx(schema::database());
    inventory::recalculateStock(start, "-1");
    tx.commit();
}

// Only value is rounded, to six decimals, before the exact comparison: a stored 1.333333 matches a
// computed 1.3333333, while a stored figure with more decimals counts as different.
bool same(double stored, double value) {
    return stored == std::round(value * 1e6) / 1e6;
}

// The recalculation in raw SQLite: the same statements in the same order, the same arithmetic.
void rawRecalculation() {
    bench::rawExec("begin");
    bench::rawExec("delete from jxc_goodslist where gl_flag='qc' and ghs_name in ('期初结转', '库存同步')");
    // Folds a pair's duplicate stock rows into the one with the lowest id, and has to precede the
    // delete that drops the others: ids 3 and 8 holding 4 and 6 leave id 3 with 10. fill writes
    // one row per pair, so here there is nothing to fold.
    bench::rawExec(
        "update jxc_kcsp set kc_sl=(select sum(coalesce(d.kc_sl, 0)) from jxc_kcsp d where "
        "d.g_sn=jxc_kcsp.g_sn and d.ck_sn=jxc_kcsp.ck_sn), kc_zsl=(select sum(coalesce(d.kc_zsl, 0)) from "
        "jxc_kcsp d where d.g_sn=jxc_kcsp.g_sn and d.ck_sn=jxc_kcsp.ck_sn), kc_xssl=(select "
        "sum(coalesce(d.kc_xssl, 0)) from jxc_kcsp d where d.g_sn=jxc_kcsp.g_sn and d.ck_sn=jxc_kcsp.ck_sn) "
        "where id in (select min(id) from jxc_kcsp group by g_sn, ck_sn having count(*)>1)");
    bench::rawExec(
        "delete from jxc_kcsp where id not in (select min(id) from jxc_kcsp group by g_sn, ck_sn)");
    {
        // Ordered by warehouse first, so a goods comes up once per warehouse and its average is
        // final only after the last one. The loop updates kc_cbj in this table while the cursor is
        // open, so that column must stay out of the filter and the order.
        bench::Raw pairs("select g_sn, ck_sn from jxc_kcsp where g_sn<>'00000000' order by ck_sn, g_sn");
        bench::Raw before("select gl_kc, gl_pjjj, gl_kczje from jxc_goodslist where g_sn=? and ck_sn=? and "
                          "gl_kdrq<? order by gl_kdrq desc, id desc limit 1");
        // The loop reads these columns by position. Date, then id, is the order in which the
        // running figures build up; the statement above uses the reverse to find the row just
        // before start.
        bench::Raw rows(
            "select id, gl_flag, gl_sl, gl_je, gl_dj, gl_sqsl, gl_sqje, gl_pjjj, gl_kc, gl_kczje from "
            "jxc_goodslist where g_sn=? and ck_sn=? and gl_kdrq>=? order by gl_kdrq, id");
        bench::Raw update(
            "update jxc_goodslist set gl_sqsl=?, gl_sqje=?, gl_pjjj=?, gl_kc=?, gl_kczje=? where id=?");
        bench::Raw cost("update jxc_kcsp set kc_cbj=? where g_sn=? and ck_sn=?");
        bench::Raw sums("select sum(kc_cbj*kc_zsl), sum(kc_zsl) from jxc_kcsp where g_sn=?");
        bench::Raw average("update jxc_goods set g_pjjj=? where g_sn=?");
        sqlite3_stmt* p = pairs.handle();
        while (sqlite3_step(p) == SQLITE_ROW) {
            const std::string goods = reinterpret_cast<const char*>(sqlite3_column_text(p, 0));
            const std::string warehouse = reinterpret_cast<const char*>(sqlite3_column_text(p, 1));
            double stock = 0, unitCost = 0, value = 0;
            before.text(1, goods).text(2, warehouse).text(3, start);
            if (sqlite3_step(before.handle()) == SQLITE_ROW) {
                stock = sqlite3_column_double(before.handle(), 0);
                unitCost = sqlite3_column_double(before.handle(), 1);
                value = sqlite3_column_double(before.handle(), 2);
            }
            // LIMIT 1 leaves the statement stopped on its row, and SQLite refuses new bindings
            // until it is reset.
            sqlite3_reset(before.handle());
            rows.text(1, goods).text(2, warehouse).text(3, start);
            sqlite3_stmt* r = rows.handle();
            while (sqlite3_step(r) == SQLITE_ROW) {
                const business::MovementKind& kind = business::movementKindOf(
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(r, 1))));
                const double quantity = sqlite3_column_double(r, 2);
                const double amount = sqlite3_column_double(r, 3);
                const double price = sqlite3_column_double(r, 4);
                const double stockBefore = stock, valueBefore = value;
                // Stays 0 unless the movement adds, so a subtracting row never re-averages the
                // cost. Absolute values keep it above 0 when stock and quantity cancel: 5 and -5
                // give 10, and the row still reaches the emptied case below.
                double weight = 0;
                if (kind.stock == business::StockEffect::Adds) {
                    weight = std::fabs(stock) + std::fabs(quantity);
                    stock += quantity;
                } else if (kind.stock == business::StockEffect::Subtracts) {
                    stock -= quantity;
                }
                const bool reaverages =
                    kind.reaveraging == business::Reaveraging::Always ||
                    (kind.reaveraging == business::Reaveraging::WhenPositive && quantity > 0) ||
                    (kind.reaveraging == business::Reaveraging::WhenNegative && quantity < 0);
                // Moving average: 4 in stock worth 12 plus 6 for 24 gives |24 + 12| / 10 = 3.6.
                // With no stock left there is no divisor; the cost becomes the row's own price if
                // the kind has priceWhenEmptied, and otherwise stays.
                if (reaverages && weight != 0) {
                    if (stock != 0) {
                        // Rounded before the division and tested again, so that a floating-point
                        // residue which rounds to 0 does not become the divisor.
                        stock = business::roundQuantity(stock);
                        if (stock != 0) unitCost = std::fabs((amount + value) / stock);
                    }
                    if (stock == 0 && kind.priceWhenEmptied) unitCost = price;
                }
                // Cost and stock are rounded before the value is taken from them, and the rounded
                // figures carry into the next row, so moving a rounding can change the rows that
                // follow.
                unitCost = business::roundAmount(unitCost);
                stock = business::roundQuantity(stock);
                value = stock == 0 ? 0.0 : business::roundTotal(unitCost * stock);
                // The update sets none of the columns that the open read filters or sorts by, and
                // each row is read before it is changed.
                if (!same(sqlite3_column_double(r, 5), stockBefore) ||
                    !same(sqlite3_column_double(r, 6), valueBefore) ||
                    !same(sqlite3_column_double(r, 7), unitCost) ||
                    !same(sqlite3_column_double(r, 8), stock) || !same(sqlite3_column_double(r, 9), value))
                    update.number(1, stockBefore)
                        .number(2, valueBefore)
                        .number(3, unitCost)
                        .number(4, stock)
                        .number(5, value)
                        .integer(6, sqlite3_column_int64(r, 0))
                        .run();
            }
            sqlite3_reset(r);
            // Has to be stored before the sums run, since they read kc_cbj back from the table. A
            // pair without ledger rows would get a cost of 0 here.
            cost.number(1, unitCost).text(2, goods).text(3, warehouse).run();
            sums.text(1, goods);
            sqlite3_step(sums.handle());
            const double weighted = sqlite3_column_double(sums.handle(), 0);
            // The goods' average is weighted by quantity over its warehouses: 10 at 3 and 30 at 4
            // give 150 / 40 = 3.75. A total that rounds to 0 leaves the stored average alone.
            const double book = std::round(sqlite3_column_double(sums.handle(), 1) * 1e6) / 1e6;
            sqlite3_reset(sums.handle());
            if (book != 0)
                average.number(1, business::roundAmount(std::fabs(weighted / book))).text(2, goods).run();
        }
        sqlite3_reset(p);
    }
    bench::rawExec("update jxc_goods set g_kc=coalesce((select sum(k.kc_sl) from jxc_kcsp k where "
                   "k.g_sn=jxc_goods.g_sn), 0)");
    // The sum serves both as the new value and as the filter, so rows that already hold it are not
    // written.
    bench::rawExec("update jxc_kcsp set kc_xssl=coalesce((select sum(l.gl_sl) from jxc_goodslist l where "
                   "l.g_sn=jxc_kcsp.g_sn and l.ck_sn=jxc_kcsp.ck_sn and l.gl_flag in ('xs', 'xt')), 0) where "
                   "coalesce(kc_xssl, 0)<>coalesce((select sum(l.gl_sl) from jxc_goodslist l where "
                   "l.g_sn=jxc_kcsp.g_sn and l.ck_sn=jxc_kcsp.ck_sn and l.gl_flag in ('xs', 'xt')), 0)");
    bench::rawExec("commit");
}

int oursQuery(const db::Statement& statement) {
    db::Query list("Q_View1", &schema::database());
    list.setStatement(statement);
    list.open();
    return list.recordCount();
}

int rawQuery(const db::Statement& statement) {
    const QByteArray sql = statement.sql.toUtf8();
    bench::Raw select(sql.constData());
    // Integers and doubles keep their type because SQLite ranks any number below any text when no
    // column affinity converts them; a number bound as text could then change which rows match.
    for (int i = 0; i < statement.values.size(); ++i) {
        const QVariant& value = statement.values[i];
        if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong)
            select.integer(i + 1, value.toLongLong());
        else if (value.typeId() == QMetaType::Double)
            select.number(i + 1, value.toDouble());
        else
            select.text(i + 1, value.toString().toStdString());
    }
    std::vector<std::vector<std::string>> rows;
    const int columns = sqlite3_column_count(select.handle());
    while (sqlite3_step(select.handle()) == SQLITE_ROW) {
        std::vector<std::string> row(columns);
        for (int c = 0; c < columns; ++c)
            if (const unsigned char* text = sqlite3_column_text(select.handle(), c))
                row[c] = reinterpret_cast<const char*>(text);
        rows.push_back(std::move(row));
    }
    return int(rows.size());
}

struct Pair {
    bench::Spread ours, raw;
};

// Alternates the two sides, each run preceded by the untimed preparation.
Pair alternate(int repeats, const std::function<void()>& prepare, const std::function<void()>& ours,
               const std::function<void()>& raw) {
    std::vector<double> oursTimes, rawTimes;
    // Ours and raw take turns within each round, so a slow spell of the machine tends to touch
    // both.
    for (int i = 0; i < repeats; ++i)
        for (int side = 0; side < 2; ++side) {
            prepare();
            QElapsedTimer timer;
            timer.start();
            (side == 0 ? ours : raw)();
            (side == 0 ? oursTimes : rawTimes).push_back(timer.nsecsElapsed() / 1e9);
        }
    return {bench::spreadOf(oursTimes), bench::spreadOf(rawTimes)};
}

// A ratio above 1 means ours is slower. The flush shows each line once its case is done, even when
// output goes to a pipe.
void report(const char* name, const Pair& p) {
    std::printf("%-34s ours %-24s raw %-24s ratio %.2f\n", name, bench::msText(p.ours).c_str(),
                bench::msText(p.raw).c_str(), p.ours.median / p.raw.median);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    schema::setProductInfo();
    schema::TF_DataModule dataModule;
    dataModule.ADOConn.open(folder.path() + "/bench.mdb", QString(),
                            db::Connection::OpenMode::CreateIfMissing);
    for (const schema::TableLayout& layout : schema::tableLayouts())
        schema::createTable(layout.name);
    business::SystemParams& p = business::systemParams();
    p.cs_xsws = 2;
    p.cs_cbjs = 2;
    p.cs_jews = "2";
    p.cs_zjews = "0";
    p.canSeeCostPrice = true;
    p.canSeeSalePrice = true;
    fill();

    // The ledger's goods only: the recalculation walks every stock row, so the query's further
    // goods would add pairs without rows.
    bench::rawExec("create temp table query_stock as select * from jxc_kcsp");
    // The bound is goodsCode(4000), so G100000 to G103999 stay, 20,000 pairs over 5 warehouses. As
    // a literal, it has to change together with the 4000 in ledgerGoods.
    bench::rawExec("delete from jxc_kcsp where g_sn>='"
                   "G104000"
                   "'");
    const Pair recalculation =
        alternate(recalcRepeats, zeroRunningFields, oursRecalculation, rawRecalculation);
    report("recalculation, 1,000,000 rows", recalculation);
    // Emptied and refilled whole from the copy, because the recalculation also overwrote costs in
    // the rows that stayed.
    bench::rawExec("delete from jxc_kcsp");
    bench::rawExec("insert into jxc_kcsp select * from query_stock");

    struct Case {
        const char* name;
        db::Statement statement;
    };
    const Case cases[] = {
        {"current stock, all warehouses", inventory::currentStockStatement({.warehouse = "-1"})},
        {"current stock, one warehouse", inventory::currentStockStatement({.warehouse = "100003"})},
        {"current stock, all, key", inventory::currentStockStatement({.warehouse = "-1", .key = "G1099"})},
    };
    for (const Case& c : cases) {
        // The queries change no data, so their preparation is empty. These counts hold each side's
        // last run.
        int listed = 0, rawListed = 0;
        const Pair timing = alternate(
            queryRepeats, [] {}, [&] { listed = oursQuery(c.statement); },
            [&] { rawListed = rawQuery(c.statement); });
        if (listed != rawListed) throw std::runtime_error("the two lists differ");
        report(c.name, timing);
        std::printf("%-34s %d rows\n", "", listed);
    }
    return 0;
}
