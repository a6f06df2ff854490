/*
 * Drives the scan payment rules end to end: payByCode and queryPayment send requests to a gateway
 * double, whose scripted answers decide the outcome, and the tests then read the recorded requests
 * and the jxc_wxfk rows. A payment ends as Paid, NotPaid or Pending. Pending means the request may
 * have taken effect without a usable confirmation, so a row marked for a query stays behind and a
 * later queryPayment settles that same row. Amounts are typed in yuan, sent and stored in fen, and
 * returned in yuan. A script has to be set before the call it is meant for.
 */
#include "scanpaytesting.h"

#include <gtest/gtest.h>

using sales::PayOutcome;
using sales::PayResult;

namespace {

const QString billNo = "XS26121610001";
const QString authCode = "134567890123456789";

class ScanPayRulesTest : public scanpay_testing::ScanPayTest {
protected:
    // The code is passed with blanks around it while requests and rows are compared with the bare
    // authCode, so the tests that look at auth_code also prove the trimming.
    PayResult pay(const QString& amount = "12.34", const QString& number = billNo) {
        return sales::payByCode("  " + authCode + " ", number, amount);
    }
    // Everything a payment showed, where the key must never appear.
    static QString shownTexts(const PayResult& result) {
        // Joining the four texts lets one search for the merchant key cover them together.
        return result.refusal + result.postError + result.replyText + result.message;
    }
};

TEST(ScanPaySigningTest, AmountsAreWholeFenAndSignaturesAreUpperCaseMd5OfTheSortedPairs) {
    EXPECT_EQ(sales::fenOfYuan(12.34), 1234);
    // In binary floating point 19.99 * 100 and 0.29 * 100 fall just below 1999 and 29, so cutting
    // off the fraction would lose a fen.
    EXPECT_EQ(sales::fenOfYuan(19.99), 1999);
    EXPECT_EQ(sales::fenOfYuan(0.29), 29);
    // 1.005 * 100 comes out just under 100.5, so rounding that product plainly would give 100; the
    // expected 101 follows the decimal digits as written.
    EXPECT_EQ(sales::fenOfYuan(1.005), 101);
    EXPECT_EQ(sales::yuanTextOfFen(1234), "12.34");
    EXPECT_EQ(sales::yuanTextOfFen(1), "0.01");
    // Trailing zeros are dropped: 1230 fen is "12.3" and 1200 fen is "12", without a decimal
    // point.
    EXPECT_EQ(sales::yuanTextOfFen(1230), "12.3");
    EXPECT_EQ(sales::yuanTextOfFen(1200), "12");
    // md5OfText gives lower-case hex, whereas gatewaySignature below is expected in upper case.
    EXPECT_EQ(sales::md5OfText("abc"), "900150983cd24fb0d6963f7d28e17f72");
    // Sorted by name, the empty value left out, the key last.
    EXPECT_EQ(sales::gatewaySignature({{"body", "商品"}, {"b", "2"}, {"empty", ""}, {"a", "1"}}, "k"),
              "1AE7B39AF8662111AE56ABACEA86AC75");
}

TEST_F(ScanPayRulesTest, APaidAnswerEchoingTheRequestRecordsThePayment) {
    const PayResult result = pay();
    EXPECT_EQ(result.outcome, PayOutcome::Paid);
    EXPECT_EQ(result.paidAmount, "12.34");
    EXPECT_EQ(result.message, "支付成功");
    EXPECT_TRUE(result.postError.isEmpty());
    EXPECT_TRUE(result.replyText.startsWith("<xml>"));
    EXPECT_FALSE(shownTexts(result).contains(testing_support::PayGatewayDouble::merchantKey));

    const QJsonArray requests = checkedRequests();
    // ASSERT stops the test here if the request is absent, because the lines below index into the
    // array.
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(fieldOf(requests[0], "total_fee"), "1234");
    EXPECT_EQ(fieldOf(requests[0], "auth_code"), authCode);
    EXPECT_EQ(fieldOf(requests[0], "out_trade_no"), billNo);
    EXPECT_EQ(fieldOf(requests[0], "body"), "城南五金");
    EXPECT_EQ(fieldOf(requests[0], "mch_create_ip"), "192.168.1.20");
    EXPECT_EQ(fieldOf(requests[0], "service"), "unified.trade.micropay");

    db::ResultSet row = rows();
    ASSERT_EQ(row.recordCount(), 1);
    EXPECT_EQ(row.text("total_fee"), "1234");
    EXPECT_EQ(row.text("gl_djh"), billNo);
    EXPECT_EQ(row.text("out_trade_no"), billNo);
    EXPECT_EQ(row.text("auth_code"), authCode);
    // The flag is the payOrigin that the fixture put into the session, so a payment row shows
    // which screen it came from.
    EXPECT_EQ(row.text("wx_flag"), "spxs");
    EXPECT_EQ(row.text("mch_id"), "755437000006");
    EXPECT_EQ(row.text("a_name"), "收银员");
    EXPECT_EQ(row.text("trade_type"), "pay.weixin.micropay");
    EXPECT_FALSE(row.text("transaction_id").isEmpty());
    EXPECT_FALSE(sales::hasPendingPayment(billNo));
}

TEST_F(ScanPayRulesTest, EachRequestHasItsOwnNonceAndValuesReachTheGatewayIntact) {
    // "]]>" would end a CDATA section early, and < and & are markup in XML, so this name arrives
    // unchanged only if the request is escaped properly.
    business::systemParams().c_jc = "A]]>B <五金> & 工具";
    pay();
    pay("19.99", "XS26121610002");
    const QJsonArray requests = checkedRequests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_NE(fieldOf(requests[0], "nonce_str"), fieldOf(requests[1], "nonce_str"));
    EXPECT_EQ(fieldOf(requests[0], "body"), "A]]>B <五金> & 工具");
    EXPECT_EQ(fieldOf(requests[1], "total_fee"), "1999");

    // An empty short name is left out of the request and of its signature.
    gateway().reset();
    // The reset just above clears the recorded requests, so the next count covers this payment
    // alone.
    business::systemParams().c_jc.clear();
    EXPECT_EQ(pay("0.29", "XS26121610003").outcome, PayOutcome::Paid);
    const QJsonArray without = checkedRequests();
    ASSERT_EQ(without.size(), 1);
    EXPECT_EQ(fieldOf(without[0], "total_fee"), "29");
    // The field names are walked because fieldOf returns an empty text both for a missing field
    // and for an empty one, and the rule here is that the field is missing.
    for (const auto& field : without[0].toObject()["fields"].toArray())
        EXPECT_NE(field.toArray()[0].toString(), "body");
}

TEST_F(ScanPayRulesTest, AnEntryThatCannotBePaidIsRefusedBeforeAnythingIsSent) {
    struct Case {
        QString code;
        QString amount;
        const char* refusal;
    };
    const Case cases[] = {
        {"  ", "12.34", "授权码不能为空！"},      {authCode, "0", "付款金额必须大于0！"},
        {authCode, "-5", "付款金额必须大于0！"},  {authCode, "0.001", "付款金额必须大于0！"},
        {authCode, "abc", "付款金额必须大于0！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount.toStdString());
        const PayResult result = sales::payByCode(c.code, billNo, c.amount);
        EXPECT_EQ(result.refusal, c.refusal);
        EXPECT_EQ(result.outcome, PayOutcome::NotPaid);
    }
    // Without a gateway address (or merchant) nothing is sent either.
    os::InstallSettings::setPaymentGateway(QString());
    EXPECT_EQ(pay().refusal, "微信支付宝参数未设置，不能付款！");
    // The address is put back before the key is cleared, so the second refusal can only come from
    // the missing key.
    os::InstallSettings::setPaymentGateway(gateway().address());
    business::systemParams().cs_key.clear();
    EXPECT_EQ(pay().refusal, "微信支付宝参数未设置，不能付款！");
    // Checked once at the end, this covers the refused entries and both missing settings together.
    EXPECT_EQ(gateway().requests().size(), 0);
    EXPECT_EQ(rows().recordCount(), 0);
}

TEST_F(ScanPayRulesTest, AReplyThatProvesNothingIsAFailureAndWritesNoRow) {
    struct Case {
        const char* what;
        QJsonObject script;
    };
    // Each script spoils a different part of the answer: its signature, a child outside the fields
    // read, its status, or the body itself. The after_sign case shows that the signature is
    // checked over the whole answer, not just over the fields the program uses.
    const Case cases[] = {
        {"a bad signature", {{"bad_sign", true}}},
        {"a child changed after signing, beyond the fields read",
         {{"after_sign", QJsonObject{{"openid", "someone-else"}}}}},
        {"a status other than 0", {{"fields", QJsonObject{{"status", "1"}}}}},
        {"no signature", {{"omit", QJsonArray{"sign"}}, {"bad_sign", false}}},
        {"a malformed body", {{"raw", "<xml><status>0</status>"}}},
        {"an empty body", {{"raw", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gateway().script(c.script);
        const PayResult result = pay();
        EXPECT_EQ(result.message, "支付失败");
        EXPECT_EQ(result.outcome, PayOutcome::NotPaid);
        // The HTTP exchange itself worked, so there is no transport error, and the failure shows
        // in the message alone.
        EXPECT_TRUE(result.postError.isEmpty());
    }
    EXPECT_EQ(rows().recordCount(), 0);
}

TEST_F(ScanPayRulesTest, APaymentAnsweredLikeAQueryShowsItsStateAndWritesNoRow) {
    gateway().script({{"fields", QJsonObject{{"trade_state", "SUCCESS"}}}});
    const PayResult result = pay();
    // The amount in this text is in fen: 12.34 yuan appears as 1234.
    EXPECT_EQ(result.message, "SUCCESS—支付成功 付款金额：1234 分");
    EXPECT_EQ(result.outcome, PayOutcome::NotPaid);
    EXPECT_EQ(rows().recordCount(), 0);
}

TEST_F(ScanPayRulesTest, ABusinessFailureShowsTheGatewaysMessageAndWritesNoRow) {
    gateway().script({{"fields", QJsonObject{{"result_code", "1"},
                                             {"err_code", "AUTHCODE_EXPIRE"},
                                             {"err_msg", "授权码已过期，请刷新"}}}});
    const PayResult result = pay();
    EXPECT_EQ(result.message, "授权码已过期，请刷新");
    EXPECT_EQ(result.outcome, PayOutcome::NotPaid);
    EXPECT_EQ(rows().recordCount(), 0);
}

TEST_F(ScanPayRulesTest, ARefusedOrUntrustedConnectionIsAPlainFailure) {
    // Nothing listens on the closed port, so the connection fails before a request can leave. That
    // is why the outcome is NotPaid and not Pending.
    os::InstallSettings::setPaymentGateway(
        QString("https://127.0.0.1:%1/pay/gateway").arg(testing_support::PayGatewayDouble::closedPort()));
    PayResult result = pay();
    EXPECT_TRUE(result.postError.startsWith("错误提示: ")) << result.postError.toStdString();
    EXPECT_EQ(result.message, "支付失败");
    EXPECT_EQ(result.outcome, PayOutcome::NotPaid);

    os::InstallSettings::setPaymentGateway(gateway().address());
    // The options are copied and only the authority file is changed, so the failure that follows
    // comes from the certificate check.
    net::HttpsOptions otherAuthority = gateway().trustingOptions();
    otherAuthority.caFile = gateway().otherCaFile();
    sales::setGatewayTransport(otherAuthority);
    result = pay();
    EXPECT_TRUE(result.postError.startsWith("错误提示: "));
    EXPECT_FALSE(result.postError.contains(testing_support::PayGatewayDouble::merchantKey));
    EXPECT_EQ(result.outcome, PayOutcome::NotPaid);
    // The handshake fails before the request is written, so the double has recorded nothing, and
    // no row needs a later query.
    EXPECT_EQ(gateway().requests().size(), 0);
    EXPECT_EQ(rows().recordCount(), 0);
}

TEST_F(ScanPayRulesTest, AnAnswerThatDoesNotEchoTheRequestIsLeftToTheQuery) {
    struct Case {
        const char* what;
        QJsonObject fields;
    };
    // In each case a single field disagrees with a successful payment. Such an answer cannot
    // confirm this bill, yet it does not prove that no money moved, so the payment waits for a
    // query.
    const Case cases[] = {
        {"another number", {{"out_trade_no", "XS26121699999"}}},
        {"another amount", {{"total_fee", "1"}}},
        {"another merchant", {{"mch_id", "999"}}},
        {"a pay result other than 0", {{"pay_result", "1"}}},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own bill number, XS26121601001 to XS26121601004, so hasPendingPayment
        // cannot be satisfied by the row of an earlier case.
        const QString bill = QString("XS2612160100%1").arg(++number);
        gateway().script({{"fields", c.fields}});
        const PayResult result = pay("12.34", bill);
        EXPECT_EQ(result.outcome, PayOutcome::Pending);
        EXPECT_EQ(result.message, "需要查询");
        EXPECT_TRUE(sales::hasPendingPayment(bill));
    }
    db::ResultSet written = rows();
    EXPECT_EQ(written.recordCount(), 4);
    for (written.first(); !written.eof(); written.next()) {
        EXPECT_EQ(written.text("err_msg"), "需要查询");
        // The row keeps the amount requested: 1234 is expected even for the case whose answer said
        // 1.
        EXPECT_EQ(written.text("total_fee"), "1234");
    }
}

TEST_F(ScanPayRulesTest, ATimeOutAfterTheRequestWentOutLeavesAPendingRow) {
    // The client's short limit runs out while the scripted answer is still delayed, so the request
    // has gone out and its result is unknown.
    sales::setGatewayTransport(gateway().trustingOptions(300));
    gateway().script({{"delay", 3}});
    const PayResult result = pay();
    EXPECT_TRUE(result.postError.startsWith("错误提示: "));
    EXPECT_EQ(result.outcome, PayOutcome::Pending);
    EXPECT_EQ(result.message, "需要查询");
    db::ResultSet row = rows();
    ASSERT_EQ(row.recordCount(), 1);
    EXPECT_EQ(row.text("err_msg"), "需要查询");
    // The pending row must already hold the bill, the code and the amount, since no confirmed
    // answer has come to supply them.
    EXPECT_EQ(row.text("gl_djh"), billNo);
    EXPECT_EQ(row.text("auth_code"), authCode);
    EXPECT_EQ(row.text("total_fee"), "1234");
    EXPECT_TRUE(sales::hasPendingPayment(billNo));
}

TEST_F(ScanPayRulesTest, AServerErrorAfterTheRequestWentOutAlsoLeavesItToTheQuery) {
    // An error status does not tell whether the payment went through, so it is treated like a
    // time-out: Pending, with a row left for the query.
    gateway().script({{"raw", "Bad Gateway"}, {"status_code", 502}});
    const PayResult result = pay();
    EXPECT_EQ(result.postError, "错误提示: HTTP status 502");
    EXPECT_EQ(result.outcome, PayOutcome::Pending);
    EXPECT_TRUE(sales::hasPendingPayment(billNo));
}

TEST_F(ScanPayRulesTest, NeedQueryThenEachTradeStateResolvesThePendingRowOrKeepsIt) {
    struct Case {
        const char* state;
        PayOutcome outcome;
        const char* errMsg;
    };
    // Four states settle the payment: SUCCESS as paid; CLOSED, REVOKED and PAYERROR as not paid.
    // NOTPAY and USERPAYING can still change, so their row keeps its marker.
    const Case cases[] = {
        {"SUCCESS", PayOutcome::Paid, "支付成功"},
        {"CLOSED", PayOutcome::NotPaid, "CLOSED—已关闭"},
        {"REVOKED", PayOutcome::NotPaid, "REVOKED—已冲正"},
        {"PAYERROR", PayOutcome::NotPaid, "PAYERROR—支付失败(其他原因，如银行返回失败)"},
        {"NOTPAY", PayOutcome::Pending, "需要查询"},
        {"USERPAYING", PayOutcome::Pending, "需要查询"},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        const QString bill = QString("XS2612160200%1").arg(++number);
        gateway().script(
            {{"fields",
              QJsonObject{{"result_code", "1"}, {"need_query", "Y"}, {"err_msg", "需要用户输入支付密码"}}}});
        const PayResult paid = pay("12.34", bill);
        EXPECT_EQ(paid.outcome, PayOutcome::Pending);
        EXPECT_EQ(paid.message, "需要用户输入支付密码");
        // The query below is meant to resolve an existing row, so the case is pointless without
        // one, and ASSERT stops it here.
        ASSERT_TRUE(sales::hasPendingPayment(bill));

        gateway().script({{"trade_state", c.state}});
        const PayResult queried = sales::queryPayment(bill);
        EXPECT_EQ(queried.outcome, c.outcome);
        // The cashier sees the state's text even while the payment stays pending; only the row
        // keeps the text that marks it for a query.
        EXPECT_EQ(queried.message, sales::tradeStateText(c.state) + " 付款金额：1234 分");
        EXPECT_EQ(queried.paidAmount, c.outcome == PayOutcome::Paid ? "12.34" : "");
        EXPECT_EQ(sales::hasPendingPayment(bill), c.outcome == PayOutcome::Pending);
        // The same row is resolved; no second one is written.
        const db::ResultSet row =
            connection().select(db::Statement("select * from jxc_wxfk where gl_djh = ?", {bill}));
        ASSERT_EQ(row.recordCount(), 1);
        EXPECT_EQ(row.text("err_msg"), c.errMsg);
        EXPECT_EQ(row.text("total_fee"), "1234");
        if (c.outcome == PayOutcome::Paid) {
            EXPECT_FALSE(row.text("transaction_id").isEmpty());
        }
    }
    const QJsonArray requests = checkedRequests();
    // Six cases send one payment and one query each, which makes 12 requests; index 1 is the query
    // of the first case.
    ASSERT_EQ(requests.size(), 12);
    EXPECT_EQ(fieldOf(requests[1], "service"), "unified.trade.query");
}

TEST_F(ScanPayRulesTest, AQueryThatProvesNothingKeepsThePaymentPending) {
    gateway().script({{"fields", QJsonObject{{"result_code", "1"}, {"need_query", "Y"}}}});
    pay();
    // The three answers are a success with a bad signature, a success for another bill number and
    // an empty body. None of them may settle the payment, even though two carry SUCCESS.
    const QJsonObject failures[] = {
        {{"trade_state", "SUCCESS"}, {"bad_sign", true}},
        {{"trade_state", "SUCCESS"}, {"fields", QJsonObject{{"out_trade_no", "XS0"}}}},
        {{"raw", ""}},
    };
    for (const QJsonObject& script : failures) {
        gateway().script(script);
        const PayResult result = sales::queryPayment(billNo);
        EXPECT_EQ(result.message, "查询失败");
        EXPECT_EQ(result.outcome, PayOutcome::Pending);
    }
    EXPECT_TRUE(sales::hasPendingPayment(billNo));
    EXPECT_EQ(rows().recordCount(), 1);
}

TEST_F(ScanPayRulesTest, APaidQueryWithoutAPendingRowRecordsThePaymentOnce) {
    gateway().script({{"trade_state", "SUCCESS"},
                      {"fields", QJsonObject{{"total_fee", "500"}, {"transaction_id", "T1"}}}});
    // Here total_fee comes from the gateway, since no local row exists: 500 fen is returned as
    // "5".
    EXPECT_EQ(sales::queryPayment(billNo).paidAmount, "5");
    // The second query again reports Paid, but the row written by the first must be found, so the
    // count below stays at one.
    EXPECT_EQ(sales::queryPayment(billNo).outcome, PayOutcome::Paid);
    db::ResultSet row = rows();
    ASSERT_EQ(row.recordCount(), 1);
    EXPECT_EQ(row.text("total_fee"), "500");
    EXPECT_EQ(row.text("err_msg"), "支付成功");
}

} // namespace
