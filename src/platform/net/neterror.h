#pragma once

#include <QString>
#include <stdexcept>

namespace net {

// A transfer that did not complete. The kind says why; requestSent says whether the request may
// have reached the peer (the connection and its handshake were done), which decides whether the
// peer may have acted on it. Rejected: the peer answered with an HTTP client error (4xx), so it
// did not take the request.
class NetError : public std::runtime_error {
public:
    enum class Kind { Refused, TimedOut, Tls, Rejected, Other };

    NetError(Kind kind, bool requestSent, const QString& message);

    Kind kind() const { return kind_; }
    bool requestSent() const { return requestSent_; }
    QString message() const { return QString::fromUtf8(what()); }

private:
    Kind kind_;
    bool requestSent_;
};

} // namespace net
