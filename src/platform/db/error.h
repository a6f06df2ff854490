#pragma once

#include <QString>
#include <stdexcept>

namespace db {

// The one error type of the data layer: the engine's message and the statement that failed.
// The kinds that concern the database file itself (all but Statement, Busy and Usage) carry a
// message for the user, in the user's language, that names the file; the engine's own text is
// kept in detail().
class DbError : public std::runtime_error {
public:
    enum class Kind {
        Statement,         // a statement failed
        FileUnreadable,    // the database file is missing or cannot be opened
        NotADatabase,      // the file is not a database of this system, or the password is wrong
        FolderNotWritable, // the folder of the file cannot be written, so the engine cannot work in it
        ReadOnly,          // the database file is read-only: nothing was saved
        DiskFull,          // the disk is full: nothing was saved
        Corrupt,           // the database file is damaged
        Busy,              // another program held the database for longer than the busy timeout
        ConnectionLost,    // the connection to the database server was lost: nothing was saved
        FileGone,          // the path no longer names the open file (its folder removed): nothing was saved
        Usage              // the data layer was used in a way it does not allow
    };

    // What a lost connection left of the action: a transaction cut off before its COMMIT was sent
    // was not saved; one whose COMMIT was sent and whose reply never came is looked up once the
    // connection is back, and stays Unknown when it cannot be.
    enum class Outcome { NotSaved, Unknown };

    DbError(Kind kind, const QString& message, const QString& statement = QString(),
            const QString& detail = QString());

    Kind kind() const { return kind_; }
    // Whether the error concerns a database on a server (its messages name the server).
    bool onServer() const { return onServer_; }
    DbError& setOnServer(bool server = true) {
        onServer_ = server;
        return *this;
    }
    Outcome outcome() const { return outcome_; }
    DbError& setOutcome(Outcome outcome) {
        outcome_ = outcome;
        return *this;
    }
    const QString& message() const { return message_; }
    const QString& statement() const { return statement_; }
    const QString& detail() const { return detail_; }

private:
    Kind kind_;
    QString message_;
    QString statement_;
    QString detail_;
    bool onServer_ = false;
    Outcome outcome_ = Outcome::NotSaved;
};

// The error for an engine result met on the database file at `path`: damage, a file that is no
// database (or a wrong password), a read-only file, a full disk and a folder that cannot be
// written get their kind and the user's message; a busy database is Busy; anything else is a
// Statement error with the engine's message. `systemError` is the errno behind an I/O result.
DbError engineError(int code, int systemError, const QString& engineMessage, const QString& path,
                    const QString& statement = QString());

// The error of a write transaction whose requirement (Connection::requireLater) failed: another
// program changed what it stood on. A write conflict, so that the action runs again whole.
DbError requirementFailed(const QString& statement);

// The user's message for a kind that concerns the database file, naming the file; empty for
// the other kinds.
QString fileMessage(DbError::Kind kind, const QString& path);
// The message for a file that lacks a table it must hold (an empty file holds none).
QString missingTableMessage(const QString& path, const QString& table);

// The user's message for a kind that concerns a database on a server: `database` is its name,
// `server` where it is ("host:port"); `reason` (already in the user's language) what the client
// library said, for a server that cannot be reached. Empty for the other kinds.
QString serverMessage(DbError::Kind kind, const QString& database, const QString& server,
                      const QString& reason = QString());
// The client library's reason for a failed connection in the user's language: the common ones
// by name, any other as a plain "other reason" (the engine's text stays in the error's detail).
QString connectionReason(const QString& libraryMessage);
// Whether a failed connection is worth trying again shortly: a server that is down, starting,
// recovering, shutting down or full of clients, or that did not answer in time.
bool connectionMayComeBack(const QString& libraryMessage);

} // namespace db
