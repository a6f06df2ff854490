#include "platform/db/serversession.h"

#include "platform/db/columnstore.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/valuetext.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <cmath>
#include <cstdlib>
#include <libpq-fe.h>
#include <poll.h>
#include <sys/socket.h>
#include <vector>

namespace db {

namespace {

constexpr int statementCacheLimit = 256;
// Statements sent into the pipeline before their answers are read (each answer is small).
constexpr int maxQueued = 64;
// The administration lock: every program's outermost transaction takes it shared, an action that
// must be alone exclusive. Writes of different documents then run side by side, each holding
// only the narrow locks of what it writes (writelocks.h).
constexpr const char* sharedAdministration = "pg_advisory_xact_lock_shared(1112689229)";
constexpr const char* administrationAlone = "SELECT pg_advisory_xact_lock(1112689229)";
// Asked with the lock at the start, so that a COMMIT whose reply is lost can be looked up.
constexpr const char* transactionId = "txid_current()";
// A connection that does not answer in this many seconds is taken for one that failed.
constexpr const char* connectTimeoutSeconds = "10";
// A peer that vanished (a cable pulled, a machine off) is noticed by the system in about 20 s on
// both ends, rather than after TCP's quarter of an hour; a unix socket ignores them.
constexpr const char* keepaliveIdleSeconds = "10";
constexpr const char* keepaliveIntervalSeconds = "3";
constexpr const char* keepaliveCount = "3";
constexpr const char* userTimeoutMs = "20000";
constexpr int reconnectPauseMs = 500;

int reconnectWaitMs = 60 * 1000;
int answerNoticeMs = 5 * 1000;
int answerBoundMs = 60 * 1000;
int idleTransactionMs = 120 * 1000;

// Each write transaction writes a mark of its own with its COMMIT, in a schema of the session's
// own (no table of the program's, nothing a backup copies): a COMMIT whose answer was lost is
// looked up by it, which a recovered or promoted server cannot give to another transaction as it
// may give a transaction id again. Old marks go at the next connection.
constexpr const char* markTable = "brenmoor_session.commit_mark";
constexpr const char* markMaking =
    "BEGIN; SELECT pg_advisory_xact_lock(1112689230); CREATE SCHEMA IF NOT EXISTS brenmoor_session; "
    "CREATE TABLE IF NOT EXISTS brenmoor_session.commit_mark (token text primary key, "
    "at timestamptz not null default now()); COMMIT";
constexpr const char* markInsert = "INSERT INTO brenmoor_session.commit_mark (token) VALUES ($1)";
constexpr const char* markSweep =
    "DELETE FROM brenmoor_session.commit_mark WHERE token IN (SELECT token FROM "
    "brenmoor_session.commit_mark WHERE at < now() - interval '2 days' LIMIT 10000 FOR UPDATE SKIP LOCKED)";
std::function<void(ServerNotice, const QString&)> serverNotice;

void notify(ServerNotice kind, const QString& text) {
    if (serverNotice) serverNotice(kind, text);
}

// Type oids of the server's built-in types (they are fixed in its catalogue).
constexpr Oid boolOid = 16;
constexpr Oid byteaOid = 17;
constexpr Oid int8Oid = 20;
constexpr Oid int2Oid = 21;
constexpr Oid int4Oid = 23;
constexpr Oid textOid = 25;
constexpr Oid oidOid = 26;
constexpr Oid float4Oid = 700;
constexpr Oid float8Oid = 701;
constexpr Oid varcharOid = 1043;
constexpr Oid numericOid = 1700;

bool isNumberOid(Oid type) {
    return type == int2Oid || type == int4Oid || type == int8Oid || type == float4Oid || type == float8Oid ||
           type == numericOid || type == oidOid;
}

bool isWholeNumberOid(Oid type) {
    return type == int2Oid || type == int4Oid || type == int8Oid || type == oidOid;
}

struct ResultGuard {
    PGresult* result;
    explicit ResultGuard(PGresult* r) : result(r) {}
    ~ResultGuard() { PQclear(result); }
    ResultGuard(const ResultGuard&) = delete;
    ResultGuard& operator=(const ResultGuard&) = delete;
};

QString connectionMessage(PGconn* conn) {
    return QString::fromUtf8(PQerrorMessage(conn)).trimmed();
}

bool isSchemaChange(const QString& sql) {
    const QString head = sql.trimmed().left(6).toLower();
    return head == "create" || head == "drop t" || head == "drop i" || head.startsWith("alter");
}

bool isTableDefinition(const QString& sql) {
    static const QRegularExpression definition(R"(^\s*(create\s+table|alter\s+table)\b)",
                                               QRegularExpression::CaseInsensitiveOption);
    return definition.match(sql).hasMatch();
}

// The server's name for a type word of a table definition.
QString serverType(const QString& word) {
    const QString lower = word.toLower();
    if (lower == "nvarchar") return "varchar";
    if (lower == "bit") return "smallint";
    if (lower == "real" || lower == "float" || lower == "double") return "double precision";
    if (lower == "int" || lower == "integer") return "bigint";
    if (lower == "datetime") return "text";
    return QString();
}

} // namespace

namespace {

// What follows position i: the next word in lower case (empty when a symbol or the end comes
// first), and the next character that is not a space.
QString nextWord(const QString& text, int i, QChar* symbol = nullptr) {
    const int n = int(text.size());
    while (i < n && text.at(i).isSpace())
        ++i;
    if (symbol) *symbol = i < n ? text.at(i) : QChar();
    int j = i;
    while (j < n && (text.at(j).isLetterOrNumber() || text.at(j) == '_'))
        ++j;
    return j > i && !text.at(i).isDigit() ? text.mid(i, j - i).toLower() : QString();
}

bool endsSubqueryWithoutName(const QString& word, QChar symbol) {
    static const QStringList clauses = {"where",  "group",     "order", "limit",   "offset", "union",
                                        "except", "intersect", "on",    "join",    "left",   "right",
                                        "inner",  "cross",     "full",  "natural", "having"};
    if (!word.isEmpty()) return clauses.contains(word);
    return symbol.isNull() || symbol == ')' || symbol == ',' || symbol == ';';
}

// Whether the word ends an ORDER BY list: a clause that follows it, or the frame of a window
// ("rows between ...", "range unbounded preceding").
bool endsOrderItem(const QString& word, const QString& next) {
    static const QStringList ends = {"limit", "offset", "union", "except", "intersect", "for"};
    if (ends.contains(word)) return true;
    static const QStringList frames = {"rows", "range", "groups"};
    static const QStringList frameStarts = {"between", "unbounded", "current"};
    return frames.contains(word) && frameStarts.contains(next);
}

struct Parenthesis {
    bool subquery = false;
    bool cast = false;
    bool groupConcat = false; // the arguments of the file's group_concat, sent as string_agg
    bool separator = false;   // a separator was given
    bool round = false;       // the arguments of round(), rounded as exact decimals
    bool places = false;      // round() was given its places
};

} // namespace

QString ServerSession::translate(const QString& sql, int* parameterCount) {
    QString source = sql;
    const bool definition = isTableDefinition(sql);
    if (definition) {
        // The embedded engine's numbered key becomes an identity column that a statement may
        // still give values to.
        static const QRegularExpression key(
            R"(\binteger\s+(?:constraint\s+\w+\s+)?primary\s+key(?:\s+autoincrement)?)",
            QRegularExpression::CaseInsensitiveOption);
        source.replace(key, "bigint generated by default as identity primary key");
        static const QRegularExpression numeric(R"(\bnumeric\s*\(\s*\d+\s*,\s*\d+\s*\))",
                                                QRegularExpression::CaseInsensitiveOption);
        source.replace(numeric, "real");
        // The file keeps texts longer than a column's declared length; so does the server.
        static const QRegularExpression length(R"(\b(n?varchar)\s*\(\s*\d+\s*\))",
                                               QRegularExpression::CaseInsensitiveOption);
        source.replace(length, "\\1");
    }
    // The file's clock, datetime('now') and datetime('now', '-20 seconds'), is the server's: the
    // same text of the UTC time, moved by the same words.
    static const QRegularExpression now(R"(\bdatetime\s*\(\s*'now'\s*(,\s*\?\s*)?\))",
                                        QRegularExpression::CaseInsensitiveOption);
    if (source.contains(now)) {
        static const QString text = "to_char(%1, 'YYYY-MM-DD HH24:MI:SS')";
        static const QString utc = "(statement_timestamp() at time zone 'utc')";
        QString moved;
        qsizetype from = 0;
        for (auto found = now.globalMatch(source); found.hasNext();) {
            const auto match = found.next();
            moved += QStringView(source).mid(from, match.capturedStart() - from);
            moved += text.arg(match.capturedLength(1) > 0 ? utc + " + cast(? as interval)" : utc);
            from = match.capturedEnd();
        }
        source = moved + source.mid(from);
    }
    // An index keeps NULL where the statements' order puts it, so that it still serves them.
    static const QRegularExpression indexDefinition(R"(^\s*create\s+(unique\s+)?index\b)",
                                                    QRegularExpression::CaseInsensitiveOption);
    bool indexColumns = indexDefinition.match(sql).hasMatch();
    QString out;
    out.reserve(source.size() + 32);
    int parameters = 0;
    int subqueries = 0;
    QString last; // the last word in lower case, or the last symbol
    std::vector<Parenthesis> open;
    // ORDER BY lists being read, by the depth of parentheses they stand at; with the start of the
    // current item in `out`.
    struct OrderList {
        size_t depth;
        qsizetype itemStart;
        QString lastWord;
        bool namesNulls = false;
    };
    std::vector<OrderList> orders;
    // The embedded engine puts NULL before every value; the server after, unless told.
    auto finishOrderItem = [&](OrderList& order) {
        if (order.namesNulls || order.lastWord.isEmpty()) return;
        const QString item = out.mid(order.itemStart).trimmed();
        static const QRegularExpression key(R"(^([A-Za-z_]\w*\.)?id(\s+(asc|desc))?$)",
                                            QRegularExpression::CaseInsensitiveOption);
        if (key.match(item).hasMatch()) return; // the key is never NULL
        qsizetype end = out.size();
        while (end > order.itemStart && out.at(end - 1).isSpace())
            --end;
        out.insert(end, order.lastWord == u"desc" ? " nulls last" : " nulls first");
    };
    auto closeOrders = [&](size_t depth) {
        while (!orders.empty() && orders.back().depth >= depth) {
            finishOrderItem(orders.back());
            orders.pop_back();
        }
    };
    const int n = int(source.size());
    for (int i = 0; i < n;) {
        const QChar c = source.at(i);
        if (c == '\'' || c == '"') {
            // Quoted text or name, with the quote doubled inside.
            int j = i + 1;
            while (j < n) {
                if (source.at(j) == c) {
                    if (j + 1 < n && source.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out += QStringView(source).mid(i, std::min(j + 1, n) - i);
            i = j + 1;
            last = c;
            if (!orders.empty()) orders.back().lastWord = c;
            continue;
        }
        if (c == '-' && i + 1 < n && source.at(i + 1) == '-') {
            int j = source.indexOf('\n', i);
            if (j < 0) j = n;
            out += QStringView(source).mid(i, j - i);
            i = j;
            continue;
        }
        if (c == '/' && i + 1 < n && source.at(i + 1) == '*') {
            int j = source.indexOf("*/", i + 2);
            j = j < 0 ? n : j + 2;
            out += QStringView(source).mid(i, j - i);
            i = j;
            continue;
        }
        if (c.isSpace()) {
            out += c;
            ++i;
            continue;
        }
        if (c == '?') {
            out += '$' + QString::number(++parameters);
            ++i;
            last = "?";
            if (!orders.empty()) orders.back().lastWord = "?";
            continue;
        }
        if (c == '[') {
            // A bracketed name, as the embedded engine also takes it.
            const int j = source.indexOf(']', i + 1);
            if (j > i) {
                out += '"' + source.mid(i + 1, j - i - 1).replace('"', "\"\"") + '"';
                i = j + 1;
                last = "name";
                if (!orders.empty()) orders.back().lastWord = "name";
                continue;
            }
        }
        if (c.isDigit()) {
            int j = i + 1;
            while (j < n && (source.at(j).isLetterOrNumber() || source.at(j) == '.' || source.at(j) == '_'))
                ++j;
            const QString number = source.mid(i, j - i);
            QChar symbol;
            nextWord(source, j, &symbol);
            // "where 0" and "where 1": a condition of a number alone is the embedded engine's.
            if (last == u"where" && (number == u"0" || number == u"1") &&
                !QString("=<>!+-*/%.|").contains(symbol))
                out += number == u"0" ? "1=0" : "1=1";
            else
                out += number;
            i = j;
            last = "#";
            if (!orders.empty()) orders.back().lastWord = "#";
            continue;
        }
        if (c.isLetter() || c == '_') {
            int j = i + 1;
            while (j < n && (source.at(j).isLetterOrNumber() || source.at(j) == '_'))
                ++j;
            const QString word = source.mid(i, j - i);
            const QString lower = word.toLower();
            i = j;
            if (lower == u"not" && nextWord(source, i) == u"indexed") {
                // The file's hint to read a table in its stored order; the server plans its own.
                while (i < n && source.at(i).isSpace())
                    ++i;
                i += int(qstrlen("indexed"));
                while (i < n && source.at(i).isSpace())
                    ++i;
                continue;
            }
            if (!orders.empty() && orders.back().depth == open.size() &&
                endsOrderItem(lower, nextWord(source, i))) {
                finishOrderItem(orders.back());
                orders.pop_back();
            }
            QString sent = word;
            if (definition) {
                const QString type = serverType(word);
                if (!type.isEmpty()) sent = type;
            } else if (lower == u"like") {
                // The embedded engine's LIKE ignores the case of ASCII letters; so does ILIKE
                // under the C collation.
                sent = "ilike";
            } else if (lower == u"instr" && nextWord(source, i).isEmpty() && source.indexOf('(', i) >= 0) {
                sent = "strpos";
            } else if (lower == u"round") {
                QChar symbol;
                nextWord(source, i, &symbol);
                // The file rounds half away from zero and answers a real, as the server's
                // numeric rounding does once turned back into a double.
                if (symbol == '(') sent = "cast(round";
            } else if (lower == u"group_concat") {
                QChar symbol;
                nextWord(source, i, &symbol);
                if (symbol == '(') sent = "string_agg";
            } else if (last == u"as" && !open.empty() && open.back().cast) {
                const QString type = serverType(word);
                if (!type.isEmpty()) sent = type;
            }
            out += sent;
            if (!orders.empty() && orders.back().depth == open.size()) {
                orders.back().lastWord = lower;
                if (lower == u"nulls") orders.back().namesNulls = true;
            }
            if (lower == u"by" && last == u"order") orders.push_back({open.size(), out.size(), QString()});
            last = lower;
            continue;
        }
        if (c == '(') {
            Parenthesis paren;
            paren.subquery = (last == u"from" || last == u"join") && nextWord(source, i + 1) == u"select";
            paren.cast = last == u"cast";
            paren.groupConcat = last == u"group_concat";
            paren.round = last == u"round";
            open.push_back(paren);
            out += c;
            ++i;
            if (paren.groupConcat && nextWord(source, i) == u"distinct") {
                // The file's group_concat(distinct x) takes no separator; the server's distinct
                // stands before the whole argument.
                while (i < n && source.at(i).isSpace())
                    ++i;
                i += int(qstrlen("distinct"));
                while (i < n && source.at(i).isSpace())
                    ++i;
                out += "distinct ";
            }
            if (paren.groupConcat || paren.round) out += "cast(";
            if (indexColumns && open.size() == 1) {
                orders.push_back({open.size(), out.size(), QString()});
                indexColumns = false;
            }
            last = "(";
            continue;
        }
        if (c == ')') {
            closeOrders(open.size());
            if (!open.empty() && open.back().groupConcat && !open.back().separator) out += " as text), ','";
            const bool rounded = !open.empty() && open.back().round;
            if (rounded && !open.back().places) out += " as numeric)";
            out += c;
            if (rounded) out += " as double precision)";
            ++i;
            last = ")";
            if (!open.empty()) {
                const Parenthesis closed = open.back();
                open.pop_back();
                QChar symbol;
                const QString word = nextWord(source, i, &symbol);
                // Every subquery in FROM has a name on the server.
                if (closed.subquery && endsSubqueryWithoutName(word, symbol))
                    out += QString(" as subquery%1").arg(++subqueries);
            }
            if (!orders.empty() && orders.back().depth == open.size()) orders.back().lastWord = ")";
            continue;
        }
        if (c == ',' && !open.empty() && open.back().round && !open.back().places) {
            open.back().places = true;
            out += " as numeric),";
            ++i;
            last = ",";
            continue;
        }
        if (c == ',' && !open.empty() && open.back().groupConcat && !open.back().separator) {
            open.back().separator = true;
            out += " as text),";
            ++i;
            last = ",";
            continue;
        }
        if (c == ',' && !orders.empty() && orders.back().depth == open.size()) {
            finishOrderItem(orders.back());
            out += c;
            ++i;
            orders.back().itemStart = out.size();
            orders.back().lastWord.clear();
            orders.back().namesNulls = false;
            last = ",";
            continue;
        }
        if (c == ';') closeOrders(0);
        out += c;
        ++i;
        last = c;
        if (!orders.empty() && orders.back().depth == open.size()) orders.back().lastWord = c;
    }
    closeOrders(0);
    if (parameterCount) *parameterCount = parameters;
    return out;
}

ServerSession::~ServerSession() {
    close();
}

void setServerNotice(std::function<void(ServerNotice kind, const QString& text)> notice) {
    serverNotice = std::move(notice);
}

void setReconnectWait(int milliseconds) {
    reconnectWaitMs = milliseconds;
}

void setServerWaits(int noticeMs, int boundMs, int idleTransaction) {
    answerNoticeMs = noticeMs;
    answerBoundMs = boundMs;
    idleTransactionMs = idleTransaction;
}

DbError ServerSession::lostError(const QString& statement) const {
    const QString detail = conn_ ? connectionMessage(conn_) : QString("connection lost");
    // Outside a transaction nothing was being saved: the statement is told not done, not unsaved.
    const bool saving = inTransaction_ || insideBlock_;
    if (silent_)
        return DbError(DbError::Kind::ConnectionLost,
                       QString("数据库服务器 %1 已有 %2 秒没有回答（数据库“%3”），连接已断开，本次操作%4。"
                               "\r\n\r\n下一次操作时将自动重新连接。")
                           .arg(address_)
                           .arg(silentMs_ / 1000)
                           .arg(description_, saving ? QString("没有保存") : QString("没有完成")),
                       statement, detail)
            .setOnServer();
    if (!saving)
        return DbError(DbError::Kind::ConnectionLost,
                       QString("与数据库“%1”的连接已断开（数据库服务器 %2），本次操作没有完成。\r\n\r\n"
                               "下一次操作时将自动重新连接。")
                           .arg(description_, address_),
                       statement, detail)
            .setOnServer();
    return DbError(DbError::Kind::ConnectionLost,
                   serverMessage(DbError::Kind::ConnectionLost, description_, address_), statement, detail)
        .setOnServer();
}

void ServerSession::requireOpen(const QString& statement) {
    if (!opened_) throw DbError(DbError::Kind::Statement, "database is not open", statement);
    if (conn_ && PQstatus(conn_) == CONNECTION_OK) {
        if (hookPending_ && !inTransaction_ && !runningHook_ && !reconnecting_) {
            // Once the connection is back: the program's own rows are written again first.
            runningHook_ = true;
            hookPending_ = false;
            try {
                if (reconnected_) reconnected_();
            } catch (...) {
                runningHook_ = false;
                throw;
            }
            runningHook_ = false;
        }
        return;
    }
    // The server rolled the transaction back with the connection: the rest of the action must not
    // run on a new one, nor anything while a lock of the session itself is held. A transaction
    // begun by a statement of its own ends with its own ROLLBACK or COMMIT, which then fails.
    if (insideBlock_) {
        const QString head = statement.trimmed().left(8).toLower();
        if (head.startsWith("rollback") || head.startsWith("commit") || head.startsWith("end"))
            insideBlock_ = false;
        throw lostError(statement);
    }
    if (inTransaction_ || pins_ > 0 || reconnecting_) throw lostError(statement);
    reconnect(statement);
    requireOpen(statement);
}

PGconn* ServerSession::connectOnce(QString* failure) {
    const QString trimmed = server_.trimmed();
    // A connection string names its parts with '='; a URI starts with its scheme; anything
    // else is the name of a service in the service file.
    const bool named =
        trimmed.contains('=') || trimmed.startsWith("postgres://") || trimmed.startsWith("postgresql://");
    const QByteArray target = trimmed.toUtf8();
    const QByteArray secret = password_.toUtf8();
    std::vector<const char*> keys, values;
    // First, so that the connection string may name its own.
    keys.push_back("connect_timeout");
    values.push_back(connectTimeoutSeconds);
    for (const auto& [key, value] :
         {std::pair("keepalives", "1"), std::pair("keepalives_idle", keepaliveIdleSeconds),
          std::pair("keepalives_interval", keepaliveIntervalSeconds),
          std::pair("keepalives_count", keepaliveCount), std::pair("tcp_user_timeout", userTimeoutMs)}) {
        keys.push_back(key);
        values.push_back(value);
    }
    keys.push_back(named ? "dbname" : "service");
    values.push_back(target.constData());
    if (!password_.isEmpty()) {
        keys.push_back("password");
        values.push_back(secret.constData());
    }
    keys.push_back("client_encoding");
    values.push_back("UTF8");
    keys.push_back("fallback_application_name");
    values.push_back("brenmoor");
    keys.push_back(nullptr);
    values.push_back(nullptr);
    PGconn* conn = PQconnectdbParams(keys.data(), values.data(), named ? 1 : 0);
    // A connection string may hold a password, so only the database's name (or the service's)
    // is ever named in a message, also when the string itself could not be read.
    description_ = conn && PQdb(conn) ? QString::fromUtf8(PQdb(conn))
                   : named            ? QString("数据库服务器")
                                      : trimmed;
    if (conn && PQhost(conn) && *PQhost(conn))
        address_ = QString::fromUtf8(PQhost(conn)) + ':' + QString::fromUtf8(PQport(conn));
    else if (address_.isEmpty())
        address_ = named ? QString("（连接设置）") : trimmed;
    if (conn && PQstatus(conn) == CONNECTION_OK) return conn;
    // libpq quotes a string it cannot read, password and all: then only that is said.
    *failure = !conn                  ? QString("out of memory")
               : PQdb(conn) || !named ? connectionMessage(conn)
                                      : QString("the connection string cannot be read");
    PQfinish(conn);
    return nullptr;
}

void ServerSession::applySettings() {
    // The embedded engine waits this long for another writer before it gives up. A transaction of
    // this program never waits for its user, so one left open that long is a workstation gone:
    // the server ends it and its locks go; the server's side of the connection notices a peer
    // gone as this side does.
    simple(
        QString("SET lock_timeout = %1; SET client_min_messages = warning; "
                "SET idle_in_transaction_session_timeout = %2; SET tcp_keepalives_idle = %3; "
                "SET tcp_keepalives_interval = %4; SET tcp_keepalives_count = %5; SET tcp_user_timeout = %6")
            .arg(lockTimeoutMs_)
            .arg(idleTransactionMs)
            .arg(keepaliveIdleSeconds, keepaliveIntervalSeconds, keepaliveCount, userTimeoutMs));
}

void ServerSession::prepareMarks() {
    marks_ = false;
    PGresult* found = request("SELECT to_regclass('brenmoor_session.commit_mark') IS NOT NULL");
    const bool present = PQresultStatus(found) == PGRES_TUPLES_OK && PQntuples(found) == 1 &&
                         PQgetvalue(found, 0, 0)[0] == 't';
    PQclear(found);
    if (PQstatus(conn_) != CONNECTION_OK) return;
    if (!present) {
        // A role that may not make it (or a server that only reads) looks a lost COMMIT up by its
        // transaction id alone.
        PGresult* made = request(markMaking);
        const bool ok = PQresultStatus(made) == PGRES_COMMAND_OK;
        PQclear(made);
        if (!ok) {
            if (PQstatus(conn_) == CONNECTION_OK && PQtransactionStatus(conn_) != PQTRANS_IDLE)
                PQclear(request("ROLLBACK"));
            return;
        }
    }
    PQclear(request(markSweep));
    marks_ = PQstatus(conn_) == CONNECTION_OK;
}

void ServerSession::setLockTimeout(int milliseconds) {
    lockTimeoutMs_ = milliseconds;
    if (conn_ && PQstatus(conn_) == CONNECTION_OK) simple(QString("SET lock_timeout = %1").arg(milliseconds));
}

int ServerSession::backendPid() const {
    return conn_ ? PQbackendPID(conn_) : 0;
}

bool ServerSession::connectionLost() const {
    return opened_ && (!conn_ || PQstatus(conn_) != CONNECTION_OK);
}

void ServerSession::open(const QString& server, const QString& password) {
    close();
    server_ = server;
    password_ = password;
    address_.clear();
    QString failure;
    PGconn* conn = connectOnce(&failure);
    if (!conn) {
        const bool refused = failure.contains("password", Qt::CaseInsensitive);
        server_.clear();
        password_.clear();
        const DbError::Kind kind = refused ? DbError::Kind::NotADatabase : DbError::Kind::FileUnreadable;
        throw DbError(kind, serverMessage(kind, description_, address_, connectionReason(failure)), QString(),
                      failure)
            .setOnServer();
    }
    conn_ = conn;
    opened_ = true;
    traffic_ = {};
    applySettings();
    prepareMarks();
}

void ServerSession::close() {
    opened_ = false;
    inTransaction_ = false;
    startPending_ = false;
    queued_.clear();
    insideBlock_ = false;
    hookPending_ = false;
    transactionId_.clear();
    subject_.clear();
    server_.clear();
    password_.clear();
    if (!conn_) return;
    if (PQstatus(conn_) == CONNECTION_OK && PQtransactionStatus(conn_) != PQTRANS_IDLE)
        PQclear(request("ROLLBACK"));
    PQfinish(conn_);
    conn_ = nullptr;
    prepared_.clear();
    nextName_ = 0;
}

void ServerSession::reconnect(const QString& statement) {
    reconnecting_ = true;
    queued_.clear();
    if (conn_) PQfinish(conn_);
    conn_ = nullptr;
    prepared_.clear();
    nextName_ = 0;
    silent_ = false;
    QElapsedTimer waited;
    waited.start();
    QString failure;
    for (;;) {
        PGconn* conn = connectOnce(&failure);
        if (conn) {
            conn_ = conn;
            try {
                applySettings();
            } catch (...) {
                reconnecting_ = false;
                throw;
            }
            reconnecting_ = false;
            hookPending_ = true;
            if (waited.elapsed() >= reconnectPauseMs) notify(ServerNotice::WaitOver, QString());
            return;
        }
        const qint64 elapsed = waited.elapsed();
        if (!connectionMayComeBack(failure) || elapsed >= reconnectWaitMs) {
            reconnecting_ = false;
            notify(ServerNotice::WaitOver, QString());
            throw DbError(DbError::Kind::ConnectionLost,
                          QString("与数据库“%1”的连接已断开，无法重新连接数据库服务器 %2：%3。\r\n\r\n"
                                  "本次操作没有完成，请稍后再试。")
                              .arg(description_, address_, connectionReason(failure)),
                          statement, failure)
                .setOnServer();
        }
        notify(
            ServerNotice::Waiting,
            QString(
                "与数据库服务器 %1 的连接已断开，正在重新连接……\r\n\r\n%2。已等待 %3 秒（最多等待 %4 秒）。")
                .arg(address_, connectionReason(failure))
                .arg(elapsed / 1000)
                .arg(reconnectWaitMs / 1000));
        QThread::msleep(
            ulong(std::min<qint64>(reconnectPauseMs, std::max<qint64>(1, reconnectWaitMs - elapsed))));
    }
}

namespace {
constexpr const char* requirementStart = "select 1 / count(*) from (";
constexpr const char* requirementEnd = ") as required";
} // namespace

QString ServerSession::requirement(const QString& condition) {
    return requirementStart + condition + requirementEnd;
}

void ServerSession::fail(PGresult* result, const QString& statement) {
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const QString code = state ? QString::fromLatin1(state) : QString();
    const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    const QString message = primary ? QString::fromUtf8(primary) : connectionMessage(conn_);
    PQclear(result);
    failedState_ = code;
    failedStatement_ = statement;
    if (PQstatus(conn_) != CONNECTION_OK || code.startsWith("08") || code.startsWith("57P")) {
        prepared_.clear();
        DbError lost = lostError(statement);
        throw DbError(lost.kind(), lost.message(), statement, message).setOnServer();
    }
    if (code == "40P01" || code == "55P03" || code == "40001")
        throw DbError(DbError::Kind::Busy, message, statement).setOnServer();
    if (code == "22012" && statement.startsWith(QLatin1String(requirementStart)) &&
        statement.endsWith(QLatin1String(requirementEnd)))
        throw DbError(requirementFailed(statement)).setOnServer();
    if (code == "53100")
        throw DbError(DbError::Kind::DiskFull, serverMessage(DbError::Kind::DiskFull, description_, address_),
                      statement, message)
            .setOnServer();
    if (code == "25006")
        throw DbError(DbError::Kind::ReadOnly, serverMessage(DbError::Kind::ReadOnly, description_, address_),
                      statement, message)
            .setOnServer();
    // What the server's limits and faults say is said in the user's language; the engine's text
    // stays in the detail.
    const QString undone = inTransaction_ || insideBlock_ ? QString("没有保存") : QString("没有完成");
    if (code.startsWith("53") || code.startsWith("54") || code.startsWith("58") || code.startsWith("XX"))
        throw DbError(DbError::Kind::Statement,
                      QString("%1（数据库“%2”，数据库服务器 %3），本次操作%4。")
                          .arg(code.startsWith("53") ? QString("数据库服务器的资源（内存或连接）不足")
                               : code.startsWith("54") ? QString("本次操作超出了数据库服务器的限制")
                                                       : QString("数据库服务器内部出错"),
                               description_, address_, undone),
                      statement, message)
            .setOnServer();
    throw DbError(DbError::Kind::Statement, message, statement).setOnServer();
}

PGresult* ServerSession::nextResult() {
    if (PQisBusy(conn_)) awaitAnswer();
    return PQgetResult(conn_);
}

void ServerSession::awaitAnswer() {
    QElapsedTimer waited;
    waited.start();
    bool told = false;
    while (PQisBusy(conn_) && PQstatus(conn_) == CONNECTION_OK) {
        const qint64 elapsed = waited.elapsed();
        if (elapsed >= answerBoundMs) {
            // A server silent this long is taken for gone: the connection is cut off here, so
            // that it reads as lost (the server rolls back what it had not committed).
            silent_ = true;
            silentMs_ = elapsed;
            ::shutdown(PQsocket(conn_), SHUT_RDWR);
            PQconsumeInput(conn_);
            break;
        }
        if (elapsed >= answerNoticeMs) {
            told = true;
            notify(ServerNotice::Waiting,
                   QString("正在等待数据库服务器 %1 的回答……\r\n\r\n已等待 %2 秒（最多等待 %3 秒，"
                           "之后本次操作将不保存，并重新连接）。")
                       .arg(address_)
                       .arg(elapsed / 1000)
                       .arg(answerBoundMs / 1000));
        }
        const qint64 nextLook = told ? std::min<qint64>(1000, answerBoundMs - elapsed)
                                     : std::min<qint64>(answerNoticeMs, answerBoundMs) - elapsed;
        pollfd socket{PQsocket(conn_), POLLIN, 0};
        const int ready = ::poll(&socket, 1, int(std::max<qint64>(1, nextLook)));
        if (ready > 0 && !PQconsumeInput(conn_)) break;
    }
    if (told) notify(ServerNotice::WaitOver, QString());
}

PGresult* ServerSession::collect() {
    PGresult* kept = nullptr;
    while (PGresult* result = nextResult()) {
        const ExecStatusType status = PQresultStatus(kept);
        if (kept && status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_EMPTY_QUERY) {
            PQclear(result);
            continue;
        }
        PQclear(kept);
        kept = result;
    }
    return kept;
}

PGresult* ServerSession::request(const QByteArray& sql) {
    if (!PQsendQuery(conn_, sql.constData())) return nullptr;
    return collect();
}

bool ServerSession::mayRepeat() const {
    return !inTransaction_ && !insideBlock_ && pins_ == 0 && !reconnecting_ && !silent_;
}

void ServerSession::simple(const QString& sql) {
    requireOpen(sql);
    if (!queued_.empty())
        syncQueued(false);
    else if (startPending_)
        sendStart();
    const QByteArray text = sql.toUtf8();
    ++traffic_.statements;
    ++traffic_.roundTrips;
    PGresult* result = request(text);
    noteBlock();
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_EMPTY_QUERY)
        fail(result, sql);
    PQclear(result);
}

void ServerSession::control(const QString& sql) {
    // A savepoint and its release answer nothing: inside a transaction they go with the next
    // statement whose answer is read, and fail there.
    requireOpen(sql);
    if (!inTransaction_ || int(queued_.size()) >= maxQueued || !enterPipeline()) return simple(sql);
    if (startPending_) queueStart();
    const QByteArray text = sql.toUtf8();
    ++traffic_.statements;
    if (!PQsendQueryParams(conn_, text.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0))
        fail(nullptr, sql);
    queued_.push_back({Request::Statement, sql, QString(), {}, {}});
}

void ServerSession::noteBlock() {
    // Whether a statement of the caller's own has opened a transaction (a lost connection then
    // must not be made again under it); the guards' transactions are known without asking.
    if (PQstatus(conn_) == CONNECTION_OK)
        insideBlock_ = !inTransaction_ && PQtransactionStatus(conn_) != PQTRANS_IDLE;
}

void ServerSession::forgetPrepared() {
    if (prepared_.isEmpty()) return;
    prepared_.clear();
    if (PQtransactionStatus(conn_) == PQTRANS_INERROR) return;
    simple("DEALLOCATE ALL");
}

const ServerSession::Prepared& ServerSession::prepare(const QString& sql) {
    requireOpen(sql);
    auto found = prepared_.find(sql);
    if (found != prepared_.end()) return found.value();
    Prepared prepared;
    QString text = translate(sql, &prepared.parameters);
    // An insert into a table with ids answers with the ids it gave, as the embedded engine
    // keeps the last one; ids the statement gives itself move the table's numbering on.
    static const QRegularExpression insert(
        R"(^\s*insert\s+into\s+([A-Za-z_][A-Za-z0-9_]*)\s*(\(([^)]*)\))?\s*(\w+)?)",
        QRegularExpression::CaseInsensitiveOption);
    const auto match = insert.match(sql);
    if (match.hasMatch()) {
        const QString table = match.captured(1).toLower();
        static const QRegularExpression idColumn(R"((^|,)\s*id\s*(,|$))",
                                                 QRegularExpression::CaseInsensitiveOption);
        const bool listed = match.capturedLength(2) > 0;
        const QString next = match.captured(4).toLower();
        const bool givesIds = listed ? idColumn.match(match.captured(3)).hasMatch() : next != "default";
        const ResultSet hasId = select(Statement(
            "select count(*) from pg_attribute where attrelid = to_regclass(?) and attname = 'id' and "
            "attnum > 0 and not attisdropped",
            {table}));
        if (hasId.value(0).toLongLong() > 0) {
            text += " RETURNING id";
            prepared.insertTable = table;
            prepared.insertGivingIds = givesIds;
        }
    }
    if (prepared_.size() >= statementCacheLimit) forgetPrepared();
    if (!queued_.empty()) syncQueued(false);
    prepared.name = "s" + QByteArray::number(++nextName_);
    const QByteArray utf8 = text.toUtf8();
    traffic_.roundTrips += 2; // prepared, then described
    PGresult* made =
        PQsendPrepare(conn_, prepared.name.constData(), utf8.constData(), 0, nullptr) ? collect() : nullptr;
    if (PQresultStatus(made) != PGRES_COMMAND_OK) fail(made, sql);
    PQclear(made);
    PGresult* described = PQsendDescribePrepared(conn_, prepared.name.constData()) ? collect() : nullptr;
    if (PQresultStatus(described) != PGRES_COMMAND_OK) fail(described, sql);
    const int count = PQnparams(described);
    prepared.parameters = count;
    for (int i = 0; i < count; ++i)
        prepared.parameterTypes.append(PQparamtype(described, i));
    PQclear(described);
    return prepared_.insert(sql, prepared).value();
}

PGresult* ServerSession::run(const Statement& statement, bool queue,
                             const std::shared_ptr<qint64>& insertedId,
                             const std::shared_ptr<ResultSet>& rows) {
    // The first statement of a transaction goes with its start: a connection found lost there
    // has taken nothing of the transaction with it, which starts again on a new connection.
    const bool first = inTransaction_ && startPending_ && queued_.empty() && !insideBlock_ && pins_ == 0 &&
                       !reconnecting_ && conn_ && PQstatus(conn_) == CONNECTION_OK;
    try {
        return runOnce(statement, queue, insertedId, rows);
    } catch (const DbError& error) {
        if (!first || error.kind() != DbError::Kind::ConnectionLost || silent_) throw;
    }
    reconnect(statement.sql);
    startPending_ = true;
    transactionId_.clear();
    return runOnce(statement, queue, insertedId, rows);
}

PGresult* ServerSession::runOnce(const Statement& statement, bool queue,
                                 const std::shared_ptr<qint64>& insertedId,
                                 const std::shared_ptr<ResultSet>& rows) {
    const Prepared& prepared = prepare(statement.sql);
    const QString insertTable = prepared.insertTable;
    const bool givingIds = prepared.insertGivingIds;
    const QByteArray name = prepared.name;
    if (prepared.parameters != statement.values.size())
        throw DbError(DbError::Kind::Usage,
                      QString("statement has %1 placeholders but %2 values")
                          .arg(prepared.parameters)
                          .arg(statement.values.size()),
                      statement.sql);
    const int count = prepared.parameters;
    std::vector<QByteArray> texts(static_cast<size_t>(count));
    std::vector<const char*> values(size_t(count), nullptr);
    std::vector<int> lengths(size_t(count), 0);
    std::vector<int> formats(size_t(count), 0);
    for (int i = 0; i < count; ++i) {
        const QVariant& v = statement.values[i];
        const Oid type = prepared.parameterTypes.value(i);
        if (!v.isValid() || v.isNull()) continue;
        QByteArray& text = texts[size_t(i)];
        switch (v.typeId()) {
        case QMetaType::Bool:
            text = v.toBool() ? "1" : "0";
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            text = QByteArray::number(v.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float: {
            const double d = roundToStorage(v.toDouble());
            if (isWholeNumberOid(type) && std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.2e18)
                text = QByteArray::number(qlonglong(d));
            else
                text = QByteArray::number(d, 'g', 17);
            break;
        }
        case QMetaType::QByteArray:
            text = v.toByteArray();
            if (type == byteaOid) formats[size_t(i)] = 1;
            break;
        default: {
            const QString s = v.toString();
            if (isNumberOid(type)) {
                // The embedded engine takes text into a number column; the empty text there is
                // no number, and the switch words are its 0 and 1.
                const QString t = s.trimmed();
                if (t.isEmpty()) continue;
                if (t.compare("true", Qt::CaseInsensitive) == 0) {
                    text = "1";
                    break;
                }
                if (t.compare("false", Qt::CaseInsensitive) == 0) {
                    text = "0";
                    break;
                }
                text = t.toUtf8();
                break;
            }
            text = s.toUtf8();
        }
        }
        values[size_t(i)] = text.constData();
        lengths[size_t(i)] = int(text.size());
    }
    ++traffic_.statements;
    // Ids a statement gives itself move the numbering on before anything else runs.
    queue = queue && inTransaction_ && !givingIds && int(queued_.size()) < maxQueued;
    if ((startPending_ || !queued_.empty() || queue) && enterPipeline()) {
        if (startPending_) queueStart();
        if (!PQsendQueryPrepared(conn_, name.constData(), count, values.data(), lengths.data(),
                                 formats.data(), 0))
            fail(nullptr, statement.sql);
        queued_.push_back({Request::Statement, statement.sql, insertTable, insertedId, rows});
        if (queue) return nullptr;
        PGresult* result = finish(syncQueued(true), insertTable, givingIds);
        if (insertedId) *insertedId = lastInsertId_;
        return result;
    }
    if (startPending_) sendStart();
    ++traffic_.roundTrips;
    PGresult* result =
        PQsendQueryPrepared(conn_, name.constData(), count, values.data(), lengths.data(), formats.data(), 0)
            ? collect()
            : nullptr;
    noteBlock();
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) fail(result, statement.sql);
    result = finish(result, insertTable, givingIds);
    if (insertedId) *insertedId = lastInsertId_;
    return result;
}

PGresult* ServerSession::finish(PGresult* result, const QString& insertTable, bool givingIds) {
    if (!insertTable.isEmpty()) {
        changes_ = std::atoi(PQcmdTuples(result));
        const int rows = PQntuples(result);
        if (rows > 0) {
            lastInsertId_ = std::strtoll(PQgetvalue(result, rows - 1, 0), nullptr, 10);
            if (givingIds) {
                qint64 highest = 0;
                for (int r = 0; r < rows; ++r)
                    highest = std::max<qint64>(highest, std::strtoll(PQgetvalue(result, r, 0), nullptr, 10));
                PQclear(result);
                raiseIdSequence(insertTable, highest);
                return nullptr;
            }
        }
    } else {
        // As the embedded engine counts them: the rows the last insert, update or delete changed.
        const QByteArray command = PQcmdStatus(result);
        if (command.startsWith("INSERT") || command.startsWith("UPDATE") || command.startsWith("DELETE"))
            changes_ = std::atoi(PQcmdTuples(result));
    }
    return result;
}

bool ServerSession::enterPipeline() {
    return PQpipelineStatus(conn_) != PQ_PIPELINE_OFF || PQenterPipelineMode(conn_) == 1;
}

void ServerSession::queueStart() {
    startPending_ = false;
    const QByteArray lock = startLock();
    ++traffic_.statements;
    if (!PQsendQueryParams(conn_, "BEGIN", 0, nullptr, nullptr, nullptr, nullptr, 0) ||
        !PQsendQueryParams(conn_, lock.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0))
        fail(nullptr, "BEGIN");
    queued_.push_back({Request::Begin, QString("BEGIN"), QString(), {}, {}});
    queued_.push_back({Request::StartLock, QString::fromUtf8(lock), QString(), {}, {}});
}

namespace {
ResultSet rowsOf(PGresult* result);
} // namespace

PGresult* ServerSession::syncQueued(bool keepLast) {
    std::vector<Queued> requests;
    requests.swap(queued_);
    ++traffic_.roundTrips;
    bool broken = PQpipelineSync(conn_) != 1;
    PGresult* last = nullptr;
    PGresult* failed = nullptr;
    QString failedSql;
    for (size_t i = 0; i < requests.size() && !broken; ++i) {
        PGresult* result = nextResult();
        if (!result) {
            broken = true;
            break;
        }
        // Each request's result ends with an empty one.
        while (PGresult* more = nextResult())
            PQclear(more);
        const Queued& request = requests[i];
        const ExecStatusType status = PQresultStatus(result);
        const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
        if (!ok) {
            // After the first failure the server skips the rest of the pipeline.
            if (!failed && status != PGRES_PIPELINE_ABORTED) {
                failed = result;
                failedSql = request.sql;
            } else {
                PQclear(result);
            }
            continue;
        }
        if (request.request == Request::StartLock) {
            keepTransactionId(result);
            PQclear(result);
        } else if (request.request == Request::Statement && keepLast && i + 1 == requests.size()) {
            last = result;
        } else {
            if (request.request == Request::Statement) {
                result = finish(result, request.insertTable, false);
                if (request.insertedId) *request.insertedId = lastInsertId_;
                if (request.rows && result) *request.rows = rowsOf(result);
            }
            PQclear(result);
        }
    }
    // Then the end of the pipeline.
    while (!broken) {
        PGresult* end = nextResult();
        if (!end) {
            broken = PQstatus(conn_) != CONNECTION_OK;
            if (broken) break;
            continue;
        }
        const bool synced = PQresultStatus(end) == PGRES_PIPELINE_SYNC;
        PQclear(end);
        if (synced) break;
    }
    PQexitPipelineMode(conn_);
    noteBlock();
    if (failed) {
        PQclear(last);
        fail(failed, failedSql);
    }
    if (broken || (keepLast && !last)) {
        PQclear(last);
        fail(nullptr, requests.empty() ? QString() : requests.back().sql);
    }
    return last;
}

void ServerSession::discardQueued() {
    queued_.clear();
    if (!conn_ || PQpipelineStatus(conn_) == PQ_PIPELINE_OFF) return;
    if (PQstatus(conn_) == CONNECTION_OK && PQpipelineSync(conn_) == 1) {
        ++traffic_.roundTrips;
        for (;;) {
            PGresult* result = nextResult();
            if (!result) {
                if (PQstatus(conn_) != CONNECTION_OK) break;
                continue;
            }
            const bool synced = PQresultStatus(result) == PGRES_PIPELINE_SYNC;
            PQclear(result);
            if (synced) break;
        }
    }
    PQexitPipelineMode(conn_);
}

namespace {

// The column definitions of "create table t (…)" as the statement declares them: "name type".
QStringList declaredColumns(const QString& definitions) {
    QStringList parts;
    int depth = 0;
    QString current;
    for (const QChar c : definitions) {
        if (c == '(') ++depth;
        if (c == ')') --depth;
        if (c == ',' && depth == 0) {
            parts << current;
            current.clear();
            continue;
        }
        current += c;
    }
    parts << current;
    static const QRegularExpression column(
        R"(^\s*([A-Za-z_]\w*)\s+(.*?)\s*(?:\b(?:not|null|constraint|primary|default|unique|references|check|collate|generated)\b.*)?$)",
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QStringList constraints = {"constraint", "primary", "unique", "foreign", "check"};
    QStringList declared;
    for (const QString& part : parts) {
        const auto match = column.match(part);
        if (!match.hasMatch() || constraints.contains(match.captured(1).toLower())) continue;
        declared << match.captured(1).toLower() + ' ' + match.captured(2).simplified();
    }
    return declared;
}

QString quotedText(const QString& text) {
    return '\'' + QString(text).replace('\'', "''") + '\'';
}

} // namespace

void ServerSession::keepDeclaredTypes(const QString& sql) {
    // The server names its own types; the file's declared ones are kept in the table's comment,
    // so that a table reads back as it was declared.
    static const QRegularExpression create(R"(^\s*create\s+table\s+([A-Za-z_]\w*)\s*\((.*)\)\s*;?\s*$)",
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression add(
        R"(^\s*alter\s+table\s+([A-Za-z_]\w*)\s+add\s+(?:column\s+)?(.*?)\s*;?\s*$)",
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    QString table;
    QStringList declared;
    if (const auto made = create.match(sql); made.hasMatch()) {
        table = made.captured(1).toLower();
        declared = declaredColumns(made.captured(2));
    } else if (const auto added = add.match(sql); added.hasMatch()) {
        table = added.captured(1).toLower();
        const ResultSet kept =
            select(Statement("select obj_description(to_regclass(?), 'pg_class')", {table}));
        declared = kept.text(0).split(';', Qt::SkipEmptyParts);
        declared << declaredColumns(added.captured(2));
    } else {
        return;
    }
    simple(QString("COMMENT ON TABLE %1 IS %2").arg(table, quotedText(declared.join(';'))));
}

void ServerSession::exec(const Statement& statement, bool unread, const std::shared_ptr<qint64>& insertedId) {
    if (inTransaction_) wrote_ = true;
    PGresult* result = run(statement, unread && !isSchemaChange(statement.sql), insertedId);
    PQclear(result);
    if (isSchemaChange(statement.sql)) {
        if (isTableDefinition(statement.sql)) keepDeclaredTypes(statement.sql);
        forgetPrepared();
    }
}

namespace {

enum class CellKind { Integer, Bool, Real, Numeric, Bytes, Text };

struct ResultShape {
    QVector<ResultSet::Column> columns;
    QVector<CellKind> kinds;
};

ResultShape shapeOf(PGresult* result) {
    ResultShape shape;
    const int count = PQnfields(result);
    shape.columns.resize(count);
    shape.kinds.resize(count);
    for (int i = 0; i < count; ++i) {
        const Oid type = PQftype(result, i);
        const bool tableColumn = PQftable(result, i) != InvalidOid;
        ResultSet::Column& column = shape.columns[i];
        column.name = QString::fromUtf8(PQfname(result, i));
        CellKind kind = CellKind::Text;
        switch (type) {
        case int2Oid:
            kind = CellKind::Integer;
            // Switch columns are the only small whole numbers of the tables.
            if (tableColumn) column.declaredType = "bit";
            break;
        case int4Oid:
        case int8Oid:
        case oidOid:
            kind = CellKind::Integer;
            if (tableColumn) column.declaredType = "integer";
            break;
        case boolOid:
            kind = CellKind::Bool;
            break;
        case float4Oid:
        case float8Oid:
            kind = CellKind::Real;
            if (tableColumn) column.declaredType = "real";
            break;
        case numericOid:
            kind = CellKind::Numeric;
            if (tableColumn) column.declaredType = "numeric";
            break;
        case byteaOid:
            kind = CellKind::Bytes;
            break;
        case varcharOid:
            if (tableColumn) column.declaredType = "varchar";
            break;
        case textOid:
            if (tableColumn) column.declaredType = "text";
            break;
        default:
            break;
        }
        shape.kinds[i] = kind;
    }
    return shape;
}

// A numeric result as the embedded engine gives it: a whole number (a sum of whole numbers)
// as an integer, anything else as a real.
QVariant numericValue(const char* text) {
    if (!std::strpbrk(text, ".eEN")) {
        errno = 0;
        char* end = nullptr;
        const long long whole = std::strtoll(text, &end, 10);
        if (errno == 0 && end && *end == 0) return qlonglong(whole);
    }
    return std::strtod(text, nullptr);
}

QVariant cellValue(PGresult* result, int row, int column, CellKind kind) {
    if (PQgetisnull(result, row, column)) return QVariant();
    const char* text = PQgetvalue(result, row, column);
    switch (kind) {
    case CellKind::Integer:
        return qlonglong(std::strtoll(text, nullptr, 10));
    case CellKind::Bool:
        return qlonglong(text[0] == 't' ? 1 : 0);
    case CellKind::Real:
        return std::strtod(text, nullptr);
    case CellKind::Numeric:
        return numericValue(text);
    case CellKind::Bytes: {
        size_t length = 0;
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &length);
        QByteArray value(reinterpret_cast<const char*>(bytes), qsizetype(length));
        PQfreemem(bytes);
        return value;
    }
    case CellKind::Text:
        break;
    }
    return QString::fromUtf8(text, PQgetlength(result, row, column));
}

} // namespace

namespace {

ResultSet rowsOf(PGresult* result) {
    ResultShape shape = shapeOf(result);
    const int rows = PQntuples(result);
    const int count = int(shape.columns.size());
    QVector<QVector<QVariant>> data;
    data.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        QVector<QVariant> row(count);
        for (int c = 0; c < count; ++c)
            row[c] = cellValue(result, r, c, shape.kinds[c]);
        data.append(std::move(row));
    }
    return ResultSet(std::move(shape.columns), std::move(data));
}

} // namespace

PGresult* ServerSession::runRead(const Statement& statement, bool queue,
                                 const std::shared_ptr<ResultSet>& rows) {
    // Only a statement sent on a connection that worked until then may have been cut off on its
    // way; one that could not connect has waited already.
    const bool repeatable = mayRepeat() && conn_ && PQstatus(conn_) == CONNECTION_OK;
    try {
        return run(statement, queue, {}, rows);
    } catch (const DbError& error) {
        if (!repeatable || error.kind() != DbError::Kind::ConnectionLost || !mayRepeat()) throw;
    }
    return run(statement, queue, {}, rows);
}

void ServerSession::selectLater(const Statement& statement, const std::shared_ptr<ResultSet>& rows) {
    PGresult* result = runRead(statement, true, rows);
    if (!result) return;
    ResultGuard guard(result);
    *rows = rowsOf(result);
}

void ServerSession::settle() {
    if (!queued_.empty()) syncQueued(false);
}

ResultSet ServerSession::select(const Statement& statement) {
    PGresult* result = runRead(statement);
    if (!result) return ResultSet();
    ResultGuard guard(result);
    ResultSet rows = rowsOf(result);
    if (isSchemaChange(statement.sql)) forgetPrepared();
    return rows;
}

ColumnStore ServerSession::selectColumns(const Statement& statement) {
    PGresult* result = runRead(statement);
    if (!result) return ColumnStore();
    ResultGuard guard(result);
    ResultShape shape = shapeOf(result);
    ColumnStore store(shape.columns);
    const int rows = PQntuples(result);
    const int count = int(shape.columns.size());
    store.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < count; ++c) {
            if (PQgetisnull(result, r, c)) {
                store.appendNull(c);
                continue;
            }
            const char* text = PQgetvalue(result, r, c);
            switch (shape.kinds[c]) {
            case CellKind::Integer:
                store.appendInteger(c, std::strtoll(text, nullptr, 10));
                break;
            case CellKind::Real:
                store.appendReal(c, std::strtod(text, nullptr));
                break;
            case CellKind::Text:
                store.appendText(c, QString::fromUtf8(text, PQgetlength(result, r, c)));
                break;
            default:
                store.appendValue(c, cellValue(result, r, c, shape.kinds[c]));
                break;
            }
        }
        store.finishRow();
    }
    return store;
}

void ServerSession::execScript(const QString& sql) {
    // One statement at a time, so that each is read as a single one would be (declared types
    // kept, ids given moving the numbering on).
    QString current;
    QChar quote;
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == ';') {
            if (!current.trimmed().isEmpty()) exec(Statement(current));
            current.clear();
            continue;
        }
        current += c;
    }
    if (!current.trimmed().isEmpty()) exec(Statement(current));
    forgetPrepared();
}

