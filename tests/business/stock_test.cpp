/*
 * Checks stock and cost look-ups, the stock totals kept per warehouse and month, and the refusals
 * that a stocktaking puts on other documents. The tests write their rows straight into the tables,
 * call a business function and compare its answer or the rows it leaves. SetUp empties the tables
 * first, so counts and totals come from the test's own rows alone. Insert order matters where
 * dates are equal, because the later row has the higher id. StocktakingLock adds helpers for
 * documents, whose number prefix (CJ, XS, DB, CF, WT) goes with the tables that hold them.
 */
#include "business/stock.h"
#include "ledgertesting.h"

#include <QDate>

namespace {

class Stock : public ledger_testing::LedgerDatabaseTest {
protected:
    void SetUp() override {
        LedgerDatabaseTest::SetUp();
        // The expected costs count on two places: 4.125 has to come back as 4.13.
        setPlaces(2, 2);
        for (const char* table : {"jxc_goodslist", "jxc_kcsp", "jxc_goods", "jxc_ckxx", "jxc_kcjs",
                                  "jxc_kcpd", "jxc_kcpdsp", "jxc_jhd", "jxc_jhsp", "jxc_lsxsd", "jxc_lsxssp",
                                  "jxc_kcdbd", "jxc_dbsp", "jxc_cfd", "jxc_cfsp", "jxc_wftzd", "jxc_wftzdpl"})
            exec(QString("delete from %1").arg(table));
        // The third decimal shows whether the fallback to the average cost is rounded too: 3.456
        // must come back as 3.46.
        exec("insert into jxc_goods (g_sn, g_pjjj) values ('G1', 3.456)");
        exec("insert into jxc_goods (g_sn, g_pjjj) values ('G2', 0)");
    }
    void stockRow(const QString& goods, const QString& warehouse, double quantity, double cost) {
        // Both quantity columns get the same number. A test that has to tell them apart must
        // change one afterwards, as the month test does with kc_sl.
        exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) values (?, ?, ?, ?, ?)",
             {goods, warehouse, quantity, quantity, cost});
    }
    void ledgerRow(const QString& date, double cost) {
        // Only date and cost vary. The order of the calls is the id order, which decides between
        // rows of one date.
        exec("insert into jxc_goodslist (gl_flag, g_sn, ck_sn, gl_kdrq, gl_pjjj) values ('cj', 'G1', 'W1', "
             "?, ?)",
             {date, cost});
    }
};

// Mind the argument order: the quantity look-up takes the warehouse first, the cost look-up the
// goods first. Both are strings, so swapped arguments still compile and just find no row.
TEST_F(Stock, QuantityAndCostLookUps) {
    stockRow("G1", "W1", 12.5, 4.125);
    EXPECT_EQ(business::getStockQty("W1", "G1"), "12.5");
    EXPECT_EQ(business::getStockQty("W2", "G1"), "0");
    EXPECT_DOUBLE_EQ(business::getStockCost("G1", "W1"), 4.13);
    EXPECT_DOUBLE_EQ(business::getStockCost("G1", "W2"), 3.46); // the goods' average cost
    // G9 has neither a stock row nor a goods row, so there is no cost left to fall back on.
    EXPECT_DOUBLE_EQ(business::getStockCost("G9", "W2"), 0);
}

