#pragma once

#include <functional>

namespace shell {

// The backup that the main window makes on its timer and on exit. The backup module installs
// the routine at start; until one is installed a backup only notes that it is not available.
using BackupRoutine = std::function<void()>;
void installBackupRoutine(BackupRoutine routine);
bool backupRoutineInstalled();
void backupDatabase();

} // namespace shell
