#include "platform/db/onlinebackup.h"

#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/fileopen.h"
#include "platform/db/serverbackup.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <cstdio>
#include <sqlite3.h>
#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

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

    // A new file gets newPageSize (0: the program's own); an existing one opens with its own.
    void open(const QString& path, const QString& password, bool create, int newPageSize = 0) {
        int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX;
        if (create) flags |= SQLITE_OPEN_CREATE;
        const detail::OpenedFile opened = detail::openFile(path, flags, password, busyTimeoutMs, newPageSize);
        handle_ = opened.handle;
        if (opened.rc != SQLITE_OK) fail(opened.rc, path, opened.step);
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

    // A page that fails the cipher's check stops the engine's own check with an error once its
    // rows have said so, or before any: either way the file is damaged.
    void requireIntact(const QString& path) {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(handle_, "PRAGMA quick_check", -1, &stmt, nullptr);
        QStringList check;
        while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            check << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
            rc = SQLITE_OK;
        }
        sqlite3_finalize(stmt);
        const int kind = rc & 0xff;
        if (kind == SQLITE_BUSY || kind == SQLITE_LOCKED || kind == SQLITE_IOERR || kind == SQLITE_NOMEM)
            fail(rc, path, "PRAGMA quick_check");
        if (rc != SQLITE_DONE || check != QStringList{"ok"})
            throw DbError(DbError::Kind::Corrupt, fileMessage(DbError::Kind::Corrupt, path), QString(),
                          check.isEmpty() ? QString::fromUtf8(sqlite3_errmsg(handle_)) : check.join("; "));
    }

    // Copies the whole database into a new file of the page size given (the engine's export).
    void exportTo(const QString& target, const QString& password, int pageSize, const QString& shownPath) {
        // An empty file, made here: the handle was opened without the right to create one.
        QFile empty(target);
        if (!empty.open(QIODevice::WriteOnly))
            throw DbError(DbError::Kind::Statement, QString("cannot write file '%1'").arg(target));
        empty.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        empty.close();
        const QByteArray file = target.toUtf8(), key = password.toUtf8();
        sqlite3_stmt* attach = nullptr;
        int rc = sqlite3_prepare_v2(handle_, "ATTACH DATABASE ?1 AS resized KEY ?2", -1, &attach, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_bind_text(attach, 1, file.constData(), int(file.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(attach, 2, key.constData(), int(key.size()), SQLITE_TRANSIENT);
            rc = sqlite3_step(attach) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(handle_);
        }
        sqlite3_finalize(attach);
        if (rc != SQLITE_OK) fail(rc, shownPath, "attach");
        const QByteArray size = QByteArray(password.isEmpty() ? "PRAGMA resized.page_size = "
                                                              : "PRAGMA resized.cipher_page_size = ") +
                                QByteArray::number(pageSize);
        // The copy takes the format of every file the program makes, before its page size; one
        // transaction, as each table of the export would otherwise wait for its own sync.
        QList<QByteArray> steps;
        if (!password.isEmpty())
            steps << QByteArray(detail::cipherCompatibilityPragma).replace("PRAGMA ", "PRAGMA resized.");
        steps << size << QByteArray("BEGIN") << QByteArray("select sqlcipher_export('resized')")
              << QByteArray("COMMIT");
        for (const QByteArray& sql : std::as_const(steps)) {
            rc = sqlite3_exec(handle_, sql.constData(), nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK) {
                const QString message = QString::fromUtf8(sqlite3_errmsg(handle_));
                if (!sqlite3_get_autocommit(handle_))
                    sqlite3_exec(handle_, "ROLLBACK", nullptr, nullptr, nullptr);
                sqlite3_exec(handle_, "DETACH DATABASE resized", nullptr, nullptr, nullptr);
                throw DbError(DbError::Kind::Statement, QString("%1 (export): %2").arg(shownPath, message));
            }
        }
        sqlite3_exec(handle_, "DETACH DATABASE resized", nullptr, nullptr, nullptr);
    }

    QStringList tableNames(const QString& path) {
        // The tables that hold rows of their own, as Connection::tableNames gives them.
        return column("select name from pragma_table_list where schema='main' and type='table' and name not "
                      "like 'sqlite%' order by name",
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

// Whether a file can be made in the folder, tried rather than read off the permissions.
bool folderTakesFiles(const QString& folder) {
    QTemporaryFile probe(QDir(folder).filePath(".write-probe-XXXXXX"));
    return probe.open();
}

// Whether the folder takes a file of `bytes`: asked where the engine failed to write a copy
// without saying why, to tell a full disk from the rest. The probe is removed again.
bool folderHasRoomFor(const QString& folder, qint64 bytes) {
    QTemporaryFile probe(QDir(folder).filePath(".room-probe-XXXXXX"));
    if (!probe.open()) return false;
    const QByteArray zeros(64 * 1024, '\0');
    for (qint64 written = 0; written < bytes; written += zeros.size())
        if (probe.write(zeros) != zeros.size()) return false;
    return probe.flush();
}

// The bytes the database takes where it lies: its file, or on a server what the server keeps of
// it (a copy filled from its rows writes through a log that is gone once the copy has failed).
qint64 databaseSize(Connection& source) {
    if (source.handle()) return QFileInfo(source.path()).size();
    try {
        return source.select(Statement("select pg_database_size(current_database())")).value(0).toLongLong();
    } catch (const DbError&) {
        return 0;
    }
}

// The failures of writing a copy, told by the copy's own name and folder (never the temporary
// file's, nor the source's).
QString copyNotWrittenMessage(DbError::Kind kind, const QString& target) {
    const QString file = QFileInfo(target).fileName();
    const QString folder = QDir::toNativeSeparators(QFileInfo(target).absolutePath());
    if (kind == DbError::Kind::DiskFull)
        return QString("磁盘空间不足，文件“%1”没有写成（文件夹“%"
                       "2”）。原有的同名文件保持不变，请清理磁盘空间后再试。")
            .arg(file, folder);
    return QString("文件夹“%1”不能写入，文件“%2”没有写成。请检查该文件夹是否存在以及写入权限。")
        .arg(folder, file);
}

// A rename is on the disk once the folder is.
void syncFolder([[maybe_unused]] const QString& folder) {
#ifdef Q_OS_UNIX
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return;
    ::fsync(descriptor);
    ::close(descriptor);
#endif
}

void requireTables(const QStringList& tables, const QStringList& required, const QString& path) {
    for (const QString& table : required)
        if (!tables.contains(table, Qt::CaseInsensitive))
            throw DbError(DbError::Kind::NotADatabase, missingTableMessage(path, table));
}

} // namespace

void copyDatabaseTo(Connection& source, const QString& targetPath, const QString& password,
                    const QStringList& requiredTables, const IndexStatements& indexStatements) {
    requireIdle(source, "backup");
    const QFileInfo target(targetPath);
    if (!target.absoluteDir().exists())
        throw DbError(DbError::Kind::Statement,
                      QString("folder '%1' does not exist").arg(target.absolutePath()));
    if (!folderTakesFiles(target.absolutePath()))
        throw DbError(DbError::Kind::FolderNotWritable,
                      copyNotWrittenMessage(DbError::Kind::FolderNotWritable, targetPath));
    const QString partial = target.absoluteFilePath() + ".part";
    removeWithCompanions(partial);
    try {
        if (!source.handle()) {
            // A server's database becomes the same file, filled from its rows at one moment.
            fillFileFromServer(source, partial, password, indexStatements);
        } else {
            // The copy keeps the source's pages as they are, so it is made with their size.
            FileHandle copy;
            copy.open(partial, password, true, detail::pageSizeOf(source.handle()));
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
        DbError::Kind kind = error.kind();
        // The engine does not always say that the disk is full (a write past the size the
        // system allows the file is a plain I/O error to it): the folder is asked whether it
        // takes a file of the database's size.
        if (kind == DbError::Kind::Statement && error.message().contains("I/O error") &&
            !folderHasRoomFor(target.absolutePath(), databaseSize(source) + 64 * 1024))
            kind = DbError::Kind::DiskFull;
        if (kind == DbError::Kind::DiskFull || kind == DbError::Kind::FolderNotWritable ||
            kind == DbError::Kind::ReadOnly)
            throw DbError(kind, copyNotWrittenMessage(kind, targetPath), error.statement(),
                          error.detail().isEmpty() ? error.message() : error.detail());
        // The copy holds the source's pages as they are: damage found in it is the source's.
        if (error.kind() != DbError::Kind::Corrupt || !source.handle()) throw;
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
                      const QStringList& requiredTables, const std::optional<QString>& targetPassword,
                      const MissingIndexes& missingIndexes) {
    requireIdle(target, "restore");
    QTemporaryDir folder;
    const QString copy = privateCopy(folder, sourcePath);
    FileHandle source;
    openChecked(source, copy, sourcePath, password);
    requireTables(source.tableNames(copy), requiredTables, sourcePath);
    if (!target.handle()) {
        // Onto a server: the backup's rows replace the server's in one transaction of its own.
        source.close();
        Connection backup;
        backup.open(copy, password);
        restoreServerFromFile(target, backup, missingIndexes);
        return;
    }
    const int pageSize = detail::pageSizeOf(target.handle());
    const QString targetKey = targetPassword.value_or(password);
    if (detail::pageSizeOf(source.handle()) == pageSize && targetKey == password) {
        runBackup(target.handle(), target.path(), source.handle(), sourcePath, "restore from " + sourcePath);
        return;
    }
    // The restore copies pages as they are: a file of another page size (one made with the
    // former 1 KiB pages) or under another key is first copied row by row into a private file
    // of the target's.
    const QString resizedPath = folder.filePath("resized.db");
    source.exportTo(resizedPath, targetKey, pageSize, sourcePath);
    FileHandle resized;
    resized.open(resizedPath, targetKey, false);
    runBackup(target.handle(), target.path(), resized.handle(), sourcePath, "restore from " + sourcePath);
}

void writeDatabaseFile(const QString& sourcePath, const QString& sourceKey, const QString& targetPath,
                       const QString& password, const QStringList& requiredTables) {
    QTemporaryDir folder;
    const QString copy = privateCopy(folder, sourcePath);
    FileHandle source;
    openChecked(source, copy, sourcePath, sourceKey);
    requireTables(source.tableNames(copy), requiredTables, sourcePath);
    removeWithCompanions(targetPath);
    try {
        if (sourceKey == password && detail::pageSizeOf(source.handle()) == detail::filePageSize) {
            // Pages as they are; the handle closes before the file is checked.
            FileHandle made;
            made.open(targetPath, password, true, detail::filePageSize);
            runBackup(made.handle(), targetPath, source.handle(), sourcePath, "restore from " + sourcePath);
            made.close();
        } else {
            source.exportTo(targetPath, password, detail::filePageSize, sourcePath);
        }
        FileHandle check;
        check.open(targetPath, password, false);
        check.requireReadable(targetPath);
        check.requireIntact(targetPath);
        requireTables(check.tableNames(targetPath), requiredTables, targetPath);
        if (check.column("PRAGMA journal_mode=DELETE", targetPath) != QStringList{"delete"})
            throw DbError(DbError::Kind::Statement,
                          "restored file " + targetPath + " keeps a write-ahead log");
    } catch (...) {
        removeWithCompanions(targetPath);
        throw;
    }
    removeWithCompanions(targetPath + "-journal");
}

namespace {

bool renameFile(const QString& from, const QString& to) {
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

} // namespace

namespace {

// The restore into a new file of the database at `path` (see replaceDatabaseFile); `old`, when
// given, is a handle of the file there, whose writer lock keeps other programs' writes out
// while the names change.
QString replaceFileAt(const QString& path, sqlite3* old, const QString& sourcePath, const QString& sourceKey,
                      const QString& password, const QStringList& requiredTables, const QDateTime& moment) {
    // A data folder removed under the program is made again for the restored file.
    const QString folder = QFileInfo(path).absolutePath();
    QDir().mkpath(folder);
    if (!folderTakesFiles(folder))
        throw DbError(DbError::Kind::FolderNotWritable,
                      copyNotWrittenMessage(DbError::Kind::FolderNotWritable, path));
    const QString restoring = path + ".restoring";
    writeDatabaseFile(sourcePath, sourceKey, restoring, password, requiredTables);

    // A damaged first page refuses the lock: the names change all the same.
    const bool locked = old && sqlite3_exec(old, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    const auto unlock = [&] {
        if (locked) sqlite3_exec(old, "ROLLBACK", nullptr, nullptr, nullptr);
    };
    QString aside = path + ".damaged-" + moment.toString("yyyyMMdd-hhmmss");
    for (int n = 1; QFileInfo::exists(aside) || QFileInfo::exists(aside + "-wal"); ++n)
        aside = path + ".damaged-" + moment.toString("yyyyMMdd-hhmmss") + "-" + QString::number(n);
    const bool keptFile = QFileInfo::exists(path);
    QStringList moved;
    const auto putBack = [&] {
        for (const QString& suffix : std::as_const(moved))
            renameFile(aside + suffix, path + suffix);
    };
    // The log and shared memory go with the file, so that the new file never reads the old log.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        if (!QFileInfo::exists(path + suffix)) continue;
        if (!renameFile(path + suffix, aside + suffix)) {
            putBack();
            unlock();
            removeWithCompanions(restoring);
            throw DbError(DbError::Kind::FolderNotWritable,
                          copyNotWrittenMessage(DbError::Kind::FolderNotWritable, path), QString(),
                          QString("cannot rename '%1'").arg(path + suffix));
        }
        moved << suffix;
    }
    if (!renameFile(restoring, path)) {
        putBack();
        unlock();
        removeWithCompanions(restoring);
        throw DbError(DbError::Kind::FolderNotWritable,
                      copyNotWrittenMessage(DbError::Kind::FolderNotWritable, path), QString(),
                      QString("cannot rename '%1'").arg(restoring));
    }
    syncFolder(folder);
    return keptFile ? aside : QString();
}

} // namespace

QString replaceDatabaseFile(Connection& target, const QString& sourcePath, const QString& sourceKey,
                            const QString& password, const QStringList& requiredTables,
                            const QDateTime& moment) {
    requireIdle(target, "restore");
    if (!target.handle())
        throw DbError(DbError::Kind::Usage, "restore into a new file: the database is on a server");
    // Other programs write nothing into the old file while the names change, where its writer
    // lock can still be taken.
    sqlite3* old = target.filePlace() == Connection::FilePlace::InPlace ? target.handle() : nullptr;
    const QString kept = replaceFileAt(QFileInfo(target.path()).absoluteFilePath(), old, sourcePath,
                                       sourceKey, password, requiredTables, moment);
    // Closing gives up the lock; the old file's log stays beside it under its new name.
    target.close();
    return kept;
}

QString replaceUnopenedDatabaseFile(const QString& path, const QString& sourcePath, const QString& sourceKey,
                                    const QString& password, const QStringList& requiredTables,
                                    const QDateTime& moment) {
    return replaceFileAt(QFileInfo(path).absoluteFilePath(), nullptr, sourcePath, sourceKey, password,
                         requiredTables, moment);
}

bool rekeyFile(const QString& path, const QString& formerKey, const QString& key) {
    // One program gives a file its key; a second one waits, then finds it done.
    QLockFile lock(path + ".rekey.lock");
    lock.setStaleLockTime(60000);
    if (!lock.tryLock(busyTimeoutMs)) {
        // A program killed while it wrote the lock leaves a file that names no owner, which the
        // lock would take as held until its stale time: nobody holds it.
        qint64 owner = 0;
        QString host, application;
        if (lock.getLockInfo(&owner, &host, &application) || !lock.removeStaleLockFile() ||
            !lock.tryLock(busyTimeoutMs))
            throw DbError(DbError::Kind::Busy,
                          QString("另一个程序正在为数据库文件“%1”更换密钥，请稍后再试！").arg(path));
    }
    {
        const detail::OpenedFile done =
            detail::openFile(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, key, busyTimeoutMs);
        const int rc = done.rc;
        if (done.handle) sqlite3_close(done.handle);
        if (rc == SQLITE_OK) return true;
    }
    FileHandle old;
    try {
        old.open(path, formerKey, false);
    } catch (const DbError& error) {
        if (error.kind() == DbError::Kind::NotADatabase) return false;
        throw;
    }
    // The log goes into the file first, so that every committed row is in what is copied and no
    // log of the former file is left beside the new one (the engine refuses while another
    // program has the file open).
    QStringList mode;
    try {
        mode = old.column("PRAGMA journal_mode=DELETE", path);
    } catch (const DbError&) {
        // Refused as busy: told below.
    }
    if (mode != QStringList{"delete"})
        throw DbError(DbError::Kind::Busy, QString("'%1' is open in another program").arg(path));
    const QStringList tables = old.tableNames(path);
    const QString version = old.column("PRAGMA data_version", path).value(0);
    const QString partial = path + ".rekey";
    removeWithCompanions(partial);
    try {
        old.exportTo(partial, key, detail::pageSizeOf(old.handle()), path);
        {
            FileHandle check;
            check.open(partial, key, false);
            check.requireReadable(partial);
            check.requireIntact(partial);
            if (check.tableNames(partial) != tables)
                throw DbError(DbError::Kind::Statement, "the file with its new key lacks tables: " + partial);
        }
        removeWithCompanions(partial + "-journal");
        // No other program wrote meanwhile, and none writes until the new file has the name.
        if (sqlite3_exec(old.handle(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK ||
            old.column("PRAGMA data_version", path).value(0) != version)
            throw DbError(DbError::Kind::Busy, QString("'%1' was written while it got its key").arg(path));
        // Until this step the file is as it was under its former key; rename() replaces it whole.
        if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(path).constData()) != 0)
            throw DbError(DbError::Kind::FolderNotWritable,
                          copyNotWrittenMessage(DbError::Kind::FolderNotWritable, path));
        syncFolder(QFileInfo(path).absolutePath());
    } catch (...) {
        removeWithCompanions(partial);
        throw;
    }
    return true;
}

bool firstPageOpensWith(const QString& path, const QString& key) {
    if (key.isEmpty()) return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    QTemporaryDir folder;
    if (!folder.isValid()) return false;
    // The page sizes the program has made files with, 4 KiB now and 1 KiB before.
    for (const int pageSize : {detail::filePageSize, 1024}) {
        if (file.size() < pageSize || !file.seek(0)) continue;
        const QString copy = folder.filePath(QString("page%1.db").arg(pageSize));
        {
            QFile page(copy);
            if (!page.open(QIODevice::WriteOnly) || page.write(file.read(pageSize)) != pageSize) continue;
        }
        const detail::OpenedFile opened =
            detail::openFile(copy, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX, key, busyTimeoutMs);
        if (opened.handle) sqlite3_close(opened.handle);
        // Past its first page the copy holds nothing: a read that gets there finds it damaged,
        // which is more than a wrong key gets.
        if ((opened.rc & 0xff) != SQLITE_NOTADB && (opened.rc & 0xff) != SQLITE_CANTOPEN) return true;
    }
    return false;
}

bool looksEncrypted(const QString& path) {
    QFile file(path);
    if (file.size() < 1024 || file.size() % 512 != 0 || !file.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = file.read(1024);
    if (head.startsWith("SQLite format 3")) return false;
    // 1,024 random bytes take about 250 of the 256 values; text or a repeated byte far fewer.
    bool seen[256] = {};
    int distinct = 0;
    for (const char c : head)
        if (!seen[static_cast<unsigned char>(c)]) {
            seen[static_cast<unsigned char>(c)] = true;
            ++distinct;
        }
    return distinct >= 200;
}

void copyDamagedFileTo(Connection& source, const QString& targetPath) {
    if (!source.isOpen()) throw DbError(DbError::Kind::Usage, "copy of a damaged file: database is not open");
    if (!source.handle())
        throw DbError(DbError::Kind::Usage, "copy of a damaged file: the database is on a server");
    if (!folderTakesFiles(QFileInfo(targetPath).absolutePath()))
        throw DbError(DbError::Kind::FolderNotWritable,
                      copyNotWrittenMessage(DbError::Kind::FolderNotWritable, targetPath));
    // Copied under temporary names and renamed only when both copies are whole.
    QStringList copied;
    const auto removeCopies = [&copied] {
        for (const QString& path : std::as_const(copied))
            QFile::remove(path);
    };
    for (const char* suffix : {"", "-wal"}) {
        const QString from = source.path() + suffix;
        if (*suffix && !QFileInfo::exists(from)) continue;
        const QString partial = targetPath + suffix + ".part";
        QFile::remove(partial);
        copied << partial;
        const bool copiedWhole = QFile::copy(from, partial);
        QFile::setPermissions(partial, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (!copiedWhole) {
            removeCopies();
            throw DbError(DbError::Kind::Statement,
                          QString("文件“%1”没有写成（文件夹“%2”），磁盘空间可能不足。")
                              .arg(QFileInfo(targetPath).fileName(),
                                   QDir::toNativeSeparators(QFileInfo(targetPath).absolutePath())),
                          QString(), QString("cannot copy file '%1' to '%2'").arg(from, partial));
        }
    }
    removeWithCompanions(targetPath);
    for (const QString& partial : std::as_const(copied)) {
        const QString final = partial.chopped(5);
        if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(final).constData()) != 0) {
            removeCopies();
            throw DbError(DbError::Kind::Statement,
                          QString("cannot rename '%1' to '%2'").arg(partial, final));
        }
    }
}

} // namespace db
