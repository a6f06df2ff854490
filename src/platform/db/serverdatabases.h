#pragma once

#include <QString>

namespace db {

class Connection;

// The databases of one PostgreSQL server, managed through a connection to one of them (never the
// one being made, renamed or dropped). A database name here is a plain name: lower-case ASCII
// letters, digits and '_', starting with a letter, at most 63 characters; anything else raises
// DbError::Kind::Usage before a statement is sent. Names are quoted in the statements all the
// same. These statements run outside any transaction (the server runs them only so).

bool isPlainDatabaseName(const QString& name);
// The connection string of another database (a plain name) on the server that `server` (a libpq
// connection string, address or service name) connects to: every other setting kept.
QString serverForDatabase(const QString& server, const QString& database);
// A plain database name made from any text: letters lower-cased, everything but ASCII letters
// and digits dropped, "db" in front when it would not start with a letter, cut to `limit`.
QString plainDatabaseName(const QString& text, int limit = 63);

bool databaseExists(Connection& server, const QString& name);
// The server's number of the database the connection is on (unique on the server while it
// stands, so it tells two installations' databases apart).
QString currentDatabaseId(Connection& server);
// Programs other than this connection that are connected to the database.
int otherSessionsOn(Connection& server, const QString& name);
// A new empty database with the C collation (so that text sorts as in the embedded file), made
// from template0, with `mark` as its comment (who made it and for what).
void createDatabase(Connection& server, const QString& name, const QString& mark);
// The comment a database was made with; empty when it has none or is missing.
QString databaseMark(Connection& server, const QString& name);
// Drops the database when it is there. One that other programs are connected to is not dropped:
// DbError::Kind::Busy.
void dropDatabase(Connection& server, const QString& name);

// Holds the server-wide lock of one kind of administration (creating and deleting account sets)
// for the life of the object, so that two workstations do not make or drop the same database at
// once. It is not a transaction: other writers go on.
class AdministrationLock {
public:
    explicit AdministrationLock(Connection& server);
    ~AdministrationLock();
    AdministrationLock(const AdministrationLock&) = delete;
    AdministrationLock& operator=(const AdministrationLock&) = delete;

private:
    Connection& server_;
};

} // namespace db
