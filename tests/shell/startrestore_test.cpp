// A database file that no longer opens at start (its first page or header damaged, cut short,
// not a database): the back office says so and restores a backup into a new file without opening
// the damaged one, which is kept beside it; a backup cut short is called damaged.
#include "adminfixture.h"

#include "platform/db/error.h"
#include "platform/db/onlinebackup.h"
#include "platform/db/transaction.h"
#include "platform/os/installsettings.h"
#include "schema/datafiles.h"
#include "schema/datamodule.h"
#include "shell/backup.h"
#include "support/tables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <functional>

namespace {

using admin_testing::AdminTest;

// One way to spoil a database file: `apply` changes the bytes in place, and `name` becomes part of
// the test's name, so it may hold only letters, digits and underscores.
struct Damage {
    const char* name;
    std::function<void(QByteArray& bytes)> apply;
};

// The sizes count in pages of 4096 bytes. FirstPage flips four bytes inside the first page and
// leaves its start alone. For a file of 101 pages (413696 bytes), CutMidPage keeps 207848 bytes,
// which ends inside a page, while CutToHalf rounds down to 50 whole pages, 204800 bytes.
const Damage damages[] = {
    {"FirstPage",
     [](QByteArray& bytes) {
         for (int i = 2000; i < 2004; ++i)
             bytes[i] = char(~bytes[i]);
     }},
    {"ZeroedHeader", [](QByteArray& bytes) { bytes.replace(0, 4096, QByteArray(4096, '\0')); }},
    {"CutMidPage", [](QByteArray& bytes) { bytes.truncate(bytes.size() / 2 + 1000); }},
    {"CutToHalf", [](QByteArray& bytes) { bytes.truncate(bytes.size() / 4096 / 2 * 4096); }},
    {"NotADatabase", [](QByteArray& bytes) { bytes = QByteArray("货号,名称\n1,螺丝\n").repeated(500); }},
};

// GoogleTest finds this by the argument's namespace, so it must stay in the same one as Damage;
// failures then show the name instead of raw bytes.
void PrintTo(const Damage& damage, std::ostream* out) {
    *out << damage.name;
}

// The shipped settings: the account database under the installation's own key, with goods over
// many pages, and a good backup of it.
class StartRestoreTest : public AdminTest, public ::testing::WithParamInterface<Damage> {
protected:
    void SetUp() override {
        SKIP_ON_SERVER("the file that does not open is the embedded one");
        AdminTest::SetUp();
        {
            // The inner scope matters: QSettings writes the removal out when it is destroyed, and
            // the key is read from the settings right after.
            QSettings settings(os::InstallSettings::filePath(), QSettings::IniFormat);
            settings.remove("database/password");
        }
        key_ = os::InstallSettings::databasePassword();
        // Closed before its file is copied and replaced. The copy is read without a key and
        // written under key_, then takes the old name; the old file is removed first because
        // QFile::rename does not overwrite.
        connection().close();
        db::writeDatabaseFile(path("data/jxc.mdb"), QString(), path("data/keyed.mdb"), key_);
        ASSERT_TRUE(QFile::remove(path("data/jxc.mdb")));
        ASSERT_TRUE(QFile::rename(path("data/keyed.mdb"), path("data/jxc.mdb")));
        schema::connectDatabase("jxc.mdb");
        {
            // One transaction for all 3000 rows, S00000 to S02999, spares a commit for each
            // insert.
            db::Transaction tx(connection());
            for (int i = 0; i < 3000; ++i)
                schema::execSQL({"insert into jxc_goods (g_sn, g_name) values (?, ?)",
                                 {QString("S%1").arg(i, 5, 10, QChar('0')), QString("启动恢复-%1").arg(i)}});
            tx.commit();
        }
        QDir().mkpath(path("backups"));
        backup_ = shell::backupCurrentDatabase(path("backups"), QDateTime(QDate(2026, 12, 1), QTime(8, 0)));
        // Written after the backup: the restore does not bring it back.
        schema::execSQL({"insert into jxc_goods (g_sn, g_name) values (?, ?)", {"LATER", "备份之后"}});
        // Moves what is still in the write-ahead log into jxc.mdb and empties the log, so that the
        // damage done later falls on a file that holds everything, including the LATER row.
        connection().execScript("PRAGMA wal_checkpoint(TRUNCATE)");
        connection().close();
    }

    // Returns the damaged bytes, so that a test can compare them with what is on disk after the
    // start.
    QByteArray damageTheDatabase(const Damage& damage) {
        QFile file(path("data/jxc.mdb"));
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        damage.apply(bytes);
        // Emptying the file also brings the position back from the end to 0. Without it, a
        // shortened result would not replace the old content.
        file.resize(0);
        file.write(bytes);
        file.close();
        return bytes;
    }

    // The pattern must end in a digit, so a companion such as a "-wal" file beside the kept one is
    // not counted as a second copy.
    QStringList kept() const { return QDir(path("data")).entryList({"jxc.mdb.damaged-*[0-9]"}, QDir::Files); }

