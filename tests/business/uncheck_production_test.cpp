/*
 * Checks that cancelling production, department, outsourcing and loan documents takes back what
 * their posting did to stock, average cost, month totals, ledger rows, money and header status.
 * Each test writes the rows as if the document had been posted, queues the answers, calls one
 * uncheck routine and reads the tables again. The prepared figures must agree with one another,
 * because the routines calculate from them. Refusals are checked by their message and, in several
 * tests, by an unchanged dump of the database. Dependent documents have an order: outsourcing
 * receipts and adjustments must be cancelled before the order they belong to.
 */
#include "business/ledgers.h"
#include "business/uncheck_loan.h"
#include "business/uncheck_outsourcing.h"
#include "business/uncheck_production.h"
#include "unchecktesting.h"

namespace {

using uncheck_testing::UncheckTest;

// A processing order JG of 5 P (3 received so far) from 4 M taken out of the materials
// warehouse at 2.00; M was bought again at 5.00 after the order.
class Processing : public UncheckTest {
protected:
    const QString billNo = "JG24030510001";

    // The stock of M follows from its rows: 10 - 4 + 6 = 12 pieces worth 20 - 8 + 30 = 42, which
    // is 3.50 each.
    void SetUp() override {
        UncheckTest::SetUp();
        goods("M", 3.5, 12);
        goods("P", 10, 3);
        stock("M", W2, 12, 12, 3.5);
        // The first quantity is the physical stock, the second the book stock: 3 of the 5 ordered
        // have arrived.
        stock("P", W1, 3, 5, 10);
        ledgerRow({"cj", "P1", "2024-03-01", "M", W2, 10, 2, 20});
        // The order posts two kinds of rows under one number, materials out as "pl" and the
        // product in as "jg"; the cancel must remove both.
        ledgerRow({"pl", billNo, "2024-03-05", "M", W2, -4, 2, -8});
        ledgerRow({"jg", billNo, "2024-03-05", "P", W1, 5, 10, 50});
        ledgerRow({"cj", "P2", "2024-03-06", "M", W2, 6, 5, 30});
        // Starts at 3 so that the step down to 2 is visible after the cancel.
        exec("update jxc_goods set g_cgpl=3");
        exec("insert into jxc_scjgd (gl_djh, ck_sn, jg_scrq, jg_status, jg_checker, jg_chkrq) "
             "values (?, ?, '2024-03-05', 1, 'admin', '2024-03-05')",
             {billNo, W1});
        // The line has 5 ordered, 3 received and none scrapped. MO-1 ties it to the sale below,
        // whose ls_fdmc holds the same text.
        exec("insert into jxc_scjgdlb (gl_djh, g_sn, jg_sl, jg_rksl, jg_bfsl, jg_zzdh) values (?, 'P', 5, 3, "
             "0, 'MO-1')",
             {billNo});
        exec("insert into jxc_scjgdpl (gl_djh, g_sn, pl_gsn, pl_zsl, jg_rksl, ck_sn) values (?, 'P', 'M', 4, "
             "0, ?)",
             {billNo, W2});
        monthTotals(W1, "2024-03", 5, 50);
        monthTotals(W2, "2024-03", 12, 42);
        exec("insert into jxc_yyfy (gl_djh, fy_lx, fy_je) values (?, '加工费', -20)", {billNo});
        // The sale the order was made for, and its planned material consumption.
        exec("insert into jxc_lsxsd (gl_djh, ls_fdmc, ls_status) values ('XS1', 'MO-1', 1)");
        // The planned consumption of 10 is 5 P at 2 M each, so cancelling the whole order brings
        // it to 0.
        exec("insert into jxc_planpl (gl_djh, g_sn, pl_gsn, pl_zcb, pl_dj) values ('XS1', 'P', 'M', 2, 10)");
    }
};

TEST_F(Processing, PutsTheMaterialsBackAtAReaveragedCostAndTakesOutOnlyWhatWasReceived) {
    // The plan is adjusted when cs_scjh is on; a test below covers the case where it is off.
    setSetting("cs_scjh", 1);
    prompts_.answer(true);
    business::uncheckProcessingBill(billNo);

    EXPECT_TRUE(cancelled());
    // 10 at 2.00 and 6 at 5.00.
    EXPECT_DOUBLE_EQ(physical("M", W2), 16);
    EXPECT_DOUBLE_EQ(book("M", W2), 16);
    // 50 / 16 is 3.125, which is stored rounded to two places.
    EXPECT_DOUBLE_EQ(cost("M", W2), 3.13);
    EXPECT_DOUBLE_EQ(goodsColumn("M", "g_pjjj"), 3.13);
    EXPECT_DOUBLE_EQ(goodsColumn("M", "g_kc"), 16);
    // The order was P's only movement: its stock row goes and its cost is the preset one (none).
    EXPECT_EQ(count("jxc_kcsp", "g_sn='P'"), 0);
    EXPECT_DOUBLE_EQ(goodsColumn("P", "g_kc"), 0);
    EXPECT_DOUBLE_EQ(goodsColumn("P", "g_pjjj"), 0);
    EXPECT_DOUBLE_EQ(goodsColumn("P", "g_cgpl"), 2);
    // The month moves by the stock's change: P's row (3 in physical stock at 10) goes, M goes
    // from 12 at 3.50 to 16 at 3.13.
    EXPECT_DOUBLE_EQ(number("select js_sl from jxc_kcjs where ck_sn=?", {W1}), 2);
    // 50 less the 3 received pieces at 10; the 2 that never arrived stay in the month's figures.
    EXPECT_NEAR(number("select js_zje from jxc_kcjs where ck_sn=?", {W1}), 20, 1e-9);
    EXPECT_DOUBLE_EQ(number("select js_sl from jxc_kcjs where ck_sn=?", {W2}), 16);
    // 16 times the rounded cost of 3.13, and not the 50 paid for the goods.
    EXPECT_NEAR(number("select js_zje from jxc_kcjs where ck_sn=?", {W2}), 50.08, 1e-9);
    EXPECT_EQ(count("jxc_goodslist", "gl_djh=?", {billNo}), 0);
    // The processing fee posted under the order's number goes with it.
    EXPECT_EQ(count("jxc_yyfy"), 0);
    EXPECT_EQ(value("select jg_status from jxc_scjgd"), "0");
    EXPECT_EQ(logNotes(), "取消审核生产加工单" + billNo);
    // The plan of the sale consumed 2 M per P for 5 P.
    EXPECT_DOUBLE_EQ(number("select pl_dj from jxc_planpl"), 0);
}

// The plan falls by (5 + 2) * 2 = 14, from 10 to -4. Handling just one of the two lines would
// leave 0 or 6, so the result proves that both were counted, and that the plan has no floor at
// zero.
TEST_F(Processing, TwoLinesOfOneProductForOneOrderEachTakeTheirMaterialsBackFromThePlan) {
    setSetting("cs_scjh", 1);
    exec("insert into jxc_scjgdlb (gl_djh, g_sn, jg_sl, jg_rksl, jg_bfsl, jg_zzdh) values (?, 'P', 2, 0, 0, "
         "'MO-1')",
         {billNo});
    prompts_.answer(true);
    business::uncheckProcessingBill(billNo);
    EXPECT_TRUE(cancelled());
    // 2 M per P for 5 and 2 P.
    EXPECT_DOUBLE_EQ(number("select pl_dj from jxc_planpl"), -4);
}

TEST_F(Processing, ThePlanIsLeftAloneWithProcessedProductReceiptsOnOrPlanningOff) {
    // The first pair has planning on but receipts on as well; the second has both off. Either way
    // the plan must stay at 10.
    for (const auto& [planning, receipts] : {std::pair{1, 1}, std::pair{0, 0}}) {
        // Each pair needs the order checked again, which the cancel of the previous pass undid, so
        // the fixture is rebuilt before the settings are written.
        TearDown();
        SetUp();
        setSetting("cs_scjh", planning);
        setSetting("cs_scrk", receipts);
        prompts_.answer(true);
        business::uncheckProcessingBill(billNo);
        EXPECT_TRUE(cancelled());
        EXPECT_DOUBLE_EQ(number("select pl_dj from jxc_planpl"), 10) << planning << receipts;
    }
}

TEST_F(Processing, ScrapIsRefusedBeforeAReceipt) {
    // gl_djh2 names the processing order that the receipt belongs to; this row alone is enough to
    // refuse the cancel.
    exec("insert into jxc_jgrksp (gl_djh, gl_djh2, g_sn, sc_sl) values ('JR1', ?, 'P', 3)", {billNo});
    const QString receipt =
        "该单据已有入库信息，不能取消审核！请在生产入库单\r\n\r\n中删除该单据的所有信息，然后再取消审核！";
    business::uncheckProcessingBill(billNo);
    EXPECT_EQ(shownTexts(), QStringList{receipt});

    // Now both reasons for a refusal exist at once, and the single message expected below shows
    // which is tested first.
    exec("update jxc_scjgdlb set jg_bfsl=1");
    prompts_.clear();
    // Taken after the scrap quantity is set, so that the dump compares just what the call does.
    const QString before = dump();
    business::uncheckProcessingBill(billNo);
    EXPECT_EQ(shownTexts(), QStringList{"该单据已经出现报废信息，不能取消审核！"});
    EXPECT_EQ(dump(), before);
    EXPECT_FALSE(cancelled());
}

// G1: 5 received from production on 03-05 at 6.00, 3 of them sold since.
TEST_F(UncheckTest, AProductionReceiptIsTestedForNegativeStockBeforeItsQuestion) {
    const QString billNo = "SC24030510001";
    goods("G1", 6, 2);
    stock("G1", W1, 2, 2, 6);
    ledgerRow({"sc", billNo, "2024-03-05", "G1", W1, 5, 6, 30});
    // Sale rows hold a positive quantity although the goods leave, so the direction comes from the
    // row's kind and not from its sign. Received 5 less sold 3 leaves the 2 in stock.
    ledgerRow({"xs", "XS1", "2024-03-06", "G1", W1, 3, 9, 27});
    exec("insert into jxc_scrkd (gl_djh, ck_sn, sc_rq, sc_status) values (?, ?, '2024-03-05', 1)",
         {billNo, W1});
    exec("insert into jxc_scrksp (gl_djh, g_sn, sc_sl) values (?, 'G1', 5)", {billNo});
    const QString before = dump();
    business::uncheckProductionInBill(billNo);
    // Without cs_kc the shortage ends the call with one message, and the confirmation is not
    // reached.
    EXPECT_EQ(shownTexts(), QStringList{"该单据中至少一种商品库存不足，\r\n\r\n“G1”：不能出库！"});
    EXPECT_EQ(dump(), before);

    // With cs_kc on, the shortage becomes a question that can be accepted, so two answers are
    // needed, in the order in which the questions appear.
    setSetting("cs_kc", 1);
    prompts_.clear();
    prompts_.answer(true); // the shortage
    prompts_.answer(true); // the confirmation
    business::uncheckProductionInBill(billNo);
    // An ASSERT, because the next line reads the second entry of the list.
    ASSERT_EQ(shownTexts().size(), 2);
    EXPECT_TRUE(shownTexts().at(1).startsWith("您的操作将取消"));
    EXPECT_TRUE(cancelled());
    // 2 in stock less the 5 received: the accepted shortage really takes the stock below zero.
    EXPECT_DOUBLE_EQ(physical("G1", W1), -3);
    EXPECT_DOUBLE_EQ(goodsColumn("G1", "g_kc"), -3);
    EXPECT_EQ(logNotes(), "取消审核生产入库单" + billNo);
}

// Buying 10 and returning 2 to production left 8 in stock; the cancel brings back 10 at the
// unchanged cost of 6.
TEST_F(UncheckTest, AProductionReturnBringsTheGoodsBackAtTheirCost) {
    const QString billNo = "ST24030510001";
    goods("G1", 6, 8);
    stock("G1", W1, 8, 8, 6);
    monthTotals(W1, "2024-03", 8, 48);
    ledgerRow({"cj", "P1", "2024-03-01", "G1", W1, 10, 6, 60});
    ledgerRow({"st", billNo, "2024-03-05", "G1", W1, -2, 6, -12});
    // Returns share the header table jxc_scrkd with receipts; here it is the ledger row's kind,
    // "st" instead of "sc", that differs.
    exec("insert into jxc_scrkd (gl_djh, ck_sn, sc_rq, sc_status) values (?, ?, '2024-03-05', 1)",
         {billNo, W1});
    prompts_.answer(true);
    business::uncheckProductionReturnBill(billNo);
    EXPECT_TRUE(cancelled());
    EXPECT_DOUBLE_EQ(physical("G1", W1), 10);
    EXPECT_DOUBLE_EQ(cost("G1", W1), 6);
    EXPECT_DOUBLE_EQ(goodsColumn("G1", "g_kc"), 10);
    EXPECT_DOUBLE_EQ(number("select js_sl from jxc_kcjs where ck_sn = ?", {W1}), 10);
    EXPECT_EQ(value("select sc_status from jxc_scrkd"), "0");
}

// A requisition line of 5 of which 2 came back by a department return (or a scrap).
TEST_F(UncheckTest, ADepartmentReturnLowersTheReturnedQuantityOfItsRequisitionLine) {
    // Both number prefixes go through the same routine and move the stock alike, but just LT gives
    // the quantity back to the requisition line.
    for (const QString billNo : {"LT24030610001", "LF24030610001"}) {
        TearDown();
        SetUp();
        goods("G1", 4, 7);
        stock("G1", W1, 7, 7, 4);
        exec("insert into jxc_bmlysp (gl_djh, g_sn, ly_sl, ly_hhsl) values ('LY1', 'G1', 5, 2)");
        // Read while the table holds a single row, so the query needs no condition. The return's
        // line and ledger row then point to this id.
        const qlonglong line = value("select id from jxc_bmlysp").toLongLong();
        exec("insert into jxc_bmlyd (gl_djh, ck_sn, ly_rq, ly_status) values (?, ?, '2024-03-06', 1)",
             {billNo, W1});
        exec("insert into jxc_bmlysp (gl_djh, g_sn, ly_sl, id2) values (?, 'G1', 2, ?)", {billNo, line});
        // The goods came in although the quantity is negative, so the cancel lowers the stock from
        // 7 to 5.
        ledgerRow({"lt", billNo, "2024-03-06", "G1", W1, -2, 4, -8, line});
        exec("insert into jxc_yyfy (gl_djh, fy_lx, fy_je, fy_note) values ('FY1', '退回', 8, ?)",
             {"退回单" + billNo});
        prompts_.answer(true);
        business::uncheckDeptReturnBill(billNo);
        EXPECT_TRUE(cancelled());
        EXPECT_DOUBLE_EQ(physical("G1", W1), 5);
        EXPECT_DOUBLE_EQ(goodsColumn("G1", "g_kc"), 5);
        EXPECT_EQ(count("jxc_yyfy"), 1); // another document's row that only mentions the number
        // For LT the returned quantity drops from 2 to 0; for LF it stays at 2.
        EXPECT_DOUBLE_EQ(number("select ly_hhsl from jxc_bmlysp where id=?", {line}),
                         billNo.startsWith("LT") ? 0 : 2)
            << billNo.toStdString();
    }
}

// An outsourced order WF of P with 4 M sent out, adjusted by 1 more M (WT); received in two
// receipts of 3 and 2 P, each with its payable and its payment.
class Outsourcing : public UncheckTest {
protected:
    const QString order = "WF24030510001";

