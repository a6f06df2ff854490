// Times the till's goods look-up over 100,000 goods with stock rows in the till's warehouse, each
// with a unit of its own bar code and an extra bar code. A scan by the goods' own bar code, by a
// unit's bar code, by an extra bar code and by the goods code hits one goods; each is set against
// raw SQLite reading that row through its index (preparing, binding and stepping one indexed
// statement of the same columns). The name search, which lists about 1,000 goods, is set against
// raw SQLite running the look-up's own statements. Each look-up reads every row into memory as the
// screen does. Prints the time per look-up and the ratio to its baseline.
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
constexpr int scanRepeats = 201;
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
        database.exec(db::Statement("insert into jxc_goodsdw (g_sn, dw_name, g_sptm, g_zhxs, g_sj, g_lsj) "
                                    "values (?, '箱', ?, 12, 28, 28)",
                                    {code, QString("68%1").arg(1000000000 + i)}));
        database.exec(db::Statement("insert into jxc_goodstm (g_sn, g_sptm) values (?, ?)",
                                    {code, QString("67%1").arg(1000000000 + i)}));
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

// The indexed look-up of one row that a scan is measured against: the goods by its bar code or
// code, or by a unit's or an extra bar code, with the columns the look-up reads.
db::Statement indexedRow(const QString& by, const QString& code) {
    const QString goods = "select g.*, k.kc_sl, g.dw_name as dwname, g.g_sptm as sptm from jxc_goods g "
                          "join jxc_kcsp k on k.g_sn = g.g_sn and k.ck_sn = ? where ";
    if (by == "unit")
        return db::Statement("select g.*, k.kc_sl, u.dw_name as dwname, u.g_sptm as sptm from jxc_goodsdw u "
                             "join jxc_goods g on g.g_sn = u.g_sn join jxc_kcsp k on k.g_sn = g.g_sn and "
                             "k.ck_sn = ? where u.g_sptm = ?",
                             {warehouse, code});
    if (by == "extra")
        return db::Statement("select g.*, k.kc_sl, g.dw_name as dwname, t.g_sptm as sptm from jxc_goodstm t "
                             "join jxc_goods g on g.g_sn = t.g_sn join jxc_kcsp k on k.g_sn = g.g_sn and "
                             "k.ck_sn = ? where t.g_sptm = ?",
                             {warehouse, code});
    return db::Statement(goods + (by == "code" ? "g.g_sn = ?" : "g.g_sptm = ?"), {warehouse, code});
}

int rawLookup(const QString& code) {
    for (const db::Statement& lookup : till::goodsLookupStatements(warehouse, code))
        if (const int rows = rawRows(lookup)) return rows;
    return 0;
}

double best(const std::function<void()>& run, int times = repeats) {
    double fastest = 1e9;
    for (int r = 0; r < times; ++r) {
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
        QString by; // the indexed row it is set against; empty: raw SQLite running the look-up
    };
    const Case cases[] = {{"own bar code", "691000054321", "0", "barcode"},
                          {"own bar code, units on", "691000054321", "1", "barcode"},
                          {"unit bar code", "681000054321", "1", "unit"},
                          {"extra bar code", "671000054321", "1", "extra"},
                          {"goods code", "10054321", "0", "code"},
                          {"goods code, units on", "10054321", "1", "code"},
                          {"name search ~1,000", "KEY", "0", QString()}};
    std::printf("till goods look-up over %d goods with stock rows (best of %d, scans of %d)\n", goodsCount,
                repeats, scanRepeats);
    std::printf("%-24s %6s %10s %10s %7s  %s\n", "look-up", "rows", "ours ms", "base ms", "ratio",
                "baseline");
    for (const Case& c : cases) {
        business::systemParams().cs_fzdw = c.multiUnit;
        business::systemParams().cs_kc = "1";
        const int rows = till::findGoods(warehouse, c.code).recordCount();
        // A scan takes a fraction of a millisecond: many runs, so that the best is not a busy moment's.
        const int times = c.by.isEmpty() ? repeats : scanRepeats;
        const double ours = best([&] { till::findGoods(warehouse, c.code); }, times);
        const double base = c.by.isEmpty() ? best([&] { rawLookup(c.code); })
                                           : best([&] { rawRows(indexedRow(c.by, c.code)); }, times);
        std::printf("%-24s %6d %10.3f %10.3f %7.2f  %s\n", c.name, rows, ours * 1000, base * 1000,
                    ours / base,
                    c.by.isEmpty() ? "raw SQLite, same statements" : "raw SQLite, one indexed row");
    }
    return 0;
}
