// Times the till's goods look-up over 100,000 goods with stock rows in the till's warehouse: a
// scanned bar code that hits one goods, and a name search that lists about 1,000. Each runs the
// look-up's statements in order through the data layer (reading every row into memory as the
// screen does), against raw SQLite preparing, binding and stepping the same statements.
// Prints the time per look-up and the ratio to raw SQLite.
#include "business/systemparams.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "schema/creator.h"
#include "schema/datamodule.h"
#include "schema/productinfo.h"
#include "schema/tablelayouts.h"
#include "till/tillsale.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sqlite3.h>
#include <stdexcept>

namespace {

constexpr int goodsCount = 100000;
constexpr int repeats = 7;
const QString warehouse = "100001";

void fillDatabase() {
    db::Connection& database = schema::database();
    db::Transaction tx(database);
    for (int i = 0; i < goodsCount; ++i) {
        const QString code = QString::number(10000000 + i);
        // Every hundredth goods carries "KEY" in its name: about 1,000 matches of the search.
        const QString name = QString("商品%1%2").arg(i).arg(i % 100 == 7 ? "KEY" : "");
        database.exec(
            db::Statement("insert into jxc_goods (g_sn, g_name, g_jm, g_sptm, g_sj, g_lsj, g_jy, dw_name) "
                          "values (?, ?, ?, ?, 2.5, 2.5, 0, '个')",
                          {code, name, QString("SP%1").arg(i), QString("69%1").arg(1000000000 + i)}));
        database.exec(db::Statement(
            "insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) values (?, ?, ?, ?, 1.5)",
            {code, warehouse, 10 + i % 7, 10 + i % 7}));
    }
    tx.commit();
}

// The rows the look-up finds through raw SQLite: every column of every row read as text.
int rawRows(const db::Statement& statement) {
    sqlite3* handle = schema::database().handle();
    sqlite3_stmt* stmt = nullptr;
    const QByteArray sql = statement.sql.toUtf8();
    if (sqlite3_prepare_v2(handle, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(handle));
    for (int i = 0; i < statement.values.size(); ++i) {
        const QByteArray text = statement.values.at(i).toString().toUtf8();
        sqlite3_bind_text(stmt, i + 1, text.constData(), text.size(), SQLITE_TRANSIENT);
    }
    int rows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(stmt); ++c)
            sqlite3_column_text(stmt, c);
        ++rows;
    }
    sqlite3_finalize(stmt);
    return rows;
}

int rawLookup(const QString& code) {
    for (const db::Statement& lookup : till::goodsLookupStatements(warehouse, code))
        if (const int rows = rawRows(lookup)) return rows;
    return 0;
}

double best(const std::function<void()>& run) {
    double fastest = 1e9;
    for (int r = 0; r < repeats; ++r) {
        QElapsedTimer timer;
        timer.start();
        run();
        fastest = std::min(fastest, timer.nsecsElapsed() / 1e9);
    }
    return fastest;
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
    fillDatabase();

    struct Case {
        const char* name;
        QString code;
        const char* multiUnit;
    };
    const Case cases[] = {{"bar code, one unit", "691000054321", "0"},
                          {"bar code, multi-unit", "691000054321", "1"},
                          {"name search ~1,000", "KEY", "0"}};
    std::printf("till goods look-up over %d goods with stock rows (best of %d)\n", goodsCount, repeats);
    std::printf("%-22s %6s %10s %10s %7s\n", "look-up", "rows", "ours ms", "raw ms", "ratio");
    for (const Case& c : cases) {
        business::systemParams().cs_fzdw = c.multiUnit;
        business::systemParams().cs_kc = "1";
        const int rows = till::findGoods(warehouse, c.code).recordCount();
        const double ours = best([&] { till::findGoods(warehouse, c.code); });
        const double raw = best([&] { rawLookup(c.code); });
        std::printf("%-22s %6d %10.2f %10.2f %7.2f\n", c.name, rows, ours * 1000, raw * 1000, ours / raw);
    }
    return 0;
}
