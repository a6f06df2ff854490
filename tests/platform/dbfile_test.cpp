// What the data layer says when the database file itself fails: damaged, not a database (or a
// wrong password), a full disk, a read-only file, a folder that cannot be written.

#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/onlinebackup.h"
#include "platform/db/transaction.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <atomic>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using db::Connection;
using db::DbError;

namespace {

// A database of a few hundred pages, closed, with a page in the middle of its table
// overwritten. Returns the file's path.
QString damagedDatabase(const QTemporaryDir& dir, const QString& name, const QString& password) {
    const QString path = dir.filePath(name);
    {
        Connection conn;
        conn.open(path, password, Connection::OpenMode::CreateIfMissing);
        conn.exec("create table jxc_goods (id integer primary key autoincrement, g_name text)");
        conn.exec("create table jxc_admin (id integer primary key autoincrement, a_name text)");
        conn.exec({"insert into jxc_admin (a_name) values (?)", {"admin"}});
        db::Transaction tx(conn);
        for (int i = 0; i < 3000; ++i)
            conn.exec({"insert into jxc_goods (g_name) values (?)", {QString("商品%1").arg(i).repeated(8)}});
        tx.commit();
        conn.execScript("PRAGMA wal_checkpoint(TRUNCATE)");
    }
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadWrite));
    const qint64 pageSize = 1024 * 4;
    // Pages 1 to 3 hold the catalogue and the small table; the goods fill the rest.
    EXPECT_TRUE(file.seek(pageSize * (file.size() / pageSize / 2)));
    file.write(QByteArray(64, '\xA5'));
    return path;
}

int rowsOf(Connection& conn, const char* table) {
    return conn.select(QString("select count(*) from %1").arg(table)).value(0).toInt();
}

class DamagedFileTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QTemporaryDir dir;
};

TEST_P(DamagedFileTest, DamageIsNamedAndStopsEveryWriteUntilTheFileIsOpenedAgain) {
    const QString password = GetParam();
    const QString path = damagedDatabase(dir, "jxc.mdb", password);
    Connection conn;
    conn.open(path, password);
    EXPECT_FALSE(conn.isDamaged());
    try {
        conn.exec("update jxc_goods set g_name = g_name || '1'");
        FAIL() << "wrote over a damaged page";
    } catch (const DbError& error) {
        EXPECT_EQ(error.kind(), DbError::Kind::Corrupt);
        EXPECT_TRUE(error.message().startsWith("数据库文件已损坏")) << error.message().toStdString();
        EXPECT_TRUE(error.message().contains("jxc.mdb"));
    }
    EXPECT_TRUE(conn.isDamaged());
    // Nothing more is written, not even to a table whose pages are whole; reading goes on.
    auto expectRefused = [](const std::function<void()>& write, const char* what) {
        try {
            write();
            ADD_FAILURE() << what << " was written";
        } catch (const DbError& error) {
            EXPECT_EQ(error.kind(), DbError::Kind::Corrupt) << what;
            EXPECT_TRUE(error.message().contains("jxc.mdb")) << what;
        }
    };
    expectRefused([&] { conn.exec({"insert into jxc_admin (a_name) values (?)", {"x"}}); }, "an insert");
    expectRefused([&] { db::Transaction tx(conn); }, "a transaction");
    expectRefused([&] { conn.execScript("delete from jxc_admin"); }, "a script");
    EXPECT_EQ(rowsOf(conn, "jxc_admin"), 1);

    // The backup of the damaged file says so too, and leaves nothing behind.
    const QString backup = dir.filePath("Brenmoor26_12_14_14_40_42.DAT");
    try {
        db::copyDatabaseTo(conn, backup, password);
        FAIL() << "backed up a damaged file";
    } catch (const DbError& error) {
        EXPECT_EQ(error.kind(), DbError::Kind::Corrupt);
        EXPECT_TRUE(error.message().contains("jxc.mdb")) << error.message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(backup));
    EXPECT_FALSE(QFile::exists(backup + ".part"));

    // Its file as it lies can still be kept.
    db::copyDamagedFileTo(conn, backup);
    EXPECT_EQ(QFileInfo(backup).size(), QFileInfo(path).size());

    conn.open(path, password);
    EXPECT_FALSE(conn.isDamaged());
    conn.exec({"insert into jxc_admin (a_name) values (?)", {"y"}});
    EXPECT_EQ(rowsOf(conn, "jxc_admin"), 2);
}

