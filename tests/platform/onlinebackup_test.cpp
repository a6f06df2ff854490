/*
 * Copies a live SQLite database to a file with db::copyDatabaseTo and back with
 * db::copyDatabaseFrom, and checks the result through fresh connections. The fixture builds a
 * database of 50 rows in a temporary folder and leaves conn open on it, so the copies are taken
 * from a database in use. The failure cases expect a DbError and then check that no target was
 * left or that the live rows stayed as they were.
 */
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/onlinebackup.h"
#include "platform/db/transaction.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using db::Connection;
using db::DbError;

namespace {

// The parameter is the password: every test runs once with an empty one and once with a non-empty
// one.
class OnlineBackupTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        password = GetParam();
        file = dir.filePath("live.mdb");
        conn.open(file, password, Connection::OpenMode::CreateIfMissing);
        conn.exec("create table jxc_t (id integer primary key autoincrement, t_name nvarchar(32))");
        // A new autoincrement table numbers its rows from 1, so id 7 holds 行7 and max(id) equals
        // the row count as long as no row is missing.
        for (int i = 1; i <= 50; ++i)
            conn.exec({"insert into jxc_t (t_name) values (?)", {QString("行%1").arg(i)}});
    }
    static int rows(Connection& c) { return c.select("select count(*) from jxc_t").value(0).toInt(); }
    static qint64 maxId(Connection& c) { return c.select("select max(id) from jxc_t").value(0).toLongLong(); }

    // Declared before conn and so destroyed after it: the database is closed before the folder is
    // removed.
    QTemporaryDir dir;
    QString password;
    QString file;
    Connection conn;
};

TEST_P(OnlineBackupTest, CopyOpensWithThePasswordHoldsEveryRowAndIsOneFile) {
    const QString target = dir.filePath("Brenmoor26_12_14_14_40_42.DAT");
    db::copyDatabaseTo(conn, target, password);
    EXPECT_TRUE(QFileInfo::exists(target));
    // Checked before the copy is opened, because opening it could create such files itself.
    for (const char* companion : {"-wal", "-shm", "-journal", ".part"})
        EXPECT_FALSE(QFileInfo::exists(target + companion)) << companion;
    Connection copy;
    copy.open(target, password);
    EXPECT_EQ(rows(copy), 50);
    EXPECT_EQ(copy.select("select t_name from jxc_t where id = 7").text(0), "行7");
    if (!password.isEmpty()) {
        Connection wrong;
        EXPECT_THROW(wrong.open(target, "not-the-password"), DbError);
        EXPECT_THROW(wrong.open(target, QString()), DbError);
        QFile raw(target);
        ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
        EXPECT_FALSE(raw.read(16).startsWith("SQLite format 3")) << "the copy is encrypted";
    }
}

TEST_P(OnlineBackupTest, ReplacesAFileOfTheSameName) {
    const QString target = dir.filePath("same.DAT");
    {
        // The inner scope closes the file, so its text is on disk and no handle is left open when
        // the copy replaces it.
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older file");
    }
    db::copyDatabaseTo(conn, target, password);
    Connection copy;
    copy.open(target, password);
    EXPECT_EQ(rows(copy), 50);
}

TEST_P(OnlineBackupTest, CopyTakenWhileAnotherConnectionWritesHoldsEveryCommittedRow) {
    Connection writer;
    writer.open(file, password);
    // A write transaction of another connection is open: its rows are not committed.
    writer.execScript("BEGIN IMMEDIATE");
    writer.exec({"insert into jxc_t (t_name) values (?)", {"未提交"}});
    const QString target = dir.filePath("during.DAT");
    // COMMIT comes later on this same thread, so a copy that waited for the writer's lock could
    // never finish.
    db::copyDatabaseTo(conn, target, password);
    writer.execScript("COMMIT");
    Connection copy;
    copy.open(target, password);
    EXPECT_EQ(rows(copy), 50);
    EXPECT_EQ(copy.select({"select count(*) from jxc_t where t_name = ?", {"未提交"}}).value(0).toInt(), 0);
}

TEST_P(OnlineBackupTest, CopyTakenWhileAThreadCommitsRowsIsOneMomentOfTheDatabase) {
    std::atomic<bool> stop = false;
    std::atomic<int> committed = 50;
    std::thread writing([&] {
        Connection writer;
        writer.open(file, password);
        for (int i = 0; i < 2000 && !stop; ++i) {
            db::Transaction tx(writer);
            writer.exec({"insert into jxc_t (t_name) values (?)", {"写入"}});
            writer.exec({"insert into jxc_t (t_name) values (?)", {"写入"}});
            tx.commit();
            // Raised after the commit, so the counter can lag behind the database by one
            // transaction, that is two rows.
            committed += 2;
        }
    });
    // Let the writer get going, then copy a few times while it writes.
    while (committed < 100)
        std::this_thread::yield();
    for (int round = 0; round < 3; ++round) {
        // Rows counted here were committed before the copy began and must be in it. With before =
        // 100 and after = 140 the copy may hold an even count from 100 to 142; the extra 2 allows
        // for a commit not yet counted.
        const int before = committed;
        const QString target = dir.filePath(QString("busy%1.DAT").arg(round));
        db::copyDatabaseTo(conn, target, password);
        const int after = committed;
        Connection copy;
        copy.open(target, password);
        const int count = rows(copy);
        EXPECT_GE(count, before);
        EXPECT_LE(count, after + 2);
        EXPECT_EQ(count % 2, 0) << "each transaction of two rows is whole or absent";
        EXPECT_EQ(maxId(copy), count) << "no committed row is missing";
        EXPECT_EQ(copy.select("PRAGMA integrity_check").text(0), "ok");
    }
    // The thread refers to the locals stop and committed, so it has to end before they go out of
    // scope.
    stop = true;
    writing.join();
}

