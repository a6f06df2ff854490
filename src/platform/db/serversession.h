#pragma once

#include "platform/db/resultset.h"
#include "platform/db/statement.h"

#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

struct pg_conn;
struct pg_result;

namespace db {

class ColumnStore;

// One session with a PostgreSQL server over libpq, behind Connection. Statements are written
// once for both engines: the session turns '?' into numbered parameters, the table types into
// the server's, and reads results back in the embedded engine's types.
class ServerSession {
public:
    ServerSession() = default;
    ~ServerSession();
    ServerSession(const ServerSession&) = delete;
    ServerSession& operator=(const ServerSession&) = delete;

    // `server` is a libpq connection string ("host=… dbname=…") or a service name; `password`
    // is used when the string names none (empty: the server's password file, if any).
    void open(const QString& server, const QString& password);
    void close();
    bool isOpen() const { return conn_ != nullptr; }
    // The database and where it is, for messages: never the password.
    const QString& description() const { return description_; }

    void exec(const Statement& statement);
    ResultSet select(const Statement& statement);
    ColumnStore selectColumns(const Statement& statement);
    void execScript(const QString& sql);

    qint64 lastInsertId();
    int changes() const { return changes_; }
    const Traffic& traffic() const { return traffic_; }

    bool tableExists(const QString& table);
    QVector<ResultSet::Column> tableColumns(const QString& table);
    QStringList tableNames();
    bool indexExists(const QString& index);
    std::optional<qint64> idSequence(const QString& table);
    void raiseIdSequence(const QString& table, qint64 value);

    // Transactions: the outermost takes the administration lock shared, which every writer of the
    // database takes first, so that an action that must be alone takes it exclusive
    // (takeAdministrationLock) and waits for the writes under way; the inner ones are savepoints.
    void begin(int level);
    // The advisory locks of the (class, key) pairs, in the order given, in one request.
    void takeLocks(const QVector<QPair<int, qint32>>& keys);
    void takeAdministrationLock();
    void commit(int level);
    void rollback(int level);

    // The engine's form of a statement written for both engines (exposed for its tests).
    static QString translate(const QString& sql, int* parameterCount = nullptr);

private:
    struct Prepared {
        QByteArray name;
        int parameters = 0;
        QVector<unsigned> parameterTypes;
        bool insertGivingIds = false;
        QString insertTable;
    };
    const Prepared& prepare(const QString& sql);
    pg_result* run(const Statement& statement);
    void simple(const QString& sql);
    [[noreturn]] void fail(pg_result* result, const QString& statement);
    void requireOpen(const QString& statement) const;
    void forgetPrepared();
    void keepDeclaredTypes(const QString& sql);

    pg_conn* conn_ = nullptr;
    QString description_;
    QHash<QString, Prepared> prepared_;
    int nextName_ = 0;
    int changes_ = 0;
    qint64 lastInsertId_ = 0;
    Traffic traffic_;
};

} // namespace db
