// Times a recompute that rewrites every row of one key (a back-dated row at the very start of
// the ledger), for the stock ledger of one goods item and the ledger of one partner, against
// raw SQLite reading the same rows in the same order and writing the same rows in one
// transaction. Prints seconds, the ratio to raw SQLite, and the growth from the smaller size.
#include "business/ledgers.h"
#include "business/stockledger.h"
#include "business/systemparams.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "platform/db/valuetext.h"
#include "schema/creator.h"
#include "schema/datamodule.h"
#include "schema/productinfo.h"
#include "schema/tablelayouts.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <sqlite3.h>
#include <stdexcept>
#include <vector>

namespace {

constexpr int repeats = 3;

void check(int rc, int expected, const char* what) {
    if (rc != expected)
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(schema::database().handle()));
}

sqlite3_stmt* prepare(const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    check(sqlite3_prepare_v2(schema::database().handle(), sql, -1, &stmt, nullptr), SQLITE_OK, sql);
    return stmt;
}

void rawExec(const char* sql) {
    check(sqlite3_exec(schema::database().handle(), sql, nullptr, nullptr, nullptr), SQLITE_OK, sql);
}

QString dateOf(int row) {
    return QDate(2020, 1, 1).addDays(row / 40).toString("yyyy-MM-dd");
}

// One goods item's rows in one warehouse, interleaved with as many rows of another goods item.
void fillStockLedger(int rows) {
    db::Transaction tx(schema::database());
    schema::database().exec("delete from jxc_goodslist");
    for (int i = 0; i < rows; ++i) {
        const bool purchase = i % 3 != 2;
        const double quantity = purchase ? 10 + i % 7 : 4 + i % 5;
        const double price = 5 + (i % 11) * 0.25;
        for (const char* goods : {"G1", "G2"})
            schema::database().exec(db::Statement(
                "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_dj, gl_je, "
                "gl_kc, "
                "gl_pjjj, gl_kczje, gl_sqsl, gl_sqje) values (?, 'B', ?, ?, 'W1', ?, ?, ?, 0, 0, 0, 0, 0)",
                {purchase ? "cj" : "xs", dateOf(i), goods, quantity, price, quantity * price}));
    }
    tx.commit();
}

void fillPartnerLedger(int rows) {
    db::Transaction tx(schema::database());
    schema::database().exec("delete from jxc_ysyfk");
    for (int i = 0; i < rows; ++i)
        for (const char* partner : {"K1", "K2"})
            schema::database().exec(
                db::Statement("insert into jxc_ysyfk (k_type, k_ghskh, k_rq, k_qcje, k_yfje, k_sfje, "
                              "k_ljje) values ('kh', ?, ?, 0, ?, ?, 0)",
                              {partner, dateOf(i), 100.0 + i % 13, 37.5 + i % 17}));
    tx.commit();
}

// The stored running values are cleared outside the timing, so that every row must be rewritten.
void clearStockColumns() {
    rawExec("update jxc_goodslist set gl_kc=0, gl_pjjj=0, gl_kczje=0, gl_sqsl=0, gl_sqje=0");
}
void clearPartnerColumns() {
    rawExec("update jxc_ysyfk set k_ljje=0");
}

double best(const std::function<void()>& prepareRun, const std::function<void()>& run) {
    double fastest = 1e300;
    for (int i = 0; i < repeats; ++i) {
        prepareRun();
        QElapsedTimer timer;
        timer.start();
        run();
        fastest = std::min(fastest, timer.nsecsElapsed() / 1e9);
    }
    return fastest;
}

void recomputeStock() {
    db::Transaction tx(schema::database());
    const qlonglong first = schema::database()
                                .select("select id from jxc_goodslist where g_sn='G1' and ck_sn='W1' "
                                        "order by gl_kdrq, id limit 1")
                                .valueAt(0, 0)
                                .toLongLong();
    business::recalcStockLedger(first, false);
    tx.commit();
}

