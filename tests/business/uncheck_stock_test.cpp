/*
 * Tests cancelling stock documents: transfers, counts, splits, bundles, losses and overflows. Each
 * test writes the state after the check by hand (stock, ledger rows, header and, where needed,
 * month totals), cancels the document and compares the result with figures worked out from the
 * remaining ledger rows. The stock figures must agree with those rows, because quantities are
 * moved back from the present stock while costs follow the ledger. Refusals are tested by
 * comparing dump() before and after. Prompts are answered in the order they appear, the
 * confirmation first, and the number of texts shown tells whether a further question or refusal
 * came up.
 */
#include "business/uncheck_stock.h"
#include "unchecktesting.h"

namespace {

using uncheck_testing::UncheckTest;

class UncheckStock : public UncheckTest {
protected:
    // The prefix builds the column names, so jxc_cfd with cf fills cf_status, cf_checker and
    // cf_chkrq. Checker and date are filled only for a nonzero status, and the warehouse is always
    // W1.
    void header(const QString& table, const QString& prefix, const QString& billNo, int status = 1) {
        exec(QString("insert into %1 (gl_djh, ck_sn, %2_status, %2_checker, %2_chkrq) values (?, ?, ?, ?, ?)")
                 .arg(table, prefix),
             {billNo, W1, status, status ? "admin" : "", status ? "2024-03-05" : ""});
    }
};

// G1: 10 at 4.00 in the sending warehouse, 10 at 8.00 in the receiving one; 4 transferred on
// 03-05 (the receiving cost becomes 96/14 = 6.86), then 2 sold in the receiving warehouse.
class Transfer : public UncheckStock {
protected:
    const QString billNo = "DB24030510001";
    qlonglong laterSale = 0;

