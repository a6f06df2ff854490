/*
 * Tests the posting of outsourcing receipts without the form: a receipt row is written directly,
 * checked, and sometimes cancelled again. Each test then compares stock, the processor's balance,
 * the bank account and the received totals on the order. The order and its adjustment come from
 * the base fixture, and cancelling has to go backwards from receipt to adjustment to order.
 */
#include "business/checksequence.h"
#include "business/documentkind.h"
#include "business/session.h"
#include "business/uncheck_outsourcing.h"
#include "outsourcingtesting.h"

namespace {

using outsourcing_testing::ReceiptTest;

class ReceiptPostingTest : public ReceiptTest {
protected:
    // Returns the number it was given, so that the call can be nested directly inside check().
    QString saveReceipt(const QString& number, double quantity, double price, double paid) {
        return saveReceiptRow(number, quantity, price, paid);
    }
    business::CheckOutcome check(const QString& number) { return checkReceipt(number); }
};

// The fee is 10 × 10 = 100; 60 is paid from the bank, 500 to 440, and 40 stays owed. The goods
// come in at their material cost of 5, not at the fee, so 10 at 6 and 10 at 5 average 5.5.
TEST_F(ReceiptPostingTest, AReceiptTakesTheProductsInAtTheirMaterialCostAndPaysPartOfTheFee) {
    const QString number = saveReceipt("WS1", 10, 10, 60);
    ASSERT_EQ(check(number), business::CheckOutcome::Posted);
    EXPECT_EQ(rowsOf("select gl_flag, ck_sn, gl_sl, gl_dj, gl_zje, gl_fdmc, ghs_sn, gl_kc from jxc_goodslist "
                     "where gl_djh=?",
                     {number}),
              QStringList{"ws|" + QString(W2) + "|10|5|50|" + order_ + "|S|20"});
    EXPECT_EQ(stockOfP(), "20|5.5");
    EXPECT_EQ(rowsOf("select g_kc, g_pjjj from jxc_goods where g_sn='P'"), QStringList{"20|5.5"});
    EXPECT_EQ(
        rowsOf("select k_yfje, k_sfje, k_djlx, k_djtxt, k_fkfs from jxc_ysyfk where gl_djh=?", {number}),
        QStringList{"100|60|CJ|外发收货单|" + QString(bank)});
    EXPECT_EQ(supplierBalance(), "40");
    EXPECT_EQ(rowsOf("select xj_dlx, xj_je, ghs_sn from jxc_xjyh where gl_djh=?", {number}),
              QStringList{"外发加工收货|-60|S"});
    EXPECT_EQ(bankBalance(), "440");
    EXPECT_EQ(orderRow(), "10|60|1");
    EXPECT_EQ(joinedRows("select distinct ws_status from jxc_wfshd order by ws_status"), "1");
    EXPECT_EQ(text("select log_note from jxc_log order by id desc limit 1"),
              "增加已审核外发收货单" + number + "，共1种配料");
    // Checking a second time reports the state and posts nothing, so the goods ledger keeps its
    // single row for the receipt.
    EXPECT_EQ(check(number), business::CheckOutcome::AlreadyChecked);
    EXPECT_EQ(text("select count(*) from jxc_goodslist where gl_djh=?", {number}), "1");
}

// While a receipt is posted the order cannot be cancelled. Once it is cancelled, the adjustment
// and then the order can go too, and only the opening ledger rows, marked qc, are left.
TEST_F(ReceiptPostingTest, CancellingGivesBackStockMoneyAndTheOrderRowThenTheOrderCanGo) {
    const QString number = saveReceipt("WS1", 10, 10, 60);
    ASSERT_EQ(check(number), business::CheckOutcome::Posted);
    messages_.answer(true);
    business::uncheckOutsourceBill(order_);
    EXPECT_EQ(messages_.texts().last(), "该单据已经收货，不能取消审核！");

    messages_.answer(true);
    business::uncheckOutsourceReceiptBill(number);
    EXPECT_EQ(business::session().uncheckResult, "ok");
    EXPECT_EQ(stockOfP(), "10|6");
    EXPECT_EQ(supplierBalance(), "0");
    EXPECT_EQ(bankBalance(), "500");
    EXPECT_EQ(orderRow(), "0|0|0");
    EXPECT_EQ(text("select ws_status from jxc_wfshd"), "0");

    messages_.answer(true);
    business::uncheckOutsourceAdjustBill(adjustment_);
    messages_.answer(true);
    business::uncheckOutsourceBill(order_);
    EXPECT_EQ(business::session().uncheckResult, "ok");
    EXPECT_EQ(rowsOf("select g_sn, kc_sl from jxc_kcsp where g_sn in ('M1', 'M2') order by g_sn"),
              (QStringList{"M1|50", "M2|20"}));
    EXPECT_EQ(text("select count(*) from jxc_goodslist where gl_flag<>'qc'"), "0");
}

// The order row adds up quantity and payment, 4 + 6 = 10 and 0 + 25 = 25, and is marked received
// from the first part on. Cancelling the second receipt takes off its 60 less 25, which leaves the
// 40 of the first.
TEST_F(ReceiptPostingTest, TwoReceiptsAddUpAndTheFirstCancelGivesBackOnlyItsOwnPart) {
    ASSERT_EQ(check(saveReceipt("WS1", 4, 10, 0)), business::CheckOutcome::Posted);
    EXPECT_EQ(orderRow(), "4|0|1");
    // Nothing paid: the journal still has the receipt's row, of 0.
    EXPECT_EQ(rowsOf("select xj_je from jxc_xjyh where gl_djh='WS1'"), QStringList{"0"});
    ASSERT_EQ(check(saveReceipt("WS2", 6, 10, 25)), business::CheckOutcome::Posted);
    EXPECT_EQ(orderRow(), "10|25|1");
    messages_.answer(true);
    business::uncheckOutsourceReceiptBill("WS2");
    EXPECT_EQ(orderRow(), "4|0|1");
    EXPECT_EQ(supplierBalance(), "40");
}

// Stock is removed from the goods total, the warehouse row and the opening ledger alike. With no
// old quantity to blend in, the average is the plain material cost of 5 instead of 5.5.
TEST_F(ReceiptPostingTest, AProductWithoutStockInTheWarehouseGetsARowAtItsMaterialCost) {
    exec("update jxc_goods set g_kc=0 where g_sn='P'");
    exec("delete from jxc_kcsp where g_sn='P'");
    exec("delete from jxc_goodslist where gl_flag='qc'");
    ASSERT_EQ(check(saveReceipt("WS1", 10, 10, 0)), business::CheckOutcome::Posted);
    EXPECT_EQ(stockOfP(), "10|5");
    EXPECT_EQ(text("select g_pjjj from jxc_goods where g_sn='P'"), "5");
}

} // namespace
