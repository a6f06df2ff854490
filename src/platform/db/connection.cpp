/*
 * Runs SQL over one of two back ends: a SQLite file behind handle_, or a session in server_ that
 * calls are handed to when it is set. A local statement outside a transaction first checks that
 * its file is still the one opened, then is prepared, bound and stepped; an engine error ends in
 * fail(), which can set damaged_ and so stop later writes. Transactions go by level: 0 is the real
 * one and takes the writers' turn before the engine's lock, higher levels are savepoints. Prepared
 * and Cursor own statements outside the cache and use the connection's state directly, so the
 * connection must outlive them.
 */
#include "platform/db/connection.h"
#include "platform/db/writtentexts.h"

#include "platform/db/columnstore.h"
#include "platform/db/error.h"
#include "platform/db/fileopen.h"
#include "platform/db/serversession.h"
#include "platform/db/valuelist.h"
#include "platform/db/valuetext.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <sqlite3.h>
#include <thread>

namespace db {

namespace {
// The wait for a lock unless setLockTimeout chose another; waitForTurn is held to this figure.
constexpr int busyTimeoutMs = 8000;
// Reaching this number empties the whole cache rather than dropping the oldest entry, so no order
// of use has to be kept.
constexpr int statementCacheLimit = 256;

QString engineMessage(sqlite3* handle) {
    return handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QString("database is not open");
}

// Placeholders count from 1 here. Whole numbers of any width go in as 64 bits, reals are rounded
// first, and a type without a case of its own is stored as the text its QVariant gives.
int bindValue(sqlite3_stmt* stmt, int at, const QVariant& v) {
    if (!v.isValid() || v.isNull()) return sqlite3_bind_null(stmt, at);
    switch (v.typeId()) {
    case QMetaType::Bool:
        return sqlite3_bind_int(stmt, at, v.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return sqlite3_bind_int64(stmt, at, v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(stmt, at, roundToStorage(v.toDouble()));
    case QMetaType::QByteArray: {
        const QByteArray bytes = v.toByteArray();
        // SQLITE_TRANSIENT makes the engine copy the bytes at once. It has to: the array dies when
        // this function returns, before the statement is stepped. The same holds for the text
        // below.
        return sqlite3_bind_blob(stmt, at, bytes.constData(), bytes.size(), SQLITE_TRANSIENT);
    }
    default: {
        const QByteArray text = v.toString().toUtf8();
        return sqlite3_bind_text(stmt, at, text.constData(), text.size(), SQLITE_TRANSIENT);
    }
    }
}

// Waiting for another program's write on the file. The engine's own timeout sleeps ever longer
// (up to 100 ms between tries), so a program that writes in a tight loop can take the lock again
// every time before the waiting one looks, and the waiting one gives up with "database is locked"
// although each write was short. Looking every millisecond or two, with a random part so that
// the waiting programs do not look in step, finds the lock free between two writes; the whole
// wait is still bounded by the timeout.
int waitForTurn(void*, int tries) {
    thread_local QElapsedTimer waiting;
    thread_local quint32 seed = 0;
    // The engine counts the tries of one wait from 0, so a try of 0 starts the clock anew. The
    // seed is made once per thread, from the process number, so that two programs draw different
    // pauses; 0 means not yet made.
    if (tries == 0) {
        waiting.start();
        if (seed == 0) seed = quint32(QCoreApplication::applicationPid()) * 2654435761u + 1;
    }
    // Returning 0 ends the wait, and the engine then reports SQLITE_BUSY to the statement; 1 makes
    // it try the lock again.
    if (waiting.elapsed() >= busyTimeoutMs) return 0;
    seed = seed * 1664525u + 1013904223u;
    // The top bits of the seed give the random part. The first 20 tries pause 200 to 1220
    // microseconds (200 + 255 * 4), later ones 1000 to 2023 (1000 + 1023), so a long wait costs
    // less processor time.
    const int micros = tries < 20 ? 200 + int(seed >> 24) * 4 : 1000 + int(seed >> 22);
    std::this_thread::sleep_for(std::chrono::microseconds(micros));
    return 1;
}

// A cache that holds the indexes a till and the postings walk on every scan and line (the
// engine's default is 2 MB): 64 MB, given back when the connection closes.
constexpr const char* cacheSizePragma = "PRAGMA cache_size=-65536";

} // namespace

Connection::Connection() = default;

Connection::~Connection() {
    close();
}

// Guards only the local handle's or session's presence; callers put it before the first use of
// handle_, since fail() itself reads that handle.
void Connection::requireOpen(const QString& statement) const {
    if (!isOpen()) throw DbError(DbError::Kind::Statement, "database is not open", statement);
}

// Reopening is allowed: what was open is closed first. On any failure it throws and the connection
// stays closed.
void Connection::open(const QString& path, const QString& password, OpenMode mode) {
    close();
    if (mode == OpenMode::Existing && !QFileInfo::exists(path))
        throw DbError(DbError::Kind::FileUnreadable, QString("could not find file '%1'.").arg(path));
    // The engine takes an empty file for a new database and writes its header into it; a file
    // that is meant to be there already and is empty is no database, and stays as it is.
    if (mode == OpenMode::Existing && QFileInfo(path).isFile() && QFileInfo(path).size() == 0)
        throw DbError(
            DbError::Kind::NotADatabase,
            QString("数据库文件“%1”是空的（0字节），不是本系统的数据库。").arg(QFileInfo(path).fileName()));
    // FULLMUTEX lets the engine serialise calls on the handle. Without the CREATE flag, a file
    // that vanished since the check above is an error and not a new empty database.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX;
    if (mode == OpenMode::CreateIfMissing) flags |= SQLITE_OPEN_CREATE;
    sqlite3* handle = nullptr;
    // Takes handle by reference because it is filled in only later. The message and system error
    // are read before sqlite3_close, as they belong to the handle.
    auto failOpen = [&](int rc, const QString& step) {
        const QString message = engineMessage(handle);
        const int systemError = handle ? sqlite3_system_errno(handle) : 0;
        sqlite3_close(handle);
        const DbError error = engineError(rc, systemError, message, path);
        // A file that the engine cannot open is named whatever the reason, so that the error
        // handler knows it for the database file.
        if (error.kind() == DbError::Kind::Statement || error.kind() == DbError::Kind::Busy)
            throw DbError(DbError::Kind::FileUnreadable,
                          QString("cannot read database %1 (%2): %3").arg(path, step, message));
        throw error;
    };
    const detail::OpenedFile opened = detail::openFile(path, flags, password, busyTimeoutMs);
    handle = opened.handle;
    if (opened.rc != SQLITE_OK) failOpen(opened.rc, opened.step);
    for (const auto& [sql, step] :
         {std::pair("PRAGMA journal_mode=WAL", "journal mode"),
          std::pair("PRAGMA synchronous=FULL", "synchronous"), std::pair(cacheSizePragma, "cache size")}) {
        const int done = sqlite3_exec(handle, sql, nullptr, nullptr, nullptr);
        if (done != SQLITE_OK) failOpen(done, step);
    }
    // From here on a lock held by another program is waited for by waitForTurn, in place of the
    // wait that openFile was given.
    sqlite3_busy_handler(handle, &waitForTurn, nullptr);
    // The member is set only now that every step has succeeded; until then failOpen closes the
    // local handle and nothing half open is left behind.
    handle_ = handle;
    // A handle has one busy handler, so a timeout that differs from the default replaces
    // waitForTurn with the engine's own wait.
    if (lockTimeoutMs_ != busyTimeoutMs) sqlite3_busy_timeout(handle_, lockTimeoutMs_);
    path_ = path;
    password_ = password;
    // Taken after the opening, when a file that had to be created exists. filePlace() later
    // compares the path against this device and inode to notice a file put in its place.
    const detail::FileIdentity identity = detail::identityOf(path);
    fileDevice_ = identity.device;
    fileInode_ = identity.inode;
    writerQueue().attach(identity);
    traffic_ = {};
    transactionDepth_ = 0;
    damaged_ = false;
}

void Connection::openServer(const QString& server, const QString& password) {
    close();
    auto session = std::make_unique<ServerSession>();
    session->open(server, password);
    if (lockTimeoutMs_ != busyTimeoutMs) session->setLockTimeout(lockTimeoutMs_);
    // The hook is looked up when the session reconnects, not now, so it may be set after opening.
    // The lambda holds this connection's address, which stays good because the connection owns the
    // session.
    session->setReconnected([this] {
        if (reconnectedHook_) reconnectedHook_(*this);
    });

    path_ = session->description();
    // Stored only after the session opened: if that throws, server_ stays empty and the connection
    // counts as closed.
    server_ = std::move(session);
    transactionDepth_ = 0;
    damaged_ = false;
}

// Every statement that prepare() handed out is dead after this, so no caller may hold one across
// it. Statements of Prepared and Cursor are not in the cache and live on.
void Connection::finalizeCache() {
    for (sqlite3_stmt* stmt : std::as_const(cache_))
        sqlite3_finalize(stmt);
    cache_.clear();
}

// Made on first use, because close() destroys the queue and a connection may be opened again.
detail::WriterQueue& Connection::writerQueue() {
    if (!writerQueue_) writerQueue_ = std::make_unique<detail::WriterQueue>();
    return *writerQueue_;
}

// May be called at any time, also twice or on a connection that was never opened. Work waiting for
// a commit is dropped, not run.
void Connection::close() {
    readAhead_.reset();
    endTransactionState();
    if (server_) {
        server_.reset();
        transactionDepth_ = 0;
        return;
    }
    if (!handle_) return;
    // The order matters: sqlite3_close refuses while statements are left, and the open transaction
    // is rolled back before the writers' turn is given up, so the next writer finds the engine's
    // lock free.
    finalizeCache();
    if (transactionDepth_ > 0) sqlite3_exec(handle_, "ROLLBACK", nullptr, nullptr, nullptr);
    writerQueue_.reset();
    // The log and shared memory beside the path may be another file's now: the engine must not
    // delete them as this one's.
    if (filePlace() != FilePlace::InPlace) {
        int persist = 1;
        sqlite3_file_control(handle_, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
    }
    sqlite3_close(handle_);
    handle_ = nullptr;
    transactionDepth_ = 0;
}

// Turns the engine's last error into a DbError and throws it; it never returns. It must be called
// before another engine call on the handle, which could overwrite the message.
void Connection::fail(const QString& statement, int code) {
    DbError error =
        engineError(code, sqlite3_system_errno(handle_), engineMessage(handle_), path_, statement);
    // A file that read as a database when it was opened and no longer does is damaged.
    if (error.kind() == DbError::Kind::NotADatabase)
        error = DbError(DbError::Kind::Corrupt, fileMessage(DbError::Kind::Corrupt, path_), statement,
                        error.detail());
    // The flag stays until the next open. Reads are still let through, so data can be rescued, but
    // requireUndamaged refuses writes from now on.
    if (error.kind() == DbError::Kind::Corrupt) damaged_ = true;
    throw error;
}

Connection::FilePlace Connection::filePlace() const {
    // An in-memory or temporary database has no file to follow.
    if (!handle_ || fileInode_ == 0) return FilePlace::InPlace;
    // A path can keep its name while the file behind it changes, so the device and inode are
    // compared and not the name.
    const detail::FileIdentity now = detail::identityOf(path_);
    if (!now.exists) return FilePlace::Gone;
    return now.device == fileDevice_ && now.inode == fileInode_ ? FilePlace::InPlace : FilePlace::Replaced;
}

// Returns true only when the file is gone. When it was replaced, the connection reopens on the new
// file and returns false, as for a file in place. Call it outside a transaction only, since
// reopening closes the handle and rolls back what is open.
bool Connection::followFile(const QString& statement) {
    const FilePlace place = filePlace();
    if (place != FilePlace::Replaced) return place == FilePlace::Gone;
    // Another program restored the database into a new file: this connection goes over to it,
    // unless a statement of its own still runs on the old one.
    finalizeCache();
    // With the cache emptied, a statement still found belongs to a Cursor under way or to a living
    // Prepared. Its handle cannot be closed under it, so the call is refused.
    if (sqlite3_next_stmt(handle_, nullptr))
        throw DbError(
            DbError::Kind::FileGone,
            QString("数据库文件“%1”已被替换（已从备份恢复），本次操作没有保存。请退出系统后重新启动。")
                .arg(QFileInfo(path_).fileName()),
            statement);
    // Copies, so that the arguments open() takes by reference are not the very members it assigns.
    const QString path = path_, password = password_;
    open(path, password);
    return false;
}

void Connection::failGone(const QString& statement) const {
    throw DbError(DbError::Kind::FileGone, fileMessage(DbError::Kind::FileGone, path_), statement);
}

void Connection::requireUndamaged(const QString& statement) const {
    if (damaged_)
        throw DbError(DbError::Kind::Corrupt, fileMessage(DbError::Kind::Corrupt, path_), statement,
                      "writes stopped after the file was found damaged");
}

// The returned statement is shared by all uses of the same SQL text and stays the cache's
// property: callers must reset it and never finalize it. It lasts until the cache is next emptied,
// which a later prepare() can do.
sqlite3_stmt* Connection::prepare(const Statement& statement) {
    requireOpen(statement.sql);
    ++traffic_.statements;
    auto found = cache_.find(statement.sql);
    if (found != cache_.end()) {
        sqlite3_stmt* stmt = found.value();
        sqlite3_reset(stmt);
        // A reset alone keeps the old values; clearing them means no value of an earlier use can
        // reach this one.
        sqlite3_clear_bindings(stmt);
        return stmt;
    }
    sqlite3_stmt* stmt = prepareOwn(statement.sql);
    // The new statement is compiled before the sweep and inserted after it, so it survives. With
    // 256 entries held, the next new text leaves a cache of one.
    if (cache_.size() >= statementCacheLimit) finalizeCache();
    cache_.insert(statement.sql, stmt);
    return stmt;
}

// Compiles a statement that the caller owns and must finalize. It counts no traffic and does not
// check that the connection is open; that is left to the caller.
sqlite3_stmt* Connection::prepareOwn(const QString& sql) {
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(handle_, text.constData(), text.size(), &stmt, &tail);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        fail(sql, rc);
    }
    // SQLite reports success without a statement for blank text or a lone comment.
    if (!stmt) throw DbError(DbError::Kind::Usage, "empty statement", sql);
    // The tail points into text, which must still be alive here. "select 1;" and "select 1; ;"
    // pass, while "select 1; select 2" is refused: the engine compiles just the first statement,
    // and the second would be dropped in silence.
    if (tail && *tail && QByteArray(tail).trimmed().size() > 0 && QByteArray(tail).trimmed() != ";") {
        sqlite3_finalize(stmt);
        throw DbError(DbError::Kind::Usage, "one statement at a time", sql);
    }
    return stmt;
}

// The counts must agree before anything is bound, because the engine would take a placeholder
// without a value as NULL and store it without an error.
void Connection::bindValues(sqlite3_stmt* stmt, const Statement& statement) {
    const int expected = sqlite3_bind_parameter_count(stmt);
    if (expected != statement.values.size())
        throw DbError(
            DbError::Kind::Usage,
            QString("statement has %1 placeholders but %2 values").arg(expected).arg(statement.values.size()),
            statement.sql);
    for (int i = 0; i < statement.values.size(); ++i) {
        const int rc = bindValue(stmt, i + 1, statement.values[i]);
        if (rc != SQLITE_OK) fail(statement.sql, rc);
    }
}

void Connection::execUnread(const Statement& given) {
    execUnread(given, nullptr);
}

// On a server the write is handed to the session together with a flag for an open transaction and
// the place for the new id. Locally it runs at once.
void Connection::execUnread(const Statement& given, const std::shared_ptr<qint64>& insertedId) {
    if (!server_) {
        exec(given);
        // Read straight after the insert, since the next insert on this connection replaces the
        // id.
        if (insertedId) *insertedId = lastInsertId();
        return;
    }
    readAhead_.reset();
    Statement cleaned;
    const Statement& statement = withoutNul(given, cleaned);
    checkWrittenTexts(statement);
    if (observer_) observer_(statement);
    server_->exec(statement, transactionDepth_ > 0, insertedId);
}

void Connection::exec(const Statement& given) {
    // A write may change what the kept answer was read from, so that answer is dropped before
    // anything else.
    readAhead_.reset();
    // Room for a changed copy of the statement. It is declared here because the reference below
    // may point to it and needs it until the end of the call.
    Statement cleaned;
    const Statement& statement = withoutNul(given, cleaned);
    checkWrittenTexts(statement);
    if (observer_) observer_(statement);
    if (server_) return server_->exec(statement);
    // Comes before prepare(): following a replaced file closes the handle, and a statement
    // prepared earlier would die with it. Inside a transaction the file is not followed, as that
    // would lose the transaction.
    const bool gone = transactionDepth_ == 0 && handle_ && followFile(statement.sql);
    sqlite3_stmt* stmt = prepare(statement);
    // The engine itself says whether the statement writes, so the SQL need not be read for it. A
    // read goes on even with the file gone or damaged.
    if (!sqlite3_stmt_readonly(stmt)) {
        if (gone) failGone(statement.sql);
        requireUndamaged(statement.sql);
    }
    bindValues(stmt, statement);
    int rc;
    // Rows are stepped over unread, so a statement that returns some still runs to its end.
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        sqlite3_reset(stmt);
        fail(statement.sql, rc);
    }
    sqlite3_reset(stmt);
    // Schema changes make cached statements stale. Read without copying the text: a walk runs
    // its update once a row.
    QStringView head(statement.sql);
    while (!head.isEmpty() && head.front().isSpace())
        head = head.mid(1);
    // "drop t" takes in both tables and triggers; dropping an index leaves the cache as it is. The
    // statement just run is finalized here too, so it must not be touched afterwards.
    if (head.startsWith(u"create", Qt::CaseInsensitive) || head.startsWith(u"drop t", Qt::CaseInsensitive) ||
        head.startsWith(u"alter", Qt::CaseInsensitive))
        finalizeCache();
}

namespace {

// The engine gives the type names it knows (integer, real, text, blob, int, any) in capitals,
// whatever the table wrote: they read as the creators write them.
QString declaredType(const QString& stored) {
    static const QStringList known{"integer", "real", "text", "blob", "int", "any"};
    const QString lower = stored.toLower();
    return known.contains(lower) ? lower : stored;
}

// The declared type is null for an expression such as count(*), which has no column of a table
// behind it; it then becomes an empty string.
QVector<ResultSet::Column> resultColumns(sqlite3_stmt* stmt) {
    const int count = sqlite3_column_count(stmt);
    QVector<ResultSet::Column> columns(count);
    for (int i = 0; i < count; ++i) {
        columns[i].name = QString::fromUtf8(sqlite3_column_name(stmt, i));
        const char* declared = sqlite3_column_decltype(stmt, i);
        columns[i].declaredType = declared ? declaredType(QString::fromUtf8(declared)) : QString();
    }
    return columns;
}

// For a cell whose type is text. The length is given in bytes, so characters beyond ASCII and a
// zero character inside the text are read whole.
QString columnText(sqlite3_stmt* stmt, int i) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                             sqlite3_column_bytes(stmt, i));
}

} // namespace

