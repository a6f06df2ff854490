#pragma once

#include <QByteArray>
#include <QString>

namespace net {

struct HttpsOptions {
    // The certificate authorities the server's certificate must chain to, as a PEM file; empty
    // for the system's store. With a file given the system's store is not consulted.
    QString caFile;
    // Milliseconds to establish the connection with its handshake, and of silence while the
    // request is sent and the reply read.
    int connectTimeoutMs = 90000;
    int readTimeoutMs = 90000;
};

// Posts the body with its content type to an https address and returns the reply body. The
// server's certificate and host name are verified; other schemes, redirects and replies of an
// HTTP error status are refused. Blocks the calling thread until the reply or a time-out.
// Raises NetError.
QByteArray httpsPost(const QString& url, const QByteArray& body, const QString& contentType,
                     const HttpsOptions& options = {});

} // namespace net
