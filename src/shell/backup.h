#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <stdexcept>

namespace shell {

// Backups of the account database. A backup is a consistent copy of the database
// as it stands, taken through SQLite's online backup on the open account connection (never a
// copy of the file under a live write-ahead log), protected with the database password and
// checked to open before it is reported done. A database on a server is backed up into the same
// kind of file, from its rows at one moment, while the other workstations go on working; a
// backup of either engine restores onto either.

// A backup or restore that did not happen; the message is for the operator.
class BackupError : public std::runtime_error {
public:
    explicit BackupError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// The edition title that starts the names of the backups of the database in use.
QString editionTitle();

// The backup naming: a title, the moment as "yy_MM_dd_hh_mm_ss" and ".DAT"
// (Brenmoor26_12_14_14_40_42.DAT). A backup of one account set carries the set's name.
QString backupFileName(const QString& title, const QDateTime& moment);
// Whether a file name follows the backup naming with that title (a real moment included).
bool isBackupFileName(const QString& fileName, const QString& title);

// The folder text with a trailing separator; "/" and "\" both count as one.
QString withTrailingSeparator(const QString& folder);

// The database in use written into the folder under the backup name of the edition title and
// this moment; returns the new file's path. Raises BackupError when the folder is missing or
// the copy could not be made or does not open.
QString backupCurrentDatabase(const QString& folder, const QDateTime& moment = QDateTime::currentDateTime());

// The timed and exit backup (TF_MainForm.backupDatabase): with a backup folder stored in
// jxc_backup, the database in use is written there and the old backups are pruned; without
// one nothing happens. No message on success; a failure raises BackupError, which the timer
// shows as the backup's own message (the program goes on) and the exit notes.
//
// A routine installed with installBackupRoutine runs in its place (tests of the main window).
using BackupRoutine = std::function<void()>;
void installBackupRoutine(BackupRoutine routine);
bool backupRoutineInstalled();
void backupDatabase();

// TF_MainForm.deleteBackupFiles: with back_days N above 0, deletes in the folder the backups of
// the database in use (names of the backup naming with the edition title, and nothing else)
// whose last write lies more than N days before today's midnight.
void deleteBackupFiles(const QString& folder, const QDate& today = QDate::currentDate());

// The clean-up form's backup (TF_Sjql.backup): the database in use written into the program
// folder itself; shows "备份成功！备份文件保存在" and the file's path, or the failure.
// Returns the path, empty when it failed.
QString cleanUpBackup();

// Switches the main window's backup timer: on with the interval of the hours, or off.
void setBackupTimer(bool on, int hours);

// The tables a file must hold to be taken for a backup of the account database.
const QStringList& accountTables();

// The key that opens the chosen backup: the installation's backup key, then its database
// password; a file that opens with neither and reads as encrypted asks the operator for the key
// it was made under (masked, a few tries). Raises BackupError with the reason (also when the
// operator gives up), changing nothing.
QString restoreFileKey(const QString& path);

// Checks that the chosen file opens with the key and holds the account tables; raises
// BackupError with the reason, changing nothing. Without a key, the key is found as above and
// returned.
void checkRestoreFile(const QString& path, const QString& key);
QString checkRestoreFile(const QString& path);

// Restores the database in use from the chosen file (opened with the key given, else the one
// found as above): checks it, writes a backup of the current database first (into the backup
// folder when one is stored and exists, else the program folder), then copies the file into the
// database through the online backup, so that other connections to it see the restored rows,
// and connects the account connection again. A file found damaged, or whose folder was removed,
// is not written into: the backup becomes a new file in its place, the damaged one kept beside it
// (see db::replaceDatabaseFile), and the other programs go over to the new file. Returns the
// path of the backup made before (or of the damaged file kept). Raises BackupError, having
// changed nothing, when the file is refused or the first backup fails.
QString restoreDatabase(const QString& path, const QDateTime& moment = QDateTime::currentDateTime(),
                        const std::optional<QString>& key = std::nullopt);

// The restore at start of an embedded database file that does not open (damaged from its first
// page, cut, not a database): the chosen file is checked as above and written into a new file
// of the database's name without a page of the old file read; the old file is kept beside it as
// "jxc.mdb.damaged-<date>-<time>", whose path is returned (empty when there was none). Raises
// BackupError, having changed nothing, when the file is refused or cannot be written.
QString restoreUnopenedDatabase(const QString& path, const QDateTime& moment = QDateTime::currentDateTime(),
                                const std::optional<QString>& key = std::nullopt);

// What the back office does at start when its database file does not open: it says so and
// offers the restore above from a chosen backup. Returns whether the database was restored (the
// start then goes on); false when the operator declined. Installed by installStartRestore.
bool offerRestoreAtStart(const QString& reason);
void installStartRestore();

} // namespace shell
