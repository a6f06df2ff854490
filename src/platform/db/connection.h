#pragma once

#include "platform/db/resultset.h"
#include "platform/db/statement.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

class ColumnStore;
class ServerSession;

// One connection to the account database: a file over SQLCipher, or a database on a PostgreSQL
// server. Callers write their statements once for both; the engine is chosen by open().
class Connection {
public:
    enum class OpenMode { Existing, CreateIfMissing };

    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens the file with the password (empty: an unencrypted file) and checks that it reads.
    // A missing file raises DbError::Kind::FileUnreadable; a file that is not a database or a
    // wrong password NotADatabase; a folder the engine cannot work in FolderNotWritable; each
    // with a message that names the file.
    void open(const QString& path, const QString& password, OpenMode mode = OpenMode::Existing);
    // Connects to a database on a server: `server` is a libpq connection string or service
    // name, `password` its password when the string names none (empty: the password file).
    // A server that cannot be reached raises FileUnreadable, a refused password NotADatabase.
    void openServer(const QString& server, const QString& password);
    void close();
    bool isOpen() const { return handle_ != nullptr || server_ != nullptr; }
    // The file, or the server database's name (never its password).
    const QString& path() const { return path_; }

    void exec(const Statement& statement);
    ResultSet select(const Statement& statement);
    // The same rows kept by column in their types, read straight from the engine: a long list
    // never holds a QVariant per cell on the way.
    ColumnStore selectColumns(const Statement& statement);
    // Runs several statements without bound values (schema scripts).
    void execScript(const QString& sql);

    qint64 lastInsertId() const;
    int changes() const;

    // Schema look-ups read the catalogue, so a busy database raises instead of looking empty.
    bool tableExists(const QString& table);
    QVector<ResultSet::Column> tableColumns(const QString& table);
    bool columnExists(const QString& table, const QString& column);
    QStringList tableNames();
    bool indexExists(const QString& index);
    // The last id a table's numbering gave (none before its first), and moving it on to at least
    // `value`: a table rebuilt from a copy goes on numbering where the old one stopped.
    std::optional<qint64> idSequence(const QString& table);
    void raiseIdSequence(const QString& table, qint64 value);
    // Raises DbError::Kind::NotADatabase, naming the file, when one of the tables is missing.
    void requireTables(const QStringList& tables);

    int transactionDepth() const { return transactionDepth_; }

    // The statements sent so far (see Traffic); a bench or test takes the difference around an
    // action.
    Traffic traffic() const;

    // Sees each statement run through exec, select and selectColumns, with its values, before it
    // runs (tests count and read them); an empty one sees none.
    using StatementObserver = std::function<void(const Statement& statement)>;
    void observeStatements(StatementObserver observer) { observer_ = std::move(observer); }

    // Once the engine has found the file damaged, the connection writes no more: every statement
    // that would write, every script and every transaction raises DbError::Kind::Corrupt, so that
    // the damage is not built upon. Reads go on, and opening the file again starts afresh (after
    // a restore).
    bool isDamaged() const { return damaged_; }
    void noteDamage() { damaged_ = true; }
    // The embedded engine's handle; none on a server.
    sqlite3* handle() const { return handle_; }

private:
    friend class Transaction;
    void beginTransaction(int level);
    void commitTransaction(int level);
    void rollbackTransaction(int level);
    sqlite3_stmt* prepare(const Statement& statement);
    void bindValues(sqlite3_stmt* stmt, const Statement& statement);
    [[noreturn]] void fail(const QString& statement, int code);
    void requireOpen(const QString& statement) const;
    void requireUndamaged(const QString& statement) const;
    void finalizeCache();
    void execControl(const QString& sql);

    sqlite3* handle_ = nullptr;
    std::unique_ptr<ServerSession> server_;
    StatementObserver observer_;
    QString path_;
    QHash<QString, sqlite3_stmt*> cache_;
    int transactionDepth_ = 0;
    bool damaged_ = false;
    Traffic traffic_;
};

} // namespace db
