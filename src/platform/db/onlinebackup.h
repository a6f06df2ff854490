#pragma once

#include "platform/db/serverbackup.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace db {

class Connection;

// Copies between a database open on a connection and a file, through SQLite's online backup:
// pages are read in one read transaction of the open connection, so the copy is the database
// as it stands at one moment, whatever other connections write meanwhile and whatever lies in
// the write-ahead log. Failures raise DbError.

// Writes the database open on `source` to a new file at `targetPath`, protected with
// `password` (empty: unencrypted). The copy is written beside the target under a temporary
// name, then checked to open with the password and to pass SQLite's quick check, and only then
// takes the target's name (replacing a file of that name); a failure leaves no partial file.
// The copy is one self-contained file (rollback journal mode, no -wal or -shm beside it).
// A copy that lacks one of `requiredTables` is a failure too.
// A database on a server is written into the same kind of file from its rows, read in one
// read-only transaction (see serverbackup.h); `indexStatements` gives the indexes its tables get.
void copyDatabaseTo(Connection& source, const QString& targetPath, const QString& password,
                    const QStringList& requiredTables = QStringList(),
                    const IndexStatements& indexStatements = {});

// Checks that the file opens with the password, is a database and passes the quick check;
// returns its table names. The file itself is not changed: the check reads a private copy.
QStringList checkDatabaseFile(const QString& path, const QString& password);

// Replaces the contents of the database open on `target` by those of the file at `sourcePath`,
// through the online backup in one write transaction of `target`, so that other connections to
// the same database see the new contents at their next read. The file must open with the
// password, pass the quick check and hold every table of `requiredTables`; otherwise nothing
// is changed. The chosen file itself is not changed. Onto a server, the file's rows replace the
// server's in one transaction (see serverbackup.h): all of them, or none on a failure.
// A backup under another key than the target's (`targetPassword`, when given) is first
// written row by row into a private file of the target's key.
// Onto a server `missingIndexes` gives the indexes to make in the restore's transaction.
void copyDatabaseFrom(Connection& target, const QString& sourcePath, const QString& password,
                      const QStringList& requiredTables = QStringList(),
                      const std::optional<QString>& targetPassword = std::nullopt,
                      const MissingIndexes& missingIndexes = {});

// Writes the database of the backup file at `sourcePath` (opened with `sourceKey`) into a new
// file at `targetPath` protected with `password`, of the program's page size, checked to open,
// to pass the quick check and to hold the required tables; a failure leaves no file there. The
// chosen file is not changed.
void writeDatabaseFile(const QString& sourcePath, const QString& sourceKey, const QString& targetPath,
                       const QString& password, const QStringList& requiredTables = QStringList());

// Restores the file database open on `target` from the backup without reading a page of the
// database itself, which may be damaged or gone: the backup is written into a new file beside
// it, which then takes the database's name; the file that was there is kept beside it, with its
// log, as "<name>.damaged-yyyyMMdd-hhmmss" (the moment), and a folder that was removed is made
// again. Other programs' writes wait while the files change names; each goes over to the new file
// at its next statement outside a transaction. The connection is closed: the caller opens it
// again. Returns the kept file's path (empty when there was none). A failure before the new
// file takes the name changes nothing.
QString replaceDatabaseFile(Connection& target, const QString& sourcePath, const QString& sourceKey,
                            const QString& password, const QStringList& requiredTables,
                            const QDateTime& moment);

// Gives the file database at `path`, which opens with `formerKey`, the key `key` (its pages
// and rows as they are). Returns false, changing nothing, when the file opens with neither key.
// A program killed at any moment leaves the file whole under one of the two keys: the file is
// written anew beside it under a temporary name, checked and flushed, and takes the name in one
// step while no other program writes. Another program that has the file open, or writes into
// it meanwhile, makes it raise DbError::Kind::Busy, having changed nothing.
bool rekeyFile(const QString& path, const QString& formerKey, const QString& key);

// The same for a database file at `path` that does not open (damaged from its first page, cut,
// not a database, gone): the backup becomes a new file there without a page of that file read,
// and the file is kept beside it as above. Returns the kept file's path (empty when none).
QString replaceUnopenedDatabaseFile(const QString& path, const QString& sourcePath, const QString& sourceKey,
                                    const QString& password, const QStringList& requiredTables,
                                    const QDateTime& moment);

// Whether the first page of an encrypted file opens with the key, whatever follows it: a backup
// cut short or damaged after its first page opens so with its own key, one under another key
// does not.
bool firstPageOpensWith(const QString& path, const QString& key);

// Whether a file that does not open as a database reads as an encrypted one would: whole pages
// of bytes that look random. A backup under another key looks so; a file of text or of one
// repeated byte does not.
bool looksEncrypted(const QString& path);

// Copies the file of a damaged database as it lies, with its write-ahead log beside the copy
// (targetPath + "-wal"), so that whoever tries to save what it holds has it: the online backup
// and its checks cannot copy a damaged file. A failure raises DbError and leaves no copy.
void copyDamagedFileTo(Connection& source, const QString& targetPath);

} // namespace db