qint64 ServerSession::lastInsertId() {
    if (!queued_.empty()) syncQueued(false);
    return lastInsertId_;
}

int ServerSession::changes() {
    if (!queued_.empty()) syncQueued(false);
    return changes_;
}

bool ServerSession::tableExists(const QString& table) {
    const ResultSet found = select(Statement("select count(*) from pg_catalog.pg_tables where schemaname = "
                                             "current_schema() and lower(tablename) = lower(?)",
                                             {table}));
    return found.value(0).toLongLong() > 0;
}

QVector<ResultSet::Column> ServerSession::tableColumns(const QString& table) {
    ResultSet info = select(Statement(
        "select a.attname, format_type(a.atttypid, a.atttypmod) from pg_catalog.pg_attribute a "
        "join pg_catalog.pg_class c on c.oid = a.attrelid join pg_catalog.pg_namespace n on n.oid = "
        "c.relnamespace where n.nspname = current_schema() and c.relkind in ('r', 'p') and lower(c.relname) "
        "= "
        "lower(?) and a.attnum > 0 and not a.attisdropped order by a.attnum",
        {table}));
    QHash<QString, QString> declared;
    if (!info.isEmpty()) {
        const ResultSet kept = select(Statement(
            "select obj_description(c.oid, 'pg_class') from pg_catalog.pg_class c join "
            "pg_catalog.pg_namespace n "
            "on n.oid = c.relnamespace where n.nspname = current_schema() and lower(c.relname) = lower(?)",
            {table}));
        for (const QString& column : kept.text(0).split(';', Qt::SkipEmptyParts))
            declared.insert(column.section(' ', 0, 0), column.section(' ', 1));
    }
    QVector<ResultSet::Column> columns;
    for (info.first(); !info.eof(); info.next()) {
        // Named as the tables declare them, so that a definition read back creates the same.
        QString type = declared.value(info.text(0).toLower(), info.text(1));
        if (type == u"bigint" || type == u"integer")
            type = "integer";
        else if (type == u"smallint")
            type = "bit";
        else if (type == u"double precision")
            type = "real";
        else if (type.startsWith(u"character varying"))
            type = "varchar" + type.mid(int(qstrlen("character varying")));
        columns.append({info.text(0), type});
    }
    return columns;
}