// The caller and the session get the same ResultSet, which is why it is shared. Locally it is
// already filled on return; code that must work with both back ends reads it only after settle().
std::shared_ptr<ResultSet> Connection::selectLater(const Statement& given) {
    auto rows = std::make_shared<ResultSet>();
    if (!server_) {
        *rows = select(given);
        return rows;
    }
    readAhead_.reset();
    Statement cleaned;
    const Statement& statement = withoutNul(given, cleaned);
    if (observer_) observer_(statement);
    server_->selectLater(statement, rows);
    return rows;
}

void Connection::settle() {
    if (server_) server_->settle();
}

// Makes the transaction depend on the condition returning at least one row. A server is sent the
// condition as a statement whose answer is not read here, so a failure may show later; locally the
// select runs now and throws at once.
void Connection::requireLater(const Statement& condition) {
    if (transactionDepth_ == 0)
        throw DbError(DbError::Kind::Usage, "a requirement outside a transaction: " + condition.sql);
    if (server_) {
        execUnread(Statement(ServerSession::requirement(condition.sql), condition.values));
        return;
    }
    if (select(condition).isEmpty()) throw requirementFailed(condition.sql);
}

// Fetches the answer to a select expected next. Without a server or a transaction it does nothing,
// and the later select simply reads for itself.
void Connection::readAhead(const Statement& given) {
    readAhead_.reset();
    if (!server_ || transactionDepth_ == 0) return;
    Statement cleaned;
    const Statement& statement = withoutNul(given, cleaned);
    if (observer_) observer_(statement);
    ResultSet answer = server_->select(statement);
    readAhead_.emplace(statement, std::move(answer));
}

