// The rules every cancelled check shares, shown on a stock loss (the smallest kind) and on a
// purchase (the checker rule).
#include "business/uncheck_purchase.h"
#include "business/uncheck_stock.h"
#include "platform/db/error.h"
#include "unchecktesting.h"

namespace {

using uncheck_testing::UncheckTest;

// G1: 10 bought at 4.00 on 03-01, 3 lost on 03-05.
class UncheckCommon : public UncheckTest {
protected:
    const QString billNo = "BS24030510001";

    // The figures have to agree with each other: 10 bought less 3 lost leaves 7 in stock, and 40
    // less 12 leaves 28 for the month. Cancelling the loss must lead back to 10 and 40.
    void SetUp() override {
        UncheckTest::SetUp();
        goods("G1", 4, 7);
        stock("G1", W1, 7, 7, 4);
        ledgerRow({"cj", "P1", "2024-03-01", "G1", W1, 10, 4, 40});
        // A loss row holds its quantity and amount as negative numbers.
        ledgerRow({"bs", billNo, "2024-03-05", "G1", W1, -3, 4, -12});
        exec("insert into jxc_bsd (gl_djh, ck_sn, bs_bsrq, bs_status, bs_checker, bs_chkrq) "
             "values (?, ?, '2024-03-05', 1, 'admin', '2024-03-05')",
             {billNo, W1});
        monthTotals(W1, "2024-03", 7, 28);
        exec("insert into jxc_yyfy (gl_djh, fy_lx, fy_je) values (?, '报损', -12)", {billNo});
        // The session keeps the result of the last cancel; a leftover would make a refused cancel
        // look as if it had gone through.
        business::session().uncheckResult.clear();
    }

    // Writes the same digits into both rights columns, so one helper serves any document kind that
    // looks at either of them, and then logs in as an operator outside the administrator role.
    void clerkWithStockRights(const QString& rights) {
        exec("insert into jxc_role (r_sn, r_name, kcgl, cggl) values ('100002', 'clerk', ?, ?)",
             {rights, rights});
        exec("insert into jxc_admin (a_sn, a_name, r_sn) values ('100002', 'clerk', '100002')");
        logIn("100002", "clerk", "100002");
    }
};

TEST_F(UncheckCommon, ACancelThatGoesThroughWritesOneLogRowAndSetsTheResult) {
    // The answer has to be queued before the call, because the question is asked while the call
    // runs.
    prompts_.answer(true);
    business::uncheckLossBill(billNo);
    EXPECT_TRUE(cancelled());
    EXPECT_EQ(logNotes(), "取消审核商品报损单" + billNo);
    EXPECT_EQ(value("select a_name from jxc_log"), "admin");
    EXPECT_DOUBLE_EQ(physical("G1", W1), 10);
    EXPECT_DOUBLE_EQ(number("select js_sl from jxc_kcjs"), 10);
    // 28 plus the 12 that the loss had taken out.
    EXPECT_DOUBLE_EQ(number("select js_zje from jxc_kcjs"), 40);
    // In SQL, joining with NULL gives NULL, so "0//" also proves that checker and date are empty
    // texts and not NULL.
    EXPECT_EQ(value("select bs_status || '/' || bs_checker || '/' || bs_chkrq from jxc_bsd"), "0//");
}

TEST_F(UncheckCommon, ARefusalOrANoChangesNothingAndLogsNothing) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        QString shown;
    };
    // In the first case just the fourteenth digit is 0, which is the right a loss cancel needs.
    // The first two cases queue no answer, because the refusal comes before the question.
    const Case cases[] = {
        {"no right", [&] { clerkWithStockRights("11111111111110"); }, "您没有取消审核商品报损单的权限！"},
        {"later stocktaking",
         [&] {
             ledgerRow({"pd", "PD1", "2024-03-06", "G1", W1, 1, 4, 4});
         },
         "在此单据‘" + billNo +
             "’之后已做过库存盘点单，\r\n\r\n单号为：【PD1】，\r\n\r\n在库存盘点单之前的单据不能取消审核！"},
        {"declined", [&] { prompts_.answer(false); },
         "您的操作将取消当前选中的已审核单据：" + billNo + "，确认吗？"},
    };
    for (const Case& c : cases) {
        // The framework prepares the fixture once per test, so each case of the loop rebuilds it
        // by hand; otherwise the clerk or the stocktaking row of one case would affect the next.
        TearDown();
        SetUp();
        prompts_.clear();
        c.arrange();
        // Taken after arrange, so that the rows a case adds itself do not count as a change.
        const QString before = dump();
        business::uncheckLossBill(billNo);
        EXPECT_FALSE(cancelled()) << c.what;
        // Comparing the whole list also proves that no second message followed.
        EXPECT_EQ(shownTexts(), QStringList{c.shown}) << c.what;
        EXPECT_EQ(dump(), before) << c.what;
        EXPECT_EQ(count("jxc_log"), 0) << c.what;
    }
}

