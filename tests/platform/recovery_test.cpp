// What a failed or cut-off write leaves behind: every failure ends its transaction and the next
// action works, on both engines; on a server a lost connection is made again by the next action,
// a restart is waited for, a COMMIT whose reply was lost is looked up and told as it is, and the
// server's messages name it in the user's language.
#include "platform/db/columnstore.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/transaction.h"
#include "support/fixture.h"
#include "support/owncluster.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <signal.h>
#include <thread>

using db::Connection;
using db::DbError;
using db::Statement;
using testing_support::OwnCluster;

namespace {

QString text(Connection& connection, const Statement& select) {
    return connection.select(select).text(0);
}

// The engine's own English never reaches the user: no run of Latin words in the message.
bool speaksEnglish(const QString& message) {
    static const QRegularExpression words(R"([A-Za-z]{3,}\s+[A-Za-z]{3,})");
    return words.match(message).hasMatch();
}

class Recovery : public testing_support::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        connection().exec(
            "create table jxc_wedge (id integer primary key autoincrement, w_name varchar(20) null)");
        connection().exec(Statement("insert into jxc_wedge (w_name) values (?)", {"shared"}));
    }
    void TearDown() override {
        db::setServerNotice(nullptr);
        db::setReconnectWait(60 * 1000);
        DatabaseTest::TearDown();
    }
    // Another program on the same database.
    void openOther(Connection& other) {
        if (testing_support::onServer())
            other.openServer(testing_support::serverDatabase(serverDatabase_), QString());
        else
            other.open(path("data/jxc.mdb"), QString());
    }
    QString rows() { return joinedRows("select w_name from jxc_wedge order by id"); }
    void write(const QString& name) {
        db::Transaction tx(connection());
        connection().exec(Statement("insert into jxc_wedge (w_name) values (?)", {name}));
        tx.commit();
    }
    // Ends this connection's server process from another connection, and waits until it is gone.
    void cutOff(Connection& other) {
        const int pid = connection().serverProcess();
        ASSERT_GT(pid, 0);
        other.select(Statement("select pg_terminate_backend(?)", {pid}));
        for (int look = 0; look < 100; ++look) {
            if (text(other, Statement("select count(*) from pg_stat_activity where pid = ?", {pid})) == "0")
                return;
            QThread::msleep(20);
        }
        FAIL() << "the server process did not end";
    }
};

TEST_F(Recovery, AWriteThatTimesOutLeavesTheProgramWorking) {
    Connection other;
    openOther(other);
    connection().setLockTimeout(300);
    {
        // The other program holds the row (and whatever a writer takes first) past the timeout.
        db::Transaction holding(other);
        other.exec("update jxc_wedge set w_name = 'other' where id = 1");
        try {
            db::Transaction mine(connection());
            connection().exec("update jxc_wedge set w_name = 'mine' where id = 1");
            mine.commit();
            FAIL() << "the write did not wait for the other program";
        } catch (const DbError& error) {
            EXPECT_EQ(error.kind(), DbError::Kind::Busy) << error.message().toStdString();
        }
        EXPECT_EQ(connection().transactionDepth(), 0);
        EXPECT_EQ(rows(), "shared") << "a read while the other still holds it";
        holding.commit();
    }
    write("next");
    EXPECT_EQ(rows(), "other,next");
}

