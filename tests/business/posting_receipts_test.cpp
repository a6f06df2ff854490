/*
 * Posts customer receipts (SK) and supplier payments (FK) and reads back what they wrote. A
 * pending row in jxc_ysyfk_dj becomes a row in the partner ledger jxc_ysyfk and one in the cash
 * journal jxc_xjyh; the pending row is then marked checked and the action logged. The first test
 * calls the posting functions directly, the second goes through checkMoneyBill, whose outcome
 * tells a posting from a repeat or a refusal.
 */
#include "business/checksequence.h"
#include "business/posting_receipts.h"
#include "postingtesting.h"

#include <QDate>

namespace {

using posting_testing::PostingTest;

class ReceiptPosting : public PostingTest {
protected:
    // Entered by another operator, with an amount due that differs from the amount moved.
    void addMoneyRow(const QString& number, const QString& type, const QString& kind, double amount) {
        // k_check 0 leaves the row pending. The entering name 李四 differs from the posting operator
        // 张三, so the expectations show which of the two lands in each column.
        exec(
            "insert into jxc_ysyfk_dj (gl_djh, k_rq, k_fkfs, k_yfje, k_sfje, k_qcje, k_yhje, k_ljje, k_flag, "
            "k_type, k_djlx, k_djtxt, gl_djh2, k_note, k_check, u_sn, a_name, k_ghskh) values (?, "
            "'2018-03-01', "
            "'现金', 0, ?, 0, 0, 0, -1, ?, ?, '单据收付', 'XS18022810001', '收付备注', 0, '100001', '李四', "
            "'100001')",
            {number, amount, type, kind});
    }
};

// 300.00 owed (or owing) since February, and 50.00 already in the cash account.
TEST_F(ReceiptPosting, AReceiptOrPaymentMovesThePartnerAndTheCashAccount) {
    struct Case {
        const char* kind;
        const char* type;
        void (*post)(const QString&);
        const char* partnerBalance;
        const char* journal;
        const char* log;
    };
    // A receipt adds to the cash account, 50 + 200 = 250; a payment takes from it, 50 − 200 =
    // −150, and is still posted although the account goes below zero.
    const Case cases[] = {
        {"SK", "kh", business::checkReceiptBill, "select kh_lwje from jxc_khxx where kh_sn='100001'",
         "收款单|200|250|默认员工|普通客户|100001||现金|收付备注|李四",
         "审核收款，客户：普通客户，金额：200"},
        {"FK", "ghs", business::checkPaymentBill, "select ghs_lwje from jxc_ghsxx where ghs_sn='100001'",
         "付款单|-200|-150|默认员工|普通供货商|100001||现金|收付备注|李四",
         "审核付款，供货商：普通供货商，金额：200"},
    };
    for (const Case& c : cases) {
        // Both cases use the same cash account, so the journal goes back to 50 each time;
        // otherwise the payment would continue from the receipt's 250.
        exec("delete from jxc_xjyh");
        exec("insert into jxc_xjyh (xj_kmmc, xj_rq, xj_je, xj_chk, xj_ljje) values ('现金', '2018-02-01', "
             "50, '1', "
             "50)");
        // Customer and supplier share the number 100001, so k_type is what keeps their balances
        // apart.
        exec("insert into jxc_ysyfk (k_type, k_ghskh, k_rq, k_qcje, k_yfje, k_sfje, k_ljje) "
             "values (?, '100001', '2018-02-01', 0, 300, 0, 300)",
             {c.type});
        const QString no = QString(c.kind) + "18030110001";
        addMoneyRow(no, c.type, c.kind, 200);

        c.post(no);

        EXPECT_EQ(
            rowOf("select k_ghskh, a_name, u_sn, k_fkfs, k_sfje, k_yfje, k_type, k_djlx, k_djtxt, k_note, "
                  "k_flag, gl_djh2, k_rq, k_ljje from jxc_ysyfk where gl_djh=?",
                  {no}),
            QStringList({"100001", "李四", "100001", "现金", "200", "0", c.type, c.kind, "单据收付",
                         "收付备注", "-1", "XS18022810001", "2018-03-01", "100"}))
            << c.kind;
        // The balance on the partner's own record has to agree with the ledger's running k_ljje:
        // 300 − 200 = 100.
        EXPECT_EQ(text(c.partnerBalance), "100");
        EXPECT_EQ(
            rowsOf(
                "select xj_dlx, xj_je, xj_ljje, u_name, ghs_name, ghs_sn, ck_name, xj_kmmc, xj_note, a_name "
                "from jxc_xjyh where gl_djh=?",
                {no}),
            QStringList({c.journal}));
        // Checked by the operator who posts it, not the one who entered it.
        EXPECT_EQ(rowOf("select k_check, k_checker, k_chkrq from jxc_ysyfk_dj where gl_djh=?", {no}),
                  QStringList({"True", "张三", QDate::currentDate().toString("yyyy-MM-dd")}));
        EXPECT_EQ(text("select log_note from jxc_log order by id desc limit 1"), c.log);
    }
}

TEST_F(ReceiptPosting, TheCheckPostsARowOnlyOnceAndRefusesAMissingPartner) {
    addMoneyRow("SK18030110001", "kh", "SK", 200);
    EXPECT_EQ(business::checkMoneyBill("SK", "SK18030110001"), business::CheckOutcome::Posted);
    EXPECT_EQ(business::checkMoneyBill("SK", "SK18030110001"), business::CheckOutcome::AlreadyChecked);
    EXPECT_EQ(text("select count(*) from jxc_ysyfk where gl_djh='SK18030110001'"), "1");
    EXPECT_EQ(text("select count(*) from jxc_xjyh where gl_djh='SK18030110001'"), "1");

    addMoneyRow("FK18030110001", "ghs", "FK", 80);
    exec("update jxc_ysyfk_dj set k_ghskh='999999' where gl_djh='FK18030110001'");
    // Taken after the partner number is broken, so that any difference later comes from the
    // refused check itself.
    const QString before = snapshot();
    EXPECT_EQ(business::checkMoneyBill("FK", "FK18030110001"), business::CheckOutcome::Refused);
    EXPECT_EQ(snapshot(), before);
    ASSERT_EQ(prompts_.shown().size(), 1);
    EXPECT_EQ(prompts_.shown().first().text, "单据FK18030110001的往来单位已不存在，不能审核！");
}

} // namespace
