// A failover while programs post: FAILOVER_SOAK_PROGRAMS programs (4 unless set), the desks bench's
// own, ring up till sales and save and check sales documents (FAILOVER_SOAK_DOCUMENTS each, 16
// unless set) through a connection string that names a primary and its synchronous standby and
// takes the one that writes. While they post, the standby stops taking the primary's WAL, so that
// their COMMITs wait with their WAL sent to it; then the primary stops sending WAL and a session of
// the data layer beside them commits, its WAL on the primary alone; then the primary stops at once
// and the standby is promoted. The programs go on by themselves on the new primary, which holds
// exactly what they were told: every document told saved, none told not saved, every COMMIT whose
// answer was lost looked up and told as the new primary has it (the session's transaction id is
// another's there, so only the transaction's own mark can tell), one number one document, and
// books that balance.
#include "soaktesting.h"
#include "support/bookscheck.h"
#include "support/fixture.h"
#include "support/owncluster.h"

#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/transaction.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <signal.h>
#include <thread>
#include <vector>

namespace {

using testing_support::OwnCluster;

int setting(const char* name, int fallback) {
    const int wanted = qEnvironmentVariableIntValue(name);
    return wanted > 0 ? wanted : fallback;
}

qlonglong count(db::Connection& c, const QString& sql, const QVariantList& values = {}) {
    return c.select(db::Statement(sql, values)).valueAt(0, 0).toLongLong();
}

// Waits until `done` holds or the time is up; whether it holds.
bool waitFor(const std::function<bool()>& done, int milliseconds) {
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > milliseconds) return false;
        QThread::msleep(10);
    }
    return true;
}

int firstPid(db::Connection& c, const QString& sql) {
    const db::ResultSet rows = c.select(db::Statement(sql));
    return rows.isEmpty() ? 0 : int(rows.valueAt(0, 0).toLongLong());
}

