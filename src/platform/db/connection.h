#pragma once

#include "platform/db/resultset.h"
#include "platform/db/statement.h"

#include <QHash>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

namespace detail {
class WriterQueue;
}

class ColumnStore;
class ServerSession;

// What a program waiting for its database server says to the user: Waiting while it tries to
// connect again (the text says how long), WaitOver once it stops trying, Saved when a COMMIT whose
// reply was lost turns out to have been saved (the text says what). Without one nothing is shown;
// the data layer never asks a question.
enum class ServerNotice { Waiting, WaitOver, Saved };
void setServerNotice(std::function<void(ServerNotice kind, const QString& text)> notice);
// How long the first statement after a lost connection waits for the server to come back (a
// restart takes half a minute); 60 s unless set.
void setReconnectWait(int milliseconds);
// How long a statement waits for the server's answer: after `noticeMs` the Waiting notice says
// how long it has waited; after `boundMs` the connection is taken for lost (a server that stopped
// answering), the action rolled back and told, and the next action connects again. A transaction
// left open on the server (a workstation gone) is ended by the server after `idleTransactionMs`.
// 5 s, 60 s and 120 s unless set.
void setServerWaits(int noticeMs, int boundMs, int idleTransactionMs);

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
    // A write whose answer the caller does not read (neither changes() nor lastInsertId() right
    // after it): inside a transaction on a server it goes with the next statement whose answer is
    // read, in the same round trip, and a failure of it is raised there. Elsewhere exec.
    void execUnread(const Statement& statement);
    // The same for an insert whose id the caller takes later: `insertedId` holds it once the
    // insert's answer is read (at once on the file; on a server by the next statement whose answer
    // is read, or by lastInsertId()).
    void execUnread(const Statement& statement, const std::shared_ptr<qint64>& insertedId);
    ResultSet select(const Statement& statement);
    // On a server inside a write transaction: reads the select now, in the round trip of the
    // statements before it, and keeps the answer for the same select asked next, also after the
    // commit, as long as no other statement runs in between (a screen reading what its write
    // changed costs no round trip of its own). Nothing elsewhere.
    void readAhead(const Statement& statement);
    // A select whose rows the caller takes later: on a server inside a transaction it goes with the
    // next statement whose answer is read, or with settle(); its rows are in the answer from then
    // on. Elsewhere it is read at once. A failure of it is raised where it is read.
    std::shared_ptr<ResultSet> selectLater(const Statement& statement);
    // Reads every answer still coming on a server; nothing elsewhere.
    void settle();
    // Inside a write transaction: a condition the transaction stands on, which the select giving a
    // row tells. On a server it goes unread with the next statement whose answer is read (the
    // COMMIT's round trip included) and is tested there, under the locks taken before it; on the
    // file it is tested at once. When it gives no row the transaction fails as a write conflict
    // (DbError::Kind::Busy): another program changed what it stood on, and retryWrites runs the
    // action again whole.
    void requireLater(const Statement& condition);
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
    // The tables that hold rows, in name order.
    QStringList tableNames();
    bool indexExists(const QString& index);
    // Every index's name, in one read (names as the catalogue keeps them).
    QStringList indexNames();
    // Keeps the part of each page of the table (in percent) free for the new versions of its rows
    // that later updates write, so that an update touching no indexed column stays in its page
    // (on a server, whose updates write a new version of the row); nothing on the file, whose rows
    // are changed in place.
    void keepPageRoom(const QString& table, int percent);
    // The tables among `percents` (table and the percent keepPageRoom is given for it) whose pages
    // keep less room than that: a table made before it was given its room. Read from the
    // catalogue in one statement; tables that do not exist are left out, and so is every table on
    // the file, which keeps no room.
    QStringList tablesShortOfPageRoom(const QHash<QString, int>& percents);
    // The same, judged by the fill factors the catalogue read gave (db::columnNamesByTable), with
    // no statement of its own.
    static QStringList tablesShortOfPageRoom(const QHash<QString, int>& percents,
                                             const QHash<QString, int>& storedFillFactors);
    // The last id a table's numbering gave (none before its first), and moving it on to at least
    // `value`: a table rebuilt from a copy goes on numbering where the old one stopped.
    std::optional<qint64> idSequence(const QString& table);
    void raiseIdSequence(const QString& table, qint64 value);
    // Raises DbError::Kind::NotADatabase, naming the file, when one of the tables is missing.
    void requireTables(const QStringList& tables);

    int transactionDepth() const { return transactionDepth_; }

    // A lost connection to a server is made again by the first statement outside a transaction
    // (see ServerSession); then the hook runs first, outside any transaction, so that the program
    // writes again what it keeps of itself in the database. The file never loses its connection.
    void setReconnectedHook(std::function<void(Connection& connection)> hook);
    // While pinned the connection is not made again (the session holds a lock of its own).
    void pinSession(bool pinned);
    // What the open write transaction saves ("单据 XS2612170001"), for the message of a COMMIT
    // whose reply was lost.
    void setTransactionSubject(const QString& subject);
    // How long a statement or a transaction's start waits for what another program holds.
    void setLockTimeout(int milliseconds);
    // Runs just before the outermost COMMIT goes to the engine (tests hold or fail it there).
    void setCommitHook(std::function<void()> hook);
    // The server process of this connection; 0 on the file.
    int serverProcess() const;
    // True once a connection to a server is known lost and not yet made again (work in the
    // background waits for the user's next action to connect again).
    bool connectionLost() const;

    // Write locks (see writelocks.h). Whether writers of this database run side by side and
    // serialise on narrow locks (a server), or one after another (the file: one writer).
    bool writesSideBySide() const { return server_ != nullptr; }
    // Inside a write transaction: takes the locks of the sorted (class, key hash) pairs that
    // this transaction does not hold yet, in that order; nothing on the file. On a server the
    // request goes with the next statement whose answer is read: the locks are held from then on,
    // and one that times out is raised there.
    void takeLocks(const QVector<QPair<int, qint32>>& sorted);
    void takeAdministrationLock();
    // Runs just before the outermost transaction commits (a write deferred to the end, so that
    // the lock it needs is held only for the end); dropped when the transaction rolls back.
    void beforeCommit(std::function<void()> work);
    // Tells the outermost transactions apart: a new number at each one's start.
    quint64 transactionSerial() const { return transactionSerial_; }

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
    // Whether the path still names the file that was opened: a folder removed under the program
    // leaves it Gone, a restore that put a new file in its place Replaced. On a server InPlace.
    // Outside a transaction each statement first opens a file that replaced the open one; a
    // write (and every transaction) on a file that is Gone raises DbError::Kind::FileGone.
    enum class FilePlace { InPlace, Gone, Replaced };
    FilePlace filePlace() const;
    // The embedded engine's handle; none on a server.
    sqlite3* handle() const { return handle_; }