    // The stock agrees with the ledger rows: M has 10 - 4 - 1 = 5 left, and P has 3 + 2 = 5
    // received. Both ws rows and the wt row carry the order's number as their reference, which
    // ties them to it.
    void SetUp() override {
        UncheckTest::SetUp();
        goods("M", 2, 5);
        goods("P", 10, 5);
        stock("M", W2, 5, 5, 2);
        stock("P", W1, 5, 5, 10);
        monthTotals(W1, "2024-03", 5, 50);
        monthTotals(W2, "2024-03", 5, 10);
        ledgerRow({"cj", "P1", "2024-03-01", "M", W2, 10, 2, 20});
        ledgerRow({"wp", order, "2024-03-05", "M", W2, -4, 2, -8, 0, "", "100001"});
        ledgerRow({"wt", "WT1", "2024-03-06", "M", W2, -1, 2, -2, 0, order, "100001"});
        ledgerRow({"ws", "WS1", "2024-03-07", "P", W1, 3, 10, 30, 0, order, "100001"});
        ledgerRow({"ws", "WS2", "2024-03-08", "P", W1, 2, 10, 20, 0, order, "100001"});
        // wf_flag '1' together with a received quantity of 5 marks the order as received in full.
        exec("insert into jxc_wfjgd (gl_djh, g_sn, ghs_sn, ck_sn, wf_fdrq, wf_status, wf_flag, wf_shsl) "
             "values (?, 'P', '100001', ?, '2024-03-05', 1, '1', 5)",
             {order, W1});
        exec("insert into jxc_wftzd (gl_djh, ck_sn, ghs_sn, wt_rq, wt_status) values ('WT1', ?, '100001', "
             "'2024-03-06', 1)",
             {W2});
        exec("insert into jxc_wftzdpl (gl_djh, g_sn, pl_gsn, pl_zsl, pl_cb, pl_zcb, ck_sn, gl_djh2) values "
             "('WT1', 'P', 'M', 1, 2, 2, ?, ?)",
             {W2, order});
        for (const QString receipt : {"WS1", "WS2"})
            exec("insert into jxc_wfshd (gl_djh, g_sn, ck_sn, ws_status, gl_djh2) values (?, 'P', ?, 1, ?)",
                 {receipt, W1, order});
        payable(order, "2024-03-05", 40);
        payable("WS1", "2024-03-07", 30);
        payable("WS2", "2024-03-08", 20);
        // The running totals are built once all money rows exist; the tests then check that a
        // cancel brings them up to date.
        business::recalcLedger("100001", "ghs", "2000-01-01");
        business::recalcAccountLedger("现金", "2000-01-01");
    }
    // Adds a debt to the supplier and a cash payment of half of it, which is negative because
    // money goes out.
    void payable(const QString& billNo, const QString& date, double amount) {
        exec("insert into jxc_ysyfk (gl_djh, k_rq, k_type, k_ghskh, k_yfje, k_sfje, k_qcje) values (?, ?, "
             "'ghs', '100001', ?, 0, 0)",
             {billNo, date, amount});
        exec("insert into jxc_xjyh (gl_djh, xj_rq, xj_je, xj_kmmc, xj_chk) values (?, ?, ?, '现金', '1')",
             {billNo, date, -amount / 2});
    }
    // Clears the previous result and the recorded texts first, so that several cancels in one test
    // can be judged one by one. The queued answer goes unused when the routine refuses.
    void cancel(void (*routine)(const QString&), const QString& billNo) {
        business::session().uncheckResult.clear();
        prompts_.clear();
        prompts_.answer(true);
        routine(billNo);
    }
};

TEST_F(Outsourcing, TheOrderOpensAgainOnlyOnceItsLastReceiptIsCancelled) {
    business::uncheckOutsourceBill(order);
    EXPECT_EQ(shownTexts(), QStringList{"该单据已经收货，不能取消审核！"});

    cancel(business::uncheckOutsourceReceiptBill, "WS2");
    EXPECT_TRUE(cancelled());
    // 3 of the 5 are still received after WS2 has gone, so the order stays flagged.
    EXPECT_EQ(value("select wf_flag from jxc_wfjgd"), "1");
    EXPECT_DOUBLE_EQ(number("select wf_shsl from jxc_wfjgd"), 3);
    EXPECT_DOUBLE_EQ(physical("P", W1), 3);
    // The order's 40 and the 30 of WS1 remain of the 90 owed.
    EXPECT_DOUBLE_EQ(number("select ghs_lwje from jxc_ghsxx where ghs_sn='100001'"), 70);
    // The last cash row is now that of WS1, with a running total of -20 - 15.
    EXPECT_EQ(value("select xj_ljje from jxc_xjyh order by id desc limit 1"), "-35");

    cancel(business::uncheckOutsourceBill, order);
    // One remaining receipt is enough to block the order.
    EXPECT_FALSE(cancelled());

    cancel(business::uncheckOutsourceReceiptBill, "WS1");
    EXPECT_TRUE(cancelled());
    // The flag is cleared along with the last receipt, and that is what opens the order for its
    // own cancel.
    EXPECT_EQ(value("select wf_flag from jxc_wfjgd"), "0");
    EXPECT_DOUBLE_EQ(number("select wf_shsl from jxc_wfjgd"), 0);
    EXPECT_DOUBLE_EQ(physical("P", W1), 0);
    EXPECT_DOUBLE_EQ(goodsColumn("P", "g_kc"), 0);
    EXPECT_EQ(value("select ws_status from jxc_wfshd where gl_djh='WS1'"), "0");
}

TEST_F(Outsourcing, AReceivedProductRowBeyondTheFirstStillRefusesTheCancel) {
    // P was not received; Q, the order's second product row, was.
    exec("update jxc_wfjgd set wf_flag='0', wf_shsl=0");
    exec("insert into jxc_wfjgd (gl_djh, g_sn, ghs_sn, ck_sn, wf_fdrq, wf_status, wf_flag, wf_shsl) "
         "values (?, 'Q', '100001', ?, '2024-03-05', 1, '1', 2)",
         {order, W1});
    const QString before = dump();
    // Queued although a refusal is expected: if the question did appear, the cancel would go
    // through and the checks below would fail.
    prompts_.answer(true);
    business::uncheckOutsourceBill(order);
    EXPECT_FALSE(cancelled());
    EXPECT_EQ(shownTexts(), QStringList{"该单据已经收货，不能取消审核！"});
    EXPECT_EQ(dump(), before);
}

TEST_F(Outsourcing, ACheckedAdjustmentRefusesTheCancelUntilItIsCancelledItself) {
    cancel(business::uncheckOutsourceReceiptBill, "WS2");
    cancel(business::uncheckOutsourceReceiptBill, "WS1");
    // The order must be free of receipts here, or the refusal below would have another cause.
    ASSERT_EQ(value("select wf_flag from jxc_wfjgd"), "0");
    // M is issued again after the order and its adjustment.
    ledgerRow({"ly", "LY1", "2024-03-09", "M", W2, 2, 2, 4});
    exec("update jxc_kcsp set kc_sl=3, kc_zsl=3 where g_sn='M'");
    exec("update jxc_goods set g_kc=3 where g_sn='M'");

    const QString before = dump();
    cancel(business::uncheckOutsourceBill, order);
    EXPECT_FALSE(cancelled());
    EXPECT_EQ(shownTexts(),
              QStringList{"该单据已有审核的物料调整单【WT1】，不能取消审核！\r\n\r\n请先取消审核物料调整单，"
                          "然后再取消审核！"});
    EXPECT_EQ(dump(), before);

    // The adjustment has its own cancel and is not taken back silently with the order.
    cancel(business::uncheckOutsourceAdjustBill, "WT1");
    ASSERT_TRUE(cancelled());
    cancel(business::uncheckOutsourceBill, order);
    EXPECT_TRUE(cancelled());
    EXPECT_EQ(shownTexts(),
              QStringList{
                  "您的操作将取消该单据及\r\n\r\n物料调整信息与本单据有关的信息，\r\n\r\n确定取消审核吗？"});
    // 3 in stock plus 1 from the adjustment and 4 from the order.
    EXPECT_DOUBLE_EQ(physical("M", W2), 8);
    EXPECT_DOUBLE_EQ(goodsColumn("M", "g_kc"), 8);
    // The later issue's running stock counts neither the order nor the adjustment.
    EXPECT_EQ(value("select gl_kc from jxc_goodslist where gl_djh='LY1'"), "8");
    EXPECT_EQ(count("jxc_goodslist", "gl_djh=?", {order}), 0);
    EXPECT_EQ(value("select wt_status from jxc_wftzd"), "0");
    EXPECT_EQ(count("jxc_ysyfk", "gl_djh=?", {order}), 0);
    EXPECT_EQ(count("jxc_xjyh", "gl_djh=?", {order}), 0);
}

TEST_F(Outsourcing, ABatchSkipsTheOrdersOwnQuestion) {
    // These three updates remove the reasons for a refusal: the received flag, the checked
    // receipts and the checked adjustment.
    exec("update jxc_wfjgd set wf_flag='0'");
    exec("update jxc_wfshd set ws_status=0");
    exec("update jxc_wftzd set wt_status=0");
    business::session().uncheckBatchMode = true;
    business::uncheckOutsourceBill(order);
    EXPECT_TRUE(cancelled());
    // No answer was queued, and the empty list shows that none was needed.
    EXPECT_TRUE(shownTexts().isEmpty());
}

TEST_F(UncheckTest, AMaterialAdjustmentGoesBackWithItsMoney) {
    goods("M", 2, 9);
    stock("M", W2, 9, 9, 2);
    monthTotals(W2, "2024-03", 9, 18);
    ledgerRow({"cj", "P1", "2024-03-01", "M", W2, 10, 2, 20});
    ledgerRow({"wt", "WT1", "2024-03-06", "M", W2, -1, 2, -2, 0, "WF1", "100001"});
    exec("insert into jxc_wftzd (gl_djh, ck_sn, ghs_sn, wt_rq, wt_status) values ('WT1', ?, '100001', "
         "'2024-03-06', 1)",
         {W2});
    exec("insert into jxc_ysyfk (gl_djh, k_rq, k_type, k_ghskh, k_yfje, k_sfje, k_qcje) values ('WT1', "
         "'2024-03-06', 'ghs', '100001', 4, 0, 0)");
    // Brings the supplier's balance up to date with the payable of 4 first, so that the 0 expected
    // below shows that the cancel calculated it again.
    business::recalcLedger("100001", "ghs", "2000-01-01");
    prompts_.answer(true);
    business::uncheckOutsourceAdjustBill("WT1");
    EXPECT_TRUE(cancelled());
    // 9 in stock plus the 1 that the adjustment had sent out.
    EXPECT_DOUBLE_EQ(physical("M", W2), 10);
    // The month's totals are refreshed from the stock after the row's own adjustment.
    EXPECT_DOUBLE_EQ(number("select js_sl from jxc_kcjs where ck_sn=?", {W2}), 10);
    EXPECT_EQ(count("jxc_ysyfk"), 0);
    EXPECT_DOUBLE_EQ(number("select ghs_lwje from jxc_ghsxx where ghs_sn='100001'"), 0);
    EXPECT_EQ(value("select wt_status from jxc_wftzd"), "0");
}

// A loan line of 5 of which 2 came back and 1 was sold, the return now cancelled.
TEST_F(UncheckTest, ALoanReturnIsDeletedAndItsLoanLineOpensAgainNeverBelowZero) {
    goods("G1", 4, 9);
    stock("G1", W1, 9, 9, 4);
    monthTotals(W1, "2024-03", 9, 36);
    // The loan line has 5 lent, 2 counted as returned and 1 as sold. The return's own rows say 3
    // and 1, so the returned count would fall to -1 without the floor at zero.
    exec("insert into jxc_khjhsp (gl_djh, g_sn, jh_sl, jh_hhsl, jh_xssl) values ('JH1', 'G1', 5, 2, 1)");
    const qlonglong line = value("select id from jxc_khjhsp").toLongLong();
    exec("insert into jxc_khjh (gl_djh, ck_sn, jh_status) values ('HH1', ?, 1)", {W1});
    exec("insert into jxc_khjhsp (gl_djh, g_sn, jh_sl, id2) values ('HH1', 'G1', 4, ?)", {line});
    ledgerRow({"hh", "HH1", "2024-03-06", "G1", W1, 3, 4, 12, line, "hh"});
    // Both rows have the kind "hh"; the last field tells them apart, "hh" lowering the returned
    // count and "xs" the sold one.
    ledgerRow({"hh", "HH1", "2024-03-06", "G1", W1, 1, 4, 4, line, "xs"});
    prompts_.answer(true);
    business::uncheckLendReturnBill("HH1");

    EXPECT_TRUE(cancelled());
    // Unlike the other documents here, a loan return does not go back to pending: its header and
    // its lines are deleted.
    EXPECT_EQ(count("jxc_khjh"), 0);
    EXPECT_EQ(count("jxc_khjhsp", "gl_djh='HH1'"), 0);
    // No condition is needed, because the loan's own line is the one row left.
    EXPECT_DOUBLE_EQ(number("select jh_hhsl from jxc_khjhsp"), 0);
    EXPECT_DOUBLE_EQ(number("select jh_xssl from jxc_khjhsp"), 0);
    // Both rows leave the stock again, 9 - 3 - 1 = 5, and the month's amount falls by their 16,
    // from 36 to 20.
    EXPECT_DOUBLE_EQ(physical("G1", W1), 5);
    EXPECT_DOUBLE_EQ(goodsColumn("G1", "g_kc"), 5);
    EXPECT_DOUBLE_EQ(number("select js_sl from jxc_kcjs"), 5);
    EXPECT_DOUBLE_EQ(number("select js_zje from jxc_kcjs"), 20);
    EXPECT_EQ(logNotes(), "取消审核客户还货单HH1");
}

// A return of two goods, each once: G1 came back (2 of a loan line with 1 counted back) and G2
// was sold (1 of a line with 1 counted sold). Each line opens again, never below zero.
TEST_F(UncheckTest, ALoanReturnOfSeveralGoodsOpensEachLoanLineAgain) {
    for (const auto& [code, stockNow] : {std::pair{"G1", 9.0}, std::pair{"G2", 6.0}}) {
        goods(code, 4, stockNow);
        stock(code, W1, stockNow, stockNow, 4);
    }
    monthTotals(W1, "2024-03", 15, 60);
    exec("insert into jxc_khjhsp (gl_djh, g_sn, jh_sl, jh_hhsl, jh_xssl) values ('JH1', 'G1', 5, 1, 0), "
         "('JH1', 'G2', 3, 0, 1)");
    // Both ids are read before the return's lines are inserted; afterwards each goods number would
    // match two rows.
    const qlonglong first = value("select id from jxc_khjhsp where g_sn='G1'").toLongLong();
    const qlonglong second = value("select id from jxc_khjhsp where g_sn='G2'").toLongLong();
    exec("insert into jxc_khjh (gl_djh, ck_sn, jh_status) values ('HH1', ?, 1)", {W1});
    exec("insert into jxc_khjhsp (gl_djh, g_sn, jh_sl, id2) values ('HH1', 'G1', 2, ?), ('HH1', 'G2', 1, ?)",
         {first, second});
    ledgerRow({"hh", "HH1", "2024-03-06", "G1", W1, 2, 4, 8, first, "hh"});
    ledgerRow({"hh", "HH1", "2024-03-06", "G2", W1, 1, 4, 4, second, "xs"});
    prompts_.answer(true);
    business::uncheckLendReturnBill("HH1");

    EXPECT_TRUE(cancelled());
    EXPECT_EQ(count("jxc_goodslist", "gl_djh='HH1'"), 0);
    // Returning 2 with 1 counted would give -1, so the floor applies; the sold count below goes
    // exactly from 1 to 0.
    EXPECT_DOUBLE_EQ(number("select jh_hhsl from jxc_khjhsp where id=?", {first}), 0);
    EXPECT_DOUBLE_EQ(number("select jh_xssl from jxc_khjhsp where id=?", {second}), 0);
    EXPECT_DOUBLE_EQ(physical("G1", W1), 7);
    EXPECT_DOUBLE_EQ(physical("G2", W1), 5);
    EXPECT_DOUBLE_EQ(goodsColumn("G1", "g_kc"), 7);
    EXPECT_DOUBLE_EQ(goodsColumn("G2", "g_kc"), 5);
    // 15 less the 2 of G1 and the 1 of G2.
    EXPECT_DOUBLE_EQ(number("select js_sl from jxc_kcjs"), 12);
}

TEST_F(UncheckTest, ALoanComesBackIntoStock) {
    goods("G1", 4, 5);
    stock("G1", W1, 5, 5, 4);
    monthTotals(W1, "2024-03", 5, 20);
    ledgerRow({"cj", "P1", "2024-03-01", "G1", W1, 10, 4, 40});
    // A loan row holds a positive quantity although the goods went out: 10 bought less 5 lent
    // leaves the 5 in stock.
    ledgerRow({"jh", "JH1", "2024-03-05", "G1", W1, 5, 4, 20});
    exec("insert into jxc_khjh (gl_djh, ck_sn, jh_status, jh_checker) values ('JH1', ?, 1, 'admin')", {W1});
    prompts_.answer(true);
    business::uncheckLendBill("JH1");
    EXPECT_TRUE(cancelled());
    EXPECT_DOUBLE_EQ(physical("G1", W1), 10);
    EXPECT_DOUBLE_EQ(goodsColumn("G1", "g_kc"), 10);
    EXPECT_DOUBLE_EQ(number("select js_sl from jxc_kcjs"), 10);
    // The month regains the lent goods at their cost, 20 + 5 * 4.
    EXPECT_DOUBLE_EQ(number("select js_zje from jxc_kcjs"), 40);
    // As "0/" cannot come from a NULL, the checker is proved to be an empty text.
    EXPECT_EQ(value("select jh_status || '/' || jh_checker from jxc_khjh"), "0/");
    EXPECT_EQ(count("jxc_goodslist", "gl_djh='JH1'"), 0);
}

} // namespace
