/*
 * Checks how the account database is backed up, pruned and restored, both when it is a file and
 * when it lives on a server; tests meant for one engine skip on the other. Most tests add rows,
 * write a backup under a fixed moment so that its name is known, change the rows again, and then
 * open the file or restore it and compare. The single jxc_backup row supplies the target folder
 * and the days to keep, and the key in the install settings decides how a backup is encrypted, so
 * both must be set before the call that uses them. A test that sets the database password puts it
 * back to empty.
 */
#include "adminfixture.h"

#include "platform/db/error.h"
#include "platform/db/onlinebackup.h"
#include "platform/db/transaction.h"
#include "platform/os/installsettings.h"
#include "schema/datamodule.h"
#include "schema/indexes.h"
#include "shell/backup.h"
#include "shell/backupform.h"
#include "support/filesizelimit.h"
#include "support/tables.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMap>
#include <QSettings>
#include <unistd.h>

namespace {

using admin_testing::AdminTest;

// Each test works in its own backups folder, which starts empty, so tests can count files there to
// see what was written, pruned or left alone.
class BackupTest : public AdminTest {
protected:
    void SetUp() override {
        AdminTest::SetUp();
        folder = path("backups");
        QDir().mkpath(folder);
    }
    // Deletes before inserting so that there is one row, whatever was there before. A days value
    // of 0 turns pruning off. The table is part of the account database, so a restore replaces
    // this row with the one in the backup.
    void storeSettings(const QString& backupPath, int days) {
        schema::execSQL("delete from jxc_backup");
        schema::execSQL({"insert into jxc_backup (back_auto, back_sj, back_days, back_path, back_exit) "
                         "values (0, 1, ?, ?, 0)",
                         {days, backupPath}});
    }
    // The file is flushed before its time is set, because a write reaching the disk afterwards
    // would move the modification time back to now. A failed assertion here leaves only this
    // helper, not the calling test.
    void touch(const QString& name, const QDateTime& written) {
        QFile file(folder + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        file.flush();
        ASSERT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
    }
    // True for a folder as well as for a file, which the pruning test uses.
    bool exists(const QString& name) { return QFileInfo::exists(folder + "/" + name); }
    // Takes the connection as a parameter so that the same count can be made in the database in
    // use and in an opened backup.
    int goods(db::Connection& c) { return c.select("select count(*) from jxc_goods").value(0).toInt(); }
    // Writes through the application's current connection, so the row lands in whichever database
    // is connected at that moment.
    void addGoods(const QString& sn) {
        schema::execSQL({"insert into jxc_goods (g_sn, g_name) values (?, ?)", {sn, "商品" + sn}});
    }

    // Another workstation's connection to the database in use.
    void openOther(db::Connection& other) {
        // Both branches reach the database the application itself uses, so changes made by one
        // connection can be seen from the other.
        if (testing_support::onServer())
            other.openServer(testing_support::serverDatabase(serverDatabase_), QString());
        else
            other.open(path("data/jxc.mdb"), QString());
    }

    QString folder;
};

using testing_support::everyTable;
using testing_support::expectEqualTables;

// Rows of the kinds a backup must carry whole: text in several scripts, quotes, reals with
// fractions, NULLs, switches, ids with a gap left by a deleted row, and a wide table of more
// rows than one read or one insert of the copy takes.
void addVariedRows(db::Connection& c) {
    // One transaction around all the rows: nothing is there for a copy to read until the commit at
    // the end.
    db::Transaction tx(c);
    // The numbers run from 60000000 to 60002099, as the counter is padded to seven digits behind
    // the 6. Dividing by 7 gives prices without a short decimal form, and the short code is NULL
    // in all of these rows.
    for (int i = 0; i < 2100; ++i)
        c.exec({"insert into jxc_goods (g_sn, g_name, g_sj, g_jm) values (?, ?, ?, ?)",
                {QString("6%1").arg(i, 7, 10, QChar('0')), QString("商品%1").arg(i), i / 7.0, QVariant()}});
    c.exec({"insert into jxc_goods (g_sn, g_name, g_jj, g_sj, g_kc, g_iszp) values (?, ?, ?, ?, ?, ?)",
            {"50000001", "茶杯 'ä' \"q\"", 12.345678, 19.9, -3.5, 1}});
    // An empty text stands beside a NULL number here, two values that a copy could easily confuse.
    c.exec({"insert into jxc_goods (g_sn, g_name, g_jj, g_iszp) values (?, ?, ?, ?)",
            {"50000002", "", QVariant(), 0}});
    // This row gets the highest id and is deleted at once, so the gap is at the end. The next id
    // cannot be worked out from the remaining rows; a restore has to carry the counter itself.
    c.exec({"insert into jxc_goods (g_sn, g_name) values (?, ?)", {"50000003", "gone"}});
    c.exec("delete from jxc_goods where g_sn = '50000003'");
    c.exec(
        {"insert into jxc_khxx (kh_sn, kh_name, kh_jm, kt_sn, kh_forbid, kh_lwje) values (?, ?, ?, ?, 0, ?)",
         {"100009", "客户 K", "kh", "1000", 1234.5}});
    tx.commit();
}

// The highest id still present. After addVariedRows the deleted row had the next one, which is why
// callers add 1 to get it.
qlonglong lastGoodsId(db::Connection& c) {
    return c.select("select max(id) from jxc_goods").value(0).toLongLong();
}

// A file database of its own beside the server's, as another installation has it.
void openFileDatabase(db::Connection& file, const QString& path) {
    // QFile::copy does not overwrite an existing file, so an earlier one has to go first.
    QFile::remove(path);
    ASSERT_TRUE(QFile::copy(testing_support::templateDatabase(), path));
    // The copy takes over the permissions of the template, which may be read-only, so the owner is
    // given write access before it is opened.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.open(path, QString());
}

TEST_F(BackupTest, FileNamesFollowTheBackupNaming) {
    const QDateTime moment(QDate(2026, 12, 14), QTime(14, 40, 42));
    EXPECT_EQ(shell::backupFileName("Brenmoor", moment), "Brenmoor26_12_14_14_40_42.DAT");
    EXPECT_EQ(shell::backupFileName("分店", moment), "分店26_12_14_14_40_42.DAT");
    // The whole name has to fit: the given prefix, a possible date and time, and the ending in
    // either case. Another prefix, a month 13 or anything after the ending disqualifies it.
    // Pruning deletes files, so a looser match would cost the user files that are not backups.
    EXPECT_TRUE(shell::isBackupFileName("Brenmoor26_12_14_14_40_42.DAT", "Brenmoor"));
    EXPECT_TRUE(shell::isBackupFileName("Brenmoor26_12_14_14_40_42.dat", "Brenmoor"));
    EXPECT_FALSE(shell::isBackupFileName("Brenmoor26_12_14_14_40_42.DAT.part", "Brenmoor"));
    EXPECT_FALSE(shell::isBackupFileName("Brenmoor26_13_14_14_40_42.DAT", "Brenmoor")) << "month 13";
    EXPECT_FALSE(shell::isBackupFileName("other26_12_14_14_40_42.DAT", "Brenmoor"));
    EXPECT_FALSE(shell::isBackupFileName("Brenmoor.DAT", "Brenmoor"));
    EXPECT_FALSE(shell::isBackupFileName("data.DAT", "Brenmoor"));
    // A separator is added only when there is none, so applying the function twice changes
    // nothing.
    EXPECT_EQ(shell::withTrailingSeparator("/a/b"), "/a/b/");
    EXPECT_EQ(shell::withTrailingSeparator("/a/b/"), "/a/b/");
}

TEST_F(BackupTest, ABackupOfTheDatabaseInUseOpensAndHoldsItsRows) {
    addGoods("90000001");
    const QDateTime moment(QDate(2026, 12, 14), QTime(14, 40, 42));
    // Passing the moment makes the name predictable: 14 December 2026, 14:40:42 becomes
    // 26_12_14_14_40_42 behind the prefix.
    const QString made = shell::backupCurrentDatabase(folder, moment);
    EXPECT_EQ(made, folder + "/Brenmoor26_12_14_14_40_42.DAT");
    db::Connection copy;
    copy.open(made, QString());
    EXPECT_EQ(goods(copy), goods(connection()));
    // Equal counts could hide a wrong row, so the one added before the backup is looked up as
    // well.
    EXPECT_EQ(copy.select("select count(*) from jxc_goods where g_sn = '90000001'").value(0).toInt(), 1);
}

TEST_F(BackupTest, AnEncryptedDatabaseGivesAnEncryptedBackupOfThePassword) {
    SKIP_ON_SERVER("the database in use is an encrypted file of its own");
    // The database in use encrypted with a password, as the programs run.
    const QString encrypted = path("data/jxc_9.mdb");
    {
        // The block closes this connection before the application opens the same file.
        db::Connection source;
        source.open(encrypted, "secret-口令", db::Connection::OpenMode::CreateIfMissing);
        source.exec("create table jxc_goods (id integer primary key autoincrement, g_sn text, g_name text)");
        source.exec({"insert into jxc_goods (g_sn, g_name) values (?, ?)", {"1", "甲"}});
        // An account database holds the account tables; a file without them is refused.
        for (const QString& table : schema::accountTables())
            if (table != "jxc_goods") source.exec(QString("create table %1 (id integer)").arg(table));
    }
    // The password has to be stored first, as connectDatabase is given only the file name and must
    // find the password in the settings.
    os::InstallSettings::setDatabasePassword("secret-口令");
    schema::connectDatabase("jxc_9.mdb");
    const QString made = shell::backupCurrentDatabase(folder);
    db::Connection copy;
    // Opening without the password must fail, which shows that the copy is encrypted. The same
    // connection object is then used again with the right password.
    EXPECT_THROW(copy.open(made, QString()), db::DbError);
    copy.open(made, "secret-口令");
    EXPECT_EQ(goods(copy), 1);

    // Puts back the empty password and the usual database, in the same order as above, so that the
    // end of the test does not work on the encrypted file.
    os::InstallSettings::setDatabasePassword(QString());
    schema::connectDatabase("jxc.mdb");
}

TEST_F(BackupTest, ABackupIntoAMissingFolderIsReportedAsAFailure) {
    // The exception is caught by hand because its text is compared as well as its type. FAIL marks
    // the case where nothing is thrown.
    try {
        shell::backupCurrentDatabase(path("nowhere"));
        FAIL() << "no failure";
    } catch (const shell::BackupError& error) {
        EXPECT_EQ(error.message(), "备份失败，文件夹不存在！");
    }
}

TEST_F(BackupTest, ABackupOverAnOlderFileOnAFullDiskKeepsItAndSaysTheDiskIsFull) {
    const QDateTime moment(QDate(2026, 12, 14), QTime(14, 40, 42));
    const QString target = folder + "/Brenmoor26_12_14_14_40_42.DAT";
    // The first backup creates the file that the second one, made for the same moment and so under
    // the same name, would replace.
    const QString made = shell::backupCurrentDatabase(folder, moment);
    ASSERT_EQ(made, target);
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray older = file.readAll();
    file.close();
    {
        // 3000 more rows make the next backup larger than the first, so it is certain to run into
        // the limit set below. A single transaction keeps the inserts quick.
        db::Transaction tx(connection());
        for (int i = 0; i < 3000; ++i)
            addGoods(QString("9%1").arg(i, 7, 10, QChar('0')));
        tx.commit();
    }

    QString message;
    {
        // No file may grow past the size of the older backup, which acts like a full disk. The
        // limit ends with this block, before the results are checked.
        test_support::FileSizeLimit full(rlim_t(older.size()));
        try {
            shell::backupCurrentDatabase(folder, moment);
        } catch (const shell::BackupError& error) {
            message = error.message();
        }
    }
    EXPECT_TRUE(message.startsWith("备份失败！")) << message.toStdString();
    EXPECT_TRUE(message.contains("磁盘空间不足，文件“Brenmoor26_12_14_14_40_42.DAT”没有写成"))
        << message.toStdString();
    // The backup is first written under a temporary name ending in .part; the user must be told
    // the name of the backup instead.
    EXPECT_FALSE(message.contains(".part")) << message.toStdString();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll() == older) << "the older backup is as it was";
    // Hidden files are listed too, so a leftover partial file under any name would show up here.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
              QStringList{"Brenmoor26_12_14_14_40_42.DAT"});
}

