/*
 * Reads spreadsheet workbooks and turns their sheets into result sets or database tables.
 * WorkbookReader picks a format reader from the file's first bytes and forwards its calls to it. A
 * sheet comes back as SheetCells, a sparse list that puts itself in order on the first lookup
 * after out-of-order sets. SheetTable interprets that list as a heading row with typed columns,
 * then hands the rows one at a time to rowsUnderHeader, which collects them, or to
 * loadIntoDatabase, which inserts them within one transaction. The detail helpers word the
 * refusals, bound a sheet's declared size, and recognise and convert date numbers.
 */
#include "platform/sheet/workbook.h"

#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/transaction.h"
#include "platform/db/valuetext.h"
#include "platform/sheet/readers.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace sheet {

SheetError::SheetError(const QString& message) : os::UserMessage(message) {}

namespace detail {

// Ends only by throwing. formatOf relies on that: it calls this as its last statement and has no
// value to return after it.
void failUnreadable(const QString& path, const QString& reason) {
    QString message =
        QString("无法读取文件“%1”：文件已损坏或不是Excel工作簿。").arg(QFileInfo(path).fileName());
    if (!reason.isEmpty()) message += "（" + reason + "）";
    throw SheetError(message);
}

void failTooLarge(const QString& path, const QString& reason) {
    throw SheetError(QString("无法读取文件“%1”：%2。文件可能已损坏，或不是正常的Excel工作簿。")
                         .arg(QFileInfo(path).fileName(), reason));
}

bool isDateFormatCode(QString code) {
    // Strips what is literal or directive rather than a date field: quoted text, bracketed
    // sections, and the character after a backslash, underscore or asterisk. So [Red]0.00"days"
    // shrinks to 0.00 and is no date, although both "Red" and "days" contain a d.
    static const QRegularExpression quoted(R"("[^"]*"|\[[^\]]*\]|\\.|_.|\*.)");
    code.remove(quoted);
    code = code.toLower();
    // The letter m is not tested, so a code whose only field is m does not count as a date;
    // yyyy-mm-dd does, through its y and d.
    return code.contains('y') || code.contains('d') || code.contains('h') || code.contains('s') ||
           code.contains(QString::fromUtf8("年")) || code.contains(QString::fromUtf8("日"));
}

bool isBuiltinDateFormat(int id) {
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
           (id >= 50 && id <= 58);
}

// Returns text for a date and the unchanged double for a serial outside the range. In the 1900
// system 45000 gives "2023-03-15" and 45000.5 gives "2023-03-15 12:00:00".
QVariant dateValue(double serial, bool date1904) {
    // 2958466 is 10000-01-01 in the 1900 system; past it (or not a number) no date is meant.
    if (!std::isfinite(serial) || serial < 0 || serial >= 2958466) return serial;
    // The 1900 origin is 30 December 1899 so that serials from 61 on need no correction: 61 days
    // after it is 1 March 1900. Serial 1 takes the extra day added below and becomes 1 January
    // 1900.
    const QDate origin = date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    qint64 days = qint64(std::floor(serial));
    // The 1900 system counts a 29 February 1900 that never was.
    if (!date1904 && serial < 61) days += 1;
    // Rounding to whole seconds hides the binary error of the fraction. It can yield the full
    // 86400, which addSecs carries into the next day.
    const qint64 seconds = qRound64((serial - std::floor(serial)) * 86400.0);
    const QDateTime moment = QDateTime(origin.addDays(days), QTime(0, 0)).addSecs(seconds);
    if (moment.time() == QTime(0, 0)) return moment.date().toString("yyyy-MM-dd");
    return moment.toString("yyyy-MM-dd hh:mm:ss");
}

void checkDeclaredExtent(const QString& path, const QString& sheet, qint64 rows, qint64 columns) {
    // This test comes first so that the product below stays small: within the format's bounds rows
    // * columns is at most 2^34, far inside qint64.
    if (rows > limits::rows || columns > limits::columns)
        failTooLarge(
            path,
            QString("工作表“%1”声明的范围（%2行×%3列）超出了工作表的范围").arg(sheet).arg(rows).arg(columns));
    // The comparison is strict: 65,536 rows by 256 columns is exactly 16,777,216 cells, the limit
    // itself, and passes.
    if (columns > limits::tableColumns || rows * columns > limits::declaredCells)
        failTooLarge(
            path,
            QString("工作表“%1”声明的范围（%2行×%3列）超过可以导入的大小").arg(sheet).arg(rows).arg(columns));
}

} // namespace detail