    // Stock follows from the ledger rows: the sender has 10 - 4 = 6, the receiver 10 + 4 - 2 = 12,
    // and the goods' total is 18.
    void SetUp() override {
        UncheckStock::SetUp();
        goods("G1", 6.43, 18);
        stock("G1", W1, 6, 6, 4);
        stock("G1", W2, 12, 12, 6.86);
        ledgerRow({"cj", "P1", "2024-03-01", "G1", W1, 10, 4, 40});
        ledgerRow({"cj", "P2", "2024-03-01", "G1", W2, 10, 8, 80});
        // A transfer has two ledger rows under one number, one per warehouse, with opposite signs
        // and the sender's cost of 4.
        ledgerRow({"db", billNo, "2024-03-05", "G1", W1, -4, 4, -16});
        ledgerRow({"db", billNo, "2024-03-05", "G1", W2, 4, 4, 16});
        // The row's id is kept so that the test can read its running stock afterwards: without the
        // transfer it is 10 - 2 = 8.
        laterSale = ledgerRow({"xs", "XS1", "2024-03-06", "G1", W2, 2, 9, 18});
        exec("insert into jxc_kcdbd (gl_djh, ck_out, ck_in, db_dbrq, db_status, db_checker, db_chkrq) "
             "values (?, ?, ?, '2024-03-05', 1, 'admin', '2024-03-05')",
             {billNo, W1, W2});
        exec("insert into jxc_dbsp (gl_djh, g_sn, db_sl, db_zsl) values (?, 'G1', 4, 4)", {billNo});
        monthTotals(W1, "2024-03", 6, 24);
        // The amount is the present stock at its rounded cost: 12 * 6.86 = 82.32.
        monthTotals(W2, "2024-03", 12, 82.32);
    }
};

TEST_F(Transfer, GivesTheGoodsBackToTheSenderAndTakesTheReceivingCostBack) {
    prompts_.answer(true);
    business::uncheckTransferBill(billNo);

    EXPECT_TRUE(cancelled());
    EXPECT_DOUBLE_EQ(physical("G1", W1), 10);
    EXPECT_DOUBLE_EQ(book("G1", W1), 10);
    EXPECT_DOUBLE_EQ(cost("G1", W1), 4);
    EXPECT_DOUBLE_EQ(physical("G1", W2), 8);
    EXPECT_DOUBLE_EQ(book("G1", W2), 8);
    // The cost comes from what the receiver held without the transfer: (96 - 16) / (14 - 4) = 8.
    // Taking 16 off today's 82.32 would give 66.32 / 8 = 8.29 instead.
    EXPECT_DOUBLE_EQ(cost("G1", W2), 8);
    // A transfer never moved the goods' totals.
    EXPECT_DOUBLE_EQ(goodsColumn("G1", "g_kc"), 18);
    EXPECT_DOUBLE_EQ(goodsColumn("G1", "g_pjjj"), 6.43);
    // The later sale's running stock no longer counts the transferred goods.
    EXPECT_DOUBLE_EQ(number("select gl_kc from jxc_goodslist where id=?", {laterSale}), 8);
    EXPECT_DOUBLE_EQ(number("select js_sl from jxc_kcjs where ck_sn=?", {W1}), 10);
    EXPECT_DOUBLE_EQ(number("select js_zje from jxc_kcjs where ck_sn=?", {W1}), 40);
    EXPECT_DOUBLE_EQ(number("select js_sl from jxc_kcjs where ck_sn=?", {W2}), 8);
    // The receiving warehouse's row is its stock again, 8 at 8 (not less the transfer's amount).
    EXPECT_NEAR(number("select js_zje from jxc_kcjs where ck_sn=?", {W2}), 64, 1e-9);
    EXPECT_EQ(count("jxc_goodslist", "gl_djh=?", {billNo}), 0);
    // In SQL a NULL in any part would make the whole concatenation NULL, so this also shows that
    // checker and date are emptied, not set to NULL.
    EXPECT_EQ(value("select db_status || '/' || db_checker || '/' || db_chkrq from jxc_kcdbd"), "0//");
    EXPECT_EQ(logNotes(), "取消审核库存调拨单" + billNo);
    // Just the confirmation appears: the receiver holds 12 and gives back 4, so there is no
    // shortage to ask about.
    EXPECT_EQ(shownTexts(), QStringList{"您的操作将取消当前选中的已审核单据：" + billNo + "，确认吗？"});
}

TEST_F(Transfer, GoodsSoldInTheReceivingWarehouseAreRefusedOrAskedAsTheSettingSays) {
    // The receiver now holds 3 but must give back 4, one short.
    exec("update jxc_kcsp set kc_sl=3, kc_zsl=3 where ck_sn=?", {W2});
    const QString shortage = "该单据中至少一种商品库存不足，\r\n\r\n“G1";
    struct Case {
        int negativeStockAllowed;
        bool answer;
        QString ending;
        bool goesThrough;
    };
    // The case that goes through comes last because it changes the fixture; the two before it must
    // leave everything as it was.
    for (const Case& c :
         {Case{0, true, "”：不能出库！", false}, Case{1, false, "”：出库将会出现负库存，是否继续？", false},
          Case{1, true, "”：出库将会出现负库存，是否继续？", true}}) {
        setSetting("cs_kc", c.negativeStockAllowed);
        // Taken after the setting is written, so that the change of setting does not count as a
        // difference.
        const QString before = dump();
        prompts_.clear();
        // The result stays in the session between calls; clearing it keeps each case from reading
        // the one before.
        business::session().uncheckResult.clear();
        prompts_.answer(true); // the confirmation
        // A second answer is queued only where the shortage is a question. With the setting at 0
        // it is a plain refusal, and the case's answer is not used.
        if (c.negativeStockAllowed) prompts_.answer(c.answer);
        business::uncheckTransferBill(billNo);
        ASSERT_EQ(shownTexts().size(), 2);
        EXPECT_EQ(shownTexts().at(1), shortage + c.ending);
        EXPECT_EQ(cancelled(), c.goesThrough);
        if (!c.goesThrough) {
            EXPECT_EQ(dump(), before) << c.negativeStockAllowed;
        }
    }
    // The accepted shortage shows as negative book stock, 3 - 4 = -1, not cut off at 0.
    EXPECT_DOUBLE_EQ(book("G1", W2), -1);
}

// G1 counted on 03-10: 8 found against a book stock of 10.
class Stocktaking : public UncheckStock {
protected:
    const QString billNo = "PD24031010001";

