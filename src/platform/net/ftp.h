#pragma once

#include <QString>

namespace net {

// Where and how to reach an FTP server. The password goes to the server only in the login
// (never into an address, a message or a log).
struct FtpSettings {
    QString host;
    int port = 21;
    QString user;
    QString password;
    QString folder; // on the server; made when missing on upload
    // Milliseconds to connect and be greeted, and of a transfer or answer slower than a byte a
    // second, before the transfer fails.
    int connectTimeoutMs = 15000;
    int stallTimeoutMs = 30000;
    // libcurl's protocol trace on standard error; it shows the login, so only tests set it.
    bool verbose = false;
};

// Uploads the local file into the folder under the remote name (replacing one of that name),
// making the folder when it is missing. Passive mode. Blocks until done; raises NetError.
void ftpUpload(const FtpSettings& settings, const QString& localFile, const QString& remoteName);

// Downloads the remote file of the folder to the local path. The bytes land under a temporary
// name beside it and replace the file only once complete, so a failed download leaves an
// earlier file as it was. Raises NetError.
void ftpDownload(const FtpSettings& settings, const QString& remoteName, const QString& localPath);

} // namespace net
