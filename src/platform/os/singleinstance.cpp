#include "platform/os/singleinstance.h"

#include <QDir>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace os {

namespace {
QString lockFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) folder = QDir::tempPath();
    QDir().mkpath(folder);
    return folder;
}
} // namespace

SingleInstanceGuard::SingleInstanceGuard(const QString& name) {
    path_ = lockFolder() + "/" + name + ".lock";
    const int descriptor = ::open(QFile::encodeName(path_).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor < 0) return;
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        anotherInstanceRuns_ = errno == EWOULDBLOCK;
        ::close(descriptor);
        return;
    }
    descriptor_ = descriptor;
}

SingleInstanceGuard::~SingleInstanceGuard() {
    // The file stays: removing it could let a third process lock a fresh file while a second
    // one still holds the old one.
    if (descriptor_ >= 0) ::close(descriptor_);
}

} // namespace os
