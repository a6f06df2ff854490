#include "shell/accountsets.h"

#include "shell/backup.h"

#include "business/numbering.h"
#include "business/secrets.h"
#include "business/session.h"
#include "business/texthelpers.h"
#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/onlinebackup.h"
#include "platform/db/serverdatabases.h"
#include "platform/db/transaction.h"
#include "platform/os/installsettings.h"
#include "platform/os/programfolder.h"
#include "schema/accountsetcatalog.h"
#include "schema/creator.h"
#include "schema/datafiles.h"
#include "schema/datamodule.h"
#include "schema/indexes.h"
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

bool onServer() {
    return !os::InstallSettings::databaseServer().isEmpty();
}

// The same tables and rows in a new database on the server.
void buildServerDatabase(const QString& database) {
    schema::TF_DataModule* const previous = schema::F_DataModule;
    struct Restore {
        schema::TF_DataModule* module;
        ~Restore() { schema::F_DataModule = module; }
    } restore{previous};
    auto maker = std::make_unique<schema::TF_DataModule>();
    maker->ADOConn.openServer(db::serverForDatabase(os::InstallSettings::databaseServer(), database),
                              os::InstallSettings::databaseServerPassword());
    {
        db::Transaction transaction(maker->ADOConn);
        for (const schema::TableLayout& layout : schema::tableLayouts())
            schema::createTable(layout.name);
        transaction.commit();
    }
    maker->ADOConn.close();
}

// What a set's database says of itself on the server: which set of which installation's
// catalogue made it. Only a database so marked is ever replaced or dropped.
QString serverSetMark(const QString& code) {
    return QString("brenmoor account set %1 of %2")
        .arg(accountSetDatabase(code), db::currentDatabaseId(catalog()));
}

void dropServerSet(const QString& database) {
    try {
        db::dropDatabase(catalog(), database);
    } catch (const db::DbError& error) {
        if (error.kind() != db::DbError::Kind::Busy) throw;
        throw AccountSetError(
            "该帐套的数据库正在被其他程序使用，不能删除！\r\n\r\n请先关闭连接到该帐套的程序。");
    }
}

QString createServerAccountSet(const QString& name, const QString& note, bool isDefault) {
    // Two workstations adding a set at once would take the same code and the same database.
    db::AdministrationLock lock(catalog());
    const QString code = business::getNextCodeZT("jxc_xtzt", "zt_sn");
    const QString database = accountSetDatabase(code);
    if (isDatabaseInUse(database)) throw AccountSetError("不能覆盖正在使用的数据库：" + database);
    const QString mark = serverSetMark(code);
    if (db::databaseExists(catalog(), database)) {
        // A database left by an earlier set of this code is replaced, as a file would be; one
        // that is not this installation's set is never touched.
        if (db::databaseMark(catalog(), database) != mark)
            throw AccountSetError("数据库服务器上已有名为“" + database +
                                  "”的数据库，它不是本系统的帐套，"
                                  "不能建立新帐套。");
        dropServerSet(database);
    }
    db::createDatabase(catalog(), database, mark);
    try {
        buildServerDatabase(database);
        db::Transaction transaction(catalog());
        if (isDefault) catalog().exec("update jxc_xtzt set zt_default = 0");
        // The server's password is the login of the workstation, kept in its settings: nothing
        // is recorded for the set.
        catalog().exec(db::Statement("insert into jxc_xtzt (zt_sn, zt_name, zt_default, zt_note, zt_dbname) "
                                     "values (?, ?, ?, ?, ?)",
                                     {code, business::cleanInput(name.trimmed()), isDefault ? 1 : 0,
                                      business::cleanInput(note.trimmed()), database}));
        transaction.commit();
    } catch (...) {
        try {
            db::dropDatabase(catalog(), database);
        } catch (const db::DbError&) {
            // Left for the next set of this code, which replaces it.
        }
        throw;
    }
    return code;
}

void deleteServerAccountSet(qint64 id) {
    db::AdministrationLock lock(catalog());
    const db::ResultSet row =
        catalog().select(db::Statement("select zt_sn, zt_dbname from jxc_xtzt where id = ?", {id}));
    if (row.isEmpty()) return;
    const QString code = row.textAt(0, 0);
    const QString database = row.textAt(0, 1).trimmed();
    // Only the database that the set's code names and that this installation made for it is
    // dropped; a row naming any other database (the one in use included) loses only its row.
    if (!database.isEmpty() && !isDatabaseInUse(database) && database == accountSetDatabase(code) &&
        db::databaseExists(catalog(), database) &&
        db::databaseMark(catalog(), database) == serverSetMark(code))
        dropServerSet(database);
    db::Transaction transaction(catalog());
    catalog().exec(db::Statement("delete from jxc_xtzt where id = ?", {id}));
    transaction.commit();
    setDefaultAccountSet();
}

