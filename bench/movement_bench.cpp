// Times the purchase-sales-stock statistics over 1,000,000 stock-ledger rows (10,000 goods in
// 5 warehouses over 20 months): the detail as the form opens it (the statement through the data
// layer into a query's rows) and the summary's run (the work rows refilled and read back),
// against raw SQLite running one grouped select over the same rows. Interleaved runs; prints
// the median and range of each and the ratio of the medians.
#include "benchshop.h"
#include "platform/db/query.h"
#include "schema/creator.h"
#include "schema/productinfo.h"
#include "schema/tablelayouts.h"
#include "statistics/stockmovement.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

namespace {

const int ledgerRows = bench::scaled(1000000);
const int goodsCount = bench::scaled(10000);
constexpr int warehouses = 5;
constexpr int months = 20;
const int repeats = bench::runsOf(5);

std::string warehouseCode(int w) {
    return std::to_string(100001 + w);
}

void fill() {
    bench::rawExec("begin");
    {
        bench::Raw warehouse("insert into jxc_ckxx (ck_sn, ck_name) values (?, ?)");
        for (int w = 0; w < warehouses; ++w)
            warehouse.text(1, warehouseCode(w)).text(2, "仓库" + std::to_string(w + 1)).run();
        bench::Raw goods(
            "insert into jxc_goods (g_sn, g_name, g_jm, dw_name, gg_name, gc_sn) values (?, ?, ?, "
            "'个', 'M6', '1001')");
        for (int g = 0; g < goodsCount; ++g)
            goods.text(1, "G" + std::to_string(g))
                .text(2, bench::shop::goodsName(g))
                .text(3, "sp" + std::to_string(g))
                .run();
        // Rows in date order, as postings write them: each goods and warehouse moves every few
        // days with the signs of its kind.
        struct Kind {
            const char* flag;
            double sign;
        };
        const Kind kinds[] = {{"cj", 1},  {"xs", 1},  {"xt", -1}, {"ct", -1}, {"db", 1},
                              {"db", -1}, {"bs", -1}, {"pd", 1},  {"ly", 1},  {"sc", 1}};
        bench::Raw ledger(
            "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, gg_name, ck_sn, gl_dj, "
            "gl_cbj, gl_sl, gl_je, gl_zje, gl_zcb, gl_kc, gl_pjjj, gl_kczje, gl_sqsl, gl_sqje) values (?, ?, "
            "?, "
            "?, ?, ?, 'M6', ?, 7, 6, ?, ?, ?, ?, ?, 6, ?, ?, ?)");
        bench::Raw stock(
            "insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) values (?, ?, 100, 100, 6)");
        for (int g = 0; g < goodsCount; ++g)
            for (int w = 0; w < warehouses; ++w)
                stock.text(1, "G" + std::to_string(g)).text(2, warehouseCode(w)).run();
        const int perDay = ledgerRows / (months * 28);
        for (int i = 0; i < ledgerRows; ++i) {
            const int day = i / perDay;
            char date[32];
            std::snprintf(date, sizeof date, "%04d-%02d-%02d", 2024 + day / 28 / 12, day / 28 % 12 + 1,
                          day % 28 + 1);
            const int g = int((i * 7919LL) % goodsCount);
            const Kind& kind = kinds[i % 10];
            const double quantity = kind.sign * (1 + i % 5);
            const double stock = 100 + i % 50;
            ledger.text(1, kind.flag)
                .text(2, "D" + std::to_string(i / 10))
                .text(3, date)
                .text(4, "G" + std::to_string(g))
                .text(5, bench::shop::goodsName(g))
                .text(6, "sp" + std::to_string(g))
                .text(7, warehouseCode(i / goodsCount % warehouses))
                .number(8, quantity)
                .number(9, quantity * 7)
                .number(10, quantity * 7)
                .number(11, quantity * 6)
                .number(12, stock)
                .number(13, stock * 6)
                .number(14, stock - quantity)
                .number(15, (stock - quantity) * 6)
                .run();
        }
    }
    bench::rawExec("commit");
}

int ours(const db::Statement& statement) {
    db::Query list("Q_View1", &schema::database());
    list.setStatement(statement);
    list.open();
    return list.recordCount();
}

// The raw side: one grouped select of the period's in and out per goods and warehouse.
int rawAggregate(const std::string& begin, const std::string& end) {
    bench::Raw select("select g_sn, ck_sn, sum(case when gl_sl > 0 then gl_sl else 0 end), "
                      "sum(case when gl_sl > 0 then gl_je else 0 end), sum(case when gl_sl < 0 then -gl_sl "
                      "else 0 end), sum(case when gl_sl < 0 then -gl_je else 0 end) from jxc_goodslist "
                      "where gl_kdrq >= ? and gl_kdrq <= ? group by g_sn, ck_sn");
    select.text(1, begin).text(2, end + " 23:59:59");
    int rows = 0;
    const int columns = sqlite3_column_count(select.handle());
    while (sqlite3_step(select.handle()) == SQLITE_ROW) {
        ++rows;
        for (int c = 0; c < columns; ++c)
            sqlite3_column_text(select.handle(), c);
    }
    sqlite3_reset(select.handle());
    return rows;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // A file named on the command line is filled once and reused by later runs; "trace" after it
    // prints each statement of one summary run with its time.
    QTemporaryDir folder;
    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : folder.path() + "/bench.mdb";
    const bool filled = argc > 1 && QFileInfo::exists(path);
    schema::setProductInfo();
    schema::TF_DataModule dataModule;
    dataModule.ADOConn.open(path, QString(), db::Connection::OpenMode::CreateIfMissing);
    if (!filled) {
        for (const schema::TableLayout& layout : schema::tableLayouts())
            schema::createTable(layout.name);
        fill();
    }
    if (argc > 2 && std::string(argv[2]) == "trace") {
        bench::Trace trace;
        statistics::buildMovementSummary({.begin = QDate(2025, 3, 1), .end = QDate(2025, 3, 31)}, "bench");
        return 0;
    }

    struct Case {
        const char* name;
        QDate begin, end;
        bool summary;
        bool thisPeriodOnly;
        bool atCost;
    };
    const Case cases[] = {
        {"detail, one month", QDate(2025, 3, 1), QDate(2025, 3, 31), false, true, false},
        {"detail, at cost", QDate(2025, 3, 1), QDate(2025, 3, 31), false, true, true},
        {"summary, one month", QDate(2025, 3, 1), QDate(2025, 3, 31), true, true, false},
        {"summary, all goods", QDate(2025, 3, 1), QDate(2025, 3, 31), true, false, false},
        {"summary, all months", QDate(2024, 1, 1), QDate(2025, 8, 31), true, false, true},
    };
    std::printf("%-22s %8s %26s %26s %7s\n", "view", "rows", "ours", "raw listing / aggregate", "ratio");
    for (const Case& c : cases) {
        const statistics::MovementFilter filter{
            .begin = c.begin, .end = c.end, .atCost = c.atCost, .thisPeriodOnly = c.thisPeriodOnly};
        const std::string begin = c.begin.toString("yyyy-MM-dd").toStdString();
        const std::string end = c.end.toString("yyyy-MM-dd").toStdString();
        int listed = 0, rawListed = 0;
        const bench::Comparison timing = bench::interleaved(
            repeats, [] {},
            [&] {
                if (c.summary) {
                    statistics::buildMovementSummary(filter, "bench");
                    listed = ours(statistics::movementSummary(filter, "bench"));
                } else {
                    listed = ours(statistics::movementDetail(filter));
                }
            },
            // The detail lists the ledger's rows: raw SQLite reads the same listing, every column.
            [&] {
                rawListed = c.summary ? listed : bench::rawRead(statistics::movementDetail(filter));
                if (c.summary) rawAggregate(begin, end);
            });
        if (!c.summary && rawListed != listed)
            throw std::runtime_error(std::string(c.name) + ": ours and raw SQLite listed other rows");
        const bench::Spread& o = timing.ours;
        const bench::Spread& w = timing.raw;
        std::printf("%-22s %8d %26s %26s %7.2f\n", c.name, listed, bench::msText(o).c_str(),
                    bench::msText(w).c_str(), o.median / w.median);
    }
    return 0;
}