TEST_F(Stock, CostAtADate) {
    // No ledger row below has the cost 9, so an answer of 9 can only come from this stock row.
    stockRow("G1", "W1", 1, 9);
    ledgerRow("2024-01-10", 5);
    ledgerRow("2024-01-10", 6); // the higher id wins on the same date
    ledgerRow("2024-01-20", 0);
    ledgerRow("2024-02-01", 7);
    struct Case {
        QString date;
        double expected;
    };
    // For the last case the newest ledger row up to today would give 7, so 9 proves that the
    // ledger was passed over.
    const Case cases[] = {
        {"2024-01-15", 6},
        {"2024-01-10", 6},
        {"2024-01-01", 5}, // before every row: the earliest row after the date
        {"2024-01-25", 9}, // a stored cost of 0: the stock row's cost
        {"2024-03-01", 7},
        {QDate::currentDate().toString("yyyy-MM-dd"), 9}, // today reads the stock row, not the ledger
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(business::getCostAtDate("G1", "W1", c.date), c.expected) << c.date.toStdString();
    // W5 has no ledger rows and no stock row, which leaves the goods' average of 3.456, rounded.
    EXPECT_DOUBLE_EQ(business::getCostAtDate("G1", "W5", "2024-01-15"), 3.46);
}

TEST_F(Stock, EnsureStockRowsAddsMissingRowsAndRefreshesTotalsOnlyWhenMonthRowsWereAdded) {
    exec("insert into jxc_ckxx (ck_sn, ck_name) values ('W1', 'one')");
    exec("insert into jxc_ckxx (ck_sn, ck_name) values ('W2', 'two')");
    // The reserved goods already have a row in W1, so the call must add the one for W2 only and
    // not a second one here.
    stockRow(business::reservedGoodsCode, "W1", 0, 0);
    stockRow("G1", "W1", 10, 2.5);
    stockRow("G2", "W1", 4, 1);

    business::ensureStockRows("2024-05");
    EXPECT_EQ(text("select count(*) from jxc_kcsp where g_sn='00000000'"), "2");
    EXPECT_EQ(
        fields("select kc_sl, kc_zsl, kc_xssl, kc_cbj from jxc_kcsp where g_sn='00000000' and ck_sn='W2'"),
        "0/0/0/0");
    // W1 holds 10 + 4 + 0 = 14 pieces, worth 10 * 2.5 + 4 * 1 = 29. W2 has just its new zero row,
    // so its total is 0.
    EXPECT_DOUBLE_EQ(number("select js_sl from jxc_kcjs where ck_sn='W1' and js_rq='2024-05'"), 14);
    EXPECT_DOUBLE_EQ(number("select js_zje from jxc_kcjs where ck_sn='W1' and js_rq='2024-05'"), 29);
    EXPECT_DOUBLE_EQ(number("select js_sl from jxc_kcjs where ck_sn='W2' and js_rq='2024-05'"), 0);

    // The same month again: the rows are there, the totals stay as they were.
    exec("update jxc_kcsp set kc_sl=100 where g_sn='G1'");
    business::ensureStockRows("2024-05");
    EXPECT_EQ(text("select count(*) from jxc_kcjs"), "2");
    EXPECT_DOUBLE_EQ(number("select js_sl from jxc_kcjs where ck_sn='W1' and js_rq='2024-05'"), 14);
    // A new month adds rows and refreshes.
    business::ensureStockRows("2024-06");
    // Only kc_sl was raised to 100 while kc_zsl stayed at 10, so 100 + 4 = 104 shows that the
    // month total sums kc_sl.
    EXPECT_DOUBLE_EQ(number("select js_sl from jxc_kcjs where ck_sn='W1' and js_rq='2024-06'"), 104);
}

TEST_F(Stock, MonthSnapshotOfOneWarehouse) {
    exec("insert into jxc_kcjs (ck_sn, js_rq, js_sl, js_zje) values ('W1', '2024-05', 1, 1)");
    exec("insert into jxc_kcjs (ck_sn, js_rq, js_sl, js_zje) values ('W2', '2024-05', 1, 1)");
    stockRow("G1", "W1", 10, 2.5);
    stockRow("G1", "W3", 10, 2.5);
    business::updateMonthStockSnapshot("W1", "2024-05");
    business::updateMonthStockSnapshot("W2", "2024-05"); // no stock rows: 0
    business::updateMonthStockSnapshot("W3", "2024-05"); // no month row: nothing written
    // The month rows started at 1 and 1, which is neither result, so 10/25 (10 * 2.5) and 0/0 can
    // only come from the snapshot.
    EXPECT_EQ(fields("select js_sl, js_zje from jxc_kcjs where ck_sn='W1'"), "10/25");
    EXPECT_EQ(fields("select js_sl, js_zje from jxc_kcjs where ck_sn='W2'"), "0/0");
    EXPECT_EQ(text("select count(*) from jxc_kcjs"), "2");
}

class StocktakingLock : public Stock {
protected:
    // Status 0 is a stocktaking still pending, 1 a checked one. The two lock opposite sides of the
    // stocktaking date, so the status decides which refusal a test can expect.
    void stocktaking(const QString& number, const QString& warehouse, const QString& date, int status,
                     const QStringList& goods) {
        exec("insert into jxc_kcpd (gl_djh, ck_sn, pd_rq, pd_status) values (?, ?, ?, ?)",
             {number, warehouse, date, status});
        for (const QString& g : goods)
            exec("insert into jxc_kcpdsp (gl_djh, g_sn) values (?, ?)", {number, g});
    }
    void purchase(const QString& number, const QString& warehouse, const QString& goods) {
        exec("insert into jxc_jhd (j_sn, ck_sn) values (?, ?)", {number, warehouse});
        exec("insert into jxc_jhsp (j_sn, g_sn) values (?, ?)", {number, goods});
    }
    void sale(const QString& number, const QString& warehouse, const QString& goods) {
        exec("insert into jxc_lsxsd (gl_djh, ck_sn) values (?, ?)", {number, warehouse});
        exec("insert into jxc_lsxssp (gl_djh, g_sn) values (?, ?)", {number, goods});
    }
};

// The refusals are compared in full, line breaks included, so a change of wording in the business
// code has to be made here as well.
const QString pendingRefusal =
    "还有未审核的库存盘点单，请先审核库存盘点单，\r\n\r\n在库存盘点单未审核之前不能审核任何单据！";
QString laterRefusal(const QString& number) {
    return "在单据‘" + number + "’之后已做过盘点，\r\n\r\n在盘点日期之前不能审核任何单据！";
}

// A pending stocktaking locks its own date and the days after it, for matching warehouse and
// goods: with one on the 10th, CJ1 passes on the 9th and is refused on the 10th and 11th.
TEST_F(StocktakingLock, PendingStocktakingOnOrBeforeTheDocumentDate) {
    stocktaking("PD1", "A", "2018-08-10", 0, {"G1"});
    purchase("CJ1", "A", "G1");
    purchase("CJ2", "A", "G2");
    purchase("CJ3", "B", "G1");
    EXPECT_EQ(business::checkLaterStocktaking("CJ1", "2018-08-10"), pendingRefusal);
    EXPECT_EQ(business::checkLaterStocktaking("CJ1", "2018-08-11"), pendingRefusal);
    EXPECT_EQ(business::checkLaterStocktaking("CJ1", "2018-08-09"), "ok");
    EXPECT_EQ(business::checkLaterStocktaking("CJ2", "2018-08-10"), "ok"); // goods not counted
    EXPECT_EQ(business::checkLaterStocktaking("CJ3", "2018-08-10"), "ok"); // other warehouse
}

// The reverse of the pending case: a checked stocktaking locks only the days before it, so its own
// date, the 10th, is open again.
TEST_F(StocktakingLock, CheckedStocktakingAfterTheDocumentDate) {
    stocktaking("PD1", "A", "2018-08-10", 1, {"G1"});
    sale("XS1", "A", "G1");
    EXPECT_EQ(business::checkLaterStocktaking("XS1", "2018-08-09"), laterRefusal("XS1"));
    EXPECT_EQ(business::checkLaterStocktaking("XS1", "2018-08-10"), "ok");
    EXPECT_EQ(business::checkLaterStocktaking("XS1", "2018-08-11"), "ok");
}

TEST_F(StocktakingLock, TransferIsTestedAgainstItsSourceWarehouseAndSplitAgainstItsHeaderGoods) {
    stocktaking("PD1", "A", "2018-08-10", 0, {"G1"});
    // DB2 moves goods into A, where the pending stocktaking is, and still passes: only ck_out is
    // compared.
    exec("insert into jxc_kcdbd (gl_djh, ck_out, ck_in) values ('DB1', 'A', 'B'), ('DB2', 'B', 'A')");
    exec("insert into jxc_dbsp (gl_djh, g_sn) values ('DB1', 'G1'), ('DB2', 'G1')");
    EXPECT_EQ(business::checkLaterStocktaking("DB1", "2018-08-12"), pendingRefusal);
    EXPECT_EQ(business::checkLaterStocktaking("DB2", "2018-08-12"), "ok");

    // The split line has G5, which was not counted, so the refusal must come from G1 in the
    // header.
    exec("insert into jxc_cfd (gl_djh, ck_sn, g_sn) values ('CF1', 'A', 'G1')");
    exec("insert into jxc_cfsp (gl_djh, g_sn) values ('CF1', 'G5')");
    EXPECT_EQ(business::checkLaterStocktaking("CF1", "2018-08-12"), pendingRefusal);

    // Materials of an outsourced adjustment count only in the document's warehouse.
    exec("insert into jxc_wftzd (gl_djh, ck_sn) values ('WT1', 'A')");
    exec("insert into jxc_wftzdpl (gl_djh, ck_sn, pl_gsn) values ('WT1', 'B', 'G1')");
    EXPECT_EQ(business::checkLaterStocktaking("WT1", "2018-08-12"), "ok");
    exec("insert into jxc_wftzdpl (gl_djh, ck_sn, pl_gsn) values ('WT1', 'A', 'G1')");
    EXPECT_EQ(business::checkLaterStocktaking("WT1", "2018-08-12"), pendingRefusal);
}

// XS404 is stored nowhere, so there is no warehouse or goods to narrow the search, and PD1 counts
// although it is for Z and G9. The date rule still holds. An unknown prefix such as QQ throws
// instead.
TEST_F(StocktakingLock, WithoutAWarehouseEveryStocktakingCounts) {
    stocktaking("PD1", "Z", "2018-08-10", 1, {"G9"});
    EXPECT_EQ(business::checkLaterStocktaking("XS404", "2018-08-09"), laterRefusal("XS404"));
    EXPECT_EQ(business::checkLaterStocktaking("XS404", "2018-08-10"), "ok");
    EXPECT_THROW(business::checkLaterStocktaking("QQ1", "2018-08-10"), std::exception);
}

TEST_F(StocktakingLock, CancelRefusedOncePostedStocktakingFollows) {
    // The ids rise in the order of these calls, and the check compares date first and id second,
    // so moving a call can change the outcome.
    auto ledger = [&](const QString& flag, const QString& number, const QString& date,
                      const QString& warehouse, const QString& goods) {
        exec("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, ck_sn, g_sn) values (?, ?, ?, ?, ?)",
             {flag, number, date, warehouse, goods});
    };
    ledger("xs", "XS1", "2018-08-05", "A", "G1");
    ledger("xs", "XS1", "2018-08-05", "A", "G2");
    ledger("pd", "PD0", "2018-08-01", "A", "G1"); // earlier date, later id: does not count
    ledger("pd", "PD2", "2018-08-10", "B", "G1"); // other warehouse
    EXPECT_EQ(business::checkStocktakingAfter("XS1"), "ok");
    // PD3 has the date of XS1 and only a higher id, and it shares just G2 with it. That is enough
    // for a refusal, which names PD3.
    ledger("pd", "PD3", "2018-08-05", "A", "G2");
    EXPECT_EQ(business::checkStocktakingAfter("XS1"), "在此单据‘XS1’之后已做过库存盘点单，\r\n\r\n单号为：【P"
                                                      "D3】，\r\n\r\n在库存盘点单之前的单据不能取消审核！");
    // XS2 has no ledger rows, so no stocktaking can follow it.
    EXPECT_EQ(business::checkStocktakingAfter("XS2"), "ok");
}

} // namespace