TEST_P(DamagedFileTest, ADamagedBackupIsRefusedNamingTheBackup) {
    const QString password = GetParam();
    const QString path = damagedDatabase(dir, "Brenmoor26_12_14_14_40_42.DAT", password);
    try {
        db::checkDatabaseFile(path, password);
        FAIL() << "took a damaged backup";
    } catch (const DbError& error) {
        EXPECT_EQ(error.kind(), DbError::Kind::Corrupt);
        EXPECT_TRUE(error.message().contains("Brenmoor26_12_14_14_40_42.DAT"))
            << error.message().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(PlainAndEncrypted, DamagedFileTest, ::testing::Values("", "qv7315"));

TEST(DatabaseFileTest, AWrongPasswordOrAForeignFileSaysSoNamingTheFile) {
    QTemporaryDir dir;
    const QString file = dir.filePath("jxc.mdb");
    {
        Connection conn;
        conn.open(file, "secret", Connection::OpenMode::CreateIfMissing);
        conn.exec("create table jxc_admin (id integer)");
    }
    QFile text(dir.filePath("notes.mdb"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write(QByteArray(8192, 'x'));
    text.close();
    for (const auto& [path, password] : {std::pair(file, QString("wrong")), std::pair(file, QString()),
                                         std::pair(text.fileName(), QString())}) {
        Connection conn;
        try {
            conn.open(path, password);
            ADD_FAILURE() << "opened " << path.toStdString();
        } catch (const DbError& error) {
            EXPECT_EQ(error.kind(), DbError::Kind::NotADatabase);
            EXPECT_TRUE(error.message().contains("数据库密码不正确")) << error.message().toStdString();
            EXPECT_TRUE(error.message().contains(QFileInfo(path).fileName()));
        }
    }
}

// A file as the program made it before its files had 4 KiB pages: 1 KiB pages (the engine's
// default then), `rows` rows in jxc_goods, and a length that is a whole number of 4 KiB pages or
// not, as asked (a 1 KiB file may look like either).
QString formerFile(const QTemporaryDir& dir, const QString& name, const QString& password, bool whole4KiB) {
    const QString path = dir.filePath(name);
    sqlite3* handle = nullptr;
    EXPECT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &handle), SQLITE_OK);
    auto exec = [&](const QString& sql) {
        EXPECT_EQ(sqlite3_exec(handle, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sql.toStdString();
    };
    if (!password.isEmpty()) {
        exec(QString("PRAGMA key = '%1'").arg(password));
        exec("PRAGMA cipher_compatibility = 3"); // the engine of the time made no other
    }
    exec(password.isEmpty() ? "PRAGMA page_size = 1024" : "PRAGMA cipher_page_size = 1024");
    exec("create table jxc_goods (id integer primary key autoincrement, g_name text)");
    exec("create table jxc_admin (id integer primary key autoincrement, a_name text)");
    for (int i = 0; i < 40 || (QFileInfo(path).size() % 4096 == 0) != whole4KiB; ++i)
        exec(QString("insert into jxc_goods (g_name) values ('商品%1')").arg(i));
    sqlite3_close(handle);
    return path;
}

class PageSizeTest : public ::testing::TestWithParam<const char*> {
protected:
    QTemporaryDir dir;
    const QString password = GetParam();
};

// New files have 4 KiB pages; a file of 1 KiB pages keeps them and opens as before, a wrong
// password still says so, and its backups open and restore into a file of 4 KiB pages.
TEST_P(PageSizeTest, NewFilesHave4KiBPagesAndFormerFilesOpenBackUpAndRestore) {
    const QString fresh = dir.filePath("new.mdb");
    Connection made;
    made.open(fresh, password, Connection::OpenMode::CreateIfMissing);
    made.exec("create table jxc_goods (id integer primary key autoincrement, g_name text)");
    made.exec("create table jxc_admin (id integer primary key autoincrement, a_name text)");
    EXPECT_EQ(made.select("PRAGMA page_size").value(0).toInt(), 4096);

    for (const bool whole4KiB : {true, false}) {
        SCOPED_TRACE(whole4KiB ? "a length of whole 4 KiB pages" : "a length of 1 KiB pages only");
        const QString former = formerFile(dir, QString("former%1.mdb").arg(whole4KiB), password, whole4KiB);
        const int rows = [&] {
            Connection conn;
            conn.open(former, password);
            EXPECT_EQ(conn.select("PRAGMA page_size").value(0).toInt(), 1024);
            conn.exec({"insert into jxc_admin (a_name) values (?)", {"admin"}});
            const QString backup = dir.filePath(QString("former%1.bak").arg(whole4KiB));
            db::copyDatabaseTo(conn, backup, password);
            Connection copy;
            copy.open(backup, password);
            EXPECT_EQ(rowsOf(copy, "jxc_goods"), rowsOf(conn, "jxc_goods"));
            copy.close();
            db::copyDatabaseFrom(made, backup, password);
            return rowsOf(conn, "jxc_goods");
        }();
        EXPECT_GE(rows, 40);
        EXPECT_EQ(rowsOf(made, "jxc_goods"), rows);
        EXPECT_EQ(rowsOf(made, "jxc_admin"), 1);
        EXPECT_EQ(made.select("PRAGMA page_size").value(0).toInt(), 4096);
        if (!password.isEmpty()) {
            Connection wrong;
            try {
                wrong.open(former, "wrong");
                ADD_FAILURE() << "opened with a wrong password";
            } catch (const DbError& error) {
                EXPECT_EQ(error.kind(), DbError::Kind::NotADatabase);
            }
        }
    }
}

// A second program opens a former file while the first has it open, its write-ahead log of 1 KiB
// pages beside it; both read and write on.
TEST_P(PageSizeTest, AFormerFileOpenInAnotherProgramOpensAgain) {
    for (const bool whole4KiB : {true, false}) {
        SCOPED_TRACE(whole4KiB ? "a length of whole 4 KiB pages" : "a length of 1 KiB pages only");
        const QString former = formerFile(dir, QString("shared%1.mdb").arg(whole4KiB), password, whole4KiB);
        Connection first, second;
        first.open(former, password);
        first.exec({"insert into jxc_admin (a_name) values (?)", {"first"}});
        ASSERT_TRUE(QFileInfo(former + "-wal").size() > 0);
        second.open(former, password);
        EXPECT_EQ(rowsOf(second, "jxc_admin"), 1);
        second.exec({"insert into jxc_admin (a_name) values (?)", {"second"}});
        EXPECT_EQ(rowsOf(first, "jxc_admin"), 2);
        EXPECT_EQ(first.select("PRAGMA page_size").value(0).toInt(), 1024);
    }
}

INSTANTIATE_TEST_SUITE_P(PlainAndEncrypted, PageSizeTest, ::testing::Values("", "qv7315"));

TEST(DatabaseFileTest, AnEmptyFileIsRefusedAndLeftEmpty) {
    QTemporaryDir dir;
    const QString path = dir.filePath("jxc.mdb");
    QFile empty(path);
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    Connection conn;
    try {
        conn.open(path, QString());
        FAIL() << "an empty file opened";
    } catch (const DbError& error) {
        EXPECT_EQ(error.kind(), DbError::Kind::NotADatabase);
        EXPECT_TRUE(error.message().contains("jxc.mdb")) << error.message().toStdString();
        EXPECT_TRUE(error.message().contains("是空的")) << error.message().toStdString();
    }
    // The engine would have written its header into it.
    EXPECT_EQ(QFileInfo(path).size(), 0);
    EXPECT_FALSE(conn.isOpen());
    // Neither is the empty file taken for a backup.
    Connection other;
    other.open(dir.filePath("other.mdb"), QString(), Connection::OpenMode::CreateIfMissing);
    EXPECT_THROW(db::copyDatabaseFrom(other, path, QString(), {"jxc_admin"}), DbError);
    EXPECT_EQ(QFileInfo(path).size(), 0);
}

TEST(DatabaseFileTest, AFullDiskSavesNothingAndSaysSo) {
    QTemporaryDir dir;
    const QString path = dir.filePath("jxc.mdb");
    Connection conn;
    conn.open(path, QString(), Connection::OpenMode::CreateIfMissing);
    conn.exec("create table jxc_log (id integer primary key autoincrement, log_note text)");
    conn.exec({"insert into jxc_log (log_note) values (?)", {"一"}});
    // The engine's own ceiling on the file's pages stands in for the end of the disk.
    const int pages = conn.select("PRAGMA page_count").value(0).toInt();
    conn.select(QString("PRAGMA max_page_count=%1").arg(pages + 2));
    try {
        db::Transaction tx(conn);
        for (int i = 0; i < 200; ++i)
            conn.exec({"insert into jxc_log (log_note) values (?)", {QString("很长的备注").repeated(100)}});
        tx.commit();
        FAIL() << "the disk did not fill";
    } catch (const DbError& error) {
        EXPECT_EQ(error.kind(), DbError::Kind::DiskFull);
        EXPECT_TRUE(error.message().startsWith("磁盘空间已满，数据没有保存"))
            << error.message().toStdString();
        EXPECT_TRUE(error.message().contains("jxc.mdb"));
    }
    EXPECT_EQ(rowsOf(conn, "jxc_log"), 1);
    EXPECT_FALSE(conn.isDamaged());
}

// Runs `check` in a child process without the rights of the superuser (which reads and writes
// whatever the permissions say), and returns what it printed; empty when it could not run.
QByteArray asOrdinaryUser(const std::function<QByteArray()>& check) {
    int channel[2];
    if (pipe(channel) != 0) return QByteArray();
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        QByteArray said = "cannot drop rights";
        if (geteuid() != 0 || (setgid(65534) == 0 && setuid(65534) == 0)) said = check();
        (void)!write(channel[1], said.constData(), size_t(said.size()));
        _exit(0);
    }
    close(channel[1]);
    QByteArray said;
    char buffer[4096];
    ssize_t got;
    while ((got = read(channel[0], buffer, sizeof buffer)) > 0)
        said.append(buffer, int(got));
    close(channel[0]);
    waitpid(child, nullptr, 0);
    return said;
}

QByteArray outcomeOf(const std::function<void()>& action) {
    try {
        action();
        return "done";
    } catch (const DbError& error) {
        return QByteArray::number(int(error.kind())) + " " + error.message().toUtf8();
    }
}

TEST(DatabaseFileTest, AReadOnlyFileAndAFolderThatCannotBeWrittenAreToldApart) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    chmod(QFile::encodeName(dir.path()).constData(), 0777);
    const QString readOnlyFolder = dir.filePath("locked");
    ASSERT_TRUE(QDir().mkpath(readOnlyFolder));
    const QString inLockedFolder = readOnlyFolder + "/jxc.mdb";
    const QString readOnlyFile = dir.filePath("readonly.mdb");
    for (const QString& path : {inLockedFolder, readOnlyFile}) {
        Connection conn;
        conn.open(path, QString(), Connection::OpenMode::CreateIfMissing);
        conn.exec("create table jxc_log (id integer primary key autoincrement, log_note text)");
        conn.execScript("PRAGMA journal_mode=DELETE");
    }
    chmod(QFile::encodeName(inLockedFolder).constData(), 0666);
    chmod(QFile::encodeName(readOnlyFolder).constData(), 0555);
    chmod(QFile::encodeName(readOnlyFile).constData(), 0444);

    const QByteArray folder = asOrdinaryUser([&] {
        return outcomeOf([&] {
            Connection conn;
            conn.open(inLockedFolder, QString());
            conn.exec({"insert into jxc_log (log_note) values (?)", {"x"}});
        });
    });
    const QByteArray file = asOrdinaryUser([&] {
        return outcomeOf([&] {
            Connection conn;
            conn.open(readOnlyFile, QString());
            conn.exec({"insert into jxc_log (log_note) values (?)", {"x"}});
        });
    });
    chmod(QFile::encodeName(readOnlyFolder).constData(), 0755);
    if (folder == "cannot drop rights") GTEST_SKIP() << "no ordinary user to run as";
    EXPECT_TRUE(folder.startsWith(QByteArray::number(int(DbError::Kind::FolderNotWritable)) + " "))
        << folder.toStdString();
    EXPECT_TRUE(QString::fromUtf8(folder).contains("所在的文件夹不能写入")) << folder.toStdString();
    EXPECT_TRUE(file.startsWith(QByteArray::number(int(DbError::Kind::ReadOnly)) + " "))
        << file.toStdString();
    EXPECT_TRUE(QString::fromUtf8(file).contains("“readonly.mdb”是只读的")) << file.toStdString();
}

// The data folder removed under an open connection: the file still reads, but nothing is written
// into a file no program will find again, and the refusal names the folder.
TEST(DatabaseFileTest, AFolderRemovedUnderTheConnectionRefusesWritesNamingTheFolder) {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("data");
    const QString path = dir.filePath("data/jxc.mdb");
    Connection conn;
    conn.open(path, QString(), Connection::OpenMode::CreateIfMissing);
    conn.exec("create table jxc_log (id integer primary key autoincrement, log_note text)");
    conn.exec({"insert into jxc_log (log_note) values (?)", {"before"}});
    ASSERT_TRUE(QDir(dir.filePath("data")).removeRecursively());
    EXPECT_EQ(conn.filePlace(), Connection::FilePlace::Gone);

    EXPECT_EQ(rowsOf(conn, "jxc_log"), 1);
    const auto refusal = [&](const std::function<void()>& write) {
        try {
            write();
        } catch (const DbError& error) {
            return error;
        }
        return DbError(DbError::Kind::Usage, "no refusal");
    };
    for (const DbError& error : {refusal([&] {
                                     conn.exec({"insert into jxc_log (log_note) values (?)", {"x"}});
                                 }),
                                 refusal([&] { db::Transaction tx(conn); })}) {
        EXPECT_EQ(error.kind(), DbError::Kind::FileGone) << error.message().toStdString();
        EXPECT_TRUE(error.message().contains(QDir::toNativeSeparators(dir.filePath("data"))))
            << error.message().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("data"))) << "nothing made the folder again";
    EXPECT_EQ(rowsOf(conn, "jxc_log"), 1);
}

// A restore into a new file beside the database, under the database's password from a backup
// under the same key or another one (or none): the file that was there is kept aside with its
// rows, and another program's connection goes over to the new file at its next statement.
class NewFileRestoreTest : public ::testing::TestWithParam<std::pair<const char*, const char*>> {
protected:
    QTemporaryDir dir;
};

TEST_P(NewFileRestoreTest, TheBackupTakesTheNameTheOldFileIsKeptAndEveryConnectionFollows) {
    const QString password = GetParam().first, key = GetParam().second;
    const QString path = dir.filePath("jxc.mdb");
    Connection conn;
    conn.open(path, password, Connection::OpenMode::CreateIfMissing);
    conn.exec("create table jxc_t (id integer primary key autoincrement, t_name text)");
    for (int i = 0; i < 20; ++i)
        conn.exec({"insert into jxc_t (t_name) values (?)", {QString("行%1").arg(i)}});
    // The backup under the database's key, then written anew under the key of the case.
    const QString backup = dir.filePath("good.DAT");
    db::copyDatabaseTo(conn, dir.filePath("same.DAT"), password);
    db::writeDatabaseFile(dir.filePath("same.DAT"), password, backup, key);
    for (int i = 0; i < 5; ++i)
        conn.exec({"insert into jxc_t (t_name) values (?)", {"after"}});
    Connection other;
    other.open(path, password);
    ASSERT_EQ(rowsOf(other, "jxc_t"), 25);

    const QDateTime moment(QDate(2026, 12, 17), QTime(15, 30, 0));
    const QString kept = db::replaceDatabaseFile(conn, backup, key, password, {"jxc_t"}, moment);
    EXPECT_EQ(kept, dir.filePath("jxc.mdb.damaged-20261217-153000"));
    EXPECT_FALSE(conn.isOpen());
    conn.open(path, password);
    EXPECT_EQ(rowsOf(conn, "jxc_t"), 20);
    EXPECT_EQ(rowsOf(other, "jxc_t"), 20) << "the other connection reads the restored file";
    other.exec({"insert into jxc_t (t_name) values (?)", {"其他程序"}});
    EXPECT_EQ(rowsOf(conn, "jxc_t"), 21);
    // The new id goes on after the backup's.
    EXPECT_EQ(conn.select("select max(id) from jxc_t").value(0).toInt(), 21);
    Connection aside;
    aside.open(kept, password);
    EXPECT_EQ(rowsOf(aside, "jxc_t"), 25);
    other.close();
    aside.close();
    conn.close();
    // No log of the old file is left under the database's name.
    conn.open(path, password);
    EXPECT_EQ(rowsOf(conn, "jxc_t"), 21);

    // A backup that does not open leaves the database as it is.
    QFile::copy(backup, dir.filePath("cut.DAT"));
    QFile::resize(dir.filePath("cut.DAT"), QFileInfo(backup).size() / 2);
    EXPECT_THROW(db::replaceDatabaseFile(conn, dir.filePath("cut.DAT"), key, password, {"jxc_t"}, moment),
                 DbError);
    EXPECT_TRUE(conn.isOpen());
    EXPECT_EQ(rowsOf(conn, "jxc_t"), 21);
    EXPECT_FALSE(QFileInfo::exists(path + ".restoring"));
}

INSTANTIATE_TEST_SUITE_P(Keys, NewFileRestoreTest,
                         ::testing::Values(std::pair{"", ""}, std::pair{"pw-例子", "pw-例子"},
                                           std::pair{"", "其他密钥"}, std::pair{"pw-例子", "其他密钥"}),
                         [](const auto& info) {
                             const std::string password = *info.param.first ? "Encrypted" : "Plain";
                             return password + (std::string(info.param.first) == info.param.second
                                                    ? "SameKey"
                                                    : "OtherKey");
                         });

// The writers' queue of a file, as the system lists its shared memory.
QString queueObjectOf(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) return QString();
    return QString("/dev/shm/brenmoor-writers-%1-%2")
        .arg(qulonglong(status.st_dev), 0, 16)
        .arg(qulonglong(status.st_ino), 0, 16);
}