// Only appends, leaving sorting and duplicates to putInOrder. Comparing with the last cell is
// enough, because while ordered_ holds that cell is the furthest one; setting the same cell again
// also clears the flag, so that the duplicate gets merged.
void SheetCells::set(int row, int column, const QVariant& value) {
    if (!cells_.isEmpty()) {
        const Cell& last = cells_.constLast();
        if (row < last.row || (row == last.row && column <= last.column)) ordered_ = false;
    }
    cells_.append({row, column, value});
    rowCount_ = std::max(rowCount_, row + 1);
    columnCount_ = std::max(columnCount_, column + 1);
}

void SheetCells::putInOrder() const {
    if (ordered_) return;
    auto before = [](const Cell& a, const Cell& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    };
    // The sort must be stable: equal positions keep the order in which they were set, which lets
    // the loop below keep the latest. Setting (0,1)=a, (0,0)=b, (0,1)=c sorts to b, a, c and
    // leaves b, c.
    std::stable_sort(cells_.begin(), cells_.end(), before);
    // Of the values set for one cell, the last one set stands.
    QVector<Cell> unique;
    unique.reserve(cells_.size());
    for (const Cell& cell : std::as_const(cells_)) {
        if (!unique.isEmpty() && unique.constLast().row == cell.row &&
            unique.constLast().column == cell.column)
            unique.last() = cell;
        else
            unique.append(cell);
    }
    cells_ = std::move(unique);
    ordered_ = true;
}

const QVector<SheetCells::Cell>& SheetCells::cells() const {
    putInOrder();
    return cells_;
}

// Binary search, hence the ordering first. A position that holds no cell, even one outside the
// sheet, gives a null QVariant.
QVariant SheetCells::value(int row, int column) const {
    putInOrder();
    const auto found =
        std::lower_bound(cells_.cbegin(), cells_.cend(), std::pair(row, column),
                         [](const Cell& cell, const std::pair<int, int>& at) {
                             return cell.row != at.first ? cell.row < at.first : cell.column < at.second;
                         });
    if (found == cells_.cend() || found->row != row || found->column != column) return QVariant();
    return found->value;
}

QVector<QVariant> SheetCells::row(int row) const {
    putInOrder();
    QVector<QVariant> values(columnCount_);
    auto at = std::lower_bound(cells_.cbegin(), cells_.cend(), row,
                               [](const Cell& cell, int wanted) { return cell.row < wanted; });
    // The column index always fits, since set() keeps columnCount_ above every column stored. A
    // row without cells comes back as all nulls.
    for (; at != cells_.cend() && at->row == row; ++at)
        values[at->column] = at->value;
    return values;
}

namespace {

// The extension may lie (a renamed file), so the first bytes decide.
std::unique_ptr<WorkbookReader::Format> formatOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw SheetError(QString("无法打开文件“%1”。").arg(QFileInfo(path).fileName()));
    // A file shorter than eight bytes gives a shorter array, so an empty file matches neither
    // signature and is refused as unreadable.
    const QByteArray head = file.read(8);
    file.close();
    if (head.startsWith("PK\x03\x04")) return detail::openXlsx(path);
    if (head == QByteArray::fromHex("d0cf11e0a1b11ae1")) return detail::openXls(path);
    detail::failUnreadable(path);
}

// Zero is a value, not an empty one; only null and the empty string count as empty.
bool isEmptyValue(const QVariant& value) {
    return value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty());
}

bool isNumber(const QVariant& value) {
    const int type = value.typeId();
    return type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong;
}

QString textOf(const QVariant& value) {
    if (value.isNull()) return QString();
    if (isNumber(value)) return db::plainNumber(value.toDouble());
    return value.toString();
}

// Doubles inner quotes so the name stays one SQL identifier: a"b becomes "a""b".
QString quotedName(const QString& name) {
    QString quoted = name;
    quoted.replace('"', "\"\"");
    return '"' + quoted + '"';
}

