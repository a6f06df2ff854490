// Times the running-balance recomputes against raw SQLite making the same reads and writes in one
// transaction, on encrypted and unencrypted files opened as the program opens them:
//   - every row of one key rewritten (a back-dated row at the very start, the stored balances
//     cleared first): the stock ledger of one goods item in one warehouse and the ledger of one
//     partner, against raw SQLite reading the same rows in the same order and writing the same
//     columns of each;
//   - one row back-dated to the middle of the history of a partner and of the cash account: the
//     later balances move in one statement, against raw SQLite rewriting each later row, and
//     against raw SQLite making the same one-statement shift.
// Each key holds 10,000, 100,000 or 1,000,000 rows beside as many of another key. The two sides
// run interleaved; each figure is the median with the range of the runs.
//   bench/ledger_bench [--quick]     (--quick: up to 100,000 rows, 3 runs)
#include "benchsupport.h"

#include "business/ledgers.h"
#include "business/stockledger.h"
#include "business/systemparams.h"
#include "platform/db/transaction.h"
#include "schema/creator.h"
#include "schema/productinfo.h"
#include "schema/tablelayouts.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>

using namespace bench;

namespace {

std::string dateOf(int row, int rows) {
    // Ten years of history whatever the size.
    return QDate(2015, 1, 1).addDays(qint64(row) * 3650 / rows).toString("yyyy-MM-dd").toStdString();
}

void openFresh(const QString& path, bool encrypted) {
    connection().close();
    QFile::remove(path);
    connection().open(path, benchPassword(encrypted), db::Connection::OpenMode::CreateIfMissing);
    for (const schema::TableLayout& layout : schema::tableLayouts())
        schema::createTable(layout.name);
    connection().exec("update jxc_xtcs set cs_cbjs=2, cs_xsws=2, cs_zjews=0, cs_jews=2");
    connection().exec("insert into jxc_goods (g_sn, g_pjjj) values ('G1', 5)");
    connection().exec("insert into jxc_kcsp (g_sn, ck_sn, kc_zsl, kc_cbj) values ('G1', 'W1', 0, 0)");
    connection().exec("insert into jxc_khxx (kh_sn, kh_lwje) values ('K1', 0)");
    business::loadSystemParams();
}

// Each key's rows interleaved with as many rows of another key, then chained once.
void fill(int rows) {
    db::Transaction tx(connection());
    Raw stock("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_dj, gl_je, gl_kc, "
              "gl_pjjj, gl_kczje, gl_sqsl, gl_sqje) values (?, 'B', ?, ?, 'W1', ?, ?, ?, 0, 0, 0, 0, 0)");
    Raw partner("insert into jxc_ysyfk (k_type, k_ghskh, k_rq, k_qcje, k_yfje, k_sfje, k_ljje) values "
                "('kh', ?, ?, 0, ?, ?, 0)");
    Raw cash("insert into jxc_xjyh (xj_kmmc, xj_rq, xj_je, xj_chk, xj_ljje) values (?, ?, ?, '1', 0)");
    for (int i = 0; i < rows; ++i) {
        const std::string date = dateOf(i, rows);
        const bool purchase = i % 3 != 2;
        const double quantity = purchase ? 10 + i % 7 : 4 + i % 5, price = 5 + (i % 11) * 0.25;
        for (const char* goods : {"G1", "G2"}) {
            stock.text(1, purchase ? "cj" : "xs").text(2, date).text(3, goods).number(4, quantity);
            stock.number(5, price).number(6, quantity * price).run();
        }
        for (const char* key : {"K1", "K2"})
            partner.text(1, key)
                .text(2, date)
                .number(3, 100.0 + i % 13)
                .number(4, 37.5 + i % 17 + 0.01)
                .run();
        for (const char* key : {"现金", "银行"})
            cash.text(1, key).text(2, date).number(3, (i % 4 ? 12.34 : -30.5) + (i % 9) * 0.001).run();
    }
    business::recalcLedger("K1", "kh", "2015-01-01");
    business::recalcAccountLedger("现金", "2015-01-01");
    tx.commit();
}

void recomputeStock() {
    db::Transaction tx(connection());
    const qlonglong first = connection()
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
    {
        Raw select("select id, gl_flag, gl_sl, gl_je from jxc_goodslist where g_sn='G1' and ck_sn='W1' and "
                   "gl_kdrq>='2015-01-01' order by gl_kdrq, id");
        Raw update(
            "update jxc_goodslist set gl_sqsl=?, gl_sqje=?, gl_pjjj=?, gl_kc=?, gl_kczje=? where id=?");
        struct Row {
            sqlite3_int64 id;
            bool adds;
            double quantity, amount;
        };
        std::vector<Row> rows;
        sqlite3_stmt* s = select.handle();
        while (sqlite3_step(s) == SQLITE_ROW)
            rows.push_back({sqlite3_column_int64(s, 0),
                            std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 1))) == "cj",
                            sqlite3_column_double(s, 2), sqlite3_column_double(s, 3)});
        double stock = 0, value = 0, cost = 0;
        for (const Row& row : rows) {
            const double stockBefore = stock, valueBefore = value;
            stock += row.adds ? row.quantity : -row.quantity;
            if (row.adds && stock != 0) cost = std::fabs((row.amount + value) / stock);
            value = stock * cost;
            update.number(1, stockBefore).number(2, valueBefore).number(3, cost).number(4, stock);
            update.number(5, value).integer(6, row.id).run();
        }
    }
    rawExec("COMMIT");
}