// Another program on the file that takes the writers' turn with a write transaction and stays in
// it until it is killed; returned once it is in its turn.
pid_t programInItsTurn(const QString& path) {
    int channel[2];
    if (pipe(channel) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        try {
            Connection conn;
            conn.open(path, "");
            db::Transaction tx(conn);
            conn.exec("insert into jxc_t (t_name) values ('never')");
            (void)!write(channel[1], "in", 2);
            for (;;)
                pause();
        } catch (...) {
        }
        _exit(1);
    }
    close(channel[1]);
    char said[2] = {};
    const bool inItsTurn = read(channel[0], said, sizeof said) == 2;
    close(channel[0]);
    if (!inItsTurn) {
        waitpid(child, nullptr, 0);
        return -1;
    }
    return child;
}

void killProgram(pid_t program) {
    if (program <= 0) return;
    kill(program, SIGKILL);
    waitpid(program, nullptr, 0);
}

void writeOnce(Connection& conn, const QString& name) {
    db::Transaction tx(conn);
    conn.exec({"insert into jxc_t (t_name) values (?)", {name}});
    tx.commit();
}

// A new file at the path with the one table the writers' tests write to.
void makeFileWithOneTable(const QString& path) {
    Connection conn;
    conn.open(path, "", Connection::OpenMode::CreateIfMissing);
    conn.exec("create table jxc_t (id integer primary key autoincrement, t_name text)");
}

