/*
 * Moves one file to or from an FTP server through libcurl, blocking the caller. Both directions
 * first check the settings and build the address, then open the local file, and only then set up
 * the handle, so a bad name or unreadable file fails before any connection is made. During the
 * transfer libcurl calls back to read or write the open file piece by piece, so the file is not
 * held in memory whole. Failures of these steps are raised as NetError.
 */
#include "platform/net/ftp.h"

#include "platform/net/curlsupport.h"

#include <QFile>
#include <QSaveFile>
#include <QUrl>
#include <memory>

namespace net {

namespace {

// Frees the handle on every way out, including the exceptions raised after a failed transfer.
struct HandleDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

// A host is a name or an address, never a piece of an address that could carry a user, a
// path or a second host.
bool isPlainHost(const QString& host) {
    if (host.isEmpty() || host.size() > 253) return false;
    for (const QChar c : host)
        if (!(c.isLetterOrNumber() || c == '.' || c == '-' || c == '_')) return false;
    return true;
}

// A name inside the folder: no separators, no parent step.
bool isPlainName(const QString& name) {
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains('\\') &&
           !name.contains(QChar(0));
}

// ftp://host:port/folder/name with each segment percent-encoded, so a name cannot change which
// folder or server is addressed. The folder's own '/' steps stay steps; "." and ".." are refused.
QByteArray addressOf(const FtpSettings& settings, const QString& remoteName) {
    // These checks raise with requestSent false, as nothing has been sent yet.
    if (!isPlainHost(settings.host)) throw NetError(NetError::Kind::Other, false, "not a server address");
    if (settings.port <= 0 || settings.port > 65535)
        throw NetError(NetError::Kind::Other, false, "not a port");
    if (!isPlainName(remoteName)) throw NetError(NetError::Kind::Other, false, "not a file name");
    QByteArray address = "ftp://" + settings.host.toUtf8() + ":" + QByteArray::number(settings.port) + "/";
    QString folder = settings.folder.trimmed();
    folder.replace('\\', '/');
    // Empty steps are skipped, so leading, trailing and doubled slashes vanish and the folder
    // counts from the login directory. For example "\daily\till 1\" with the name "a#b.txt" gives
    // daily/till%201/a%23b.txt after the port.
    for (const QString& step : folder.split('/', Qt::SkipEmptyParts)) {
        if (step == "." || step == "..") throw NetError(NetError::Kind::Other, false, "not a folder name");
        address += QUrl::toPercentEncoding(step) + "/";
    }
    return address + QUrl::toPercentEncoding(remoteName);
}

// Sets what both directions share; the caller adds the direction and its callback. libcurl copies
// the strings but keeps the errorText pointer, so that buffer must outlive the handle and hold
// CURL_ERROR_SIZE bytes.
std::unique_ptr<CURL, HandleDeleter> openHandle(const FtpSettings& settings, const QByteArray& address,
                                                const QByteArray& user, const QByteArray& password,
                                                char* errorText) {
    detail::ensureCurlStarted();
    std::unique_ptr<CURL, HandleDeleter> handle(curl_easy_init());
    if (!handle) throw NetError(NetError::Kind::Other, false, "the transfer could not be set up");
    CURL* curl = handle.get();
    curl_easy_setopt(curl, CURLOPT_URL, address.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(curl, CURLOPT_FTPPORT, nullptr); // passive
    // Time-outs then work without signals, which would not suit a program with several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(settings.connectTimeoutMs));
    // These two limits take whole seconds: 30000 ms gives 30, while 400 ms would round down to 0
    // and is raised to 1. A low-speed time of 0 would switch that check off.
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT,
                     std::max(1L, long(settings.stallTimeoutMs / 1000)));
    // Together with the time below: a transfer averaging under one byte a second for that long is
    // aborted.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, std::max(1L, long(settings.stallTimeoutMs / 1000)));
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_VERBOSE, settings.verbose ? 1L : 0L);
    return handle;
}

// The failure of a transfer, in libcurl's words (which never hold the password: it is not in
// the address).
[[noreturn]] void fail(CURLcode code, const char* errorText) {
    // The buffer stays empty when libcurl has no details, and the code's general text is used
    // then.
    const QString detail =
        errorText[0] ? QString::fromUtf8(errorText) : QString::fromUtf8(curl_easy_strerror(code));
    throw NetError(detail::kindOf(code), false, detail);
}

size_t readFile(char* buffer, size_t size, size_t count, void* user) {
    auto* file = static_cast<QFile*>(user);
    const qint64 read = file->read(buffer, qint64(size * count));
    // Zero tells libcurl the file has ended, so a read error needs the abort code to avoid looking
    // like a normal end.
    return read < 0 ? CURL_READFUNC_ABORT : size_t(read);
}

size_t writeFile(char* data, size_t size, size_t count, void* user) {
    auto* file = static_cast<QSaveFile*>(user);
    const qint64 bytes = qint64(size * count);
    // Returning fewer bytes than were offered makes libcurl stop with a write error, for instance
    // on a full disk.
    return file->write(data, bytes) == bytes ? size_t(bytes) : 0;
}

} // namespace

void ftpUpload(const FtpSettings& settings, const QString& localFile, const QString& remoteName) {
    const QByteArray address = addressOf(settings, remoteName);
    QFile file(localFile);
    if (!file.open(QIODevice::ReadOnly))
        throw NetError(NetError::Kind::Other, false, "the file cannot be read");
    const QByteArray user = settings.user.toUtf8();
    const QByteArray password = settings.password.toUtf8();
    // Zeroed so that fail() can test its first byte, and declared before the handle so that it is
    // destroyed after it.
    char errorText[CURL_ERROR_SIZE] = {};
    auto handle = openHandle(settings, address, user, password, errorText);
    CURL* curl = handle.get();
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    // If making a folder fails, entering it is tried once more, which succeeds when another client
    // has just made it.
    curl_easy_setopt(curl, CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR_RETRY));
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readFile);
    curl_easy_setopt(curl, CURLOPT_READDATA, &file);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
    const CURLcode code = curl_easy_perform(curl);
    if (code != CURLE_OK) fail(code, errorText);
}

void ftpDownload(const FtpSettings& settings, const QString& remoteName, const QString& localPath) {
    const QByteArray address = addressOf(settings, remoteName);
    // Until commit() the bytes sit in a temporary file, and leaving by an exception discards it.
    QSaveFile file(localPath);
    if (!file.open(QIODevice::WriteOnly))
        throw NetError(NetError::Kind::Other, false, "the file cannot be written");
    const QByteArray user = settings.user.toUtf8();
    const QByteArray password = settings.password.toUtf8();
    char errorText[CURL_ERROR_SIZE] = {};
    auto handle = openHandle(settings, address, user, password, errorText);
    CURL* curl = handle.get();
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeFile);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &file);
    const CURLcode code = curl_easy_perform(curl);
    if (code != CURLE_OK) {
        file.cancelWriting();
        fail(code, errorText);
    }
    // The server has delivered everything by now, hence requestSent true; only the local
    // replacement failed.
    if (!file.commit()) throw NetError(NetError::Kind::Other, true, "the file cannot be written");
}

} // namespace net
