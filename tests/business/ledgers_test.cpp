#include "business/ledgers.h"
#include "business/refusal.h"
#include "ledgertesting.h"
#include "platform/db/transaction.h"

#include <functional>
#include <vector>

namespace {

class Ledgers : public ledger_testing::LedgerDatabaseTest {
protected:
    void SetUp() override {
        LedgerDatabaseTest::SetUp();
        exec("delete from jxc_ysyfk");
        exec("delete from jxc_fpdjb");
        exec("delete from jxc_xjyh");
        exec("delete from jxc_khxx");
        exec("delete from jxc_ghsxx");
        exec("insert into jxc_khxx (kh_sn, kh_name, kh_lwje) values ('K1', 'customer', 0)");
        exec("insert into jxc_ghsxx (ghs_sn, ghs_name, ghs_lwje) values ('K1', 'supplier', 77)");
    }
    qlonglong partnerRow(const QString& type, const QString& code, const QString& date, double opening,
                         double due, double paid) {
        return insert("insert into jxc_ysyfk (k_type, k_ghskh, k_rq, k_qcje, k_yfje, k_sfje, k_ljje) "
                      "values (?, ?, ?, ?, ?, ?, 0)",
                      {type, code, date, opening, due, paid});
    }
    double balanceOf(qlonglong id) { return number("select k_ljje from jxc_ysyfk where id=?", {id}); }
};

TEST_F(Ledgers, RecomputeChainsByDateThenIdAndStoresTheFinalBalanceOnThePartner) {
    const qlonglong a = partnerRow("kh", "K1", "2024-01-05", 0, 100, 0);
    const qlonglong c = partnerRow("kh", "K1", "2024-01-10", 0, 20, 0);
    const qlonglong b = partnerRow("kh", "K1", "2024-01-10", 0, 0, 30); // same date, higher id: after c
    const qlonglong d = partnerRow("kh", "K1", "2024-01-20", 5, 0, 0);
    // The same code as a supplier is another ledger.
    const qlonglong other = partnerRow("ghs", "K1", "2024-01-06", 0, 1000, 0);

    business::recalcLedger("K1", "kh", "2024-01-01");
    EXPECT_DOUBLE_EQ(balanceOf(a), 100);
    EXPECT_DOUBLE_EQ(balanceOf(c), 120);
    EXPECT_DOUBLE_EQ(balanceOf(b), 90);
    EXPECT_DOUBLE_EQ(balanceOf(d), 95);
    EXPECT_DOUBLE_EQ(balanceOf(other), 0);
    EXPECT_DOUBLE_EQ(number("select kh_lwje from jxc_khxx where kh_sn='K1'"), 95);
    EXPECT_DOUBLE_EQ(number("select ghs_lwje from jxc_ghsxx where ghs_sn='K1'"), 77);
}

TEST_F(Ledgers, BackDatedRowStartsFromTheStoredBalanceBeforeItAndRewritesEveryLaterRow) {
    const qlonglong a = partnerRow("kh", "K1", "2024-01-05", 0, 100, 0);
    const qlonglong b = partnerRow("kh", "K1", "2024-01-10", 0, 0, 30);
    const qlonglong d = partnerRow("kh", "K1", "2024-01-20", 5, 0, 0);
    business::recalcLedger("K1", "kh", "2024-01-01");
    // The row before the date is never touched; its stored balance starts the walk.
    exec("update jxc_ysyfk set k_ljje=500 where id=?", {a});
    const qlonglong e = partnerRow("kh", "K1", "2024-01-07", 0, 10, 0);
    countUpdates("jxc_ysyfk");

    business::recalcLedger("K1", "kh", "2024-01-07");
    EXPECT_DOUBLE_EQ(balanceOf(a), 500);
    EXPECT_DOUBLE_EQ(balanceOf(e), 510);
    EXPECT_DOUBLE_EQ(balanceOf(b), 480);
    EXPECT_DOUBLE_EQ(balanceOf(d), 485);
    EXPECT_EQ(updatesCounted(), 3);
    EXPECT_DOUBLE_EQ(number("select kh_lwje from jxc_khxx where kh_sn='K1'"), 485);

    // Nothing changed: nothing is written again.
    resetUpdateCount();
    business::recalcLedger("K1", "kh", "2024-01-07");
    EXPECT_EQ(updatesCounted(), 0);
}

TEST_F(Ledgers, RemovedRowLeavesTheLaterBalancesWithoutIt) {
    partnerRow("ghs", "K1", "2024-02-01", 0, 100, 0);
    const qlonglong removed = partnerRow("ghs", "K1", "2024-02-02", 0, 0, 40);
    const qlonglong later = partnerRow("ghs", "K1", "2024-02-03", 0, 15, 0);
    business::recalcLedger("K1", "ghs", "2024-02-01");
    ASSERT_DOUBLE_EQ(balanceOf(later), 75);

    exec("delete from jxc_ysyfk where id=?", {removed});
    business::recalcLedger("K1", "ghs", "2024-02-02");
    EXPECT_DOUBLE_EQ(balanceOf(later), 115);
    EXPECT_DOUBLE_EQ(number("select ghs_lwje from jxc_ghsxx where ghs_sn='K1'"), 115);
}

TEST_F(Ledgers, PartnerWithoutRows) {
    EXPECT_EQ(business::getLedgerBalance("K1", "ghs"), "0");
    EXPECT_EQ(business::getLedgerBalanceAt("K1", "ghs", "0", "2099-01-01"), "0");
    business::recalcLedger("K1", "ghs", "2024-01-01");
    EXPECT_DOUBLE_EQ(number("select ghs_lwje from jxc_ghsxx where ghs_sn='K1'"), 0);
}

TEST_F(Ledgers, BalanceAtADateAndBeforeARow) {
    const qlonglong first = partnerRow("kh", "K1", "2024-03-01", 0, 10, 0);
    const qlonglong second = partnerRow("kh", "K1", "2024-03-05", 0, 20, 0);
    const qlonglong third = partnerRow("kh", "K1", "2024-03-05", 0, 40, 0);
    business::recalcLedger("K1", "kh", "2024-03-01");
    struct Case {
        QString id;
        QString date;
        QString expected;
    };
    const Case cases[] = {
        {"0", "2024-02-28", "0"},
        {"0", "2024-03-01", "10"},
        {"0", "2024-03-04", "10"},
        {"0", "2024-03-05", "70"}, // rows of the same date included, the highest id last
        {"", "2024-03-05", "70"},  // an empty id counts as "0"
        {QString::number(third), "2024-03-05", "30"},
        {QString::number(second), "2024-12-31", "10"},
        {QString::number(first), "2024-12-31", "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(business::getLedgerBalanceAt("K1", "kh", c.id, c.date), c.expected)
            << c.id.toStdString() << " " << c.date.toStdString();
}

TEST_F(Ledgers, LatestBalanceIsRoundedToTwoPlacesButStoredUnrounded) {
    const qlonglong row = partnerRow("kh", "K1", "2024-03-01", 0, 10.0049, 0);
    business::recalcLedger("K1", "kh", "2024-03-01");
    EXPECT_EQ(business::getLedgerBalance("K1", "kh"), "10");
    EXPECT_EQ(text("select k_ljje from jxc_ysyfk where id=?", {row}), "10.0049");
    EXPECT_EQ(business::getLedgerBalanceAt("K1", "kh", "0", "2024-03-01"), "10.0049");
    // A balance stored with more places by an older program.
    exec("update jxc_ysyfk set k_ljje=10.0049999");
    EXPECT_EQ(business::getLedgerBalance("K1", "kh"), "10");
}

TEST_F(Ledgers, InvoiceRowsCountOnlyWhenChecked) {
    auto invoiceRow = [&](const QString& date, double due, double invoiced, int checked) {
        return insert(
            "insert into jxc_fpdjb (fp_type, fp_ghskh, fp_rq, fp_qcje, fp_yfje, fp_kpje, fp_check, fp_ljje) "
            "values ('kh', 'K1', ?, 0, ?, ?, ?, 0)",
            {date, due, invoiced, checked});
    };
    const qlonglong a = invoiceRow("2024-04-01", 100, 0, 1);
    const qlonglong pending = invoiceRow("2024-04-02", 500, 0, 0);
    const qlonglong b = invoiceRow("2024-04-03", 0, 60, 1);
    business::recalcInvoiceLedger("K1", "kh", "2024-04-01");
    EXPECT_DOUBLE_EQ(number("select fp_ljje from jxc_fpdjb where id=?", {a}), 100);
    EXPECT_DOUBLE_EQ(number("select fp_ljje from jxc_fpdjb where id=?", {pending}), 0);
    EXPECT_DOUBLE_EQ(number("select fp_ljje from jxc_fpdjb where id=?", {b}), 40);
    EXPECT_EQ(business::getInvoiceBalanceAt("K1", "kh", "0", "2024-04-02"), "100");
    EXPECT_EQ(business::getInvoiceBalanceAt("K1", "kh", QString::number(b), "2024-12-31"), "100");
}

TEST_F(Ledgers, CashRowsCountOnlyWhenChecked) {
    auto cashRow = [&](const QString& account, const QString& date, double amount, const QString& checked) {
        return insert("insert into jxc_xjyh (xj_kmmc, xj_rq, xj_je, xj_chk, xj_ljje) values (?, ?, ?, ?, 0)",
                      {account, date, amount, checked});
    };
    cashRow("现金", "2024-05-01", 300, "1");
    const qlonglong pending = cashRow("现金", "2024-05-02", 1000, "0");
    const qlonglong out = cashRow("现金", "2024-05-03", -120.5, "1");
    cashRow("银行", "2024-05-02", 50, "1");
    business::recalcAccountLedger("现金", "2024-01-01");
    EXPECT_DOUBLE_EQ(number("select xj_ljje from jxc_xjyh where id=?", {out}), 179.5);
    EXPECT_DOUBLE_EQ(number("select xj_ljje from jxc_xjyh where id=?", {pending}), 0);
    EXPECT_EQ(business::getAccountBalance("现金"), "179.5");
    EXPECT_EQ(business::getAccountBalance("银行"), "0"); // never recomputed, balance 0
    EXPECT_EQ(business::getAccountBalance("保险柜"), "0");
}

// A row past what the books hold, written by a statement the column check does not see, is
// refused by the recompute before any balance is rewritten: the file would saturate the chain at
// 9.22 × 10^12, the server fail it with "bigint out of range". So are rows that together would
// pass the chain's integers.
TEST_F(Ledgers, AnAmountPastTheBooksIsRefusedAndNoBalanceChanges) {
    const auto cashRow = [&](const QString& account, int day, double amount) {
        return insert(
            "insert into jxc_xjyh (xj_kmmc, xj_rq, xj_je, xj_chk, xj_ljje) values (?, ?, ? + 0.0, '1', 0)",
            {account, QString("2024-05-%1").arg(day, 2, 10, QChar('0')), amount});
    };
    for (int day = 1; day <= 8; ++day)
        cashRow("现金", day, day == 4 ? 1e20 : 100);
    for (int day = 1; day <= 10; ++day)
        cashRow("银行", day, 9.9e11);
    const auto balances = [&] {
        const db::ResultSet found = connection().select("select id, xj_ljje from jxc_xjyh order by id");
        QStringList all;
        for (int r = 0; r < found.recordCount(); ++r)
            all << found.textAt(r, 0) + "|" + found.textAt(r, 1);
        return all;
    };
    const QStringList before = balances();
    const struct {
        const char* account;
        const char* says;
    } cases[] = {
        {"现金", "现金银行账中有一笔金额（100000000000000000000）超出了系统能够记账的范围"},
        {"银行", "现金银行账的余额将超出系统能够记账的范围，不能保存！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.account);
        for (const qlonglong from : {qlonglong(0), qlonglong(1)}) {
            try {
                db::Transaction tx(connection());
                if (from == 0)
                    business::recalcAccountLedger(c.account, "2024-01-01");
                else
                    business::recalcAccountLedgerFrom(c.account, "2024-05-01", 1);
                tx.commit();
                ADD_FAILURE() << "not refused";
            } catch (const business::Refusal& refused) {
                EXPECT_TRUE(refused.message().startsWith(QString::fromUtf8(c.says)))
                    << refused.message().toStdString();
            }
            EXPECT_EQ(balances(), before);
        }
    }
    // Within the bound the chain holds.
    exec("update jxc_xjyh set xj_je = 999999999999.999 where xj_kmmc = '现金' and xj_rq = '2024-05-04'");
    business::recalcAccountLedger("现金", "2024-01-01");
    EXPECT_DOUBLE_EQ(business::getAccountBalance("现金").toDouble(), 1000000000699.999);
}

// A back-dated row moves every later balance, in whole millionths, to the digits a walk from the
// first row stores. Amounts of six places on balances of millions put rounding in play; the
// second key holds the same rows with one later balance never computed, which a posting's
// recompute mends as a repair's does.
TEST_F(Ledgers, BackDatedBalancesEqualAWalkOfEveryRowAndABalanceNeverComputedIsMended) {
    struct Ledger {
        const char* table;
        const char* balance;
        QString shifted, walked; // keys
        std::function<qlonglong(const QString& key, const QString& date, int i)> add;
        std::function<void(const QString& key, const QString& date, business::Recompute how)> recalc;
    };
    auto movement = [](int i) { return (i % 3 ? 0.1 * (i % 7) : 1234567.123457) - (i % 5 ? 0.333333 : 0); };
    const Ledger ledgers[] = {
        {"jxc_ysyfk", "k_ljje", "K1", "K2",
         [&](const QString& key, const QString& date, int i) {
             return partnerRow("kh", key, date, 0.000001 * (i % 4), std::max(movement(i), 0.0),
                               std::max(-movement(i), 0.0) + 0.1);
         },
         [](const QString& key, const QString& date, business::Recompute how) {
             business::recalcLedger(key, "kh", date, how);
         }},
        {"jxc_xjyh", "xj_ljje", "现金", "银行",
         [&](const QString& key, const QString& date, int i) {
             return insert(
                 "insert into jxc_xjyh (xj_kmmc, xj_rq, xj_je, xj_chk, xj_ljje) values (?, ?, ?, ?, 0)",
                 {key, date, movement(i), i % 11 == 5 ? "0" : "1"});
         },
         [](const QString& key, const QString& date, business::Recompute how) {
             business::recalcAccountLedger(key, date, how);
         }},
    };
    // One transaction keeps the many rows quick to write.
    db::Transaction tx(connection());
    for (const Ledger& ledger : ledgers) {
        SCOPED_TRACE(ledger.table);
        std::vector<qlonglong> shifted, walked;
        for (int i = 0; i < 240; ++i) {
            const QString date = QString("2024-01-%1").arg(1 + i / 10, 2, 10, QChar('0'));
            shifted.push_back(ledger.add(ledger.shifted, date, i));
            walked.push_back(ledger.add(ledger.walked, date, i));
        }
        ledger.recalc(ledger.shifted, "2024-01-01", business::Recompute::Posting);
        ledger.recalc(ledger.walked, "2024-01-01", business::Recompute::Posting);
        // Back-dated rows in the middle of the history, then a balance never computed.
        shifted.push_back(ledger.add(ledger.shifted, "2024-01-09", 1000));
        walked.push_back(ledger.add(ledger.walked, "2024-01-09", 1000));
        exec(QString("update %1 set %2=null where id=?").arg(ledger.table, ledger.balance), {walked[200]});

        // The back-dated row moves every later balance, in both keys alike, and each recompute
        // is a couple of statements however many rows follow: one read, one update.
        ledger_testing::StatementLog log(connection());
        ledger.recalc(ledger.shifted, "2024-01-09", business::Recompute::Posting);
        EXPECT_EQ(log.statements.filter(QString("update %1").arg(ledger.table)).size(), 1);
        EXPECT_LE(log.statements.size(), 3); // and the partner's balance for the partner ledger
        log.statements.clear();
        ledger.recalc(ledger.walked, "2024-01-09", business::Recompute::Posting);
        EXPECT_EQ(log.statements.filter(QString("update %1").arg(ledger.table)).size(), 1);
        ledger.recalc(ledger.shifted, "2024-01-01", business::Recompute::Repair);

        auto stored = [&](qlonglong id) {
            const db::ResultSet found = connection().select(db::Statement(
                QString("select %1 from %2 where id=?").arg(ledger.balance, ledger.table), {id}));
            return QString::number(found.valueAt(0, 0).toDouble(), 'g', 17);
        };
        for (size_t row = 0; row < shifted.size(); ++row)
            ASSERT_EQ(stored(shifted[row]), stored(walked[row])) << "row " << row;
        EXPECT_NE(stored(shifted[230]), stored(shifted[90])); // the rows hold real balances
    }
    EXPECT_EQ(number("select kh_lwje from jxc_khxx where kh_sn='K1'"),
              number("select k_ljje from jxc_ysyfk where k_ghskh='K1' order by k_rq desc, id desc limit 1"));
}

// A posting's new rows, chained on from the row before them, come out as a walk of their whole
// date: same-date rows after them (a higher id), later dates, the partner's balance; a row of
// the date before them keeps what it holds.
TEST_F(Ledgers, APostingsRowsChainedOnFromThemGiveWhatAWalkOfTheirDateGives) {
    partnerRow("kh", "K1", "2024-01-05", 0, 100, 0);
    const qlonglong sameDayBefore = partnerRow("kh", "K1", "2024-01-10", 0, 20, 0);
    business::recalcLedger("K1", "kh", "2024-01-01");
    const qlonglong fresh = partnerRow("kh", "K1", "2024-01-10", 0, 7.25, 1);
    partnerRow("kh", "K1", "2024-01-10", 0, 0, 3);
    partnerRow("kh", "K1", "2024-01-20", 5, 0, 0);
    partnerRow("ghs", "K1", "2024-01-10", 0, 1000, 0);
    const auto ledger = [this] {
        QStringList rows;
        const db::ResultSet all = connection().select("select id, k_ljje from jxc_ysyfk order by id");
        for (int r = 0; r < all.recordCount(); ++r)
            rows << all.textAt(r, 0) + ":" + all.textAt(r, 1);
        return rows.join(" ") + " partner " + text("select kh_lwje from jxc_khxx where kh_sn='K1'");
    };
    QString walked, chainedOn;
    {
        db::Transaction undone(connection());
        business::recalcLedger("K1", "kh", "2024-01-10");
        walked = ledger();
    }
    {
        db::Transaction undone(connection());
        business::recalcLedgerFrom("K1", "kh", "2024-01-10", fresh);
        chainedOn = ledger();
    }
    EXPECT_EQ(chainedOn.toStdString(), walked.toStdString());
    EXPECT_DOUBLE_EQ(balanceOf(sameDayBefore), 120);
    // A broken row before the new ones is the repair's to mend, not the posting's.
    exec("update jxc_ysyfk set k_ljje=999 where id=?", {sameDayBefore});
    business::recalcLedgerFrom("K1", "kh", "2024-01-10", fresh);
    EXPECT_DOUBLE_EQ(balanceOf(sameDayBefore), 999);
    EXPECT_DOUBLE_EQ(balanceOf(fresh), 999 + 7.25 - 1);
}

} // namespace
