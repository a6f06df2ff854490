/*
 * Starts a Python HTTPS server as a child process, learns its port from the line it prints, and
 * steers it with POST requests to its /control paths. The constructor returns only once that line
 * has come, and throws otherwise, so an existing instance has been told its port. reset(),
 * script() and requests() all go through control(), which uses the same trusting options that
 * tests can ask for.
 */
#include "support/paygatewaydouble.h"

#include "platform/net/https.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QStandardPaths>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace testing_support {

PayGatewayDouble& PayGatewayDouble::shared() {
    // Built at the first call; if the constructor throws, the next call tries again.
    static PayGatewayDouble instance;
    return instance;
}

PayGatewayDouble::PayGatewayDouble() {
    // The double is reached directly, never through a proxy of the environment.
    for (const char* name : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        qunsetenv(name);
    const QString python = QStandardPaths::findExecutable("python3");
    if (python.isEmpty()) throw std::runtime_error("python3 is needed for the gateway double");
    process_ = std::make_unique<QProcess>();
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->start(python, {PAY_GATEWAY_SCRIPT, "--dir", PAY_GATEWAY_CERTS, "--key", merchantKey});
    QElapsedTimer waited;
    waited.start();
    QByteArray line;
    // The line may arrive in pieces, so they are collected until a newline ends them, for about 30
    // seconds at most. A wait of 500 ms without data goes round again while the child runs and
    // gives up once it has ended.
    while (!line.endsWith('\n') && waited.elapsed() < 30000) {
        if (!process_->waitForReadyRead(500) && process_->state() == QProcess::NotRunning) break;
        line += process_->readAll();
    }
    if (!line.startsWith("PORT ")) throw std::runtime_error("the gateway double did not start");
    // From "PORT 40123\n", mid(5) leaves "40123\n" and trimmed() drops the newline, giving 40123.
    port_ = line.mid(5).trimmed().toInt();
}

PayGatewayDouble::~PayGatewayDouble() {
    if (!process_) return;
    // The child sees the end of its standard input and has three seconds to finish by itself
    // before it is killed.
    process_->closeWriteChannel();
    if (!process_->waitForFinished(3000)) {
        process_->kill();
        process_->waitForFinished(3000);
    }
}

QString PayGatewayDouble::address(const QString& path) const {
    return QString("https://127.0.0.1:%1%2").arg(port_).arg(path);
}

QString PayGatewayDouble::caFile() const {
    // Adjacent literals are joined at compile time, so the macro must expand to a string literal.
    return PAY_GATEWAY_CERTS "/ca.pem";
}

QString PayGatewayDouble::otherCaFile() const {
    return PAY_GATEWAY_CERTS "/otherca.pem";
}

net::HttpsOptions PayGatewayDouble::trustingOptions(int readTimeoutMs) const {
    net::HttpsOptions options;
    options.caFile = caFile();
    options.connectTimeoutMs = 5000;
    options.readTimeoutMs = readTimeoutMs;
    return options;
}

QByteArray PayGatewayDouble::control(const QString& path, const QByteArray& body) {
    return net::httpsPost(address(path), body, "application/json", trustingOptions());
}

void PayGatewayDouble::reset() {
    control("/control/reset", "{}");
}

void PayGatewayDouble::script(const QJsonObject& script) {
    control("/control/script", QJsonDocument(script).toJson(QJsonDocument::Compact));
}

QJsonArray PayGatewayDouble::requests() {
    return QJsonDocument::fromJson(control("/control/requests", "{}")).array();
}

int PayGatewayDouble::closedPort() {
    // Bound and released at once: nothing listens there afterwards.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0 here, which lets the kernel pick a free one; getsockname() then tells
    // which, in network byte order.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    return ntohs(address.sin_port);
}

} // namespace testing_support
