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
#include <memory>
#include <optional>
#include <vector>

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

    // With `unread`, inside a transaction, the statement goes with the next one whose answer is
    // read (see run); its rows changed and its id wait for it.
    void exec(const Statement& statement, bool unread = false,
              const std::shared_ptr<qint64>& insertedId = {});
    ResultSet select(const Statement& statement);
    // Inside a transaction the select goes with the next statement whose answer is read, and its
    // rows go into `rows` then (see Connection::selectLater); outside at once.
    void selectLater(const Statement& statement, const std::shared_ptr<ResultSet>& rows);
    // Reads the answers of whatever is still in the pipeline.
    void settle();
    ColumnStore selectColumns(const Statement& statement);
    void execScript(const QString& sql);

    qint64 lastInsertId();
    // Both read what the statements sent before them did, so they wait for the pipeline.
    int changes();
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
    // The outermost one's start goes with its first statement, in the same round trip; one that
    // takes the administration lock before any statement starts with it exclusive, so two such
    // actions never hold it shared while each waits for the other. A transaction that runs no
    // statement sends nothing. The administration lock, once taken, is held when the call returns.
    void begin(int level);
    // The advisory locks of the (class, key) pairs, in the order given, in one request that goes
    // with the next statement whose answer is read: they are held from then on.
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

    // A requirement (Connection::requireLater) as a statement of its own: it fails, with a
    // division by zero, when the condition gives no row; that failure is raised as
    // requirementFailed.
    static QString requirement(const QString& condition);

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
    // Runs a prepared statement. Inside a transaction a statement whose answer nobody reads
    // (`queue`) goes into the pipeline and returns none: it is sent with the next statement that
    // is read, in the same round trip, and its failure is raised there.
    pg_result* run(const Statement& statement, bool queue = false,
                   const std::shared_ptr<qint64>& insertedId = {},
                   const std::shared_ptr<ResultSet>& rows = {});
    pg_result* runOnce(const Statement& statement, bool queue, const std::shared_ptr<qint64>& insertedId,
                       const std::shared_ptr<ResultSet>& rows);
    // A read: run, and sent again once on a new connection where mayRepeat allows it.
    pg_result* runRead(const Statement& statement, bool queue = false,
                       const std::shared_ptr<ResultSet>& rows = {});
    // The rows changed and the id given, from a statement's result.
    pg_result* finish(pg_result* result, const QString& insertTable, bool givingIds);
    // What was sent into the pipeline and is not read yet.
    enum class Request { Begin, StartLock, Mark, Statement };
    struct Queued {
        Request request;
        QString sql;
        QString insertTable;
        // Where the id an insert gave goes, once read, and the rows of a select read later.
        std::shared_ptr<qint64> insertedId;
        std::shared_ptr<ResultSet> rows;
    };
    bool enterPipeline();
    // Puts the transaction's start into the pipeline.
    void queueStart();
    // Ends the pipeline: reads every result, raises the first failure; returns the last
    // request's result when `keepLast`.
    pg_result* syncQueued(bool keepLast);
    // Ends the pipeline of a transaction that rolls back: its results are not read.
    void discardQueued();
    // Sends a start still waiting on its own (before a statement that cannot go with it).
    void sendStart();
    QByteArray startLock() const;
    // The id (and, without marks, the server's start) from the start's result.
    void keepTransactionId(const pg_result* result);
    void simple(const QString& sql);
    void control(const QString& sql);
    // What PQexec, PQexecParams and their kind do, with the wait for the answer bounded (see
    // awaitAnswer): the request's last result, or its first failure.
    pg_result* request(const QByteArray& sql);
    pg_result* collect();
    // The next result of what was sent, once it has come: a server silent past the notice time is
    // told, and one silent past the bound is cut off (the connection then reads as lost).
    pg_result* nextResult();
    void awaitAnswer();
    // A select outside any transaction that met a lost connection (not a silent server) is sent
    // again once on a new connection: it changes nothing.
    bool mayRepeat() const;
    // The table that marks each write transaction as its own, made on first use.
    void prepareMarks();
    [[noreturn]] void fail(pg_result* result, const QString& statement);
    void requireOpen(const QString& statement);
    pg_conn* connectOnce(QString* failure);
    void applySettings();
    void reconnect(const QString& statement);
    void resolveCutOffCommit();
    // Whether a COMMIT's error answer says that the connection or the server is going (so that
    // the COMMIT may have been made without its answer).
    bool commitAnswerLost() const;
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
    // The open transaction has written (its COMMIT then writes its mark, see resolveCutOffCommit).
    bool wrote_ = false;
    bool marks_ = false;
    QByteArray commitToken_;
    // The last failure's SQLSTATE and statement, and whether the server was cut off as silent.
    QString failedState_;
    QString failedStatement_;
    bool silent_ = false;
    qint64 silentMs_ = 0;
    // The outermost transaction is begun but its start is not sent yet; exclusively when it
    // took the administration lock before its first statement.
    bool startPending_ = false;
    bool startExclusive_ = false;
    std::vector<Queued> queued_;
    bool insideBlock_ = false;
    QByteArray transactionId_;
    QByteArray serverStarted_;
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
