// The clean-ups and the year-end close with another program working on the same database: a
// second process (this test program again) has logged in and holds a purchase under entry.
#include "shellfixture.h"

#include "business/datareset.h"
#include "business/documentkind.h"
#include "business/numbering.h"
#include "business/refusal.h"
#include "business/session.h"
#include "platform/db/transaction.h"
#include "platform/os/installsettings.h"
#include "platform/ui/formregistry.h"
#include "schema/datamodule.h"
#include "schema/productinfo.h"
#include "shell/guide.h"
#include "shell/nzjs.h"
#include "shell/sjql.h"
#include "shell/yearendclose.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSysInfo>
#include <QThread>

#include <algorithm>

namespace {

// The name goes into the other program's session and is looked for again in the refusal message,
// so both processes of the test must agree on it.
const QString clerk = "clerk";

QString today() {
    return QDate::currentDate().toString("yyyy-MM-dd");
}

// Polls every 10 ms until the file exists, the time runs out or, when a program is given, that
// program is no longer running. Without a program only the time limit ends a vain wait.
bool waitForFile(const QString& file, QProcess* program = nullptr, int milliseconds = 30000) {
    QElapsedTimer waiting;
    waiting.start();
    while (!QFile::exists(file) && waiting.elapsed() < milliseconds &&
           (!program || program->state() == QProcess::Running))
        QThread::msleep(10);
    // Looks once more instead of trusting how the loop ended: a program may write its file and
    // exit between two polls, and that still counts as success.
    return QFile::exists(file);
}

// Writes under a ".part" name and renames when the text is complete, because the other process
// reads as soon as the final name exists and must not find half a text. QFile::rename does not
// overwrite, so each signal file can be written once per folder. If the file can't be opened
// nothing is signalled and the waiting side runs into its limit.
void writeFile(const QString& file, const QString& text) {
    QFile out(file + ".part");
    if (!out.open(QIODevice::WriteOnly | QIODevice::Text)) return;
    out.write(text.toUtf8());
    out.close();
    QFile::rename(file + ".part", file);
}

// An unreadable file gives an empty string, the same as an empty one; startOtherProgram's callers
// take that as failure.
QString readFile(const QString& file) {
    QFile in(file);
    return in.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(in.readAll()).trimmed()
                                                          : QString();
}

// The other workstation's program: it logs in as the clerk, takes a purchase number and stages a
// line under it, says which number, and once told saves the purchase pending.
TEST(OtherWorkstationProgram, HoldsAPurchaseUnderEntryAndSavesItWhenTold) {
    // In an ordinary run of the test program the variable is unset and this test skips itself;
    // startOtherProgram sets it for the second process.
    const QString folder = qEnvironmentVariable("WORKSTATION_FOLDER");
    if (folder.isEmpty()) GTEST_SKIP() << "run by the workstation tests";
    const QString out = qEnvironmentVariable("WORKSTATION_OUT");
    // Has to come before the data module is created, so that this process opens the database in
    // the folder the waiting test handed over.
    qputenv("BRENMOOR_HOME", folder.toUtf8());
    schema::setProductInfo();
    schema::TF_DataModule dataModule;
    dataModule.DataModuleCreate();
    business::resetSession();
    business::session().a_sn = "100002";
    business::session().a_name = clerk;
    business::session().r_sn = "100001";
    business::registerProgram(clerk);

    const business::NumberTables tables = business::numberTablesOf(*business::documentKind("CJ"));
    // One holder serves both transactions below: the number is saved under the same key it was
    // first held with, and that key releases the hold at the end.
    const business::NumberHolder holder = business::windowHolder(business::newHoldKey());
    QString number;
    {
        db::Transaction tx(dataModule.ADOConn);
        // An empty number asks for a new one; the second call, further down, passes the number
        // already held.
        number = business::takeNumber(tables, QString(), today(), holder);
        dataModule.ADOConn.exec(
            db::Statement(QString("insert into %1 (%2, g_sn, jh_sl, a_name) values (?, '10000001', 2, ?)")
                              .arg(tables.lines, tables.lineNumber),
                          {number, clerk}));
        tx.commit();
    }
    // Written after the transaction's block has closed, so the waiting test finds the hold and the
    // staged line committed when it takes its snapshot.
    writeFile(out + ".ready", number);
    // There is no process to watch from this side, so a minute's limit keeps this program from
    // staying behind when the test never tells it to save.
    ASSERT_TRUE(waitForFile(out + ".save", nullptr, 60000));
    QString outcome = "saved";
    try {
        db::Transaction tx(dataModule.ADOConn);
        // The purchase is stored under the number this call returns. If the call refuses, the
        // exception skips the insert and the commit, and the refusal's text becomes the outcome
        // that otherSaves returns.
        const QString saved = business::takeNumber(tables, number, today(), holder);
        dataModule.ADOConn.exec(db::Statement(
            "insert into jxc_jhd (j_sn, j_jhrq, ghs_sn, a_name, j_status) values (?, ?, '100001', ?, 0)",
            {saved, today(), clerk}));
        business::releaseHolds(holder.key);
        tx.commit();
    } catch (const business::Refusal& refusal) {
        outcome = refusal.message();
    }
    writeFile(out + ".done", outcome);
}

// Runs each test beside a second process and talks to it through files: ".ready" carries the held
// number, ".save" tells it to go on, ".done" carries its outcome. A test calls startOtherProgram
// first and otherSaves at most once after it.
class WorkstationsTest : public shell_testing::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        logInAs("admin");
        business::registerProgram("admin");
        // The rows give the clean-ups and the close something to remove, so an unchanged snapshot
        // means something. CJ16A, dated 2016-05-01 with status 1, is the purchase that closing
        // with 2017 is expected to take away.
        for (const char* sql : {
                 "insert into jxc_goods (g_sn, g_name, g_kc) values ('10000001', '螺丝', 5)",
                 "insert into jxc_khxx (kh_sn, kh_name) values ('100002', '老王')",
                 "insert into jxc_jhd (j_sn, j_jhrq, j_yfje, j_status) values ('CJ16A', '2016-05-01', 70, 1)",
                 "insert into jxc_jhsp (j_sn, g_sn, jh_sl) values ('CJ16A', '10000001', 7)",
                 "insert into jxc_log (log_time, a_name, log_note) values ('2016-08-08 10:00:00', 'admin', "
                 "'x')",
             })
            schema::execSQL(sql);
    }
    // A test that stops at a failed assertion leaves the other program waiting for its signal. It
    // is ended before the base fixture tears down, so that it no longer works on the database by
    // then.
    void TearDown() override {
        if (other_.state() != QProcess::NotRunning) {
            other_.kill();
            other_.waitForFinished(10000);
        }
        ShellTest::TearDown();
    }

    // Starts the other program; returns the number it holds once it holds it.
    QString startOtherProgram() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("WORKSTATION_FOLDER", folder_->path());
        environment.insert("WORKSTATION_OUT", out());
        other_.setProcessEnvironment(environment);
        // Errors of the second process stay visible in this run, while its standard output, a test
        // report of its own, is dropped.
        other_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        other_.setStandardOutputFile(QProcess::nullDevice());
        // The filter must spell the suite and test name exactly as declared above; after a
        // renaming no test would run there and ".ready" would never appear.
        other_.start(QCoreApplication::applicationFilePath(),
                     {"--gtest_filter=OtherWorkstationProgram.HoldsAPurchaseUnderEntryAndSavesItWhenTold"});
        // Passing the process ends the wait early if it dies before holding a number; the empty
        // result then fails the caller's assertion.
        if (!other_.waitForStarted() || !waitForFile(out() + ".ready", &other_)) return QString();
        return readFile(out() + ".ready");
    }
    // Tells the other program to save and returns what it said.
    QString otherSaves() {
        writeFile(out() + ".save", "go");
        if (!waitForFile(out() + ".done", &other_)) return QString();
        // ".done" is written just before the program ends. Waiting for the exit as well lets the
        // caller go on with an operation that a running workstation would block.
        other_.waitForFinished(30000);
        return readFile(out() + ".done");
    }
    QString out() const { return path("other"); }

    // Every row of every table, each table's rows sorted.
    QStringList snapshot() {
        // A select without an order may return the same rows in a different sequence, so they are
        // sorted before two snapshots are compared. The table's name goes in ahead of its rows,
        // which makes an empty table count too.
        QStringList all;
        for (const QString& table : connection().tableNames()) {
            const db::ResultSet set = connection().select(QString("select * from %1").arg(table));
            QStringList rows;
            for (int row = 0; row < set.recordCount(); ++row) {
                QStringList values;
                for (int column = 0; column < set.columnCount(); ++column)
                    values << set.textAt(row, column);
                rows << values.join("|");
            }
            std::sort(rows.begin(), rows.end());
            all << table << rows;
        }
        return all;
    }

    QProcess other_;
};