// A ledger as raw SQL sees it: the key, the date, the movement and the balance of its rows.
struct RawLedger {
    std::string table, key, date, movement, balance, taken, owner;
};

const RawLedger partnerLedger{"jxc_ysyfk",
                              "k_type='kh' and k_ghskh='K1'",
                              "k_rq",
                              "coalesce(k_qcje,0)+coalesce(k_yfje,0)-coalesce(k_sfje,0)",
                              "k_ljje",
                              "",
                              "update jxc_khxx set kh_lwje=? where kh_sn='K1'"};
const RawLedger cashLedger{"jxc_xjyh", "xj_kmmc='现金'",  "xj_rq", "coalesce(xj_je,0)",
                           "xj_ljje",  " and xj_chk='1'", ""};

double balanceBefore(const RawLedger& l, const std::string& date) {
    Raw before(("select " + l.balance + " from " + l.table + " where " + l.key + " and " + l.date + "<?" +
                l.taken + " order by " + l.date + " desc, id desc limit 1")
                   .c_str());
    before.text(1, date);
    return before.value();
}

// Reads the rows of the key from the date on (">=") or of the date itself ("="), chains them
// from the balance and writes each one's balance. Returns the last balance.
double rechain(const RawLedger& l, const std::string& from, const char* comparison, double balance) {
    Raw rows(("select id, " + l.movement + " from " + l.table + " where " + l.key + " and " + l.date +
              comparison + "?" + l.taken + " order by " + l.date + ", id")
                 .c_str());
    Raw update(("update " + l.table + " set " + l.balance + "=? where id=?").c_str());
    rows.text(1, from);
    std::vector<std::pair<sqlite3_int64, double>> read;
    while (sqlite3_step(rows.handle()) == SQLITE_ROW)
        read.emplace_back(sqlite3_column_int64(rows.handle(), 0), sqlite3_column_double(rows.handle(), 1));
    for (const auto& [id, movement] : read) {
        balance += movement;
        update.number(1, balance).integer(2, id).run();
    }
    return balance;
}

void storeOwner(const RawLedger& l, double balance) {
    if (l.owner.empty()) return;
    Raw owner(l.owner.c_str());
    owner.number(1, balance).run();
}

// Every row of the key from its first, one by one.
void rawRewriteAll(const RawLedger& l) {
    rawExec("BEGIN IMMEDIATE");
    storeOwner(l, rechain(l, "2015-01-01", ">=", 0));
    rawExec("COMMIT");
}

// A back-dated row: every row from its date on rewritten one by one.
void rawRewriteLater(const RawLedger& l, const std::string& date) {
    rawExec("BEGIN IMMEDIATE");
    storeOwner(l, rechain(l, date, ">=", balanceBefore(l, date)));
    rawExec("COMMIT");
}

