#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <memory>

namespace net {
struct HttpsOptions;
}

namespace testing_support {

// The payment gateway's stand-in (paygateway.py beside this file): HTTPS on a free loopback
// port with a certificate of an authority made for the tests (by the build, with openssl).
// Started once per test program on first use; it ends with the program. Nothing here leaves
// the loopback.
class PayGatewayDouble {
public:
    static PayGatewayDouble& shared();
    ~PayGatewayDouble();

    static constexpr const char* merchantKey = "test-merchant-key-5f8c1d";

    int port() const { return port_; }
    QString address(const QString& path = "/pay/gateway") const;
    // The authority of the double's certificate, and one that did not sign it.
    QString caFile() const;
    QString otherCaFile() const;
    // Transport options trusting only the double's authority, with short time-outs.
    net::HttpsOptions trustingOptions(int readTimeoutMs = 5000) const;

    // Forgets earlier requests and scripts; then answers as the script says (see paygateway.py).
    void reset();
    void script(const QJsonObject& script);
    // Every gateway request since the last reset: {"fields": [[name, value], ...], "problems": [...]}.
    QJsonArray requests();

    // A loopback port where nothing listens.
    static int closedPort();

private:
    PayGatewayDouble();
    QByteArray control(const QString& path, const QByteArray& body);

    std::unique_ptr<QProcess> process_;
    int port_ = 0;
};

} // namespace testing_support