TEST_F(WorkstationsTest, TheCleanUpsAndTheYearEndCloseRefuseWhileAnotherWorkstationHoldsADocument) {
    const QString held = startOtherProgram();
    ASSERT_FALSE(held.isEmpty());
    // Taken after the other program has reported, so its owner row, hold and staged line are part
    // of what must stay unchanged.
    const QStringList before = snapshot();
    const QString named = QString("工作站 %1（本机，进程 %2），操作员 %3")
                              .arg(QSysInfo::machineHostName())
                              .arg(other_.processId())
                              .arg(clerk);
    // Checks that the last message is the refusal naming the other workstation, that no completion
    // message appeared and that the database is as before. The messages are cleared at the end so
    // that the next action can't pass on this one's text. A failed ASSERT in here leaves only the
    // lambda, not the test.
    const auto expectRefused = [&](const QString& action, const std::string& where) {
        ASSERT_FALSE(messages_.texts().isEmpty()) << where;
        const QString shown = messages_.texts().last();
        EXPECT_TRUE(shown.startsWith("以下工作站正在使用本帐套：")) << where << ": " << shown.toStdString();
        EXPECT_TRUE(shown.contains(named)) << where << ": " << shown.toStdString();
        EXPECT_TRUE(shown.endsWith("请先退出这些工作站上的程序，然后再进行" + action + "！")) << where;
        EXPECT_FALSE(messages_.texts().contains("删除完成！")) << where;
        EXPECT_FALSE(messages_.texts().contains("结算完成！")) << where;
        EXPECT_TRUE(errors_.isEmpty()) << where;
        EXPECT_EQ(snapshot(), before) << where;
        messages_.clear();
    };

    auto* cleanUp = ui::FormRegistry::instance().formAs<shell::TF_Sjql>("TF_Sjql");
    ASSERT_NE(cleanUp, nullptr);
    // The form is activated anew for each choice. Answers are queued before the click and used in
    // order, first the backup question and then the deletion, so the two must not change places.
    for (QRadioButton* choice : {cleanUp->rbKeepBasic, cleanUp->rbDeleteAll}) {
        cleanUp->runActivation();
        cleanUp->rbManual->setChecked(true);
        cleanUp->btnOK1Click();
        choice->setChecked(true);
        messages_.answer(false); // no backup
        messages_.answer(true);  // delete
        cleanUp->btnOK2Click();
        expectRefused("数据清理", choice->objectName().toStdString());
    }

    auto* guide = ui::FormRegistry::instance().formAs<shell::TF_Guide>("TF_Guide");
    ASSERT_NE(guide, nullptr);
    for (QRadioButton* choice : {guide->rbCreateAll, guide->rbResetAll, guide->rbClearBusiness}) {
        guide->runActivation();
        guide->rbFormal->setChecked(true);
        guide->step1OKClick();
        guide->step2NextClick();
        choice->setChecked(true);
        messages_.answer(true);
        guide->step3NextClick();
        // A refused clean-up leaves the guide on the step where it was asked for.
        EXPECT_EQ(guide->currentStep(), 3);
        expectRefused("数据清理", choice->objectName().toStdString());
    }

    auto* close = ui::FormRegistry::instance().formAs<shell::TF_Nzjs>("TF_Nzjs");
    ASSERT_NE(close, nullptr);
    close->runActivation();
    close->tyear->setValue(2017);
    messages_.answer(true);
    close->btn_OKClick();
    expectRefused("年终结算", "year-end close");
    EXPECT_TRUE(close->btn_OK->isEnabled());

    // The other program's work was left alone: it saves its purchase, and once it has ended the
    // year-end close goes through.
    EXPECT_EQ(otherSaves(), "saved");
    // The line staged before the refused clean-ups is still there exactly once, now belonging to a
    // saved purchase.
    EXPECT_EQ(schema::getValue({"select count(*) from jxc_jhsp where j_sn = ?", {held}}), "1");
    close->runActivation();
    close->tyear->setValue(2017);
    messages_.answer(true);
    close->btn_OKClick();
    EXPECT_EQ(messages_.texts().last(), "结算完成！");
    // The close removes the old purchase CJ16A, while the one just saved, dated today and still
    // pending with status 0, has to survive it.
    EXPECT_EQ(schema::getValue("select count(*) from jxc_jhd where j_sn = 'CJ16A'"), "0");
    EXPECT_EQ(schema::getValue({"select j_status from jxc_jhd where j_sn = ?", {held}}), "0");
}