// The same with the later rows moved in one statement by the movement of the new row.
void rawShiftLater(const RawLedger& l, const std::string& date, double movement) {
    rawExec("BEGIN IMMEDIATE");
    rechain(l, date, "=", balanceBefore(l, date));
    Raw shift(("update " + l.table + " set " + l.balance + "=(round(" + l.balance +
               "*1000000)+?)/1000000.0 where " + l.key + " and " + l.date + ">?" + l.taken)
                  .c_str());
    shift.integer(1, std::llround(movement * 1e6)).text(2, date).run();
    Raw last(("select " + l.balance + " from " + l.table + " where " + l.key + l.taken + " order by " +
              l.date + " desc, id desc limit 1")
                 .c_str());
    storeOwner(l, last.value());
    rawExec("COMMIT");
}

void printLine(const char* what, int rows, bool encrypted, const Comparison& c) {
    char label[96];
    std::snprintf(label, sizeof label, "%s, %dk rows, %s", what, rows / 1000,
                  encrypted ? "encrypted" : "plain");
    printComparison(label, c);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const bool quick = app.arguments().contains("--quick");
    QTemporaryDir folder;
    schema::setProductInfo();
    schema::TF_DataModule dataModule;
    const int runs = bench::runsOf(quick ? 3 : 5);
    std::vector<int> sizes = {bench::scaled(10000), bench::scaled(100000)};
    if (!quick) sizes.push_back(bench::scaled(1000000));

    std::printf("running balances against raw SQLite doing the same reads and writes; median (range) of "
                "interleaved runs\n");
    for (const int rows : sizes)
        for (const bool encrypted : {true, false}) {
            openFresh(folder.path() + (encrypted ? "/encrypted.mdb" : "/plain.mdb"), encrypted);
            fill(rows);
            const auto clearStock = [] {
                rawExec("update jxc_goodslist set gl_kc=0, gl_pjjj=0, gl_kczje=0, gl_sqsl=0, gl_sqje=0 where "
                        "g_sn='G1'");
            };
            printLine("stock ledger, every row", rows, encrypted,
                      interleaved(runs, clearStock, recomputeStock, rawStock));
            const auto clearPartner = [] { rawExec("update jxc_ysyfk set k_ljje=0 where k_ghskh='K1'"); };
            printLine("partner ledger, every row", rows, encrypted,
                      interleaved(
                          runs, clearPartner,
                          [] {
                              db::Transaction tx(connection());
                              business::recalcLedger("K1", "kh", "2015-01-01");
                              tx.commit();
                          },
                          [] { rawRewriteAll(partnerLedger); }));

            // A row dated in the middle of the history: inserted before each run, untimed.
            const std::string middle = dateOf(rows / 2, rows);
            const double movement = 250.125;
            const auto backDatedPartner = [&] {
                Raw row(
                    "insert into jxc_ysyfk (k_type, k_ghskh, k_rq, k_qcje, k_yfje, k_sfje, k_ljje) values "
                    "('kh', 'K1', ?, 0, ?, 0, 0)");
                row.text(1, middle).number(2, movement).run();
            };
            const auto backDatedCash = [&] {
                Raw row("insert into jxc_xjyh (xj_kmmc, xj_rq, xj_je, xj_chk, xj_ljje) values ('现金', ?, ?, "
                        "'1', 0)");
                row.text(1, middle).number(2, movement).run();
            };
            const auto oursPartner = [&] {
                db::Transaction tx(connection());
                business::recalcLedger("K1", "kh", QString::fromStdString(middle));
                tx.commit();
            };
            const auto oursCash = [&] {
                db::Transaction tx(connection());
                business::recalcAccountLedger("现金", QString::fromStdString(middle));
                tx.commit();
            };
            printLine("partner ledger, back-dated row vs raw rewrite", rows, encrypted,
                      interleaved(runs, backDatedPartner, oursPartner,
                                  [&] { rawRewriteLater(partnerLedger, middle); }));
            printLine("partner ledger, back-dated row vs raw shift", rows, encrypted,
                      interleaved(runs, backDatedPartner, oursPartner,
                                  [&] { rawShiftLater(partnerLedger, middle, movement); }));
            printLine(
                "cash account, back-dated row vs raw rewrite", rows, encrypted,
                interleaved(runs, backDatedCash, oursCash, [&] { rawRewriteLater(cashLedger, middle); }));
            printLine("cash account, back-dated row vs raw shift", rows, encrypted,
                      interleaved(runs, backDatedCash, oursCash,
                                  [&] { rawShiftLater(cashLedger, middle, movement); }));
        }
    connection().close();
    return 0;
}