TEST_F(UncheckCommon, TheStocktakingCallerTagIsNotTheBatchFlag) {
    // A single cancel from the stocktaking form, whose caller tag is "kcpd", still asks.
    business::DialogScope scope{{&business::Session::pickerCaller, "kcpd"},
                                {&business::Session::goodsCaller, "kcpd"},
                                {&business::Session::dialogExtra, "kcpd"}};
    // Declining keeps the bill checked, and the recorded question shows that the call did not run
    // as a batch.
    prompts_.answer(false);
    business::uncheckLossBill(billNo);
    EXPECT_FALSE(cancelled());
    EXPECT_EQ(shownTexts(), QStringList{"您的操作将取消当前选中的已审核单据：" + billNo + "，确认吗？"});
}

TEST_F(UncheckCommon, ABatchCancelSkipsTheQuestionButStillShowsRefusals) {
    // The scope lasts until the end of the test, so both calls below run in batch mode.
    business::UncheckBatchScope batch;
    business::uncheckLossBill(billNo);
    EXPECT_TRUE(cancelled());
    EXPECT_TRUE(shownTexts().isEmpty());

    business::session().uncheckResult.clear();
    // A rights string too short to reach the needed digit counts as no right. The bill is already
    // pending by now, so the message also shows that the right is tested before the header's
    // status.
    clerkWithStockRights("0");
    business::uncheckLossBill(billNo);
    EXPECT_FALSE(cancelled());
    EXPECT_EQ(shownTexts(), QStringList{"您没有取消审核商品报损单的权限！"});
}

TEST_F(UncheckCommon, AFailureAnywhereInTheWorkLeavesTheDatabaseAsItWas) {
    // Each pair names a statement and a table. Together they break the work at different steps, so
    // that changes already made by earlier steps have to be rolled back too.
    const QStringList failures[] = {{"insert", "jxc_log"},
                                    {"update", "jxc_kcsp"},
                                    {"update", "jxc_kcjs"},
                                    {"delete", "jxc_goodslist"},
                                    {"delete", "jxc_yyfy"}};
    for (const QStringList& failure : failures) {
        const QString before = dump();
        failOn(failure[0], failure[1]);
        // Every pass needs its own answer: the question is asked and used up before the failing
        // statement is reached.
        prompts_.answer(true);
        // The error must reach the caller and not be swallowed after the rollback.
        EXPECT_THROW(business::uncheckLossBill(billNo), db::DbError) << failure.join(" ").toStdString();
        EXPECT_FALSE(cancelled());
        EXPECT_EQ(dump(), before) << failure.join(" ").toStdString();
        // Has to run before the next pass, which is meant to have a single failing statement, and
        // before the final cancel, which must succeed.
        stopFailing();
    }
    // Once the cause is gone the same cancel goes through.
    prompts_.answer(true);
    business::uncheckLossBill(billNo);
    EXPECT_TRUE(cancelled());
}

TEST_F(UncheckCommon, APendingCopyBesideTheCheckedHeaderGoesAPendingDocumentIsLeftAlone) {
    // The copy has the same number as the checked header and differs in its status of 0 and its
    // note.
    exec("insert into jxc_bsd (gl_djh, ck_sn, bs_status, bs_note) values (?, ?, 0, 'copy')", {billNo, W1});
    prompts_.answer(true);
    business::uncheckLossBill(billNo);
    EXPECT_TRUE(cancelled());
    EXPECT_EQ(count("jxc_bsd", "gl_djh=?", {billNo}), 1);
    // The note tells the two rows apart: an empty one means that the original header survived and
    // the copy went.
    EXPECT_EQ(value("select coalesce(bs_note, '') from jxc_bsd"), "");

    // Now pending: a second call finds no checked header and touches nothing.
    business::session().uncheckResult.clear();
    const QString before = dump();
    business::uncheckLossBill(billNo);
    EXPECT_FALSE(cancelled());
    EXPECT_EQ(dump(), before);
    // The one text is the question of the first call; the second call asked nothing.
    EXPECT_EQ(shownTexts().size(), 1);
}

