#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace db {

class Connection;

// The backup of a database on a server is the same file as the backup of the embedded one (an
// SQLCipher file protected with the database password), so that one backup restores on either
// engine and the user carries one file whatever the engine, with no server tool of a matching
// version needed to read it.

// The index statements of a table, made in the file beside its table (none when empty).
using IndexStatements = std::function<QStringList(const QString& table)>;
// The statements that make the indexes a database lacks (none when empty), read once its rows
// are in.
using MissingIndexes = std::function<QStringList(Connection& database)>;

// Writes every table of the database on `server` into a new file at `filePath` with `password`:
// each table as the server declares it, its rows, its id numbering and its indexes. The rows are
// read in one read-only transaction that sees one moment of the database, so that the file is
// consistent whatever other workstations write meanwhile, and they are never held up: it takes
// no lock a writer waits for. The file must not exist yet; a failure raises DbError (the caller
// removes what was written).
void fillFileFromServer(Connection& server, const QString& filePath, const QString& password,
                        const IndexStatements& indexStatements = {});

// Replaces the rows of the database on `server` by those of the backup file open on `backup`, in
// one transaction of `server` (which takes the writer lock first): every table of the backup is
// emptied and filled with the backup's rows, a table the server lacks is made, and each table's
// id numbering goes on after the backup's. A failure anywhere rolls all of it back, so the
// database stays as it was. Columns of the backup that the server's table lacks are left out;
// the server's tables that the backup lacks keep their rows. The indexes the database then lacks
// (a table the restore made has its key only) are made in the same transaction, so that the other
// workstations never work on tables without them.
void restoreServerFromFile(Connection& server, Connection& backup, const MissingIndexes& missingIndexes = {});

} // namespace db
