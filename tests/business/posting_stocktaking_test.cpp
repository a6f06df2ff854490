/*
 * Runs stocktaking bills through posting and cancelling against a small seeded stock and compares
 * the resulting rows. Each test enters a bill with count(), posts it with checkCount(), then reads
 * stock, ledger, monthly totals or income and expense rows straight from the tables. Entering a
 * bill leaves the stock rows alone, so a test can change them between entry and check. The
 * effects() snapshots are taken after entry, which makes the entered but unchecked bill the state
 * that a cancel or a refusal must leave behind.
 */
#include "business/checksequence.h"
#include "business/posting_stock.h"
#include "business/refusal.h"
#include "business/stock.h"
#include "business/stockledger.h"
#include "business/uncheck_stock.h"
#include "platform/db/transaction.h"
#include "uncheckroundtrip.h"

namespace {

using uncheck_testing::RoundTripTest;

const char* const W1 = "100001";
// The expected income note and log note below spell this number out, so changing it means changing
// those literals too.
const char* const billNo = "PD24032010001";

// W1 holds A 10 at 4.00 and B 8 at 2.50 from opening ledger rows; the March totals are
// 18 / 60.00. The count of March 20 finds A 12 and B 5, recorded at entry against that stock.
class StocktakingPosting : public RoundTripTest {
protected:
    void SetUp() override {
        RoundTripTest::SetUp();
        addGoods("A", "扳手", "个", 4, 10);
        addGoods("B", "钳子", "把", 2.5, 8);
        opening("A", 10, 4);
        opening("B", 8, 2.5);
        exec("delete from jxc_kcjs");
        business::ensureStockRows("2024-03");
        // Zeroing every row first leaves W1 as the sole warehouse with non-zero totals.
        exec("update jxc_kcjs set js_sl=0, js_zje=0");
        exec("update jxc_kcjs set js_sl=18, js_zje=60 where ck_sn=?", {W1});
    }
    void opening(const QString& goods, double quantity, double cost) {
        addStock(goods, W1, quantity, quantity, cost);
        // The row carries an empty bill number, so queries by billNo never pick up opening rows.
        const qlonglong id = insert(
            "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_dj, gl_zje, gl_je) "
            "values ('qc', '', '2024-03-01', ?, ?, ?, ?, ?, ?)",
            {goods, W1, quantity, cost, quantity * cost, quantity * cost});
        business::recalcStockLedger(id, false);
    }
    // Each tuple is goods, counted quantity, stock at entry and cost. The handler goes to u_sn;
    // its default merely has the same text as W1.
    void count(const QList<std::tuple<QString, double, double, double>>& lines,
               const QString& handler = "100001") {
        exec("insert into jxc_kcpd (gl_djh, pd_sl, kc_sl, pd_rq, pd_note, pd_status, pd_checker, pd_chkrq, "
             "ck_sn, "
             "u_sn, a_name) values (?, 0, 0, '2024-03-20', '月末', 0, '', '', ?, ?, ?)",
             {billNo, W1, handler, operatorName});
        // The line amount is signed: A counted 12 against 10 at 4 gives 8, B counted 5 against 8
        // at 2.5 gives -7.5.
        for (const auto& [goods, counted, stock, cost] : lines)
            exec("insert into jxc_kcpdsp (gl_djh, g_sn, pd_sl, kc_sl, kc_zsl, pd_dj, pd_zje, a_name) values "
                 "(?, ?, ?, "
                 "?, ?, ?, ?, ?)",
                 {billNo, goods, counted, stock, stock, cost, cost * (counted - stock), operatorName});
    }
    // A refusal thrown while posting skips the commit.
    void checkCount() {
        db::Transaction tx(connection());
        business::postStocktakingBill(billNo);
        tx.commit();
    }
    // The first three values belong to W1, while g_kc is kept per goods; they agree here because
    // W1 alone holds stock.
    QString stockOf(const QString& goods) {
        return rowOf("select k.kc_sl, k.kc_zsl, k.kc_cbj, g.g_kc from jxc_kcsp k join jxc_goods g on "
                     "g.g_sn=k.g_sn "
                     "where k.g_sn=? and k.ck_sn=?",
                     {goods, W1})
            .join(" ");
    }
    QString totals() {
        return rowOf("select js_sl, js_zje from jxc_kcjs where ck_sn=? and js_rq='2024-03'", {W1})
            .join(" / ");
    }
};

TEST_F(StocktakingPosting, TheCountBecomesTheStockAndItsDifferenceIsBookedAndCancelledBack) {
    count({{"A", 12, 10, 4}, {"B", 5, 8, 2.5}});
    const QString before = effects();
    checkCount();

    EXPECT_EQ(rowOf("select pd_status, pd_checker from jxc_kcpd where gl_djh=?", {billNo}),
              QStringList({"1", operatorName}));
    EXPECT_EQ(stockOf("A"), "12 12 4 12");
    EXPECT_EQ(stockOf("B"), "5 5 2.5 5");
    EXPECT_EQ(rowsOf("select gl_flag, g_sn, gl_sl, gl_zje, gl_sysl, gl_kc, gl_pjjj, ghs_name, gl_note from "
                     "jxc_goodslist where gl_djh=? order by id",
                     {billNo}),
              QStringList({"pd|A|2|8|12|12|4|库存盘点|月末", "pd|B|-3|-7.5|5|5|2.5|库存盘点|月末"}));
    // 18 + 2 - 3 = 17 pieces, and 60 + 8 - 7.5 = 60.5.
    EXPECT_EQ(totals(), "17 / 60.5");
    // The bill's differences are netted into one row: 8 - 7.5 = 0.5, a gain, hence income with
    // flag 2.
    EXPECT_EQ(rowsOf("select fy_lx, fy_sc, fy_je, fy_flag, fy_note, de_sn from jxc_yyfy"),
              QStringList({"收入|收入|0.5|2|商品盘点单PD24032010001成本差额|100001"}));
    EXPECT_TRUE(logNotes().endsWith("库存盘点单通过PD24032010001审核，共2个商品"));

    // Checking again posts nothing more.
    checkCount();
    EXPECT_EQ(text("select count(*) from jxc_goodslist where gl_djh=?", {billNo}), "2");

    prompts_.answer(true);
    business::cancelStocktakingBill(billNo);
    EXPECT_TRUE(cancelled());
    EXPECT_EQ(effects(), before);
    EXPECT_EQ(text("select pd_status from jxc_kcpd where gl_djh=?", {billNo}), "0");
}

TEST_F(StocktakingPosting, TheDifferenceIsTakenAgainstTheStockAtCheckTime) {
    // Counted 12 while the stock stood at 10; 5 more came in before the check.
    count({{"A", 12, 10, 4}});
    // The warehouse row and the goods row are raised together so that both quantities still agree.
    exec("update jxc_kcsp set kc_sl=15, kc_zsl=15 where g_sn='A'");
    exec("update jxc_goods set g_kc=15 where g_sn='A'");
    checkCount();
    // Posting rewrites the line's recorded stock from 10 to 15 and its amount to (12 - 15) * 4 =
    // -12. Using the entry-time difference of +2 would have left 17 in stock instead of the
    // counted 12.
    EXPECT_EQ(rowOf("select kc_sl, kc_zsl, pd_zje from jxc_kcpdsp where gl_djh=?", {billNo}),
              QStringList({"15", "15", "-12"}));
    EXPECT_EQ(text("select gl_sl from jxc_goodslist where gl_djh=?", {billNo}), "-3");
    EXPECT_EQ(stockOf("A"), "12 12 4 12");
    // A net loss is an expense with flag 1, and its amount keeps the minus sign.
    EXPECT_EQ(rowsOf("select fy_lx, fy_je, fy_flag from jxc_yyfy"), QStringList({"费用|-12|1"}));
}

TEST_F(StocktakingPosting, AnEqualCountPostsAZeroRowAndAMissingHandlerRefuses) {
    count({{"A", 10, 10, 4}}, "GONE");
    const QString before = effects();
    EXPECT_THROW(checkCount(), business::Refusal);
    EXPECT_EQ(effects(), before);
    EXPECT_EQ(text("select pd_status from jxc_kcpd"), "0");

    // Only the handler changes, so the earlier refusal came from it and the same bill can now be
    // posted.
    exec("update jxc_kcpd set u_sn='100001'");
    checkCount();
    // The zero difference still leaves a ledger row for the goods, but no income or expense row.
    EXPECT_EQ(text("select gl_sl from jxc_goodslist where gl_djh=?", {billNo}), "0");
    EXPECT_EQ(stockOf("A"), "10 10 4 10");
    EXPECT_EQ(text("select count(*) from jxc_yyfy"), "0");
}

} // namespace
