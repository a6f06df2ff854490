/*
 * Starts libcurl once for the process and sorts its result codes into the kinds of NetError that
 * callers can act on.
 */
#include "platform/net/curlsupport.h"

#include <mutex>

namespace net {

// The text is kept as UTF-8, which message() decodes again.
NetError::NetError(Kind kind, bool requestSent, const QString& message)
    : std::runtime_error(message.toStdString()), kind_(kind), requestSent_(requestSent) {}

namespace detail {

void ensureCurlStarted() {
    static std::once_flag once;
    // Threads arriving together wait for the first. If the start raises, the flag stays unset and
    // the next call tries again.
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            throw NetError(NetError::Kind::Other, false, "the network library could not start");
    });
}

NetError::Kind kindOf(CURLcode code) {
    switch (code) {
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return NetError::Kind::Refused;
    case CURLE_OPERATION_TIMEDOUT:
        return NetError::Kind::TimedOut;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return NetError::Kind::Tls;
    // Codes not listed, such as a callback's abort, end up here.
    default:
        return NetError::Kind::Other;
    }
}

} // namespace detail
} // namespace net
