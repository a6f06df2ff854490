#include "business/stock.h"
#include "catalogueroundtrip.h"
#include "support/bookscheck.h"
#include "support/fixture.h"
#include "support/secondprogram.h"

// A posting of the old month while another program posts the new month's first document: the
// other program adds the new month's rows and takes the old month's row from the ledger as it
// stands, without this posting, which has not committed yet. Every month row must still hold its
// month's end stock once both committed. On a server the other program posts at the moment
// given, inside this program's transaction; on the file, which has one writer, it posts just
// before this program's transaction.

namespace {

using namespace catalogue_testing;

class MonthTotalsRace : public CatalogueRoundTrip {
protected:
    void SetUp() override {
        CatalogueRoundTrip::SetUp();
        exec("delete from jxc_kcjs");
        business::ensureStockRows("2024-01");
        adjustment("by", "BY24011010001", "2024-01-10", {{"G1", 10}, {"G2", 5}, {"P", 2}});
        checked("BY24011010001");
    }
    void TearDown() override {
        connection().observeStatements({});
        CatalogueRoundTrip::TearDown();
    }

    // The old month's postings, a loss, an overflow and a loss back-dated in it, the first of them
    // raced by the new month's first document, an overflow of another goods in the same
    // warehouse, which the other program posts before this program's statement that contains the
    // text.
    // Returns how many times this program sent the statement in the raced check (on a server).
    int raceAt(const QString& statementText) {
        const QList<QPair<QString, QString>> oldMonth = {{"BS24012010001", "2024-01-20"},
                                                         {"BY24012110001", "2024-01-21"},
                                                         {"BS24011510001", "2024-01-15"}};
        for (const auto& [number, date] : oldMonth)
            adjustment(number.left(2).toLower(), number, date, {{"G1", 2}});
        adjustment("by", "BY24020310001", "2024-02-03", {{"G2", 1}});

        testing_support::SecondProgramRun other;
        int sent = 0;
        const auto postNewMonth = [&] {
            other = testing_support::runInSecondProgram("check", {"BY24020310001"});
        };
        if (testing_support::onServer()) {
            bool done = false;
            connection().observeStatements([&](const db::Statement& statement) {
                if (!statement.sql.contains(statementText)) return;
                ++sent;
                if (done) return;
                done = true;
                postNewMonth();
            });
            checked(oldMonth.first().first);
            connection().observeStatements({});
            EXPECT_TRUE(done) << "no statement " << statementText.toStdString();
        } else {
            postNewMonth();
            checked(oldMonth.first().first);
        }
        EXPECT_EQ(other.answer, "posted") << other.shown.join(" | ").toStdString();
        for (int i = 1; i < oldMonth.size(); ++i)
            checked(oldMonth.at(i).first);

        EXPECT_EQ(text("select max(js_rq) from jxc_kcjs where ck_sn=?", {W1}), "2024-02");
        EXPECT_EQ(testing_support::booksFaults(connection()), QStringList());
        // By name: G1 10 - 2 + 2 - 2, G2 5 and P 2 at January's end; G2 one more in February.
        EXPECT_NEAR(number("select js_sl from jxc_kcjs where ck_sn=? and js_rq='2024-01'", {W1}), 15, 1e-6);
        EXPECT_NEAR(number("select js_sl from jxc_kcjs where ck_sn=? and js_rq='2024-02'", {W1}), 16, 1e-6);
        return sent;
    }
};

TEST_F(MonthTotalsRace, TheNewMonthOpenedAtTheOldMonthsFirstLedgerRow) {
    raceAt("insert into jxc_goodslist");
}

// At the posting's month totals: their condition that the latest month is still the one the
// posting began with goes with the COMMIT, which then fails, and the check runs again whole.
TEST_F(MonthTotalsRace, TheNewMonthOpenedAtTheOldMonthsMonthTotals) {
    const int sent = raceAt("as latest from jxc_kcjs where ck_sn");
    if (testing_support::onServer()) {
        EXPECT_EQ(sent, 2);
    }
}

} // namespace