ResultSet Connection::select(const Statement& given) {
    Statement cleaned;
    const Statement& statement = withoutNul(given, cleaned);
    // The kept answer is taken out before the comparison, so it serves one select at most: a
    // select with other SQL or other values drops it too. The observer was told when it was read
    // and is not told again.
    if (readAhead_) {
        std::optional<std::pair<Statement, ResultSet>> kept;
        kept.swap(readAhead_);
        if (kept->first.sql == statement.sql && kept->first.values == statement.values)
            return std::move(kept->second);
    }
    if (observer_) observer_(statement);
    if (server_) return server_->select(statement);
    // The result is not looked at: when the file is gone, a read goes on over the open handle,
    // whereas exec() refuses a write.
    if (transactionDepth_ == 0 && handle_) followFile(statement.sql);
    sqlite3_stmt* stmt = prepare(statement);
    bindValues(stmt, statement);
    QVector<ResultSet::Column> columns = resultColumns(stmt);
    const int count = int(columns.size());
    QVector<QVector<QVariant>> rows;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        QVector<QVariant> row(count);
        for (int i = 0; i < count; ++i) {
            // The type is asked for each cell, because SQLite lets the rows of one column hold
            // different types.
            switch (sqlite3_column_type(stmt, i)) {
            case SQLITE_INTEGER:
                row[i] = qlonglong(sqlite3_column_int64(stmt, i));
                break;
            case SQLITE_FLOAT:
                row[i] = sqlite3_column_double(stmt, i);
                break;
            case SQLITE_TEXT:
                row[i] = columnText(stmt, i);
                break;
            case SQLITE_BLOB:
                row[i] = QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, i)),
                                    sqlite3_column_bytes(stmt, i));
                break;
            default:
                break; // NULL stays an invalid QVariant
            }
        }
        rows.append(std::move(row));
    }
    if (rc != SQLITE_DONE) {
        sqlite3_reset(stmt);
        fail(statement.sql, rc);
    }
    sqlite3_reset(stmt);
    return ResultSet(std::move(columns), std::move(rows));
}

