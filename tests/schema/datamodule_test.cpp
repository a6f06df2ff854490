/*
 * Checks the data module's query helpers, the opening of account databases and the handler that
 * turns exceptions into messages for the user. Most tests use the module and connection that
 * DatabaseTest supplies; those about unusable files and the password setting start from a program
 * folder and prepare the files themselves. Errors usually go straight to
 * ApplicationEvents1Exception, and the tests then compare the recorded messages and look at
 * fatalErrorShown, which separates errors that end the program from those after which it goes on.
 * Recorded messages pile up until cleared, so tests with several steps clear them in between.
 */
#include "platform/db/error.h"
#include "platform/os/installsettings.h"
#include "platform/os/usermessage.h"
#include "platform/ui/application.h"
#include "platform/ui/formregistry.h"
#include "schema/datamodule.h"
#include "support/fixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <optional>

using namespace schema;
using testing_support::DatabaseTest;
using testing_support::ProgramFolderTest;

namespace {

class DataModuleTest : public DatabaseTest {};

TEST_F(DataModuleTest, GetValueReadsFirstColumnOfFirstRowAsText) {
    EXPECT_EQ(getValue(db::Statement("select a_name from jxc_admin where a_sn = ?", {"100001"})), "admin");
    // No matching row gives empty text, just as a NULL does below, so a caller cannot tell the two
    // apart from the result.
    EXPECT_EQ(getValue(db::Statement("select a_name from jxc_admin where a_sn = ?", {"999999"})), "");
    EXPECT_EQ(getValue("select c_address from jxc_company"), "") << "NULL reads as empty text";
    EXPECT_EQ(getValue("select cs_xgdj from jxc_xtcs"), "True");
    EXPECT_EQ(getValue("select cs_ysdh from jxc_xtcs"), "False");
    EXPECT_FALSE(F_DataModule->QueryTmp.isOpen());
}

TEST_F(DataModuleTest, ExecAndOpenSelectShareTheirScratchQueries) {
    execSQL(db::Statement("insert into jxc_log (log_time, a_name, log_note) values (?, ?, ?)",
                          {"2026-12-15 10:00:00", "admin", "登录系统"}));
    openSelect("select * from jxc_log");
    EXPECT_EQ(F_DataModule->QuerySelect.recordCount(), 1);
    EXPECT_EQ(F_DataModule->QuerySelect.text("log_note"), "登录系统");
    // Shared queries are looked up by name, and an unknown name throws instead of yielding a new
    // query.
    db::Query& log = F_DataModule->query("Q_Log");
    openQuery(log, "select * from jxc_log");
    EXPECT_EQ(log.text("a_name"), "admin");
    EXPECT_THROW(F_DataModule->query("Q_NoSuchList"), db::DbError);
    EXPECT_EQ(sharedQueryNames().size(), 439);
    // A failing statement travels to the caller and leaves the query closed.
    EXPECT_THROW(openSelect("select * from jxc_nothing"), db::DbError);
    EXPECT_FALSE(F_DataModule->QuerySelect.isOpen());
}

TEST_F(DataModuleTest, DropTableIfExists) {
    execSQL("create table jxc_scratch (id integer)");
    execSQL("insert into jxc_scratch values (1)");
    dropTableIfExists("jxc_scratch");
    EXPECT_FALSE(connection().tableExists("jxc_scratch"));
    // Dropping a table that is already gone is no error and shows no message.
    EXPECT_NO_THROW(dropTableIfExists("jxc_scratch"));
    EXPECT_TRUE(messages_.shown().isEmpty());
    // The argument has to be a plain table name; this one throws, and jxc_admin is still there
    // afterwards.
    EXPECT_THROW(dropTableIfExists("jxc_log; drop table jxc_admin"), db::DbError);
    EXPECT_TRUE(connection().tableExists("jxc_admin"));
}

TEST_F(DataModuleTest, ConnectDatabaseStaysInsideTheDataFolder) {
    connectDatabase("jxc.mdb");
    EXPECT_TRUE(connection().isOpen());
    // Even a path into a subfolder of the data folder is refused, as are a parent path, an
    // absolute path and an empty name.
    for (const char* name : {"../jxc.mdb", "/etc/passwd", "sub/jxc.mdb", ""})
        EXPECT_THROW(connectDatabase(name), db::DbError) << name;
}

TEST_F(DataModuleTest, ExcelConnectionChoosesTheReaderByExtension) {
    // The extension is compared without regard to case, and .csv gets the same format as .xlsx.
    // The paths are made up, so the test relies on the format being chosen without reading a file.
    const std::pair<const char*, SheetConnection::Format> cases[] = {
        {"/x/a.xls", SheetConnection::Format::Xls},
        {"/x/A.XLS", SheetConnection::Format::Xls},
        {"/x/a.xlsx", SheetConnection::Format::Xlsx},
        {"/x/a.csv", SheetConnection::Format::Xlsx}};
    for (const auto& [path, format] : cases) {
        openExcelConnection(path);
        EXPECT_EQ(F_DataModule->XLSConn.format, format) << path;
    }
    closeExcelConnection();
    // Closing twice is harmless, and closeCatalog is called here with no catalog opened by this
    // test.
    EXPECT_NO_THROW(closeExcelConnection());
    EXPECT_NO_THROW(closeCatalog());
}

TEST_F(DataModuleTest, ErrorHandlerEndsOnlyForTheDatabaseFile) {
    // An ordinary error is shown in lower case under the system title, and the program goes on.
    F_DataModule->ApplicationEvents1Exception(std::runtime_error("Syntax Error in FROM Clause"));
    ASSERT_EQ(messages_.texts(), QStringList{"syntax error in from clause"});
    EXPECT_EQ(messages_.shown()[0].title, "系统提示");
    EXPECT_FALSE(F_DataModule->fatalErrorShown());
    messages_.clear();
    // An error text that names the database file is replaced by a fixed message and counts as
    // fatal; the upper-case path shows that letter case does not matter.
    F_DataModule->ApplicationEvents1Exception(std::runtime_error("Could not use 'D:\\DATA\\JXC.MDB'"));
    EXPECT_EQ(messages_.texts(), QStringList{databaseFormatMessage});
    EXPECT_TRUE(F_DataModule->fatalErrorShown());
}

TEST_F(DataModuleTest, AWriterLockHeldElsewhereSaysSoAndTheProgramGoesOn) {
    // Either engine's words for a lock that another program held past the timeout.
    for (const char* engineText : {"database is locked", "canceling statement due to lock timeout"}) {
        // Clearing in each round makes the comparison demand exactly one message per engine text.
        messages_.clear();
        F_DataModule->ApplicationEvents1Exception(
            db::DbError(db::DbError::Kind::Busy, engineText, "update jxc_jhd"));
        EXPECT_EQ(messages_.texts(), QStringList{busyMessage});
        EXPECT_FALSE(F_DataModule->fatalErrorShown());
    }
}

TEST_F(DataModuleTest, ErrorsThrownInsideEventHandlersReachTheHandler) {
    ui::setErrorHandler([](const std::exception& e) { F_DataModule->ApplicationEvents1Exception(e); });
    // Both timers are only queued here and fire once exec() runs the event loop. The first throws
    // inside its handler; the second, 10 ms later, ends the loop so that the test can go on.
    QTimer::singleShot(0, [] { execSQL("select * from jxc_nowhere"); });
    QTimer::singleShot(10, [] { QCoreApplication::quit(); });
    QCoreApplication::exec();
    // The handler is set through a free function rather than the fixture, so it is taken out again
    // before later tests run.
    ui::setErrorHandler(nullptr);
    ASSERT_EQ(messages_.texts().size(), 1);
    // Each engine words it its own way; both name the table.
    EXPECT_TRUE(messages_.texts()[0].contains("jxc_nowhere")) << messages_.texts()[0].toStdString();
}

// Builds on the program folder alone, since its tests decide for themselves what data/jxc.mdb and
// the settings file hold.
class UnreadableDatabaseTest : public ProgramFolderTest {};

// Starts a data module on data/jxc.mdb holding `bytes` (none: no file) and returns what the
// handler showed; the program must end.
QStringList startingOn(const QString& folder, const std::optional<QByteArray>& bytes) {
    // Declared before the module, so it is in place while the handler shows messages and outlives
    // the module.
    testing_support::ScriptedMessages messages;
    const QString file = folder + "/data/jxc.mdb";
    // Removing the file first makes sure that nullopt really means no file, whatever an earlier
    // call left behind.
    QFile::remove(file);
    if (bytes) {
        // An empty QByteArray still creates a file of 0 bytes, unlike nullopt. The file closes at
        // the end of this block, so its bytes are written before the module opens it.
        QFile written(file);
        // EXPECT is used because a failing ASSERT returns without a value, which does not compile
        // in a function returning a QStringList.
        EXPECT_TRUE(written.open(QIODevice::WriteOnly));
        written.write(*bytes);
    }
    TF_DataModule module;
    try {
        module.DataModuleCreate();
        ADD_FAILURE() << "opened a file that is no account database";
    } catch (const std::exception& error) {
        // Hands the exception to the handler directly, so no event loop is needed.
        module.ApplicationEvents1Exception(error);
    }
    EXPECT_TRUE(module.fatalErrorShown());
    EXPECT_FALSE(module.ADOConn.isOpen());
    return messages.texts();
}

TEST_F(UnreadableDatabaseTest, AnAccountDatabaseThatCannotBeUsedEndsTheProgramSayingWhy) {
    EXPECT_EQ(startingOn(path(""), std::nullopt), QStringList{databaseFormatMessage});
    // This file has content, but not that of a database, so the message names the file and the
    // possible causes instead of using the general format message.
    EXPECT_EQ(startingOn(path(""), QByteArray(8192, 'x')),
              QStringList{"数据库文件“jxc.mdb”无法打开：数据库密码不正确，或该文件不是本系统的数据库。" +
                          QString(programEndsMessage)});
    // An empty file is refused before the engine writes its header into it.
    EXPECT_EQ(startingOn(path(""), QByteArray()),
              QStringList{"数据库文件“jxc.mdb”是空的（0字节），不是本系统的数据库。" +
                          QString(programEndsMessage)});
    // Still 0 bytes, so the refused attempt wrote nothing into the file.
    EXPECT_EQ(QFileInfo(path("data/jxc.mdb")).size(), 0);

    // The same for another account set, whose file name is not jxc.mdb.
    QFile garbage(path("data/jxc_100002.mdb"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(8192, 'x'));
    garbage.close();
    testing_support::ScriptedMessages messages;
    TF_DataModule other;
    try {
        connectDatabase("jxc_100002.mdb");
        FAIL();
    } catch (const std::exception& error) {
        other.ApplicationEvents1Exception(error);
    }
    ASSERT_EQ(messages.texts().size(), 1);
    // The message names the file that failed, so ending the program does not depend on the name
    // jxc.mdb.
    EXPECT_TRUE(messages.texts().first().contains("“jxc_100002.mdb”无法打开"));
    EXPECT_TRUE(other.fatalErrorShown());
}

TEST_F(DataModuleTest, ADamagedDatabaseIsShownWithTheOfferOfTheRestoreAndTheProgramGoesOn) {
    SKIP_ON_SERVER("damage, a read-only file and a full disk are the file's");
    // The error is built by hand with the text for this kind, so the fixture's database itself
    // stays intact.
    const db::DbError damaged(db::DbError::Kind::Corrupt,
                              db::fileMessage(db::DbError::Kind::Corrupt, connection().path()));
    // Without the restore form (the till) there is nothing to offer.
    F_DataModule->ApplicationEvents1Exception(damaged);
    EXPECT_EQ(messages_.texts(), QStringList{damaged.message()});
    EXPECT_TRUE(damaged.message().startsWith("数据库文件已损坏：jxc.mdb"));
    EXPECT_FALSE(F_DataModule->fatalErrorShown());

    messages_.clear();
    // A plain QDialog stands in for the restore form under its registered name, which is why the
    // list of shown dialogs below holds QDialog.
    ui::FormRegistry::instance().add("TF_Backup", [] { return new QDialog; });
    // The answer must be set before the handler runs, because the question is asked inside that
    // call.
    messages_.answer(true);
    F_DataModule->ApplicationEvents1Exception(damaged);
    EXPECT_EQ(messages_.texts(), (QStringList{damaged.message(), restoreQuestion}));
    EXPECT_EQ(modals_.shown(), QStringList{"QDialog"});
    ui::FormRegistry::instance().clear();

    // A read-only file and a full disk say what happened; the program goes on.
    messages_.clear();
    // Nothing is cleared between the two errors, so the list below holds one message for each
    // kind, in this order.
    for (const auto kind : {db::DbError::Kind::ReadOnly, db::DbError::Kind::DiskFull}) {
        const db::DbError error(kind, db::fileMessage(kind, connection().path()));
        F_DataModule->ApplicationEvents1Exception(error);
    }
    EXPECT_EQ(messages_.texts(),
              (QStringList{"数据库文件“jxc.mdb”是只读的，数据没有保存。请取消该文件的只读属性后再试。",
                           "磁盘空间已满，数据没有保存（数据库文件“jxc.mdb”）。请清理磁盘空间后再试。"}));
    EXPECT_FALSE(F_DataModule->fatalErrorShown());
}

TEST_F(UnreadableDatabaseTest, PasswordSettingIsCreatedWithAKeyOfItsOwnAndReadableByItsOwnerOnly) {
    // With the settings file gone, databasePassword has to create a key; the second call below
    // must return the same one, which shows that it is stored and not generated on each call.
    QFile::remove(os::InstallSettings::filePath());
    const QString key = os::InstallSettings::databasePassword();
    EXPECT_NE(key, QString(os::InstallSettings::defaultDatabasePassword));
    EXPECT_GE(key.size(), 32);
    EXPECT_EQ(os::InstallSettings::databasePassword(), key) << "kept in the settings";
    const auto permissions = QFile::permissions(os::InstallSettings::filePath());
    EXPECT_TRUE(permissions & QFileDevice::ReadOwner);
    EXPECT_FALSE(permissions & (QFileDevice::ReadGroup | QFileDevice::ReadOther));
}

TEST_F(DataModuleTest, TextsWrittenForTheUserAreShownAsTheyStand) {
    // The mixed case of TF_Ckgl has to survive, unlike the text of an ordinary runtime_error,
    // which the handler shows in lower case.
    const QString missing = "功能窗口“TF_Ckgl”尚未提供，无法打开。";
    F_DataModule->ApplicationEvents1Exception(os::UserMessage(missing));
    EXPECT_EQ(messages_.texts(), QStringList{missing});
    EXPECT_FALSE(F_DataModule->fatalErrorShown());
}

} // namespace
