// A database file given a new key keeps every row, also those still in the log of a program
// that ended without closing it, and a program killed at any moment of it leaves the file whole
// under one key or the other. The files the data layer makes are their owner's only.
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/onlinebackup.h"
#include "platform/db/transaction.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString formerKey = "the shipped key";
const QString newKey = "the key of this installation";

// Whether the file opens with the key, and its rows then.
int rowsWith(const QString& path, const QString& key) {
    try {
        db::Connection conn;
        conn.open(path, key);
        return conn.select("select count(*) from jxc_goods").value(0).toInt();
    } catch (const db::DbError& error) {
        EXPECT_EQ(error.kind(), db::DbError::Kind::NotADatabase) << error.message().toStdString();
        return -1;
    }
}

// A file under the former key whose last rows are still in the log of a program that ended
// without closing it.
void makeFormerFile(const QString& path, int rows) {
    {
        db::Connection conn;
        conn.open(path, formerKey, db::Connection::OpenMode::CreateIfMissing);
        conn.exec("create table jxc_goods (id integer primary key autoincrement, g_name text)");
        db::Transaction tx(conn);
        for (int i = 0; i < rows - 10; ++i)
            conn.exec({"insert into jxc_goods (g_name) values (?)", {QString("商品%1").arg(i).repeated(6)}});
        tx.commit();
    }
    const pid_t child = fork();
    if (child == 0) {
        db::Connection conn;
        conn.open(path, formerKey);
        for (int i = 0; i < 10; ++i)
            conn.exec({"insert into jxc_goods (g_name) values (?)", {"日志中的行"}});
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(QFileInfo(path + "-wal").size() > 0) << "the last rows are in the log";
}

TEST(RekeyTest, TheFileKeepsEveryRowUnderItsNewKeyAndOnlyThat) {
    QTemporaryDir dir;
    const QString path = dir.filePath("jxc.mdb");
    makeFormerFile(path, 2000);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(db::rekeyFile(path, formerKey, newKey));
    EXPECT_EQ(rowsWith(path, newKey), 2000);
    EXPECT_EQ(rowsWith(path, formerKey), -1);
    EXPECT_FALSE(QFileInfo::exists(path + ".rekey"));
    // Done once: a second call finds it done; a file under neither key is left as it is.
    EXPECT_TRUE(db::rekeyFile(path, formerKey, newKey));
    EXPECT_FALSE(db::rekeyFile(path, "another key", "yet another"));
    EXPECT_EQ(rowsWith(path, newKey), 2000);
}

TEST(RekeyTest, AProgramKilledAtAnyMomentLeavesTheFileWholeUnderOneKey) {
    QTemporaryDir dir;
    const QString path = dir.filePath("jxc.mdb");
    makeFormerFile(path, 1000);
    if (HasFatalFailure()) return;
    // How long a re-key takes here, on a copy; the kills then fall all over it.
    const QString copy = dir.filePath("copy.mdb");
    for (const char* suffix : {"", "-wal"})
        ASSERT_TRUE(QFile::copy(path + suffix, copy + suffix));
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(db::rekeyFile(copy, formerKey, newKey));
    const qint64 fullUs = timer.nsecsElapsed() / 1000;
    int underFormer = 0;
    for (int step = 0; step <= 24; ++step) {
        const qint64 delayUs = fullUs * step / 6;
        const pid_t child = fork();
        if (child == 0) {
            try {
                db::rekeyFile(path, formerKey, newKey);
            } catch (...) {
                _exit(2);
            }
            _exit(0);
        }
        usleep(useconds_t(delayUs));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        const int withNew = rowsWith(path, newKey);
        if (withNew >= 0) {
            EXPECT_EQ(withNew, 1000) << "killed after " << delayUs << " us";
            break;
        }
        ASSERT_EQ(rowsWith(path, formerKey), 1000) << "killed after " << delayUs << " us";
        ++underFormer;
    }
    EXPECT_GE(underFormer, 2) << "no kill came before the re-key was done";
    // Whatever a kill left beside the file goes with the next re-key.
    EXPECT_TRUE(db::rekeyFile(path, formerKey, newKey));
    EXPECT_EQ(rowsWith(path, newKey), 1000);
    EXPECT_FALSE(QFileInfo::exists(path + ".rekey"));
}

TEST(RekeyTest, AFileOpenInAnotherProgramIsLeftAsItIs) {
    QTemporaryDir dir;
    const QString path = dir.filePath("jxc.mdb");
    makeFormerFile(path, 100);
    if (HasFatalFailure()) return;
    db::Connection other;
    other.open(path, formerKey);
    try {
        db::rekeyFile(path, formerKey, newKey);
        ADD_FAILURE() << "re-keyed a file another program has open";
    } catch (const db::DbError& error) {
        EXPECT_EQ(error.kind(), db::DbError::Kind::Busy);
    }
    EXPECT_EQ(rowsWith(path, formerKey), 100);
    EXPECT_EQ(other.select("select count(*) from jxc_goods").value(0).toInt(), 100);
}

TEST(PrivateFilesTest, DatabasesTheirLogsAndTheirBackupsAreTheOwnersOnly) {
    QTemporaryDir dir;
    const QFileDevice::Permissions others =
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    const mode_t mask = umask(022);
    const QString path = dir.filePath("new.mdb");
    db::Connection conn;
    conn.open(path, newKey, db::Connection::OpenMode::CreateIfMissing);
    conn.exec("create table jxc_goods (id integer primary key autoincrement, g_name text)");
    conn.exec({"insert into jxc_goods (g_name) values (?)", {"螺丝"}});
    for (const QString& file : {path, path + "-wal", path + "-shm"}) {
        ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
        EXPECT_FALSE(QFile::permissions(file) & others) << file.toStdString();
    }
    const QString backup = dir.filePath("backup.DAT");
    db::copyDatabaseTo(conn, backup, newKey);
    EXPECT_FALSE(QFile::permissions(backup) & others);
    const QString restored = dir.filePath("restored.mdb");
    db::writeDatabaseFile(backup, newKey, restored, newKey);
    EXPECT_FALSE(QFile::permissions(restored) & others);
    conn.close();

    // A file made readable by others (as an earlier release shipped it) is its owner's once opened.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    conn.open(path, newKey);
    EXPECT_FALSE(QFile::permissions(path) & others);
    umask(mask);
}

} // namespace
