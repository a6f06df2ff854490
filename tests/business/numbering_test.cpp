#include "business/datareset.h"
#include "business/documentkind.h"
#include "business/numbering.h"
#include "business/texthelpers.h"
#include "platform/db/error.h"
#include "platform/db/transaction.h"
#include "platform/db/writelocks.h"
#include "schema/accountsetcatalog.h"
#include "support/heldwritelock.h"
#include "support/secondprogram.h"
#include "support/servicestesting.h"

#include <QDate>
#include <QDateTime>
#include <QProcess>
#include <QThread>
#include <atomic>
#include <memory>
#include <thread>

using namespace business;

namespace {

class NumberingTest : public testing_support::ServicesTest {};

TEST_F(NumberingTest, NextMasterCode) {
    exec("delete from jxc_zone");
    EXPECT_EQ(getNextCode("jxc_zone", "z_sn"), "100001");
    for (const char* code : {"100002", "100009", "100004"})
        exec("insert into jxc_zone (z_sn) values (?)", {code});
    EXPECT_EQ(getNextCode("jxc_zone", "z_sn"), "100010");
    // Past six digits the codes keep counting instead of repeating.
    exec("insert into jxc_zone (z_sn) values ('999999'), ('1000000')");
    EXPECT_EQ(getNextCode("jxc_zone", "z_sn"), "1000001");
}

TEST_F(NumberingTest, NextAccountSetCodeOnTheCatalogue) {
    dataModule_->ADOConnZT.open(path("data/codeinfo.dll"), QString(),
                                db::Connection::OpenMode::CreateIfMissing);
    schema::createJxcXtzt(dataModule_->ADOConnZT);
    EXPECT_EQ(getNextCodeZT("jxc_xtzt", "zt_sn"), "100002");
    // The account database's tables are not the catalogue's.
    EXPECT_THROW(getNextCodeZT("jxc_zone", "z_sn"), db::DbError);
}

TEST_F(NumberingTest, MasterCodeThatIsNoNumberFails) {
    exec("delete from jxc_zone");
    exec("insert into jxc_zone (z_sn) values ('100001'), ('10000A')");
    EXPECT_THROW(getNextCode("jxc_zone", "z_sn"), ConversionError);
}

TEST_F(NumberingTest, NamesAreChecked) {
    EXPECT_THROW(getNextCode("jxc_zone; drop table jxc_goods", "z_sn"), db::DbError);
    EXPECT_THROW(getNextCode("jxc_zone", "z_sn) from jxc_admin --"), db::DbError);
    EXPECT_THROW(getNextBillNo("jxc_jhsp", "no_such", "CJ"), db::DbError);
    EXPECT_THROW(billNoExists("jxc_nosuch", "gl_djh", "XS18081710001"), db::DbError);
}

struct StoredNumber {
    const char* table;
    const char* column;
    const char* number;
};

const char* const numberTables[] = {"jxc_jhsp",    "jxc_lsxssp", "jxc_posxssp",  "jxc_lsxssptemp",
                                    "jxc_posthsp", "jxc_xsthsp", "jxc_ysyfk_dj", "jxc_ysyfk"};

TEST_F(NumberingTest, NextDocumentNumberForADate) {
    struct Case {
        const char* name;
        const char* table; // the kind's line table and its number column
        const char* column;
        const char* prefix;
        std::vector<StoredNumber> stored;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"first of the day", "jxc_jhsp", "j_sn", "CJ", {}, "CJ18081710001"},
        {"next after the highest",
         "jxc_jhsp",
         "j_sn",
         "CJ",
         {{"jxc_jhsp", "j_sn", "CJ18081710003"}, {"jxc_jhsp", "j_sn", "CJ18081710001"}},
         "CJ18081710004"},
        {"serial below 10000",
         "jxc_jhsp",
         "j_sn",
         "CJ",
         {{"jxc_jhsp", "j_sn", "CJ18081700005"}},
         "CJ18081710001"},
        {"the days around start their own sequences",
         "jxc_jhsp",
         "j_sn",
         "CJ",
         {{"jxc_jhsp", "j_sn", "CJ18081610009"}, {"jxc_jhsp", "j_sn", "CJ18081810002"}},
         "CJ18081710001"},
        {"other kinds do not count",
         "jxc_jhsp",
         "j_sn",
         "CJ",
         {{"jxc_jhsp", "j_sn", "CT18081710005"}},
         "CJ18081710001"},
        {"twelve characters or fewer",
         "jxc_jhsp",
         "j_sn",
         "CJ",
         {{"jxc_jhsp", "j_sn", "CJ1808171000"}},
         "CJ18081710001"},
        {"till sale lines",
         "jxc_lsxssp",
         "gl_djh",
         "XS",
         {{"jxc_lsxssp", "gl_djh", "XS18081710002"}, {"jxc_posxssp", "gl_djh", "XS18081710007"}},
         "XS18081710008"},
        {"sales order lines",
         "jxc_lsxssp",
         "gl_djh",
         "XS",
         {{"jxc_lsxssp", "gl_djh", "XS18081710002"}, {"jxc_lsxssptemp", "gl_djh", "XS18081710009"}},
         "XS18081710010"},
        {"till return lines",
         "jxc_xsthsp",
         "gl_djh",
         "XT",
         {{"jxc_posthsp", "gl_djh", "XT18081710004"}},
         "XT18081710005"},
        {"till lines move no other kind",
         "jxc_jhsp",
         "j_sn",
         "CJ",
         {{"jxc_posxssp", "gl_djh", "CJ18081710004"}},
         "CJ18081710001"},
        {"per-document receipts",
         "jxc_ysyfk",
         "gl_djh",
         "SK",
         {{"jxc_ysyfk_dj", "gl_djh", "SK18081710011"}},
         "SK18081710012"},
        {"per-document payables",
         "jxc_ysyfk",
         "gl_djh",
         "YF",
         {{"jxc_ysyfk_dj", "gl_djh", "YF18081710001"}},
         "YF18081710002"},
        {"a number of the kind in other case counts",
         "jxc_lsxssp",
         "gl_djh",
         "XS",
         {{"jxc_lsxssp", "gl_djh", "xs18081710005"}, {"jxc_posxssp", "gl_djh", "Xs18081710003"}},
         "XS18081710006"},
        {"past 99999", "jxc_jhsp", "j_sn", "CJ", {{"jxc_jhsp", "j_sn", "CJ18081799999"}}, "CJ180817100000"},
        {"six-digit serials keep counting",
         "jxc_jhsp",
         "j_sn",
         "CJ",
         {{"jxc_jhsp", "j_sn", "CJ18081799999"}, {"jxc_jhsp", "j_sn", "CJ180817100000"}},
         "CJ180817100001"},
    };
    for (const Case& c : cases) {
        for (const char* table : numberTables)
            exec(QString("delete from %1").arg(table));
        for (const StoredNumber& s : c.stored)
            exec(QString("insert into %1 (%2) values (?)").arg(s.table, s.column), {s.number});
        EXPECT_EQ(getNextBillNoByDate(c.table, c.column, c.prefix, "2018-08-17"), c.expected) << c.name;
    }
}

