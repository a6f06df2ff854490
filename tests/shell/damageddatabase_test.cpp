#include "adminfixture.h"

#include "business/checksequence.h"
#include "platform/db/error.h"
#include "platform/db/onlinebackup.h"
#include "platform/db/transaction.h"
#include "platform/os/installsettings.h"
#include "platform/ui/openform.h"
#include "schema/datamodule.h"
#include "shell/backup.h"
#include "shell/backupform.h"
#include "shell/mainform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QtEndian>

namespace {

using admin_testing::AdminTest;

class DamagedDatabaseTest : public AdminTest {
protected:
    void SetUp() override {
        SKIP_ON_SERVER("damage is the database file's");
        AdminTest::SetUp();
    }
    int goods() { return connection().select("select count(*) from jxc_goods").value(0).toInt(); }

    // Fills the goods over many pages, then overwrites the header of the page that holds one of
    // them in the file, as a failing disk would, and connects again.
    void damageTheGoods() {
        {
            db::Transaction tx(connection());
            for (int i = 0; i < 2000; ++i)
                schema::execSQL({"insert into jxc_goods (g_sn, g_name) values (?, ?)",
                                 {QString("D%1").arg(i, 5, 10, QChar('0')), QString("损坏-%1-标记").arg(i)}});
            tx.commit();
        }
        connection().execScript("PRAGMA wal_checkpoint(TRUNCATE)");
        connection().close();
        QFile file(path("data/jxc.mdb"));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        const QByteArray bytes = file.readAll();
        const int pageSize = qFromBigEndian<quint16>(bytes.constData() + 16);
        const qsizetype at = bytes.indexOf(QString("损坏-1000-标记").toUtf8());
        ASSERT_GT(at, pageSize);
        ASSERT_TRUE(file.seek(at / pageSize * pageSize));
        file.write(QByteArray(12, '\xFF'));
        file.close();
        schema::connectDatabase("jxc.mdb");
    }
};

TEST_F(DamagedDatabaseTest, DamageStopsTheWritingAndTheRestoreFormBringsBackTheBackup) {
    const QString folder = path("backups");
    QDir().mkpath(folder);
    const int before = goods();
    const QString backup = shell::backupCurrentDatabase(folder, QDateTime(QDate(2026, 1, 1), QTime(1, 2, 3)));
    damageTheGoods();

    // The posting of a document meets the damaged page.
    try {
        db::Transaction tx(connection());
        schema::execSQL("update jxc_goods set g_name = g_name || '*'");
        tx.commit();
        FAIL() << "wrote over a damaged page";
    } catch (const db::DbError& error) {
        EXPECT_EQ(error.kind(), db::DbError::Kind::Corrupt);
        // The restore form, reached through the registry, restores the backup in place.
        modals_.onShow("TF_Backup", [&](QDialog& dialog) {
            auto& form = static_cast<shell::TF_Backup&>(dialog);
            form.PageControl1->setCurrentIndex(1);
            form.tPath1->setText(backup);
            form.btnOKClick();
        });
        messages_.answer(true); // restore now
        messages_.answer(true); // replace the data
        schema::F_DataModule->ApplicationEvents1Exception(error);
    }
    ASSERT_FALSE(messages_.texts().isEmpty());
    EXPECT_TRUE(messages_.texts().first().startsWith("数据库文件已损坏：jxc.mdb"))
        << messages_.texts().first().toStdString();
    EXPECT_EQ(messages_.texts().value(1), schema::restoreQuestion);
    EXPECT_TRUE(messages_.texts().last().startsWith("恢复完成！"))
        << messages_.texts().join("|").toStdString();
    EXPECT_EQ(modals_.shown(), QStringList{"TF_Backup"});
    EXPECT_FALSE(schema::F_DataModule->fatalErrorShown());

    // The restored database reads and takes writes again; the damaged file was kept.
    EXPECT_EQ(goods(), before);
    schema::execSQL({"insert into jxc_goods (g_sn, g_name) values (?, ?)", {"R1", "恢复后"}});
    EXPECT_EQ(goods(), before + 1);
    // The damaged file is kept beside the database, named with the moment of the restore.
    const QFileInfoList kept = QDir(path("data")).entryInfoList({"jxc.mdb.damaged-*[0-9]"}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_GT(kept.first().size(), QFileInfo(backup).size() / 2);
}

TEST_F(DamagedDatabaseTest, TheTimedBackupOfADamagedDatabaseIsTheBackupsMessageAndTheProgramGoesOn) {
    logInAs("admin");
    const QString folder = path("backups");
    QDir().mkpath(folder);
    schema::execSQL({"insert into jxc_backup (back_auto, back_sj, back_days, back_path, back_exit) "
                     "values (1, 1, 0, ?, 0)",
                     {folder}});
    damageTheGoods();
    shell::TF_MainForm form;
    // The reason names the database file; the error handler would take that for a database that
    // cannot be read and end the program.
    EXPECT_NO_THROW(form.TimerBackUpTimer());
    ASSERT_EQ(messages_.texts().size(), 1) << messages_.texts().join("|").toStdString();
    EXPECT_TRUE(messages_.texts().first().startsWith("自动备份数据库失败：备份失败！"))
        << messages_.texts().first().toStdString();
    EXPECT_FALSE(messages_.texts().first().contains("系统将退出"));
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join("|").toStdString();
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(DamagedDatabaseTest, WritesAfterTheDamageAreRefusedWithoutTouchingTheFile) {
    damageTheGoods();
    EXPECT_THROW(schema::execSQL("update jxc_goods set g_name = g_name"), db::DbError);
    EXPECT_TRUE(connection().isDamaged());
    const QByteArray file = [this] {
        QFile f(path("data/jxc.mdb"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    try {
        schema::execSQL({"insert into jxc_log (log_time, a_name, log_note) values (?, ?, ?)",
                         {"2026-12-16 10:00:00", "admin", "登录系统"}});
        FAIL() << "wrote into a damaged database";
    } catch (const db::DbError& error) {
        EXPECT_EQ(error.kind(), db::DbError::Kind::Corrupt);
    }
    QFile after(path("data/jxc.mdb"));
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), file);
    // A backup of it says that it is damaged, by its name.
    try {
        shell::backupCurrentDatabase(path(""));
        FAIL() << "backed up a damaged database";
    } catch (const shell::BackupError& error) {
        EXPECT_TRUE(error.message().contains("数据库文件已损坏：jxc.mdb")) << error.message().toStdString();
    }
}

// The shipped settings: the account database encrypted with the database password of
// settings.ini. Four bytes of one page (the first, one in the middle, the last) change on the
// disk under the running program; the restore form brings back a good backup into a new file,
// which then opens and takes a posting.
class EncryptedDamageTest : public AdminTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        SKIP_ON_SERVER("damage is the database file's");
        AdminTest::SetUp();
        logInAs("admin");
        const QString password = "the key of this installation";
        os::InstallSettings::setDatabasePassword(password);
        connection().close();
        db::writeDatabaseFile(path("data/jxc.mdb"), QString(), path("data/encrypted.mdb"), password);
        ASSERT_TRUE(QFile::remove(path("data/jxc.mdb")));
        ASSERT_TRUE(QFile::rename(path("data/encrypted.mdb"), path("data/jxc.mdb")));
        schema::connectDatabase("jxc.mdb");
        db::Transaction tx(connection());
        for (int i = 0; i < 2000; ++i)
            schema::execSQL({"insert into jxc_goods (g_sn, g_name) values (?, ?)",
                             {QString("D%1").arg(i, 5, 10, QChar('0')), QString("加密-%1-商品").arg(i)}});
        tx.commit();
    }
    int goods() { return connection().select("select count(*) from jxc_goods").value(0).toInt(); }
};

TEST_P(EncryptedDamageTest, TheRestoreFormBringsBackAGoodBackupIntoANewFileThatTakesAPosting) {
    const QString folder = path("backups");
    QDir().mkpath(folder);
    const int before = goods();
    const QString backup = shell::backupCurrentDatabase(folder, QDateTime(QDate(2026, 1, 1), QTime(1, 2, 3)));
    {
        QFile file(backup);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        ASSERT_FALSE(file.read(16).startsWith("SQLite format 3")) << "the backup is encrypted";
    }
    schema::execSQL({"insert into jxc_goods (g_sn, g_name) values (?, ?)", {"LATER", "备份之后"}});
    // The till works on the same file meanwhile.
    db::Connection till;
    till.open(path("data/jxc.mdb"), os::InstallSettings::databasePassword());
    ASSERT_EQ(till.select("select count(*) from jxc_goods").value(0).toInt(), before + 1);
    connection().execScript("PRAGMA wal_checkpoint(TRUNCATE)");

    // Four bytes of one page change on the disk, and the program's cache lets the page go.
    {
        QFile file(path("data/jxc.mdb"));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        const qint64 pages = file.size() / 4096;
        ASSERT_GT(pages, 20);
        const QString where = GetParam();
        const qint64 page = where == QString("first")    ? 0
                            : where == QString("middle") ? pages / 2
                                                         : pages - 1;
        ASSERT_TRUE(file.seek(page * 4096 + 2000));
        const QByteArray was = file.read(4);
        QByteArray changed = was;
        for (char& c : changed)
            c = char(~c);
        ASSERT_TRUE(file.seek(page * 4096 + 2000));
        ASSERT_EQ(file.write(changed), 4);
    }
    connection().execScript("PRAGMA shrink_memory");

    // The restore through the form, as the damage message asks for it.
    modals_.onShow("TF_Backup", [&](QDialog& dialog) {
        auto& form = static_cast<shell::TF_Backup&>(dialog);
        form.PageControl1->setCurrentIndex(1);
        form.tPath1->setText(backup);
        form.btnOKClick();
    });
    messages_.answer(true); // replace the data
    ui::openForm("TF_Backup");
    const QStringList texts = messages_.texts();
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_TRUE(texts.last().startsWith("恢复完成！")) << texts.join("|").toStdString();
    const QRegularExpression engineWords("SQL|error|database|logic|not a",
                                         QRegularExpression::CaseInsensitiveOption);
    for (const QString& text : texts)
        EXPECT_FALSE(text.contains(engineWords)) << "the engine's words: " << text.toStdString();
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join("|").toStdString();

    // The damaged file is kept beside the new one, with the moment in its name.
    const QStringList kept = QDir(path("data")).entryList({"jxc.mdb.damaged-*[0-9]"}, QDir::Files);
    ASSERT_EQ(kept.size(), 1) << QDir(path("data")).entryList().join(" ").toStdString();
    EXPECT_TRUE(QRegularExpression("^jxc\\.mdb\\.damaged-\\d{8}-\\d{6}$").match(kept.first()).hasMatch());

    // The till went over to the restored file: it reads its rows and writes into it.
    EXPECT_EQ(till.select("select count(*) from jxc_goods").value(0).toInt(), before);
    till.exec({"insert into jxc_goods (g_sn, g_name) values (?, ?)", {"TILL", "收银台"}});
    EXPECT_EQ(schema::getValue("select count(*) from jxc_goods where g_sn = 'TILL'"), "1");
    till.exec("delete from jxc_goods where g_sn = 'TILL'");

    // The restored database opens anew with the settings' password and takes a posting.
    schema::connectDatabase("jxc.mdb");
    EXPECT_EQ(goods(), before);
    EXPECT_EQ(schema::getValue("select count(*) from jxc_goods where g_sn = 'LATER'"), "0");
    schema::execSQL("update jxc_goods set g_kc = 0 where g_sn = 'D00001'");
    schema::execSQL(
        "insert into jxc_jhd (j_sn, ghs_sn, ck_sn, j_jhrq, j_yfje, j_sfje, u_sn, a_name, j_status, "
        "j_jsfs, j_kmmc) values ('CJ26121710001', '100001', '100001', '2026-12-17', 30, 30, "
        "'100001', 'admin', 0, 1, '现金')");
    schema::execSQL("insert into jxc_jhsp (j_sn, g_sn, jh_sl, jh_zsl, jh_dj, jh_zje, jh_je, jh_dzl, jh_rksl, "
                    "a_name) values ('CJ26121710001', 'D00001', 3, 3, 10, 30, 30, 1, 3, 'admin')");
    const business::CheckResult checked = business::checkBill("CJ", "CJ26121710001");
    EXPECT_EQ(checked.outcome, business::CheckOutcome::Posted) << messages_.texts().join("|").toStdString();
    EXPECT_EQ(schema::getValue("select g_kc from jxc_goods where g_sn = 'D00001'"), "3");
    db::Connection reopened;
    reopened.open(path("data/jxc.mdb"), os::InstallSettings::databasePassword());
    EXPECT_EQ(reopened.select("select count(*) from jxc_jhd where j_status = 1").value(0).toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(Pages, EncryptedDamageTest, ::testing::Values("first", "middle", "last"));

// The data folder removed while the program runs: a save is refused naming the folder, the
// program stays usable, and the restore puts the folder and the database back.
TEST_F(DamagedDatabaseTest, TheDataFolderRemovedRefusesSavesNamingItAndTheRestoreBringsItBack) {
    logInAs("admin");
    const QString folder = path("backups");
    QDir().mkpath(folder);
    const QString backup = shell::backupCurrentDatabase(folder, QDateTime(QDate(2026, 1, 1), QTime(1, 2, 3)));
    schema::execSQL({"insert into jxc_goods (g_sn, g_name) values (?, ?)", {"KEPT", "删除前"}});
    ASSERT_TRUE(QDir(path("data")).removeRecursively());

    try {
        db::Transaction tx(connection());
        schema::execSQL({"insert into jxc_goods (g_sn, g_name) values (?, ?)", {"LOST", "删除后"}});
        tx.commit();
        FAIL() << "saved into a removed file";
    } catch (const db::DbError& error) {
        EXPECT_EQ(error.kind(), db::DbError::Kind::FileGone);
        modals_.onShow("TF_Backup", [&](QDialog& dialog) {
            auto& form = static_cast<shell::TF_Backup&>(dialog);
            form.PageControl1->setCurrentIndex(1);
            form.tPath1->setText(backup);
            form.btnOKClick();
        });
        messages_.answer(true); // restore now
        messages_.answer(true); // replace the data
        schema::F_DataModule->ApplicationEvents1Exception(error);
    }
    const QStringList texts = messages_.texts();
    ASSERT_GE(texts.size(), 3);
    EXPECT_TRUE(texts.first().contains(QDir::toNativeSeparators(path("data"))))
        << texts.first().toStdString();
    EXPECT_EQ(texts.value(1), schema::restoreQuestion);
    EXPECT_TRUE(texts.last().startsWith("恢复完成！")) << texts.join("|").toStdString();
    EXPECT_FALSE(schema::F_DataModule->fatalErrorShown());

    // The folder and its database are back; the rows of the removed file were backed up first.
    EXPECT_TRUE(QFileInfo::exists(path("data/jxc.mdb")));
    EXPECT_EQ(schema::getValue("select count(*) from jxc_goods where g_sn = 'KEPT'"), "0");
    schema::execSQL({"insert into jxc_goods (g_sn, g_name) values (?, ?)", {"AGAIN", "恢复后"}});
    EXPECT_EQ(schema::getValue("select count(*) from jxc_goods where g_sn = 'AGAIN'"), "1");
    const QStringList backups = QDir(path("")).entryList({"*.DAT"}, QDir::Files);
    ASSERT_EQ(backups.size(), 1);
    db::Connection removed;
    removed.open(path(backups.first()), QString());
    EXPECT_EQ(removed.select("select count(*) from jxc_goods where g_sn = 'KEPT'").value(0).toInt(), 1);
}

} // namespace