// Raw SQLite: read the same rows, carry a running stock and value, write the same five columns.
void rawStock() {
    rawExec("BEGIN IMMEDIATE");
    sqlite3_stmt* select =
        prepare("select id, gl_flag, gl_sl, gl_je from jxc_goodslist "
                "where g_sn='G1' and ck_sn='W1' and gl_kdrq>='2020-01-01' order by gl_kdrq, id");
    sqlite3_stmt* update =
        prepare("update jxc_goodslist set gl_sqsl=?, gl_sqje=?, gl_pjjj=?, gl_kc=?, gl_kczje=? where id=?");
    struct Row {
        sqlite3_int64 id;
        bool adds;
        double quantity, amount;
    };
    std::vector<Row> rows;
    while (sqlite3_step(select) == SQLITE_ROW)
        rows.push_back({sqlite3_column_int64(select, 0),
                        std::string(reinterpret_cast<const char*>(sqlite3_column_text(select, 1))) == "cj",
                        sqlite3_column_double(select, 2), sqlite3_column_double(select, 3)});
    sqlite3_finalize(select);
    double stock = 0, value = 0, cost = 0;
    for (const Row& row : rows) {
        const double stockBefore = stock, valueBefore = value;
        stock += row.adds ? row.quantity : -row.quantity;
        if (row.adds && stock != 0) cost = std::fabs((row.amount + value) / stock);
        value = stock * cost;
        sqlite3_bind_double(update, 1, stockBefore);
        sqlite3_bind_double(update, 2, valueBefore);
        sqlite3_bind_double(update, 3, cost);
        sqlite3_bind_double(update, 4, stock);
        sqlite3_bind_double(update, 5, value);
        sqlite3_bind_int64(update, 6, row.id);
        check(sqlite3_step(update), SQLITE_DONE, "update");
        sqlite3_reset(update);
    }
    sqlite3_finalize(update);
    rawExec("COMMIT");
}

void recomputePartner() {
    db::Transaction tx(schema::database());
    business::recalcLedger("K1", "kh", "2020-01-01");
    tx.commit();
}

void rawPartner() {
    rawExec("BEGIN IMMEDIATE");
    sqlite3_stmt* select =
        prepare("select id, k_qcje, k_yfje, k_sfje from jxc_ysyfk "
                "where k_type='kh' and k_ghskh='K1' and k_rq>='2020-01-01' order by k_rq, id");
    sqlite3_stmt* update = prepare("update jxc_ysyfk set k_ljje=? where id=?");
    std::vector<std::pair<sqlite3_int64, double>> rows;
    while (sqlite3_step(select) == SQLITE_ROW)
        rows.emplace_back(sqlite3_column_int64(select, 0), sqlite3_column_double(select, 1) +
                                                               sqlite3_column_double(select, 2) -
                                                               sqlite3_column_double(select, 3));
    sqlite3_finalize(select);
    double balance = 0;
    for (const auto& [id, movement] : rows) {
        balance += movement;
        sqlite3_bind_double(update, 1, balance);
        sqlite3_bind_int64(update, 2, id);
        check(sqlite3_step(update), SQLITE_DONE, "update");
        sqlite3_reset(update);
    }
    sqlite3_finalize(update);
    sqlite3_exec(schema::database().handle(), "update jxc_khxx set kh_lwje=0 where kh_sn='K1'", nullptr,
                 nullptr, nullptr);
    rawExec("COMMIT");
}

struct Timing {
    double ours, raw;
};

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
    schema::database().exec("update jxc_xtcs set cs_cbjs=2, cs_xsws=2, cs_zjews=0, cs_jews=2");
    schema::database().exec("insert into jxc_goods (g_sn, g_pjjj) values ('G1', 5)");
    schema::database().exec("insert into jxc_kcsp (g_sn, ck_sn, kc_zsl, kc_cbj) values ('G1', 'W1', 0, 0)");
    schema::database().exec("insert into jxc_khxx (kh_sn, kh_lwje) values ('K1', 0)");
    business::loadSystemParams();

    const int sizes[] = {10000, 100000};
    Timing stock[2], partner[2];
    for (int s = 0; s < 2; ++s) {
        fillStockLedger(sizes[s]);
        stock[s] = {best(clearStockColumns, recomputeStock), best(clearStockColumns, rawStock)};
        fillPartnerLedger(sizes[s]);
        partner[s] = {best(clearPartnerColumns, recomputePartner), best(clearPartnerColumns, rawPartner)};
    }

    std::printf("%-16s %8s %10s %10s %7s\n", "recompute", "rows", "ours s", "raw s", "ratio");
    for (int s = 0; s < 2; ++s) {
        std::printf("%-16s %8d %10.4f %10.4f %7.2f\n", "stock ledger", sizes[s], stock[s].ours, stock[s].raw,
                    stock[s].ours / stock[s].raw);
        std::printf("%-16s %8d %10.4f %10.4f %7.2f\n", "partner ledger", sizes[s], partner[s].ours,
                    partner[s].raw, partner[s].ours / partner[s].raw);
    }
    std::printf(
        "growth 10,000 -> 100,000 rows: stock ledger x%.1f (raw x%.1f), partner ledger x%.1f (raw x%.1f)\n",
        stock[1].ours / stock[0].ours, stock[1].raw / stock[0].raw, partner[1].ours / partner[0].ours,
        partner[1].raw / partner[0].raw);
    return 0;
}
