#pragma once

#include "platform/db/resultset.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <stdexcept>

namespace db {
class Connection;
}

namespace sheet {

// A workbook that cannot be read (damaged, foreign, missing) or written. The message is meant
// for the user and names the file.
class SheetError : public std::runtime_error {
public:
    explicit SheetError(const QString& message);
    const QString& message() const { return message_; }

private:
    QString message_;
};

// The cells of one sheet as the file holds them: rows of values from the first used row on,
// each as long as the widest row. Numbers are doubles, texts QString, dates "yyyy-MM-dd"
// (with " hh:mm:ss" when the cell has a time), empty cells null.
struct SheetCells {
    QString name;
    QVector<QVector<QVariant>> rows;
};

// The names of the sheets in workbook order. The reader is chosen by the file's content
// (the legacy binary format or the XML workbook), whatever its extension says.
QStringList sheetNames(const QString& path);
SheetCells readSheetCells(const QString& path, int sheetIndex);

// A sheet as rows under its header row: the first row gives the column names (an empty
// heading becomes "F" + column number, a repeated one gets a number appended); a column
// holding only numbers is a number column ("real"), any other is text with numbers in their
// plain decimal form. Trailing empty rows are dropped.
db::ResultSet rowsUnderHeader(const SheetCells& cells);

// The sheets of the workbook loaded as tables into an empty database (an in-memory one),
// so that the import reads them with "select * from [sheet]". Returns the table names in
// sheet order; characters that could end a bracketed name are replaced, so a returned name
// can be put between brackets safely.
QStringList loadIntoDatabase(const QString& path, db::Connection& target);
// The table name under which a sheet of that name is loaded.
QString tableNameOfSheet(const QString& sheetName);

// One sheet to write: headings, then rows of values (numbers written as numbers, null as an
// empty cell, anything else as text). numberFormats, when given, holds a spreadsheet number
// format per column ("0.00") for its number cells.
struct SheetToWrite {
    QString name;
    QStringList header;
    QVector<QVector<QVariant>> rows;
    QStringList numberFormats;
};

// Writes an .xlsx workbook with the sheets in order, replacing an existing file.
void writeWorkbook(const QString& path, const QVector<SheetToWrite>& sheets);

} // namespace sheet
