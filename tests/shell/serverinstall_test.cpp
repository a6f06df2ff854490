// A server installation as scripts/run-server.sh makes it (scripts/server-install.sh), on a
// throwaway cluster of its own: the programs connect as a role of their own, without the
// superuser's rights or password, and that role makes and deletes account sets.
#include "shell/accountsets.h"

#include "business/session.h"
#include "platform/db/connection.h"
#include "platform/db/serverdatabases.h"
#include "platform/os/installsettings.h"
#include "schema/datamodule.h"
#include "support/fixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

QString run(const QStringList& arguments) {
    QProcess script;
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start("bash", arguments);
    if (!script.waitForFinished(120000)) return "did not finish";
    const QString said = QString::fromUtf8(script.readAll());
    return script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0 ? QString()
                                                                                 : "failed: " + said;
}

QString contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

unsigned modeOf(const QString& path) {
    struct stat status {};
    return stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 0777 : 0;
}

TEST(ServerInstallation, TheProgramsConnectAsARoleOfTheirOwnThatMakesAndDeletesAccountSets) {
    if (testing_support::onServer()) GTEST_SKIP() << "the installation makes a cluster of its own";
    // The server runs as the postgres user when this runs as root: it must reach the folder.
    QTemporaryDir dir(QDir::tempPath() + "/brenmoor-install-XXXXXX");
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString scripts = SCRIPTS_FOLDER;
    const QString cluster = dir.filePath("cluster"), home = dir.filePath("home");
    ASSERT_EQ(run({scripts + "/pgcluster.sh", "start", cluster, "--throwaway"}), QString());
    struct Stop {
        QString scripts, cluster;
        ~Stop() { run({scripts + "/pgcluster.sh", "stop", cluster}); }
    } stop{scripts, cluster};
    ASSERT_EQ(run({scripts + "/server-install.sh", cluster, home, MAKEDB_PROGRAM}), QString());

    // The superuser's password is in no file the programs read; theirs are the owner's only.
    const QString superuser = contents(cluster + "/password").trimmed();
    ASSERT_FALSE(superuser.isEmpty());
    for (const QString& file : {home + "/settings.ini", home + "/pgpass"}) {
        EXPECT_FALSE(contents(file).isEmpty()) << file.toStdString();
        EXPECT_FALSE(contents(file).contains(superuser)) << file.toStdString();
        EXPECT_EQ(modeOf(file), 0600u) << file.toStdString();
    }
    EXPECT_TRUE(contents(home + "/settings.ini").contains("backupkey")) << "a backup key of its own";

    // The programs as they start from that folder, with no password file in their environment.
    const QByteArray previousHome = qgetenv("BRENMOOR_HOME"), previousPassFile = qgetenv("PGPASSFILE");
    qputenv("BRENMOOR_HOME", home.toUtf8());
    qunsetenv("PGPASSFILE");
    struct Back {
        QByteArray home, passFile;
        ~Back() {
            qputenv("BRENMOOR_HOME", home);
            if (passFile.isEmpty())
                qunsetenv("PGPASSFILE");
            else
                qputenv("PGPASSFILE", passFile);
        }
    } back{previousHome, previousPassFile};
    QDir(home).mkpath("data");
    business::resetSession();
    {
        schema::TF_DataModule module;
        module.DataModuleCreate();
        const db::ResultSet role =
            module.ADOConn.select("select current_user, case when rolsuper then 1 else 0 end, case when "
                                  "rolcreatedb then 1 else 0 end "
                                  "from pg_roles where rolname = current_user");
        EXPECT_EQ(role.textAt(0, 0), "clerk");
        EXPECT_EQ(role.textAt(0, 1), "0") << "no superuser";
        EXPECT_EQ(role.textAt(0, 2), "1");
        EXPECT_FALSE(os::InstallSettings::backupKey().isEmpty());

        shell::openAccountCatalog();
        const QString code = shell::createAccountSet("分店", "", false);
        const QString database = shell::accountSetDatabase(code);
        EXPECT_TRUE(db::databaseExists(module.ADOConnZT, database));
        const qint64 id =
            module.ADOConnZT.select(db::Statement("select id from jxc_xtzt where zt_sn = ?", {code}))
                .value(0)
                .toLongLong();
        shell::deleteAccountSet(id);
        EXPECT_FALSE(db::databaseExists(module.ADOConnZT, database));
        schema::closeCatalog();
        module.ADOConn.close();
    }
    business::resetSession();
}

} // namespace
