// Account sets on a database server: each set a database of its own, the catalogue a table of the
// database the settings name (the file's account sets are tested in accountsets_test.cpp).
#include "shell/accountsets.h"
#include "shell/settingsforms.h"
#include "shell/ztgl.h"
#include "shell/ztgl_add.h"
#include "shell/ztgl_backup.h"

#include "business/numbering.h"
#include "business/session.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/serverdatabases.h"
#include "platform/os/installsettings.h"
#include "platform/ui/formregistry.h"
#include "schema/datamodule.h"
#include "support/fixture.h"
#include "support/tables.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

namespace {

using testing_support::everyTable;
using testing_support::expectEqualTables;

class ServerAccountSetTest : public testing_support::DatabaseTest {
protected:
    void SetUp() override {
        if (!testing_support::onServer()) GTEST_SKIP() << "about the account sets of a database server";
        DatabaseTest::SetUp();
        business::resetSession();
        shell::registerSettingsForms();
        list = ui::FormRegistry::instance().formAs<shell::TF_Ztgl>("TF_Ztgl");
        ASSERT_NE(list, nullptr);
        schema::execSQL({"insert into jxc_khxx (kh_sn, kh_name) values (?, ?)", {"K01", "marker customer"}});
    }
    void TearDown() override {
        if (!testing_support::onServer()) return;
        ui::FormRegistry::instance().clear();
        const QString prefix = serverDatabase_ + "_";
        DatabaseTest::TearDown();
        // The sets' databases this test made.
        db::Connection server;
        server.openServer(testing_support::serverDatabase("postgres"), QString());
        const db::ResultSet made = server.select(db::Statement(
            "select datname from pg_database where substr(datname, 1, ?) = ?", {int(prefix.size()), prefix}));
        for (int row = 0; row < made.recordCount(); ++row)
            server.execScript(
                QString("drop database if exists \"%1\" with (force)").arg(made.textAt(row, 0)));
    }
    db::Query& rows() { return schema::F_DataModule->QueryXtzt; }
    db::Connection& catalogue() { return schema::F_DataModule->ADOConnZT; }
    void focus(const QString& code) {
        for (rows().first(); !rows().eof(); rows().next())
            if (rows().text("zt_sn") == code) return;
        ADD_FAILURE() << "no set " << code.toStdString();
    }
    void addSet(const QString& name, bool isDefault) {
        modals_.onShow("TF_Ztgl_Add", [=](QDialog& dialog) {
            auto& add = static_cast<shell::TF_Ztgl_Add&>(dialog);
            add.tname->setText(name);
            add.tnote->setText("note,1");
            add.chkDefault->setChecked(isDefault);
            add.btnOKClick();
            if (add.result() != QDialog::Accepted) add.btnCancelClick();
        });
        list->btn_AddClick();
    }
    // A second workstation's (or program's) own session on a database of the server.
    std::unique_ptr<db::Connection> workstation(const QString& database = QString()) {
        auto other = std::make_unique<db::Connection>();
        const QString server = os::InstallSettings::databaseServer();
        other->openServer(database.isEmpty() ? server : db::serverForDatabase(server, database), QString());
        return other;
    }
    bool exists(const QString& database) { return db::databaseExists(catalogue(), database); }
    QString setDatabase(const QString& code) { return serverDatabase_ + "_" + code; }
    QString catalog(const QString& sql) { return schema::getValueZT(sql); }
    // The backup form on the focused set, into the folder; returns the file it wrote.
    QString backUpThroughTheForm(const QString& code, const QString& folder) {
        QDir().mkpath(folder);
        testing_support::ScriptedFiles files;
        files.answer(folder);
        modals_.onShow("TF_Ztgl_BackUp", [](QDialog& dialog) {
            auto& backup = static_cast<shell::TF_Ztgl_BackUp&>(dialog);
            backup.btnPathClick();
            backup.btnOKClick();
            if (backup.result() != QDialog::Accepted) backup.btnExitClick();
        });
        focus(code);
        list->N_BackUpClick();
        const QStringList made = QDir(folder).entryList({"*.DAT"}, QDir::Files);
        return made.size() == 1 ? folder + "/" + made.first() : QString();
    }
    void restoreThroughTheForm(const QString& code, const QString& backup) {
        testing_support::ScriptedFiles files;
        files.answer(backup);
        modals_.onShow("TF_Ztgl_Restore", [](QDialog& dialog) {
            auto& restore = static_cast<shell::TF_Ztgl_Restore&>(dialog);
            restore.btnPathClick();
            restore.btnOKClick();
            if (restore.result() != QDialog::Accepted) restore.btnExitClick();
        });
        focus(code);
        list->N_RestoreClick();
    }
    // Rows a backup must carry whole: several scripts, quotes, NULLs, reals, switches and a
    // gap left by a deleted row.
    static void addVariedRows(db::Connection& set) {
        set.exec("insert into jxc_khxx (kh_sn, kh_name) values ('K02', '分店 ''ä'' \"q\"')");
        set.exec("insert into jxc_goods (g_sn, g_name, g_jj, g_sj, g_iszp) values ('G1', '茶杯', 12.345678, "
                 "19.9, 1)");
        set.exec("insert into jxc_goods (g_sn, g_name, g_jj, g_iszp) values ('G2', '', null, 0)");
        set.exec("insert into jxc_goods (g_sn, g_name) values ('G3', 'gone')");
        set.exec("delete from jxc_goods where g_sn = 'G3'");
        set.exec("update jxc_company set c_name = '分店公司'");
    }
    shell::TF_Ztgl* list = nullptr;
};

TEST_F(ServerAccountSetTest,
       ANewSetIsADatabaseOfItsOwnThatEveryWorkstationListsAndItsRenameKeepsTheDatabase) {
    list->runActivation();
    EXPECT_FALSE(connection().isOpen()); // the list holds the catalogue, not the account
    ASSERT_TRUE(catalogue().isOpen());
    EXPECT_EQ(catalogue().path(), serverDatabase_); // the catalogue is in the settings' database

    addSet("分店", true);
    ASSERT_EQ(rows().recordCount(), 2);
    focus("100002");
    EXPECT_EQ(rows().text("zt_name"), "分店");
    EXPECT_EQ(rows().text("zt_note"), "note，1");
    EXPECT_EQ(rows().text("zt_dbname"), setDatabase("100002"));
    EXPECT_EQ(catalog("select zt_sn from jxc_xtzt where zt_default <> 0"), "100002");
    ASSERT_TRUE(exists(setDatabase("100002")));
    EXPECT_EQ(catalogue()
                  .select(db::Statement("select datcollate from pg_database where datname = ?",
                                        {setDatabase("100002")}))
                  .textAt(0, 0),
              "C");
    {
        // The new set holds the default rows and none of the set in use's data.
        auto set = workstation(setDatabase("100002"));
        EXPECT_EQ(set->select("select count(*) from jxc_khxx where kh_sn = 'K01'").textAt(0, 0), "0");
        EXPECT_EQ(set->select("select count(*) from jxc_xtcs").textAt(0, 0), "1");
        // Another workstation reads the same list from the settings' database.
        auto other = workstation();
        EXPECT_EQ(other->select("select zt_sn from jxc_xtzt order by id").textAt(1, 0), "100002");
    }

    // Renaming changes the set's name only; its database keeps the name its code gave it.
    modals_.onShow("TF_Ztgl_Modi", [](QDialog& dialog) {
        auto& modi = static_cast<shell::TF_Ztgl_Modi&>(dialog);
        EXPECT_EQ(modi.tname->text(), "分店");
        modi.tname->setText("二号店");
        modi.chkDefault->setChecked(false);
        modi.btnOKClick();
    });
    focus("100002");
    list->btn_ModiClick();
    focus("100002");
    EXPECT_EQ(rows().text("zt_name"), "二号店");
    EXPECT_EQ(rows().text("zt_dbname"), setDatabase("100002"));
    EXPECT_EQ(catalog("select zt_sn from jxc_xtzt where zt_default <> 0"), "100001");

    // Closing the list connects the account again; the set's database opens as an account of
    // its own and the connection goes back.
    list->closeForm();
    ASSERT_TRUE(connection().isOpen());
    EXPECT_EQ(connection().path(), serverDatabase_);
    schema::connectDatabase(setDatabase("100002"));
    EXPECT_EQ(schema::getValue("select count(*) from jxc_khxx where kh_sn = 'K01'"), "0");
    schema::connectDatabase("jxc.mdb");
    EXPECT_EQ(schema::getValue("select count(*) from jxc_khxx where kh_sn = 'K01'"), "1");
    EXPECT_THROW(schema::connectDatabase("jxc_100002.mdb"), db::DbError);
    schema::connectDatabase("jxc.mdb");
}

TEST_F(ServerAccountSetTest, DeletingIsRefusedWhileAnotherProgramIsConnectedAndNeverTouchesTheSetInUse) {
    list->runActivation();
    addSet("分店", false);
    focus("100001");
    list->btn_DeleClick();
    EXPECT_EQ(messages_.texts().last(), "默认帐套不能删除！");

    auto other = workstation(setDatabase("100002"));
    focus("100002");
    messages_.answer(true);
    list->btn_DeleClick();
    EXPECT_TRUE(messages_.texts().last().startsWith("该帐套的数据库正在被其他程序使用，不能删除！"));
    EXPECT_EQ(rows().recordCount(), 2);
    EXPECT_TRUE(exists(setDatabase("100002")));
    EXPECT_EQ(other->select("select count(*) from jxc_xtcs").textAt(0, 0), "1");

    other.reset();
    focus("100002");
    messages_.answer(true);
    list->btn_DeleClick();
    EXPECT_EQ(rows().recordCount(), 1);
    EXPECT_FALSE(exists(setDatabase("100002")));
    EXPECT_TRUE(exists(serverDatabase_));
    list->closeForm();
    EXPECT_EQ(schema::getValue("select count(*) from jxc_khxx where kh_sn = 'K01'"), "1");
}

TEST_F(ServerAccountSetTest, ARowNeverLeadsToDroppingADatabaseThatWasNotMadeForItsSet) {
    list->runActivation();
    // A database that is not one of ours stands where set 100002's database would go.
    db::createDatabase(catalogue(), setDatabase("100002"), QString());
    addSet("分店", false);
    EXPECT_TRUE(messages_.texts().last().contains("不是本系统的帐套"))
        << messages_.texts().last().toStdString();
    EXPECT_EQ(rows().recordCount(), 1);
    EXPECT_TRUE(exists(setDatabase("100002")));

    // Rows naming the set in use, the server's own database or that stranger lose only their row.
    const QList<QPair<QString, QString>> strays{{"100002", setDatabase("100002")},
                                                {"100005", serverDatabase_},
                                                {"100006", "postgres"},
                                                {"100007", "jxc.mdb"}};
    for (const auto& [code, database] : strays)
        catalogue().exec(db::Statement(
            "insert into jxc_xtzt (zt_sn, zt_name, zt_default, zt_dbname) values (?, 'x', 0, ?)",
            {code, database}));
    list->openList();
    for (const auto& stray : strays) {
        focus(stray.first);
        messages_.answer(true);
        list->btn_DeleClick();
    }
    EXPECT_EQ(rows().recordCount(), 1);
    EXPECT_TRUE(exists(setDatabase("100002")));
    EXPECT_TRUE(exists(serverDatabase_));
    EXPECT_TRUE(exists("postgres"));
    list->closeForm();
}

TEST_F(ServerAccountSetTest, ALeftoverSetDatabaseIsReplacedAndAFailedCreationLeavesNoRowNorDatabase) {
    list->runActivation();
    addSet("分店", false);
    {
        auto set = workstation(setDatabase("100002"));
        set->exec("insert into jxc_khxx (kh_sn, kh_name) values ('K77', 'left over')");
    }
    // The row goes but the database stays (as after a crash): the next set of that code replaces it.
    catalogue().exec("delete from jxc_xtzt where zt_sn = '100002'");
    addSet("新店", false);
    list->openList();
    focus("100002");
    EXPECT_EQ(rows().text("zt_name"), "新店");
    {
        auto set = workstation(setDatabase("100002"));
        EXPECT_EQ(set->select("select count(*) from jxc_khxx where kh_sn = 'K77'").textAt(0, 0), "0");
    }

    // The catalogue row cannot be written: the new database goes again.
    catalogue().observeStatements([](const db::Statement& statement) {
        if (statement.sql.startsWith("insert into jxc_xtzt"))
            throw db::DbError(db::DbError::Kind::Statement, "disk full", statement.sql);
    });
    EXPECT_THROW(shell::createAccountSet("三店", QString(), false), db::DbError);
    catalogue().observeStatements({});
    EXPECT_FALSE(exists(setDatabase("100003")));
    EXPECT_EQ(catalog("select count(*) from jxc_xtzt"), "2");
    list->closeForm();
}

TEST_F(ServerAccountSetTest, ASetsBackupRestoresOntoAnotherSetAndIsTheFileWithEveryTableEqual) {
    list->runActivation();
    addSet("分店", false);
    addSet("三店", false);
    auto second = workstation(setDatabase("100002"));
    addVariedRows(*second);
    auto third = workstation(setDatabase("100003"));
    third->exec("insert into jxc_khxx (kh_sn, kh_name) values ('K88', 'only in the third set')");

    const QString backup = backUpThroughTheForm("100002", path("saved"));
    EXPECT_EQ(messages_.texts().last(), "备份完成！");
    ASSERT_FALSE(backup.isEmpty());
    EXPECT_TRUE(QFileInfo(backup).fileName().startsWith("分店"));
    {
        // The same file the embedded engine backs up: it opens as one and holds the set's rows.
        db::Connection file;
        file.open(backup, os::InstallSettings::databasePassword());
        expectEqualTables(file, *second);
    }

    restoreThroughTheForm("100003", backup);
    EXPECT_EQ(messages_.texts().last(), "恢复完成！");
    expectEqualTables(*third, *second);
    EXPECT_EQ(third->select("select count(*) from jxc_khxx where kh_sn = 'K88'").textAt(0, 0), "0");

    // The set in use is still restored only from the maintenance window.
    const int shown = int(messages_.texts().size());
    restoreThroughTheForm("100001", backup);
    ASSERT_EQ(int(messages_.texts().size()), shown + 1);
    EXPECT_TRUE(messages_.texts().last().startsWith("该帐套为当前正在使用帐套"));
    list->closeForm();
    EXPECT_EQ(schema::getValue("select count(*) from jxc_khxx where kh_sn = 'K02'"), "0");
}

TEST_F(ServerAccountSetTest, ARestoreThatFailsHalfWayLeavesTheSetsDatabaseAsItWas) {
    list->runActivation();
    addSet("分店", false);
    addSet("三店", false);
    addVariedRows(*workstation(setDatabase("100002")));
    const QString backup = backUpThroughTheForm("100002", path("saved"));
    ASSERT_FALSE(backup.isEmpty());
    // Tables before jxc_goods are emptied and filled when the server refuses one of its rows (a
    // text in a number column, which the file keeps as written).
    const QString damaged = path("damaged.DAT");
    ASSERT_TRUE(QFile::copy(backup, damaged));
    {
        db::Connection file;
        file.open(damaged, os::InstallSettings::databasePassword());
        file.exec("insert into jxc_goods (g_sn, g_name, g_pjjj) values ('G9', 'x', 'not a number')");
        file.execScript("PRAGMA journal_mode=DELETE");
    }
    auto third = workstation(setDatabase("100003"));
    third->exec("insert into jxc_khxx (kh_sn, kh_name) values ('K88', 'only in the third set')");
    const QMap<QString, QStringList> was = everyTable(*third);

    restoreThroughTheForm("100003", damaged);
    EXPECT_TRUE(messages_.texts().last().startsWith("数据库复制失败："))
        << messages_.texts().last().toStdString();
    EXPECT_TRUE(everyTable(*third) == was) << "another workstation reads every row as before";

    // A row naming a database that is not this installation's set restores nothing onto it.
    db::createDatabase(catalogue(), setDatabase("100009"), QString());
    catalogue().exec(db::Statement(
        "insert into jxc_xtzt (zt_sn, zt_name, zt_default, zt_dbname) values ('100009', 'x', 0, ?)",
        {setDatabase("100009")}));
    list->openList();
    restoreThroughTheForm("100009", backup);
    EXPECT_TRUE(messages_.texts().last().contains("不是本系统的帐套"))
        << messages_.texts().last().toStdString();
    EXPECT_FALSE(workstation(setDatabase("100009"))->tableExists("jxc_khxx"));
    list->closeForm();
}

// The list closes the set in use: this program's row leaves it (a clean-up there would wait for
// it) and comes back when the list closes.
TEST_F(ServerAccountSetTest, OpeningTheListLeavesTheSetInUseAndClosingItComesBack) {
    business::session().a_name = "admin";
    business::registerProgram("admin");
    auto other = workstation();
    const auto rowsOfThisProgram = [&] {
        return other
            ->select(db::Statement("select count(*) from jxc_numberowner where ow_key = ?",
                                   {business::holdOwnerKey()}))
            .textAt(0, 0);
    };
    ASSERT_EQ(rowsOfThisProgram(), "1");
    list->runActivation();
    EXPECT_EQ(rowsOfThisProgram(), "0");
    list->closeForm();
    EXPECT_EQ(rowsOfThisProgram(), "1");
    EXPECT_FALSE(business::programRowLost());
}

TEST(ServerDatabaseNames, OnlyPlainNamesReachAStatement) {
    EXPECT_EQ(db::plainDatabaseName("Brenmoor-Shop 1"), "brenmoorshop1");
    EXPECT_EQ(db::plainDatabaseName("1st"), "db1st");
    EXPECT_EQ(db::plainDatabaseName("帐套"), "db");
    EXPECT_EQ(db::plainDatabaseName(QString(80, 'a'), 20), QString(20, 'a'));
    for (const char* bad : {"", "x\"; drop database postgres; --", "Upper", "1abc", "a-b", "a b"})
        EXPECT_FALSE(db::isPlainDatabaseName(bad)) << bad;
    EXPECT_TRUE(db::isPlainDatabaseName("brenmoor_100002"));
    // Another database of the same server: every other setting kept, whatever form names it.
    EXPECT_EQ(db::serverForDatabase("host=/run/pg port=5433 dbname=shop user=clerk", "shop_100002"),
              "user='clerk' host='/run/pg' port='5433' dbname=shop_100002");
    EXPECT_EQ(
        db::serverForDatabase("postgresql://clerk@db.example:5433/shop?sslmode=verify-full", "shop_100002"),
        "user='clerk' host='db.example' port='5433' sslmode='verify-full' dbname=shop_100002");
    EXPECT_EQ(db::serverForDatabase("company", "shop_100002"), "service='company' dbname=shop_100002");
    EXPECT_EQ(db::serverForDatabase("host=x password='it\\'s'", "b"), "password='it\\'s' host='x' dbname=b");
    EXPECT_THROW(db::serverForDatabase("host=x", "b; drop"), db::DbError);
    db::Connection none;
    EXPECT_THROW(db::createDatabase(none, "x\"y", QString()), db::DbError);
    EXPECT_THROW(db::dropDatabase(none, "Postgres"), db::DbError);
}

} // namespace