TEST_F(Recovery, EveryFailureInsideAWriteEndsItAndTheNextActionWorks) {
    struct Case {
        const char* what;
        std::function<void(db::Transaction&)> fail;
    };
    const Case cases[] = {
        {"a statement",
         [&](db::Transaction&) { connection().exec("insert into jxc_missing (w_name) values ('x')"); }},
        {"the COMMIT",
         [&](db::Transaction& tx) {
             connection().setCommitHook(
                 [] { throw DbError(DbError::Kind::Busy, "database is locked", "COMMIT"); });
             tx.commit();
         }},
        {"a savepoint's statement, carried out",
         [&](db::Transaction&) {
             db::Transaction inner(connection());
             connection().exec(Statement("insert into jxc_wedge (w_name) values (?)", {"inner"}));
             connection().exec("update jxc_missing set w_name = 'x'");
             inner.commit();
         }},
    };
    int written = 0;
    for (const Case& c : cases) {
        try {
            db::Transaction tx(connection());
            connection().exec(Statement("insert into jxc_wedge (w_name) values (?)", {"lost"}));
            c.fail(tx);
            tx.commit();
            ADD_FAILURE() << c.what << ": no error";
        } catch (const DbError&) {
        }
        connection().setCommitHook(nullptr);
        EXPECT_EQ(connection().transactionDepth(), 0) << c.what;
        write(QString("after %1").arg(++written));
    }
    EXPECT_EQ(rows(), "shared,after 1,after 2,after 3") << "nothing of a failed write, every later one";
    // A failed statement the action let pass: what the COMMIT then says is true either way (the
    // file keeps the rest, the server undoes it all).
    bool saved = false;
    try {
        db::Transaction tx(connection());
        connection().exec(Statement("insert into jxc_wedge (w_name) values (?)", {"kept?"}));
        try {
            connection().exec("insert into jxc_missing (w_name) values ('x')");
        } catch (const DbError&) {
        }
        tx.commit();
        saved = true;
    } catch (const DbError& error) {
        EXPECT_FALSE(speaksEnglish(error.message())) << error.message().toStdString();
    }
    EXPECT_EQ(fields("select count(*) from jxc_wedge where w_name = 'kept?'"), saved ? "1" : "0");
    write("last");
    EXPECT_EQ(fields("select count(*) from jxc_wedge where w_name = 'last'"), "1");
}

class ServerRecovery : public Recovery {
protected:
    void SetUp() override {
        if (!testing_support::onServer()) GTEST_SKIP() << "a connection to a server";
        Recovery::SetUp();
    }
};

TEST_F(ServerRecovery, ALostConnectionEndsOnlyTheActionThatMetItAndTheNextOneConnectsAgain) {
    Connection other;
    openOther(other);
    int reconnected = 0;
    connection().setReconnectedHook([&](Connection& again) {
        EXPECT_EQ(again.transactionDepth(), 0) << "the hook runs outside any transaction";
        ++reconnected;
    });
    connection().setLockTimeout(1500);
    // Inside a write: the action is rolled back and told; its later statements do not run on a
    // new connection.
    try {
        db::Transaction tx(connection());
        connection().exec(Statement("insert into jxc_wedge (w_name) values (?)", {"cut"}));
        cutOff(other);
        try {
            connection().exec(Statement("insert into jxc_wedge (w_name) values (?)", {"cut 2"}));
            FAIL() << "no error";
        } catch (const DbError& error) {
            EXPECT_EQ(error.kind(), DbError::Kind::ConnectionLost);
            EXPECT_TRUE(error.message().contains("数据库“" + serverDatabase_ + "”"))
                << error.message().toStdString();
            EXPECT_TRUE(error.message().contains("没有保存"));
            EXPECT_FALSE(error.message().contains("数据库文件"));
            EXPECT_FALSE(speaksEnglish(error.message()));
        }
        connection().exec(Statement("insert into jxc_wedge (w_name) values (?)", {"cut 3"}));
        tx.commit();
        FAIL() << "the rest of the action ran on a new connection";
    } catch (const DbError& error) {
        EXPECT_EQ(error.kind(), DbError::Kind::ConnectionLost);
    }
    EXPECT_EQ(reconnected, 0);
    EXPECT_EQ(connection().transactionDepth(), 0);
    write("next");
    EXPECT_EQ(reconnected, 1);
    EXPECT_EQ(rows(), "shared,next");
    EXPECT_EQ(text(connection(), Statement("select current_setting('lock_timeout')")), "1500ms")
        << "the session's settings are made again";
    // Outside a write: a read that meets it is sent again on a new connection.
    cutOff(other);
    EXPECT_EQ(text(connection(), Statement("select count(*) from jxc_wedge")), "2");
    EXPECT_EQ(reconnected, 2);
}

TEST_F(ServerRecovery, ACommitCutOffBeforeTheServerSavedItIsToldNotSaved) {
    Connection other;
    openOther(other);
    // The writes before the COMMIT read at once, and sent with it unread.
    for (const bool unread : {false, true}) {
        try {
            db::Transaction tx(connection());
            connection().exec(Statement("insert into jxc_wedge (w_name) values (?)", {"cut"}));
            if (unread)
                connection().execUnread(Statement("insert into jxc_wedge (w_name) values (?)", {"cut 2"}));
            connection().setTransactionSubject("单据 XS2612170001");
            connection().setCommitHook([&] { cutOff(other); });
            tx.commit();
            ADD_FAILURE() << "told saved";
        } catch (const DbError& error) {
            EXPECT_EQ(error.kind(), DbError::Kind::ConnectionLost);
            EXPECT_EQ(error.outcome(), DbError::Outcome::NotSaved);
            EXPECT_TRUE(error.message().contains("单据 XS2612170001 没有保存"))
                << error.message().toStdString();
            EXPECT_FALSE(speaksEnglish(error.message()));
        }
        connection().setCommitHook(nullptr);
        EXPECT_EQ(rows(), "shared");
    }
    write("again");
    EXPECT_EQ(rows(), "shared,again");
}

