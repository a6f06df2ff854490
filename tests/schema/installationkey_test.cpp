// Each new installation gives the shipped files a key of its own at its first start, so that no
// two installations share one, and keeps its files its owner's only.
#include "platform/db/error.h"
#include "platform/db/onlinebackup.h"
#include "platform/os/installsettings.h"
#include "schema/datamodule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// All permission bits of the group and of other users. A file is its owner's only when its
// permissions & others is zero.
const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                        QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                        QFileDevice::WriteOther | QFileDevice::ExeOther;

// A program folder as the build lays it out: the shipped files readable by all, no settings.
class NewInstallation {
public:
    NewInstallation() : previousHome_(qgetenv("BRENMOOR_HOME")) {
        QDir().mkpath(folder_.filePath("data"));
        // The folder starts out readable for other users, and the files below get 0644, so the
        // checks that find them closed show the work of the first start.
        QFile::setPermissions(folder_.filePath("data"), QFile::permissions(folder_.filePath("data")) |
                                                            QFileDevice::ReadOther | QFileDevice::ExeOther);
        const QString shipped = QFileInfo(SHIPPED_DATABASE).absolutePath();
        for (const char* file : {"jxc.mdb", "codeinfo.dll"}) {
            EXPECT_TRUE(QFile::copy(shipped + "/" + file, path(QString("data/") + file)));
            QFile::setPermissions(path(QString("data/") + file),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                      QFileDevice::ReadOther);
        }
        qputenv("BRENMOOR_HOME", folder_.path().toUtf8());
    }
    // The body runs before the members are destroyed, so the variable no longer points to the
    // folder when QTemporaryDir removes it.
    ~NewInstallation() { qputenv("BRENMOOR_HOME", previousHome_); }
    QString path(const QString& relative) const { return folder_.filePath(relative); }

private:
    QTemporaryDir folder_;
    QByteArray previousHome_;
};

// A wrong key shows as NotADatabase and gives false. An error of another kind fails the test too,
// so that it cannot pass for a wrong key.
bool opensWith(const QString& path, const QString& key) {
    try {
        db::checkDatabaseFile(path, key);
        return true;
    } catch (const db::DbError& error) {
        EXPECT_EQ(error.kind(), db::DbError::Kind::NotADatabase) << error.message().toStdString();
        return false;
    }
}

TEST(InstallationKey, TwoNewInstallationsGetKeysOfTheirOwnAndKeepTheirFilesTheOwnersOnly) {
    // With a mask of 022, a file created as 0666 comes out as 0644, readable by all. Files are
    // then private only if the program makes them so, whatever mask the test was started with.
    const mode_t mask = umask(022);
    QStringList keys;
    for (int i = 0; i < 2; ++i) {
        NewInstallation installation;
        // Declared after the installation, so it is destroyed first, before the folder with its
        // files is removed.
        schema::TF_DataModule dataModule;
        dataModule.DataModuleCreate();
        ASSERT_TRUE(dataModule.ADOConn.isOpen());
        schema::connectCatalog();
        const QString key = os::InstallSettings::databasePassword();
        keys << key;
        EXPECT_GE(key.size(), 32);
        // Reads the settings file directly, to show that the key was stored there and is not just
        // held in memory.
        EXPECT_EQ(QSettings(os::InstallSettings::filePath(), QSettings::IniFormat).value("database/password"),
                  key);
        for (const char* file : {"data/jxc.mdb", "data/codeinfo.dll"}) {
            const QString path = installation.path(file);
            EXPECT_TRUE(opensWith(path, key)) << file;
            EXPECT_FALSE(opensWith(path, os::InstallSettings::defaultDatabasePassword)) << file;
            EXPECT_FALSE(QFile::permissions(path) & others) << file;
            // No file with the suffix .rekey may be left beside the database once the key has been
            // changed.
            EXPECT_FALSE(QFileInfo::exists(path + ".rekey")) << file;
        }
        for (const char* file : {"data/jxc.mdb-wal", "data/jxc.mdb-shm", "settings.ini"}) {
            // These files need not exist at this moment, so their permissions count only where
            // they do.
            if (QFileInfo::exists(installation.path(file))) {
                EXPECT_FALSE(QFile::permissions(installation.path(file)) & others) << file;
            }
        }
        EXPECT_FALSE(QFile::permissions(installation.path("data")) & others);

        // Its backup is under its key, and its owner's only.
        const QString backup = installation.path("Brenmoor26_12_18_09_00_00.DAT");
        db::copyDatabaseTo(dataModule.ADOConn, backup, os::InstallSettings::backupKey());
        EXPECT_EQ(os::InstallSettings::backupKey(), key);
        EXPECT_FALSE(QFile::permissions(backup) & others);
        EXPECT_TRUE(opensWith(backup, key));
        EXPECT_FALSE(opensWith(backup, os::InstallSettings::defaultDatabasePassword));

        // The next start opens the file as it is now.
        schema::closeCatalog();
        dataModule.ADOConn.close();
        // The second start must find the stored key and use it; making another one would change
        // the password compared below.
        dataModule.DataModuleCreate();
        EXPECT_TRUE(dataModule.ADOConn.isOpen());
        EXPECT_EQ(os::InstallSettings::databasePassword(), key);
    }
    // value() gives an empty string for a missing entry, where operator[] would need the index to
    // be valid.
    EXPECT_NE(keys.value(0), keys.value(1));
    umask(mask);
}

} // namespace
