/*
 * Posts one body over https with libcurl and returns the reply, or raises NetError. One Transfer
 * object on the stack of httpsPost is shared with two callbacks: one gathers the reply and the
 * other watches for silence. A callback can only make libcurl stop, so it leaves a flag saying
 * why, and httpsPost looks at the flags before libcurl's own code. The HTTP status is judged last,
 * once the transfer itself has succeeded.
 */
#include "platform/net/https.h"

#include "platform/net/curlsupport.h"

#include <QElapsedTimer>
#include <QUrl>
#include <memory>

namespace net {

namespace {

// A gateway's reply is a short document; anything far larger is not one.
constexpr qsizetype maximumReplyBytes = 4 * 1024 * 1024;

struct Transfer {
    CURL* handle = nullptr;
    QByteArray reply;
    bool replyTooLarge = false;
    int readTimeoutMs = 0;
    QElapsedTimer sinceActivity;
    // Starts at -1, which no real count equals, so the first look counts as activity.
    curl_off_t lastCount = -1;
    bool silentTooLong = false;
};

size_t collectReply(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    // Tested before appending, so the reply never grows past the bound; exactly 4194304 bytes
    // still pass.
    if (transfer->reply.size() + qsizetype(bytes) > maximumReplyBytes) {
        transfer->replyTooLarge = true;
        return 0;
    }
    transfer->reply.append(data, qsizetype(bytes));
    return bytes;
}

// This time stays zero until the connection and its handshake are done and the request is about to
// go. It therefore also answers whether the peer may have received something.
bool connected(CURL* handle) {
    curl_off_t pretransfer = 0;
    return curl_easy_getinfo(handle, CURLINFO_PRETRANSFER_TIME_T, &pretransfer) == CURLE_OK &&
           pretransfer > 0;
}

// libcurl has a connect time-out and a total one; the read time-out is silence on an
// established connection, measured here.
int watchSilence(void* user, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded) {
    auto* transfer = static_cast<Transfer*>(user);
    // Bytes in either direction count, so a slow upload is not taken for silence.
    const curl_off_t count = downloaded + uploaded;
    // While connecting, the clock is restarted on each call, leaving that phase to the connect
    // time-out. With 90000 ms and the last byte at second 10, the transfer is stopped at the first
    // call after second 100.
    if (!connected(transfer->handle) || count != transfer->lastCount) {
        transfer->lastCount = count;
        transfer->sinceActivity.restart();
        return 0;
    }
    if (transfer->sinceActivity.elapsed() > transfer->readTimeoutMs) {
        transfer->silentTooLong = true;
        // A value other than zero makes libcurl abort the transfer.
        return 1;
    }
    return 0;
}

struct HandleDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct HeaderListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

} // namespace

QByteArray httpsPost(const QString& url, const QByteArray& body, const QString& contentType,
                     const HttpsOptions& options) {
    const QUrl address(url);
    if (!address.isValid() || address.scheme().compare("https", Qt::CaseInsensitive) != 0 ||
        address.host().isEmpty())
        throw NetError(NetError::Kind::Other, false, "not an https address: " + url);
    detail::ensureCurlStarted();

    std::unique_ptr<CURL, HandleDeleter> handle(curl_easy_init());
    if (!handle) throw NetError(NetError::Kind::Other, false, "the transfer could not be set up");
    CURL* curl = handle.get();
    Transfer transfer;
    transfer.handle = curl;
    transfer.readTimeoutMs = options.readTimeoutMs;
    // Started here because restart() needs a timer that is already running.
    transfer.sinceActivity.start();

    std::unique_ptr<curl_slist, HeaderListDeleter> headers(
        curl_slist_append(nullptr, ("Content-Type: " + contentType).toUtf8().constData()));
    // A header without a value removes the one libcurl would add itself, so a larger body is sent
    // without waiting for the server's consent.
    headers.reset(curl_slist_append(headers.release(), "Expect:"));
    char errorText[CURL_ERROR_SIZE] = {};

    const QByteArray urlBytes = address.toEncoded();
    const QByteArray caFile = options.caFile.toLocal8Bit();
    curl_easy_setopt(curl, CURLOPT_URL, urlBytes.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    // A redirect comes back as its 3xx status and is refused below.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
        // Clears the default certificate folder, so that only the given file counts.
        curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr);
    }
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(options.connectTimeoutMs));
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // libcurl does not copy the body; the caller's array must stay unchanged until the transfer
    // ends. The explicit size lets it contain zero bytes.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.constData());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collectReply);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    // The progress callback is called only with this switched off.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, watchSilence);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);

    const CURLcode code = curl_easy_perform(curl);
    const bool sent = connected(curl);
    // Comes before the code check, where this would show merely as an aborted callback.
    if (transfer.silentTooLong)
        throw NetError(NetError::Kind::TimedOut, sent,
                       QString("no answer within %1 ms").arg(options.readTimeoutMs));
    if (transfer.replyTooLarge) throw NetError(NetError::Kind::Other, sent, "the reply is too large");
    if (code != CURLE_OK) {
        const QString detail =
            errorText[0] ? QString::fromUtf8(errorText) : QString::fromUtf8(curl_easy_strerror(code));
        throw NetError(detail::kindOf(code), sent, detail);
    }
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // A 404 gives Rejected, while 302 and 500 give Other; requestSent is true as the server has
    // answered.
    if (status < 200 || status > 299)
        throw NetError(status >= 400 && status < 500 ? NetError::Kind::Rejected : NetError::Kind::Other, true,
                       QString("HTTP status %1").arg(status));
    return transfer.reply;
}

} // namespace net
