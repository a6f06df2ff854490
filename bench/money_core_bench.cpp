// Times the money core on large ledgers, on an encrypted file as the program opens it and on an
// unencrypted one:
// - the recompute of one cash account after a row back-dated a year, over 1,000,000 journal rows
//   of 20 accounts, and of one customer over 1,000,000 partner-ledger rows of 100 customers, each
//   against raw SQLite running the same reads and writes in one transaction;
// - the journal summary (a month, a year) over the same journal and the receipt list over 100,000
//   money documents (a month, a year), each against raw SQLite preparing the same statement and
//   reading every row.
// Prints the medians of interleaved runs with their spread and the ratios.
#include "benchsupport.h"

#include "business/ledgers.h"
#include "finance/cashjournal.h"
#include "finance/moneybills.h"
#include "platform/db/transaction.h"
#include "schema/creator.h"
#include "schema/productinfo.h"
#include "schema/tablelayouts.h"

#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>
#include <cmath>

using namespace bench;

namespace {

const int journalRows = bench::scaled(1000000);
constexpr int accounts = 20;
const int ledgerRows = bench::scaled(1000000);
const int customers = bench::scaled(100);
const int documentRows = bench::scaled(100000);
const int runs = bench::runsOf(5);
const QDate first(2025, 1, 1);
const int days = bench::scaled(730);

// Spreads n rows evenly over the days in row order. For i below n the offset stays below days: row
// 500,000 of 1,000,000 over 730 days falls on day 365. The product is widened to 64 bits so that
// large sizes don't overflow. The year-first text sorts as the dates do, which the date
// comparisons in the SQL rely on.
std::string dayOf(int i, int n) {
    return first.addDays(qint64(i) * days / n).toString("yyyy-MM-dd").toStdString();
}

std::string accountOf(int a) {
    return "账户" + std::to_string(a);
}
// Customer rows, partner rows and documents all take the code from here, so their keys agree.
std::string customerOf(int c) {
    return std::to_string(100000 + c);
}

// Rows in date order, each account's and customer's balances a chain, as the checks leave them.
void fill() {
    rawExec("BEGIN");
    Raw account("insert into jxc_yhzh (yh_name, yh_zje) values (?, 0)");
    for (int a = 0; a < accounts; ++a)
        account.text(1, accountOf(a)).run();
    Raw customer("insert into jxc_khxx (kh_sn, kh_name, kh_lwje) values (?, ?, 0)");
    for (int c = 0; c < customers; ++c)
        customer.text(1, customerOf(c)).text(2, "客户" + std::to_string(c)).run();

    Raw journal("insert into jxc_xjyh (xj_rq, gl_djh, xj_dlx, xj_je, xj_kmmc, xj_chk, xj_ljje, a_name) "
                "values (?, ?, ?, ?, ?, '1', ?, '张三')");
    // Balances are summed in whole millionths and divided only when bound, so rounding errors
    // don't pile up along the chain. Account 0 gets rows 0, 20, 40 and so on: row 0 moves it by
    // -12.345678 and row 20 by 12.545678, which leaves 0.2.
    std::vector<long long> cash(accounts, 0);
    for (int i = 0; i < journalRows; ++i) {
        const int a = i % accounts;
        const long long micros = (i % 3 ? 1 : -1) * (12345678LL + (i % 997) * 10000LL);
        cash[a] += micros;
        journal.text(1, dayOf(i, journalRows))
            .text(2, "SK" + std::to_string(i))
            .text(3, micros > 0 ? "收款单" : "付款单")
            .number(4, micros / 1e6)
            .text(5, accountOf(a))
            .number(6, cash[a] / 1e6)
            .run();
    }
    Raw partner("insert into jxc_ysyfk (k_type, k_ghskh, k_rq, gl_djh, k_djlx, k_qcje, k_yfje, k_sfje, "
                "k_ljje) values ('kh', ?, ?, ?, 'XS', 0, ?, ?, ?)");
    // The same chain for each customer, growing by due less paid. With 100 customers, customer 0
    // gets rows 0 and 100: 100 - 37.5 gives 62.5, then 111.25 - 37.65 adds 73.6 and gives 136.1.
    std::vector<long long> owed(customers, 0);
    for (int i = 0; i < ledgerRows; ++i) {
        const int c = i % customers;
        const long long due = 100000000LL + (i % 13) * 1250000LL, paid = 37500000LL + (i % 17) * 10000LL;
        owed[c] += due - paid;
        partner.text(1, customerOf(c))
            .text(2, dayOf(i, ledgerRows))
            .text(3, "XS" + std::to_string(i))
            .number(4, due / 1e6)
            .number(5, paid / 1e6)
            .number(6, owed[c] / 1e6)
            .run();
    }
    Raw document("insert into jxc_ysyfk_dj (gl_djh, k_rq, k_ghskh, k_type, k_djlx, k_djtxt, k_fkfs, k_yfje, "
                  "k_sfje, k_check, k_note, a_name) values (?, ?, ?, 'kh', 'SK', '收款单', '现金', 0, ?, ?, "
                  "'备注', '张三')");
    // Every fourth document, starting with the first, is stored with k_check 0 and the others with
    // 1.
    for (int i = 0; i < documentRows; ++i)
        document.text(1, "SK" + std::to_string(i))
            .text(2, dayOf(i, documentRows))
            .text(3, customerOf(i % customers))
            .number(4, 50 + i % 300)
            .integer(5, i % 4 ? 1 : 0)
            .run();
    rawExec("COMMIT");
    // Gathers the statistics SQLite's planner chooses indexes by. It runs once the rows are in, as
    // figures taken on empty tables would say nothing about them.
    rawExec("ANALYZE");
}

// Built from first and days at start-up. Globals of one source file are initialised in the order
// they are written, so this must stay below both.
const std::string backDate = first.addDays(days - 365).toString("yyyy-MM-dd").toStdString();

// Before every run: the back-dated row of the last run goes and its key is a chain again
// (untimed); then a new row is written a year back with no balance, as a check writes it.
void prepareAccount() {
    // The rows fill writes are numbered SK and a count, so 'BENCH' picks out the added row alone.
    // On the first run there is nothing to delete.
    rawExec("delete from jxc_xjyh where gl_djh='BENCH'");
    // Must come between the delete and the insert. Here it takes the 123.45 of the deleted row out
    // of the later balances; after the insert it would do the very work that is to be timed. Both
    // sides are prepared by this same call and so start from equal data.
    business::recalcAccountLedger(QString::fromStdString(accountOf(0)), QString::fromStdString(backDate));
    Raw("insert into jxc_xjyh (xj_rq, gl_djh, xj_dlx, xj_je, xj_kmmc, xj_chk, a_name) "
        "values (?, 'BENCH', '收款单', 123.45, ?, '1', '张三')")
        .text(1, backDate)
        .text(2, accountOf(0))
        .run();
}

// Works like prepareAccount, on customer 0. The 123.45 goes into k_yfje, so it raises the balance,
// and k_ljje is left null for the recompute to fill.
void prepareCustomer() {
    rawExec("delete from jxc_ysyfk where gl_djh='BENCH'");
    business::recalcLedger(QString::fromStdString(customerOf(0)), "kh", QString::fromStdString(backDate));
    Raw("insert into jxc_ysyfk (k_type, k_ghskh, k_rq, gl_djh, k_djlx, k_qcje, k_yfje, k_sfje) "
        "values ('kh', ?, ?, 'BENCH', 'YS', 0, 123.45, 0)")
        .text(1, customerOf(0))
        .text(2, backDate)
        .run();
}

// Rounds to the nearest millionth, so a sum that a double holds slightly off, such as 0.1 + 0.2,
// still becomes exactly 300000.
long long toMicros(double value) {
    return std::llround(value * 1e6);
}

// Raw SQLite running the recompute's statements: the balance before the date, the rows of the
// date chained in memory, then the later rows tested for a chain and moved by one statement.
// `key` is the key condition, `taken` the rows that count, `movement` the signed movement.
void rawRecompute(const std::string& table, const std::string& key, const std::string& date,
                  const std::string& taken, const std::string& balance, const std::string& movement,
                  const std::vector<std::string>& keyValues) {
    // Binds the key values from parameter 1 on and the date right after them, the order in which
    // the condition below names them. So `key` needs one placeholder for each of keyValues, and
    // the other SQL pieces passed in must have none.
    auto bindKey = [&](Raw& raw) -> int {
        int at = 1;
        for (const std::string& value : keyValues)
            raw.text(at++, value);
        raw.text(at++, backDate);
        return at;
    };
    // Stops right after the date column, so that each query adds its own comparison: before, on or
    // after the date.
    const std::string where = " from " + table + " where " + key + " and " + date;
    rawExec("BEGIN IMMEDIATE");
    // Of several rows on the nearest earlier date, the one with the highest id holds the closing
    // balance, hence the descending order on both columns.
    Raw before(("select " + balance + where + "<?" + taken + " order by " + date + " desc, id desc limit 1")
                   .c_str());
    bindKey(before);
    long long running = toMicros(before.value());
    {
        Raw rows(("select id, " + balance + ", " + movement + where + "=?" + taken + " order by id").c_str());
        bindKey(rows);
        Raw update(("update " + table + " set " + balance + "=? where id=?").c_str());
        while (sqlite3_step(rows.handle()) == SQLITE_ROW) {
            // A row's balance includes its own movement, so the sum moves on before it is compared
            // or stored. After the loop it is the closing balance of the date.
            running += toMicros(sqlite3_column_double(rows.handle(), 2));
            // A null reads as 0.0, which could pass for a stored zero balance. The type is asked
            // before the value is read, as SQLite leaves it undefined after a conversion.
            const bool stored = sqlite3_column_type(rows.handle(), 1) != SQLITE_NULL;
            // Comparing doubles exactly works because a balance is stored as a whole number of
            // millionths divided by 1e6, and equal integers give equal doubles. Rows that already
            // agree are not written.
            if (!stored || sqlite3_column_double(rows.handle(), 1) != running / 1e6)
                update.number(1, running / 1e6).integer(2, sqlite3_column_int64(rows.handle(), 0)).run();
        }
        sqlite3_reset(rows.handle());
    }
    Raw later(("select count(*), count(" + balance + "), sum(cast(round(" + movement +
               "*1000000) as integer))" + where + ">?" + taken)
                  .c_str());
    bindKey(later);
    sqlite3_step(later.handle());
    const long long sum = sqlite3_column_int64(later.handle(), 2);
    sqlite3_reset(later.handle());
    const std::string ends = "select " + balance + ", " + movement + where + ">?" + taken + " order by " + date;
    Raw firstRow((ends + " asc, id asc limit 1").c_str()), lastRow((ends + " desc, id desc limit 1").c_str());
    bindKey(firstRow);
    bindKey(lastRow);
    // The earliest later row shows what balance the later rows were built on. Its columns are read
    // before the reset, which ends the row.
    sqlite3_step(firstRow.handle());
    const long long firstBalance = toMicros(sqlite3_column_double(firstRow.handle(), 0));
    const long long firstMovement = toMicros(sqlite3_column_double(firstRow.handle(), 1));
    sqlite3_reset(firstRow.handle());
    (void)lastRow.value();
    (void)sum;
    // The first later balance less its own movement is the balance it was built on. If that row
    // holds 210 after a movement of 10, it was built on 200; with a running balance of 323.45 the
    // difference is 123.45, kept as 123450000. One amount fits all later rows only because they
    // already form a chain, which the untimed recompute before each run sees to.
    const long long difference = running - (firstBalance - firstMovement);
    Raw shift(("update " + table + " set " + balance + "=(round(" + balance + "*1000000)+?)/1000000.0 where " +
               key + " and " + date + ">?" + taken)
                  .c_str());
    // The difference takes parameter 1, ahead of the condition, so the key values start at 2 and
    // bindKey can't be used here.
    shift.integer(1, difference);
    int at = 2;
    for (const std::string& value : keyValues)
        shift.text(at++, value);
    shift.text(at, backDate);
    shift.run();
    rawExec("COMMIT");
}

void runAll(bool encrypted) {
    // Declared before the data module and therefore destroyed after it, so the folder outlives the
    // object that holds the connection to the file in it.
    QTemporaryDir folder;
    schema::TF_DataModule dataModule;
    dataModule.ADOConn.open(folder.path() + "/bench.mdb", benchPassword(encrypted),
                            db::Connection::OpenMode::CreateIfMissing);
    for (const schema::TableLayout& layout : schema::tableLayouts())
        schema::createTable(layout.name);
    fill();
    std::printf("%s file, %d journal rows, %d ledger rows, %d money documents\n",
                encrypted ? "encrypted" : "unencrypted", journalRows, ledgerRows, documentRows);

    printComparison("cash account recompute after a row a year back",
           interleaved(
               runs, prepareAccount,
               [] {
                   // The recompute runs inside a transaction, as the raw side does with its BEGIN
                   // IMMEDIATE, so the writing of the changes to the file is timed on both sides.
                   db::Transaction tx(schema::database());
                   business::recalcAccountLedger(QString::fromStdString(accountOf(0)),
                                                 QString::fromStdString(backDate));
                   tx.commit();
               },
               [] {
                   // Only rows with xj_chk '1' count towards the account, and the signed amount is
                   // the movement as it stands.
                   rawRecompute("jxc_xjyh", "xj_kmmc=?", "xj_rq", " and xj_chk='1'", "xj_ljje", "xj_je",
                                {accountOf(0)});
               }));
    printComparison("customer ledger recompute after a row a year back",
           interleaved(
               runs, prepareCustomer,
               [] {
                   db::Transaction tx(schema::database());
                   business::recalcLedger(QString::fromStdString(customerOf(0)), "kh",
                                          QString::fromStdString(backDate));
                   tx.commit();
               },
               [] {
                   // The movement is opening amount plus due less paid, with a null counted as 0;
                   // without the coalesce a single null would make the whole movement null. The
                   // two key values follow the order of the placeholders.
                   rawRecompute("jxc_ysyfk", "k_type=? and k_ghskh=?", "k_rq", "", "k_ljje",
                                "(coalesce(k_qcje,0)+coalesce(k_yfje,0)-coalesce(k_sfje,0))", {"kh", customerOf(0)});
                   // The customer's own record takes the balance of the latest ledger row, the
                   // highest id deciding within a date. The code is bound twice, once for the
                   // ledger and once for the customer.
                   Raw("update jxc_khxx set kh_lwje=(select k_ljje from jxc_ysyfk where k_type='kh' and "
                       "k_ghskh=? order by k_rq desc, id desc limit 1) where kh_sn=?")
                       .text(1, customerOf(0))
                       .text(2, customerOf(0))
                       .run();
               }));

    // Row offsets end at days - 1, so this is the last day that can hold rows. Counting both ends,
    // the periods below span 31 and 365 days.
    const QDate lastDay = first.addDays(days - 1);
    const struct {
        const char* what;
        QDate begin;
    } periods[] = {{"a month", lastDay.addDays(-30)}, {"a year", lastDay.addDays(-364)}};
    for (const auto& period : periods) {
        const db::Statement summary = finance::journalSummary({period.begin, lastDay, QString(), QString()});
        // Reading changes nothing, so there is nothing to prepare between runs, and both sides are
        // given the same statement.
        printComparison(("journal summary, " + std::string(period.what)).c_str(),
               interleaved(
                   runs, [] {}, [&] { oursRead(summary); }, [&] { rawRead(summary); }));
        finance::MoneyBillFilter filter;
        filter.begin = period.begin;
        filter.end = lastDay;
        // The kind is looked up by 'SK', the k_djlx that fill gives its documents.
        const db::Statement list = finance::moneyBillList(finance::moneyBillKind("SK"), filter);
        printComparison(("receipt list, " + std::string(period.what)).c_str(),
               interleaved(
                   runs, [] {}, [&] { oursRead(list); }, [&] { rawRead(list); }));
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    schema::setProductInfo();
    try {
        // Each call makes its own folder and fills a new database, so the second starts with
        // nothing from the first. An exception in the encrypted pass ends the program with status
        // 1 before the unencrypted one begins.
        runAll(true);
        runAll(false);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
