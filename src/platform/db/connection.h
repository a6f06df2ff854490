#pragma once

#include "platform/db/resultset.h"
#include "platform/db/statement.h"

#include <QHash>
#include <QString>
#include <QStringList>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

class ColumnStore;

// One connection to a database file over SQLCipher.
class Connection {
public:
    enum class OpenMode { Existing, CreateIfMissing };

    Connection() = default;
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens the file with the password (empty: an unencrypted file) and checks that it reads.
    // A missing file raises DbError::Kind::FileUnreadable; a file that is not a database or a
    // wrong password NotADatabase; a folder the engine cannot work in FolderNotWritable; each
    // with a message that names the file.
    void open(const QString& path, const QString& password, OpenMode mode = OpenMode::Existing);
    void close();
    bool isOpen() const { return handle_ != nullptr; }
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
    // Raises DbError::Kind::NotADatabase, naming the file, when one of the tables is missing.
    void requireTables(const QStringList& tables);

    int transactionDepth() const { return transactionDepth_; }

    // Once the engine has found the file damaged, the connection writes no more: every statement
    // that would write, every script and every transaction raises DbError::Kind::Corrupt, so that
    // the damage is not built upon. Reads go on, and opening the file again starts afresh (after
    // a restore).
    bool isDamaged() const { return damaged_; }
    void noteDamage() { damaged_ = true; }
    sqlite3* handle() const { return handle_; }

private:
    friend class Transaction;
    sqlite3_stmt* prepare(const Statement& statement);
    void bindValues(sqlite3_stmt* stmt, const Statement& statement);
    [[noreturn]] void fail(const QString& statement, int code);
    void requireOpen(const QString& statement) const;
    void requireUndamaged(const QString& statement) const;
    void finalizeCache();

    sqlite3* handle_ = nullptr;
    QString path_;
    QHash<QString, sqlite3_stmt*> cache_;
    int transactionDepth_ = 0;
    bool damaged_ = false;
};

} // namespace db