// The statement after a COMMIT meets the connection cut off: a read is sent again on a new
// connection and answers as if nothing happened (the click's save stands and is not told lost);
// a write outside a transaction is told not done, never not saved; a later transaction is told
// of itself.
TEST_F(ServerRecovery, TheStatementAfterACommitThatMeetsALostConnectionTellsTheTruth) {
    Connection other;
    openOther(other);
    struct Case {
        const char* what;
        std::function<QString()> next;
    };
    const Case cases[] = {
        {"a select", [&] { return connection().select("select count(*) from jxc_wedge").text(0); }},
        {"a select of columns",
         [&] {
             return QString::number(connection().selectColumns("select w_name from jxc_wedge").rowCount());
         }},
        {"a cursor",
         [&] {
             db::Cursor rows(connection(), Statement("select w_name from jxc_wedge"));
             int count = 0;
             while (rows.next())
                 ++count;
             return QString::number(count);
         }},
        {"a select read later",
         [&] { return connection().selectLater("select count(*) from jxc_wedge")->text(0); }},
    };
    int written = 1;
    for (const Case& c : cases) {
        write(QString("saved %1").arg(written++));
        cutOff(other);
        try {
            EXPECT_EQ(c.next(), QString::number(written)) << c.what;
        } catch (const DbError& error) {
            ADD_FAILURE() << c.what << ": " << error.message().toStdString();
        }
    }
    // A write of its own, outside a transaction: it may or may not have been made.
    write("before");
    cutOff(other);
    try {
        connection().exec(Statement("update jxc_wedge set w_name = ? where w_name = ?", {"after", "before"}));
        ADD_FAILURE() << "the write went through a cut-off connection";
    } catch (const DbError& error) {
        EXPECT_EQ(error.kind(), DbError::Kind::ConnectionLost);
        EXPECT_FALSE(error.message().contains("没有保存")) << error.message().toStdString();
        EXPECT_TRUE(error.message().contains("没有完成")) << error.message().toStdString();
        EXPECT_FALSE(speaksEnglish(error.message()));
    }
    EXPECT_EQ(fields("select count(*) from jxc_wedge where w_name like 'saved%' or w_name = 'before'"),
              QString::number(written));
}

// A COMMIT answered with the end of its server process (the process ended while the COMMIT ran
// its deferred work): the answer is an error, and the save is looked up, not told lost on a guess.
TEST_F(ServerRecovery, ACommitAnsweredByTheEndOfItsServerProcessIsLookedUp) {
    Connection other;
    openOther(other);
    connection().exec("create or replace function jxc_wedge_slow() returns trigger language plpgsql as "
                      "$$ begin perform pg_sleep(5); return null; end $$");
    connection().exec("create constraint trigger jxc_wedge_at_commit after insert on jxc_wedge deferrable "
                      "initially deferred for each row execute function jxc_wedge_slow()");
    const int pid = connection().serverProcess();
    std::atomic<bool> cut{false};
    std::thread terminator([&] {
        Connection watcher;
        openOther(watcher);
        for (int look = 0; look < 300 && !cut; ++look) {
            if (text(watcher,
                     Statement("select count(*) from pg_stat_activity where pid = ? and query = 'COMMIT' "
                               "and wait_event = 'PgSleep'",
                               {pid})) == "1") {
                watcher.select(Statement("select pg_terminate_backend(?)", {pid}));
                cut = true;
            }
            QThread::msleep(20);
        }
    });
    try {
        db::Transaction tx(connection());
        connection().exec(Statement("insert into jxc_wedge (w_name) values (?)", {"cut at commit"}));
        connection().setTransactionSubject("单据 XS2612170003");
        tx.commit();
        ADD_FAILURE() << "told saved";
    } catch (const DbError& error) {
        EXPECT_EQ(error.kind(), DbError::Kind::ConnectionLost);
        EXPECT_EQ(error.outcome(), DbError::Outcome::NotSaved);
        EXPECT_TRUE(error.message().contains("已重新连接并查明：单据 XS2612170003 没有保存"))
            << error.message().toStdString();
    }
    terminator.join();
    EXPECT_TRUE(cut) << "the COMMIT never ran its deferred work";
    EXPECT_EQ(rows(), "shared");
    other.exec("drop trigger jxc_wedge_at_commit on jxc_wedge");
    other.exec("drop function jxc_wedge_slow()");
    write("again");
    EXPECT_EQ(rows(), "shared,again");
}