// A workstation whose clock runs 25 minutes ahead takes no other workstation for silent: the
// programs' beats and the test of their silence are on the database's clock.
TEST_F(WorkstationsTest, AWorkstationWhoseClockIsAheadTakesNoOtherForSilent) {
    const QString held = startOtherProgram();
    ASSERT_FALSE(held.isEmpty());
    // The other program on another workstation, beating as it does.
    schema::execSQL(
        {"update jxc_numberowner set ow_host = 'elsewhere/1' where ow_key <> ?", {business::holdOwnerKey()}});
    // Puts the clock back on every way out of the test, including a failed assertion or an
    // unexpected exception; otherwise later tests in this process would run on the shifted clock.
    struct Restore {
        ~Restore() { business::setWorkstationClock(nullptr); }
    } restore;
    for (const int minutesAhead : {10, 25}) {
        SCOPED_TRACE(minutesAhead);
        business::setWorkstationClock(
            [minutesAhead] { return QDateTime::currentDateTimeUtc().addSecs(minutesAhead * 60); });
        // Registers again with the shifted clock in force, so this program's own record is also
        // written while its clock is ahead.
        business::registerProgram("admin");
        messages_.clear();
        try {
            business::clearBusinessData();
            ADD_FAILURE() << "the other workstation was taken for ended";
        } catch (const business::Refusal& refusal) {
            EXPECT_TRUE(refusal.message().startsWith("以下工作站正在使用本帐套："))
                << refusal.message().toStdString();
        }
        // One row for each of the two programs: registering again adds none, and the refused
        // clean-up removes none.
        EXPECT_EQ(schema::getValue("select count(*) from jxc_numberowner"), "2");
        EXPECT_EQ(schema::getValue({"select count(*) from jxc_jhsp where j_sn = ?", {held}}), "1");
    }
    EXPECT_EQ(otherSaves(), "saved");
}

