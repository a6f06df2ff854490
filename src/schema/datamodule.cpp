#include "schema/datamodule.h"
#include "schema/datafiles.h"
#include "schema/textlimits.h"

#include "platform/db/error.h"
#include "platform/db/onlinebackup.h"
#include "platform/db/serverdatabases.h"
#include "platform/db/transaction.h"
#include "platform/os/installsettings.h"
#include "platform/os/privatefiles.h"
#include "platform/os/programfolder.h"
#include "platform/os/usermessage.h"
#include "platform/sheet/workbook.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

namespace schema {

TF_DataModule* F_DataModule = nullptr;

const char* const databaseFormatMessage = "数据库格式不可识别！\r\n\r\n系统将退出！";
const char* const programEndsMessage = "\r\n\r\n系统将退出！";
const char* const busyMessage = "其他工作站正在保存或整理数据库，本次操作没有保存！\r\n\r\n请稍后再试。";
const char* const restoreQuestion = "是否现在从备份恢复数据库？";
const char* const settingsRestrictedNote =
    "设置文件 settings.ini 中有密码，而其他用户可以读取它：已改为只有本机的所有者可以读写";

const QStringList& accountTables() {
    static const QStringList tables = {"jxc_admin", "jxc_role", "jxc_xtcs", "jxc_company",
                                       "jxc_goods", "jxc_ckxx", "jxc_log"};
    return tables;
}

namespace {

TF_DataModule& module() {
    if (!F_DataModule) throw db::DbError(db::DbError::Kind::Usage, "the data module has not been created");
    return *F_DataModule;
}

std::function<void(const QString&)> errorBox;
std::function<void()> restoreOffer;
std::function<bool(const QString&)> startRestore;

void showError(const QString& text) {
    if (errorBox)
        errorBox(text);
    else
        qWarning("%s", qPrintable(text));
}

bool isPlainName(const QString& name) {
    if (name.isEmpty()) return false;
    for (const QChar c : name)
        if (!(c.isLetterOrNumber() || c == '_')) return false;
    return true;
}

// File names inside data/ only: no folders, no way out of it.
void requireFileName(const QString& fileName) {
    if (fileName.isEmpty() || fileName.contains('/') || fileName.contains('\\') || fileName.startsWith('.'))
        throw db::DbError(db::DbError::Kind::Usage, "not a file name inside data/: " + fileName);
}

// Why the database file does not open, for the operator at start: whichever of damage, a cut, a
// file of something else or a wrong key it is, the engine cannot tell them apart on the first
// page.
QString unopenableMessage(const db::DbError& error) {
    if (error.kind() == db::DbError::Kind::Corrupt)
        return "数据库文件“jxc.mdb”已损坏（或不完整），无法打开。";
    return "数据库文件“jxc.mdb”无法打开：该文件已损坏或不完整，或不是本系统的数据库"
           "（也可能是设置文件 settings.ini 中的数据库密码不正确）。";
}

} // namespace

void openDataFile(db::Connection& connection, const QString& path) {
    const QString key = os::InstallSettings::databasePassword();
    try {
        connection.open(path, key);
        return;
    } catch (const db::DbError& error) {
        const QString former = os::InstallSettings::defaultDatabasePassword;
        if (error.kind() != db::DbError::Kind::NotADatabase || key.isEmpty() || key == former) throw;
        bool rekeyed = false;
        try {
            rekeyed = db::rekeyFile(path, former, key);
        } catch (const db::DbError& failure) {
            // Another program has it open: it opens as it is, and gets its key at a later start.
            qWarning("%s keeps the shipped key for now: %s", qPrintable(QFileInfo(path).fileName()),
                     qPrintable(failure.detail().isEmpty() ? failure.message() : failure.detail()));
            connection.open(path, former);
            return;
        }
        if (!rekeyed) throw;
    }
    connection.open(path, key);
}

TF_DataModule::TF_DataModule()
    : QueryTmp("QueryTmp", &ADOConn), QueryTmp2("QueryTmp2", &ADOConn), QuerySelect("QuerySelect", &ADOConn),
      QueryXtzt("QueryXtzt", &ADOConnZT, "select * from jxc_xtzt order by id"),
      QueryTmpZT("QueryTmpZT", &ADOConnZT), Q_Excel("Q_Excel", &XLSConn.rows),
      ADOQueryGoodsClass("ADOQueryGoodsClass", &ADOConn, "select * from jxc_goodsclass order by id"),
      ADOQueryGoodsClass2("ADOQueryGoodsClass2", &ADOConn,
                          "select * from jxc_goodsclass where gc_pid<>0 order by id"),
      QueryGoodsFilter("QueryGoodsFilter", &ADOConn, "select g_name from jxc_goods") {
    for (const QString& name : sharedQueryNames())
        sharedQueries_.insert(name, std::make_shared<db::Query>(name, &ADOConn));
    cxStyleRed = {"Tahoma", 11, QColor(Qt::red)};
    installTextLimits();
    F_DataModule = this;
}

TF_DataModule::~TF_DataModule() {
    if (F_DataModule == this) F_DataModule = nullptr;
}

db::Query& TF_DataModule::query(const QString& name) {
    auto found = sharedQueries_.find(name);
    if (found == sharedQueries_.end())
        throw db::DbError(db::DbError::Kind::Usage, "the data module has no query " + name);
    return *found.value();
}

bool TF_DataModule::hasQuery(const QString& name) const {
    return sharedQueries_.contains(name);
}

void TF_DataModule::DataModuleCreate() {
    // A settings file made by hand keeps the mode it was made with: one that holds a password
    // and that others can read becomes the owner's only before its password is used.
    const bool restricted = os::InstallSettings::restrictIfSecretsExposed();
    // The folder of the database files, its key and its logs is its owner's only.
    const bool onFile = os::InstallSettings::databaseServer().isEmpty();
    if (onFile) os::restrictToOwner(os::programPath("data"));
    try {
        connectDatabase("jxc.mdb");
    } catch (const db::DbError& error) {
        // A file that does not open is not opened again to be restored: the backup goes into a
        // new file, and the start goes on with it.
        const bool unopenable =
            error.kind() == db::DbError::Kind::NotADatabase || error.kind() == db::DbError::Kind::Corrupt;
        if (!onFile || !unopenable || !startRestore || !startRestore(unopenableMessage(error))) throw;
        connectDatabase("jxc.mdb");
    }
    if (!restricted) return;
    try {
        db::Transaction transaction(ADOConn);
        ADOConn.exec(db::Statement("insert into jxc_log (log_time, a_name, log_note) values (?, ?, ?)",
                                   {QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss"), QString(),
                                    settingsRestrictedNote}));
        transaction.commit();
    } catch (const db::DbError& error) {
        qWarning("%s", qPrintable(QString(settingsRestrictedNote) + " (" + error.message() + ")"));
    }
}

void TF_DataModule::ApplicationEvents1Exception(const std::exception& error) {
    const auto* dbError = dynamic_cast<const db::DbError*>(&error);
    const QString message = dbError ? dbError->message() : QString::fromUtf8(error.what());
    auto endProgram = [this](const QString& text) {
        fatalErrorShown_ = true;
        showError(text);
        QCoreApplication::exit(1);
    };
    if (dbError) {
        switch (dbError->kind()) {
        case db::DbError::Kind::FileUnreadable:
            // A server names itself and why it cannot be reached; a file is the format message.
            endProgram(dbError->onServer() ? message + programEndsMessage : QString(databaseFormatMessage));
            return;
        case db::DbError::Kind::NotADatabase:
        case db::DbError::Kind::FolderNotWritable:
            endProgram(message + programEndsMessage);
            return;
        case db::DbError::Kind::ConnectionLost:
            // The server rolled the action back (or the message says what became of its save);
            // the next action connects again.
            showError(message);
            return;
        case db::DbError::Kind::Corrupt:
        case db::DbError::Kind::FileGone:
            // The connection writes no more; what can still be done is the restore (or the exit).
            showError(message);
            if (restoreOffer) restoreOffer();
            return;
        case db::DbError::Kind::ReadOnly:
        case db::DbError::Kind::DiskFull:
            showError(message);
            return;
        case db::DbError::Kind::Busy:
            // Another program held the writer lock past the timeout (an upgrade, a clean-up, a
            // year-end close): nothing of this action was saved.
            showError(busyMessage);
            return;
        default:
            break;
        }
    }
    const QString lower = message.toLower();
    if (lower.contains("jxc.mdb")) {
        endProgram(databaseFormatMessage);
        return;
    }
    // Only the engine's and the libraries' own texts are lower-cased; a text written for the user
    // is shown as it stands.
    showError(dynamic_cast<const os::UserMessage*>(&error) ? message : lower);
}

db::Connection& database() {
    return module().ADOConn;
}

void setErrorBox(std::function<void(const QString& text)> show) {
    errorBox = std::move(show);
}

void setStartRestore(std::function<bool(const QString& reason)> restore) {
    startRestore = std::move(restore);
}

void setRestoreOffer(std::function<void()> offer) {
    restoreOffer = std::move(offer);
}

void setQuerySQL(db::Query& query, const db::Statement& statement) {
    query.setStatement(statement);
}

QString getValue(const db::Statement& select) {
    db::Query& query = module().QueryTmp;
    setQuerySQL(query, select);
    query.open();
    const QString text =
        query.isEmpty() || query.data().columnCount() == 0 ? QString() : query.data().text(0);
    query.close();
    return text;
}

QString getValueZT(const db::Statement& select) {
    db::Query& query = module().QueryTmpZT;
    setQuerySQL(query, select);
    query.open();
    const QString text =
        query.isEmpty() || query.data().columnCount() == 0 ? QString() : query.data().text(0);
    query.close();
    return text;
}

void execSQL(const db::Statement& statement) {
    db::Query& query = module().QueryTmp;
    setQuerySQL(query, statement);
    query.execSQL();
}

void openSelect(const db::Statement& select) {
    openQuery(module().QuerySelect, select);
}

void openQuery(db::Query& query, const db::Statement& select) {
    setQuerySQL(query, select);
    query.open();
}

void dropTableIfExists(const QString& table) {
    if (!isPlainName(table)) throw db::DbError(db::DbError::Kind::Usage, "not a table name: " + table);
    // Reading the catalogue raises on a busy database instead of taking it for a missing table.
    if (!module().ADOConn.tableExists(table)) return;
    execSQL(QString("drop table %1").arg(table));
}

void closeAccountQueries() {
    TF_DataModule& dm = module();
    dm.QueryTmp.close();
    dm.QueryTmp2.close();
    dm.QuerySelect.close();
}

void connectDatabase(const QString& fileName) {
    requireFileName(fileName);
    TF_DataModule& dm = module();
    closeAccountQueries();
    dm.ADOConn.close();
    const QString server = os::InstallSettings::databaseServer();
    if (!server.isEmpty()) {
        const int bound = os::InstallSettings::serverAnswerWait() * 1000;
        // The notice comes before the bound, also when the bound is set shorter than 5 s.
        db::setServerWaits(std::min(5000, bound / 2), bound, std::max(120 * 1000, 2 * bound));
    }
    if (server.isEmpty())
        openDataFile(dm.ADOConn, os::programPath("data/" + fileName));
    else if (fileName.compare("jxc.mdb", Qt::CaseInsensitive) == 0)
        dm.ADOConn.openServer(server, os::InstallSettings::databaseServerPassword());
    else if (db::isPlainDatabaseName(fileName))
        // Another account set: a database of its own on the same server.
        dm.ADOConn.openServer(db::serverForDatabase(server, fileName),
                              os::InstallSettings::databaseServerPassword());
    else
        throw db::DbError(db::DbError::Kind::FileUnreadable,
                          QString("数据库服务器上没有账套数据库 %1。").arg(fileName))
            .setOnServer();
    try {
        dm.ADOConn.requireTables(accountTables());
    } catch (...) {
        dm.ADOConn.close();
        throw;
    }
}

void connectCatalog() {
    TF_DataModule& dm = module();
    dm.QueryXtzt.close();
    dm.QueryTmpZT.close();
    dm.ADOConnZT.close();
    // On a server the catalogue is a table of the database the settings name, so that every
    // workstation reads the same list.
    const QString server = os::InstallSettings::databaseServer();
    if (server.isEmpty())
        openDataFile(dm.ADOConnZT, os::programPath("data/codeinfo.dll"));
    else
        dm.ADOConnZT.openServer(server, os::InstallSettings::databaseServerPassword());
}

void closeCatalog() {
    TF_DataModule& dm = module();
    dm.QueryXtzt.close();
    dm.QueryTmpZT.close();
    dm.ADOConnZT.close();
}

void openExcelConnection(const QString& path) {
    TF_DataModule& dm = module();
    closeExcelConnection();
    dm.XLSConn.path = path;
    dm.XLSConn.format = QFileInfo(path).suffix().toLower() == "xls" ? SheetConnection::Format::Xls
                                                                    : SheetConnection::Format::Xlsx;
}

void closeExcelConnection() {
    TF_DataModule& dm = module();
    dm.Q_Excel.close();
    dm.XLSConn.rows.close();
    dm.XLSConn.tableNames.clear();
    dm.XLSConn.connected = false;
}

QStringList excelTableNames() {
    TF_DataModule& dm = module();
    SheetConnection& connection = dm.XLSConn;
    if (connection.connected) return connection.tableNames;
    if (connection.path.isEmpty())
        throw db::DbError(db::DbError::Kind::Usage, "the spreadsheet connection has no file");
    connection.rows.open(":memory:", QString(), db::Connection::OpenMode::CreateIfMissing);
    try {
        connection.tableNames = sheet::loadIntoDatabase(connection.path, connection.rows);
    } catch (...) {
        connection.rows.close();
        throw;
    }
    connection.connected = true;
    return connection.tableNames;
}

} // namespace schema
