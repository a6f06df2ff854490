#include "shell/backup.h"

#include <QDebug>

namespace shell {

namespace {
BackupRoutine& installed() {
    static BackupRoutine routine;
    return routine;
}
} // namespace

void installBackupRoutine(BackupRoutine routine) {
    installed() = std::move(routine);
}

bool backupRoutineInstalled() {
    return bool(installed());
}

void backupDatabase() {
    if (installed()) {
        installed()();
        return;
    }
    // No message: a backup never interrupts the operator.
    qInfo("backup skipped: the backup function is not available yet");
}

} // namespace shell
