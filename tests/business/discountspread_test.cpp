/*
 * Tests how the gap between the due and the paid amount of a whole purchase or sale reaches its
 * goods lines. The setting cs_xsjgts picks the path: 1 books the gap on one extra line with goods
 * code 00000000, 0 takes it from the existing lines in equal shares, and 2 leaves the document
 * alone. Each test sets it, inserts lines under the fixture's single purchase CJ1 or sale XS1,
 * calls the spreading function and reads lines and header back from the database. The session's
 * operator name is shared state that ends up on the difference line.
 */
#include "business/discountspread.h"
#include "business/session.h"
#include "ledgertesting.h"

namespace {

class DiscountSpread : public ledger_testing::LedgerDatabaseTest {
protected:
    // The base class sets up first, because the deletes and inserts below already use its
    // database. Both headers start at 0/0, so any other header value in a test was written by the
    // call under test.
    void SetUp() override {
        LedgerDatabaseTest::SetUp();
        setPlaces(2, 2);
        for (const char* table : {"jxc_jhd", "jxc_jhsp", "jxc_lsxsd", "jxc_lsxssp", "jxc_ghsxx"})
            exec(QString("delete from %1").arg(table));
        exec("insert into jxc_ghsxx (ghs_sn, ghs_default, ghs_forbid) values ('200001', 0, 0)");
        // This supplier is marked default but also forbidden. Only 200003 is default and allowed,
        // so a lookup that ignored the forbid flag would have two candidates.
        exec("insert into jxc_ghsxx (ghs_sn, ghs_default, ghs_forbid) values ('200002', 1, 1)");
        exec("insert into jxc_ghsxx (ghs_sn, ghs_default, ghs_forbid) values ('200003', 1, 0)");
        exec("insert into jxc_jhd (j_sn, j_yfje, j_sfje) values ('CJ1', 0, 0)");
        exec("insert into jxc_lsxsd (gl_djh, ls_yfje, ls_sfje) values ('XS1', 0, 0)");
        business::session().a_name = "王会计";
    }
    void TearDown() override {
        // The session outlives the fixture object, so without this reset the operator name would
        // carry over into later tests.
        business::resetSession();
        LedgerDatabaseTest::TearDown();
    }
    // Both amount columns start at the same value and the prices at 0, so a price found later
    // comes from the spreading. The tax rate is a percentage: 13 means a divisor of 1.13. The
    // returned id lets a test read this very line again.
    qlonglong purchaseLine(double quantity, double amount, double taxRate = 0) {
        return insert(
            "insert into jxc_jhsp (j_sn, g_sn, jh_sl, jh_zje, jh_je, jh_tax, jh_taxdj, jh_dj, jh_taxje) "
            "values ('CJ1', 'G1', ?, ?, ?, ?, 0, 0, 0)",
            {quantity, amount, amount, taxRate});
    }
    // An empty gift mark makes an ordinary line and "赠品" a gift. The discount rate is a factor, so
    // 0.5 is half price.
    qlonglong salesLine(double quantity, double amount, const QString& gift = "", double discountRate = 1) {
        return insert(
            "insert into jxc_lsxssp (gl_djh, g_sn, ls_sl, ls_zje, ls_je, ls_tax, ls_taxdj, ls_dj, ls_taxje, "
            "ls_dzl, t_zp) values ('XS1', 'G1', ?, ?, ?, 0, 0, 0, 0, ?, ?)",
            {quantity, amount, amount, discountRate, gift});
    }
    double purchaseAmount(qlonglong id) { return number("select jh_zje from jxc_jhsp where id=?", {id}); }
    double salesAmount(qlonglong id) { return number("select ls_zje from jxc_lsxssp where id=?", {id}); }
    QString purchaseHeader() { return fields("select j_yfje, j_sfje from jxc_jhd"); }
    QString salesHeader() { return fields("select ls_yfje, ls_sfje from jxc_lsxsd"); }
};

TEST_F(DiscountSpread, DifferenceLineOnAPurchaseIsAddedOnceAndThenUpdated) {
    setSetting("cs_xsjgts", 1);
    purchaseLine(1, 100);
    business::spreadPurchaseDiscount("CJ1", 95, 100);
    EXPECT_EQ(text("select count(*) from jxc_jhsp where g_sn='00000000'"), "1");
    // The line carries paid less due, 95 - 100 = -5, with quantity 0 so that it moves no goods.
    EXPECT_DOUBLE_EQ(number("select jh_zje from jxc_jhsp where g_sn='00000000'"), -5);
    EXPECT_DOUBLE_EQ(number("select jh_je from jxc_jhsp where g_sn='00000000'"), -5);
    EXPECT_DOUBLE_EQ(number("select jh_sl from jxc_jhsp where g_sn='00000000'"), 0);
    EXPECT_DOUBLE_EQ(number("select jh_dzl from jxc_jhsp where g_sn='00000000'"), 1);
    EXPECT_EQ(text("select a_name from jxc_jhsp where g_sn='00000000'"), "王会计");

    // The second call must replace the amount with 96 - 100 = -4. Adding to the old line would
    // give -9, and a second insert would give a count of 2.
    business::spreadPurchaseDiscount("CJ1", 96, 100);
    EXPECT_EQ(text("select count(*) from jxc_jhsp where g_sn='00000000'"), "1");
    EXPECT_DOUBLE_EQ(number("select jh_zje from jxc_jhsp where g_sn='00000000'"), -4);
    EXPECT_DOUBLE_EQ(number("select jh_je from jxc_jhsp where g_sn='00000000'"), -4);
    EXPECT_EQ(purchaseHeader(), "0/0"); // the header is not changed
}

TEST_F(DiscountSpread, DifferenceLineOnASaleCarriesTheDefaultSupplier) {
    setSetting("cs_xsjgts", 1);
    salesLine(1, 100);
    business::spreadSalesDiscount("XS1", 98.5, 100);
    const db::ResultSet line = connection().select("select ls_zje, ls_je, ghs_sn, g_zhxs, ls_sl, ls_dzl, "
                                                   "t_zp, a_name from jxc_lsxssp where g_sn='00000000'");
    // The checks below read fields of this row, so the test stops here unless there is exactly
    // one.
    ASSERT_EQ(line.recordCount(), 1);
    EXPECT_DOUBLE_EQ(line.number("ls_zje"), -1.5);
    EXPECT_DOUBLE_EQ(line.number("ls_je"), -1.5);
    EXPECT_EQ(line.text("ghs_sn"), "200003");
    EXPECT_DOUBLE_EQ(line.number("g_zhxs"), 1);
    EXPECT_DOUBLE_EQ(line.number("ls_sl"), 0);
    EXPECT_EQ(line.text("t_zp"), "");
    EXPECT_EQ(line.text("a_name"), "王会计");
}

TEST_F(DiscountSpread, SpreadInEqualSharesRecomputesPricesAndSetsTheHeader) {
    setSetting("cs_xsjgts", 0);
    const qlonglong a = purchaseLine(3, 60, 13);
    const qlonglong b = purchaseLine(2, 40);
    // The gap of 10 over two lines is 5 each, whatever their size: 60 becomes 55 and 40 becomes
    // 35. A proportional split would have taken 6 and 4.
    business::spreadPurchaseDiscount("CJ1", 90, 100);
    EXPECT_DOUBLE_EQ(purchaseAmount(a), 55);
    EXPECT_DOUBLE_EQ(purchaseAmount(b), 35);
    EXPECT_EQ(purchaseHeader(), "90/90");
    const db::ResultSet line = connection().select(
        db::Statement("select jh_taxdj, jh_dj, jh_je, jh_taxje from jxc_jhsp where id=?", {a}));
    // The unit price is 55 / 3 = 18.333. The net amount comes from the rounded net price, 3 x
    // 16.224 = 48.672, where 55 / 1.13 would give 48.673. The tax is the remainder, 55 - 48.672 =
    // 6.328, so net and tax still add up to 55.
    EXPECT_DOUBLE_EQ(line.number("jh_taxdj"), 18.333);
    EXPECT_DOUBLE_EQ(line.number("jh_dj"), 16.224); // 18.333 / 1.13
    EXPECT_DOUBLE_EQ(line.number("jh_je"), 48.672);
    EXPECT_DOUBLE_EQ(line.number("jh_taxje"), 6.328);
}

TEST_F(DiscountSpread, SpreadCases) {
    // The header expected is the due amount less what was really taken from the lines, not their
    // sum: in the last case the lines hold 10 and the header still gets 100/100. In the thirds, 3
    // x 3.33 = 9.99 is taken and the last 0.01 stays, which gives 20.01.
    struct Case {
        const char* name;
        std::vector<double> amounts;
        double due;
        double paid;
        std::vector<double> expected;
        const char* header;
    };
    const Case cases[] = {
        {"difference of at most 0.4", {60, 40}, 100, 99.7, {60, 40}, "100/100"},
        {"paid above due", {60, 40}, 100, 120, {60, 40}, "100/100"},
        // 10 over two lines: 100 -> 95, 2 keeps its amount; then 2.5: 95 -> 92.5; then 1.25 from both.
        {"line below the share", {100, 2}, 102, 92, {91.25, 0.75}, "92/92"},
        {"uneven thirds", {10, 10, 10}, 30, 20, {6.67, 6.67, 6.67}, "20.01/20.01"},
        // A share of 0.41 / 100 rounds to 0 at two places: nothing more can be taken.
        {"share rounds to nothing", std::vector<double>(100, 1), 100, 99.59, std::vector<double>(100, 1),
         "100/100"},
        // No line is as large as the share (the lines hold less than the due amount).
        {"no line large enough", {5, 5}, 100, 0, {5, 5}, "100/100"},
    };
    setSetting("cs_xsjgts", 0);
    for (const Case& c : cases) {
        exec("delete from jxc_jhsp");
        // Resetting to 0/0 shows that the header is written even in the cases where no line
        // changes.
        exec("update jxc_jhd set j_yfje=0, j_sfje=0");
        std::vector<qlonglong> ids;
        for (double amount : c.amounts)
            ids.push_back(purchaseLine(1, amount));
        // The function takes paid before due, the reverse of the order in Case.
        business::spreadPurchaseDiscount("CJ1", c.paid, c.due);
        for (size_t i = 0; i < ids.size(); ++i)
            EXPECT_DOUBLE_EQ(purchaseAmount(ids[i]), c.expected[i]) << c.name << " line " << i;
        EXPECT_EQ(purchaseHeader(), c.header) << c.name;
    }
}

TEST_F(DiscountSpread, SalesSpreadLeavesGiftLinesOutOfTheSharing) {
    setSetting("cs_xsjgts", 0);
    const qlonglong normal = salesLine(2, 50, "", 0.5);
    const qlonglong gift = salesLine(1, 10, "赠品");
    // The gift line is not counted as a sharer, so the ordinary line bears the whole 10 and falls
    // to 40. Counting it would give 45 and 5.
    business::spreadSalesDiscount("XS1", 50, 60);
    EXPECT_DOUBLE_EQ(salesAmount(normal), 40);
    EXPECT_DOUBLE_EQ(salesAmount(gift), 10);
    EXPECT_DOUBLE_EQ(number("select ls_taxdj from jxc_lsxssp where id=?", {normal}), 40); // 40 / (0.5 x 2)
    EXPECT_EQ(salesHeader(), "50/50");
}

TEST_F(DiscountSpread, NothingChangesWithoutLinesThatTakePartOrWithAnotherSetting) {
    setSetting("cs_xsjgts", 0);
    const qlonglong gift = salesLine(1, 10, "赠品");
    business::spreadSalesDiscount("XS1", 5, 10);
    EXPECT_DOUBLE_EQ(salesAmount(gift), 10);
    // With no line taking part the header stays untouched, unlike the spreading cases, where lines
    // take part but nothing can be taken from them.
    EXPECT_EQ(salesHeader(), "0/0");

    setSetting("cs_xsjgts", 2);
    const qlonglong line = purchaseLine(1, 100);
    business::spreadPurchaseDiscount("CJ1", 50, 100);
    EXPECT_DOUBLE_EQ(purchaseAmount(line), 100);
    // A count of 1 shows that no difference line was added either.
    EXPECT_EQ(text("select count(*) from jxc_jhsp"), "1");
}

} // namespace