QStringList ServerSession::tableNames() {
    QStringList names;
    ResultSet all = select(Statement(
        "select tablename from pg_catalog.pg_tables where schemaname = current_schema() order by tablename"));
    for (all.first(); !all.eof(); all.next())
        names << all.text(0);
    return names;
}

bool ServerSession::indexExists(const QString& index) {
    const ResultSet found = select(Statement("select count(*) from pg_catalog.pg_indexes where schemaname = "
                                             "current_schema() and lower(indexname) = lower(?)",
                                             {index}));
    return found.value(0).toLongLong() > 0;
}

std::optional<qint64> ServerSession::idSequence(const QString& table) {
    const ResultSet found =
        select(Statement("select pg_sequence_last_value(cast(pg_get_serial_sequence(?, 'id') as regclass))",
                         {table.toLower()}));
    const QVariant value = found.value(0);
    if (!value.isValid()) return std::nullopt;
    return value.toLongLong();
}

void ServerSession::raiseIdSequence(const QString& table, qint64 value) {
    // Never lowered: ids are not given twice.
    select(Statement(
        "select setval(s, ?) from (select cast(pg_get_serial_sequence(?, 'id') as regclass) as s) q "
        "where s is not null and ? > coalesce(pg_sequence_last_value(s), 0)",
        {value, table.toLower(), value}));
}