// A server process that stops answering (stopped by a signal): after the notice time the wait is
// told with the time waited, after the bound the action ends as a lost connection and is told not
// saved; a COMMIT cut off that way is looked up once the server answers again; the next action
// connects again; a transaction the program left open is ended by the server.
TEST_F(ServerRecovery, AServerThatStopsAnsweringIsToldAndTheActionEndsWithinTheBound) {
    Connection other;
    openOther(other);
    QStringList waiting;
    int over = 0;
    db::setServerNotice([&](db::ServerNotice kind, const QString& text) {
        if (kind == db::ServerNotice::Waiting) waiting << text;
        if (kind == db::ServerNotice::WaitOver) ++over;
    });
    struct Restore {
        ~Restore() { db::setServerWaits(5000, 60 * 1000, 120 * 1000); }
    } restore;
    db::setServerWaits(300, 1500, 120 * 1000);
    connection().setLockTimeout(8000);
    auto stopped = [&](int pid, const std::function<void()>& action, int forMs) {
        if (!QFile::exists(QString("/proc/%1").arg(pid))) return false;
        ::kill(pid, SIGSTOP);
        std::thread resume([pid, forMs] {
            QThread::msleep(ulong(forMs));
            ::kill(pid, SIGCONT);
        });
        action();
        resume.join();
        return true;
    };
    // A statement of a write.
    QElapsedTimer took;
    took.start();
    bool ran = stopped(
        connection().serverProcess(),
        [&] {
            try {
                db::Transaction tx(connection());
                connection().exec(Statement("insert into jxc_wedge (w_name) values (?)", {"frozen"}));
                tx.commit();
                ADD_FAILURE() << "told saved";
            } catch (const DbError& error) {
                EXPECT_LT(took.elapsed(), 4000) << "the wait is bounded";
                EXPECT_EQ(error.kind(), DbError::Kind::ConnectionLost);
                EXPECT_TRUE(error.message().contains("没有回答")) << error.message().toStdString();
                EXPECT_TRUE(error.message().contains("没有保存")) << error.message().toStdString();
                EXPECT_FALSE(speaksEnglish(error.message())) << error.message().toStdString();
            }
        },
        2500);
    if (!ran) GTEST_SKIP() << "the server's processes are not on this machine";
    ASSERT_FALSE(waiting.isEmpty()) << "the wait is told";
    EXPECT_TRUE(waiting.first().contains("已等待 0 秒") || waiting.first().contains("已等待 1 秒"))
        << waiting.first().toStdString();
    EXPECT_FALSE(speaksEnglish(waiting.first()));
    EXPECT_GT(over, 0);
    write("next");
    EXPECT_EQ(rows(), "shared,next");

    // The COMMIT itself: the server makes it once it answers again, and the look-up finds it.
    QStringList saved;
    db::setServerNotice([&](db::ServerNotice kind, const QString& text) {
        if (kind == db::ServerNotice::Saved) saved << text;
    });
    {
        db::Transaction tx(connection());
        connection().exec(Statement("insert into jxc_wedge (w_name) values (?)", {"frozen commit"}));
        connection().setTransactionSubject("单据 XS2612170004");
        const int pid = connection().serverProcess();
        connection().setCommitHook([pid] {
            ::kill(pid, SIGSTOP);
            std::thread([pid] {
                QThread::msleep(2500);
                ::kill(pid, SIGCONT);
            }).detach();
        });
        tx.commit();
    }
    connection().setCommitHook(nullptr);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_TRUE(saved.first().contains("单据 XS2612170004 已保存")) << saved.first().toStdString();
    EXPECT_EQ(rows(), "shared,next,frozen commit");

    // A transaction left open: the server ends it and its row is free again.
    db::setServerWaits(300, 1500, 500);
    Connection vanished;
    openOther(vanished);
    db::Transaction open(vanished);
    vanished.exec("update jxc_wedge set w_name = 'left open' where id = 1");
    QThread::msleep(1200);
    other.setLockTimeout(1000);
    {
        db::Transaction tx(other);
        other.exec("update jxc_wedge set w_name = 'shared' where id = 1");
        tx.commit();
    }
    EXPECT_EQ(rows(), "shared,next,frozen commit");
}