private:
    friend class Transaction;
    friend class Prepared;
    friend class Cursor;
    void beginTransaction(int level);
    void commitTransaction(int level);
    void rollbackTransaction(int level);
    sqlite3_stmt* prepare(const Statement& statement);
    // A statement of its own, outside the cache: the caller finalizes it.
    sqlite3_stmt* prepareOwn(const QString& sql);
    void bindValues(sqlite3_stmt* stmt, const Statement& statement);
    [[noreturn]] void fail(const QString& statement, int code);
    void requireOpen(const QString& statement) const;
    void requireUndamaged(const QString& statement) const;
    void finalizeCache();
    void execControl(const QString& sql);
    // Opens a file that replaced the open one; returns whether the path names no file.
    bool followFile(const QString& statement);
    [[noreturn]] void failGone(const QString& statement) const;

    sqlite3* handle_ = nullptr;
    std::unique_ptr<ServerSession> server_;
    StatementObserver observer_;
    std::function<void(Connection&)> reconnectedHook_;
    std::function<void()> commitHook_;
    int lockTimeoutMs_ = 8000;
    QString path_;
    QHash<QString, sqlite3_stmt*> cache_;
    int transactionDepth_ = 0;
    QSet<quint64> heldLocks_;
    quint64 transactionSerial_ = 0;
    std::vector<std::function<void()>> beforeCommit_;
    void endTransactionState();
    bool damaged_ = false;
    Traffic traffic_;
    // A select read ahead and its answer (see readAhead).
    std::optional<std::pair<Statement, ResultSet>> readAhead_;
    // The open file's device and inode, and its password, to follow a file put in its place.
    unsigned long long fileDevice_ = 0;
    unsigned long long fileInode_ = 0;
    QString password_;
    // The file's writers wait their turn here (see detail::WriterQueue); made at the first open.
    std::unique_ptr<detail::WriterQueue> writerQueue_;
    detail::WriterQueue& writerQueue();
};

// A statement prepared once and run many times, its values set one by one in their types and kept
// until set again: a walk that writes row after row neither looks the text up nor wraps each value
// in a QVariant. The observer sees each run with its values, as through exec. On a server each run
// goes through exec. Lives within the connection's life.
class Prepared {
public:
    Prepared(Connection& connection, const QString& sql);
    ~Prepared();
    Prepared(const Prepared&) = delete;
    Prepared& operator=(const Prepared&) = delete;

    // Placeholders count from 0. A real is rounded to the places a stored amount keeps, as exec does.
    void bind(int index, double value);
    void bind(int index, qint64 value);
    void bind(int index, const QVariant& value);
    void step();

private:
    void keep(int index, const QVariant& value);

    Connection& connection_;
    Statement statement_;
    sqlite3_stmt* stmt_ = nullptr;
    bool writes_ = true;
};

// The rows of a select read one at a time, each cell in its type, for a walk that needs each row
// once: no list of every row is built. Cells read as a ColumnStore of the same select gives them.
// On a server the rows come in one request and are handed out the same way. The observer sees the
// select as through selectColumns. A walk writes its changes after the last row: rows changed
// under a running read may be seen again. Lives within the connection's life.
class Cursor {
public:
    Cursor(Connection& connection, const Statement& statement);
    ~Cursor();
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    // Moves to the next row; false after the last.
    bool next();
    bool isNull(int column) const;
    bool isInteger(int column) const;
    // Only for a whole-number cell.
    qint64 integer(int column) const;
    // Whole numbers and reals as stored; a text as its number, NULL as 0.
    double number(int column) const;
    // A text as it is; other cells through QVariant.
    QString text(int column) const;
    QVariant value(int column) const;

private:
    Connection& connection_;
    QString sql_;
    sqlite3_stmt* stmt_ = nullptr;
    std::unique_ptr<ColumnStore> rows_;
    int row_ = -1;
};

} // namespace db