void ServerSession::begin(int level) {
    if (level > 0) {
        control(QString("SAVEPOINT level%1").arg(level));
        return;
    }
    // A connection lost since the last action is made again here, before the transaction.
    requireOpen("BEGIN");
    // Nothing of an earlier action that failed stays open under a new one.
    if (PQtransactionStatus(conn_) == PQTRANS_INERROR && !insideBlock_) PQclear(request("ROLLBACK"));
    startPending_ = true;
    startExclusive_ = false;
    transactionId_.clear();
    inTransaction_ = true;
    wrote_ = false;
    subject_.clear();
}

QByteArray ServerSession::startLock() const {
    // Without marks a lost COMMIT is looked up by its id, which only the server that gave it can
    // answer for: the server's start tells it from a restarted one or another.
    return QByteArray("SELECT ") +
           (startExclusive_ ? QByteArray(administrationAlone).mid(7) : QByteArray(sharedAdministration)) +
           ", " + transactionId + (marks_ ? "" : ", pg_postmaster_start_time()");
}

void ServerSession::sendStart() {
    startPending_ = false;
    const QByteArray sql = "BEGIN; " + startLock();
    ++traffic_.statements;
    ++traffic_.roundTrips;
    PGresult* result = request(sql);
    if (PQresultStatus(result) != PGRES_TUPLES_OK) fail(result, QString::fromUtf8(sql));
    keepTransactionId(result);
    PQclear(result);
}

