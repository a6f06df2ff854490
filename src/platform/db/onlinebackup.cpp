#include "platform/db/onlinebackup.h"

#include "platform/db/connection.h"
#include "platform/db/error.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

namespace db {

namespace {

constexpr int busyTimeoutMs = 8000;
constexpr int retryPauseMs = 50;

// A raw handle of the backup's own files, closed when it leaves scope.
class FileHandle {
public:
    FileHandle() = default;
    ~FileHandle() { close(); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    void open(const QString& path, const QString& password, bool create) {
        const QByteArray file = QFile::encodeName(path);
        int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX;
        if (create) flags |= SQLITE_OPEN_CREATE;
        const int rc = sqlite3_open_v2(file.constData(), &handle_, flags, nullptr);
        if (rc != SQLITE_OK) fail(rc, path, "open");
        if (!password.isEmpty()) {
            const QByteArray key = password.toUtf8();
            const int keyed = sqlite3_key(handle_, key.constData(), key.size());
            if (keyed != SQLITE_OK) fail(keyed, path, "key");
        }
        sqlite3_busy_timeout(handle_, busyTimeoutMs);
    }

    // The first read shows a wrong password or a file that is not a database.
    void requireReadable(const QString& path) {
        const int rc = sqlite3_exec(handle_, "select count(*) from sqlite_master", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) fail(rc, path, "first read");
    }

    QStringList column(const char* sql, const QString& path) {
        sqlite3_stmt* stmt = nullptr;
        const int prepared = sqlite3_prepare_v2(handle_, sql, -1, &stmt, nullptr);
        if (prepared != SQLITE_OK) {
            sqlite3_finalize(stmt);
            fail(prepared, path, sql);
        }
        QStringList values;
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            values << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE) fail(rc, path, sql);
        return values;
    }

    void requireIntact(const QString& path) {
        const QStringList check = column("PRAGMA quick_check", path);
        if (check != QStringList{"ok"})
            throw DbError(DbError::Kind::Corrupt, fileMessage(DbError::Kind::Corrupt, path), QString(),
                          check.join("; "));
    }

    QStringList tableNames(const QString& path) {
        return column("select name from sqlite_master where type='table' and name not like 'sqlite%' "
                      "order by name",
                      path);
    }

    // A file the engine cannot open or read is named, whatever the engine's reason.
    [[noreturn]] void fail(int rc, const QString& path, const QString& step) {
        const QString message =
            handle_ ? QString::fromUtf8(sqlite3_errmsg(handle_)) : QString("out of memory");
        const int systemError = handle_ ? sqlite3_system_errno(handle_) : 0;
        close();
        const DbError error = engineError(rc, systemError, message, path);
        if (error.kind() == DbError::Kind::Statement || error.kind() == DbError::Kind::Busy)
            throw DbError(DbError::Kind::FileUnreadable, QString("%1 (%2): %3").arg(path, step, message));
        throw error;
    }

    void close() {
        if (handle_) sqlite3_close(handle_);
        handle_ = nullptr;
    }

    sqlite3* handle() const { return handle_; }

private:
    sqlite3* handle_ = nullptr;
};

void requireIdle(Connection& connection, const char* what) {
    if (!connection.isOpen())
        throw DbError(DbError::Kind::Usage, QString("%1: database is not open").arg(what));
    // A server's database is copied with the server's own tools, not page by page.
    if (!connection.handle())
        throw DbError(DbError::Kind::Usage, QString("%1: the database is on a server, not in a file").arg(what));
    // Inside a transaction of its own connection the copy would carry uncommitted changes.
    if (connection.transactionDepth() > 0)
        throw DbError(DbError::Kind::Usage, QString("%1: not inside a transaction").arg(what));
}

// Whether the database of a raw handle reads whole.
bool passesQuickCheck(sqlite3* handle) {
    sqlite3_stmt* stmt = nullptr;
    bool whole = false;
    if (sqlite3_prepare_v2(handle, "PRAGMA quick_check", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        whole = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) == "ok";
    sqlite3_finalize(stmt);
    return whole;
}

// Copies every page in one step, so one read transaction of the source covers the whole copy.
// A source that another connection holds locked is waited for; the destination's own busy
// handler waits for its locks. Damage is the source's (its pages are read); any other failure
// of the files is the destination's (its pages are written).
void runBackup(sqlite3* destination, const QString& destinationPath, sqlite3* source,
               const QString& sourcePath, const QString& what) {
    sqlite3_backup* backup = sqlite3_backup_init(destination, "main", source, "main");
    if (!backup)
        throw DbError(DbError::Kind::Statement,
                      QString("%1: %2").arg(what, QString::fromUtf8(sqlite3_errmsg(destination))));
    QElapsedTimer waited;
    waited.start();
    int rc;
    while (true) {
        rc = sqlite3_backup_step(backup, -1);
        if ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && waited.elapsed() < busyTimeoutMs) {
            sqlite3_sleep(retryPauseMs);
            continue;
        }
        break;
    }
    const int systemError = sqlite3_system_errno(destination);
    const int finished = sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE || finished != SQLITE_OK) {
        const int code = rc != SQLITE_DONE ? rc : finished;
        const QString message = QString("%1: %2").arg(what, QString::fromUtf8(sqlite3_errstr(code)));
        // SQLCipher reports a page that fails its check as a plain error of the step.
        const bool damage = (code & 0xff) == SQLITE_CORRUPT || (code & 0xff) == SQLITE_NOTADB ||
                            ((code & 0xff) == SQLITE_ERROR && !passesQuickCheck(source));
        DbError error =
            engineError(code, damage ? 0 : systemError, message, damage ? sourcePath : destinationPath);
        if (damage)
            error = DbError(DbError::Kind::Corrupt, fileMessage(DbError::Kind::Corrupt, sourcePath),
                            QString(), message);
        throw error;
    }
}

void removeWithCompanions(const QString& path) {
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + suffix);
}

