#pragma once

#include "platform/db/resultset.h"
#include "platform/db/statement.h"

#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>
#include <algorithm>
#include <functional>
#include <optional>

struct pg_conn;
struct pg_result;

namespace db {

class ColumnStore;
class DbError;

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
    // Open from open() to close(), also while its connection is lost and not yet made again.
    bool isOpen() const { return opened_; }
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

    // A lost connection: a statement inside a transaction raises ConnectionLost (the server has
    // rolled the transaction back) until the transaction's guard ends it; the first statement
    // after connects again, waiting for a server that is coming back. Once connected again the
    // hook runs before that statement, outside any transaction.
    void setReconnected(std::function<void()> hook) { reconnected_ = std::move(hook); }
    // While pinned (a lock held by the session itself), a lost connection is not made again.
    void pin(bool pinned) { pins_ = pinned ? pins_ + 1 : std::max(0, pins_ - 1); }
    // What the open transaction saves ("单据 XS2612170001"), named in the messages of a COMMIT
    // whose reply was lost; forgotten when the transaction ends.
    void setSubject(const QString& subject) { subject_ = subject; }
    // How long a statement waits for a lock another program holds.
    void setLockTimeout(int milliseconds);
    // The server process of this session (for messages and tests).
    int backendPid() const;
    bool connectionLost() const;
    // Where the server is, "host:port", for messages.
    const QString& serverAddress() const { return address_; }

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
    void requireOpen(const QString& statement);
    pg_conn* connectOnce(QString* failure);
    void applySettings();
    void reconnect(const QString& statement);
    void resolveCutOffCommit();
    void noteBlock();
    DbError lostError(const QString& statement) const;
    void forgetPrepared();
    void keepDeclaredTypes(const QString& sql);

    pg_conn* conn_ = nullptr;
    bool opened_ = false;
    // What open() was given, to connect again with (never shown).
    QString server_;
    QString password_;
    QString description_;
    QString address_;
    bool inTransaction_ = false;
    bool insideBlock_ = false;
    QByteArray transactionId_;
    QString subject_;
    bool reconnecting_ = false;
    bool hookPending_ = false;
    bool runningHook_ = false;
    int pins_ = 0;
    int lockTimeoutMs_ = 8000;
    std::function<void()> reconnected_;

    QHash<QString, Prepared> prepared_;
    int nextName_ = 0;
    int changes_ = 0;
    qint64 lastInsertId_ = 0;
    Traffic traffic_;
};

} // namespace db
