#pragma once

#include "platform/db/resultset.h"
#include "platform/os/usermessage.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>
#include <stdexcept>

namespace db {
class Connection;
}

namespace sheet {

// A workbook that cannot be read (damaged, foreign, missing) or written. The message is meant
// for the user and names the file.
class SheetError : public os::UserMessage {
public:
    explicit SheetError(const QString& message);
};

// What a workbook may ask of the reader. A file past one of these is refused with a
// SheetError rather than read: the bounds keep a damaged or hostile file from taking the
// memory or the time of the program. They count what the file holds, never the time a read
// takes, so that a workbook reads or is refused alike however busy the machine is.
namespace limits {
// The format's own bounds of a sheet (a reference past XFD1048576 is refused).
constexpr int rows = 1048576;
constexpr int columns = 16384;
// The inflated bytes of all the parts read from one .xlsx package together, and of each of its
// parts that list the sheets, the relations and the styles (real ones hold a few hundred KB).
// A part is bounded by what it inflates to, not by its compression: a column of one repeated
// character compresses a thousand times over and is still a good workbook.
constexpr qint64 inflatedBytes = qint64(256) << 20;
// The entries of the package's directory, which the zip library holds in memory (some 300 bytes
// each) before a part is read; a workbook has a few per sheet and per picture.
constexpr qint64 zipEntries = 16384;
constexpr qint64 listPartBytes = qint64(16) << 20;
// A sheet loaded as a table: its columns and the cells of its area (rows times columns). Each
// cell of the area is a value in memory (32 bytes) whether the sheet holds it or not, so a header
// far to the right over rows of one cell costs as much as a full sheet: the area is bounded to
// 128 MB of values (a hundred thousand rows of forty columns).
constexpr int tableColumns = 2000;
constexpr qint64 tableCells = qint64(4) << 20;
// The area a sheet may declare before its rows are read: a legacy sheet that reaches the format's
// last cell declares 65,536 rows by 256 columns and may hold few cells, which alone are loaded.
constexpr qint64 declaredCells = qint64(16) << 20;
// The cells of one sheet that hold a value, and the characters of one cell's text (the
// format's own bound).
constexpr int cells = 1000000;
constexpr int cellText = 32767;
// The elements of one part: eight for each cell of the largest sheet read. With the bytes of the
// parts bounded, this bounds the work of reading a part (the XML reader takes about a second and
// a half for this many on a current machine).
constexpr qint64 xmlElements = qint64(8) << 20;
// An XML part's attributes on one element and the depth of its elements, and the bytes of one
// piece of markup, which the XML reader takes whole: an attribute's value, a tag with its
// attributes, a comment or a processing instruction. Real workbooks stay far inside all of them.
constexpr int xmlAttributes = 256;
constexpr int xmlDepth = 64;
// The namespace declarations in scope at once (a real part declares a dozen at its root), and
// what the XML reader does for the start tags of one part: for each, the declarations in scope
// times one and its prefixed attributes, plus the pairs of its attributes. A real sheet of a
// million cells costs a few tens of millions of these; the bound is about a second of reading.
constexpr int xmlNamespaces = 1024;
constexpr qint64 xmlWork = qint64(128) << 20;
constexpr qint64 xmlAttributeBytes = qint64(1) << 20;
constexpr qint64 xmlTagBytes = qint64(4) << 20;
constexpr qint64 xmlMarkupBytes = qint64(64) << 10;
// The shared strings of a workbook: how many (a sheet holds at most `cells` values), and their
// characters together (32 MB of text in memory).
constexpr qint64 sharedStrings = qint64(1) << 20;
constexpr qint64 sharedStringCharacters = qint64(16) << 20;
// The number formats a workbook defines (Excel keeps to about 250) and the characters of the
// code of one (Excel keeps to 255).
constexpr int numberFormats = 4096;
constexpr int formatCode = 1024;
// A legacy workbook file may be this large (its workbook stream is the one copy of it held).
constexpr qint64 legacyFileBytes = qint64(64) << 20;
} // namespace limits

// The cells of one sheet that hold a value, as the file holds them; empty cells take no room,
// so a sheet with one cell at A1 and one at XFD1048576 holds two cells. Rows and columns count
// from zero at the sheet's first row and column. Numbers are doubles, texts QString, dates
// "yyyy-MM-dd" (with " hh:mm:ss" when the cell has a time).
class SheetCells {
public:
    struct Cell {
        int row;
        int column;
        QVariant value;
    };