// A sheet read as a table: the heading row, the columns it gives, and the rows under it, which
// are walked one at a time so that only the table's own values are ever made.
class SheetTable {
public:
    // `file` names the workbook in a refusal (empty: the sheet alone).
    SheetTable(const SheetCells& cells, const QString& file) : cells_(cells) {
        const QVector<SheetCells::Cell>& all = cells.cells();
        qsizetype i = 0;
        // Cells holding only empty strings do not make a heading row, so the search goes on to the
        // first real value. If there is none, columns_ stays empty and forEachRow passes on no
        // rows.
        while (i < all.size() && isEmptyValue(all.at(i).value))
            ++i;
        if (i == all.size()) return;
        headingRow_ = all.at(i).row;
        first_ = i;
        int width = 0;
        QSet<int> rowsWithValues;
        // Width and row count come from non-empty cells only, so stray empty strings far to the
        // right neither widen the table nor push it over the limits.
        for (qsizetype j = i; j < all.size(); ++j)
            if (!isEmptyValue(all.at(j).value)) {
                width = std::max(width, all.at(j).column + 1);
                rowsWithValues.insert(all.at(j).row);
            }
        const QString where = file.isEmpty() ? QString() : QString("文件“%1”的").arg(file);
        if (width > limits::tableColumns)
            throw SheetError(QString("%1工作表“%2”有%3列，超过可以导入的%4列。")
                                 .arg(where, cells.name)
                                 .arg(width)
                                 .arg(limits::tableColumns));
        // The heading row is in the set too, hence the minus one. The product is taken in qint64,
        // before any row is built.
        const qint64 records = rowsWithValues.size() - 1;
        if (records * width > limits::tableCells)
            throw SheetError(QString("%1工作表“%2”的数据过多（%3行×%4列），无法导入。")
                                 .arg(where, cells.name)
                                 .arg(records)
                                 .arg(width));

        QSet<QString> taken;
        QVector<QVariant> heading(width);
        // An empty cell may lie beyond the width computed above, so the column is checked before
        // indexing.
        for (qsizetype j = i; j < all.size() && all.at(j).row == headingRow_; ++j)
            if (all.at(j).column < width) heading[all.at(j).column] = all.at(j).value;
        for (int c = 0; c < width; ++c) {
            QString name = textOf(heading.at(c)).trimmed();
            if (name.isEmpty()) name = QString("F%1").arg(c + 1);
            const QString base = name;
            // Names are compared without regard to case, and each candidate is tested against all
            // names given so far: "Name", "name", "Name1" become "Name", "name1", "Name11".
            for (int n = 1; taken.contains(name.toLower()); ++n)
                name = base + QString::number(n);
            taken.insert(name.toLower());
            columns_.append({name, "real"});
        }
        for (qsizetype j = i; j < all.size(); ++j) {
            const SheetCells::Cell& cell = all.at(j);
            // One non-number turns the whole column to text. Dates arrive from dateValue as
            // strings, so a date column is text, while a column with a heading and no values stays
            // "real".
            if (cell.row != headingRow_ && !isEmptyValue(cell.value) && !isNumber(cell.value))
                columns_[cell.column].declaredType = "text";
        }
    }

    const QVector<db::ResultSet::Column>& columns() const { return columns_; }

    // Calls `take` with each row under the heading that holds a value, in the columns' types.
    template <class Take> void forEachRow(Take take) const {
        const QVector<SheetCells::Cell>& all = cells_.cells();
        const int width = int(columns_.size());
        qsizetype j = first_;
        while (j < all.size() && all.at(j).row == headingRow_)
            ++j;
        // One buffer serves all rows and is refilled for each, so `take` must copy what it wants
        // to keep beyond the call.
        QVector<QVariant> row(width);
        while (j < all.size()) {
            const int at = all.at(j).row;
            row.fill(QVariant());
            bool hasValue = false;
            for (; j < all.size() && all.at(j).row == at; ++j) {
                const SheetCells::Cell& cell = all.at(j);
                if (isEmptyValue(cell.value) || cell.column >= width) continue;
                hasValue = true;
                row[cell.column] = columns_.at(cell.column).declaredType == u"real"
                                       ? QVariant(cell.value.toDouble())
                                       : QVariant(textOf(cell.value));
            }
            if (hasValue) take(row);
        }
    }

private:
    // A reference, not a copy: the SheetCells must outlive this table and must not be changed,
    // since first_ is an index into its ordered list.
    const SheetCells& cells_;
    QVector<db::ResultSet::Column> columns_;
    int headingRow_ = -1;
    qsizetype first_ = 0;
};

} // namespace