TEST(OwnServer, ARestartIsWaitedForAndACommitCutOffAfterTheServerSavedItIsToldSaved) {
    if (!testing_support::onServer()) GTEST_SKIP() << "runs when the tests run on a server";
    if (!OwnCluster::serverProgramsPresent()) GTEST_SKIP() << "PostgreSQL's server programs are missing";
    OwnCluster cluster;
    ASSERT_TRUE(cluster.ready());
    QStringList waiting, over, saved;
    struct Restore {
        ~Restore() {
            db::setServerNotice(nullptr);
            db::setReconnectWait(60 * 1000);
        }
    } restore;
    db::setServerNotice([&](db::ServerNotice kind, const QString& text) {
        (kind == db::ServerNotice::Waiting    ? waiting
         : kind == db::ServerNotice::WaitOver ? over
                                              : saved)
            << text;
    });
    Connection conn;
    cluster.open(conn);
    conn.exec("create table jxc_t (id integer primary key autoincrement, t_name varchar(20) null)");

    // The server restarts: the statement that met it is told, the next one waits and goes on.
    db::setReconnectWait(30 * 1000);
    cluster.stop();
    EXPECT_THROW(conn.select("select count(*) from jxc_t"), DbError);
    std::thread restart([&] {
        QThread::msleep(1500);
        cluster.start();
    });
    QElapsedTimer waited;
    waited.start();
    EXPECT_EQ(conn.select("select count(*) from jxc_t").text(0), "0");
    restart.join();
    EXPECT_GE(waited.elapsed(), 1000);
    ASSERT_FALSE(waiting.isEmpty()) << "the wait is told";
    EXPECT_TRUE(waiting.first().contains("正在重新连接")) << waiting.first().toStdString();
    EXPECT_FALSE(speaksEnglish(waiting.first())) << waiting.first().toStdString();
    EXPECT_FALSE(over.isEmpty());

    // A COMMIT the server has made durable but whose reply never came: it waits for a standby
    // that does not exist, and the server process is ended there.
    conn.exec("alter system set synchronous_standby_names = 'nobody'");
    conn.select("select pg_reload_conf()");
    Connection watcher;
    cluster.open(watcher);
    conn.exec("set synchronous_commit = on");
    const int pid = conn.serverProcess();
    std::atomic<bool> cut{false};
    std::thread terminator([&] {
        for (int look = 0; look < 500 && !cut; ++look) {
            if (watcher
                    .select(Statement("select count(*) from pg_stat_activity where pid = ? and wait_event = "
                                      "'SyncRep'",
                                      {pid}))
                    .text(0) == "1") {
                watcher.select(Statement("select pg_terminate_backend(?)", {pid}));
                cut = true;
            }
            QThread::msleep(20);
        }
    });
    {
        db::Transaction tx(conn);
        conn.exec(Statement("insert into jxc_t (t_name) values (?)", {"durable"}));
        conn.setTransactionSubject("单据 XS2612170002");
        tx.commit();
    }
    terminator.join();
    EXPECT_TRUE(cut) << "the COMMIT never waited";
    ASSERT_EQ(saved.size(), 1);
    EXPECT_TRUE(saved.first().contains("单据 XS2612170002 已保存")) << saved.first().toStdString();
    watcher.exec("alter system reset synchronous_standby_names");
    watcher.select("select pg_reload_conf()");
    EXPECT_EQ(watcher.select("select count(*) from jxc_t where t_name = 'durable'").text(0), "1");
    EXPECT_EQ(conn.select("select count(*) from jxc_t").text(0), "1") << "the program goes on";

    // A crash (a server process killed, the server ends every other and recovers): a read on an
    // idle connection is sent again once the server is back; a write under way is told, in the
    // user's language, that it was not saved.
    Connection idle, writer, victim;
    cluster.open(idle);
    cluster.open(writer);
    cluster.open(victim);
    EXPECT_EQ(idle.select("select count(*) from jxc_t").text(0), "1");
    try {
        db::Transaction tx(writer);
        writer.exec(Statement("insert into jxc_t (t_name) values (?)", {"crashed"}));
        ::kill(victim.serverProcess(), SIGKILL);
        QThread::msleep(300);
        writer.exec(Statement("insert into jxc_t (t_name) values (?)", {"crashed 2"}));
        tx.commit();
        ADD_FAILURE() << "a write through a crashed server process was told saved";
    } catch (const DbError& error) {
        EXPECT_EQ(error.kind(), DbError::Kind::ConnectionLost);
        EXPECT_TRUE(error.message().contains("没有保存")) << error.message().toStdString();
        EXPECT_FALSE(speaksEnglish(error.message())) << error.message().toStdString();
    }
    try {
        EXPECT_EQ(idle.select("select count(*) from jxc_t").text(0), "1");
    } catch (const DbError& error) {
        ADD_FAILURE() << "a read after the crash: " << error.message().toStdString();
        EXPECT_FALSE(speaksEnglish(error.message())) << error.message().toStdString();
    }
    EXPECT_EQ(writer.select("select count(*) from jxc_t").text(0), "1");

    // A server that only reads (a standby, here one set to read only), asked for one that writes.
    // The program's first connection meets the crash at its next read, sent again.
    EXPECT_EQ(conn.select("select count(*) from jxc_t").text(0), "1");
    conn.exec("alter system set default_transaction_read_only = on");
    conn.select("select pg_reload_conf()");
    QThread::msleep(300);
    try {
        Connection writing;
        cluster.open(writing, "target_session_attrs=read-write");
        ADD_FAILURE() << "connected to a server that only reads";
    } catch (const DbError& error) {
        EXPECT_TRUE(error.message().contains("只能读取")) << error.message().toStdString();
        EXPECT_FALSE(speaksEnglish(error.message())) << error.message().toStdString();
    }
    conn.exec("set default_transaction_read_only = off");
    conn.exec("alter system reset default_transaction_read_only");
    conn.select("select pg_reload_conf()");

    // A server that does not come back within the wait: the action is told, the program goes on.
    db::setReconnectWait(1000);
    cluster.stop();
    EXPECT_THROW(conn.select("select 1"), DbError);
    try {
        conn.select("select 1");
        FAIL() << "connected to a stopped server";
    } catch (const DbError& error) {
        EXPECT_EQ(error.kind(), DbError::Kind::ConnectionLost);
        EXPECT_TRUE(error.message().contains("无法重新连接数据库服务器")) << error.message().toStdString();
        EXPECT_FALSE(speaksEnglish(error.message())) << error.message().toStdString();
    }
}