    QString name;

    // Cells may be set in any order; a later value for the same cell replaces the earlier.
    void set(int row, int column, const QVariant& value);
    // The cells in row order, then column order.
    const QVector<Cell>& cells() const;
    bool isEmpty() const { return cells_.isEmpty(); }
    // One past the last row and the last column that hold a cell.
    int rowCount() const { return rowCount_; }
    int columnCount() const { return columnCount_; }
    QVariant value(int row, int column) const;
    // A row as wide as the widest: columnCount() values, null where a cell is empty.
    QVector<QVariant> row(int row) const;

private:
    void putInOrder() const;
    mutable QVector<Cell> cells_;
    mutable bool ordered_ = true;
    int rowCount_ = 0;
    int columnCount_ = 0;
};

// A workbook open for reading: the package and its lists (sheets, shared strings, styles) are
// read once, however many sheets are read from it. The reader is chosen by the file's content
// (the legacy binary format or the XML workbook), whatever its extension says. A file that
// cannot be read raises SheetError, with a message that names the file.
class WorkbookReader {
public:
    class Format;
    explicit WorkbookReader(const QString& path);
    ~WorkbookReader();
    WorkbookReader(const WorkbookReader&) = delete;
    WorkbookReader& operator=(const WorkbookReader&) = delete;

    // The names of the sheets in workbook order.
    QStringList sheetNames() const;
    SheetCells sheetCells(int sheetIndex);

private:
    std::unique_ptr<Format> format_;
};

// One-off reads of a workbook (each opens the file anew).
QStringList sheetNames(const QString& path);
SheetCells readSheetCells(const QString& path, int sheetIndex);

// A sheet as rows under its header row: the first row that holds a cell gives the column
// names (an empty heading becomes "F" + column number, a repeated one gets a number
// appended); a column holding only numbers is a number column ("real"), any other is text with
// numbers in their plain decimal form. Rows without any value are left out. A sheet wider than
// limits::tableColumns or with more than limits::tableCells in its area is refused, naming
// `file` (the workbook's file name) when given.
db::ResultSet rowsUnderHeader(const SheetCells& cells, const QString& file = QString());

// The sheets of the workbook loaded as tables into an empty database (an in-memory one),
// so that the import reads them with "select * from [sheet]". Returns the table names in
// sheet order (see tableNameOfSheet; a repeated name gets a number appended). A sheet that
// cannot be loaded raises SheetError and loads nothing.
QStringList loadIntoDatabase(const QString& path, db::Connection& target);
// The table name under which a sheet of that name is loaded: characters that could end a
// bracketed or quoted name are replaced, and a name that the database reserves for itself
// ("sqlite_…") gets a leading "_", so a returned name can be put between brackets safely.
QString tableNameOfSheet(const QString& sheetName);

// One sheet to write: headings, then rows of values (numbers written as numbers, a QDate or a
// QDateTime as a date cell, null as an empty cell, anything else as text). numberFormats, when
// given, holds a spreadsheet number format per column ("0.00") for its number cells.
struct SheetToWrite {
    QString name;
    QStringList header;
    QVector<QVector<QVariant>> rows;
    QStringList numberFormats;
};

// Writes an .xlsx workbook with the sheets in order, replacing an existing file only once the
// new one is complete (it keeps the older file's permissions); a failure (a full disk, a folder
// that cannot be written, more rows than a sheet holds) leaves the older file as it was and
// raises SheetError saying so, naming the file. What the format cannot hold is changed, not
// refused: characters no workbook can store and NULs are left out, a text is cut at 32,767
// characters, a number that is not finite is written as an empty cell and one past the largest a
// spreadsheet takes as text. Returns a note for the
// user on each kind of change made (empty: every value was written as it is).
QStringList writeWorkbook(const QString& path, const QVector<SheetToWrite>& sheets);

} // namespace sheet