    // The count found 8 against 10, so its ledger row is -2 at 4, an amount of -8, and the same -8
    // stands as the loss in jxc_yyfy.
    void SetUp() override {
        UncheckStock::SetUp();
        goods("G1", 4, 8);
        stock("G1", W1, 8, 8, 4);
        ledgerRow({"cj", "P1", "2024-03-01", "G1", W1, 10, 4, 40});
        exec("insert into jxc_kcpd (gl_djh, ck_sn, pd_rq, pd_status, pd_checker, pd_chkrq) "
             "values (?, ?, '2024-03-10', 1, 'admin', '2024-03-10')",
             {billNo, W1});
        exec("insert into jxc_kcpdsp (gl_djh, g_sn, pd_sl, kc_sl, kc_zsl) values (?, 'G1', 8, 10, 10)",
             {billNo});
        // Gives the count line an id2 of its own, which the ledger row below then carries to tie
        // the two together.
        exec("update jxc_kcpdsp set id2=id");
        ledgerRow({"pd", billNo, "2024-03-10", "G1", W1, -2, 4, -8,
                   value("select id2 from jxc_kcpdsp").toLongLong()});
        monthTotals(W1, "2024-03", 8, 32);
        exec("insert into jxc_yyfy (gl_djh, fy_lx, fy_je, fy_note) values (?, '盘亏', -8, '')", {billNo});
        // An expense of another document, there to show that the cancel removes only the count's
        // own row.
        exec("insert into jxc_yyfy (gl_djh, fy_lx, fy_je, fy_note) values ('FY1', '其他', 5, 'rent')");
    }
};

TEST_F(Stocktaking, MovesTheStockBackByTheCountsOwnChange) {
    // Whatever moved the stock since stays moved: the count took 2 off both the physical and the
    // book stock (8 counted against 10 recorded), and its cancel puts back those 2, never the 10
    // recorded at counting time.
    exec("update jxc_kcsp set kc_sl=7, kc_zsl=9");
    prompts_.answer(true);
    business::cancelStocktakingBill(billNo);

    EXPECT_TRUE(cancelled());
    EXPECT_EQ(shownTexts(), QStringList{"您的操作将取消当前的单据，确认吗？"});
    // Physical stock goes from 7 to 9 and book stock from 9 to 11. Restoring the recorded 10 would
    // wipe out the movements made since.
    EXPECT_DOUBLE_EQ(physical("G1", W1), 9);
    EXPECT_DOUBLE_EQ(book("G1", W1), 11);
    EXPECT_DOUBLE_EQ(cost("G1", W1), 4);
    // The hand-made change touched only jxc_kcsp, so the goods' total still stood at 8 and becomes
    // 8 + 2 = 10.
    EXPECT_DOUBLE_EQ(goodsColumn("G1", "g_kc"), 10);
    // The month row moves by the stock's change, 7 to 9 at the cost 4 (the hand-made change
    // before never reached it).
    EXPECT_DOUBLE_EQ(number("select js_sl from jxc_kcjs"), 10);
    EXPECT_DOUBLE_EQ(number("select js_zje from jxc_kcjs"), 40);
    EXPECT_EQ(value("select group_concat(gl_djh) from jxc_yyfy"), "FY1");
    EXPECT_EQ(count("jxc_goodslist", "gl_djh=?", {billNo}), 0);
    EXPECT_EQ(value("select pd_status from jxc_kcpd"), "0");
    EXPECT_EQ(logNotes(), "取消审核库存盘点单：" + billNo);
}

// The count set 10 to 8; a loss of 3 on the count's own day, written after it, took it to 5.
// Cancelling the count would put back 10 under the loss's standing row.
TEST_F(Stocktaking, ARowOfTheCountDayWrittenAfterTheCountBlocksIt) {
    // Added after the fixture's rows, so on the same date it has the higher id. The date alone
    // cannot order rows within a day; the id does.
    ledgerRow({"bs", "BS1", "2024-03-10", "G1", W1, -3, 4, -12});
    exec("update jxc_kcsp set kc_sl=5, kc_zsl=5");
    const QString before = dump();
    prompts_.answer(true);
    business::cancelStocktakingBill(billNo);
    EXPECT_FALSE(cancelled());
    EXPECT_EQ(dump(), before);
    // The confirmation comes first and the refusal second, so the check for later rows runs only
    // after the user has agreed.
    ASSERT_EQ(shownTexts().size(), 2);
    EXPECT_EQ(shownTexts().at(1),
              "在【2024-03-10】日期之后盘点商品已发生业务，\r\n\r\n单号为：【BS1】，\r\n\r\n该盘点单 " +
                  billNo + " 不能撤销！");
}

TEST_F(Stocktaking, ARowOfTheCountDayWrittenBeforeTheCountDoesNotBlock) {
    // This row gets a higher id than the count's at first. Raising the count's id by 100 turns the
    // order round, so the sale counts as earlier.
    ledgerRow({"xs", "XS1", "2024-03-10", "G1", W2, 1, 9, 9});
    // The count's row came after the sale's.
    exec("update jxc_goodslist set id=id+100 where gl_djh=?", {billNo});
    prompts_.answer(true);
    business::cancelStocktakingBill(billNo);
    EXPECT_TRUE(cancelled());
}

TEST_F(Stocktaking, IsRefusedOnceItsGoodsMovedOnALaterDayInAnyWarehouse) {
    // The count is of W1 and this row is in W2. It still blocks, because the test for later
    // movements goes by goods, not by warehouse.
    ledgerRow({"ly", "LY1", "2024-03-11", "G1", W2, 1, 4, 4});
    const QString before = dump();
    prompts_.answer(true);
    business::cancelStocktakingBill(billNo);
    EXPECT_FALSE(cancelled());
    EXPECT_EQ(dump(), before);
    ASSERT_EQ(shownTexts().size(), 2);
    EXPECT_EQ(shownTexts().at(1),
              "在【2024-03-10】日期之后盘点商品已发生业务，\r\n\r\n单号为：【LY1】，\r\n\r\n该盘点单 " +
                  billNo + " 不能撤销！");
}

TEST_F(Stocktaking, ABatchCancelAsksNothing) {
    // Batch mode is read from the session, not passed as an argument. No answer is queued, since
    // even the confirmation is left out.
    business::session().uncheckBatchMode = true;
    business::cancelStocktakingBill(billNo);
    EXPECT_TRUE(cancelled());
    EXPECT_TRUE(shownTexts().isEmpty());
}

// A split of one S (cost 10.00) into two P at 5.00, with P held before at 3.00; a bundle of two
// C (held at 5.00, given out at 6.00) into one B.
TEST_F(UncheckStock, SplitTakesBackTheCostOfTheResultingGoodsOnly) {
    const QString billNo = "CF24030510001";
    // Before the split there were 5 S at 10 and 4 P at 3. The two P added at 5 make the P cost (12
    // + 10) / 6 = 3.67.
    goods("S", 10, 4);
    goods("P", 3.67, 6);
    stock("S", W1, 4, 4, 10);
    stock("P", W1, 6, 6, 3.67);
    ledgerRow({"cj", "P1", "2024-03-01", "S", W1, 5, 10, 50});
    ledgerRow({"cj", "P1", "2024-03-01", "P", W1, 4, 3, 12});
    ledgerRow({"cf", billNo, "2024-03-05", "S", W1, -1, 10, -10});
    ledgerRow({"cf", billNo, "2024-03-05", "P", W1, 2, 5, 10});
    header("jxc_cfd", "cf", billNo);
    // The note contains the split's number but the row belongs to FY9. Deleting by note text would
    // remove it; the cancel has to match gl_djh.
    exec("insert into jxc_yyfy (gl_djh, fy_lx, fy_je, fy_note) values ('FY9', '成本差', 1, ?)",
         {"拆分单" + billNo + "的成本差"});
    prompts_.answer(true);
    business::uncheckSplitBill(billNo);

    EXPECT_TRUE(cancelled());
    EXPECT_DOUBLE_EQ(physical("S", W1), 5);
    // S returns at the 10 it left with, so its cost stays put and only its quantity changes, from
    // 4 to 5.
    EXPECT_DOUBLE_EQ(cost("S", W1), 10);
    EXPECT_DOUBLE_EQ(goodsColumn("S", "g_kc"), 5);
    EXPECT_DOUBLE_EQ(goodsColumn("S", "g_pjjj"), 10);
    EXPECT_DOUBLE_EQ(physical("P", W1), 4);
    // Taking out the split's own share leaves the P held before: (22 - 10) / 4 = 3.
    EXPECT_DOUBLE_EQ(cost("P", W1), 3);
    EXPECT_DOUBLE_EQ(goodsColumn("P", "g_kc"), 4);
    EXPECT_DOUBLE_EQ(goodsColumn("P", "g_pjjj"), 3);
    EXPECT_EQ(count("jxc_yyfy"), 1); // another document's row that only mentions the number
    EXPECT_EQ(logNotes(), "取消审核商品拆分单" + billNo);
}

TEST_F(UncheckStock, BundleTakesBackTheCostOfTheComponentsOnly) {
    const QString billNo = "KB24030510001";
    goods("B", 12, 1);
    goods("C", 4.5, 4);
    stock("B", W1, 1, 1, 12);
    // 4.5 is what the bundle left behind: (6 * 5 - 2 * 6) / 4. Adding the 12 back onto that would
    // give 30 / 6 = 5, which is not the figure expected below.
    stock("C", W1, 4, 4, 4.5);
    ledgerRow({"cj", "P1", "2024-03-01", "C", W1, 6, 5, 30});
    ledgerRow({"kb", billNo, "2024-03-05", "B", W1, 1, 12, 12});
    ledgerRow({"kb", billNo, "2024-03-05", "C", W1, -2, 6, -12});
    header("jxc_kbd", "kb", billNo);
    prompts_.answer(true);
    business::uncheckBundleBill(billNo);

    EXPECT_TRUE(cancelled());
    EXPECT_DOUBLE_EQ(physical("B", W1), 0);
    EXPECT_DOUBLE_EQ(goodsColumn("B", "g_kc"), 0);
    // The bundle's goods keep their cost of 12 although no stock is left; only the components'
    // cost is worked out again.
    EXPECT_DOUBLE_EQ(goodsColumn("B", "g_pjjj"), 12);
    // The two components come back at their own price into the 4 left at 5.00: 32 / 6.
    EXPECT_DOUBLE_EQ(physical("C", W1), 6);
    EXPECT_DOUBLE_EQ(cost("C", W1), 5.33);
    EXPECT_DOUBLE_EQ(goodsColumn("C", "g_pjjj"), 5.33);
    EXPECT_DOUBLE_EQ(goodsColumn("C", "g_kc"), 6);
    EXPECT_EQ(logNotes(), "取消审核商品捆绑单" + billNo);
}

TEST_F(UncheckStock, LossAndOverflowMoveTheQuantityBackWithoutACostOrStockTest) {
    // One case per document kind. The quantity is signed as in the ledger, so the cancel subtracts
    // it in both cases: a loss comes back, an overflow goes out.
    struct Case {
        const char* prefix;
        const char* table;
        const char* flag;
        double quantity;
        void (*cancel)(const QString&);
        const char* log;
    };
    const Case cases[] = {
        {"bs", "jxc_bsd", "bs", -3, business::uncheckLossBill, "取消审核商品报损单"},
        {"by", "jxc_byd", "by", 3, business::uncheckOverflowBill, "取消审核商品报溢单"},
    };
    for (const Case& c : cases) {
        // Both cases use the same goods, so stock, ledger and log are emptied for each. The
        // headers need no clearing because each kind has its own table.
        exec("delete from jxc_goods where g_sn='G1'");
        exec("delete from jxc_kcsp");
        exec("delete from jxc_goodslist");
        exec("delete from jxc_log");
        const QString billNo = QString(c.prefix).toUpper() + "24030510001";
        // An overflow whose goods were used up since: taking it out again goes below zero.
        const double stockNow = c.quantity > 0 ? 1 : 7;
        goods("G1", 4, stockNow);
        stock("G1", W1, stockNow, stockNow, 4);
        ledgerRow({"cj", "P1", "2024-03-01", "G1", W1, 10, 4, 40});
        // The loss leaves 10 - 3 = 7, and cancelling it gives 10. The overflow is cancelled with 1
        // left, which gives 1 - 3 = -2.
        ledgerRow({c.flag, billNo, "2024-03-05", "G1", W1, c.quantity, 4, c.quantity * 4});
        header(c.table, c.prefix, billNo);
        prompts_.clear();
        prompts_.answer(true);
        c.cancel(billNo);
        // One text means just the confirmation: even when the overflow's cancel goes below zero
        // there is no shortage question, unlike a transfer's.
        EXPECT_EQ(shownTexts().size(), 1) << c.flag;
        EXPECT_DOUBLE_EQ(physical("G1", W1), stockNow - c.quantity) << c.flag;
        EXPECT_DOUBLE_EQ(book("G1", W1), stockNow - c.quantity) << c.flag;
        EXPECT_DOUBLE_EQ(goodsColumn("G1", "g_kc"), stockNow - c.quantity) << c.flag;
        // The cost stays at 4 in both cases, even with negative stock, because these cancels move
        // quantities only.
        EXPECT_DOUBLE_EQ(cost("G1", W1), 4) << c.flag;
        EXPECT_EQ(logNotes(), c.log + billNo);
    }
}

} // namespace