// Like select(), but cells go straight into typed columns without a QVariant for each number or
// text, which suits long lists. It neither uses nor keeps an answer read ahead.
ColumnStore Connection::selectColumns(const Statement& given) {
    readAhead_.reset();
    Statement cleaned;
    const Statement& statement = withoutNul(given, cleaned);
    if (observer_) observer_(statement);
    if (server_) return server_->selectColumns(statement);
    if (transactionDepth_ == 0 && handle_) followFile(statement.sql);
    sqlite3_stmt* stmt = prepare(statement);
    bindValues(stmt, statement);
    ColumnStore store(resultColumns(stmt));
    const int count = store.columnCount();
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        for (int i = 0; i < count; ++i) {
            switch (sqlite3_column_type(stmt, i)) {
            case SQLITE_INTEGER:
                store.appendInteger(i, sqlite3_column_int64(stmt, i));
                break;
            case SQLITE_FLOAT:
                store.appendReal(i, sqlite3_column_double(stmt, i));
                break;
            case SQLITE_TEXT:
                store.appendText(i, columnText(stmt, i));
                break;
            case SQLITE_BLOB:
                store.appendValue(i, QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, i)),
                                                sqlite3_column_bytes(stmt, i)));
                break;
            default:
                store.appendNull(i);
                break;
            }
        }
        // Each column has received exactly one cell by now, NULLs included; a skipped cell would
        // shift the rest of its column up by a row.
        store.finishRow();
    }
    if (rc != SQLITE_DONE) {
        sqlite3_reset(stmt);
        fail(statement.sql, rc);
    }
    sqlite3_reset(stmt);
    return store;
}

