/*
 * Creates new files with access for their owner alone and narrows the mode of files and folders
 * that exist. On Unix the mode is part of the creating call, so the file never stands there with a
 * wider one; elsewhere QFile creates it and the permissions follow. Both branches answer with the
 * same three results.
 */
#include "platform/os/privatefiles.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace os {

NewPrivateFile writeNewPrivateFile(const QString& path, const QByteArray& contents) {
#ifdef Q_OS_UNIX
    const QByteArray native = QFile::encodeName(path);
    const int descriptor =
        ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    // O_EXCL makes open() fail with EEXIST when the name is taken; the other errors count as
    // Failed.
    if (descriptor < 0) return errno == EEXIST ? NewPrivateFile::AlreadyThere : NewPrivateFile::Failed;
    const ssize_t written = ::write(descriptor, contents.constData(), size_t(contents.size()));
    const bool synced = ::fsync(descriptor) == 0;
    ::close(descriptor);
    // A short write fails like an error (-1 never equals the size), so no partly written file is
    // taken for a whole one later.
    if (written != contents.size() || !synced) {
        QFile::remove(path);
        return NewPrivateFile::Failed;
    }
    return NewPrivateFile::Written;
#else
    QFile file(path);
    if (file.exists()) return NewPrivateFile::AlreadyThere;
    if (!file.open(QIODevice::NewOnly | QIODevice::WriteOnly)) return NewPrivateFile::Failed;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const bool whole = file.write(contents) == contents.size() && file.flush();
    file.close();
    if (!whole) {
        QFile::remove(path);
        return NewPrivateFile::Failed;
    }
    return NewPrivateFile::Written;
#endif
}

bool restrictToOwner(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return false;
    const QFileDevice::Permissions owner =
        info.isDir() ? QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                     : QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (QFile::permissions(path) != owner) QFile::setPermissions(path, owner);
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    // The mode is read back, so the answer rests on what the file system holds.
    return !(QFile::permissions(path) & others);
}

} // namespace os
