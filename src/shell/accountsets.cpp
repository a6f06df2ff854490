#include "shell/accountsets.h"

#include "shell/backup.h"

#include "business/numbering.h"
#include "business/secrets.h"
#include "business/session.h"
#include "business/texthelpers.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/onlinebackup.h"
#include "platform/db/transaction.h"
#include "platform/os/installsettings.h"
#include "platform/os/programfolder.h"
#include "schema/accountsetcatalog.h"
#include "schema/creator.h"
#include "schema/datamodule.h"
#include "schema/tablelayouts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <memory>

namespace shell {

namespace {

db::Connection& catalog() {
    return schema::F_DataModule->ADOConnZT;
}

void removeDatabaseFiles(const QString& path) {
    for (const QString& suffix : {QString(), QString("-wal"), QString("-shm"), QString("-journal")})
        QFile::remove(path + suffix);
}

// Puts a finished file in place of the target in one step (the target may exist).
void replaceFile(const QString& finished, const QString& target) {
    QFile::remove(target + "-wal");
    QFile::remove(target + "-shm");
    if (std::rename(QFile::encodeName(finished).constData(), QFile::encodeName(target).constData()) != 0)
        throw AccountSetError("帐套文件无法写入：" + QFileInfo(target).fileName());
}

// Every table with its default rows in a new file. The creators work on the data module's
// account connection, so a data module of its own is made for the new file; the previous one
// comes back however this ends.
void buildDatabase(const QString& path, const QString& password) {
    schema::TF_DataModule* const previous = schema::F_DataModule;
    struct Restore {
        schema::TF_DataModule* module;
        ~Restore() { schema::F_DataModule = module; }
    } restore{previous};
    auto maker = std::make_unique<schema::TF_DataModule>();
    maker->ADOConn.open(path, password, db::Connection::OpenMode::CreateIfMissing);
    {
        db::Transaction transaction(maker->ADOConn);
        for (const schema::TableLayout& layout : schema::tableLayouts())
            schema::createTable(layout.name);
        transaction.commit();
    }
    maker->ADOConn.close();
}

// Whether a file opens with the database password and holds the account tables.
void checkAccountFile(const QString& path) {
    db::Connection file;
    file.open(path, os::InstallSettings::databasePassword());
    for (const QString& table : accountTables())
        if (!file.tableExists(table))
            throw AccountSetError("所选文件不是帐套备份文件：" + QFileInfo(path).fileName());
}

QString withSeparator(const QString& folder) {
    return folder.endsWith('/') || folder.endsWith('\\') ? folder : folder + "/";
}

} // namespace

void copyDatabase(const QString& sourcePath, const QString& targetPath) {
    // The data layer's one consistent copy: online backup, checked to open and to hold the
    // account tables before it takes the target's name.
    const QString password = os::InstallSettings::databasePassword();
    db::Connection source;
    source.open(sourcePath, password);
    try {
        db::copyDatabaseTo(source, targetPath, password, accountTables());
    } catch (const db::DbError& error) {
        throw AccountSetError("数据库复制失败：" + error.message());
    }
}

QString accountSetPath(const QString& fileName) {
    const QString name = fileName.trimmed();
    if (name.isEmpty() || name == "." || name == ".." || name.contains('/') || name.contains('\\') ||
        name.contains(QChar(0)))
        throw AccountSetError("帐套文件名无效：" + fileName);
    return os::programPath("data/" + name);
}

bool isDatabaseInUse(const QString& fileName) {
    const QString current =
        business::session().currentDbFile.isEmpty() ? QString("jxc.mdb") : business::session().currentDbFile;
    return fileName.trimmed().compare(current, Qt::CaseInsensitive) == 0;
}

void openAccountCatalog() {
    const QString path = os::programPath("data/codeinfo.dll");
    if (!QFileInfo::exists(path)) {
        db::Connection maker;
        maker.open(path, os::InstallSettings::databasePassword(), db::Connection::OpenMode::CreateIfMissing);
        schema::createJxcXtzt(maker);
        maker.close();
    }
    schema::connectCatalog();
    if (!catalog().tableExists("jxc_xtzt")) schema::createJxcXtzt(catalog());
}

QString createAccountSet(const QString& name, const QString& note, bool isDefault) {
    const QString code = business::getNextCodeZT("jxc_xtzt", "zt_sn");
    const QString fileName = "jxc_" + code + ".mdb";
    const QString target = accountSetPath(fileName);
    if (isDatabaseInUse(fileName)) throw AccountSetError("不能覆盖正在使用的数据库：" + fileName);
    const QString password = os::InstallSettings::databasePassword();
    // Sealed before anything is written: a key file that cannot be made stops the creation.
    const QString storedPassword = business::protectSecret(password);

    const QString building = target + ".new";
    removeDatabaseFiles(building);
    try {
        buildDatabase(building, password);
        db::Transaction transaction(catalog());
        if (isDefault) catalog().exec("update jxc_xtzt set zt_default = 0");
        catalog().exec(
            db::Statement("insert into jxc_xtzt (zt_sn, zt_name, zt_default, zt_note, zt_dbname, zt_dbpwd) "
                          "values (?, ?, ?, ?, ?, ?)",
                          {code, business::cleanInput(name.trimmed()), isDefault ? 1 : 0,
                           business::cleanInput(note.trimmed()), fileName, storedPassword}));
        replaceFile(building, target);
        transaction.commit();
    } catch (...) {
        removeDatabaseFiles(building);
        throw;
    }
    return code;
}

void modifyAccountSet(qint64 id, const QString& name, const QString& note, bool isDefault) {
    db::Transaction transaction(catalog());
    catalog().exec(db::Statement(
        "update jxc_xtzt set zt_name = ?, zt_note = ?, zt_default = ? where id = ?",
        {business::cleanInput(name.trimmed()), business::cleanInput(note.trimmed()), isDefault ? 1 : 0, id}));
    if (isDefault) catalog().exec(db::Statement("update jxc_xtzt set zt_default = 0 where id <> ?", {id}));
    transaction.commit();
}

void deleteAccountSet(qint64 id) {
    const db::ResultSet row =
        catalog().select(db::Statement("select zt_dbname from jxc_xtzt where id = ?", {id}));
    if (row.isEmpty()) return;
    const QString fileName = row.textAt(0, 0);
    db::Transaction transaction(catalog());
    catalog().exec(db::Statement("delete from jxc_xtzt where id = ?", {id}));
    // A row that names the database in use, or a file outside data/, loses only its row.
    if (!fileName.trimmed().isEmpty() && !isDatabaseInUse(fileName)) {
        QString path;
        try {
            path = accountSetPath(fileName);
        } catch (const AccountSetError&) {
        }
        if (!path.isEmpty() && QFileInfo::exists(path)) {
            if (!QFile::remove(path)) throw AccountSetError("帐套文件无法删除：" + fileName);
            removeDatabaseFiles(path);
        }
    }
    transaction.commit();
    setDefaultAccountSet();
}

void setDefaultAccountSet() {
    if (!schema::getValueZT("select zt_sn from jxc_xtzt where zt_default <> 0").isEmpty()) return;
    db::Transaction transaction(catalog());
    catalog().exec("update jxc_xtzt set zt_default = 1 where zt_sn = '100001'");
    transaction.commit();
}

QString accountSetBackupName(const QString& setName, const QDateTime& moment) {
    QString title = setName;
    for (const QChar bad : {QChar('/'), QChar('\\'), QChar(':'), QChar(0)})
        title.replace(bad, QChar('_'));
    if (title == "." || title == "..") title = "_";
    return backupFileName(title, moment);
}

QString backupAccountSet(const QString& fileName, const QString& setName, const QString& folder,
                         const QDateTime& moment) {
    const QString source = accountSetPath(fileName);
    if (!QFileInfo(folder).isDir()) throw AccountSetError("备份目录不存在：" + folder);
    const QString target = withSeparator(folder) + accountSetBackupName(setName, moment);
    copyDatabase(source, target);
    return target;
}

void restoreAccountSet(const QString& fileName, const QString& backupPath) {
    const QString target = accountSetPath(fileName);
    if (isDatabaseInUse(fileName)) throw AccountSetError("不能覆盖正在使用的数据库：" + fileName);
    checkAccountFile(backupPath);
    copyDatabase(backupPath, target);
}

} // namespace shell