// Runs several statements in one text, without values. Outside a transaction, those before a
// failing one stay done.
void Connection::execScript(const QString& sql) {
    readAhead_.reset();
    if (server_) return server_->execScript(sql);
    requireOpen(sql);
    // A script is not examined for whether it writes, so a missing or damaged file refuses it
    // whatever it holds.
    if (transactionDepth_ == 0 && followFile(sql)) failGone(sql);
    requireUndamaged(sql);
    ++traffic_.statements;
    char* error = nullptr;
    const QByteArray text = sql.toUtf8();
    const int rc = sqlite3_exec(handle_, text.constData(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        // The copied message is freed unread, as fail() takes the text from the handle.
        sqlite3_free(error);
        fail(sql, rc);
    }
    finalizeCache();
}

Traffic Connection::traffic() const {
    return server_ ? server_->traffic() : traffic_;
}

// For the statements that begin, commit and release. Being refused on a damaged file is why the
// rollbacks call the engine directly instead.
void Connection::execControl(const QString& sql) {
    requireOpen(sql);
    requireUndamaged(sql);
    ++traffic_.statements;
    // A transaction's start and end change no schema: the cached statements stay prepared.
    const QByteArray text = sql.toUtf8();
    const int rc = sqlite3_exec(handle_, text.constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) fail(sql, rc);
}

qint64 Connection::lastInsertId() const {
    if (server_) return server_->lastInsertId();
    return handle_ ? sqlite3_last_insert_rowid(handle_) : 0;
}
int Connection::changes() const {
    if (server_) return server_->changes();
    return handle_ ? sqlite3_changes(handle_) : 0;
}

bool Connection::tableExists(const QString& table) {
    requireOpen(table);
    if (server_) return server_->tableExists(table);
    const ResultSet found = select(
        Statement("select count(*) from sqlite_master where type='table' and lower(name)=lower(?)", {table}));
    return found.value(0).toLongLong() > 0;
}

QVector<ResultSet::Column> Connection::tableColumns(const QString& table) {
    // PRAGMA table_info takes no bound value; the name is checked against the catalogue first.
    requireOpen(table);
    if (server_) return server_->tableColumns(table);
    QVector<ResultSet::Column> columns;
    if (!tableExists(table)) return columns;
    const ResultSet exact = select(
        Statement("select name from sqlite_master where type='table' and lower(name)=lower(?)", {table}));
    const QString name = exact.text(0);
    for (const QChar c : name)
        if (!(c.isLetterOrNumber() || c == '_'))
            throw DbError(DbError::Kind::Usage, "unexpected table name " + name);
    ResultSet info = select(Statement(QString("PRAGMA table_info(%1)").arg(name)));
    for (info.first(); !info.eof(); info.next())
        columns.append({info.text("name"), declaredType(info.text("type"))});
    return columns;
}

// A table that does not exist has no columns, so the answer is then false and not an error.
bool Connection::columnExists(const QString& table, const QString& column) {
    for (const auto& c : tableColumns(table))
        if (c.name.compare(column, Qt::CaseInsensitive) == 0) return true;
    return false;
}

void Connection::requireTables(const QStringList& tables) {
    // One read of the catalogue, however many tables are asked for.
    QSet<QString> present;
    for (const QString& name : tableNames())
        present.insert(name.toLower());
    for (const QString& table : tables) {
        // Both sides are in lower case, so spelling does not matter. The first table missing in
        // the order asked for is the one named in the error.
        if (present.contains(table.toLower())) continue;
        if (server_)
            throw DbError(
                DbError::Kind::NotADatabase,
                QString("数据库“%1”是空的，或不是本系统的数据库（缺少数据表 %2）。").arg(path_, table))
                .setOnServer();
        throw DbError(DbError::Kind::NotADatabase, missingTableMessage(path_, table));
    }
}

QStringList Connection::tableNames() {
    requireOpen("tableNames");
    if (server_) return server_->tableNames();
    QStringList names;
    // The tables that hold rows of their own: not a substring index's virtual table nor the
    // tables the engine keeps for it.
    ResultSet all =
        select(Statement("select name from pragma_table_list where schema='main' and type='table' "
                         "and name not like 'sqlite%' order by name"));
    for (all.first(); !all.eof(); all.next())
        names << all.text(0);
    return names;
}

QStringList Connection::indexNames() {
    requireOpen("indexNames");
    // The local list also holds the indexes SQLite makes itself for unique and primary keys. Names
    // come as stored and in no set order.
    const Statement all =
        server_ ? Statement("select indexname from pg_catalog.pg_indexes where schemaname = current_schema()")
                : Statement("select name from sqlite_master where type='index'");
    QStringList names;
    ResultSet found = select(all);
    for (found.first(); !found.eof(); found.next())
        names << found.text(0);
    return names;
}

} // namespace db