// Runs the work in as many processes of their own, side by side, and waits for them all: each
// gives the number of things that went wrong in it, and every one must give 0.
void runSideBySide(int programs, const std::function<int(int program)>& work, const char* what) {
    QVector<pid_t> started;
    for (int program = 0; program < programs; ++program) {
        const pid_t child = fork();
        if (child == 0) _exit(std::min(work(program), 255));
        started << child;
    }
    for (const pid_t child : started) {
        int status = -1;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << what << ": " << WEXITSTATUS(status);
    }
}

// A program killed in its turn hands it at once to the one waiting behind it, and the last to
// close the file removes the queue. A program killed as the queue's last user leaves it behind:
// the next opening of the file makes it afresh and its closing removes it; a file not opened
// again (deleted, or replaced by a restore) loses it at the next opening of any file, while a
// queue in use stays.
TEST(WritersQueueTest, AProgramKilledInItsTurnLeavesNoQueueBehind) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("jxc.mdb");
    makeFileWithOneTable(path);
    const QString queue = queueObjectOf(path);
    ASSERT_FALSE(queue.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(queue)) << "closed by its only user";

    const pid_t holder = programInItsTurn(path);
    ASSERT_GT(holder, 0);
    EXPECT_TRUE(QFileInfo::exists(queue));
    Connection waiting;
    waiting.open(path, "");
    std::thread killer([holder] {
        usleep(300000);
        killProgram(holder);
    });
    QElapsedTimer waited;
    waited.start();
    writeOnce(waiting, "after the kill");
    const qint64 waitedMs = waited.elapsed();
    killer.join();
    EXPECT_GE(waitedMs, 250) << "it waited for the other's turn";
    EXPECT_LT(waitedMs, 5000) << "the turn came with the kill";
    waiting.close();
    EXPECT_FALSE(QFileInfo::exists(queue));

    // Left by the killed program (until any program here opens a file, which may be at once).
    killProgram(programInItsTurn(path));
    {
        Connection next;
        next.open(path, "");
        writeOnce(next, "the next opening");
    }
    EXPECT_FALSE(QFileInfo::exists(queue));

    const QString other = dir.filePath("other.mdb");
    Connection inUse;
    inUse.open(other, "", Connection::OpenMode::CreateIfMissing);
    inUse.exec("create table jxc_t (id integer primary key autoincrement, t_name text)");
    const QString otherQueue = queueObjectOf(other);
    killProgram(programInItsTurn(path));
    {
        Connection elsewhere;
        elsewhere.open(dir.filePath("third.mdb"), "", Connection::OpenMode::CreateIfMissing);
    }
    EXPECT_FALSE(QFileInfo::exists(queue)) << "nobody held it";
    EXPECT_TRUE(QFileInfo::exists(otherQueue)) << "a queue in use stays";
    writeOnce(inUse, "still queued");
    inUse.close();
    EXPECT_FALSE(QFileInfo::exists(otherQueue));

    Connection check;
    check.open(path, "");
    EXPECT_EQ(check.select("select group_concat(t_name, '|') from jxc_t").value(0).toString(),
              "after the kill|the next opening");
}