TEST_F(NumberingTest, TodaysNumberAndBadDates) {
    exec("delete from jxc_jhsp");
    const QString stem = "CJ" + QDate::currentDate().toString("yyMMdd");
    EXPECT_EQ(getNextBillNo("jxc_jhsp", "j_sn", "CJ"), stem + "10001");
    exec("insert into jxc_jhsp (j_sn) values (?)", {stem + "10041"});
    EXPECT_EQ(getNextBillNo("jxc_jhsp", "j_sn", "CJ"), stem + "10042");
    EXPECT_THROW(getNextBillNoByDate("jxc_jhsp", "j_sn", "CJ", "17/08/2018"), ConversionError);
}

TEST_F(NumberingTest, NumberTaken) {
    for (const char* table : numberTables)
        exec(QString("delete from %1").arg(table));
    exec("insert into jxc_lsxssp (gl_djh, a_name) values ('XS18081710001', 'admin'), ('XS18081710002', "
         "'zhang')");
    exec("insert into jxc_posxssp (gl_djh) values ('XS18081710003')");
    exec("insert into jxc_lsxssptemp (gl_djh) values ('XS18081710004')");
    exec("insert into jxc_lsxssp (gl_djh, a_name) values ('XS18081710004', 'admin')");
    exec("insert into jxc_posthsp (gl_djh) values ('XT18081710001')");
    exec("insert into jxc_jhsp (j_sn, a_name) values ('CJ18081710001', 'zhang')");
    struct Case {
        const char* table;
        const char* column;
        const char* number;
        bool taken;
    };
    const Case cases[] = {
        {"jxc_lsxssp", "gl_djh", "XS18081710001", false}, // the operator's own unsaved lines
        {"jxc_lsxssp", "gl_djh", "XS18081710002", true},  // another operator's
        {"jxc_lsxssp", "gl_djh", "XS18081710003", true},  // the till's
        {"jxc_lsxssp", "gl_djh", "XS18081710004", true},  // own lines, but also a sales order
        {"jxc_lsxssp", "gl_djh", "XS18081710009", false}, {"jxc_xsthsp", "gl_djh", "XT18081710001", true},
        {"jxc_xsthsp", "gl_djh", "XT18081710002", false}, {"jxc_jhsp", "j_sn", "CJ18081710001", true},
        {"jxc_jhsp", "j_sn", "XS18081710001", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(billNoExists(c.table, c.column, c.number), c.taken) << c.number;
    logIn("100002", "zhang", "100002");
    EXPECT_TRUE(billNoExists("jxc_lsxssp", "gl_djh", "XS18081710001"));
    EXPECT_FALSE(billNoExists("jxc_lsxssp", "gl_djh", "XS18081710002"));
}

// One number, one document: who may take a number, as a window (with its key) and as a
// document that moves (without one).
TEST_F(NumberingTest, ANumberIsFreeOnlyWhenNoOtherDocumentOrWindowHasIt) {
    const NumberTables sales = numberTablesOf(*documentKind("XS"));
    exec("insert into jxc_lsxsd (gl_djh, a_name, ls_status) values ('XS24030610001', 'admin', 0)");
    exec("insert into jxc_lsxssp (gl_djh, a_name) values ('XS24030610002', 'admin'), ('XS24030610003', "
         "'zhang'), ('XS24030610004', 'admin')");
    exec("insert into jxc_numberhold (gl_djh, hold_key, a_name) values ('XS24030610004', 'other window', "
         "'admin'), ('XS24030610005', 'other window', 'admin'), ('XS24030610006', 'this window', 'admin')");
    exec("insert into jxc_posxssp (gl_djh) values ('XS24030610007')");
    struct Case {
        const char* number;
        bool freeForTheWindow;
        bool freeForAMovingDocument;
    };
    const Case cases[] = {
        {"XS24030610001", false, false}, // the operator's own saved header
        {"XS24030610002", true, false},  // the operator's lines that nobody holds: left over
        {"XS24030610003", false, false}, // another operator's lines
        {"XS24030610004", false, false}, // the operator's lines in another window
        {"XS24030610005", false, false}, // held by another window before its first line
        {"XS24030610006", true, false},  // this window's own
        {"XS24030610007", false, false}, // a till sale
        {"XS24030610008", true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(numberIsFree(sales, c.number, {"this window", "admin"}), c.freeForTheWindow) << c.number;
        EXPECT_EQ(numberIsFree(sales, c.number, {}), c.freeForAMovingDocument) << c.number;
    }
    // Held numbers are taken for the old test too, and the proposals pass them.
    EXPECT_TRUE(billNoExists("jxc_lsxssp", "gl_djh", "XS24030610005"));
    EXPECT_EQ(getNextBillNoByDate("jxc_lsxsd", "gl_djh", "XS", "2024-03-06"), "XS24030610008");
}

TEST_F(NumberingTest, ATakenNumberIsHeldUntilItsWindowGivesItUp) {
    const NumberTables loss = numberTablesOf(*documentKind("BS"));
    EXPECT_THROW(takeNumber(loss, "BS24030610001", "2024-03-06", {"w1", "admin"}), db::DbError);
    db::Transaction tx(connection());
    EXPECT_EQ(takeNumber(loss, "BS24030610001", "2024-03-06", {"w1", "admin"}), "BS24030610001");
    // A second window of the same operator offered the same number gets the next one.
    EXPECT_EQ(takeNumber(loss, "BS24030610001", "2024-03-06", {"w2", "admin"}), "BS24030610002");
    EXPECT_TRUE(holdsNumber("BS24030610001", "w1"));
    // Moving on gives the old number up; a moving document holds nothing.
    EXPECT_EQ(takeNumber(loss, "BS24030710001", "2024-03-07", {"w1", "admin"}), "BS24030710001");
    EXPECT_FALSE(holdsNumber("BS24030610001", "w1"));
    EXPECT_EQ(takeNumber(loss, QString(), "2024-03-06", {}), "BS24030610003");
    releaseHolds("w2");
    EXPECT_EQ(value("select count(*) from jxc_numberhold"), "1");
    EXPECT_EQ(value("select gl_djh || '|' || hold_key from jxc_numberhold"), "BS24030710001|w1");
    tx.commit();
}

// On a server a take reads the day's numbers before it waits for the sequence: a number another
// program stored while it waited still counts, however far ahead, and the next one is past it.
TEST_F(NumberingTest, ANumberStoredWhileTheTakeWaitedForTheSequenceCounts) {
    if (!testing_support::onServer()) GTEST_SKIP() << "writers side by side on a server";
    const NumberTables loss = numberTablesOf(*documentKind("BS"));
    struct Case {
        const char* before;
        QStringList storedMeanwhile;
        const char* offered; // the number the window offers, as a till guesses its next
        const char* taken;
    };
    // Far ahead of what the take read first; a serial grown by a digit meanwhile, which sorts
    // below the ones read in text; a guess that another took meanwhile, with one more past it.
    const Case cases[] = {
        {"BS24030610001", {"BS24030610050"}, "", "BS24030610051"},
        {"BS24030699998", {"BS24030699999", "BS240306100000"}, "", "BS240306100001"},
        {"BS24030610001", {"BS24030610002", "BS24030610003"}, "BS24030610002", "BS24030610004"},
    };
    db::Connection other;
    other.openServer(testing_support::serverDatabase(serverDatabase_), QString());
    for (const Case& c : cases) {
        exec("delete from jxc_bsd");
        exec("delete from jxc_numberhold");
        exec("insert into jxc_bsd (gl_djh, bs_bsrq) values (?, '2024-03-06')", {QString(c.before)});
        testing_support::HeldWriteLock held(other, db::LockClass::Number, "BS240306", 300, [&] {
            for (const QString& number : c.storedMeanwhile)
                other.exec(db::Statement("insert into jxc_bsd (gl_djh, bs_bsrq) values (?, '2024-03-06')",
                                         {number}));
        });
        QString taken;
        {
            db::Transaction tx(connection());
            taken = takeNumber(loss, c.offered, "2024-03-06", {"w1", "admin"});
            tx.commit();
        }
        held.release();
        EXPECT_EQ(taken, c.taken) << c.before;
        EXPECT_TRUE(holdsNumber(c.taken, "w1")) << c.before;
    }
}

// On a server a take holds its sequence's lock until its COMMIT: another program that takes a
// number of the kind in between waits for it and takes the next one, and neither save meets a
// conflict. So for a fresh number and for one offered (a till's guess).
TEST_F(NumberingTest, AnotherProgramTakingANumberBeforeTheCommitTakesTheNextOne) {
    if (!testing_support::onServer()) GTEST_SKIP() << "writers side by side on a server";
    const NumberTables loss = numberTablesOf(*documentKind("BS"));
    db::Connection watcher;
    watcher.openServer(testing_support::serverDatabase(serverDatabase_), QString());
    for (const char* offered : {"", "BS24030610002"}) {
        SCOPED_TRACE(offered);
        exec("delete from jxc_bsd");
        exec("delete from jxc_numberhold");
        exec("insert into jxc_bsd (gl_djh, bs_bsrq) values ('BS24030610001', '2024-03-06')");
        std::unique_ptr<testing_support::SecondProgramAtWork> other;
        connection().setCommitHook([&] {
            if (other) return;
            other =
                std::make_unique<testing_support::SecondProgramAtWork>("saveloss", QStringList{"2024-03-06"});
            // Until the other program waits for the sequence (a few seconds at most).
            for (int i = 0;
                 i < 200 && watcher
                                .select("select 1 from pg_stat_activity where wait_event = 'advisory' "
                                        "limit 1")
                                .isEmpty();
                 ++i)
                QThread::msleep(25);
        });
        int attempts = 0;
        QString taken;
        db::retryWrites(connection(), [&] {
            ++attempts;
            db::Transaction tx(connection());
            taken = takeNumber(loss, offered, "2024-03-06", {"w1", "admin"});
            connection().execUnread(
                db::Statement("insert into jxc_bsd (gl_djh, bs_bsrq) values (?, '2024-03-06')", {taken}));
            releaseHolds("w1");
            tx.commit();
        });
        connection().setCommitHook({});
        ASSERT_TRUE(other);
        const testing_support::SecondProgramRun run = other->finish();
        EXPECT_EQ(taken, "BS24030610002");
        EXPECT_EQ(run.answer, "BS24030610003") << run.shown.join(" | ").toStdString();
        EXPECT_EQ(attempts, 1);
        EXPECT_EQ(value("select count(distinct gl_djh) || '|' || count(*) from jxc_bsd"), "3|3");
        EXPECT_EQ(value("select count(*) from jxc_numberhold"), "0");
    }
}

// Holds left by programs that ended without closing their windows. Each case is one program's
// row (or none) with one hold; the take of another number looks at them all.
TEST_F(NumberingTest, AHoldIsReleasedOnceItsProgramHasEnded) {
    QProcess running;
    running.start("sleep", {"30"});
    ASSERT_TRUE(running.waitForStarted());
    QProcess ended;
    ended.start("true", QStringList());
    ASSERT_TRUE(ended.waitForStarted());
    const qint64 endedPid = ended.processId();
    ASSERT_TRUE(ended.waitForFinished());
    {
        db::Transaction tx(connection());
        registerHoldOwner();
        tx.commit();
    }
    const QString host = value("select ow_host from jxc_numberowner where ow_key=?", {holdOwnerKey()});
    ASSERT_FALSE(host.isEmpty());
    const QString longAgo = QDateTime::currentDateTime().addDays(-2).toString("yyyy-MM-dd hh:mm:ss");
    const QString now = QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss");
    struct Case {
        const char* number;
        QString owner;
        QString host; // empty: the owner has no row
        qint64 pid;
        QString pidStart;
        QString holdTime;
        bool kept;
    };
    const Case cases[] = {
        {"BS24030610001", holdOwnerKey(), host, 0, "", now, true}, // this program's
        {"BS24030610002", "running", host, running.processId(), "", now, true},
        {"BS24030610003", "ended", host, endedPid, "", now, false},
#ifdef Q_OS_LINUX
        // The process id now belongs to a process that started later.
        {"BS24030610004", "reused", host, running.processId(), "1", now, false},
#endif
        {"BS24030610005", "no row", "", 0, "", now, false},
        {"BS24030610006", "elsewhere", "another workstation", running.processId(), "", now, true},
        {"BS24030610007", "", "", 0, "", longAgo, false}, // before holds named their program
        {"BS24030610008", "", "", 0, "", now, true},
    };
    for (const Case& c : cases) {
        if (!c.host.isEmpty() && c.owner != holdOwnerKey())
            exec("insert into jxc_numberowner (ow_key, ow_host, ow_pid, ow_pidstart, ow_start, ow_beat) "
                 "values "
                 "(?, ?, ?, ?, '2024-03-06 08:00:00', '2024-03-06 08:00:00')",
                 {c.owner, c.host, c.pid, c.pidStart});
        exec("insert into jxc_numberhold (gl_djh, hold_key, a_name, hold_time, hold_owner) values (?, ?, "
             "'admin', ?, ?)",
             {c.number, QString("window of ") + c.number, c.holdTime, c.owner});
    }
    const NumberTables loss = numberTablesOf(*documentKind("BS"));
    const auto take = [&] {
        db::Transaction tx(connection());
        const QString number = takeNumber(loss, "BS24030610003", "2024-03-06", {"new window", "admin"});
        tx.commit();
        return number;
    };
    // The ended program's number is free again; the numbers of running programs are not.
    EXPECT_EQ(take(), "BS24030610003");
    for (const Case& c : cases)
        EXPECT_EQ(!value("select 1 from jxc_numberhold where gl_djh=? and hold_key<>'new window'", {c.number})
                       .isEmpty(),
                  c.kept)
            << c.number;
    EXPECT_EQ(value("select count(*) from jxc_numberowner where ow_key in ('ended', 'reused')"), "0");

    // Another workstation's program goes once its beat has stood still for the silence limit:
    // seen first by the take above, and again now.
    setHoldOwnerSilenceLimit(0);
    EXPECT_EQ(take(), "BS24030610003");
    EXPECT_TRUE(value("select 1 from jxc_numberhold where gl_djh='BS24030610006'").isEmpty());
    EXPECT_FALSE(value("select 1 from jxc_numberhold where gl_djh='BS24030610002'").isEmpty());
    setHoldOwnerSilenceLimit(20 * 60 * 1000);
    running.kill();
    running.waitForFinished();
}

// The programs' rows are read at a take only when another program holds a number (or now and
// then): a till's scans take their number at every line. A hold of an ended program that comes
// between two takes is still released by the next one.
TEST_F(NumberingTest, ATakeLooksAtTheProgramsOnlyWhenAnotherProgramHolds) {
    const NumberTables loss = numberTablesOf(*documentKind("BS"));
    int programReads = 0;
    connection().observeStatements([&programReads](const db::Statement& statement) {
        if (statement.sql.contains("from jxc_numberowner order by")) ++programReads;
    });
    const auto take = [&](const QString& number) {
        db::Transaction tx(connection());
        const QString taken = takeNumber(loss, number, "2024-03-06", {"this window", "admin"});
        tx.commit();
        return taken;
    };
    take("BS24030610001");
    programReads = 0;
    EXPECT_EQ(take("BS24030610001"), "BS24030610001");
    EXPECT_EQ(take("BS24030610002"), "BS24030610002");
    EXPECT_EQ(programReads, 0);

    QProcess ended;
    ended.start("true", QStringList());
    ASSERT_TRUE(ended.waitForStarted());
    const qint64 endedPid = ended.processId();
    ASSERT_TRUE(ended.waitForFinished());
    const QString host = value("select ow_host from jxc_numberowner where ow_key=?", {holdOwnerKey()});
    exec("insert into jxc_numberowner (ow_key, ow_host, ow_pid, ow_pidstart, ow_start, ow_beat) values "
         "('ended', ?, ?, '', '2024-03-06 08:00:00', '2024-03-06 08:00:00')",
         {host, endedPid});
    exec("insert into jxc_numberhold (gl_djh, hold_key, a_name, hold_time, hold_owner) values "
         "('BS24030610003', 'ended window', 'admin', '2024-03-06 08:00:00', 'ended')");
    EXPECT_EQ(take("BS24030610003"), "BS24030610003");
    EXPECT_EQ(programReads, 1);
    EXPECT_EQ(value("select count(*) from jxc_numberowner where ow_key='ended'"), "0");
    EXPECT_EQ(value("select count(*) from jxc_numberhold where hold_key='ended window'"), "0");
    connection().observeStatements({});
}

// The goods an operator picked in a program that has ended go with its holds; the picks of the
// same operator in a program still running, and this program's, stay.
TEST_F(NumberingTest, TheWorkingRowsOfAnEndedProgramAreReleasedWithItsHolds) {
    QProcess running;
    running.start("sleep", {"30"});
    ASSERT_TRUE(running.waitForStarted());
    QProcess ended;
    ended.start("true", QStringList());
    ASSERT_TRUE(ended.waitForStarted());
    const qint64 endedPid = ended.processId();
    ASSERT_TRUE(ended.waitForFinished());
    {
        db::Transaction tx(connection());
        registerHoldOwner();
        tx.commit();
    }
    const QString host = value("select ow_host from jxc_numberowner where ow_key=?", {holdOwnerKey()});
    const QString endedKey = "0e0e0e0e-1111-4222-8333-444455556666";
    const QString runningKey = "7a7a7a7a-1111-4222-8333-444455556666";
    for (const auto& [key, pid] : {std::pair{endedKey, endedPid}, std::pair{runningKey, running.processId()}})
        exec("insert into jxc_numberowner (ow_key, ow_host, ow_pid, ow_pidstart, ow_start, ow_beat) values "
             "(?, ?, ?, '', '2024-03-06 08:00:00', '2024-03-06 08:00:00')",
             {key, host, pid});
    exec("insert into jxc_numberhold (gl_djh, hold_key, a_name, hold_time, hold_owner) values "
         "('BS24030610009', 'ended window', 'admin', '2024-03-06 08:00:00', ?)",
         {endedKey});
    // Every table keyed by the program, and one row under the bare name as an older release wrote it.
    for (const QString& table : workKeyedTables()) {
        for (const QString& program : {endedKey, runningKey, holdOwnerKey(), endedKey})
            exec(QString("insert into %1 (a_name) values (?)").arg(table), {workRowsKeyOf("admin", program)});
        exec(QString("insert into %1 (a_name) values ('admin')").arg(table));
    }
    {
        db::Transaction tx(connection());
        releaseOrphanedHolds();
        tx.commit();
    }
    for (const QString& table : workKeyedTables()) {
        const QString count = QString("select count(*) from %1 where a_name=?").arg(table);
        EXPECT_EQ(value(count, {workRowsKeyOf("admin", endedKey)}), "0") << table.toStdString();
        EXPECT_EQ(value(count, {workRowsKeyOf("admin", runningKey)}), "1") << table.toStdString();
        EXPECT_EQ(value(count, {workRowsKeyOf("admin", holdOwnerKey())}), "1") << table.toStdString();
        EXPECT_EQ(value(count, {QString("admin")}), "1") << table.toStdString();
    }
    running.kill();
    running.waitForFinished();
}

TEST_F(NumberingTest, ALeftoverEntryIsTheOperatorsLinesThatNoWindowOrDocumentHas) {
    const NumberTables sales = numberTablesOf(*documentKind("XS"));
    const NumberHolder window{"this window", "admin"};
    exec("insert into jxc_lsxsd (gl_djh, a_name, ls_status) values ('XS24030610001', 'admin', 0)");
    exec("insert into jxc_numberhold (gl_djh, hold_key, a_name, hold_time) values ('XS24030610003', 'other "
         "window', 'admin', '')");
    exec("insert into jxc_posxssp (gl_djh) values ('XS24030610005')");
    // Saved, held by another window, another operator's, a till sale's: none is left over.
    exec("insert into jxc_lsxssp (gl_djh, a_name) values ('XS24030610001', 'admin'), ('XS24030610003', "
         "'admin'), ('XS24030610004', 'zhang'), ('XS24030610005', 'admin'), ('BS24030610001', 'admin')");
    EXPECT_EQ(leftoverEntry(sales, window), "");
    exec("insert into jxc_lsxssp (gl_djh, a_name) values ('XS24030610007', 'admin'), ('XS24030610006', "
         "'admin')");
    EXPECT_EQ(leftoverEntry(sales, window), "XS24030610006");
    EXPECT_EQ(leftoverEntry(sales, {"this window", "zhang"}), "XS24030610004");
    EXPECT_EQ(leftoverEntry(sales, {}), "");
}

class GoodsClassTest : public NumberingTest {
protected:
    void SetUp() override {
        NumberingTest::SetUp();
        exec("delete from jxc_goodsclass");
        addClass(1, 0, "", "全部");
        addClass(2, 1, "1000", "默认类别");
    }
    void addClass(int id, int parent, const QString& code, const QString& name = QString()) {
        exec("insert into jxc_goodsclass (gc_cid, gc_pid, gc_sn, gc_name) values (?, ?, ?, ?)",
             {id, parent, code, name});
    }
};

TEST_F(GoodsClassTest, CodesGrowByLevel) {
    addClass(3, 1, "");
    EXPECT_EQ(getNextClassCode(3), "1001");
    addClass(4, 2, "");
    EXPECT_EQ(getNextClassCode(4), "1000100");
    addClass(5, 2, "1000105");
    addClass(6, 2, "1000101");
    EXPECT_EQ(getNextClassCode(4), "1000106");
    addClass(7, 5, "");
    EXPECT_EQ(getNextClassCode(7), "1000105100");
    // A grandchild's code is not a child of the top class.
    addClass(8, 5, "1000105100");
    EXPECT_EQ(getNextClassCode(4), "1000106");
    addClass(9, 1, "1007");
    EXPECT_EQ(getNextClassCode(3), "1008");
}

TEST_F(GoodsClassTest, FullLevelsAndMissingClassesFail) {
    EXPECT_THROW(getNextClassCode(42), db::DbError);
    addClass(3, 1, "9999");
    addClass(4, 1, "");
    EXPECT_THROW(getNextClassCode(4), db::DbError);
    addClass(5, 2, "1000999");
    addClass(6, 2, "");
    EXPECT_THROW(getNextClassCode(6), db::DbError);
}

TEST_F(GoodsClassTest, NewClassAndRenameSetCodeAndMnemonic) {
    db::Query& classes = dataModule_->ADOQueryGoodsClass;
    classes.open();
    classes.append();
    classes.setValue("gc_cid", 3);
    classes.setValue("gc_pid", 2);
    classes.setValue("gc_name", QString::fromUtf8("办公用品"));
    setGoodsClassFields(classes);
    EXPECT_EQ(value("select gc_sn || '/' || gc_jm from jxc_goodsclass where gc_cid = 3"), "1000100/BGYP");

    classes.open();
    classes.last();
    setNameMnemonic(classes, QString::fromUtf8("文具"));
    EXPECT_EQ(value("select gc_name || '/' || gc_jm || '/' || gc_sn from jxc_goodsclass where gc_cid = 3"),
              QString::fromUtf8("文具/WJ/1000100"));
}

TEST_F(NumberingTest, NextGoodsCode) {
    struct Case {
        const char* prefix;
        std::vector<const char*> stored;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"2", {}, "20000001"},
        {"12", {}, "12000001"},
        {"123", {}, "12300001"},
        {"1234", {}, "12340001"},
        {"2", {"20000001", "20000007", "20000003"}, "20000008"},
        // The search is by beginning: codes of prefix 12 count for prefix 1 while there is no
        // class 12.
        {"1", {"12000005", "10000002"}, "12000006"},
        // Codes that are not eight digits are read past.
        {"3", {"3000000A", "300000001", "30000004"}, "30000005"},
        {"3", {"3000000A"}, "30000001"},
        // Prefixes whose product passes the 32-bit range follow the same rule.
        {"5000", {}, "50000001"},
    };
    for (const Case& c : cases) {
        exec("delete from jxc_goods");
        for (const char* code : c.stored)
            exec("insert into jxc_goods (g_sn) values (?)", {code});
        EXPECT_EQ(getNextGoodsCode(c.prefix), c.expected) << c.prefix;
    }
    // Classes 21 and 201 number their goods from their own ids: class 2 goes on from its own codes,
    // and a proposal is never a code that exists.
    exec("insert into jxc_goodsclass (gc_cid, gc_pid, gc_sn, gc_name) values (21, 1, '1001', '二十一')");
    exec("insert into jxc_goodsclass (gc_cid, gc_pid, gc_sn, gc_name) values (201, 1, '1002', '二〇一')");
    const std::vector<Case> ownRanges = {
        {"2", {"20000001", "21000001"}, "20000002"},  {"2", {"21000001", "20100001"}, "20000001"},
        {"21", {"20000001", "21000001"}, "21000002"}, {"201", {"20000005", "20100002"}, "20100003"},
        {"2", {"20099999", "20100000"}, "20100001"},
    };
    for (const Case& c : ownRanges) {
        exec("delete from jxc_goods");
        for (const char* code : c.stored)
            exec("insert into jxc_goods (g_sn) values (?)", {code});
        EXPECT_EQ(getNextGoodsCode(c.prefix), c.expected) << c.prefix << " beside 21 and 201";
    }
    EXPECT_THROW(getNextGoodsCode("x1"), ConversionError);
    EXPECT_THROW(getNextGoodsCode(""), ConversionError);
}

} // namespace
