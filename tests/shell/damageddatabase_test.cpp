#include "adminfixture.h"

#include "platform/db/error.h"
#include "platform/db/transaction.h"
#include "schema/datamodule.h"
#include "shell/backup.h"
#include "shell/backupform.h"
#include "shell/mainform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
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
    // No backup folder is stored: the damaged file was kept in the program folder.
    const QFileInfoList kept = QDir(path("")).entryInfoList({"*.DAT"}, QDir::Files);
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

} // namespace
