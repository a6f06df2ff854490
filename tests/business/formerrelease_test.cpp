// A database of the release that ran on SQLCipher 3.4 opens on this engine, upgrades and takes a
// posting, and stays a file that engine reads.
#include "business/posting_purchase.h"
#include "platform/db/error.h"
#include "platform/db/substringindex.h"
#include "platform/os/installsettings.h"
#include "postingtesting.h"
#include "schema/datamodule.h"
#include "schema/indexes.h"
#include "schema/upgrade.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <sqlite3.h>

namespace {

using posting_testing::PostingTest;

const QString password = os::InstallSettings::defaultDatabasePassword;

// The system's shell of the former engine, where it is installed.
QString formerEngineShell() {
    return QStandardPaths::findExecutable("sqlcipher");
}

QString runShell(const QString& file, const QByteArray& script) {
    QProcess shell;
    shell.start(formerEngineShell(), {file});
    if (!shell.waitForStarted()) return "not started";
    shell.write(script);
    shell.closeWriteChannel();
    shell.waitForFinished(60000);
    return QString::fromUtf8(shell.readAllStandardOutput() + shell.readAllStandardError()).trimmed();
}

// The shipped database of that release, encrypted by the former engine itself when its shell is
// here, or else in the same format (SQLCipher 3's, 4 KiB pages) by this one.
void makeFormerFile(const QString& path) {
    QFile dump(RELEASE_DUMP);
    ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
    const QByteArray sql = dump.readAll();
    const QByteArray keyed = "PRAGMA key='" + password.toUtf8() + "';\nPRAGMA cipher_page_size=4096;\n";
    if (!formerEngineShell().isEmpty()) {
        EXPECT_EQ(runShell(path, keyed + sql), "");
        return;
    }
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &handle), SQLITE_OK);
    const QByteArray script = "PRAGMA key='" + password.toUtf8() +
                              "';\nPRAGMA cipher_compatibility = 3;\nPRAGMA cipher_page_size=4096;\n" + sql;
    EXPECT_EQ(sqlite3_exec(handle, script.constData(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(handle);
    sqlite3_close(handle);
}

class FormerRelease : public PostingTest {
protected:
    // Upgrades the open database and posts a purchase with its cash payment.
    void upgradeAndPost() {
        EXPECT_FALSE(db::substringIndexComplete(connection(), schema::goodsTextIndex()));
        schema::upgradeDatabase({operatorName, {}});
        EXPECT_TRUE(db::substringIndexComplete(connection(), schema::goodsTextIndex()));
        business::loadSystemParams();
        setPlaces(2, 2);

        addGoods("G1", "冲击钻 DZ-20231187", "台", 0);
        addGoods("G2", "垫片", "片", 0);
        addStock("G1", "100001", 0, 0, 0);
        exec("insert into jxc_xjyh (xj_kmmc, xj_rq, xj_je, xj_chk, xj_ljje) values ('现金', '2024-03-01', "
             "500, "
             "'1', "
             "500)");
        exec(
            "insert into jxc_xjyh (xj_kmmc, xj_rq, xj_je, xj_chk, xj_ljje) values ('现金', '2024-03-09', 20, "
            "'1', "
            "520)");
        const QString no = "CJ24030510001";
        addPurchase({.number = no, .due = 60, .paid = 60});
        addPurchaseLine(no, "G1", 3, 1, 20, true);
        business::checkPurchaseBill(no);

        EXPECT_EQ(text("select kc_zsl from jxc_kcsp where g_sn='G1' and ck_sn='100001'"), "3");
        EXPECT_EQ(text("select gl_kc from jxc_goodslist where gl_djh=?", {no}), "3");
        // The payment on 03-05 moves the later row of 03-09 too.
        EXPECT_EQ(
            rowsOf("select xj_rq, xj_ljje from jxc_xjyh where xj_kmmc='现金' and xj_rq like '2024%' order "
                   "by xj_rq, id"),
            QStringList({"2024-03-01|500", "2024-03-05|440", "2024-03-09|460"}));
        // The goods added after the upgrade are in the index of names.
        const std::optional<db::Statement> holding =
            db::rowsContaining(connection(), schema::goodsTextIndex(), "20231187");
        ASSERT_TRUE(holding.has_value());
        EXPECT_EQ(text("select g_sn from jxc_goods where id in (" + holding->sql + ")", holding->values),
                  "G1");
    }
};

TEST_F(FormerRelease, ItsDatabaseOpensUpgradesTakesAPostingAndStaysReadableByItsEngine) {
    SKIP_ON_SERVER("the file's format");
    const QString former = path("data/former.mdb");
    makeFormerFile(former);
    if (HasFatalFailure()) return;

    connection().open(former, password);
    EXPECT_EQ(number("PRAGMA page_size"), 4096);
    upgradeAndPost();
    connection().close();

    if (formerEngineShell().isEmpty()) GTEST_SKIP() << "the former engine's shell is not installed";
    const QByteArray keyed = "PRAGMA key='" + password.toUtf8() + "';\nPRAGMA cipher_page_size=4096;\n";
    EXPECT_EQ(runShell(former, keyed + "select count(*) from jxc_goodslist;\n"), "1");
}

// The installation of that release, whose settings name the shipped key: at its first start its
// database gets a key of its own, and works on as before.
TEST_F(FormerRelease, ItsInstallationGivesItsDatabaseAKeyOfItsOwnAtTheFirstStartAndItPosts) {
    SKIP_ON_SERVER("the file's key");
    connection().close();
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(path(QString("data/jxc.mdb") + suffix));
    makeFormerFile(path("data/jxc.mdb"));
    if (HasFatalFailure()) return;
    os::InstallSettings::setDatabasePassword(password);

    schema::connectDatabase("jxc.mdb");
    const QString key = os::InstallSettings::databasePassword();
    EXPECT_NE(key, password);
    upgradeAndPost();
    connection().close();
    EXPECT_THROW(connection().open(path("data/jxc.mdb"), password), db::DbError);
    connection().open(path("data/jxc.mdb"), key);
    EXPECT_EQ(text("select count(*) from jxc_goodslist"), "1");
    connection().close();

    if (formerEngineShell().isEmpty()) GTEST_SKIP() << "the former engine's shell is not installed";
    const QByteArray keyed = "PRAGMA key='" + key.toUtf8() + "';\nPRAGMA cipher_page_size=4096;\n";
    EXPECT_EQ(runShell(path("data/jxc.mdb"), keyed + "select count(*) from jxc_goodslist;\n"), "1");
}

} // namespace
