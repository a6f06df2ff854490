/*
 * Drives the TF_Wxfk payment dialog through its keys against a scripted gateway, and checks what
 * the caller gets back, which messages appear and what is stored. The open helper installs the
 * steps to run inside the dialog, sets bill number, amount and origin through a guard object, and
 * copies the outcome out of the session. The steps run while the dialog is showing; the returned
 * values are checked once it has closed. Gateway replies are scripted before the dialog opens.
 */
#include "scanpaytesting.h"

#include "platform/ui/formregistry.h"
#include "sales/scanpay/wxfk.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using sales::PayOutcome;
using sales::TF_Wxfk;

namespace {

const QString billNo = "XS26121610001";

// The dialog opened as the sales form opens it: the values set by the guard, read back before
// the guard empties them.
class WxfkTest : public scanpay_testing::ScanPayTest {
protected:
    void SetUp() override {
        ScanPayTest::SetUp();
        sales::registerScanPayForms();
    }

    struct Opened {
        int result = -1;
        QString payAmount;
    };
    // The handler is installed before openForm, since that call returns the outcome and so ends
    // after the dialog has closed. The steps must therefore close the dialog themselves, by Escape
    // or close().
    Opened open(const std::function<void(TF_Wxfk&)>& steps, const QString& amount = "12.34") {
        modals_.onShow("TF_Wxfk", [&](QDialog& dialog) { steps(static_cast<TF_Wxfk&>(dialog)); });
        business::PayParameters parameters(billNo, amount, "spxs");
        Opened opened;
        opened.result = ui::openForm("TF_Wxfk");
        opened.payAmount = business::session().payAmount;
        return opened;
    }
};

TEST_F(WxfkTest, APaymentReturnsThePaidAmountAndTheGuardEmptiesTheValues) {
    const Opened opened = open([](TF_Wxfk& form) {
        EXPECT_EQ(form.tddh->text(), billNo);
        EXPECT_EQ(form.tzje->text(), "12.34");
        EXPECT_FALSE(form.btnFkcx->isVisibleTo(&form));
        form.tsqm->setText("134567890123456789");
        form.pressKey(Qt::Key_F5);
        EXPECT_TRUE(form.rfk->toPlainText().startsWith("<xml>"));
        form.pressKey(Qt::Key_Escape);
    });
    EXPECT_EQ(opened.result, int(PayOutcome::Paid));
    EXPECT_EQ(opened.payAmount, "12.34");
    EXPECT_EQ(messages_.texts(), QStringList{"支付成功"});
    EXPECT_TRUE(business::session().payAmount.isEmpty());
    EXPECT_TRUE(business::session().payBillNo.isEmpty());
    EXPECT_TRUE(business::session().payOrigin.isEmpty());
    EXPECT_EQ(rows().text("wx_flag"), "spxs");
}

TEST_F(WxfkTest, AFailureLeavesTheCallersAmountEvenAfterTheAmountWasEdited) {
    gateway().script({{"bad_sign", true}});
    const Opened opened = open([](TF_Wxfk& form) {
        form.tsqm->setText("134567890123456789");
        // The edit stays inside the dialog: after the failed payment the caller still reads back
        // 12.34, not 10.
        form.tzje->setText("10");
        form.pressKey(Qt::Key_F5);
        form.pressKey(Qt::Key_Escape);
    });
    EXPECT_EQ(opened.result, int(PayOutcome::NotPaid));
    EXPECT_EQ(opened.payAmount, "12.34");
    EXPECT_EQ(messages_.texts(), QStringList{"支付失败"});
}

TEST_F(WxfkTest, APendingPaymentOffersTheQueryAgainWhenReopenedAndSuccessResolvesIt) {
    gateway().script(
        {{"fields",
          QJsonObject{{"result_code", "1"}, {"need_query", "Y"}, {"err_msg", "需要用户输入支付密码"}}}});
    Opened opened = open([](TF_Wxfk& form) {
        form.tsqm->setText("134567890123456789");
        form.pressKey(Qt::Key_F5);
        EXPECT_TRUE(form.btnFkcx->isVisibleTo(&form));
        form.pressKey(Qt::Key_Escape);
    });
    EXPECT_EQ(opened.result, int(PayOutcome::Pending));
    EXPECT_EQ(opened.payAmount, "12.34");

    // The reopening passes the amount "0", yet 12.34 comes back: the result follows the earlier
    // pending payment of this bill, not the newly passed value. The message gives the same sum in
    // 分, 12.34 × 100 = 1234.
    gateway().script({{"trade_state", "SUCCESS"}});
    messages_.clear();
    opened = open(
        [](TF_Wxfk& form) {
            EXPECT_TRUE(form.btnFkcx->isVisibleTo(&form));
            form.pressKey(Qt::Key_F6);
            EXPECT_FALSE(form.btnFkcx->isVisibleTo(&form));
            form.close(); // by the frame: a proven payment still reaches the caller
        },
        "0");
    EXPECT_EQ(opened.result, int(PayOutcome::Paid));
    EXPECT_EQ(opened.payAmount, "12.34");
    EXPECT_EQ(messages_.texts(), QStringList{"SUCCESS—支付成功 付款金额：1234 分"});
    db::ResultSet row = rows();
    // The query settles the row that the pending attempt wrote; a second row for the bill would
    // fail here.
    ASSERT_EQ(row.recordCount(), 1);
    EXPECT_EQ(row.text("err_msg"), "支付成功");
}

TEST_F(WxfkTest, ARefusalIsShownAndNothingIsSent) {
    const Opened opened = open([](TF_Wxfk& form) {
        // The amount is still a valid 12.34 here, so this F5 stops at the empty code; the second
        // one, with a code entered, reaches the amount check.
        form.pressKey(Qt::Key_F5);
        form.tsqm->setText("134567890123456789");
        form.tzje->setText("0");
        form.pressKey(Qt::Key_F5);
        form.pressKey(Qt::Key_Escape);
    });
    EXPECT_EQ(opened.result, int(PayOutcome::NotPaid));
    EXPECT_EQ(messages_.texts(), (QStringList{"授权码不能为空！", "付款金额必须大于0！"}));
    EXPECT_EQ(gateway().requests().size(), 0);
}

} // namespace
