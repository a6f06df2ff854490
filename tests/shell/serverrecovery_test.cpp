// A program and its server: a server that cannot be reached at start is named with the reason,
// a lost connection is told (a read is sent again) and the program goes on, and once connected again the
// program's registration, its holds and the lines of an entry under way stand as they were.
#include "shellfixture.h"

#include "business/documentkind.h"
#include "business/numbering.h"
#include "business/session.h"
#include "platform/db/error.h"
#include "platform/db/transaction.h"
#include "platform/os/installsettings.h"
#include "schema/datamodule.h"

#include <QDate>
#include <QThread>

namespace {

QString today() {
    return QDate::currentDate().toString("yyyy-MM-dd");
}

class ServerRecoveryTest : public shell_testing::ShellTest {};

TEST_F(ServerRecoveryTest, AServerThatCannotBeReachedIsNamedAndALostConnectionLetsTheProgramGoOn) {
    // At start, a server where none listens: its address and the reason, then the program ends.
    const QString previous = os::InstallSettings::databaseServer();
    os::InstallSettings::setDatabaseServer("host=127.0.0.1 port=1 dbname=jxc connect_timeout=5");
    {
        schema::TF_DataModule* current = schema::F_DataModule;
        schema::TF_DataModule starting;
        try {
            starting.DataModuleCreate();
            ADD_FAILURE() << "connected";
        } catch (const std::exception& error) {
            starting.ApplicationEvents1Exception(error);
        }
        ASSERT_EQ(messages_.texts().size(), 1);
        const QString shown = messages_.texts().first();
        EXPECT_TRUE(shown.startsWith("无法连接数据库服务器 127.0.0.1:1")) << shown.toStdString();
        EXPECT_TRUE(shown.contains("服务器拒绝连接"));
        EXPECT_TRUE(shown.endsWith("系统将退出！"));
        EXPECT_NE(shown, schema::databaseFormatMessage);
        EXPECT_TRUE(starting.fatalErrorShown());
        schema::F_DataModule = current;
    }
    os::InstallSettings::setDatabaseServer(previous);
    // While running: the lost connection is told and the program goes on.
    messages_.clear();
    const db::DbError lost =
        db::DbError(db::DbError::Kind::ConnectionLost,
                    db::serverMessage(db::DbError::Kind::ConnectionLost, "jxc", "db1:5432"))
            .setOnServer();
    schema::F_DataModule->ApplicationEvents1Exception(lost);
    EXPECT_EQ(messages_.texts(), QStringList{lost.message()});
    EXPECT_FALSE(messages_.texts().first().contains("系统将退出"));
    EXPECT_TRUE(messages_.texts().first().contains("数据库“jxc”"));
    EXPECT_FALSE(schema::F_DataModule->fatalErrorShown());
}

TEST_F(ServerRecoveryTest, AfterALostConnectionTheProgramIsRegisteredAgainWithItsHoldsAndLines) {
    if (!testing_support::onServer()) GTEST_SKIP() << "a connection to a server";
    logInAs("admin");
    business::registerProgram("admin");
    const business::NumberTables tables = business::numberTablesOf(*business::documentKind("CJ"));
    const business::NumberHolder holder = business::windowHolder(business::newHoldKey());
    QString number;
    {
        db::Transaction tx(connection());
        number = business::takeNumber(tables, QString(), today(), holder);
        connection().exec(
            db::Statement(QString("insert into %1 (%2, g_sn, jh_sl, a_name) values (?, '10000001', 2, ?)")
                              .arg(tables.lines, tables.lineNumber),
                          {number, business::session().a_name}));
        tx.commit();
    }
    connection().exec(
        db::Statement("update jxc_numberowner set ow_beat = '2000-01-01 00:00:00' where ow_key = ?",
                      {business::holdOwnerKey()}));

    db::Connection other;
    other.openServer(testing_support::serverDatabase(serverDatabase_), QString());
    const int pid = connection().serverProcess();
    other.select(db::Statement("select pg_terminate_backend(?)", {pid}));
    for (int look = 0; look < 100 && other.select(db::Statement("select count(*) from pg_stat_activity where "
                                                                "pid = ?",
                                                                {pid}))
                                             .text(0) != "0";
         ++look)
        QThread::msleep(20);
    // The read that meets it is sent again on a new connection; the program beats at once, before
    // the read.
    EXPECT_NO_THROW(connection().select("select count(*) from jxc_goods"));
    EXPECT_GT(fields("select ow_beat from jxc_numberowner where ow_key = ?", {business::holdOwnerKey()}),
              "2000-01-01 00:00:00");
    EXPECT_FALSE(business::programRowLost());
    EXPECT_TRUE(business::holdsNumber(number, holder.key));
    EXPECT_EQ(fields(QString("select count(*) from %1 where %2 = ?").arg(tables.lines, tables.lineNumber),
                     {number}),
              "1");
    // The entry is saved under its number.
    {
        db::Transaction tx(connection());
        EXPECT_EQ(business::takeNumber(tables, number, today(), holder), number);
        tx.commit();
    }
}

} // namespace