void ServerSession::keepTransactionId(const pg_result* result) {
    const bool given = PQntuples(result) > 0;
    transactionId_ = given ? QByteArray(PQgetvalue(result, 0, 1)) : QByteArray();
    serverStarted_ = given && PQnfields(result) > 2 ? QByteArray(PQgetvalue(result, 0, 2)) : QByteArray();
}

void ServerSession::takeLocks(const QVector<QPair<int, qint32>>& keys) {
    if (keys.isEmpty()) return;
    // The keys travel as two arrays, so the statement is the same for any number of locks; the
    // rows of the arrays are taken one after another, in the order given.
    QStringList classes, hashes;
    for (const auto& [lockClass, hash] : keys) {
        classes << QString::number(lockClass);
        hashes << QString::number(hash);
    }
    const QVariantList values{'{' + classes.join(',') + '}', '{' + hashes.join(',') + '}'};
    // A lock that times out is raised by the statement it goes with.
    PQclear(run(Statement("select count(pg_advisory_xact_lock(k.c, k.h)) from unnest(cast(? as int4 array), "
                          "cast(? as int4 array)) as k(c, h)",
                          values),
                true));
}

void ServerSession::takeAdministrationLock() {
    if (startPending_) {
        // Taken at the start in place of the shared one, so that it is held when this returns.
        requireOpen(administrationAlone);
        startExclusive_ = true;
        sendStart();
        return;
    }
    simple(administrationAlone);
}