// Whether a file opens with the key and holds the account tables.
void checkAccountFile(const QString& path, const QString& key) {
    db::Connection file;
    file.open(path, key);
    for (const QString& table : accountTables())
        if (!file.tableExists(table))
            throw AccountSetError("所选文件不是帐套备份文件：" + QFileInfo(path).fileName());
}

// A connection of its own to a set's database on the server: "jxc.mdb" is the database the
// settings name, any other set is named by its database's plain name.
void openServerSet(db::Connection& set, const QString& fileName) {
    const QString server = os::InstallSettings::databaseServer();
    const QString name = fileName.trimmed();
    if (name.compare("jxc.mdb", Qt::CaseInsensitive) == 0)
        set.openServer(server, os::InstallSettings::databaseServerPassword());
    else if (db::isPlainDatabaseName(name))
        set.openServer(db::serverForDatabase(server, name), os::InstallSettings::databaseServerPassword());
    else
        throw AccountSetError("帐套文件名无效：" + fileName);
}

// The set's database as the same backup file the embedded engine writes, read in one
// read-only transaction, so other workstations go on working in the set meanwhile.
void backupServerSet(const QString& fileName, const QString& target) {
    db::Connection set;
    openServerSet(set, fileName);
    try {
        db::copyDatabaseTo(set, target, os::InstallSettings::backupKey(), accountTables(),
                           schema::indexStatementsOf);
    } catch (const db::DbError& error) {
        throw AccountSetError("数据库复制失败：" + error.message());
    }
}

// The backup's rows replace the set's in one transaction of the set's database: a failure
// leaves it as it was. Only a database that this installation made for the set that names it is
// ever written over.
void restoreServerSet(const QString& fileName, const QString& backupPath, const QString& key) {
    const QString database = fileName.trimmed();
    const db::ResultSet row =
        catalog().select(db::Statement("select zt_sn from jxc_xtzt where zt_dbname = ?", {database}));
    const QString code = row.isEmpty() ? QString() : row.textAt(0, 0);
    if (code.isEmpty() || database != accountSetDatabase(code) || !db::databaseExists(catalog(), database) ||
        db::databaseMark(catalog(), database) != serverSetMark(code))
        throw AccountSetError("数据库服务器上的数据库“" + database + "”不是本系统的帐套，不能恢复。");
    db::Connection set;
    openServerSet(set, database);
    try {
        db::copyDatabaseFrom(
            set, backupPath, key, accountTables(), std::nullopt,
            [](db::Connection& database) { return schema::missingIndexStatements(database); });
    } catch (const db::DbError& error) {
        throw AccountSetError("数据库复制失败：" + error.message());
    }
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
    schema::openDataFile(source, sourcePath);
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
    const QString name = fileName.trimmed();
    if (name.compare(current, Qt::CaseInsensitive) == 0) return true;
    if (!onServer()) return false;
    // On a server the set in use is also the database the settings name, by its own name.
    const db::Connection& named = catalog().isOpen() ? catalog() : schema::F_DataModule->ADOConn;
    return named.isOpen() && name == named.path();
}

QString accountSetDatabase(const QString& code) {
    QString suffix = "_";
    for (const QChar c : code.toLower())
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) suffix += c;
    return db::plainDatabaseName(catalog().path(), 63 - int(suffix.size())) + suffix;
}

void openAccountCatalog() {
    if (onServer()) {
        schema::connectCatalog();
        // The first workstation to open the list makes the table; the writer lock keeps a second
        // one from making it again.
        db::Transaction transaction(catalog());
        if (!catalog().tableExists("jxc_xtzt")) schema::createJxcXtzt(catalog());
        transaction.commit();
        return;
    }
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
    if (onServer()) return createServerAccountSet(name, note, isDefault);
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
    if (onServer()) return deleteServerAccountSet(id);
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
    const QString source = onServer() ? QString() : accountSetPath(fileName);
    if (!QFileInfo(folder).isDir()) throw AccountSetError("备份目录不存在：" + folder);
    const QString target = withSeparator(folder) + accountSetBackupName(setName, moment);
    if (onServer())
        backupServerSet(fileName, target);
    else
        copyDatabase(source, target);
    return target;
}

void restoreAccountSet(const QString& fileName, const QString& backupPath) {
    const QString target = onServer() ? QString() : accountSetPath(fileName);
    if (isDatabaseInUse(fileName)) throw AccountSetError("不能覆盖正在使用的数据库：" + fileName);
    QString key;
    try {
        key = restoreFileKey(backupPath);
    } catch (const BackupError& error) {
        throw AccountSetError(error.message());
    }
    checkAccountFile(backupPath, key);
    if (onServer()) {
        restoreServerSet(fileName, backupPath, key);
        return;
    }
    // Written whole under the installation's password beside the set's file, then put in its place.
    const QString building = target + ".new";
    try {
        db::writeDatabaseFile(backupPath, key, building, os::InstallSettings::databasePassword(),
                              accountTables());
    } catch (const db::DbError& error) {
        throw AccountSetError("数据库复制失败：" + error.message());
    }
    replaceFile(building, target);
}

} // namespace shell
