/*
 * Checks the posting rules of receipt and issue notes through the business layer, with no form
 * involved. Source documents are posted first, and notes are then written as pending rows tied to
 * a source line by its id. Checking a note moves the physical quantity and the line's received or
 * issued quantity; cancelling the remainder writes a checked return that lowers what is still
 * open. The order matters when going back: that return has to be cancelled before a note on the
 * same line. Prompts collect the messages and supply the queued answers.
 */
#include "business/checksequence.h"
#include "business/documentkind.h"
#include "business/posting_common.h"
#include "business/posting_notes.h"
#include "business/postingtesting.h"
#include "business/stock.h"
#include "business/uncheck_purchase.h"
#include "business/uncheck_sales.h"

#include <gtest/gtest.h>

namespace {

using business::NoteSide;

// A purchase and a sale checked with the separate receipt and issue steps on, and notes of their
// lines written as the note forms leave them.
class NoteRules : public posting_testing::PostingTest {
protected:
    static constexpr const char* W1 = "100001";

    // The operator and role are set in the shared session because the right checks read them, and
    // some tests switch the role later. Today's date is read once, so written rows and expected
    // values use the same text.
    void SetUp() override {
        PostingTest::SetUp();
        business::session().a_sn = "100001";
        business::session().r_sn = "100001";
        setSetting("cs_sprk", 1);
        setSetting("cs_spck", 1);
        setSetting("cs_kp", 0);
        today_ = business::todayText();
    }

    // A checked purchase of G1 10 at 6.00 and G2 5 at 4.00 into W1.
    QString checkedPurchase() {
        // Due is 10 × 6 + 5 × 4 = 80. The ids of both lines are kept in the fixture because notes
        // and returns refer to lines by them.
        const QString no = "CJ24030510001";
        addPurchase({.number = no, .date = today_, .due = 80, .paid = 0});
        lineA_ = addPurchaseLine(no, "G1", 10, 1, 6);
        lineB_ = addPurchaseLine(no, "G2", 5, 1, 4);
        // The cancelled quantity has to be a number: in SQL a null would make a sum such as
        // jh_rksl+jh_qxsl null, and comparisons with it would match no row.
        exec("update jxc_jhsp set jh_qxsl=0 where j_sn=?", {no});
        EXPECT_EQ(business::checkBill("CJ", no).outcome, business::CheckOutcome::Posted);
        return no;
    }

    // A pending note of one line taking quantity from the source line.
    QString pendingNote(NoteSide side, const QString& number, const QString& source, qlonglong sourceLine,
                        const QString& goods, double quantity, double factor = 1) {
        // The side chooses the tables and the source field, j_sn for a receipt and gl_djh2 for an
        // issue. The header takes the quantity in line units and the line also stores it times the
        // factor. No limit is applied here, so a test can write a note for more than is open and
        // see the check refuse it.
        if (side == NoteSide::Receipt) {
            exec("insert into jxc_rkd (gl_djh, rk_rq, rk_zsl, ck_sn, ghs_sn, u_sn, rk_note, a_name, "
                 "rk_status, "
                 "rk_checker, rk_chkrq) values (?, ?, ?, ?, '100001', '100001', '', ?, 0, '', '')",
                 {number, today_, quantity, W1, operatorName});
            exec("insert into jxc_rksp (gl_djh, rk_sl, rk_zsl, g_sn, a_name, j_sn, id2, t_jhrq, dw_name) "
                 "values (?, ?, ?, ?, ?, ?, ?, ?, '个')",
                 {number, quantity, quantity * factor, goods, operatorName, source, sourceLine, today_});
        } else {
            exec(
                "insert into jxc_ckd (gl_djh, ck_rq, ck_zsl, ck_sn, kh_sn, u_sn, ck_note, a_name, ck_status, "
                "ck_checker, ck_chkrq) values (?, ?, ?, ?, '100001', '100001', '', ?, 0, '', '')",
                {number, today_, quantity, W1, operatorName});
            exec("insert into jxc_cksp (gl_djh, ck_sl, ck_zsl, g_sn, a_name, gl_djh2, id2, t_jhrq, dw_name) "
                 "values (?, ?, ?, ?, ?, ?, ?, ?, '个')",
                 {number, quantity, quantity * factor, goods, operatorName, source, sourceLine, today_});
        }
        return number;
    }
    business::CheckOutcome check(const QString& note) {
        // The first two letters of the number are the document kind, so a number starting with RK
        // or CK is enough to choose the check.
        return business::checkBill(note.left(2), note).outcome;
    }