TEST(FailoverSoak, ProgramsGoOnOnThePromotedStandbyAndEveryAnswerIsTrue) {
    if (!testing_support::onServer()) GTEST_SKIP() << "runs when the tests run on a server";
    if (!OwnCluster::serverProgramsPresent()) GTEST_SKIP() << "PostgreSQL's server programs are missing";
    const int programs = setting("FAILOVER_SOAK_PROGRAMS", 4);
    const int documents = setting("FAILOVER_SOAK_DOCUMENTS", 16);
    OwnCluster primary;
    ASSERT_TRUE(primary.ready());
    OwnCluster standby(OwnCluster::StandbyOf{primary});
    ASSERT_TRUE(standby.ready());
    const QString database = "jxc_failover";
    {
        db::Connection admin;
        primary.open(admin);
        admin.execScript("create database " + database);
    }
    const QString target = OwnCluster::eitherWritable(primary, standby, database);

    // The programs find the one password of both servers in a password file, as a workstation does.
    QTemporaryDir folder;
    const QString passwords = folder.filePath("pgpass");
    {
        QFile file(passwords);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        file.write(("*:*:*:brenmoor:" + primary.password() + '\n').toUtf8());
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PGPASSFILE", passwords);
    environment.insert("BENCH_SMOKE", "1"); // the shop's smallest fill
    {
        QProcess fill;
        fill.setProcessEnvironment(environment);
        fill.setProcessChannelMode(QProcess::ForwardedChannels);
        fill.start(DESKS_BENCH, {"--fill", "server", target});
        ASSERT_TRUE(fill.waitForFinished(120000));
        ASSERT_EQ(fill.exitCode(), 0);
    }

    std::vector<std::unique_ptr<QProcess>> started;
    for (int p = 0; p < programs; ++p) {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        process->start(DESKS_BENCH,
                       {"--worker", "server", target, QString::number(p), QString::number(now),
                        QString::number(now + 86400000), folder.filePath(QString("desk%1.txt").arg(p)),
                        QString::number(documents)});
        started.push_back(std::move(process));
    }
    struct Ended {
        std::vector<std::unique_ptr<QProcess>>& processes;
        ~Ended() {
            for (auto& process : processes)
                if (process->state() != QProcess::NotRunning) process->kill();
        }
    } ended{started};

    db::Connection onPrimary, onStandby;
    primary.open(onPrimary, "dbname=" + database);
    standby.open(onStandby);
    auto posted = [&] {
        return count(onPrimary, "select count(*) from jxc_posxsd") +
               count(onPrimary, "select count(*) from jxc_lsxsd where ls_status = 1");
    };
    auto waitingForStandby = [&] {
        return count(onPrimary, "select count(*) from pg_stat_activity where wait_event = 'SyncRep'");
    };
    // A quarter of the documents before the failover, the rest after.
    ASSERT_TRUE(waitFor([&] { return posted() >= std::max(1, programs * documents / 4); }, 60000))
        << "the programs do not post";
    const qlonglong postedBefore = posted();

    // The standby stops taking WAL: the programs' COMMITs wait for it, their WAL sent to it (the
    // other programs wait for the rows they share). Then the primary stops sending WAL, and a session
    // of the data layer, which shares no row with the programs, writes and commits: its COMMIT
    // waits with its WAL on the primary alone, the id of its transaction known to no other server.
    const int receiver = firstPid(onStandby, "select pid from pg_stat_wal_receiver");
    const int sender = firstPid(onPrimary, "select pid from pg_stat_replication");
    ASSERT_GT(receiver, 0);
    ASSERT_GT(sender, 0);
    onPrimary.exec("create table jxc_probe (id integer primary key autoincrement, p_note varchar(20) null)");
    db::Connection probe;
    probe.openServer(target, primary.password());
    // What the probe was told: "saved", "looked up saved", or the message of its failure.
    QString probeTold;
    std::atomic<qlonglong> probeId{0};
    QStringList found;
    std::mutex foundMutex;
    db::setServerNotice([&](db::ServerNotice kind, const QString& text) {
        const std::lock_guard<std::mutex> lock(foundMutex);
        if (kind == db::ServerNotice::Saved) found << text;
    });
    struct Restore {
        ~Restore() { db::setServerNotice(nullptr); }
    } restore;
    // Should the test end early, the stopped processes go on (and the clusters can stop).
    struct Resume {
        int receiver, sender;
        bool armed = true;
        ~Resume() {
            if (!armed) return;
            ::kill(receiver, SIGCONT);
            ::kill(sender, SIGCONT);
        }
    } resume{receiver, sender};
    ASSERT_EQ(::kill(receiver, SIGSTOP), 0);
    const bool programsWaiting = waitFor([&] { return waitingForStandby() >= 1; }, 5000);
    QThread::msleep(100);
    const qlonglong waitingSent = waitingForStandby();
    ASSERT_EQ(::kill(sender, SIGSTOP), 0);
    std::thread probing([&] {
        try {
            db::Transaction tx(probe);
            probe.exec(db::Statement("insert into jxc_probe (p_note) values (?)", {"probe"}));
            probeId = probe.select(db::Statement("select txid_current()")).valueAt(0, 0).toLongLong();
            probe.setTransactionSubject("单据 probe");
            tx.commit();
            probeTold = "saved";
        } catch (const db::DbError& error) {
            probeTold = error.message();
        }
    });
    const bool probeWaiting = waitFor([&] { return waitingForStandby() > waitingSent; }, 3000);
    // The primary stops at once (an immediate shutdown, as pg_ctl -m immediate asks it); the sender,
    // stopped, quits as it wakes, sending nothing more.
    const int postmaster = primary.serverProcess();
    ::kill(sender, SIGQUIT);
    ::kill(postmaster, SIGQUIT);
    QThread::msleep(50);
    ::kill(sender, SIGCONT);
    EXPECT_TRUE(waitFor([&] { return !QFile::exists(QString("/proc/%1").arg(postmaster)); }, 15000));
    // The standby takes what was sent to it, finds the primary gone, and is promoted.
    ::kill(receiver, SIGCONT);
    resume.armed = false;
    EXPECT_TRUE(waitFor(
        [&] {
            return count(onStandby, "select count(*) from pg_stat_wal_receiver where status = 'streaming'") ==
                   0;
        },
        10000));
    // The new primary gives ids again from where the standby's WAL ended. Before the programs and
    // the probe find it (it reads only until then), another session takes ids up to the probe's
    // and commits them, as the desks that get there first do: the probe's look-up then meets its
    // id as another transaction's, committed.
    onStandby.exec("alter system set default_transaction_read_only = on");
    onStandby.select("select pg_reload_conf()");
    standby.promote();
    qlonglong givenAgain = 0;
    {
        db::Connection first;
        standby.open(first, "dbname=" + database + " options='-c default_transaction_read_only=off'");
        for (int i = 0; i < 1000 && givenAgain <= probeId; ++i) {
            db::Transaction tx(first);
            givenAgain = first.select(db::Statement("select txid_current()")).valueAt(0, 0).toLongLong();
            tx.commit();
        }
        first.exec("alter system reset default_transaction_read_only");
        first.select("select pg_reload_conf()");
    }
    EXPECT_GT(givenAgain, probeId);
    std::printf("failover after %lld documents; COMMITs waiting for the standby: %lld sent to it%s, the "
                "probe's %s\n",
                postedBefore, waitingSent, programsWaiting ? "" : " (none seen)",
                probeWaiting ? "not sent" : "not seen waiting");
    probing.join();
    if (found.join('\n').contains("单据 probe 已保存")) probeTold = "looked up saved";

    for (auto& process : started)
        ASSERT_TRUE(process->waitForFinished(120000));

    // What the programs were told against what the new primary holds.
    db::Connection after;
    after.openServer(target, primary.password());
    EXPECT_EQ(count(after, "select case when pg_is_in_recovery() then 1 else 0 end"), 0);
    struct Figures {
        int told = 0, saved = 0, notSaved = 0;
    };
    QMap<QString, Figures> byKind;
    int lookedUpSaved = 0, lookedUpNotSaved = 0, unknown = 0, savedMissing = 0, notSavedThere = 0;
    for (int p = 0; p < programs; ++p) {
        const soak_testing::Told told = soak_testing::readTold(folder.filePath(QString("desk%1.txt").arg(p)));
        EXPECT_TRUE(told.ended) << "program " << p << " did not reach its end by itself";
        for (const soak_testing::Outcome& o : told.actions) {
            Figures& figures = byKind[o.kind];
            ++figures.told;
            (o.saved ? figures.saved : figures.notSaved)++;
            const bool lookedUpLost = !o.saved && o.message.contains("已重新连接并查明");
            const bool unknownOutcome = o.message.contains("无法查明");
            lookedUpSaved += o.lookedUp ? 1 : 0;
            lookedUpNotSaved += lookedUpLost ? 1 : 0;
            unknown += unknownOutcome ? 1 : 0;
            EXPECT_FALSE(unknownOutcome) << qPrintable(o.kind) << " " << qPrintable(o.message);
            // The documents: a till sale booked, a sales document saved, a sales document checked.
            qlonglong there = -1;
            if (o.kind == "till") {
                there = count(after, "select count(*) from jxc_posxsd where pos_note = ?", {o.note});
                EXPECT_EQ(count(after, "select count(*) from jxc_lsxsd where ls_note = ? and ls_status = 1",
                                {o.note}),
                          there)
                    << qPrintable(o.note) << ": a till sale without its checked sales document";
            } else if (o.kind == "save") {
                there = count(after, "select count(*) from jxc_lsxsd where ls_note = ?", {o.note});
            } else if (o.kind == "check") {
                there = count(after, "select count(*) from jxc_lsxsd where ls_note = ? and ls_status = 1",
                              {o.note});
            }
            if (there < 0 || unknownOutcome) continue;
            EXPECT_EQ(there, o.saved ? 1 : 0)
                << qPrintable(o.kind) << " " << qPrintable(o.note) << " told "
                << (o.saved ? "saved" : "not saved") << ": " << qPrintable(o.message);
            if (o.saved && there == 0) ++savedMissing;
            if (!o.saved && there > 0) ++notSavedThere;
        }
    }
    for (auto kind = byKind.cbegin(); kind != byKind.cend(); ++kind)
        std::printf("%-6s %4d actions: %4d told saved, %4d told not saved\n", qPrintable(kind.key()),
                    kind->told, kind->saved, kind->notSaved);
    // The probe: told as the new primary has it.
    const qlonglong probeThere = count(after, "select count(*) from jxc_probe");
    std::printf("the probe's COMMIT: %s; on the new primary: %lld\n", qPrintable(probeTold.left(80)),
                probeThere);
    const bool probeSaved = probeTold == "saved" || probeTold == "looked up saved";
    EXPECT_FALSE(probeTold.contains("无法查明")) << qPrintable(probeTold);
    if (probeTold.contains("已重新连接并查明")) ++lookedUpNotSaved;
    if (probeTold.contains("无法查明")) ++unknown;
    if (probeTold == "looked up saved") ++lookedUpSaved;
    EXPECT_EQ(probeThere, probeSaved ? 1 : 0) << qPrintable(probeTold);
    if (probeSaved && probeThere == 0) ++savedMissing;
    if (!probeSaved && probeThere > 0) ++notSavedThere;
    // Its transaction's id, unknown to the standby, is another's on the new primary.
    const QString probeIdStatus =
        after.select(db::Statement("select coalesce(cast(txid_status(?) as text), '')", {probeId.load()}))
            .text(0);
    std::printf("the probe's transaction id %lld on the new primary: %s\n", probeId.load(),
                qPrintable(probeIdStatus));
    if (probeThere == 0) {
        EXPECT_EQ(probeIdStatus, "committed");
    }
    std::printf("COMMITs whose answer was lost, looked up: %d found saved, %d found not saved, %d unknown\n",
                lookedUpSaved, lookedUpNotSaved, unknown);
    std::printf("told saved and missing: %d; told not saved and there: %d\n", savedMissing, notSavedThere);
    EXPECT_EQ(savedMissing, 0);
    EXPECT_EQ(notSavedThere, 0);
    EXPECT_GT(lookedUpSaved + lookedUpNotSaved, 0) << "no COMMIT was cut off by the failover";
    EXPECT_GT(count(after, "select count(*) from jxc_posxsd") +
                  count(after, "select count(*) from jxc_lsxsd where ls_status = 1"),
              postedBefore)
        << "nothing posted on the new primary";

    // One number, one document; one holder a number; books that balance.
    EXPECT_EQ(count(after, "select count(*) from (select gl_djh from jxc_lsxsd group by gl_djh "
                           "having count(*) > 1) d"),
              0);
    EXPECT_EQ(count(after, "select count(*) from (select gl_djh from jxc_posxsd group by gl_djh "
                           "having count(*) > 1) d"),
              0);
    EXPECT_EQ(count(after, "select count(*) from (select gl_djh from jxc_numberhold group by gl_djh "
                           "having count(distinct hold_key) > 1) d"),
              0);
    EXPECT_EQ(testing_support::booksReport(after, true), "");
}

} // namespace