namespace db {

bool Connection::indexExists(const QString& index) {
    requireOpen(index);
    if (server_) return server_->indexExists(index);
    return select(Statement("select count(*) from sqlite_master where type='index' and lower(name)=lower(?)",
                            {index}))
               .value(0)
               .toLongLong() > 0;
}

std::optional<qint64> Connection::idSequence(const QString& table) {
    requireOpen(table);
    if (server_) return server_->idSequence(table);
    // SQLite creates this table with the first AUTOINCREMENT table; without the check, the select
    // below would fail in a database that has none.
    if (!tableExists("sqlite_sequence")) return std::nullopt;
    const ResultSet found = select(Statement("select seq from sqlite_sequence where name = ?", {table}));
    // A table that never had a row inserted has no entry yet. Unlike in tableExists, the name must
    // match the stored spelling, since it is compared with a plain equals sign.
    if (found.isEmpty() || !found.value(0).isValid()) return std::nullopt;
    return found.value(0).toLongLong();
}

void Connection::raiseIdSequence(const QString& table, qint64 value) {
    requireOpen(table);
    if (server_) return server_->raiseIdSequence(table, value);
    if (!tableExists("sqlite_sequence")) return;
    // Only ever raises: with 40 stored, a value of 100 sets 100 and a value of 25 changes nothing.
    // A table without an entry gets none.
    exec(Statement("update sqlite_sequence set seq = ? where name = ? and seq < ?", {value, table, value}));
}

void Connection::takeLocks(const QVector<QPair<int, qint32>>& sorted) {
    // Outside a transaction each statement is its own, and a lock would end with it.
    if (!server_ || transactionDepth_ == 0) return;
    QVector<QPair<int, qint32>> missing;
    for (const auto& key : sorted) {
        // Both halves of the key in one number: (2, 5) becomes 0x0000000200000005. The cast to
        // quint32 keeps a negative second part from spreading its sign over the first: (2, -1) is
        // 0x00000002FFFFFFFF.
        const quint64 packed = (quint64(quint32(key.first)) << 32) | quint32(key.second);
        if (!heldLocks_.contains(packed)) missing << key;
    }
    if (missing.isEmpty()) return;
    // The missing keys keep the order they came in. Callers pass them sorted, so that two
    // transactions after the same locks wait for one another instead of deadlocking.
    server_->takeLocks(missing);
    // Noted only once the server has granted them: if the call above throws, the keys count as not
    // held.
    for (const auto& key : std::as_const(missing))
        heldLocks_.insert((quint64(quint32(key.first)) << 32) | quint32(key.second));
}

void Connection::takeAdministrationLock() {
    if (!server_) return;
    if (transactionDepth_ == 0)
        throw DbError(DbError::Kind::Usage, "the administration lock is taken inside a transaction");
    server_->takeAdministrationLock();
}

// The work runs inside the transaction, just before its commit, and may still write. A rollback of
// level 0 discards it.
void Connection::beforeCommit(std::function<void()> work) {
    if (transactionDepth_ == 0)
        throw DbError(DbError::Kind::Usage, "no transaction to run before the commit of");
    beforeCommit_.push_back(std::move(work));
}

// Called at both ends of a level 0 transaction and on closing, so nothing kept for one transaction
// reaches the next.
void Connection::endTransactionState() {
    heldLocks_.clear();
    beforeCommit_.clear();
}

void Connection::beginTransaction(int level) {
    if (level == 0) {
        endTransactionState();
        // Numbered across every connection of the program: work kept for one transaction never
        // takes another's for its own, also of a connection made where an ended one was.
        static std::atomic<quint64> serials{0};
        transactionSerial_ = ++serials;
    }
    if (server_) {
        server_->begin(level);
        return;
    }
    // IMMEDIATE takes the write lock at once, so two programs never deadlock on an upgrade of a
    // read lock; the busy timeout waits for the other one.
    if (level > 0) return execControl(QString("SAVEPOINT level%1").arg(level));
    const QString begin("BEGIN IMMEDIATE");
    const auto start = [&] {
        // The writers' turn first: the engine's lock is then free at once, or soon. A turn that
        // does not come within the wait is the engine's busy database; a queue that failed
        // otherwise leaves the wait to the engine.
        detail::WriterQueue& queue = writerQueue();
        // The queue is looked up inside the lambda, not before it, because following a replaced
        // file destroys the queue and attaches a new one between the two calls of start().
        if (queue.attached()) {
            QElapsedTimer waited;
            waited.start();
            if (!queue.enter(lockTimeoutMs_) && waited.elapsed() >= lockTimeoutMs_)
                throw engineError(SQLITE_BUSY, 0, "database is locked", path_, begin);
        }
        try {
            execControl(begin);
        } catch (...) {
            // The turn is given back on failure, or other programs would wait for a writer that
            // never began.
            queue.leave();
            // A start that failed leaves nothing open.
            if (handle_ && !sqlite3_get_autocommit(handle_))
                sqlite3_exec(handle_, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    };
    if (handle_ && followFile(begin)) failGone(begin);
    start();
    // A restore may have put a new file in place while this waited for the writer lock.
    if (filePlace() != FilePlace::InPlace) {
        // The transaction just begun is on the old file and holds nothing yet, so it can be ended
        // and begun again on the new one.
        sqlite3_exec(handle_, "ROLLBACK", nullptr, nullptr, nullptr);
        if (followFile(begin)) failGone(begin);
        start();
    }
}

void Connection::commitTransaction(int level) {
    if (level == 0) {
        // Work queued while it runs (one deferred write leading to another) runs too.
        for (size_t i = 0; i < beforeCommit_.size(); ++i) {
            const std::function<void()> work = beforeCommit_[i];
            work();
        }
    }
    // Runs after the deferred work and before the commit, so it sees all that will be stored, and
    // an exception from it keeps the commit from happening.
    if (level == 0 && commitHook_) commitHook_();
    if (server_) {
        server_->commit(level);
    } else {
        execControl(level == 0 ? QString("COMMIT") : QString("RELEASE level%1").arg(level));
        // Given up only after the commit succeeded. If it throws, the turn is still held until
        // rollbackTransaction leaves the queue.
        if (level == 0) writerQueue().leave();
    }
    if (level == 0) endTransactionState();
}

void Connection::setReconnectedHook(std::function<void(Connection& connection)> hook) {
    reconnectedHook_ = std::move(hook);
}

void Connection::pinSession(bool pinned) {
    if (server_) server_->pin(pinned);
}

void Connection::setTransactionSubject(const QString& subject) {
    // Outside a transaction, or without a server, the subject is dropped and not kept for later.
    if (server_ && transactionDepth_ > 0) server_->setSubject(subject);
}

// May be called before opening: the value is kept, and open() and openServer() apply it.
void Connection::setLockTimeout(int milliseconds) {
    lockTimeoutMs_ = milliseconds;
    if (server_) server_->setLockTimeout(milliseconds);
    if (handle_) sqlite3_busy_timeout(handle_, milliseconds);
}

namespace {
// The server fills a page to its fill factor, 10 at the least.
int fillFactorKeeping(int percent) {
    // Room of 20 percent means a fill factor of 80. Anything above 90 counts as 90 and gives 10,
    // and a negative percentage gives 100.
    return 100 - std::clamp(percent, 0, 90);
}
} // namespace

void Connection::keepPageRoom(const QString& table, int percent) {
    if (!server_ || percent <= 0) return;
    // The table name becomes part of the SQL text, so it must be a plain identifier. The setting
    // governs pages filled from now on; rows already stored are not moved by it.
    exec(QString("alter table %1 set (fillfactor = %2)").arg(table).arg(fillFactorKeeping(percent)));
}

// Reads the fill factors of the named tables in one query and leaves the comparison to the
// overload below.
QStringList Connection::tablesShortOfPageRoom(const QHash<QString, int>& percents) {
    requireOpen("tablesShortOfPageRoom");
    if (!server_ || percents.isEmpty()) return {};
    QStringList names;
    for (auto each = percents.begin(); each != percents.end(); ++each)
        names << each.key().toLower();
    // A table without a fill factor of its own fills its pages whole.
    ResultSet stored = select(Statement(
        "select c.relname, coalesce((select o.option_value from "
        "pg_catalog.pg_options_to_table(c.reloptions) o where o.option_name = 'fillfactor'), '100') "
        "from pg_catalog.pg_class c where c.relkind = 'r' and "
        "c.relnamespace = cast(current_schema() as regnamespace) and " +
            textListCondition(*this, "c.relname"),
        {textListValue(names)}));
    QHash<QString, int> factors;
    for (stored.first(); !stored.eof(); stored.next())
        factors.insert(stored.text(0).toLower(), stored.text(1).toInt());
    return tablesShortOfPageRoom(percents, factors);
}

QStringList Connection::tablesShortOfPageRoom(const QHash<QString, int>& percents,
                                              const QHash<QString, int>& storedFillFactors) {
    QStringList shortOfRoom;
    for (auto each = percents.begin(); each != percents.end(); ++each) {
        // A table that is not among the stored ones is passed over, not reported. With 20 percent
        // wanted, a stored 100 is short because it is above 80, while a stored 70 already leaves
        // more room than asked.
        const auto stored = storedFillFactors.constFind(each.key().toLower());
        if (each.value() > 0 && stored != storedFillFactors.constEnd() &&
            *stored > fillFactorKeeping(each.value()))
            shortOfRoom << stored.key();
    }
    // A QHash has no stable order; sorting gives the same list on each run. The names are in lower
    // case, as the lookup key was.
    shortOfRoom.sort();
    return shortOfRoom;
}

void Connection::setCommitHook(std::function<void()> hook) {
    commitHook_ = std::move(hook);
}

int Connection::serverProcess() const {
    return server_ ? server_->backendPid() : 0;
}

bool Connection::connectionLost() const {
    return server_ && server_->connectionLost();
}

// Called when something has already failed, so local results of the engine are ignored: an error
// here would hide the first one.
void Connection::rollbackTransaction(int level) {
    // The answer may have been read from rows that are now undone.
    readAhead_.reset();
    if (level == 0) endTransactionState();
    if (server_) {
        server_->rollback(level);
        return;
    }
    if (!handle_) return;
    ++traffic_.statements;
    if (level == 0) {
        sqlite3_exec(handle_, "ROLLBACK", nullptr, nullptr, nullptr);
        writerQueue().leave();
    } else {
        // ROLLBACK TO undoes the work but leaves the savepoint open; the RELEASE after it removes
        // the savepoint, so the same level can be begun again.
        const QByteArray undo = QString("ROLLBACK TO level%1; RELEASE level%1").arg(level).toUtf8();
        sqlite3_exec(handle_, undo.constData(), nullptr, nullptr, nullptr);
    }
}

} // namespace db

namespace db {

// On a server no statement is compiled here and stmt_ stays null, which the other methods use to
// tell the two cases apart. The local one is kept out of the cache, so emptying the cache cannot
// destroy it.
Prepared::Prepared(Connection& connection, const QString& sql) : connection_(connection), statement_(sql) {
    connection_.requireOpen(sql);
    if (connection_.server_) return;
    stmt_ = connection_.prepareOwn(sql);
    writes_ = !sqlite3_stmt_readonly(stmt_);
    // Sized to the placeholders, so that keep() can tell an index that does not exist. Values not
    // yet bound are invalid, which means NULL.
    statement_.values.resize(sqlite3_bind_parameter_count(stmt_));
}

Prepared::~Prepared() {
    // Finalizing null does nothing, so the server case needs no test.
    sqlite3_finalize(stmt_);
}

// On a server the number of placeholders is not known here, so the list grows: binding index 2
// first makes three values, the first two NULL until they are bound.
void Prepared::keep(int index, const QVariant& value) {
    if (index >= statement_.values.size()) {
        if (stmt_) throw DbError(DbError::Kind::Usage, "no such placeholder", statement_.sql);
        statement_.values.resize(index + 1);
    }
    statement_.values[index] = value;
}

// The values are kept as QVariants only where someone reads them: a server, or an observer.
void Prepared::bind(int index, double value) {
    if (!stmt_ || connection_.observer_) keep(index, value);
    if (stmt_) {
        // Indexes count from 0 for the caller and from 1 for the engine. The value is rounded just
        // as bindValue does it, so both ways store the same number.
        const int rc = sqlite3_bind_double(stmt_, index + 1, roundToStorage(value));
        if (rc != SQLITE_OK) connection_.fail(statement_.sql, rc);
    }
}

void Prepared::bind(int index, qint64 value) {
    if (!stmt_ || connection_.observer_) keep(index, qlonglong(value));
    if (stmt_) {
        const int rc = sqlite3_bind_int64(stmt_, index + 1, value);
        if (rc != SQLITE_OK) connection_.fail(statement_.sql, rc);
    }
}

void Prepared::bind(int index, const QVariant& given) {
    const QVariant value = withoutNul(given);
    if (!stmt_ || connection_.observer_) keep(index, value);
    if (stmt_) {
        const int rc = bindValue(stmt_, index + 1, value);
        if (rc != SQLITE_OK) connection_.fail(statement_.sql, rc);
    }
}

void Prepared::step() {
    // exec() tells the observer and does the checks itself, so nothing is done twice.
    if (!stmt_) return connection_.exec(statement_);
    if (connection_.observer_) connection_.observer_(statement_);
    connection_.requireOpen(statement_.sql);
    // The file is not followed here, unlike in exec(): the compiled statement belongs to the old
    // handle and cannot go over to a new one. A write outside a transaction is therefore refused
    // as soon as the file is replaced or gone.
    if (writes_ && connection_.transactionDepth_ == 0 &&
        connection_.filePlace() != Connection::FilePlace::InPlace)
        connection_.failGone(statement_.sql);
    if (writes_) connection_.requireUndamaged(statement_.sql);
    ++connection_.traffic_.statements;
    int rc;
    while ((rc = sqlite3_step(stmt_)) == SQLITE_ROW) {
    }
    // The reset comes before the error is raised, so the statement can be bound and run again
    // either way. It keeps the bindings: a value not bound anew is used again in the next step.
    sqlite3_reset(stmt_);
    if (rc != SQLITE_DONE) connection_.fail(statement_.sql, rc);
}

Cursor::Cursor(Connection& connection, const Statement& given) : connection_(connection), sql_(given.sql) {
    connection_.readAhead_.reset();
    Statement cleaned;
    const Statement& statement = withoutNul(given, cleaned);
    if (connection_.server_) {
        // A server's answer is read whole before the first row is given out, while a local one is
        // stepped row by row and never held in memory. selectColumns tells the observer, hence the
        // return before the call below.
        rows_ = std::make_unique<ColumnStore>(connection_.selectColumns(statement));
        return;
    }
    if (connection_.observer_) connection_.observer_(statement);
    connection_.requireOpen(statement.sql);
    if (connection_.transactionDepth_ == 0) connection_.followFile(statement.sql);
    ++connection_.traffic_.statements;
    // Not taken from the cache: a select with the same SQL, run while this cursor is being read,
    // would reset the shared statement and start it over.
    stmt_ = connection_.prepareOwn(statement.sql);
    try {
        connection_.bindValues(stmt_, statement);
    } catch (...) {
        sqlite3_finalize(stmt_);
        throw;
    }
}

Cursor::~Cursor() {
    sqlite3_finalize(stmt_);
}

// Must return true before a column may be read. Once it has returned false, there is no current
// row.
bool Cursor::next() {
    if (rows_) return ++row_ < rows_->rowCount();
    if (!stmt_) return false;
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    // Finalized at the end of the rows, not in the destructor, so a finished cursor no longer
    // holds a read open on the file. The pointer is cleared before fail() throws, or the
    // destructor would finalize it a second time.
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    if (rc != SQLITE_DONE) connection_.fail(sql_, rc);
    return false;
}

bool Cursor::isNull(int column) const {
    if (rows_) return rows_->isNull(row_, column);
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

bool Cursor::isInteger(int column) const {
    // True means that integer() may read the typed cells. A column kept as QVariants answers false
    // even where the cell holds a whole number.
    if (rows_) return rows_->kind(column) == ColumnStore::Kind::Integer && !rows_->isNull(row_, column);
    return sqlite3_column_type(stmt_, column) == SQLITE_INTEGER;
}

// For rows from a server, ask isInteger first: the cell is read without a check of kind or NULL.
// The engine converts a local cell by itself and gives 0 for NULL.
qint64 Cursor::integer(int column) const {
    if (rows_) return rows_->integerAt(row_, column);
    return sqlite3_column_int64(stmt_, column);
}

double Cursor::number(int column) const {
    if (rows_) {
        double number = 0;
        // Covers whole numbers and reals. What is left is NULL, which counts as 0, or another
        // type, which QVariant converts.
        if (rows_->numberAt(row_, column, &number)) return number;
        return rows_->isNull(row_, column) ? 0.0 : rows_->value(row_, column).toDouble();
    }
    switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_INTEGER:
        return double(sqlite3_column_int64(stmt_, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(stmt_, column);
    case SQLITE_NULL:
        return 0.0;
    default:
        // Text goes through Qt's conversion and not the engine's, so both back ends agree: "12.5"
        // gives 12.5 and "12 kg" gives 0, where SQLite would read 12.
        return value(column).toDouble();
    }
}

QString Cursor::text(int column) const {
    if (rows_)
        return rows_->kind(column) == ColumnStore::Kind::Text && !rows_->isNull(row_, column)
                   ? rows_->textAt(row_, column)
                   : rows_->value(row_, column).toString();
    // The common case skips the QVariant. Numbers are put into words by QVariant, and NULL gives
    // an empty string.
    if (sqlite3_column_type(stmt_, column) == SQLITE_TEXT) return columnText(stmt_, column);
    return value(column).toString();
}

// The current row's cell in the same types that select() gives, with an invalid QVariant for NULL.
QVariant Cursor::value(int column) const {
    if (rows_) return rows_->value(row_, column);
    switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(stmt_, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(stmt_, column);
    case SQLITE_TEXT:
        return columnText(stmt_, column);
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt_, column)),
                          sqlite3_column_bytes(stmt_, column));
    default:
        return {};
    }
}

} // namespace db