void ServerSession::commit(int level) {
    if (level > 0) {
        control(QString("RELEASE level%1").arg(level));
        return;
    }
    if (startPending_) {
        // Nothing was sent: there is nothing to commit.
        startPending_ = false;
        inTransaction_ = false;
        subject_.clear();
        return;
    }
    requireOpen("COMMIT");
    // The writes still in the pipeline go with the COMMIT once the transaction's id is known
    // (a COMMIT whose reply is lost is looked up by it).
    if (!queued_.empty() && transactionId_.isEmpty()) syncQueued(false);
    ++traffic_.statements;
    commitToken_.clear();
    PGresult* result = nullptr;
    // A transaction in which a statement failed takes no mark: its COMMIT rolls it back.
    const bool mark = marks_ && wrote_ && PQtransactionStatus(conn_) != PQTRANS_INERROR;
    if (!queued_.empty() || mark) {
        if (!enterPipeline()) fail(nullptr, "COMMIT");
        if (mark) {
            commitToken_ = QByteArray::number(QRandomGenerator::system()->generate64(), 16) +
                           QByteArray::number(QRandomGenerator::system()->generate64(), 16);
            const char* values[] = {commitToken_.constData()};
            if (!PQsendQueryParams(conn_, markInsert, 1, nullptr, values, nullptr, nullptr, 0))
                fail(nullptr, "COMMIT");
            queued_.push_back({Request::Mark, QString(markInsert), QString(), {}, {}});
        }
        if (!PQsendQueryParams(conn_, "COMMIT", 0, nullptr, nullptr, nullptr, nullptr, 0))
            fail(nullptr, "COMMIT");
        queued_.push_back({Request::Statement, QString("COMMIT"), QString(), {}, {}});
        try {
            result = syncQueued(true);
        } catch (const DbError&) {
            if (conn_ && PQstatus(conn_) == CONNECTION_OK && !commitAnswerLost()) throw;
            inTransaction_ = false;
            resolveCutOffCommit();
            return;
        }
    } else {
        ++traffic_.roundTrips;
        result = request("COMMIT");
    }
    const bool sent = PQresultStatus(result) == PGRES_COMMAND_OK;
    const QByteArray command = sent ? QByteArray(PQcmdStatus(result)) : QByteArray();
    if (!sent) {
        const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
        failedState_ = state ? QString::fromLatin1(state) : QString();
        failedStatement_ = "COMMIT";
    }
    if (sent || (PQstatus(conn_) == CONNECTION_OK && !commitAnswerLost())) {
        // The server has ended the transaction either way.
        inTransaction_ = false;
        transactionId_.clear();
        commitToken_.clear();
        subject_.clear();
        if (!sent) fail(result, "COMMIT");
        PQclear(result);
        // A transaction in which a statement failed is rolled back by its COMMIT.
        if (command == "ROLLBACK")
            throw DbError(DbError::Kind::Statement,
                          "本次操作没有保存：其中一条语句失败，数据库撤销了整个操作。", "COMMIT")
                .setOnServer();
        return;
    }
    PQclear(result);
    inTransaction_ = false;
    resolveCutOffCommit();
}

