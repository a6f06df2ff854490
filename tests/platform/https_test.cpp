#include "platform/net/https.h"
#include "platform/net/neterror.h"
#include "support/paygatewaydouble.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>
#include <optional>

using net::NetError;
using testing_support::PayGatewayDouble;

namespace {

class HttpsTest : public ::testing::Test {
protected:
    // The gateway is shared by the tests, so requests and scripted behaviour left by an earlier
    // one must be cleared or the counts below would be off.
    void SetUp() override { gateway().reset(); }
    static PayGatewayDouble& gateway() { return PayGatewayDouble::shared(); }

    // The error of a post, or nothing when it succeeded.
    static std::optional<NetError> failureOf(const QString& url, const net::HttpsOptions& options) {
        // Only NetError is turned into a value. Any other exception passes through and fails the
        // test.
        try {
            net::httpsPost(url, "{}", "application/json", options);
        } catch (const NetError& error) {
            return error;
        }
        return std::nullopt;
    }
};

TEST_F(HttpsTest, PostsTheBodyWithItsContentTypeAndReturnsTheReply) {
    const QByteArray reply = net::httpsPost(gateway().address("/control/requests"), "{}", "application/json",
                                            gateway().trustingOptions());
    EXPECT_EQ(QJsonDocument::fromJson(reply).array().size(), 0);

    // The gateway refuses a request that is not its own with an HTTP client error, which fails
    // the post after it went out.
    const auto refused = failureOf(gateway().address(), gateway().trustingOptions());
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->kind(), NetError::Kind::Rejected);
    EXPECT_TRUE(refused->requestSent());
    EXPECT_TRUE(refused->message().contains("400")) << refused->message().toStdString();
    // Two posts were made, but the one to the control address is not counted as a request to the
    // gateway.
    EXPECT_EQ(gateway().requests().size(), 1);
}

TEST_F(HttpsTest, EachFailureSaysWhyAndWhetherTheRequestWentOut) {
    struct Case {
        const char* what;
        QString url;
        net::HttpsOptions options;
        NetError::Kind kind;
        bool sent;
    };
    // A copy of the working options with only the authority changed, so the certificate check
    // alone can be what fails.
    net::HttpsOptions otherAuthority = gateway().trustingOptions();
    otherAuthority.caFile = gateway().otherCaFile();
    // The same port as the gateway's, but under another host name, so a connection is possible and
    // the name is what does not match.
    const QString localhost = QString("https://localhost:%1/pay/gateway").arg(gateway().port());
    const QString plainHttp = QString("http://127.0.0.1:%1/pay/gateway").arg(gateway().port());
    const QString closed = QString("https://127.0.0.1:%1/pay/gateway").arg(PayGatewayDouble::closedPort());
    const Case cases[] = {
        {"a certificate of another authority", gateway().address(), otherAuthority, NetError::Kind::Tls,
         false},
        {"a host the certificate does not name", localhost, gateway().trustingOptions(), NetError::Kind::Tls,
         false},
        {"a closed port", closed, gateway().trustingOptions(), NetError::Kind::Refused, false},
        {"plain http", plainHttp, gateway().trustingOptions(), NetError::Kind::Other, false},
        {"no address", QString(), gateway().trustingOptions(), NetError::Kind::Other, false},
    };
    for (const Case& c : cases) {
        // Adds the case's description to any failure message from inside the loop.
        SCOPED_TRACE(c.what);
        const auto failure = failureOf(c.url, c.options);
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->kind(), c.kind) << failure->message().toStdString();
        EXPECT_EQ(failure->requestSent(), c.sent);
    }
    // The gateway's own view of the five cases: none of them got a request through, in line with
    // requestSent() being false.
    EXPECT_EQ(gateway().requests().size(), 0);
}

TEST_F(HttpsTest, ASilentPeerTimesOutAfterTheRequestWentOut) {
    // The gateway takes the request but holds back its reply, so the time limit strikes after
    // sending. That has to be told apart from a failure before it, since the other side may
    // already have acted on the request.
    gateway().script({{"delay", 3}});
    QElapsedTimer timer;
    timer.start();
    const auto failure = failureOf(gateway().address(), gateway().trustingOptions(300));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), NetError::Kind::TimedOut);
    EXPECT_TRUE(failure->requestSent());
    // The limit given is 300, and the wide margin up to 2500 ms leaves room for connecting and for
    // a slow machine.
    EXPECT_LT(timer.elapsed(), 2500);
}

} // namespace