WorkbookReader::WorkbookReader(const QString& path) : format_(formatOf(path)) {}

// Defined here rather than in the header, where Format is only declared: unique_ptr needs the
// complete type to destroy it.
WorkbookReader::~WorkbookReader() = default;

QStringList WorkbookReader::sheetNames() const {
    return format_->sheetNames();
}

SheetCells WorkbookReader::sheetCells(int sheetIndex) {
    return format_->sheetCells(sheetIndex);
}

QStringList sheetNames(const QString& path) {
    return WorkbookReader(path).sheetNames();
}

SheetCells readSheetCells(const QString& path, int sheetIndex) {
    return WorkbookReader(path).sheetCells(sheetIndex);
}

db::ResultSet rowsUnderHeader(const SheetCells& cells, const QString& file) {
    const SheetTable table(cells, file);
    QVector<QVector<QVariant>> rows;
    table.forEachRow([&rows](const QVector<QVariant>& row) { rows.append(row); });
    return db::ResultSet(table.columns(), std::move(rows));
}

QString tableNameOfSheet(const QString& sheetName) {
    QString name = sheetName;
    // Different sheet names can become equal here, as "a[" and "a]" both give "a_";
    // loadIntoDatabase tells them apart by numbering.
    for (QChar& c : name)
        if (c == '[' || c == ']' || c == '"' || c == '`' || c.category() == QChar::Other_Control) c = '_';
    if (name.isEmpty()) return QString("_");
    // The database keeps names beginning with "sqlite_" for itself.
    if (name.startsWith("sqlite_", Qt::CaseInsensitive)) name.prepend('_');
    return name;
}

QStringList loadIntoDatabase(const QString& path, db::Connection& target) {
    const QString file = QFileInfo(path).fileName();
    WorkbookReader reader(path);
    const QStringList sheets = reader.sheetNames();
    QStringList tables;
    QSet<QString> taken;
    db::Transaction tx(target);
    for (int i = 0; i < sheets.size(); ++i) {
        const QString base = tableNameOfSheet(sheets.at(i));
        QString table = base;
        // Sheets whose names reduce to "Data", "data" and "Data" become "Data", "data_2" and
        // "Data_3".
        for (int n = 2; taken.contains(table.toLower()); ++n)
            table = base + '_' + QString::number(n);
        taken.insert(table.toLower());

        const SheetCells cells = reader.sheetCells(i);
        const SheetTable rows(cells, file);
        QStringList definitions;
        QStringList marks;
        for (const db::ResultSet::Column& column : rows.columns()) {
            definitions << quotedName(column.name) + ' ' + column.declaredType;
            marks << "?";
        }
        // A sheet without a header row still lists as a table, with one empty column.
        if (definitions.isEmpty()) definitions << "\"F1\" text";
        try {
            // The two-argument form of arg fills both places in one pass, so a "%2" inside a sheet
            // name is not taken for a placeholder.
            target.exec(QString("create table %1 (%2)").arg(quotedName(table), definitions.join(", ")));
            // No marks means the sheet gave no columns; its table has just the substitute column
            // and gets no rows.
            if (!marks.isEmpty()) {
                const QString insert =
                    QString("insert into %1 values (%2)").arg(quotedName(table), marks.join(", "));
                rows.forEachRow([&](const QVector<QVariant>& row) {
                    target.exec(db::Statement(insert, QVariantList(row.begin(), row.end())));
                });
            }
        } catch (const db::DbError&) {
            // Covers a failed insert as well as a failed create. Refusals from reading the cells
            // or building the SheetTable arise outside the try and keep their own message.
            throw SheetError(
                QString("无法导入文件“%1”的工作表“%2”：该工作表的名称或标题行不能作为数据表使用。")
                    .arg(file, sheets.at(i)));
        }
        tables << table;
    }
    // Reached only when every sheet has loaded; an exception from any of them leaves the function
    // before the commit.
    tx.commit();
    return tables;
}

} // namespace sheet