// A COMMIT cut off by a crash of the server (stopped at once, recovered at its start): the look-up
// answers by the transaction's mark. The server gives the ids of the transactions the crash lost
// again, and here the lost transaction's id is another's, committed, before the look-up.
TEST(OwnServer, ALookUpAcrossACrashAnswersByTheMarkNeverByAnIdGivenAgain) {
    if (!testing_support::onServer()) GTEST_SKIP() << "runs when the tests run on a server";
    if (!OwnCluster::serverProgramsPresent()) GTEST_SKIP() << "PostgreSQL's server programs are missing";
    OwnCluster cluster;
    ASSERT_TRUE(cluster.ready());
    QStringList saved;
    struct Restore {
        ~Restore() { db::setServerNotice(nullptr); }
    } restore;
    db::setServerNotice([&](db::ServerNotice kind, const QString& text) {
        if (kind == db::ServerNotice::Saved) saved << text;
    });
    Connection conn;
    cluster.open(conn);
    conn.exec("create table jxc_t (id integer primary key autoincrement, t_name varchar(20) null)");
    // Rows the server does not log: a crash leaves no trace of the transaction that wrote them,
    // not even its id.
    conn.exec("create unlogged table jxc_unlogged (t_name varchar(20) null)");
    auto idOf = [](Connection& c) { return c.select("select txid_current()").text(0); };

    // Not saved, its id given again: crashed and restarted before the COMMIT is sent; meanwhile
    // another program commits under the lost transaction's id.
    QString lostId;
    QStringList othersIds;
    try {
        db::Transaction tx(conn);
        conn.exec(Statement("insert into jxc_unlogged (t_name) values (?)", {"lost"}));
        lostId = idOf(conn);
        conn.setTransactionSubject("单据 XS2612180001");
        conn.setCommitHook([&] {
            cluster.crash();
            cluster.start();
            Connection other;
            cluster.open(other);
            for (int i = 0; i < 5; ++i) {
                db::Transaction write(other);
                other.exec(Statement("insert into jxc_t (t_name) values (?)", {"other"}));
                othersIds << idOf(other);
                write.commit();
            }
        });
        tx.commit();
        ADD_FAILURE() << "told saved";
    } catch (const DbError& error) {
        EXPECT_EQ(error.kind(), DbError::Kind::ConnectionLost);
        EXPECT_EQ(error.outcome(), DbError::Outcome::NotSaved) << error.message().toStdString();
        EXPECT_TRUE(error.message().contains("已重新连接并查明：单据 XS2612180001 没有保存"))
            << error.message().toStdString();
    }
    conn.setCommitHook(nullptr);
    EXPECT_TRUE(othersIds.contains(lostId)) << "the id was not given again: " << lostId.toStdString() << " / "
                                            << othersIds.join(' ').toStdString();
    EXPECT_EQ(conn.select(Statement("select txid_status(?)", {lostId})).text(0), "committed");
    EXPECT_TRUE(saved.isEmpty());
    EXPECT_EQ(conn.select("select count(*) from jxc_t").text(0), "5");

    // Saved: the COMMIT is on disk and waits for a standby that does not exist when the server
    // crashes; the recovered server has it, and the look-up finds its mark.
    conn.exec("alter system set synchronous_standby_names = 'nobody'");
    conn.select("select pg_reload_conf()");
    conn.exec("set synchronous_commit = on");
    Connection watcher;
    cluster.open(watcher);
    const int pid = conn.serverProcess();
    std::atomic<bool> crashed{false};
    std::thread crasher([&] {
        for (int look = 0; look < 500 && !crashed; ++look) {
            if (watcher
                    .select(Statement(
                        "select count(*) from pg_stat_activity where pid = ? and wait_event = 'SyncRep'",
                        {pid}))
                    .text(0) == "1") {
                cluster.crash();
                crashed = true;
                cluster.start();
                Connection again;
                cluster.open(again);
                again.exec("alter system reset synchronous_standby_names");
                again.select("select pg_reload_conf()");
            }
            QThread::msleep(20);
        }
    });
    {
        db::Transaction tx(conn);
        conn.exec(Statement("insert into jxc_t (t_name) values (?)", {"durable"}));
        conn.setTransactionSubject("单据 XS2612180002");
        tx.commit();
    }
    crasher.join();
    EXPECT_TRUE(crashed) << "the COMMIT never waited";
    ASSERT_EQ(saved.size(), 1);
    EXPECT_TRUE(saved.first().contains("单据 XS2612180002 已保存")) << saved.first().toStdString();
    EXPECT_EQ(conn.select("select count(*) from jxc_t where t_name = 'durable'").text(0), "1");

    // Without marks (a role that may not make their table) the id is all the look-up has: across
    // the crash a committed id may be another's, and it says that it cannot tell.
    conn.select(Statement("select set_config('jxc.password', ?, false)", {cluster.password()}));
    conn.exec("do $$ begin execute format('create role jxc_clerk login password %L', "
              "current_setting('jxc.password')); end $$");
    conn.exec("grant create, usage on schema public to jxc_clerk");
    conn.exec("drop schema brenmoor_session cascade");
    Connection clerk;
    cluster.open(clerk, "user=jxc_clerk");
    clerk.exec("set synchronous_commit = on");
    clerk.exec("create unlogged table jxc_clerk_rows (t_name varchar(20) null)");
    QString clerkId;
    try {
        db::Transaction tx(clerk);
        clerk.exec(Statement("insert into jxc_clerk_rows (t_name) values (?)", {"lost"}));
        clerkId = idOf(clerk);
        clerk.setTransactionSubject("单据 XS2612180003");
        clerk.setCommitHook([&] {
            cluster.crash();
            cluster.start();
            Connection other;
            cluster.open(other);
            for (int i = 0; i < 5; ++i) {
                db::Transaction write(other);
                other.exec(Statement("insert into jxc_t (t_name) values (?)", {"other"}));
                write.commit();
            }
        });
        tx.commit();
        ADD_FAILURE() << "told saved";
    } catch (const DbError& error) {
        EXPECT_EQ(error.kind(), DbError::Kind::ConnectionLost);
        EXPECT_EQ(error.outcome(), DbError::Outcome::Unknown) << error.message().toStdString();
        EXPECT_TRUE(error.message().contains("无法查明单据 XS2612180003 是否已保存"))
            << error.message().toStdString();
    }
    clerk.setCommitHook(nullptr);
    EXPECT_EQ(clerk.select(Statement("select txid_status(?)", {clerkId})).text(0), "committed")
        << "the id was not given again";
    EXPECT_EQ(saved.size(), 1);
    EXPECT_EQ(clerk.select("select count(*) from jxc_clerk_rows").text(0), "0");
}

