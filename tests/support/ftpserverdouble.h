#pragma once

#include <QProcess>
#include <QString>
#include <memory>

namespace testing_support {

// An FTP server started for one test on a free loopback port, serving a folder to one user;
// ended when the object goes.
class FtpServerDouble {
public:
    FtpServerDouble(const QString& root, const QString& user, const QString& password);
    ~FtpServerDouble();
    FtpServerDouble(const FtpServerDouble&) = delete;
    FtpServerDouble& operator=(const FtpServerDouble&) = delete;

    bool started() const { return port_ > 0; }
    int port() const { return port_; }
    // What the server wrote on standard error (for a failing test's message).
    QString errors() const;

private:
    std::unique_ptr<QProcess> process_;
    int port_ = 0;
};

// A loopback port that accepts connections and never answers: the kernel completes the
// handshake, nobody reads or writes. Closed when the object goes.
class SilentListener {
public:
    SilentListener();
    ~SilentListener();
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;
    int port() const { return port_; }

private:
    int socket_ = -1;
    int port_ = 0;
};

} // namespace testing_support