    // Physical quantity, then total quantity, so "0|10" is a purchase that is checked but not yet
    // received.
    QString stockOf(const QString& goods) {
        return rowOf("select kc_sl, kc_zsl from jxc_kcsp where g_sn=? and ck_sn=?", {goods, W1}).join("|");
    }
    QString lastLog() { return text("select log_note from jxc_log order by id desc limit 1"); }
    QString payable() { return text("select ghs_lwje from jxc_ghsxx where ghs_sn='100001'"); }

    QString today_;
    // Row ids of the G1 and G2 purchase lines, 0 until checkedPurchase has run.
    qlonglong lineA_ = 0;
    qlonglong lineB_ = 0;
};

// Follows one purchase through a partial receipt, an excessive one, the cancel of the rest, and
// then back again in reverse order.
TEST_F(NoteRules, AReceiptMovesPhysicalStockAndTheRemainderCancelReturnsTheRest) {
    // Amounts owed are compared with this starting value, so the test does not depend on the
    // supplier's seeded balance.
    const double payableBefore = payable().toDouble();
    const QString cj = checkedPurchase();
    // With separate receipt on, checking the purchase raises the total quantity and the debt but
    // no physical stock.
    EXPECT_EQ(stockOf("G1"), "0|10");
    EXPECT_EQ(stockOf("G2"), "0|5");
    EXPECT_DOUBLE_EQ(payable().toDouble(), payableBefore + 80);

    const QString rk = pendingNote(NoteSide::Receipt, "RK24030510001", cj, lineA_, "G1", 4);
    EXPECT_EQ(check(rk), business::CheckOutcome::Posted);
    // Four of ten arrive: the physical quantity goes from 0 to 4 and the total stays at 10. The
    // goods' own quantity follows the physical one.
    EXPECT_EQ(stockOf("G1"), "4|10");
    EXPECT_EQ(text("select g_kc from jxc_goods where g_sn='G1'"), "4");
    EXPECT_EQ(rowOf("select jh_rksl, t_scrq from jxc_jhsp where id=?", {lineA_}), QStringList({"4", today_}));
    EXPECT_EQ(rowOf("select rk_status, rk_checker, rk_chkrq from jxc_rkd where gl_djh=?", {rk}),
              QStringList({"1", operatorName, today_}));
    EXPECT_EQ(lastLog(), "审核入库单" + rk + "，共1种商品");
    // A note moves stock without a ledger row of its own.
    EXPECT_EQ(text("select count(*) from jxc_goodslist where gl_djh=?", {rk}), "0");

    // Seven more would exceed the six still open: refused as a whole, nothing written.
    const QString second = pendingNote(NoteSide::Receipt, "RK24030510002", cj, lineA_, "G1", 7);
    // 4 received and 7 more would make 11 of 10. The note stays pending and the stock stays at 4.
    EXPECT_EQ(check(second), business::CheckOutcome::Refused);
    EXPECT_EQ(prompts_.texts().last(),
              "采购进货单【" + cj +
                  "】的商品【G1】\r\n\r\n已经完成入库或入库数量大于采购数量或已经取消入库，"
                  "\r\n\r\n不能重复入库，请检查！");
    EXPECT_EQ(text("select rk_status from jxc_rkd where gl_djh=?", {second}), "0");
    EXPECT_EQ(stockOf("G1"), "4|10");

    // Gives the number of the return it wrote, or an empty text when it refused, in which case the
    // reason is in the prompts.
    const QString ct = business::cancelOpenRemainder(NoteSide::Receipt, cj);
    ASSERT_TRUE(ct.startsWith("CT")) << prompts_.texts().join("/").toStdString();
    // The open rest is closed: 10 - 4 = 6 of G1 and all 5 of G2.
    EXPECT_EQ(rowsOf("select jh_qxsl from jxc_jhsp where j_sn=? order by id", {cj}), QStringList({"6", "5"}));
    // The amount is -(6 × 6 + 5 × 4) = -56, and the return is already checked under the current
    // operator's name.
    EXPECT_EQ(
        rowOf("select th_yfje, th_status, th_checker, th_note, ck_sn, ghs_sn from jxc_thd where gl_djh=?",
              {ct}),
        QStringList({"-56", "1", operatorName, "单据" + cj + "取消出库", W1, "100001"}));
    EXPECT_EQ(
        rowsOf("select g_sn, th_sl, th_zsl, th_zje, id2 from jxc_thsp where gl_djh=? order by id", {ct}),
        QStringList({"G1|6|6|36|" + QString::number(lineA_), "G2|5|5|20|" + QString::number(lineB_)}));
    // The purchase added 80 and the return took back 56, which leaves 24, the price of the 4
    // pieces received.
    EXPECT_DOUBLE_EQ(payable().toDouble(), payableBefore + 24);
    EXPECT_EQ(rowOf("select xj_je, xj_dlx from jxc_xjyh where gl_djh=?", {ct}),
              QStringList({"0", "采购退货"}));
    EXPECT_EQ(rowOf("select k_yfje, k_djlx, k_type from jxc_ysyfk where gl_djh=?", {ct}),
              QStringList({"-56", "CT", "ghs"}));
    EXPECT_EQ(text("select count(*) from jxc_fpdjb where gl_djh=?", {ct}), "0");
    EXPECT_EQ(
        rowsOf("select gl_flag, g_sn, gl_sl, gl_zje, gl_sysl from jxc_goodslist where gl_djh=? order by id",
               {ct}),
        QStringList({"ct|G1|-6|-36|-6", "ct|G2|-5|-20|-5"}));
    // The total falls by the cancelled 6 and 5, while the physical quantity is untouched because
    // those goods had not arrived.
    EXPECT_EQ(stockOf("G1"), "4|4");
    EXPECT_EQ(stockOf("G2"), "0|0");
    EXPECT_EQ(
        rowsOf("select kc_cbj from jxc_kcsp where ck_sn=? and g_sn in ('G1', 'G2') order by g_sn", {W1}),
        QStringList({"6", "4"}));
    // No line has anything left open, open being the bought quantity above received plus
    // cancelled.
    EXPECT_EQ(text("select count(*) from jxc_jhsp where j_sn=? and jh_sl>jh_rksl+jh_qxsl", {cj}), "0");
    EXPECT_EQ(lastLog(), "增加采购退货单" + ct + "，共2种商品");

    // The note took from a line the return closed: its check stands until the return's is cancelled.
    const QString linked = "入库单：" + rk + "，至少有一种商品做了取消入库，\r\n\r\n请先取消审核退货单：" +
                           ct + "，\r\n\r\n然后才能取消审核该入库单！";
    // noteUncheckRefusal hands back the reason as text. The uncheck itself then shows the same
    // text and leaves the note checked.
    EXPECT_EQ(business::noteUncheckRefusal(NoteSide::Receipt, rk), linked);
    business::uncheckReceiptNote(rk);
    EXPECT_EQ(prompts_.texts().last(), linked);
    EXPECT_EQ(text("select rk_status from jxc_rkd where gl_djh=?", {rk}), "1");

    // Cancelling the return opens the 6 and 5 again and brings the total of G1 back to 10, which
    // removes the reason for the refusal.
    prompts_.answer(true);
    business::uncheckPurchaseReturnBill(ct);
    EXPECT_EQ(rowsOf("select jh_qxsl from jxc_jhsp where j_sn=? order by id", {cj}), QStringList({"0", "0"}));
    EXPECT_EQ(stockOf("G1"), "4|10");

    prompts_.answer(true);
    business::uncheckReceiptNote(rk);
    EXPECT_EQ(business::session().uncheckResult, "ok");
    EXPECT_EQ(stockOf("G1"), "0|10");
    EXPECT_EQ(text("select g_kc from jxc_goods where g_sn='G1'"), "0");
    // The received quantity returns to 0 and the receipt date is emptied, so the line looks as it
    // did before the note.
    EXPECT_EQ(rowOf("select jh_rksl, t_scrq from jxc_jhsp where id=?", {lineA_}), QStringList({"0", ""}));
    EXPECT_EQ(rowOf("select rk_status, rk_checker, rk_chkrq from jxc_rkd where gl_djh=?", {rk}),
              QStringList({"0", "", ""}));
    EXPECT_EQ(lastLog(), "取消审核商品入库单：" + rk);
}

TEST_F(NoteRules, IssueNotesMarkTheLineFullyIssuedOnlyAtTheLastAndTheRemainderComesBack) {
    // 20 pieces are in stock both physically and in total, so the sale of 8 can be covered.
    addStock("G1", W1, 20, 20, 5);
    exec("update jxc_goods set g_kc=20 where g_sn='G1'");
    const QString xs = "XS24030610001";
    addSale({.number = xs, .date = today_, .due = 80, .received = 0});
    const qlonglong line = addSalesLine(xs, "G1", 8, 1, 10, 5);
    exec("update jxc_lsxssp set ls_qxsl=0 where gl_djh=?", {xs});
    ASSERT_EQ(business::checkBill("XS", xs).outcome, business::CheckOutcome::Posted);
    // The sale's check lowers the total by 8 at once; the physical quantity waits for the issue
    // notes.
    EXPECT_EQ(stockOf("G1"), "20|12");
    // Read after the sale has posted, so it already includes the 80 due and later shows the effect
    // of the return alone.
    const QString receivableBefore = text("select kh_lwje from jxc_khxx where kh_sn='100001'");

    // 3 and 5 together make exactly the 8 sold, so the line becomes complete with the second note.
    const QString first = pendingNote(NoteSide::Issue, "CK24030610001", xs, line, "G1", 3);
    const QString second = pendingNote(NoteSide::Issue, "CK24030610002", xs, line, "G1", 5);
    EXPECT_EQ(check(first), business::CheckOutcome::Posted);
    // After 3 of 8 the completion mark ls_dhbz is still 0; it turns 1 when the issued quantity
    // reaches 8.
    EXPECT_EQ(rowOf("select ls_cksl, ls_dhbz, t_jhrq from jxc_lsxssp where id=?", {line}),
              QStringList({"3", "0", today_}));
    EXPECT_EQ(check(second), business::CheckOutcome::Posted);
    EXPECT_EQ(rowOf("select ls_cksl, ls_dhbz from jxc_lsxssp where id=?", {line}), QStringList({"8", "1"}));
    EXPECT_EQ(stockOf("G1"), "12|12");
    EXPECT_EQ(text("select g_kc from jxc_goods where g_sn='G1'"), "12");

    // Cancelling either note has to clear the mark, whichever was checked last: without the first
    // 5 are issued, without the second 3. Checking it again brings the line back to 8 for the next
    // round.
    for (const QString& note : {first, second}) {
        prompts_.answer(true);
        business::uncheckIssueNote(note);
        EXPECT_EQ(text("select ls_dhbz from jxc_lsxssp where id=?", {line}), "0") << note.toStdString();
        EXPECT_EQ(check(note), business::CheckOutcome::Posted);
    }
    prompts_.answer(true);
    // Taking back the 5 leaves 3 issued and raises the physical stock from 12 to 17.
    business::uncheckIssueNote(second);
    EXPECT_EQ(rowOf("select ls_cksl, ls_dhbz from jxc_lsxssp where id=?", {line}), QStringList({"3", "0"}));
    EXPECT_EQ(stockOf("G1"), "17|12");

    // The open rest is 8 - 3 = 5, worth 5 × 10 = 50 at sale and 5 × 5 = 25 at cost.
    const QString xt = business::cancelOpenRemainder(NoteSide::Issue, xs);
    ASSERT_TRUE(xt.startsWith("XT")) << prompts_.texts().join("/").toStdString();
    EXPECT_EQ(text("select ls_qxsl from jxc_lsxssp where id=?", {line}), "5");
    EXPECT_EQ(rowOf("select th_sl, th_zsl, th_zje, th_zcb, id2 from jxc_xsthsp where gl_djh=?", {xt}),
              QStringList({"5", "5", "50", "25", QString::number(line)}));
    EXPECT_EQ(rowOf("select th_yfje, kh_sn, th_status from jxc_xsthd where gl_djh=?", {xt}),
              QStringList({"-50", "100001", "1"}));
    EXPECT_EQ(rowOf("select k_yfje, k_djlx, k_djtxt from jxc_ysyfk where gl_djh=?", {xt}),
              QStringList({"-50", "XS", "顾客退货"}));
    EXPECT_DOUBLE_EQ(text("select kh_lwje from jxc_khxx where kh_sn='100001'").toDouble(),
                     receivableBefore.toDouble() - 50);
    // The quantity leaves as a negative sale, so the profit falls by 50 - 25 = 25.
    EXPECT_EQ(rowOf("select gl_flag, gl_sl, gl_sysl, gl_zcb, gl_lr from jxc_goodslist where gl_djh=?", {xt}),
              QStringList({"xt", "-5", "5", "-25", "-25"}));
    // The total rises from 12 to 17 and meets the physical quantity, and the sold quantity drops
    // from 8 to the 3 really issued.
    EXPECT_EQ(rowOf("select kc_sl, kc_zsl, kc_xssl from jxc_kcsp where g_sn='G1' and ck_sn=?", {W1}),
              QStringList({"17", "17", "3"}));
    EXPECT_EQ(lastLog(), "增加顾客退货单" + xt + "，共1种商品");
    EXPECT_EQ(business::noteUncheckRefusal(NoteSide::Issue, first),
              "出库单：" + first + "，至少有一种商品做了取消出库，\r\n\r\n请先取消审核顾客退货单：" + xt +
                  "，\r\n\r\n然后才能取消审核该出库单！");
}

TEST_F(NoteRules, AStaleListCannotCancelTwiceAndAFailureLeavesNothing) {
    const QString cj = checkedPurchase();

    // A failure inside the cancel: no return, the lines still open.
    failChanges("insert", "jxc_goodslist");
    EXPECT_ANY_THROW(business::cancelOpenRemainder(NoteSide::Receipt, cj));
    EXPECT_EQ(text("select count(*) from jxc_thd"), "0");
    EXPECT_EQ(text("select count(*) from jxc_thsp"), "0");
    EXPECT_EQ(rowsOf("select jh_qxsl from jxc_jhsp where j_sn=? order by id", {cj}), QStringList({"0", "0"}));
    EXPECT_EQ(text("select count(*) from jxc_ysyfk where k_djlx='CT'"), "0");
    // Must come before the next cancel, which writes ledger rows and is expected to succeed.
    stopFailing();

    // The first call closes what is open; the second finds nothing left and returns an empty text
    // with a message instead of a second return.
    EXPECT_FALSE(business::cancelOpenRemainder(NoteSide::Receipt, cj).isEmpty());
    EXPECT_TRUE(business::cancelOpenRemainder(NoteSide::Receipt, cj).isEmpty());
    EXPECT_EQ(prompts_.texts().last(), "单据" + cj + "已没有未入库的商品，不能取消入库！");
    EXPECT_EQ(text("select count(*) from jxc_thd"), "1");
}

TEST_F(NoteRules, TheCancelNeedsTheReturnRightAndPassesTheStocktakingLock) {
    const QString cj = checkedPurchase();
    exec("insert into jxc_role (r_sn, r_name, cggl, xsgl) values ('200001', '采购', '111111011111', "
         "'111111111111')");
    // Only the role in the session changes. The new role's cggl differs from a full row of ones by
    // a single 0, and the message names the right that is lacking.
    business::session().r_sn = "200001";
    EXPECT_TRUE(business::cancelOpenRemainder(NoteSide::Receipt, cj).isEmpty());
    EXPECT_EQ(prompts_.texts().last(), "您没有“采购退货审核”的权限，不能取消入库！");

    business::session().r_sn = "100001";
    // Back under the first role the right is no longer the obstacle, but a pending count of G2,
    // one of the purchase's goods, now stops the cancel.
    exec("insert into jxc_kcpd (gl_djh, pd_rq, pd_status, ck_sn) values ('PD1', ?, 0, ?)", {today_, W1});
    exec("insert into jxc_kcpdsp (gl_djh, g_sn) values ('PD1', 'G2')");
    EXPECT_TRUE(business::cancelOpenRemainder(NoteSide::Receipt, cj).isEmpty());
    EXPECT_TRUE(prompts_.texts().last().startsWith("还有未审核的库存盘点单"));
    // Neither refusal left a return behind or closed a quantity.
    EXPECT_EQ(text("select count(*) from jxc_thd"), "0");
    EXPECT_EQ(rowsOf("select jh_qxsl from jxc_jhsp where j_sn=? order by id", {cj}), QStringList({"0", "0"}));
}

TEST_F(NoteRules, ALaterCheckedStocktakingOfItsGoodsHoldsTheNotesCheck) {
    const QString cj = checkedPurchase();
    const QString rk = pendingNote(NoteSide::Receipt, "RK24030510001", cj, lineA_, "G1", 4);
    ASSERT_EQ(check(rk), business::CheckOutcome::Posted);
    // The stocktaking is checked and has the same date as the note, so a count of the same day is
    // enough to hold it.
    exec("insert into jxc_kcpd (gl_djh, pd_rq, pd_status, ck_sn) values ('PD1', ?, 1, ?)", {today_, W1});
    exec("insert into jxc_kcpdsp (gl_djh, g_sn) values ('PD1', 'G2')");
    // A stocktaking of other goods does not hold it; one of its goods does.
    EXPECT_EQ(business::checkStocktakingAfter(rk, W1, today_), "ok");
    exec("insert into jxc_kcpdsp (gl_djh, g_sn) values ('PD1', 'G1')");
    prompts_.answer(true);
    // The uncheck is refused with PD1 named, and both the note's status and the stock stay as they
    // were.
    business::uncheckReceiptNote(rk);
    EXPECT_EQ(prompts_.texts().last(), "在此单据‘" + rk +
                                           "’之后已做过库存盘点单，\r\n\r\n单号为：【PD1】，\r\n\r\n"
                                           "在库存盘点单之前的单据不能取消审核！");
    EXPECT_EQ(text("select rk_status from jxc_rkd where gl_djh=?", {rk}), "1");
    EXPECT_EQ(stockOf("G1"), "4|10");
}

TEST_F(NoteRules, ANoteCheckedByAnotherOperatorWithoutTheRightStays) {
    const QString cj = checkedPurchase();
    const QString rk = pendingNote(NoteSide::Receipt, "RK24030510001", cj, lineA_, "G1", 4);
    ASSERT_EQ(check(rk), business::CheckOutcome::Posted);
    // The checker is overwritten after the check, because the check itself enters the current
    // operator.
    exec("update jxc_rkd set rk_checker='李四' where gl_djh=?", {rk});
    exec("insert into jxc_role (r_sn, r_name, cggl, xsgl) values ('200001', '采购', '111111111111', "
         "'111111111111')");
    // This role has ones throughout cggl and xsgl and is still refused, so those two fields do not
    // give the right to cancel another operator's check.
    business::session().r_sn = "200001";
    EXPECT_EQ(business::noteUncheckRefusal(NoteSide::Receipt, rk),
              "单据：" + rk + "，的审核人：李四\r\n\r\n不允许其他人取消审核！");
    business::session().r_sn = "100001";
    // An empty text means there is no reason to refuse: the first role may cancel the same note.
    EXPECT_EQ(business::noteUncheckRefusal(NoteSide::Receipt, rk), "");
}

} // namespace
