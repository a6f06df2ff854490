// The programs that hold numbers, and the holds they leave when they end without closing their
// windows: a hold names its program (jxc_numberowner), and a program that no longer runs gives
// its holds up to the next program that looks.
#include "business/datareset.h"
#include "business/numbering.h"
#include "business/refusal.h"
#include "business/session.h"
#include "business/sqlnames.h"
#include "platform/db/error.h"
#include "platform/db/like.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/db/writelocks.h"
#include "platform/os/installsettings.h"
#include "platform/os/processes.h"
#include "schema/datamodule.h"
#include "schema/tablelayouts.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QSysInfo>
#include <QThread>
#include <QTimer>
#include <QUuid>

namespace business {

namespace {

constexpr int beatIntervalMs = 60 * 1000;
// How long a program of this workstation found running is taken for the same process while its id
// is in use.
constexpr int recentLookMs = 2000;
// The size of jxc_numberowner.ow_host.
constexpr int hostColumnSize = 200;
// Another workstation's program counts as gone once its beat has stood still this long: far
// longer than any pause of a running program. Beats are written and read on the database's clock
// (the server's), so a workstation whose clock is wrong neither looks silent nor takes others for so.
qint64 silenceLimitMs = 20 * 60 * 1000;
// The database's time as a beat holds it.
constexpr const char* databaseNow = "datetime('now')";

std::function<QDateTime()>& workstationClock() {
    static std::function<QDateTime()> clock = [] { return QDateTime::currentDateTimeUtc(); };
    return clock;
}
// A hold written before holds named their program is given up after a day.
constexpr int ownerlessHoldDays = 1;

QString utcNow() {
    return workstationClock()().toUTC().toString("yyyy-MM-dd hh:mm:ss");
}

struct Program {
    QString key;
    QString host;
    qint64 pid = 0;
    QString pidStart;
    QString start;
};

// Host name and machine id are shared by workstations cloned from one image; the installation's
// own id is not, so it is kept whole and the host name shortened.
QString thisHost() {
    const QString station =
        "/" + QString::fromLatin1(QSysInfo::machineUniqueId()) + "/" + os::InstallSettings::workstationId();
    return QSysInfo::machineHostName().left(qMax(0, hostColumnSize - int(station.size()))) + station;
}

const Program& thisProgram() {
    static Program program = [] {
        Program p;
        p.key = QUuid::createUuid().toString(QUuid::WithoutBraces);
        p.pid = QCoreApplication::applicationPid();
        p.pidStart = os::processState(p.pid).start;
        p.start = utcNow();
        return p;
    }();
    // The installation's id is read from its settings (a test moves from folder to folder).
    static QString hostOf;
    const QString settings = os::InstallSettings::filePath();
    if (hostOf != settings) {
        program.host = thisHost();
        hostOf = settings;
    }
    return program;
}

// The database this program wrote its row into at login (its path or server description), and
// whether that row has since gone from under it.
struct Registration {
    QString database;
    bool lost = false;
    QString columnsCheckedOn;
    bool hasOperatorColumn = false;
};
Registration& registration() {
    static Registration r;
    return r;
}

bool registeredOn(db::Connection& db) {
    return !registration().database.isEmpty() && registration().database == db.path();
}

// Whether the table has the operator's column: a database whose back office has not yet been
// upgraded lacks it, and the till does not upgrade.
bool operatorColumn(db::Connection& db) {
    Registration& r = registration();
    if (r.columnsCheckedOn != db.path()) {
        r.hasOperatorColumn = db.columnExists("jxc_numberowner", "ow_aname");
        r.columnsCheckedOn = db.path();
    }
    return r.hasOperatorColumn;
}

QString lostRowMessage() {
    return QString::fromUtf8("本程序已被其他工作站当作已退出的程序（其他工作站进行了数据清理或年终结算，"
                             "或本程序长时间没有响应），未保存的单据已不再有效，不能保存！\r\n\r\n"
                             "请退出并重新启动程序。");
}

// This program's beat (and operator); false when it has no row.
bool beatThisProgram(db::Connection& db, const QString& operatorName) {
    if (operatorColumn(db))
        db.exec(db::Statement(
            QString("update jxc_numberowner set ow_beat=%1, ow_aname=? where ow_key=?").arg(databaseNow),
            {operatorName, thisProgram().key}));
    else
        db.exec(
            db::Statement(QString("update jxc_numberowner set ow_beat=%1 where ow_key=?").arg(databaseNow),
                          {thisProgram().key}));
    return db.changes() > 0;
}

// Whether this program's row is still there (no other workstation's clean-up took it), with its
// operator named. Read, and written only when the operator changed: every number taken looks, and
// a row written each time would be a page every other program reads again. The beat comes with
// the timer.
bool confirmThisProgram(db::Connection& db, const QString& operatorName) {
    const bool withOperator = operatorColumn(db);
    const db::ResultSet row =
        db.select(db::Statement(QString("select %1 from jxc_numberowner where ow_key=?")
                                    .arg(withOperator ? "coalesce(ow_aname, '')" : "''"),
                                {thisProgram().key}));
    if (row.isEmpty()) return false;
    if (withOperator && row.textAt(0, 0) != operatorName) return beatThisProgram(db, operatorName);
    return true;
}

void writeThisProgram(db::Connection& db, const QString& operatorName) {
    if (beatThisProgram(db, operatorName)) return;
    const Program& self = thisProgram();
    if (operatorColumn(db))
        db.exec(db::Statement(QString("insert into jxc_numberowner (ow_key, ow_host, ow_pid, ow_pidstart, "
                                      "ow_start, ow_beat, ow_aname) values (?, ?, ?, ?, ?, %1, ?)")
                                  .arg(databaseNow),
                              {self.key, self.host, self.pid, self.pidStart, self.start, operatorName}));
    else
        db.exec(db::Statement(QString("insert into jxc_numberowner (ow_key, ow_host, ow_pid, ow_pidstart, "
                                      "ow_start, ow_beat) values (?, ?, ?, ?, ?, %1)")
                                  .arg(databaseNow),
                              {self.key, self.host, self.pid, self.pidStart, self.start}));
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
        // Every number taken looks at the programs holding numbers: one found running a moment
        // ago is only asked whether its id is still in use, which tells an ended program at once;
        // the full look (which also tells an id given again) comes every few seconds.
        struct Looked {
            QString start;
            QElapsedTimer at;
        };
        static QHash<qint64, Looked> running;
        const auto recent = running.constFind(pid);
        if (recent != running.cend() && recent->start == pidStart && recent->at.isValid() &&
            recent->at.elapsed() < recentLookMs)
            return !os::processIdInUse(pid);
        const os::ProcessState mark = os::processState(pid);
        if (mark.known) {
            // The system gave the number to a later process.
            const bool gone =
                !mark.running || (!pidStart.isEmpty() && !mark.start.isEmpty() && pidStart != mark.start);
            if (gone) {
                running.remove(pid);
            } else {
                Looked& looked = running[pid];
                looked.start = pidStart;
                looked.at.start();
            }
            return gone;
        }
    }
    return silentTooLong(key, rows.textAt(r, 4));
}

void beatNow() {
    try {
        db::Connection& db = schema::database();
        // A beat waits for no transaction of this program's own, nor for a server coming back:
        // the user's next action connects again.
        if (!db.isOpen() || db.connectionLost() || db.transactionDepth() > 0) return;
        db::Transaction tx(db);
        db.exec(
            db::Statement(QString("update jxc_numberowner set ow_beat=%1 where ow_key=?").arg(databaseNow),
                          {thisProgram().key}));
        // The row went from under this program: its next numbered save says so.
        if (db.changes() == 0 && registeredOn(db)) registration().lost = true;
        tx.commit();
    } catch (const std::exception&) {
        // A busy or closed database misses one beat; the next one comes a minute later.
    }
}

void leaveNow() {
    try {
        db::Connection& db = schema::database();
        if (!db.isOpen() || db.connectionLost() || db.transactionDepth() > 0) return;
        db::Transaction tx(db);
        db.exec(db::Statement("delete from jxc_numberhold where hold_owner=?", {thisProgram().key}));
        db.exec(db::Statement("delete from jxc_numberowner where ow_key=?", {thisProgram().key}));
        tx.commit();
    } catch (const std::exception&) {
        // Left behind, the row and its holds are released as a program that ended.
    }
}

// Once a lost connection to the server is made again: the program's row and its holds are rows
// of the database, which a restart keeps; the program beats at once, so that no other program
// takes it for ended after the silence, and a row gone meanwhile is noted as a beat notes it.
void confirmAfterReconnect(db::Connection& db) {
    try {
        if (!registeredOn(db) || registration().lost || db.transactionDepth() > 0) return;
        db::Transaction tx(db);
        if (!beatThisProgram(db, session().a_name)) registration().lost = true;
        tx.commit();
    } catch (const std::exception&) {
        // The next beat, a minute later, or the next numbered save writes it.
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

int releaseEndedPrograms(bool everyProgram);

} // namespace

QString holdOwnerKey() {
    return thisProgram().key;
}

void setHoldOwnerSilenceLimit(qint64 milliseconds) {
    silenceLimitMs = milliseconds;
}

void setWorkstationClock(std::function<QDateTime()> clock) {
    workstationClock() = clock ? std::move(clock) : [] { return QDateTime::currentDateTimeUtc(); };
}

void registerHoldOwner() {
    db::Connection& db = schema::database();
    if (registeredOn(db)) {
        // The row written at login is gone, and with it this program's holds: the document under
        // entry may have been deleted or taken over, so it is not saved.
        if (registration().lost || !confirmThisProgram(db, session().a_name)) {
            registration().lost = true;
            throw Refusal(lostRowMessage());
        }
    } else {
        writeThisProgram(db, session().a_name);
        db.setReconnectedHook(confirmAfterReconnect);
    }
    startBeating();
}

void registerProgram(const QString& operatorName) {
    db::Connection& db = schema::database();
    // A database made before programs were recorded gets its table with the upgrade.
    if (!db.tableExists("jxc_numberowner")) return;
    const bool outermost = db.transactionDepth() == 0;
    db::Transaction tx(db);
    writeThisProgram(db, operatorName);
    tx.commit();
    if (outermost) {
        // A program that lost its row stays refused until it starts again, whoever logs in.
        registration().lost = registeredOn(db) && registration().lost;
        registration().database = db.path();
    }
    db.setReconnectedHook(confirmAfterReconnect);
    startBeating();
}

void leaveDatabase() {
    leaveNow();
    registration().database.clear();
    registration().lost = false;
}

bool programRowLost() {
    return registeredOn(schema::database()) && registration().lost;
}

void refuseWhileOtherProgramsWork(const QString& action) {
    db::Connection& db = schema::database();
    if (db.transactionDepth() == 0)
        throw db::DbError(db::DbError::Kind::Usage,
                          "other programs are looked for inside a write transaction");
    // Alone on a server: the writes under way end first, and no other starts until this one ends.
    db::takeAdministrationLock(db);
    // A database being made holds no program yet.
    if (!db.tableExists("jxc_numberowner")) return;
    releaseEndedPrograms(true);
    const Program& self = thisProgram();
    const bool withOperator = operatorColumn(db);
    const db::ResultSet programs = db.select(db::Statement(
        QString("select ow_key, ow_host, ow_pid, case when ow_beat is null or ow_beat < datetime('now', ?) "
                "then 1 else 0 end, %1 from jxc_numberowner where ow_key<>? order by id")
            .arg(withOperator ? "ow_aname" : "''"),
        {QString("-%1 seconds").arg(silenceLimitMs / 1000), self.key}));
    QStringList working;
    for (int r = 0; r < programs.recordCount(); ++r) {
        const QString key = programs.textAt(r, 0);
        const QString host = programs.textAt(r, 1);
        // Another workstation's program whose beat stopped a silence limit ago, by the database's
        // clock, has ended; a clean-up cannot wait for this program to watch it longer.
        if (host != self.host && programs.valueAt(r, 3).toLongLong() == 1) {
            db.exec(db::Statement("delete from jxc_numberhold where hold_owner=?", {key}));
            releaseWorkRows(key);
            db.exec(db::Statement("delete from jxc_numberowner where ow_key=?", {key}));
            continue;
        }
        QString operatorName = programs.textAt(r, 4);
        if (operatorName.isEmpty()) {
            // A program recorded by its first hold only: its holds name the operator.
            const db::ResultSet holders = db.select(db::Statement(
                "select distinct a_name from jxc_numberhold where hold_owner=? order by a_name", {key}));
            QStringList names;
            for (int h = 0; h < holders.recordCount(); ++h)
                names << holders.textAt(h, 0);
            operatorName = names.join(QString::fromUtf8("、"));
        }
        QString line = QString::fromUtf8("工作站 ") + host.section('/', 0, 0);
        if (host == self.host) line += QString::fromUtf8("（本机，进程 %1）").arg(programs.textAt(r, 2));
        line += QString::fromUtf8("，操作员 ") +
                (operatorName.isEmpty() ? QString::fromUtf8("（未登录）") : operatorName);
        working << line;
    }
    if (working.isEmpty()) return;
    throw Refusal(QString::fromUtf8("以下工作站正在使用本帐套：\r\n\r\n") + working.join("\r\n") +
                  QString::fromUtf8("\r\n\r\n请先退出这些工作站上的程序，然后再进行") + action +
                  QString::fromUtf8("！"));
}

void keepThisProgramRegistered() {
    db::Connection& db = schema::database();
    if (!registeredOn(db) || !db.tableExists("jxc_numberowner")) return;
    registration().columnsCheckedOn.clear();
    writeThisProgram(db, session().a_name);
}

namespace {

// Releases the holds of programs that ended, and their rows. With everyProgram the programs'
// rows are looked at whatever holds there are (a clean-up must know who still works).
int releaseEndedPrograms(bool everyProgram) {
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
    if (!everyProgram && !othersHold && lastSweep.isValid() && lastSweep.elapsed() < beatIntervalMs) return 0;
    lastSweep.start();
    int released = 0;
    const auto release = [&db, &released](const db::Statement& statement) {
        db.exec(statement);
        released += db.changes();
    };
    const db::ResultSet programs = db.select(db::Statement(
        "select ow_key, ow_host, ow_pid, ow_pidstart, ow_beat from jxc_numberowner order by id"));
    for (int r = 0; r < programs.recordCount(); ++r) {
        const QString key = programs.textAt(r, 0);
        if (!programGone(programs, r)) continue;
        release(db::Statement("delete from jxc_numberhold where hold_owner=?", {key}));
        // Its picked goods no program can show again.
        releaseWorkRows(key);
        db.exec(db::Statement("delete from jxc_numberowner where ow_key=?", {key}));
        seenBeats().remove(key);
    }
    if (!othersHold) return released;
    // Holds of a program whose row went with it, and holds written before holds named their
    // program that are older than a day: one statement, which writes nothing when none is left.
    release(db::Statement(
        "delete from jxc_numberhold where (hold_owner is not null and hold_owner<>'' and hold_owner<>? and "
        "not exists (select 1 from jxc_numberowner o where o.ow_key=jxc_numberhold.hold_owner)) or "
        "((hold_owner is null or hold_owner='') and hold_time<>'' and hold_time<?)",
        {self.key,
         QDateTime::currentDateTime().addDays(-ownerlessHoldDays).toString("yyyy-MM-dd hh:mm:ss")}));
    return released;
}

} // namespace

int releaseOrphanedHolds() {
    return releaseEndedPrograms(false);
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