    QString key_;
    QString backup_;
    testing_support::ScriptedFiles files_;
};

TEST_P(StartRestoreTest, TheStartSaysSoAndRestoresAGoodBackupIntoANewFileKeepingTheDamagedOne) {
    const QByteArray damaged = damageTheDatabase(GetParam());
    shell::installStartRestore();
    // Both answers are queued before the start, which asks in this order: whether to restore, then
    // which file.
    messages_.answer(true); // restore now
    files_.answer(backup_);
    EXPECT_NO_THROW(dataModule_->DataModuleCreate());
    // The handler is set for the whole program, so it is taken off before the assertions below,
    // which may leave the test early.
    schema::setStartRestore({});

    const QStringList texts = messages_.texts();
    ASSERT_EQ(texts.size(), 2) << texts.join("|").toStdString();
    EXPECT_TRUE(texts.first().startsWith("数据库文件“jxc.mdb”")) << texts.first().toStdString();
    EXPECT_TRUE(texts.first().contains("是否现在从备份恢复数据库？")) << texts.first().toStdString();
    EXPECT_TRUE(texts.last().startsWith("恢复完成！")) << texts.last().toStdString();
    ASSERT_TRUE(connection().isOpen());

    // Every table as the backup holds it, and the database takes a posting.
    db::Connection backup;
    // Opened with the same key that the damaged file had, as the backup was made by this
    // installation.
    backup.open(backup_, key_);
    testing_support::expectEqualTables(connection(), backup);
    EXPECT_EQ(schema::getValue("select count(*) from jxc_goods where g_sn = 'LATER'"), "0");
    schema::execSQL({"insert into jxc_goods (g_sn, g_name) values (?, ?)", {"AFTER", "恢复之后"}});
    EXPECT_EQ(schema::getValue("select count(*) from jxc_goods where g_sn = 'AFTER'"), "1");

    // The damaged file is kept as it was, never opened.
    const QStringList aside = kept();
    ASSERT_EQ(aside.size(), 1) << QDir(path("data")).entryList().join(" ").toStdString();
    QFile keptFile(path("data/" + aside.first()));
    ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(keptFile.readAll(), damaged);
    // A write-ahead log beside the kept file would be a sign that it had been opened as a
    // database.
    EXPECT_FALSE(QFileInfo::exists(path("data/" + aside.first() + "-wal")));
}

// After "no" the start fails with the database error and only the question has been shown. No file
// is set aside, and jxc.mdb still holds exactly the damaged bytes.
TEST_P(StartRestoreTest, DecliningTheRestoreEndsTheStartWithTheReasonAndChangesNothing) {
    const QByteArray damaged = damageTheDatabase(GetParam());
    shell::installStartRestore();
    messages_.answer(false);
    EXPECT_THROW(dataModule_->DataModuleCreate(), db::DbError);
    schema::setStartRestore({});
    EXPECT_EQ(messages_.texts().size(), 1);
    EXPECT_FALSE(connection().isOpen());
    EXPECT_TRUE(kept().isEmpty());
    QFile file(path("data/jxc.mdb"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), damaged);
}

// Runs both tests above once for each kind of damage, ten in all, named after the damage instead
// of by index.
INSTANTIATE_TEST_SUITE_P(Damages, StartRestoreTest, ::testing::ValuesIn(damages),
                         [](const ::testing::TestParamInfo<Damage>& info) {
                             return std::string(info.param.name);
                         });

// A backup cut short or damaged after its first page is refused as damaged, without asking for
// the key of another installation; the database stays as it was.
class DamagedBackupTest : public AdminTest {
protected:
    void SetUp() override {
        SKIP_ON_SERVER("the backup of the embedded file under its key");
        AdminTest::SetUp();
        // Set before the file is rewritten, so that the copy is made under the same key with which
        // connectDatabase then opens it.
        os::InstallSettings::setDatabasePassword("the key of this installation");
        connection().close();
        db::writeDatabaseFile(path("data/jxc.mdb"), QString(), path("data/keyed.mdb"),
                              os::InstallSettings::databasePassword());
        ASSERT_TRUE(QFile::remove(path("data/jxc.mdb")));
        ASSERT_TRUE(QFile::rename(path("data/keyed.mdb"), path("data/jxc.mdb")));
        schema::connectDatabase("jxc.mdb");
    }
};

TEST_F(DamagedBackupTest, ACutOrDamagedBackupIsCalledDamaged) {
    QDir().mkpath(path("backups"));
    const QString backup =
        shell::backupCurrentDatabase(path("backups"), QDateTime(QDate(2026, 12, 1), QTime(8, 0)));
    QFile whole(backup);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    // More than eight pages ensures that the change at offset 5 * 4096 + 100 = 20580, in the sixth
    // page, lies well inside the file. The first page stays whole there, so the damage shows only
    // further on.
    ASSERT_GT(bytes.size(), 8 * 4096);
    const QList<QPair<const char*, QByteArray>> cuts = {
        {"half", bytes.left(bytes.size() / 4096 / 2 * 4096)},
        {"mid-page", bytes.left(bytes.size() / 2 + 1000)},
        {"a later page", QByteArray(bytes).replace(5 * 4096 + 100, 16, QByteArray(16, '\0'))},
    };
    for (const auto& [name, cut] : cuts) {
        const QString file = path(QString("backups/cut-%1.DAT").arg(name));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(cut);
        out.close();
        try {
            shell::checkRestoreFile(file);
            // Records the failure without leaving the loop, so the remaining cuts are still tried.
            ADD_FAILURE() << name << ": taken for a whole backup";
        } catch (const shell::BackupError& error) {
            EXPECT_TRUE(error.message().contains("已损坏"))
                << name << ": " << error.message().toStdString() << "|"
                << messages_.texts().join("|").toStdString();
        }
    }
    // No key was asked for.
    EXPECT_TRUE(messages_.texts().isEmpty()) << messages_.texts().join("|").toStdString();
}

} // namespace