// A private copy of a chosen file, so that opening it (which may replay or create a journal)
// never changes the file itself.
QString privateCopy(const QTemporaryDir& folder, const QString& path) {
    if (!QFileInfo(path).isFile())
        throw DbError(DbError::Kind::FileUnreadable, QString("could not find file '%1'.").arg(path));
    if (!folder.isValid()) throw DbError(DbError::Kind::Statement, "no temporary folder for " + path);
    const QString copy = folder.filePath("check.db");
    if (!QFile::copy(path, copy))
        throw DbError(DbError::Kind::FileUnreadable, QString("cannot read file '%1'.").arg(path));
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return copy;
}

void openChecked(FileHandle& file, const QString& copy, const QString& shownPath, const QString& password) {
    try {
        file.open(copy, password, false);
        file.requireReadable(copy);
        file.requireIntact(copy);
    } catch (const DbError& error) {
        // The message names the chosen file, not the private copy.
        const QString named = fileMessage(error.kind(), shownPath);
        if (!named.isEmpty() && error.kind() != DbError::Kind::FileUnreadable)
            throw DbError(error.kind(), named, error.statement(), error.detail());
        QString message = error.message();
        message.replace(copy, shownPath);
        throw DbError(error.kind(), message, error.statement(), error.detail());
    }
}

void requireTables(const QStringList& tables, const QStringList& required, const QString& path) {
    for (const QString& table : required)
        if (!tables.contains(table, Qt::CaseInsensitive))
            throw DbError(DbError::Kind::NotADatabase, missingTableMessage(path, table));
}

} // namespace

void copyDatabaseTo(Connection& source, const QString& targetPath, const QString& password,
                    const QStringList& requiredTables) {
    requireIdle(source, "backup");
    const QFileInfo target(targetPath);
    if (!target.absoluteDir().exists())
        throw DbError(DbError::Kind::Statement,
                      QString("folder '%1' does not exist").arg(target.absolutePath()));
    const QString partial = target.absoluteFilePath() + ".part";
    removeWithCompanions(partial);
    try {
        {
            FileHandle copy;
            copy.open(partial, password, true);
            runBackup(copy.handle(), target.absoluteFilePath(), source.handle(), source.path(),
                      "backup to " + partial);
            // One self-contained file: back to the rollback journal, whose header says so.
            if (copy.column("PRAGMA journal_mode=DELETE", partial) != QStringList{"delete"})
                throw DbError(DbError::Kind::Statement, "backup " + partial + " keeps a write-ahead log");
        }
        {
            FileHandle check;
            check.open(partial, password, false);
            check.requireReadable(partial);
            check.requireIntact(partial);
            requireTables(check.tableNames(partial), requiredTables, partial);
        }
        removeWithCompanions(partial + "-journal");
        // rename() replaces a file of the target's name in one step.
        if (std::rename(QFile::encodeName(partial).constData(),
                        QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
            throw DbError(DbError::Kind::Statement, QString("cannot write file '%1'").arg(targetPath));
    } catch (const DbError& error) {
        removeWithCompanions(partial);
        // The copy holds the source's pages as they are: damage found in it is the source's.
        if (error.kind() != DbError::Kind::Corrupt) throw;
        source.noteDamage();
        throw DbError(DbError::Kind::Corrupt, fileMessage(DbError::Kind::Corrupt, source.path()), QString(),
                      error.detail());
    } catch (...) {
        removeWithCompanions(partial);
        throw;
    }
}

QStringList checkDatabaseFile(const QString& path, const QString& password) {
    QTemporaryDir folder;
    const QString copy = privateCopy(folder, path);
    FileHandle file;
    openChecked(file, copy, path, password);
    return file.tableNames(copy);
}

void copyDatabaseFrom(Connection& target, const QString& sourcePath, const QString& password,
                      const QStringList& requiredTables) {
    requireIdle(target, "restore");
    QTemporaryDir folder;
    const QString copy = privateCopy(folder, sourcePath);
    FileHandle source;
    openChecked(source, copy, sourcePath, password);
    requireTables(source.tableNames(copy), requiredTables, sourcePath);
    runBackup(target.handle(), target.path(), source.handle(), sourcePath, "restore from " + sourcePath);
}

void copyDamagedFileTo(Connection& source, const QString& targetPath) {
    if (!source.isOpen()) throw DbError(DbError::Kind::Usage, "copy of a damaged file: database is not open");
    if (!source.handle()) throw DbError(DbError::Kind::Usage, "copy of a damaged file: the database is on a server");
    removeWithCompanions(targetPath);
    for (const char* suffix : {"", "-wal"}) {
        const QString from = source.path() + suffix;
        if (*suffix && !QFileInfo::exists(from)) continue;
        if (!QFile::copy(from, targetPath + suffix)) {
            removeWithCompanions(targetPath);
            throw DbError(DbError::Kind::Statement,
                          QString("cannot copy file '%1' to '%2'").arg(from, targetPath));
        }
    }
}

} // namespace db