TEST_F(BackupTest, ABackupIntoAFolderThatTakesNoFileSaysSo) {
    // Root writes into a folder of any mode; sysfs takes no file from anyone.
    QString locked = path("locked");
    QDir().mkpath(locked);
    // Read and enter without write: the folder exists, so this is a different failure from the
    // missing folder tested above.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (geteuid() == 0) locked = "/sys";
    try {
        shell::backupCurrentDatabase(locked, QDateTime(QDate(2026, 12, 14), QTime(14, 40, 42)));
        FAIL() << "backed up into " << locked.toStdString();
    } catch (const shell::BackupError& error) {
        EXPECT_TRUE(error.message().contains("文件夹“" + QDir::toNativeSeparators(locked) + "”不能写入"))
            << error.message().toStdString();
        EXPECT_TRUE(error.message().contains("“Brenmoor26_12_14_14_40_42.DAT”"))
            << error.message().toStdString();
        EXPECT_FALSE(error.message().contains(".part")) << error.message().toStdString();
    }
    // Write access is given back so that the temporary folder can be removed. The path is spelled
    // out again because locked may by now point to /sys.
    QFile::setPermissions(path("locked"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(BackupTest, TheTimedBackupWritesIntoTheStoredFolderAndPrunes) {
    shell::backupDatabase(); // no jxc_backup row: nothing happens
    EXPECT_TRUE(QDir(folder).isEmpty());

    storeSettings(folder, 7);
    // A file with a valid backup name and a modification time years back, far beyond the 7 days
    // stored above.
    touch("Brenmoor20_01_01_10_00_00.DAT", QDateTime(QDate(2020, 1, 1), QTime(10, 0)));
    shell::backupDatabase();
    const QStringList files = QDir(folder).entryList(QDir::Files);
    // One file remains out of two: the new backup was written and the old one deleted in the same
    // call.
    ASSERT_EQ(files.size(), 1) << files.join(",").toStdString();
    EXPECT_TRUE(shell::isBackupFileName(files.first(), "Brenmoor"));
    EXPECT_NE(files.first(), "Brenmoor20_01_01_10_00_00.DAT") << "the old backup was pruned";

    // The stored folder was never created. The timed backup must then throw rather than return as
    // it does when there is no settings row.
    storeSettings(path("gone"), 7);
    EXPECT_THROW(shell::backupDatabase(), shell::BackupError);
}

TEST_F(BackupTest, TheInstalledRoutineRunsInstead) {
    int runs = 0;
    // The routine refers to a local counter, so it has to be uninstalled before the test ends; an
    // empty function does that further down.
    shell::installBackupRoutine([&] { ++runs; });
    EXPECT_TRUE(shell::backupRoutineInstalled());
    // The settings would allow an ordinary backup into this folder, so its staying empty shows
    // that the routine replaces the built-in work instead of running beside it.
    storeSettings(folder, 0);
    shell::backupDatabase();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(QDir(folder).isEmpty());
    shell::installBackupRoutine({});
    EXPECT_FALSE(shell::backupRoutineInstalled());
}

TEST_F(BackupTest, PruningCountsDaysFromTodaysMidnight) {
    // deleteBackupFiles receives only the folder and the day; the limit of 7 days comes from this
    // row.
    storeSettings(folder, 7);
    touch("Brenmoor26_12_07_10_00_00.DAT", QDateTime(QDate(2026, 12, 7), QTime(10, 0)));
    shell::deleteBackupFiles(folder + "/", QDate(2026, 12, 14));
    EXPECT_TRUE(exists("Brenmoor26_12_07_10_00_00.DAT")) << "6.58 days old at midnight";
    // One day later the file is 7.58 days old at midnight, which is past the limit of 7, and it
    // goes.
    shell::deleteBackupFiles(folder + "/", QDate(2026, 12, 15));
    EXPECT_FALSE(exists("Brenmoor26_12_07_10_00_00.DAT"));
}

TEST_F(BackupTest, PruningKeepsFilesThatAreNotBackups) {
    storeSettings(folder, 5);
    const QDateTime old(QDate(2020, 1, 1), QTime(0, 0));
    // Only the first name is a complete backup name with this installation's prefix. The others
    // each miss in one way, such as another prefix, an added ending or an incomplete date, and
    // must stay although they are just as old.
    for (const char* name : {"Brenmoor20_01_01_00_00_00.DAT", "ledger.DAT", "分店20_01_01_00_00_00.DAT",
                             "Brenmoor20_01_01_00_00_00.DAT.part", "Brenmoor2020.DAT", "notes.txt"})
        touch(name, old);
    // A folder with a perfectly valid backup name: pruning must look at files only.
    QDir().mkpath(folder + "/Brenmoor20_01_01_00_00_01.DAT");
    shell::deleteBackupFiles(folder + "/", QDate(2026, 12, 15));
    EXPECT_FALSE(exists("Brenmoor20_01_01_00_00_00.DAT"));
    for (const char* name : {"ledger.DAT", "分店20_01_01_00_00_00.DAT", "Brenmoor20_01_01_00_00_00.DAT.part",
                             "Brenmoor2020.DAT", "notes.txt", "Brenmoor20_01_01_00_00_01.DAT"})
        EXPECT_TRUE(exists(name)) << name;
}

TEST_F(BackupTest, NoDaysKeepsEverything) {
    const QDateTime old(QDate(2020, 1, 1), QTime(0, 0));
    // Old enough to go under any limit above 0, so its survival depends on the days setting alone.
    touch("Brenmoor20_01_01_00_00_00.DAT", old);
    shell::deleteBackupFiles(folder + "/", QDate(2026, 12, 15)); // no row: empty counts as 0
    storeSettings(folder, 0);
    shell::deleteBackupFiles(folder + "/", QDate(2026, 12, 15));
    EXPECT_TRUE(exists("Brenmoor20_01_01_00_00_00.DAT"));
}

TEST_F(BackupTest, TheCleanUpBackupGoesIntoTheProgramFolderAndSaysWhere) {
    const QString made = shell::cleanUpBackup();
    ASSERT_FALSE(made.isEmpty());
    // Canonical paths are compared because a temporary folder may be reached through a symbolic
    // link, which would make equal folders differ as text.
    EXPECT_EQ(QFileInfo(made).dir().canonicalPath(), QDir(folder_->path()).canonicalPath());
    EXPECT_EQ(messages_.texts(), QStringList{"备份成功！备份文件保存在" + QDir::toNativeSeparators(made)});
}

TEST_F(BackupTest, ARestoreBringsBackTheRowsOfTheBackupAndKeepsTheCurrentOne) {
    addGoods("80000001");
    // The backup holds 80000001 but not 80000002. Both are reversed right afterwards, so each row
    // tells which state the database is in.
    const QString made = shell::backupCurrentDatabase(folder, QDateTime(QDate(2026, 1, 1), QTime(1, 2, 3)));
    const int before = goods(connection());
    addGoods("80000002");
    schema::execSQL("delete from jxc_goods where g_sn = '80000001'");

    // Another program's connection stays open on the database.
    db::Connection till;
    // This connection is opened before the restore and never reopened, so what it reads later
    // shows whether it notices the replaced contents.
    openOther(till);
    // The row says where the restore puts its own backup of the current database.
    storeSettings(folder, 0);
    const QString kept = shell::restoreDatabase(made, QDateTime(QDate(2026, 1, 2), QTime(1, 2, 3)));
    // The count was the same before the restore, since one row was added and one deleted. It is
    // the two queries that follow which show that the rows really came from the backup.
    EXPECT_EQ(goods(connection()), before);
    EXPECT_EQ(schema::getValue("select count(*) from jxc_goods where g_sn = '80000001'"), "1");
    EXPECT_EQ(schema::getValue("select count(*) from jxc_goods where g_sn = '80000002'"), "0");
    EXPECT_EQ(till.select("select count(*) from jxc_goods where g_sn = '80000001'").value(0).toInt(), 1)
        << "the other connection reads the restored rows";
    // The database as it was before the restore is kept.
    EXPECT_EQ(kept, folder + "/Brenmoor26_01_02_01_02_03.DAT");
    // The kept file holds 80000002, the row that the restore removed, so the user can go back to
    // the state before it.
    db::Connection previous;
    previous.open(kept, QString());
    EXPECT_EQ(previous.select("select count(*) from jxc_goods where g_sn = '80000002'").value(0).toInt(), 1);
    EXPECT_TRUE(connection().isOpen());
}

TEST_F(BackupTest, TheBackupBeforeARestoreNeverOverwritesTheChosenFile) {
    storeSettings(folder, 0);
    const QDateTime moment(QDate(2026, 1, 1), QTime(1, 2, 3));
    const QString made = shell::backupCurrentDatabase(folder, moment);
    addGoods("70000001");
    // Both calls use the same folder and moment and would arrive at the same name. Were the chosen
    // file overwritten with the current rows first, the restore would bring 70000001 back, so
    // another name must be found.
    const QString kept = shell::restoreDatabase(made, moment);
    EXPECT_NE(kept, made);
    EXPECT_EQ(schema::getValue("select count(*) from jxc_goods where g_sn = '70000001'"), "0");
}

TEST_F(BackupTest, ADamagedOrForeignFileIsRefusedAndChangesNothing) {
    addGoods("60000001");
    const int before = goods(connection());
    const QString garbage = folder + "/Brenmoor26_01_01_00_00_00.DAT";
    {
        QFile f(garbage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 4096 equal bytes have a plausible size and a valid backup name but are no database, so
        // only the content can give the file away.
        f.write(QByteArray(4096, '\x5a'));
    }
    EXPECT_THROW(shell::checkRestoreFile(garbage), shell::BackupError);
    EXPECT_THROW(shell::restoreDatabase(garbage), shell::BackupError);

    const QString foreign = folder + "/foreign.DAT";
    {
        db::Connection f;
        f.open(foreign, QString(), db::Connection::OpenMode::CreateIfMissing);
        // A readable database that has one of the account tables and lacks the others. Opening it
        // succeeds, so the refusal has to come from a check of the tables.
        f.exec("create table jxc_goods (id integer primary key, g_sn text)");
    }
    try {
        shell::restoreDatabase(foreign);
        FAIL() << "no refusal";
    } catch (const shell::BackupError& error) {
        EXPECT_TRUE(error.message().startsWith("恢复失败")) << error.message().toStdString();
    }
    EXPECT_EQ(goods(connection()), before);
    // The two files are the ones written by this test. The check comes before the backup of the
    // current database, so a refusal leaves no extra file.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2) << "no backup was made for a refused file";
}

TEST_F(BackupTest, ABackupOfTheServerRestoresOntoAFileWithEveryTableEqual) {
    if (!testing_support::onServer()) GTEST_SKIP() << "the other engine is a server";
    addVariedRows(connection());
    // The backup is the same encrypted file as the file's own: it takes the database password.
    os::InstallSettings::setDatabasePassword("secret-口令");
    const QString made = shell::backupCurrentDatabase(folder, QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
    {
        db::Connection plain;
        // The backup of a server is an encrypted file as well, so it cannot be opened with an
        // empty password.
        EXPECT_THROW(plain.open(made, QString()), db::DbError);
    }
    db::Connection file;
    openFileDatabase(file, path("other.mdb"));
    // The file here is a plain one: the backup's rows are written under its own (empty) key.
    db::copyDatabaseFrom(file, made, "secret-口令", schema::accountTables(), QString());
    // Emptied again here so that the rest of the test, and whatever reads the settings after it,
    // works without a password.
    os::InstallSettings::setDatabasePassword(QString());
    // Rows are compared before the insert below, which would make the two sides differ.
    expectEqualTables(file, connection());
    // The file goes on numbering after the server's last id, the deleted row's included.
    const qlonglong deleted = lastGoodsId(connection()) + 1;
    file.exec({"insert into jxc_goods (g_sn, g_name) values (?, ?)", {"50000004", "new"}});
    EXPECT_GT(lastGoodsId(file), deleted);
    // Each table is declared as the file's own creators declare it.
    db::Connection creators;
    // A fresh copy of the template serves as the measure for the declarations, as the restored
    // file cannot be compared with itself.
    openFileDatabase(creators, path("creators.mdb"));
    for (const QString& table : creators.tableNames()) {
        QStringList want, got;
        for (const auto& column : creators.tableColumns(table))
            want << column.name + " " + column.declaredType;
        for (const auto& column : file.tableColumns(table))
            got << column.name + " " + column.declaredType;
        EXPECT_EQ(got, want) << table.toStdString();
    }
    // The tables keep their indexes.
    const QStringList indexes = schema::indexStatementsOf("jxc_goods");
    // Without any statement the loop would check nothing and pass, so an empty list stops the
    // test.
    ASSERT_FALSE(indexes.isEmpty());
    // The third word of the statement, field 2 counted from 0, is taken as the name of the index.
    for (const QString& index : indexes)
        EXPECT_TRUE(file.indexExists(index.section(' ', 2, 2))) << index.toStdString();
}

TEST_F(BackupTest, ABackupOfAFileRestoresOntoTheServerWithEveryTableEqual) {
    if (!testing_support::onServer()) GTEST_SKIP() << "the other engine is a server";
    db::Connection file;
    openFileDatabase(file, path("other.mdb"));
    addVariedRows(file);
    // A changed single row outside the goods, so that more than the goods table has to come
    // across.
    file.exec("update jxc_company set c_name = '另一家公司'");
    const QString made = folder + "/Brenmoor26_03_01_09_00_00.DAT";
    db::copyDatabaseTo(file, made, QString(), schema::accountTables());
    // This row exists only on the server: it must be gone after the restore and present in the
    // backup that the restore makes first.
    schema::execSQL(
        {"insert into jxc_goods (g_sn, g_name) values (?, ?)", {"40000001", "only on the server"}});

    storeSettings(folder, 0);
    const QString kept = shell::restoreDatabase(made, QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
    // jxc_backup was restored too: compare after setting it as the file holds it.
    expectEqualTables(connection(), file);
    // The server goes on numbering after the file's last id, the deleted row's included.
    const qlonglong deleted = lastGoodsId(file) + 1;
    schema::execSQL({"insert into jxc_goods (g_sn, g_name) values (?, ?)", {"50000004", "new"}});
    EXPECT_GT(lastGoodsId(connection()), deleted);
    // The server's rows before the restore were backed up first, into a file that opens.
    db::Connection previous;
    previous.open(kept, QString());
    EXPECT_EQ(previous.select("select count(*) from jxc_goods where g_sn = '40000001'").value(0).toInt(), 1);
}

// The note of the backup form names the entry of the settings that holds the backups' key: the
// database's own key on the file, the installation's backup key on a server.
TEST_F(BackupTest, TheBackupFormNamesTheKeyThatProtectsTheBackups) {
    // With the database password removed from the settings, a server's backups fall under the
    // installation's own backup key. The block ends the QSettings object, which writes the change
    // out before the form reads it.
    if (testing_support::onServer()) {
        QSettings settings(os::InstallSettings::filePath(), QSettings::IniFormat);
        settings.remove("database/password");
    }
    const QString entry = testing_support::onServer() ? "backupkey" : "password";
    shell::TF_Backup form;
    QStringList notes;
    // The note is found by its wording among all labels of the form, and there must be exactly
    // one, so that two notes cannot name different keys.
    for (const QLabel* label : form.findChildren<QLabel*>())
        if (label->text().contains("备份文件以")) notes << label->text();
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(notes.first().contains("settings.ini 中[database]的 " + entry + " 项"))
        << notes.first().toStdString();
    EXPECT_FALSE(notes.first().contains("数据库密码保护"));
}

// A restore onto a server database that lacks tables (a new company database, or one whose tables
// went) makes them with every index they have elsewhere, in the restore's own transaction: the
// other workstations never work on tables with their keys only.
TEST_F(BackupTest, ARestoreOntoAServerThatLacksTablesMakesEveryIndexOfThem) {
    if (!testing_support::onServer()) GTEST_SKIP() << "the file is restored page by page";
    addVariedRows(connection());
    const QString made = shell::backupCurrentDatabase(folder, QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
    // Taken while the database is complete and sorted, because recreated tables may list their
    // indexes in another order.
    QStringList indexes = connection().indexNames();
    indexes.sort();
    ASSERT_TRUE(schema::missingIndexStatements(connection()).isEmpty());
    // Dropping a table takes its indexes with it. The check after the loop makes sure that some
    // really went, as the comparison at the end would otherwise prove nothing.
    for (const char* table : {"jxc_goodslist", "jxc_kcsp", "jxc_xjyh", "jxc_khbj", "jxc_rksp"})
        schema::execSQL(QString("drop table %1").arg(table));
    ASSERT_LT(connection().indexNames().size(), indexes.size());

    shell::restoreDatabase(made, QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
    QStringList restored = connection().indexNames();
    restored.sort();
    EXPECT_EQ(restored, indexes);
    EXPECT_TRUE(schema::missingIndexStatements(connection()).isEmpty())
        << schema::missingIndexStatements(connection()).join("; ").toStdString();
    db::Connection file;
    // The backup is opened with the installation's key to compare it table by table with the
    // restored server.
    file.open(made, os::InstallSettings::backupKey());
    expectEqualTables(connection(), file);
}

TEST_F(BackupTest, ARestoreOntoTheServerThatFailsHalfWayLeavesTheDatabaseAsItWas) {
    if (!testing_support::onServer()) GTEST_SKIP() << "the file is restored page by page, not by rows";
    // Made before the varied rows and the new company name, so a restore that worked even partly
    // would visibly change the database.
    const QString made = shell::backupCurrentDatabase(folder, QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
    addVariedRows(connection());
    schema::execSQL("update jxc_company set c_name = '改过的名称'");
    db::Connection before;
    // The comparison is read through a second connection, which sees only what has been committed,
    // so a half-finished restore left open could not pass for an undone one.
    openOther(before);
    const QMap<QString, QStringList> was = everyTable(before);
    // The id counter is remembered separately, because it is not part of the rows that everyTable
    // compares.
    const std::optional<qint64> adminIds = connection().idSequence("jxc_admin");

    // A backup whose goods hold a row the server refuses (a text in a number column, which the
    // file keeps as it was written).
    const QString damaged = folder + "/damaged.DAT";
    // Only the copy is damaged; the good file is still needed for the first pass and for the final
    // restore.
    ASSERT_TRUE(QFile::copy(made, damaged));
    {
        db::Connection file;
        file.open(damaged, QString());
        file.exec("insert into jxc_goods (g_sn, g_name, g_pjjj) values ('50000009', 'x', 'not a number')");
        // Leaving write-ahead logging puts all changes into the database file itself, so the
        // damaged backup is complete as a single file.
        file.execScript("PRAGMA journal_mode=DELETE");
    }
    // Tables before jxc_goods are already emptied and filled when its rows fail: the statement
    // itself fails, or the server refuses a row.
    for (const bool refusedRow : {false, true}) {
        // The first pass restores the good file while inserts into the goods are made to fail; the
        // second restores the damaged file and lets the server refuse its row. The moments differ
        // by ten seconds, so each attempt's own backup gets a separate name.
        if (!refusedRow) failChanges("insert", "jxc_goods");
        try {
            shell::restoreDatabase(refusedRow ? damaged : made,
                                   QDateTime(QDate(2026, 3, 2), QTime(9, 0, refusedRow ? 10 : 0)));
            ADD_FAILURE() << "the restore did not fail, refused row " << refusedRow;
        } catch (const shell::BackupError& error) {
            EXPECT_TRUE(error.message().startsWith("恢复失败！")) << error.message().toStdString();
            // Failures of the earlier checks speak of the chosen file. Their wording must not
            // appear, or the test would never have reached the half-done restore it is about.
            EXPECT_FALSE(error.message().contains("所选文件")) << "refused by the checks before";
        }
        // Lifted before the database is read and before the next pass, which has to fail for its
        // own reason.
        stopFailing();
        EXPECT_TRUE(everyTable(before) == was) << "another workstation reads every row as before";
        EXPECT_EQ(connection().idSequence("jxc_admin"), adminIds);
        EXPECT_EQ(schema::getValue("select c_name from jxc_company order by id limit 1"), "改过的名称");
    }

    // And without the failure it restores.
    shell::restoreDatabase(made, QDateTime(QDate(2026, 3, 2), QTime(9, 0, 1)));
    // 50000001 was added after the backup was made, so its absence shows that the restore went
    // through this time.
    EXPECT_EQ(schema::getValue("select count(*) from jxc_goods where g_sn = '50000001'"), "0");
}

TEST_F(BackupTest, TheTimedBackupRunsWhileAnotherWorkstationWritesAndHoldsOneMoment) {
    storeSettings(folder, 7);
    // Committed before the other workstation begins, so this row has to be in the backup.
    schema::execSQL({"insert into jxc_goods (g_sn, g_name) values (?, ?)", {"30000001", "committed"}});
    db::Connection other;
    openOther(other);
    // The transaction stays open across the whole backup. The commit comes later on this same
    // thread, so a backup that waited for the writer could not be released by it.
    db::Transaction writing(other);
    other.exec({"insert into jxc_goods (g_sn, g_name) values (?, ?)", {"30000002", "not yet committed"}});

    QElapsedTimer clock;
    clock.start();
    shell::backupDatabase();
    EXPECT_LT(clock.elapsed(), 5000) << "the backup waited for the other workstation";
    // The other workstation's change goes on and commits.
    other.exec({"insert into jxc_goods (g_sn, g_name) values (?, ?)", {"30000003", "after"}});
    writing.commit();

    const QStringList files = QDir(folder).entryList({"*.DAT"}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    db::Connection copy;
    copy.open(folder + "/" + files.first(), QString());
    EXPECT_EQ(copy.select("select count(*) from jxc_goods where g_sn = '30000001'").value(0).toInt(), 1);
    // Neither row belongs to the moment of the backup: 30000002 was written before it but not
    // committed, and 30000003 came after it.
    EXPECT_EQ(
        copy.select("select count(*) from jxc_goods where g_sn in ('30000002', '30000003')").value(0).toInt(),
        0);
}

// An installation on a server that names no database password (as the set-up script makes it):
// its backups are under a key of its own, made at random and kept in its settings, never under
// the built-in default; they restore with it onto the server and onto a file.
TEST_F(BackupTest, AServerBackupIsUnderTheInstallationsOwnKeyAndRestoresWithIt) {
    if (!testing_support::onServer()) GTEST_SKIP() << "about the backups of a server";
    {
        // Removing the entry gives the situation of an installation that names no password. The
        // block makes sure the settings are written before the key is asked for.
        QSettings settings(os::InstallSettings::filePath(), QSettings::IniFormat);
        settings.remove("database/password");
    }
    const QString key = os::InstallSettings::backupKey();
    // The first call makes the key and the second must return the same one. A new key on each call
    // would leave earlier backups unreadable.
    EXPECT_GE(key.size(), 32);
    EXPECT_EQ(os::InstallSettings::backupKey(), key) << "kept in the settings";
    EXPECT_FALSE(
        QFile::permissions(os::InstallSettings::filePath()) &
        (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther))
        << "the settings are the owner's only";
    addGoods("81000001");
    const QString made = shell::backupCurrentDatabase(folder, QDateTime(QDate(2026, 4, 1), QTime(9, 0)));
    // Both keys that could be guessed without reading the settings must fail to open the file: the
    // built-in default and the empty one.
    for (const QString& other : {QString(os::InstallSettings::defaultDatabasePassword), QString()})
        EXPECT_THROW(db::checkDatabaseFile(made, other), db::DbError);
    EXPECT_NO_THROW(db::checkDatabaseFile(made, key));

    addGoods("81000002");
    shell::restoreDatabase(made, QDateTime(QDate(2026, 4, 1), QTime(9, 1)));
    // No message means that the restore found the key in the settings and did not ask for it.
    EXPECT_TRUE(messages_.texts().isEmpty()) << messages_.texts().join("|").toStdString();
    EXPECT_EQ(schema::getValue("select count(*) from jxc_goods where g_sn = '81000001'"), "1");
    EXPECT_EQ(schema::getValue("select count(*) from jxc_goods where g_sn = '81000002'"), "0");

    db::Connection file;
    openFileDatabase(file, path("other.mdb"));
    // The same file also goes onto a plain file database. The backup's key opens the source, and
    // the empty last argument is the key of the target.
    db::copyDatabaseFrom(file, made, key, shell::accountTables(), QString());
    EXPECT_EQ(file.select("select count(*) from jxc_goods where g_sn = '81000001'").value(0).toInt(), 1);
}

// A backup made under another installation's key: the restore asks for the key (the text typed
// is never shown back), a wrong key asks again, giving up changes nothing, the right one restores.
TEST_F(BackupTest, ABackupUnderAnotherKeyAsksForItAndRestoresWithIt) {
    addGoods("82000001");
    const QString plain = shell::backupCurrentDatabase(folder, QDateTime(QDate(2026, 4, 2), QTime(9, 0)));
    const QString otherKey = "另一个安装的密钥-7";
    const QString made = folder + "/other-installation.DAT";
    // Writes the same contents again under a key that this installation's settings do not hold.
    // 82000002 is added only afterwards and so tells the two states apart.
    db::writeDatabaseFile(plain, os::InstallSettings::backupKey(), made, otherKey, shell::accountTables());
    addGoods("82000002");

    // The answers are queued before the call and used in order: a wrong key first, then no value,
    // which stands for giving up.
    messages_.answerSecret(QString("not the key"));
    messages_.answerSecret(std::nullopt);
    EXPECT_THROW(shell::restoreDatabase(made, QDateTime(QDate(2026, 4, 2), QTime(9, 1))), shell::BackupError);
    EXPECT_EQ(schema::getValue("select count(*) from jxc_goods where g_sn = '82000002'"), "1");
    // One text for each question. The second has to begin differently, so that the user learns the
    // key was wrong and is not merely asked again.
    ASSERT_EQ(messages_.texts().size(), 2);
    EXPECT_TRUE(messages_.texts().first().startsWith("所选备份文件是用另一个密钥加密的"));
    EXPECT_TRUE(messages_.texts().last().startsWith("密钥不正确"));

    // Clears the two earlier questions so that the count below covers this restore alone, where
    // the first answer is right and one question is enough.
    messages_.clear();
    messages_.answerSecret(otherKey);
    shell::restoreDatabase(made, QDateTime(QDate(2026, 4, 2), QTime(9, 2)));
    EXPECT_EQ(schema::getValue("select count(*) from jxc_goods where g_sn = '82000001'"), "1");
    EXPECT_EQ(schema::getValue("select count(*) from jxc_goods where g_sn = '82000002'"), "0");
    ASSERT_EQ(messages_.texts().size(), 1);
    for (const QString& text : messages_.texts())
        EXPECT_FALSE(text.contains(otherKey));
    // The restored database takes writes again, under its own password.
    addGoods("82000003");
    EXPECT_EQ(schema::getValue("select count(*) from jxc_goods where g_sn = '82000003'"), "1");
}

} // namespace