// A program that was taken for ended (here: another workstation silent for longer than the
// limit) while it still had a purchase under entry finds its row gone after the clean-up, and
// saves nothing into the emptied tables.
TEST_F(WorkstationsTest, AProgramWhoseDataWasClearedUnderItSavesNothingAndSaysSo) {
    const QString held = startOtherProgram();
    ASSERT_FALSE(held.isEmpty());
    // Both columns matter: the foreign host rules out judging the program by its process, which is
    // in fact still running, and the old beat makes it silent beyond the limit. The test before
    // this one changes the host alone, and there the clean-up is refused.
    schema::execSQL(
        {"update jxc_numberowner set ow_host = 'elsewhere/1', ow_beat = '2000-01-01 00:00:00' where "
         "ow_key <> ?",
         {business::holdOwnerKey()}});
    business::clearBusinessData();
    // This program stays recorded; the other one is gone with its hold.
    EXPECT_EQ(schema::getValue(
                  {"select count(*) from jxc_numberowner where ow_key = ?", {business::holdOwnerKey()}}),
              "1");
    EXPECT_EQ(schema::getValue("select count(*) from jxc_numberowner"), "1");
    EXPECT_EQ(schema::getValue("select count(*) from jxc_numberhold"), "0");

    const QString said = otherSaves();
    EXPECT_TRUE(said.contains("未保存的单据已不再有效，不能保存！")) << said.toStdString();
    // Zero covers two things: the clean-up removed the seeded CJ16A, and the refused save added no
    // purchase.
    EXPECT_EQ(schema::getValue("select count(*) from jxc_jhd"), "0");
    // The refused program has not put its own row back; the one left is this program's.
    EXPECT_EQ(schema::getValue("select count(*) from jxc_numberowner"), "1");
    // The loss is known per process: the other program lost its row, this one did not.
    EXPECT_FALSE(business::programRowLost());
}

