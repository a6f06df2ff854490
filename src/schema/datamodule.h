#pragma once

#include "platform/db/connection.h"
#include "platform/db/query.h"

#include <QColor>
#include <QHash>
#include <QString>
#include <QStringList>
#include <exception>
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

    // The handler of every unhandled error: a database that cannot be read ends the program
    // after the database-format message; any other message is shown in lower case.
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

// The text of the database-format message.
extern const char* const databaseFormatMessage;

// The SQL operations every form uses; they act on F_DataModule.
void setQuerySQL(db::Query& query, const db::Statement& statement);
QString getValue(const db::Statement& select);
QString getValueZT(const db::Statement& select);
void execSQL(const db::Statement& statement);
void openSelect(const db::Statement& select);
void openQuery(db::Query& query, const db::Statement& select);
void dropTableIfExists(const QString& table);
void connectDatabase(const QString& fileName);
void connectCatalog();
void closeCatalog();
void openExcelConnection(const QString& path);
void closeExcelConnection();
// The table names of XLSConn, one per sheet in order; reading them connects it. A workbook that
// cannot be read raises sheet::SheetError with a message for the user and connects nothing.
QStringList excelTableNames();

} // namespace schema
