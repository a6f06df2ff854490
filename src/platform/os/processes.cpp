#include "platform/os/processes.h"

#include <QFile>
#include <QList>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace os {

ProcessState processState(qint64 pid) {
    if (pid <= 0) return {};
#ifdef Q_OS_LINUX
    // The start is the clock ticks since boot, field 22 of the process's stat line.
    QFile stat(QString("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray text = stat.readAll();
        // The name in parentheses may hold spaces; the fields after it are plain.
        const int close = text.lastIndexOf(')');
        if (close > 0) {
            const QList<QByteArray> fields = text.mid(close + 2).split(' ');
            if (fields.size() > 19) {
                const char state = fields[0].isEmpty() ? '?' : fields[0][0];
                return {true, state != 'Z' && state != 'X', QString::fromLatin1(fields[19])};
            }
        }
    }
#endif
#ifdef Q_OS_UNIX
    // A process of another user answers with EPERM: it runs all the same.
    if (::kill(pid_t(pid), 0) == 0 || errno == EPERM) return {true, true, QString()};
    return {true, false, QString()};
#else
    return {};
#endif
}

bool processIdInUse(qint64 pid) {
    if (pid <= 0) return false;
#ifdef Q_OS_UNIX
    return ::kill(pid_t(pid), 0) == 0 || errno != ESRCH;
#else
    return true;
#endif
}

void startAgain([[maybe_unused]] char** arguments) {
#ifdef Q_OS_LINUX
    ::execv("/proc/self/exe", arguments);
#endif
}

} // namespace os