// Only the rows the loss's posting wrote go: by its number, or, for a row written before the
// number column existed, by the exact note the posting writes. A note that merely mentions the
// number belongs to someone else.
TEST_F(UncheckCommon, OnlyTheDocumentsOwnExpenseRowsGo) {
    const QString mentioned = "补货，见" + billNo + "的报损";
    const QString manual = "见" + billNo;
    // The first row carries another document's number and the second an empty one, and both notes
    // merely mention the bill. The third has no number but the exact note of a posting, so it must
    // go together with the row from SetUp.
    exec("insert into jxc_yyfy (gl_djh, fy_lx, fy_je, fy_note) values ('BY24030610001', '报溢', 2, ?), "
         "('', '费用', -1, ?), (null, '报损', -5, ?)",
         {mentioned, manual, "报损单" + billNo + "成本差额"});
    prompts_.answer(true);
    business::uncheckLossBill(billNo);
    ASSERT_TRUE(cancelled());
    // The inner query sorts by id because group_concat promises no order of its own.
    EXPECT_EQ(value("select group_concat(fy_note, '|') from (select fy_note from jxc_yyfy order by id)"),
              mentioned + "|" + manual);
}

// The checker rule: the administrator role and the checker may always cancel; another operator
// holding the right only when the checker's role holds it too.
TEST_F(UncheckTest, ThePurchaseCheckerRuleLooksAtTheCheckersRole) {
    const QString billNo = "CJ24030510001";
    exec("insert into jxc_role (r_sn, r_name, cggl) values ('100002', 'clerk', '1111111111')");
    exec("insert into jxc_admin (a_sn, a_name, r_sn) values ('100002', 'clerk', '100002')");
    // The buyer's string differs from the clerk's in the last digit alone, so this digit decides
    // the outcome.
    exec("insert into jxc_role (r_sn, r_name, cggl) values ('100003', 'buyer', ?)", {"1111111110"});
    exec("insert into jxc_admin (a_sn, a_name, r_sn) values ('100003', 'buyer', '100003')");
    // j_checker holds the operator's name; the role is reached through the jxc_admin row of that
    // name.
    exec("insert into jxc_jhd (j_sn, ghs_sn, ck_sn, j_jhrq, j_status, j_checker, j_chkrq, u_sn) "
         "values (?, '100001', ?, '2024-03-05', 1, 'buyer', '2024-03-05', '100001')",
         {billNo, W1});
    const QString refusal = "单据：" + billNo + "，的审核人：buyer\r\n\r\n不允许其他人取消审核！";

    logIn("100002", "clerk", "100002");
    business::uncheckPurchaseBill(billNo);
    // The clerk holds the right, so the refusal is due to the checker's role. It comes before the
    // question, and no answer is queued.
    EXPECT_EQ(shownTexts(), QStringList{refusal});
    EXPECT_EQ(value("select j_status from jxc_jhd"), "1");

    // Nothing changes for the clerk; giving the checker's role the right is enough to let the same
    // call through.
    exec("update jxc_role set cggl='1111111111' where r_sn='100003'");
    prompts_.clear();
    prompts_.answer(true);
    business::uncheckPurchaseBill(billNo);
    EXPECT_TRUE(cancelled());
    EXPECT_EQ(value("select j_status from jxc_jhd"), "0");

    // The administrator cancels whatever the checker's role holds.
    exec("update jxc_role set cggl='0' where r_sn='100003'");
    // The cancel above left the header pending, so status and checker are set again for the
    // administrator's turn.
    exec("update jxc_jhd set j_status=1, j_checker='buyer'");
    logIn("100001", "admin", "100001");
    business::session().uncheckResult.clear();
    prompts_.answer(true);
    business::uncheckPurchaseBill(billNo);
    EXPECT_TRUE(cancelled());
}

} // namespace
