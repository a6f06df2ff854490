#include "business/posting_purchase.h"
#include "business/uncheck_purchase.h"
#include "platform/db/transaction.h"
#include "platform/db/writelocks.h"
#include "support/fixture.h"
#include "support/heldwritelock.h"
#include "uncheckroundtrip.h"

#include <QThread>

namespace {

using uncheck_testing::RoundTripTest;

// G1 and G2 bought on 03-01 and G1 again on 03-20, around the document under test of 03-10.
class UncheckPurchase : public RoundTripTest {
protected:
    void SetUp() override {
        RoundTripTest::SetUp();
        addStock("G1", "100001", 0, 0, 0);
        addStock("G2", "100001", 0, 0, 0);
        addPurchase({.number = "CJ24030110001", .date = "2024-03-01", .due = 90, .paid = 50});
        addPurchaseLine("CJ24030110001", "G1", 10, 1, 4, true);
        addPurchaseLine("CJ24030110001", "G2", 5, 1, 10, true);
        checkPurchase("CJ24030110001");
        addPurchase({.number = "CJ24032010001", .date = "2024-03-20", .due = 30, .paid = 0});
        addPurchaseLine("CJ24032010001", "G1", 5, 1, 6, true);
        checkPurchase("CJ24032010001");
    }
    void checkPurchase(const QString& number) {
        check("jxc_jhd", "j_sn", "j", number, business::checkPurchaseBill);
    }
};

TEST_F(UncheckPurchase, CheckThenCancelGivesBackEveryStockCostLedgerAndBalanceRow) {
    const QString number = "CJ24031010001";
    // One line received at once, one in boxes of 2 still to come, a discount line, freight and
    // packing paid by the company, part of the amount left on the supplier's account.
    addPurchase({.number = number,
                 .date = "2024-03-10",
                 .due = 75,
                 .paid = 40,
                 .invoiced = 75,
                 .invoiceNo = "F-1",
                 .freight = 8,
                 .packing = 2,
                 .chargePayer = "我方付运费"});
    addPurchaseLine(number, "G1", 6, 1, 5, true);
    addPurchaseLine(number, "G2", 4, 2, 24);
    addPurchaseDifferenceLine(number, -3);
    const QString before = effects();
    checkPurchase(number);
    ASSERT_NE(effects(), before);

    // A No first: nothing is cancelled.
    prompts_.answer(false);
    business::uncheckPurchaseBill(number);
    EXPECT_FALSE(cancelled());
    EXPECT_NE(effects(), before);
    prompts_.answer(true);
    business::uncheckPurchaseBill(number);
    EXPECT_TRUE(cancelled());
    EXPECT_EQ(effects(), before);
    EXPECT_EQ(rowOf("select j_status, j_checker, j_chkrq, j_hkje from jxc_jhd where j_sn=?", {number}),
              (QStringList{"0", "", "", "0"}));
    EXPECT_TRUE(logNotes().endsWith("取消审核采购进货单" + number));
}

// Both lines of one goods leave the ledger together, so the later purchase's running stock is
// computed without either of them.
TEST_F(UncheckPurchase, ACancelOfTwoLinesOfOneGoodsLeavesTheLaterRunningStockRight) {
    const QString number = "CJ24031010001";
    addPurchase({.number = number, .date = "2024-03-10", .due = 60, .paid = 60});
    addPurchaseLine(number, "G1", 5, 1, 5, true);
    addPurchaseLine(number, "G1", 7, 1, 5, true);
    const QString before = effects();
    checkPurchase(number);
    prompts_.answer(true);
    business::uncheckPurchaseBill(number);
    ASSERT_TRUE(cancelled());
    EXPECT_EQ(text("select kc_zsl from jxc_kcsp where g_sn='G1'"), "15");
    EXPECT_EQ(text("select gl_kc from jxc_goodslist where g_sn='G1' order by gl_kdrq desc, id desc limit 1"),
              "15");
    EXPECT_EQ(effects(), before);
}

// Another document's journal row that names the purchase in its note is not the purchase's.
TEST_F(UncheckPurchase, ACancelLeavesOtherDocumentsJournalRowsThatMentionItsNumber) {
    const QString number = "CJ24030110001";
    exec("insert into jxc_xjyh (xj_rq, gl_djh, xj_dlx, xj_je, xj_kmmc, xj_note, xj_chk, xj_ljje) values "
         "('2024-03-25', 'CT24032510001', '采购退货', 3, '现金', ?, '1', 0)",
         {"补货，见" + number + "的退货"});
    prompts_.answer(true);
    business::uncheckPurchaseBill(number);
    ASSERT_TRUE(cancelled());
    EXPECT_EQ(rowsOf("select gl_djh from jxc_xjyh where coalesce(gl_djh, '')<>'' order by id"),
              QStringList({"CJ24032010001", "CT24032510001"}));
}

// A journal row an older release wrote without the number (empty or none) is the purchase's by
// its exact note only.
TEST_F(UncheckPurchase, ACancelTakesTheNumberlessRowsOfItsExactNotesOnly) {
    const QString number = "CJ24030110001";
    const QString freight = "采购单" + number + "产生的运费";
    for (const auto& [bill, note] : {std::pair{QVariant(), freight},
                                     {QVariant(""), "采购单" + number + "产生的包装费"},
                                     {QVariant(), "见" + freight},
                                     {QVariant(""), freight + "。"}})
        exec("insert into jxc_xjyh (xj_rq, gl_djh, xj_dlx, xj_je, xj_kmmc, xj_note, xj_chk, xj_ljje) values "
             "('2024-03-01', ?, '运费', -2, '现金', ?, '1', 0)",
             {bill, note});
    prompts_.answer(true);
    business::uncheckPurchaseBill(number);
    ASSERT_TRUE(cancelled());
    EXPECT_EQ(
        rowsOf("select xj_note from jxc_xjyh where coalesce(gl_djh, '')='' and xj_note like ? order by id",
               {"%" + number + "%"}),
        QStringList({"见" + freight, freight + "。"}));
}

// The goods' last cost and supplier come back from the newest ledger row that sets them, read from
// the partial indexes of those rows: no ledger row of the goods is walked, however many it has.
TEST_F(UncheckPurchase, TheLastCostIsReadFromItsIndexes) {
    SKIP_ON_SERVER("the plans read are the file engine's");
    QStringList plans;
    connection().observeStatements([&](const db::Statement& statement) {
        if (!statement.sql.startsWith("update jxc_goods set g_scjj=")) return;
        const db::ResultSet plan =
            connection().select(db::Statement("explain query plan " + statement.sql, statement.values));
        for (int row = 0; row < plan.recordCount(); ++row)
            plans << plan.textAt(row, 3);
    });
    prompts_.answer(true);
    business::uncheckPurchaseBill("CJ24032010001");
    connection().observeStatements({});
    ASSERT_TRUE(cancelled());
    const QString read = plans.join("\n");
    EXPECT_TRUE(read.contains("USING INDEX ix_goodslist_lastcost (g_sn=?)")) << read.toStdString();
    EXPECT_TRUE(read.contains("USING INDEX ix_goodslist_lastpurchase (g_sn=?)")) << read.toStdString();
    EXPECT_FALSE(read.contains("TEMP B-TREE")) << read.toStdString();
    EXPECT_FALSE(read.contains("SCAN l")) << read.toStdString();
}

TEST_F(UncheckPurchase, CheckThenCancelOfAReturnGivesBackEveryRow) {
    const QString number = "CT24031010001";
    exec(
        "insert into jxc_thd (gl_djh, ghs_sn, ck_sn, th_thrq, th_yfje, th_sfje, th_hkje, u_sn, th_note, "
        "th_status, th_jsfs, th_kmmc, th_fpje, a_name) "
        "values (?, '100001', '100001', '2024-03-10', -13.5, -10, 0, '100001', '退', 0, 1, '现金', -13.5, ?)",
        {number, operatorName});
    exec("insert into jxc_thsp (gl_djh, g_sn, th_sl, th_zsl, th_dj, th_zje, th_je, th_tax, th_taxje, th_dzl, "
         "a_name) values (?, 'G1', 3, 3, 4.5, 13.5, 13.5, 0, 0, 1, ?)",
         {number, operatorName});
    const QString before = effects();
    check("jxc_thd", "gl_djh", "th", number, business::checkPurchaseReturnBill);
    ASSERT_NE(effects(), before);

    prompts_.answer(true);
    business::uncheckPurchaseReturnBill(number);
    EXPECT_TRUE(cancelled());
    EXPECT_EQ(effects(), before);
    EXPECT_TRUE(logNotes().endsWith("取消审核采购退货单" + number));
}

TEST_F(UncheckPurchase, AGoodsReceiptAgainstThePurchaseRefusesBeforeAnythingIsAsked) {
    const QString number = "CJ24030110001";
    exec("insert into jxc_rksp (gl_djh, j_sn, g_sn, rk_sl) values ('RK1', ?, 'G1', 1)", {number});
    const QString before = snapshot();
    business::uncheckPurchaseBill(number);
    EXPECT_EQ(prompts_.texts(),
              QStringList{"该单据" + number + "已有入库信息，不能取消审核！\r\n\r\n" +
                          "请在商品入库单中删除该单据的所有信息，\r\n\r\n然后再取消审核！"});
    EXPECT_EQ(snapshot(), before);
}

TEST_F(UncheckPurchase, TakingThePurchaseOutAgainIsTestedForNegativeStockAfterTheQuestion) {
    setSetting("cs_kc", 0);
    // 12 of the 15 G1 sold since.
    exec("update jxc_kcsp set kc_zsl=3 where g_sn='G1'");
    const QString number = "CJ24030110001";
    const QString shortage = "该单据中至少一种商品库存不足，\r\n\r\n“G1”：";
    const QString before = snapshot();
    prompts_.answer(true);
    business::uncheckPurchaseBill(number);
    EXPECT_EQ(prompts_.texts().value(1), shortage + "不能出库！");
    EXPECT_EQ(snapshot(), before);

    setSetting("cs_kc", 1);
    prompts_.clear();
    prompts_.answer(true);
    prompts_.answer(true);
    business::uncheckPurchaseBill(number);
    EXPECT_EQ(prompts_.texts().value(1), shortage + "出库将会出现负库存，是否继续？");
    EXPECT_TRUE(cancelled());
    // The line was received: both stocks fall by it; the later purchase stays.
    EXPECT_DOUBLE_EQ(text("select kc_zsl from jxc_kcsp where g_sn='G1'").toDouble(), -7);
    EXPECT_DOUBLE_EQ(text("select kc_sl from jxc_kcsp where g_sn='G1'").toDouble(), 5);
    EXPECT_DOUBLE_EQ(text("select g_pjjj from jxc_goods where g_sn='G2'").toDouble(), 10);
}

// A return generated for the undelivered rest of a purchase line moved book stock only.
TEST_F(UncheckPurchase, ALinkedReturnReopensTheRestOfThePurchase) {
    const QString number = "CT24031510001";
    const qlonglong purchaseLine =
        text("select id2 from jxc_jhsp where j_sn='CJ24030110001' and g_sn='G2'").toLongLong();
    exec("update jxc_jhsp set jh_qxsl=2 where id=?", {purchaseLine});
    exec("insert into jxc_thd (gl_djh, ghs_sn, ck_sn, th_thrq, th_status, th_checker, th_note, th_hkje) "
         "values (?, '100001', '100001', '2024-03-15', 1, ?, '未到货部分', 5)",
         {number, operatorName});
    exec("insert into jxc_thsp (gl_djh, g_sn, th_sl, th_zsl, id2) values (?, 'G2', 2, 2, ?)",
         {number, purchaseLine});
    exec(
        "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_dj, gl_zje, gl_je, id2) "
        "values ('ct', ?, '2024-03-15', 'G2', '100001', -2, 10, -20, -20, ?)",
        {number, purchaseLine});
    exec("update jxc_kcsp set kc_zsl=kc_zsl-2 where g_sn='G2'");
    prompts_.answer(true);
    business::uncheckPurchaseReturnBill(number);

    EXPECT_TRUE(cancelled());
    EXPECT_EQ(rowOf("select kc_sl, kc_zsl from jxc_kcsp where g_sn='G2'"), (QStringList{"5", "5"}));
    EXPECT_EQ(text("select g_kc from jxc_goods where g_sn='G2'"), "5");
    EXPECT_EQ(text("select jh_qxsl from jxc_jhsp where id=?", {purchaseLine}), "0");
    EXPECT_EQ(text("select id2 from jxc_thsp"), "0");
    EXPECT_EQ(rowOf("select th_status, th_note, th_hkje from jxc_thd"), (QStringList{"0", "", "0"}));
}

// On a server a cancel that waits for another program's lock past the timeout is rolled back
// whole and runs again, without asking again, once the lock is free.
TEST_F(UncheckPurchase, ACancelThatWaitedPastTheLockTimeoutRunsAgainWhole) {
    if (!testing_support::onServer()) GTEST_SKIP() << "writers side by side on a server";
    const QString number = "CJ24031010001";
    addPurchase({.number = number, .date = "2024-03-10", .due = 60, .paid = 60});
    addPurchaseLine(number, "G1", 5, 1, 5, true);
    const QString before = effects();
    checkPurchase(number);
    db::Connection other;
    other.openServer(testing_support::serverDatabase(serverDatabase_), QString());
    connection().setLockTimeout(300);
    testing_support::HeldWriteLock held(other, db::LockClass::StockRow, db::lockKey("G1", "100001"), 700);
    prompts_.answer(true);
    EXPECT_NO_THROW(business::uncheckPurchaseBill(number));
    held.release();
    connection().setLockTimeout(8000);
    EXPECT_TRUE(cancelled());
    EXPECT_EQ(effects(), before);
}

} // namespace