// Programs that open and close the file all the time while the others write: no opening waits
// for long or loses its write, and when the last closes no queue is left.
TEST(WritersQueueTest, ProgramsComingAndGoingLoseNoWriteAndLeaveNoQueue) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("jxc.mdb");
    makeFileWithOneTable(path);
    const QString queue = queueObjectOf(path);
    constexpr int programs = 4, rounds = 40;
    runSideBySide(
        programs,
        [&](int program) {
            int failed = 0;
            for (int round = 0; round < rounds; ++round) {
                try {
                    Connection conn;
                    conn.open(path, "");
                    writeOnce(conn, QString("p%1").arg(program));
                } catch (...) {
                    ++failed;
                }
            }
            return failed;
        },
        "failed writes");
    EXPECT_FALSE(QFileInfo::exists(queue));
    Connection check;
    check.open(path, "");
    EXPECT_EQ(rowsOf(check, "jxc_t"), programs * rounds);
}

} // namespace

namespace {

// What the programs of the side-by-side test share beside the file: the version each has
// committed last, published after its COMMIT returned.
struct Published {
    std::atomic<qint64> committed[8];
};

} // namespace

// Programs that write the same pages in turn, with pages freed and reused, the log checkpointed
// and started again all the while: a read begun after another program's commit sees it, every
// time (a connection keeps the pages of its cache that no commit since has changed, and only
// those), and the file stays whole.
class SideBySideCacheTest : public ::testing::TestWithParam<const char*> {};

