// The programs that hold numbers, and the holds they leave when they end without closing their
// windows: a hold names its program (jxc_numberowner), and a program that no longer runs gives
// its holds up to the next program that looks.
#include "business/numbering.h"
#include "business/sqlnames.h"
#include "platform/db/error.h"
#include "platform/db/like.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "schema/datamodule.h"
#include "schema/tablelayouts.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QSysInfo>
#include <QThread>
#include <QTimer>
#include <QUuid>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <signal.h>
#include <sys/types.h>
#endif

namespace business {

namespace {

constexpr int beatIntervalMs = 60 * 1000;
// Another workstation's program counts as gone once its beat has stood still this long: far
// longer than any pause of a running program, and read on this program's own clock.
qint64 silenceLimitMs = 20 * 60 * 1000;
// A hold written before holds named their program is given up after a day.
constexpr int ownerlessHoldDays = 1;

QString utcNow() {
    return QDateTime::currentDateTimeUtc().toString("yyyy-MM-dd hh:mm:ss");
}

// What the system says of a process: whether it runs, and when it started (clock ticks since
// boot; empty where the system does not tell).
struct ProcessMark {
    bool known = false;
    bool running = false;
    QString start;
};

ProcessMark processMark(qint64 pid) {
    if (pid <= 0) return {};
#ifdef Q_OS_LINUX
    QFile stat(QString("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray text = stat.readAll();
        // The name in parentheses may hold spaces; the fields after it are plain.
        const int close = text.lastIndexOf(')');
        if (close > 0) {
            const QList<QByteArray> fields = text.mid(close + 2).split(' ');
            if (fields.size() > 19) {
                const char state = fields[0].isEmpty() ? '?' : fields[0][0];
                return {true, state != 'Z' && state != 'X', QString::fromLatin1(fields[19])};
            }
        }
    }
#endif
#ifdef Q_OS_UNIX
    if (::kill(pid_t(pid), 0) == 0 || errno == EPERM) return {true, true, QString()};
    return {true, false, QString()};
#else
    return {};
#endif
}

struct Program {
    QString key;
    QString host;
    qint64 pid = 0;
    QString pidStart;
    QString start;
};

const Program& thisProgram() {
    static const Program program = [] {
        Program p;
        p.key = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const QString id = QString::fromLatin1(QSysInfo::machineUniqueId());
        p.host = (QSysInfo::machineHostName() + (id.isEmpty() ? QString() : "/" + id)).left(200);
        p.pid = QCoreApplication::applicationPid();
        p.pidStart = processMark(p.pid).start;
        p.start = utcNow();
        return p;
    }();
    return program;
}

// The beat of each other workstation's program as this program last saw it change.
struct Seen {
    QString beat;
    QElapsedTimer since;
};
QHash<QString, Seen>& seenBeats() {
    static QHash<QString, Seen> seen;
    return seen;
}

bool silentTooLong(const QString& key, const QString& beat) {
    auto found = seenBeats().find(key);
    if (found == seenBeats().end() || found->beat != beat) {
        Seen seen{beat, {}};
        seen.since.start();
        seenBeats().insert(key, seen);
        return false;
    }
    return found->since.elapsed() >= silenceLimitMs;
}

bool programGone(const db::ResultSet& rows, int r) {
    const Program& self = thisProgram();
    const QString key = rows.textAt(r, 0);
    if (key == self.key) return false;
    if (rows.textAt(r, 1) == self.host) {
        const qint64 pid = rows.valueAt(r, 2).toLongLong();
        const QString pidStart = rows.textAt(r, 3);
        // This process, under a key of an earlier one that had its number.
        if (pid == self.pid && (pidStart.isEmpty() || pidStart == self.pidStart)) return true;
        const ProcessMark mark = processMark(pid);
        if (mark.known) {
            if (!mark.running) return true;
            // The system gave the number to a later process.
            return !pidStart.isEmpty() && !mark.start.isEmpty() && pidStart != mark.start;
        }
    }
    return silentTooLong(key, rows.textAt(r, 4));
}

void beatNow() {
    try {
        db::Connection& db = schema::database();
        // A beat waits for no transaction of this program's own.
        if (!db.isOpen() || db.transactionDepth() > 0) return;
        db::Transaction tx(db);
        db.exec(db::Statement("update jxc_numberowner set ow_beat=? where ow_key=?",
                              {utcNow(), thisProgram().key}));
        tx.commit();
    } catch (const std::exception&) {
        // A busy or closed database misses one beat; the next one comes a minute later.
    }
}

void leaveNow() {
    try {
        db::Connection& db = schema::database();
        if (!db.isOpen() || db.transactionDepth() > 0) return;
        db::Transaction tx(db);
        db.exec(db::Statement("delete from jxc_numberhold where hold_owner=?", {thisProgram().key}));
        db.exec(db::Statement("delete from jxc_numberowner where ow_key=?", {thisProgram().key}));
        tx.commit();
    } catch (const std::exception&) {
        // Left behind, the row and its holds are released as a program that ended.
    }
}

// A program with an event loop beats every minute while it runs and leaves its row when it ends.
void startBeating() {
    static bool started = false;
    QCoreApplication* app = QCoreApplication::instance();
    if (started || !app || QThread::currentThread() != app->thread()) return;
    started = true;
    auto* timer = new QTimer(app);
    timer->setInterval(beatIntervalMs);
    QObject::connect(timer, &QTimer::timeout, app, [] { beatNow(); });
    QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { leaveNow(); });
    timer->start();
}

bool hasColumn(const QString& table, const char* column) {
    for (const schema::ColumnDef& def : requireTable(table).columns)
        if (qstrcmp(def.name, column) == 0) return true;
    return false;
}

} // namespace

QString holdOwnerKey() {
    return thisProgram().key;
}

void setHoldOwnerSilenceLimit(qint64 milliseconds) {
    silenceLimitMs = milliseconds;
}

void registerHoldOwner() {
    db::Connection& db = schema::database();
    const Program& self = thisProgram();
    const QString now = utcNow();
    db.exec(db::Statement("update jxc_numberowner set ow_beat=? where ow_key=?", {now, self.key}));
    if (db.changes() == 0)
        db.exec(db::Statement("insert into jxc_numberowner (ow_key, ow_host, ow_pid, ow_pidstart, ow_start, "
                              "ow_beat) values (?, ?, ?, ?, ?, ?)",
                              {self.key, self.host, self.pid, self.pidStart, self.start, now}));
    startBeating();
}

int releaseOrphanedHolds() {
    db::Connection& db = schema::database();
    if (db.transactionDepth() == 0)
        throw db::DbError(db::DbError::Kind::Usage, "holds are released inside a write transaction");
    const Program& self = thisProgram();
    // Only another program's hold, or one that names none, can be released. Without one the
    // programs' rows are still looked at now and then, so those of programs gone do not pile up.
    static QElapsedTimer lastSweep;
    const bool othersHold =
        !db.select(db::Statement("select 1 from jxc_numberhold where hold_owner is null or hold_owner<>? "
                                 "limit 1",
                                 {self.key}))
             .isEmpty();
    if (!othersHold && lastSweep.isValid() && lastSweep.elapsed() < beatIntervalMs) return 0;
    lastSweep.start();
    int released = 0;
    const auto release = [&db, &released](const db::Statement& statement) {
        db.exec(statement);
        released += db.changes();
    };
    QSet<QString> running{self.key};
    const db::ResultSet programs = db.select(db::Statement(
        "select ow_key, ow_host, ow_pid, ow_pidstart, ow_beat from jxc_numberowner order by id"));
    for (int r = 0; r < programs.recordCount(); ++r) {
        const QString key = programs.textAt(r, 0);
        if (!programGone(programs, r)) {
            running.insert(key);
            continue;
        }
        release(db::Statement("delete from jxc_numberhold where hold_owner=?", {key}));
        db.exec(db::Statement("delete from jxc_numberowner where ow_key=?", {key}));
        seenBeats().remove(key);
    }
    if (!othersHold) return released;
    // Holds of a program whose row went with it.
    const db::ResultSet owners = db.select(db::Statement(
        "select distinct hold_owner from jxc_numberhold where hold_owner is not null and hold_owner<>''"));
    for (int r = 0; r < owners.recordCount(); ++r)
        if (!running.contains(owners.textAt(r, 0)))
            release(db::Statement("delete from jxc_numberhold where hold_owner=?", {owners.textAt(r, 0)}));
    release(db::Statement(
        "delete from jxc_numberhold where (hold_owner is null or hold_owner='') and hold_time<>'' and "
        "hold_time<?",
        {QDateTime::currentDateTime().addDays(-ownerlessHoldDays).toString("yyyy-MM-dd hh:mm:ss")}));
    return released;
}

QString leftoverEntry(const NumberTables& tables, const NumberHolder& holder) {
    if (tables.header.isEmpty() || tables.lines.isEmpty() || holder.key.isEmpty()) return {};
    requireColumn(tables.header, tables.headerNumber);
    requireColumn(tables.lines, tables.lineNumber);
    if (!hasColumn(tables.lines, "a_name")) return {};
    const db::ResultSet numbers = schema::database().select(db::Statement(
        QString("select distinct l.%2 from %1 l where l.a_name=? and l.%2 like ? escape '\\' and not exists "
                "(select 1 from %3 h where h.%4=l.%2) and not exists (select 1 from jxc_numberhold n where "
                "n.gl_djh=l.%2) order by l.%2")
            .arg(tables.lines, tables.lineNumber, tables.header, tables.headerNumber),
        {holder.operatorName, db::likeStartsWith(tables.prefix)}));
    for (int r = 0; r < numbers.recordCount(); ++r)
        if (numberIsFree(tables, numbers.textAt(r, 0), holder)) return numbers.textAt(r, 0);
    return {};
}

} // namespace business