// In one program: a row gone under it stays refused, also after a new login, until the program
// leaves the database (to open another set) or starts again.
TEST_F(WorkstationsTest, ARowGoneUnderTheProgramRefusesItsNumberedSavesUntilItLeavesTheDatabase) {
    const business::NumberTables tables = business::numberTablesOf(*business::documentKind("CJ"));
    // Each call uses a new hold key and so asks for a number of its own. When takeNumber refuses,
    // the exception passes the commit by and the refused call leaves no hold.
    const auto take = [&] {
        db::Transaction tx(connection());
        const QString number =
            business::takeNumber(tables, QString(), today(), business::windowHolder(business::newHoldKey()));
        tx.commit();
        return number;
    };
    EXPECT_FALSE(take().isEmpty());
    EXPECT_FALSE(business::programRowLost());

    schema::execSQL("delete from jxc_numberowner");
    EXPECT_THROW(take(), business::Refusal);
    EXPECT_TRUE(business::programRowLost());
    EXPECT_EQ(schema::getValue("select count(*) from jxc_numberhold"), "1") << "the first hold only";
    // Stands for the new login: registering again does not lift the refusal, as the next call
    // shows.
    business::registerProgram("admin");
    EXPECT_THROW(take(), business::Refusal);

    business::leaveDatabase();
    EXPECT_EQ(schema::getValue("select count(*) from jxc_numberowner"), "0");
    EXPECT_FALSE(business::programRowLost());
    // No registerProgram comes between leaving and this call, yet the program is recorded again
    // afterwards under "admin", as the next check shows.
    EXPECT_FALSE(take().isEmpty());
    EXPECT_EQ(schema::getValue(
                  {"select ow_aname from jxc_numberowner where ow_key = ?", {business::holdOwnerKey()}}),
              "admin");
}

// Workstations cloned from one image share host name and machine id, and a process number of one
// says nothing on the other: a program of another installation is never taken for ended by its
// process, only a program of this installation is.
TEST_F(WorkstationsTest, ProgramsOfTwoInstallationsOnOneHostNameDoNotTakeEachOtherForEnded) {
    // A command that ends at once supplies a process number that belonged to a real program and is
    // no longer running.
    QProcess ended;
    ended.start("true", QStringList());
    ASSERT_TRUE(ended.waitForStarted());
    // Read before waiting for the end, because QProcess gives 0 as the process number once the
    // program has finished.
    const qint64 endedPid = ended.processId();
    ASSERT_TRUE(ended.waitForFinished());
    const QString host = schema::getValue(
        {"select ow_host from jxc_numberowner where ow_key = ?", {business::holdOwnerKey()}});
    ASSERT_TRUE(host.endsWith("/" + os::InstallSettings::workstationId())) << host.toStdString();
    // Keeps the host name and replaces the part after the last slash, the installation's id:
    // "pc/abc" would become "pc/0123456789abcdef0123456789abcdef".
    const QString clone = host.section('/', 0, -2) + "/0123456789abcdef0123456789abcdef";
    // The two rows share process number, start and beat and differ only in key and host, so a
    // different outcome can come only from the installation. Each gets one hold, CJ-clone and
    // CJ-mine.
    for (const auto& [key, owner] : {std::pair{"clone", clone}, std::pair{"mine", host}}) {
        schema::execSQL(
            {"insert into jxc_numberowner (ow_key, ow_host, ow_pid, ow_pidstart, ow_start, ow_beat) "
             "values (?, ?, ?, '', ?, ?)",
             {key, owner, endedPid, today() + " 08:00:00", today() + " 08:00:00"}});
        schema::execSQL(
            {"insert into jxc_numberhold (gl_djh, hold_key, a_name, hold_time, hold_owner) values "
             "(?, 'window', 'admin', ?, ?)",
             {QString("CJ-") + key, today() + " 08:00:00", key}});
    }
    {
        db::Transaction tx(connection());
        business::releaseOrphanedHolds();
        tx.commit();
    }
    // The clone's row and hold stay although its process number is dead here; the row of this
    // installation goes together with its hold.
    EXPECT_EQ(schema::getValue("select count(*) from jxc_numberowner where ow_key = 'clone'"), "1");
    EXPECT_EQ(schema::getValue("select count(*) from jxc_numberhold where hold_owner = 'clone'"), "1");
    EXPECT_EQ(schema::getValue("select count(*) from jxc_numberowner where ow_key = 'mine'"), "0");
    EXPECT_EQ(schema::getValue("select count(*) from jxc_numberhold where hold_owner = 'mine'"), "0");
}

} // namespace