TEST_P(SideBySideCacheTest, EveryReadSeesEveryCommitBeforeIt) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("jxc.mdb");
    const QString password = GetParam();
    constexpr int programs = 4, rounds = 250, accounts = 64;
    {
        Connection conn;
        conn.open(path, password, Connection::OpenMode::CreateIfMissing);
        conn.exec("create table jxc_acc (id integer primary key, acc_balance integer not null)");
        conn.exec("create table jxc_ver (id integer primary key, ver_value integer not null)");
        conn.exec("create table jxc_led (id integer primary key autoincrement, led_program integer, "
                  "led_round integer, led_text text)");
        conn.exec("create index jxc_led_text on jxc_led (led_text)");
        db::Transaction tx(conn);
        for (int a = 0; a < accounts; ++a)
            conn.exec({"insert into jxc_acc (id, acc_balance) values (?, 0)", {a}});
        for (int p = 0; p < programs; ++p)
            conn.exec({"insert into jxc_ver (id, ver_value) values (?, 0)", {p}});
        tx.commit();
    }
    auto* shared = static_cast<Published*>(
        mmap(nullptr, sizeof(Published), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(shared, MAP_FAILED);
    new (shared) Published{};
    runSideBySide(
        programs,
        [&](int program) {
            int wrong = 0;
            const auto fault = [&wrong](const QString& what) {
                if (wrong++ < 5) std::fprintf(stderr, "%s\n", qPrintable(what));
            };
            try {
                Connection conn;
                conn.open(path, password);
                // The log is checkpointed and started again every few commits.
                conn.execScript("PRAGMA wal_autocheckpoint=40");
                std::srand(unsigned(program * 7919 + 17));
                for (int round = 0; round < rounds; ++round) {
                    qint64 seen[programs];
                    for (int p = 0; p < programs; ++p)
                        seen[p] = shared->committed[p].load();
                    const db::ResultSet versions =
                        conn.select("select id, ver_value from jxc_ver order by id");
                    for (int p = 0; p < programs; ++p)
                        if (versions.valueAt(p, 1).toLongLong() < seen[p])
                            fault(QString("program %1 read version %2 of program %3 after its commit of %4")
                                      .arg(program)
                                      .arg(versions.valueAt(p, 1).toLongLong())
                                      .arg(p)
                                      .arg(seen[p]));
                    if (const qint64 sum =
                            conn.select("select sum(acc_balance) from jxc_acc").value(0).toLongLong();
                        sum != 0)
                        fault(QString("balances sum to %1").arg(sum));
                    db::Transaction tx(conn);
                    const int from = std::rand() % accounts, to = std::rand() % accounts,
                              amount = std::rand() % 1000;
                    conn.exec(
                        {"update jxc_acc set acc_balance = acc_balance - ? where id = ?", {amount, from}});
                    conn.exec(
                        {"update jxc_acc set acc_balance = acc_balance + ? where id = ?", {amount, to}});
                    conn.exec({"update jxc_ver set ver_value = ? where id = ?", {round + 1, program}});
                    // Rows of any length, spread over the index: pages split, free and go to others.
                    conn.exec({"insert into jxc_led (led_program, led_round, led_text) values (?, ?, ?)",
                               {program, round,
                                QString::number(std::rand()) +
                                    QString(50 + std::rand() % 3000, QChar('a' + program))}});
                    if (round % 5 == 4)
                        conn.exec({"delete from jxc_led where led_program = ? and led_round < ?",
                                   {program, round - 8}});
                    tx.commit();
                    shared->committed[program].store(round + 1);
                }
            } catch (const std::exception& error) {
                fault(QString("program %1: %2").arg(program).arg(QString::fromUtf8(error.what())));
            }
            return wrong;
        },
        "a program read what was no longer so");
    munmap(shared, sizeof(Published));
    Connection check;
    check.open(path, password);
    EXPECT_EQ(check.select("PRAGMA integrity_check").value(0).toString().toStdString(), "ok");
    EXPECT_EQ(check.select("select sum(acc_balance) from jxc_acc").value(0).toLongLong(), 0);
    EXPECT_EQ(check.select({"select count(*) from jxc_ver where ver_value = ?", {rounds}}).value(0).toInt(),
              programs);
}

INSTANTIATE_TEST_SUITE_P(PlainAndEncrypted, SideBySideCacheTest, ::testing::Values("", "qv7315"));
