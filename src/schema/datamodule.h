#pragma once

#include "platform/db/connection.h"
#include "platform/db/query.h"

#include <QColor>
#include <QHash>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>

namespace schema {

// The spreadsheet connection: the workbook being imported and the reader its extension
// chooses (.xls the legacy binary format, any other extension the XML workbook). The reading
// itself is the spreadsheet layer's.
struct SheetConnection {
    enum class Format { Xls, Xlsx };
    QString path;
    Format format = Format::Xlsx;
    bool connected = false;
    // Once connected: the workbook's sheets as tables of an in-memory database, which Q_Excel
    // reads with "select * from [sheet]", and their names in sheet order.
    db::Connection rows;
    QStringList tableNames;
};

struct GridStyle {
    QString fontName;
    int fontPixelHeight = 0;
    QColor textColor;
};

// The one data module of a program: its connections, its scratch and shared queries and the
// handler of every error that no caller handled.
class TF_DataModule {
public:
    TF_DataModule();
    ~TF_DataModule();
    TF_DataModule(const TF_DataModule&) = delete;
    TF_DataModule& operator=(const TF_DataModule&) = delete;

    // At start-up: opens the account database data/jxc.mdb.
    void DataModuleCreate();

    // The handler of every unhandled error. A database file that cannot be used ends the
    // program after its message (the database-format message when nothing more is known; a
    // server that cannot be reached names itself and the reason); a damaged one is shown with the
    // offer of the restore, a read-only file, a full disk or a lost connection to the server with
    // their message, and the program goes on; any other message is shown in lower case.
    void ApplicationEvents1Exception(const std::exception& error);
    bool fatalErrorShown() const { return fatalErrorShown_; }

    db::Connection ADOConn;   // the account database
    db::Connection ADOConnZT; // the account-set catalogue data/codeinfo.dll
    SheetConnection XLSConn;  // the spreadsheet being imported

    db::Query QueryTmp;
    db::Query QueryTmp2;
    db::Query QuerySelect;
    db::Query QueryXtzt;
    db::Query QueryTmpZT;
    db::Query Q_Excel;
    db::Query ADOQueryGoodsClass;
    db::Query ADOQueryGoodsClass2;
    db::Query QueryGoodsFilter;

    // The shared queries named "Q_" + a list's name. An unknown name is an error.
    db::Query& query(const QString& name);
    bool hasQuery(const QString& name) const;

    GridStyle cxStyleRed;

private:
    QHash<QString, std::shared_ptr<db::Query>> sharedQueries_;
    bool fatalErrorShown_ = false;
};

extern TF_DataModule* F_DataModule;

const QStringList& sharedQueryNames();

// Where the error handler shows its message; the user interface sets it at start. Without one the
// message goes to the warning log.
void setErrorBox(std::function<void(const QString& text)> show);
// What follows the message of a damaged database: the user interface offers the restore where the
// program has it. Without one only the message is shown.
void setRestoreOffer(std::function<void()> offer);

// The text of the database-format message, and the words that end the message of a database
// file that cannot be used.
extern const char* const databaseFormatMessage;
extern const char* const programEndsMessage;
// A writer lock held by another program past the timeout: nothing was saved, the program goes on.
extern const char* const busyMessage;
// The question after the message of a damaged database, when the program has the restore form.
extern const char* const restoreQuestion;
// The operation log's line for a settings file made the owner's only at start.
extern const char* const settingsRestrictedNote;

// The tables a file must hold to be taken for the account database or a backup of it.
const QStringList& accountTables();

// The account database of the data module: the one road by which rules and forms run their
// statements (with bound values) and open their transactions.
db::Connection& database();

// The SQL operations every form uses; they act on F_DataModule.
void setQuerySQL(db::Query& query, const db::Statement& statement);
QString getValue(const db::Statement& select);
QString getValueZT(const db::Statement& select);
void execSQL(const db::Statement& statement);
void openSelect(const db::Statement& select);
void openQuery(db::Query& query, const db::Statement& select);
void dropTableIfExists(const QString& table);
// Closes the scratch queries and the shared read query of the account database, before its file
// is closed or replaced.
void closeAccountQueries();
// Connects ADOConn to the file; a file without the account tables (an empty one) is refused
// with DbError::Kind::NotADatabase and leaves ADOConn closed. On a server "jxc.mdb" is the
// database the settings name and another account set is named by its database's name.
void connectDatabase(const QString& fileName);
// The account-set catalogue: data/codeinfo.dll, or on a server the database the settings name.
void connectCatalog();
void closeCatalog();
void openExcelConnection(const QString& path);
void closeExcelConnection();
// The table names of XLSConn, one per sheet in order; reading them connects it. A workbook that
// cannot be read raises sheet::SheetError with a message for the user and connects nothing.
QStringList excelTableNames();

} // namespace schema
