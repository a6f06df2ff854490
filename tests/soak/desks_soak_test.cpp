// Desks side by side through disruptions: DESKS_SOAK_PROGRAMS programs (4 unless set) each ring up
// till sales and check sales documents (DESKS_SOAK_DOCUMENTS each, 40 unless set) on one database
// of the shop the desks bench fills, its programs being the bench's own. While they work, on a
// server whose connections come back by themselves, the programs' server processes are
// terminated several times; then, on a server on this machine, the programs' server processes stop
// answering (stopped by a signal; with DESKS_SOAK_CLUSTER the server's first process too) for
// DESKS_SOAK_SILENT seconds (3 unless set; the full run takes 30), longer than the programs wait
// for an answer (DESKS_SOAK_ANSWER_WAIT milliseconds, 1500 unless set); then another program holds
// the write lock of the whole database (the administration lock on a server, the writer's on the
// file) for DESKS_SOAK_HOLD seconds (2 unless set; the full run takes 30); then, when
// DESKS_SOAK_CLUSTER names a cluster folder the soak may restart (one of its own, not the
// suite's), the server is restarted once. Afterwards every
// program has done its documents by itself, and the database holds exactly what the clerks were
// told: every document told saved is there whole, none told not saved is there, nothing is
// half-posted, no number is held twice, and the shared running balances, the stock and the month
// totals add up.
#include "soaktesting.h"
#include "support/fixture.h"

#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/transaction.h"
#include "platform/db/writelocks.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <signal.h>
#include <vector>

namespace {

using soak_testing::Outcome;
using soak_testing::readTold;
using soak_testing::Told;

int setting(const char* name, int fallback) {
    const int wanted = qEnvironmentVariableIntValue(name);
    return wanted > 0 ? wanted : fallback;
}

qlonglong count(db::Connection& c, const QString& sql, const QVariantList& values = {}) {
    return c.select(db::Statement(sql, values)).valueAt(0, 0).toLongLong();
}

double number(db::Connection& c, const QString& sql, const QVariantList& values = {}) {
    return c.select(db::Statement(sql, values)).valueAt(0, 0).toDouble();
}

// Whether a server connection whose process was terminated works again at the next statement
// (the data layer reconnects by itself).
bool connectionsComeBack(const QString& conninfo) {
    db::Connection victim, killer;
    victim.openServer(conninfo, QString());
    killer.openServer(conninfo, QString());
    const qlonglong pid = victim.select(db::Statement("select pg_backend_pid()")).valueAt(0, 0).toLongLong();
    killer.select(db::Statement("select pg_terminate_backend(?)", {pid}));
    QThread::msleep(200);
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            victim.select(db::Statement("select 1"));
            return true;
        } catch (const db::DbError&) {
        }
    }
    return false;
}

// The server processes of the database's other connections, where they run on this machine.
std::vector<int> serverProcesses(db::Connection& control) {
    std::vector<int> pids;
    const db::ResultSet found = control.select(db::Statement(
        "select pid from pg_stat_activity where datname = current_database() and pid <> pg_backend_pid()"));
    for (int r = 0; r < found.recordCount(); ++r) {
        const int pid = int(found.valueAt(r, 0).toLongLong());
        if (QFile::exists(QString("/proc/%1").arg(pid))) pids.push_back(pid);
    }
    return pids;
}

// The first process of the cluster in the folder (its postmaster.pid's first line), 0 if none.
int clusterProcess(const QString& cluster) {
    QFile file(QDir(cluster).filePath("data/postmaster.pid"));
    if (!file.open(QIODevice::ReadOnly)) return 0;
    return QString::fromLatin1(file.readLine()).trimmed().toInt();
}

class DesksSoak : public ::testing::Test {};

