#pragma once

#include "platform/os/usermessage.h"

#include <QByteArray>
#include <QString>

namespace os {

// A file that could not be written; the message names it and says why, for the user.
class FileWriteError : public UserMessage {
public:
    using UserMessage::UserMessage;
};

// Why writing `target` failed, as the user is told: a full disk, a folder that cannot be
// written, or the system's reason. `error` is the errno of the failure (0: unknown, then the
// folder and the disk are looked at, and `reason` is the writer's own, when neither explains it).
QString fileWriteFailure(const QString& target, int error, const QString& reason = QString());

// A file written under a temporary name beside its target, so that an older file of the
// target's name stays as it is until the new one is complete: commit() moves the finished file
// into place in one step; until then, or when the writing fails, the temporary file is removed.
class ReplacingFile {
public:
    // Makes the temporary file (empty); raises FileWriteError when the folder takes no file.
    explicit ReplacingFile(const QString& target);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    const QString& temporaryPath() const { return temporary_; }
    const QString& target() const { return target_; }

    // Writes the whole contents to the temporary file and flushes them to the disk.
    void write(const QByteArray& contents);
    // Puts the finished file in the target's place, with the permissions of the file it replaces
    // (a new one gets those the user's mask gives); raises FileWriteError.
    void commit();
    // Removes the temporary file and raises FileWriteError for `error` (an errno, or 0 with
    // the writer's own reason).
    [[noreturn]] void fail(int error, const QString& reason = QString());

private:
    QString target_;
    QString temporary_;
    bool done_ = false;
};

// The whole contents written to `target` through a ReplacingFile.
void writeFileReplacing(const QString& target, const QByteArray& contents);

} // namespace os