bool ServerSession::commitAnswerLost() const {
    // The server going down, a process ended, a connection failing, or no answer at all: the
    // COMMIT may have been made.
    return failedStatement_ == u"COMMIT" &&
           (failedState_.isEmpty() || failedState_.startsWith("57") || failedState_.startsWith("08"));
}

void ServerSession::resolveCutOffCommit() {
    const QByteArray id = transactionId_;
    const QByteArray token = commitToken_;
    const QByteArray started = serverStarted_;
    // "单据 XS2612170001 没有保存": a number is set off from the words after it.
    const QString subject = subject_.isEmpty() ? QString("本次操作的数据") : subject_ + ' ';
    transactionId_.clear();
    serverStarted_.clear();
    commitToken_.clear();
    subject_.clear();
    const QString lostMessage = conn_ ? connectionMessage(conn_) : QString();
    auto unknown = [&](const QString& why) {
        return DbError(DbError::Kind::ConnectionLost,
                       QString("与数据库“%1”的连接在保存时断开，无法查明%2是否已保存（%3）。\r\n\r\n"
                               "请先查看%2是否已在数据库中，再决定是否重新录入。")
                           .arg(description_, subject, why),
                       "COMMIT", lostMessage)
            .setOnServer()
            .setOutcome(DbError::Outcome::Unknown);
    };
    auto notSaved = [&] {
        return DbError(DbError::Kind::ConnectionLost,
                       QString("与数据库“%1”的连接在保存时断开，已重新连接并查明：%2没有保存。\r\n\r\n"
                               "请重新保存。")
                           .arg(description_, subject),
                       "COMMIT", lostMessage)
            .setOnServer();
    };
    if (id.isEmpty() && token.isEmpty()) throw unknown(QString("没有事务号"));
    try {
        reconnect("COMMIT");
    } catch (const DbError&) {
        throw unknown(QString("无法重新连接数据库服务器 %1").arg(address_));
    }
    // Asked directly, so that nothing of the program runs before the answer.
    auto ask = [&](const char* sql, const QByteArray& value = QByteArray()) -> std::optional<QByteArray> {
        const char* values[] = {value.constData()};
        ++traffic_.statements;
        ++traffic_.roundTrips;
        PGresult* result =
            PQsendQueryParams(conn_, sql, value.isNull() ? 0 : 1, nullptr, values, nullptr, nullptr, 0)
                ? collect()
                : nullptr;
        std::optional<QByteArray> answer;
        if (PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1)
            answer = QByteArray(PQgetvalue(result, 0, 0));
        PQclear(result);
        return answer;
    };
    auto saved = [&] {
        notify(ServerNotice::Saved,
               QString("与数据库服务器的连接在保存时断开，已重新连接并查明：%1已保存。").arg(subject));
    };
    if (!token.isEmpty()) {
        // The transaction's own mark proves it saved, on this server or on the one that took its
        // place; its absence proves it did not, once no transaction of its id is still ending
        // here (the old server process may still be finishing the COMMIT, or waiting for its
        // standby). The id says nothing more: a recovered or promoted server gives ids again, so
        // it may be another transaction's now (which then ends soon). Every transaction holds the
        // lock of its id until it is seen ended, so the mark is read after the lock is seen free.
        bool ending = true;
        for (int attempt = 0; attempt < 40 && ending && !id.isEmpty(); ++attempt) {
            if (attempt > 0) QThread::msleep(250);
            const std::optional<QByteArray> holders =
                ask("select count(*) from pg_locks where locktype = 'transactionid' and transactionid = "
                    "cast(cast(cast($1 as bigint) % 4294967296 as text) as xid)",
                    id);
            if (!holders) throw unknown(QString("数据库服务器没有回答"));
            ending = std::atoll(holders->constData()) > 0;
        }
        const std::optional<QByteArray> marked =
            ask((QByteArray("select count(*) from ") + markTable + " where token = $1").constData(), token);
        if (!marked) throw unknown(QString("数据库服务器没有回答"));
        if (std::atoll(marked->constData()) > 0) return saved();
        if (ending) throw unknown(QString("数据库服务器还没有确认"));
        throw notSaved();
    }
    // No mark (a role that may not make their table): the id alone. An id the server has not given
    // yet belongs to a transaction that a crash lost, and one that did not commit is not saved on
    // any server; but a server restarted since, or another one, may have given the id again, so
    // there "committed" proves nothing.
    for (int attempt = 0; attempt < 40; ++attempt) {
        if (attempt > 0) QThread::msleep(250);
        const std::optional<QByteArray> status =
            ask("select case when cast($1 as bigint) >= txid_current() then 'future' else "
                "coalesce(cast(txid_status(cast($1 as bigint)) as text), '') end",
                id);
        if (!status) throw unknown(QString("数据库服务器没有回答"));
        if (*status == "aborted" || *status == "future") throw notSaved();
        if (*status == "committed") {
            const std::optional<QByteArray> now = ask("select pg_postmaster_start_time()");
            if (!now) throw unknown(QString("数据库服务器没有回答"));
            if (started.isEmpty() || *now != started)
                throw unknown(QString("数据库服务器在保存时重新启动过或已切换到备用服务器"));
            return saved();
        }
        if (*status != "in progress") break;
    }
    throw unknown(QString("数据库服务器没有回答"));
}

void ServerSession::rollback(int level) {
    if (level == 0) {
        const bool sent = !startPending_;
        startPending_ = false;
        inTransaction_ = false;
        transactionId_.clear();
        subject_.clear();
        // A start never sent left nothing open.
        if (!sent) return;
    }
    discardQueued();
    // A lost connection has taken the transaction with it.
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK || PQtransactionStatus(conn_) == PQTRANS_IDLE) return;
    const QByteArray undo = level == 0 ? QByteArray("ROLLBACK")
                                       : QString("ROLLBACK TO level%1; RELEASE level%1").arg(level).toUtf8();
    ++traffic_.statements;
    ++traffic_.roundTrips;
    PQclear(request(undo));
}

} // namespace db