TEST_F(DesksSoak, EveryDeskGetsTheTruthThroughDisruptions) {
    const int programs = setting("DESKS_SOAK_PROGRAMS", 4);
    const int documents = setting("DESKS_SOAK_DOCUMENTS", 40);
    const int holdSeconds = setting("DESKS_SOAK_HOLD", 2);
    const int silentSeconds = setting("DESKS_SOAK_SILENT", 3);
    const int answerWaitMs = setting("DESKS_SOAK_ANSWER_WAIT", 1500);
    const bool server = testing_support::onServer();
    QTemporaryDir folder;
    std::unique_ptr<testing_support::ScratchServerDatabase> database;
    QString engine = "file", target = folder.path() + "/desks.mdb";
    if (server) {
        database = std::make_unique<testing_support::ScratchServerDatabase>();
        engine = "server";
        target = database->conninfo();
    }
    ASSERT_EQ(QProcess::execute(DESKS_BENCH, {"--fill", engine, target}), 0);

    const bool reconnects = server && connectionsComeBack(target);
    const QString cluster = qEnvironmentVariable("DESKS_SOAK_CLUSTER");
    std::printf("%d programs, %d documents each, the lock held %d s; %s\n", programs, documents, holdSeconds,
                !server      ? "on the file"
                : reconnects ? "server processes terminated, the lock held, then a restart"
                             : "the data layer does not reconnect: no server process terminated, no restart");

    std::vector<std::unique_ptr<QProcess>> started;
    for (int p = 0; p < programs; ++p) {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DESKS_ANSWER_WAIT", QString::number(answerWaitMs));
        process->setProcessEnvironment(environment);
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        process->start(DESKS_BENCH,
                       {"--worker", engine, target, QString::number(p), QString::number(now),
                        QString::number(now + 86400000), folder.path() + QString("/desk%1.txt").arg(p),
                        QString::number(documents)});
        started.push_back(std::move(process));
    }
    auto running = [&] {
        for (auto& process : started)
            if (process->state() != QProcess::NotRunning) return true;
        return false;
    };

    db::Connection control;
    if (server)
        control.openServer(target, QString());
    else
        control.open(target, "bench-password");
    // The programs' server processes are terminated while they work, then another program holds
    // the write lock of the whole database, then the server restarts.
    int terminated = 0;
    QThread::msleep(500);
    if (reconnects)
        for (int round = 0; round < 3 && running(); ++round) {
            QThread::msleep(400);
            terminated += int(
                count(control, "select count(*) from (select pg_terminate_backend(pid) from pg_stat_activity "
                               "where datname = current_database() and pid <> pg_backend_pid()) t"));
        }
    // The server stops answering while the programs post: they are told within their wait, and
    // find out what became of each COMMIT cut off that way once it answers again.
    int silenced = 0;
    if (reconnects && running()) {
        QThread::msleep(200);
        std::vector<int> stopped = serverProcesses(control);
        if (const int first = cluster.isEmpty() ? 0 : clusterProcess(cluster); first > 0)
            stopped.push_back(first);
        for (const int pid : stopped)
            if (::kill(pid, SIGSTOP) == 0) ++silenced;
        QThread::msleep(silentSeconds * 1000);
        for (const int pid : stopped)
            ::kill(pid, SIGCONT);
        std::printf("%d server processes stopped answering for %d s\n", silenced, silentSeconds);
    }
    {
        db::Transaction alone(control);
        db::takeAdministrationLock(control);
        QThread::msleep(holdSeconds * 1000);
        alone.commit();
    }
    if (reconnects && !cluster.isEmpty() && running()) {
        QThread::msleep(700);
        control.close();
        ASSERT_EQ(QProcess::execute("bash", {PGCLUSTER_SCRIPT, "stop", cluster}), 0);
        QThread::msleep(3000);
        ASSERT_EQ(QProcess::execute("bash", {PGCLUSTER_SCRIPT, "start", cluster}), 0);
        control.openServer(target, QString());
        std::printf("the server was restarted while the programs worked\n");
    }
    for (auto& process : started)
        ASSERT_TRUE(process->waitForFinished(900000));
    std::printf("%d server processes terminated\n", terminated);

    // What the clerks were told against what the database holds.
    int saved = 0, notSaved = 0, toldLostButSaved = 0;
    for (int p = 0; p < programs; ++p) {
        const Told told = readTold(folder.path() + QString("/desk%1.txt").arg(p));
        EXPECT_TRUE(told.ended) << "program " << p << " did not reach its end by itself";
        for (const Outcome& o : told.actions) {
            if (o.kind == "till") {
                const qlonglong booked =
                    count(control, "select count(*) from jxc_posxsd where pos_note = ?", {o.note});
                const qlonglong checked = count(
                    control, "select count(*) from jxc_lsxsd where ls_note = ? and ls_status = 1", {o.note});
                EXPECT_EQ(booked, o.saved ? 1 : 0)
                    << qPrintable(o.note) << " told " << (o.saved ? "saved" : "not saved") << ": "
                    << qPrintable(o.message);
                if (!o.saved && booked > 0 && o.message.contains("没有保存")) ++toldLostButSaved;
                EXPECT_EQ(checked, o.saved ? 1 : 0) << qPrintable(o.note);
                if (o.saved) {
                    EXPECT_EQ(
                        count(control, "select count(*) from jxc_goodslist where gl_djh = ?", {o.number}),
                        count(control, "select count(*) from jxc_posxssp where gl_djh = ?", {o.number}))
                        << qPrintable(o.number);
                }
                (o.saved ? saved : notSaved)++;
            } else if (o.kind == "check") {
                const qlonglong checked = count(
                    control, "select count(*) from jxc_lsxsd where ls_note = ? and ls_status = 1", {o.note});
                EXPECT_EQ(checked, o.saved ? 1 : 0) << qPrintable(o.note) << ": " << qPrintable(o.message);
                if (!o.saved && checked > 0 && o.message.contains("没有保存")) ++toldLostButSaved;
                (o.saved ? saved : notSaved)++;
            } else if (o.kind == "save" && !o.saved && o.message.contains("没有保存")) {
                // A sales document told not saved is not there.
                const qlonglong there =
                    count(control, "select count(*) from jxc_lsxsd where ls_note = ?", {o.note});
                EXPECT_EQ(there, 0) << qPrintable(o.note) << ": " << qPrintable(o.message);
                if (there > 0) ++toldLostButSaved;
            } else if (!o.saved && o.kind != "line" && o.kind != "save" &&
                       !(o.kind == "number" && o.message.contains("没有保存"))) {
                // A line, a save, or a window's number that met a lost connection may fail, told
                // so; nothing else may.
                ADD_FAILURE() << "program " << p << ": " << qPrintable(o.kind) << " "
                              << qPrintable(o.message);
            }
        }
    }
    std::printf("%d documents told saved, %d told not saved, %d told not saved that were saved\n", saved,
                notSaved, toldLostButSaved);
    EXPECT_EQ(toldLostButSaved, 0);
    EXPECT_GT(saved, 0);

    // Nothing half-posted: every checked sale has its ledger rows and its cash row, every till
    // sale its sales document.
    EXPECT_EQ(count(control, "select count(*) from jxc_lsxsd h where h.ls_status = 1 and not exists "
                             "(select 1 from jxc_goodslist g where g.gl_djh = h.gl_djh)"),
              0);
    EXPECT_EQ(count(control, "select count(*) from jxc_lsxsd h where h.ls_status = 1 and not exists "
                             "(select 1 from jxc_xjyh x where x.gl_djh = h.gl_djh)"),
              0);
    EXPECT_EQ(count(control, "select count(*) from jxc_posxsd t where not exists "
                             "(select 1 from jxc_lsxsd h where h.gl_djh = t.gl_djh and h.ls_status = 1)"),
              0);
    EXPECT_EQ(count(control, "select count(*) from jxc_goodslist g where not exists "
                             "(select 1 from jxc_lsxsd h where h.gl_djh = g.gl_djh and h.ls_status = 1)"),
              0);
    // One number, one document; one holder a number.
    EXPECT_EQ(count(control, "select count(*) from (select gl_djh from jxc_lsxsd group by gl_djh "
                             "having count(*) > 1) d"),
              0);
    EXPECT_EQ(count(control, "select count(*) from (select gl_djh from jxc_posxsd group by gl_djh "
                             "having count(*) > 1) d"),
              0);
    EXPECT_EQ(count(control, "select count(*) from (select gl_djh from jxc_numberhold group by gl_djh "
                             "having count(distinct hold_key) > 1) d"),
              0);
    // The balances every desk shares add up: the cash account's last running balance is the sum of
    // its rows, the counter customer's balance the sum of its ledger.
    const double cash =
        number(control, "select coalesce(sum(xj_je), 0) from jxc_xjyh where xj_kmmc = '现金'");
    const double lastCash =
        number(control, "select xj_ljje from jxc_xjyh where xj_kmmc = '现金' and xj_chk = '1' "
                        "order by xj_rq desc, id desc limit 1");
    EXPECT_NEAR(lastCash, cash, 1e-4);
    const double owed = number(control, "select coalesce(sum(k_qcje + k_yfje - k_sfje), 0) from jxc_ysyfk "
                                        "where k_type = 'kh' and k_ghskh = '100001'");
    EXPECT_NEAR(number(control, "select kh_lwje from jxc_khxx where kh_sn = '100001'"), owed, 1e-4);
    // The stock moved by exactly what the ledger says, and the month totals are the stock.
    EXPECT_EQ(count(control,
                    "select count(*) from jxc_kcsp k where k.ck_sn = '100001' and k.g_sn <> '00000000' and "
                    "abs(k.kc_sl - 1000000 + coalesce((select sum(g.gl_sl) from jxc_goodslist g where "
                    "g.g_sn = k.g_sn and g.ck_sn = k.ck_sn), 0)) > 0.0001"),
              0);
    EXPECT_NEAR(number(control, "select js_sl from jxc_kcjs where ck_sn = '100001' and js_rq = ?",
                       {QDate::currentDate().toString("yyyy-MM")}),
                number(control, "select sum(kc_sl) from jxc_kcsp where ck_sn = '100001'"), 1e-3);
}

} // namespace
