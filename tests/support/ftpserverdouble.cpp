/*
 * Gives tests an FTP server run as a Python child process that reports its port on standard
 * output, and a loopback socket that listens without accepting.
 */
#include "support/ftpserverdouble.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testing_support {

FtpServerDouble::FtpServerDouble(const QString& root, const QString& user, const QString& password)
    : process_(std::make_unique<QProcess>()) {
    process_->start(FTP_SERVER_PYTHON,
                    {FTP_SERVER_SCRIPT, "--root", root, "--user", user, "--password", password});
    if (!process_->waitForStarted(10000)) return;
    // Blocks until the script has printed a whole line or 10 seconds pass without output; "2121"
    // then gives port 2121, and empty or non-numeric text gives 0.
    while (!process_->canReadLine() && process_->waitForReadyRead(10000)) {
    }
    port_ = process_->readLine().trimmed().toInt();
}

FtpServerDouble::~FtpServerDouble() {
    if (process_->state() != QProcess::NotRunning) {
        process_->kill();
        process_->waitForFinished(5000);
    }
}

QString FtpServerDouble::errors() const {
    return QString::fromUtf8(process_->readAllStandardError());
}

SilentListener::SilentListener() {
    socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname reads back in network byte order.
    address.sin_port = 0;
    if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(socket_, 4) != 0)
        return;
    socklen_t length = sizeof address;
    if (::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port_ = ntohs(address.sin_port);
}

SilentListener::~SilentListener() {
    if (socket_ >= 0) ::close(socket_);
}

} // namespace testing_support