TEST(ServerTexts, ReasonsOfAFailedConnectionInChinese) {
    const std::pair<const char*, const char*> cases[] = {
        {"connection to server at \"127.0.0.1\", port 5 failed: Connection refused\n\tIs the server running "
         "on "
         "that host and accepting TCP/IP connections?",
         "服务器拒绝连接"},
        {"connection to server on socket \"/tmp/.s.PGSQL.5432\" failed: No such file or directory",
         "数据库服务没有运行"},
        {"could not translate host name \"nohost\" to address: Name or service not known",
         "找不到这台服务器"},
        {"timeout expired", "没有回应"},
        {"connection to server at \"x\" failed: FATAL:  password authentication failed for user \"u\"",
         "用户名或密码不正确"},
        {"connection to server at \"x\" failed: FATAL:  database \"jxc\" does not exist",
         "服务器上没有这个数据库"},
        {"connection to server at \"x\" failed: FATAL:  the database system is starting up", "正在启动"},
        {"connection to server at \"x\" failed: FATAL:  the database system is in recovery mode", "正在恢复"},
        {"connection to server at \"x\" failed: FATAL:  sorry, too many clients already", "连接数已满"},
        {"something nobody has seen", "其他原因"},
    };
    for (const auto& [library, expected] : cases) {
        const QString reason = db::connectionReason(library);
        EXPECT_TRUE(reason.contains(QString::fromUtf8(expected)))
            << library << " -> " << reason.toStdString();
        EXPECT_FALSE(speaksEnglish(reason)) << library;
    }
    EXPECT_TRUE(db::connectionMayComeBack("FATAL:  the database system is starting up"));
    EXPECT_FALSE(db::connectionMayComeBack("FATAL:  password authentication failed for user \"u\""));

    // A port where no server listens, at start: the server and the reason, no file, no English.
    const int port = 1;
    Connection conn;
    try {
        conn.openServer(QString("host=127.0.0.1 port=%1 dbname=jxc user=nobody").arg(port), QString());
        FAIL() << "connected";
    } catch (const DbError& error) {
        EXPECT_EQ(error.kind(), DbError::Kind::FileUnreadable);
        EXPECT_TRUE(error.onServer());
        EXPECT_TRUE(error.message().startsWith(QString("无法连接数据库服务器 127.0.0.1:%1").arg(port)))
            << error.message().toStdString();
        EXPECT_TRUE(error.message().contains("服务器拒绝连接"));
        EXPECT_FALSE(error.message().contains("数据库文件"));
        EXPECT_FALSE(speaksEnglish(error.message()));
    }
}