TEST_P(OnlineBackupTest, ACopyWithoutTheRequiredTablesIsAFailureAndLeavesNoFile) {
    const QString target = dir.filePath("required.DAT");
    // jxc_admin does not exist in the source. The second call shows that table names match without
    // regard to case.
    EXPECT_THROW(db::copyDatabaseTo(conn, target, password, {"jxc_t", "jxc_admin"}), DbError);
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_FALSE(QFileInfo::exists(target + ".part"));
    db::copyDatabaseTo(conn, target, password, {"JXC_T"});
    EXPECT_TRUE(QFileInfo::exists(target));
}

TEST_P(OnlineBackupTest, RefusedInsideATransactionOfTheSourceConnection) {
    db::Transaction tx(conn);
    conn.exec({"insert into jxc_t (t_name) values (?)", {"x"}});
    // The pending insert belongs to conn itself, unlike in the test with a second writer, where
    // the copy goes ahead.
    EXPECT_THROW(db::copyDatabaseTo(conn, dir.filePath("in.DAT"), password), DbError);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("in.DAT")));
}

TEST_P(OnlineBackupTest, AMissingFolderIsAFailureAndLeavesNoFile) {
    EXPECT_THROW(db::copyDatabaseTo(conn, dir.filePath("missing/x.DAT"), password), DbError);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("missing")));
}

TEST_P(OnlineBackupTest, RestoreBringsBackTheRowsOfTheCopyToEveryConnection) {
    const QString target = dir.filePath("copy.DAT");
    db::copyDatabaseTo(conn, target, password);
    Connection other;
    // Opened before the restore, to check that a connection already in use sees the restored rows.
    other.open(file, password);
    // Leaves 10 rows, 11 with the insert below, so the live database differs from the copy before
    // the restore.
    conn.exec("delete from jxc_t where id > 10");
    conn.exec({"insert into jxc_t (t_name) values (?)", {"之后"}});
    EXPECT_EQ(rows(other), 11);
    db::copyDatabaseFrom(conn, target, password, {"jxc_t"});
    EXPECT_EQ(rows(conn), 50);
    EXPECT_EQ(rows(other), 50) << "the other connection reads the restored rows";
    EXPECT_EQ(conn.select("PRAGMA journal_mode").text(0), "wal");
    // The chosen file is not changed by the restore.
    Connection copy;
    copy.open(target, password);
    EXPECT_EQ(rows(copy), 50);
}

TEST_P(OnlineBackupTest, ADamagedOrForeignFileIsRefusedAndChangesNothing) {
    // With 20 rows left, a restore that went through by mistake would show in the count.
    conn.exec("delete from jxc_t where id > 20");
    const QString garbage = dir.filePath("garbage.DAT");
    {
        QFile f(garbage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, 'x'));
    }
    EXPECT_THROW(db::checkDatabaseFile(garbage, password), DbError);
    EXPECT_THROW(db::copyDatabaseFrom(conn, garbage, password), DbError);
    EXPECT_EQ(rows(conn), 20);

    // A database of another password (or none) does not open.
    const QString foreign = dir.filePath("foreign.DAT");
    {
        Connection f;
        // The opposite kind to the fixture's: encrypted with another password if the fixture's is
        // empty, unencrypted if it is not.
        f.open(foreign, password.isEmpty() ? QString("other") : QString(),
               Connection::OpenMode::CreateIfMissing);
        f.exec("create table jxc_t (id integer primary key, t_name text)");
        // Takes the database out of WAL mode, so its content is in the one file when f closes.
        f.execScript("PRAGMA journal_mode=DELETE");
    }
    EXPECT_THROW(db::copyDatabaseFrom(conn, foreign, password, {"jxc_t"}), DbError);
    EXPECT_EQ(rows(conn), 20);

    // A database of the password without the required tables.
    const QString other = dir.filePath("other.DAT");
    {
        Connection f;
        f.open(other, password, Connection::OpenMode::CreateIfMissing);
        f.exec("create table something (id integer primary key)");
    }
    EXPECT_EQ(db::checkDatabaseFile(other, password), QStringList{"something"});
    EXPECT_THROW(db::copyDatabaseFrom(conn, other, password, {"jxc_t"}), DbError);
    EXPECT_EQ(rows(conn), 20);

    // A truncated backup.
    const QString good = dir.filePath("good.DAT");
    db::copyDatabaseTo(conn, good, password);
    const QString cut = dir.filePath("cut.DAT");
    {
        QFile in(good);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QByteArray bytes = in.readAll();
        QFile out(cut);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes.left(bytes.size() / 2));
    }
    // The good backup holds 20 rows; the 21st row here tells the live database apart from it.
    conn.exec({"insert into jxc_t (t_name) values (?)", {"新"}});
    EXPECT_THROW(db::copyDatabaseFrom(conn, cut, password, {"jxc_t"}), DbError);
    EXPECT_EQ(rows(conn), 21);
    EXPECT_THROW(db::copyDatabaseFrom(conn, dir.filePath("nothing.DAT"), password), DbError);
}

// The generator returns the suffix of the test name, which gtest limits to ASCII letters, digits
// and underscores, so the password itself cannot serve. An empty string starts with its
// terminating zero and gives Plain.
INSTANTIATE_TEST_SUITE_P(Passwords, OnlineBackupTest, ::testing::Values("", "pw-例子"),
                         [](const auto& info) { return std::string(*info.param ? "Encrypted" : "Plain"); });

} // namespace
