/*
 * Writes a text into the program's tmp folder through a temporary file that takes the target's
 * name only on commit. Each failure is logged with qWarning and returned as false, so the caller
 * must test the result.
 */
#include "business/tempfiles.h"

#include "platform/os/programfolder.h"

#include <QDir>
#include <QSaveFile>

namespace business {

bool writeUtf8File(const QString& fileName, const QString& text) {
    if (fileName.isEmpty() || fileName.contains('/') || fileName.contains('\\') || fileName == "." ||
        fileName == "..") {
        qWarning("not a file name inside tmp/: %s", qPrintable(fileName));
        return false;
    }
    if (!QDir().mkpath(os::programPath("tmp"))) {
        qWarning("cannot make the folder tmp/");
        return false;
    }
    // Written beside and renamed over, so a reader never sees half a file.
    QSaveFile file(os::programPath("tmp/" + fileName));
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning("cannot write tmp/%s: %s", qPrintable(fileName), qPrintable(file.errorString()));
        return false;
    }
    file.write("\xEF\xBB\xBF");
    file.write(text.toUtf8());
    // The two writes are not tested one by one: QSaveFile remembers a failed write, and commit()
    // then returns false and leaves an earlier file untouched.
    if (!file.commit()) {
        qWarning("cannot write tmp/%s: %s", qPrintable(fileName), qPrintable(file.errorString()));
        return false;
    }
    return true;
}

} // namespace business