TEST(ServerTexts, ARefusedPasswordAndAMissingDatabaseNameTheDatabase) {
    if (!testing_support::onServer()) GTEST_SKIP() << "runs when the tests run on a server";
    testing_support::ScratchServerDatabase database;
    Connection conn;
    try {
        conn.openServer(database.conninfo(), "not-the-password");
        FAIL() << "connected";
    } catch (const DbError& error) {
        EXPECT_EQ(error.kind(), DbError::Kind::NotADatabase);
        EXPECT_TRUE(error.message().contains("数据库“" + database.name() + "”"))
            << error.message().toStdString();
        EXPECT_TRUE(error.message().contains("密码不正确"));
        EXPECT_FALSE(error.message().contains("数据库文件"));
        EXPECT_FALSE(speaksEnglish(error.message()));
    }
    try {
        conn.openServer(testing_support::serverDatabase("no_such_database_here"), QString());
        FAIL() << "connected";
    } catch (const DbError& error) {
        EXPECT_EQ(error.kind(), DbError::Kind::FileUnreadable);
        EXPECT_TRUE(error.message().startsWith("无法连接数据库服务器 ")) << error.message().toStdString();
        EXPECT_TRUE(error.message().contains("服务器上没有这个数据库"));
        EXPECT_FALSE(speaksEnglish(error.message()));
    }
}

} // namespace
