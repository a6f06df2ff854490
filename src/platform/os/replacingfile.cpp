#include "platform/os/replacingfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace os {

namespace {

QString folderOf(const QString& target) {
    return QDir::toNativeSeparators(QFileInfo(target).absolutePath());
}

bool folderTakesFiles(const QString& folder) {
    QTemporaryFile probe(QDir(folder).filePath(".write-probe-XXXXXX"));
    return probe.open();
}

// Whether the folder takes a file of `bytes` more: asked where a writer failed without saying
// why, to tell a full disk from the rest. The probe is removed again.
int roomFor(const QString& folder, qint64 bytes) {
    QTemporaryFile probe(QDir(folder).filePath(".room-probe-XXXXXX"));
    if (!probe.open()) return EACCES;
    const int fd = probe.handle();
    const QByteArray zeros(64 * 1024, '\0');
    for (qint64 written = 0; written < bytes;) {
        const ssize_t done =
            ::write(fd, zeros.constData(), size_t(std::min<qint64>(zeros.size(), bytes - written)));
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return done < 0 ? errno : ENOSPC;
        written += done;
    }
    return ::fsync(fd) == 0 ? 0 : errno;
}

// The permissions a new file of the target's name gets: those of the file it replaces, else the
// ones the user's mask gives a new file. (The temporary name is made private to the user.)
mode_t modeFor(const QByteArray& target) {
    struct stat older {};
    if (::stat(target.constData(), &older) == 0) return older.st_mode & 07777;
    // Read rather than set and set back: umask() would change it for every thread meanwhile.
    mode_t mask = 022;
    QFile status("/proc/self/status");
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("Umask:")) mask = mode_t(line.mid(6).trimmed().toUInt(nullptr, 8));
    return 0666 & ~mask;
}

} // namespace

QString fileWriteFailure(const QString& target, int error, const QString& reason) {
    const QString file = QFileInfo(target).fileName();
    const QString folder = folderOf(target);
    if (error == 0) {
        // The library that wrote did not say why; the disk and the folder tell.
        if (!QFileInfo(QFileInfo(target).absolutePath()).isDir() ||
            !folderTakesFiles(QFileInfo(target).absolutePath()))
            error = EACCES;
        else if (QStorageInfo(QFileInfo(target).absolutePath()).bytesAvailable() < (qint64(1) << 20))
            error = ENOSPC;
    }
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return QString("磁盘空间不足，文件“%1”没有写成（文件夹“%"
                       "2”）。原有的同名文件保持不变，请清理磁盘空间后再试。")
            .arg(file, folder);
    case EACCES:
    case EPERM:
    case EROFS:
    case ENOENT:
    case ENOTDIR:
        return QString("文件夹“%1”不能写入，文件“%2”没有写成。请检查该文件夹是否存在以及写入权限。")
            .arg(folder, file);
    default:
        return QString("文件“%1”没有写成（文件夹“%2”）：%3")
            .arg(file, folder, error == 0 ? reason : QString::fromLocal8Bit(std::strerror(error)));
    }
}

ReplacingFile::ReplacingFile(const QString& target) : target_(QFileInfo(target).absoluteFilePath()) {
    QTemporaryFile file(
        QFileInfo(target_).absoluteDir().filePath("." + QFileInfo(target_).fileName() + ".XXXXXX.part"));
    file.setAutoRemove(false);
    if (!file.open()) throw FileWriteError(fileWriteFailure(target_, EACCES));
    temporary_ = file.fileName();
}

ReplacingFile::~ReplacingFile() {
    if (!done_) QFile::remove(temporary_);
}

void ReplacingFile::write(const QByteArray& contents) {
    const int fd = ::open(QFile::encodeName(temporary_).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) fail(errno);
    const char* at = contents.constData();
    qint64 left = contents.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, at, size_t(left));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            const int error = written < 0 ? errno : ENOSPC;
            ::close(fd);
            fail(error);
        }
        at += written;
        left -= written;
    }
    if (::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        fail(error);
    }
    if (::close(fd) != 0) fail(errno);
}

void ReplacingFile::commit() {
    const QByteArray temporary = QFile::encodeName(temporary_);
    const QByteArray target = QFile::encodeName(target_);
    if (::chmod(temporary.constData(), modeFor(target)) != 0) fail(errno);
    // rename() replaces a file of the target's name in one step.
    if (std::rename(temporary.constData(), target.constData()) != 0) fail(errno);
    done_ = true;
}

void ReplacingFile::fail(int error, const QString& reason) {
    const qint64 reached = QFileInfo(temporary_).size();
    QFile::remove(temporary_);
    done_ = true;
    if (error == 0) {
        // As much again as the writer had reached, and a little more, must fit.
        const int room = roomFor(QFileInfo(target_).absolutePath(), reached + 64 * 1024);
        if (room == ENOSPC || room == EDQUOT || room == EFBIG) error = room;
    }
    throw FileWriteError(fileWriteFailure(target_, error, reason));
}

void writeFileReplacing(const QString& target, const QByteArray& contents) {
    ReplacingFile file(target);
    file.write(contents);
    file.commit();
}

} // namespace os
