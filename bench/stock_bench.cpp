// Times the monthly stock cost table over 1,000,000 stock-ledger rows (24 months, 5 warehouses)
// and the minimum-stock alarm over 100,000 goods, each as the form opens it (the statement run
// through the data layer into a query's in-memory rows) against raw SQLite preparing the same
// statement with the same bound values and reading every column of every row. Prints seconds
// and the ratio to raw SQLite.
#include "benchshop.h"
#include "inventory/stockalarm.h"
#include "inventory/stockcost.h"
#include "platform/db/query.h"
#include "schema/creator.h"
#include "schema/productinfo.h"
#include "schema/tablelayouts.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <functional>

namespace {

// Fills a temporary database with synthetic warehouses, monthly totals, ledger rows, goods and
// stock, then runs four list statements down two paths and compares them. main builds each
// statement once and hands the same object to ours and raw, so the paths differ only in how the
// statement is executed and its rows are held. Both return their row count; best times the calls,
// and a differing count ends the program before that case's ratio is printed. The tables must
// exist and be filled before a case runs.
const int ledgerRows = bench::scaled(1000000);
constexpr int months = 24;
constexpr int warehouses = 5;
const int goodsCount = bench::scaled(100000);
const int repeats = bench::runsOf(3);

std::string warehouseCode(int w) {
    return std::to_string(100001 + w);
}

// Month index 0 is 2024-01; 13 gives 2024 + 1 and 1 + 1, so 2025-02. The buffer fits exactly seven
// characters and the terminator.
std::string monthText(int m) {
    char text[8];
    std::snprintf(text, sizeof text, "%04d-%02d", 2024 + m / 12, m % 12 + 1);
    return text;
}

void fill() {
    // One transaction spares a commit per insert, and the inner block destroys the statement
    // objects before the commit runs.
    bench::rawExec("begin");
    {
        bench::Raw warehouse("insert into jxc_ckxx (ck_sn, ck_name) values (?, ?)");
        for (int w = 0; w < warehouses; ++w)
            warehouse.text(1, warehouseCode(w)).text(2, "仓库" + std::to_string(w + 1)).run();
        bench::Raw totals("insert into jxc_kcjs (js_rq, js_sl, js_zje, ck_sn) values (?, ?, ?, ?)");
        for (int m = 0; m < months; ++m)
            for (int w = 0; w < warehouses; ++w)
                totals.text(1, monthText(m))
                    .number(2, 1000 + m)
                    .number(3, 5000.5 + w)
                    .text(4, warehouseCode(w))
                    .run();
        const char* flags[] = {"cj", "ct", "xs", "xt", "db", "bs"};
        bench::Raw ledger(
            "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_je, gl_zje, "
            "gl_taxje, gl_lr, gl_zcb) values (?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?)");
        for (int i = 0; i < ledgerRows; ++i) {
            // The ledger row's varying fields derive from i: row 31 is month 7, day 1 + 31 % 28 =
            // 4, hence 2024-08-04, with flag ct, number D3 and warehouse 100002. Days stop at 28,
            // which February has too.
            const int m = i % months;
            char date[32];
            std::snprintf(date, sizeof date, "%s-%02d", monthText(m).c_str(), 1 + i % 28);
            ledger.text(1, flags[i % 6])
                .text(2, "D" + std::to_string(i / 10))
                .text(3, date)
                .text(4, "G" + std::to_string(i % goodsCount))
                .text(5, warehouseCode(i % warehouses))
                .number(6, 1 + i % 7)
                .number(7, 10.5)
                .number(8, 11.5)
                .number(9, 1.25)
                .number(10, 8)
                .run();
        }
        bench::Raw goods(
            "insert into jxc_goods (g_sn, g_name, g_jm, dw_name, g_kc, g_zdkc, g_jy, g_scjj) values (?, ?, "
            "?, '个', ?, ?, 0, 3.5)");
        bench::Raw stock("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) values (?, ?, ?, ?, 2)");
        // Stock cycles through 0 to 49 against a fixed 20 in g_zdkc, so about two fifths of the
        // goods lie below it: goods 57 holds 7, goods 83 holds 33.
        for (int g = 0; g < goodsCount; ++g) {
            const std::string code = "G" + std::to_string(g);
            goods.text(1, code)
                .text(2, bench::shop::goodsName(g))
                .text(3, "sp" + std::to_string(g))
                .number(4, g % 50)
                .number(5, 20)
                .run();
            stock.text(1, code)
                .text(2, warehouseCode(g % warehouses))
                .number(3, g % 50)
                .number(4, g % 50)
                .run();
        }
    }
    bench::rawExec("commit");
}

// Keeps the minimum over the runs, as outside disturbance tends to lengthen a run. The start value
// of 1e9 seconds gives way to the first real time.
double best(const std::function<void()>& run) {
    double fastest = 1e9;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        fastest = std::min(fastest, timer.nsecsElapsed() / 1e9);
    }
    return fastest;
}

// Builds a new query object per call, so no run starts with rows loaded by the one before.
int ours(const db::Statement& statement) {
    db::Query list("Q_View1", &schema::database());
    list.setStatement(statement);
    list.open();
    return list.recordCount();
}

int raw(const db::Statement& statement) {
    const QByteArray sql = statement.sql.toUtf8();
    bench::Raw select(sql.constData());
    for (int i = 0; i < statement.values.size(); ++i)
        select.text(i + 1, statement.values[i].toString().toStdString());
    std::vector<std::vector<std::string>> rows;
    const int columns = sqlite3_column_count(select.handle());
    while (sqlite3_step(select.handle()) == SQLITE_ROW) {
        // The text is copied because SQLite's pointer is valid only until the next step; a NULL
        // column gives a null pointer and stays an empty string.
        std::vector<std::string> row(columns);
        for (int c = 0; c < columns; ++c)
            if (const unsigned char* text = sqlite3_column_text(select.handle(), c))
                row[c] = reinterpret_cast<const char*>(text);
        rows.push_back(std::move(row));
    }
    return int(rows.size());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Declared before the data module and so destroyed after it: the directory is not removed
    // while the module with its connection still exists.
    QTemporaryDir folder;
    schema::setProductInfo();
    schema::TF_DataModule dataModule;
    dataModule.ADOConn.open(folder.path() + "/bench.mdb", QString(),
                            db::Connection::OpenMode::CreateIfMissing);
    for (const schema::TableLayout& layout : schema::tableLayouts())
        schema::createTable(layout.name);
    fill();

    struct Case {
        const char* name;
        db::Statement statement;
    };
    const Case cases[] = {
        {"cost, all, 24 months", inventory::stockCostStatement("2024-01", "2025-12", QString(), "所有仓库")},
        {"cost, one, 12 months", inventory::stockCostStatement("2025-01", "2025-12", "100003", "仓库3")},
        {"alarm, all", inventory::stockAlarmStatement("-1", QString())},
        {"alarm, one, key", inventory::stockAlarmStatement("100002", "G1")},
    };
    std::printf("%-22s %8s %10s %10s %7s\n", "list", "rows", "ours s", "raw s", "ratio");
    for (const Case& c : cases) {
        int listed = 0;
        const double oursSeconds = best([&] { listed = ours(c.statement); });
        int rawListed = 0;
        const double rawSeconds = best([&] { rawListed = raw(c.statement); });
        // Only the row counts of each side's last run are compared, not the cell values.
        if (listed != rawListed) throw std::runtime_error("the two lists differ");
        std::printf("%-22s %8d %10.4f %10.4f %7.2f\n", c.name, listed, oursSeconds, rawSeconds,
                    oursSeconds / rawSeconds);
    }
    return 0;
}
