#include "platform/sheet/workbook.h"

#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "platform/db/valuetext.h"
#include "platform/sheet/readers.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace sheet {

SheetError::SheetError(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message) {}

namespace detail {

void failUnreadable(const QString& path, const QString& reason) {
    QString message =
        QString("无法读取文件“%1”：文件已损坏或不是Excel工作簿。").arg(QFileInfo(path).fileName());
    if (!reason.isEmpty()) message += "（" + reason + "）";
    throw SheetError(message);
}

} // namespace detail

namespace {

enum class Kind { Xls, Xlsx };

// The extension may lie (a renamed file), so the first bytes decide.
Kind kindOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw SheetError(QString("无法打开文件“%1”。").arg(QFileInfo(path).fileName()));
    const QByteArray head = file.read(8);
    if (head.startsWith("PK\x03\x04")) return Kind::Xlsx;
    if (head == QByteArray::fromHex("d0cf11e0a1b11ae1")) return Kind::Xls;
    detail::failUnreadable(path);
}

bool isEmptyValue(const QVariant& value) {
    return value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty());
}

bool isEmptyRow(const QVector<QVariant>& row) {
    for (const QVariant& value : row)
        if (!isEmptyValue(value)) return false;
    return true;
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

QString quotedName(const QString& name) {
    QString quoted = name;
    quoted.replace('"', "\"\"");
    return '"' + quoted + '"';
}

} // namespace

QStringList sheetNames(const QString& path) {
    return kindOf(path) == Kind::Xlsx ? detail::xlsxSheetNames(path) : detail::xlsSheetNames(path);
}

SheetCells readSheetCells(const QString& path, int sheetIndex) {
    return kindOf(path) == Kind::Xlsx ? detail::xlsxSheetCells(path, sheetIndex)
                                      : detail::xlsSheetCells(path, sheetIndex);
}

db::ResultSet rowsUnderHeader(const SheetCells& cells) {
    int first = 0;
    while (first < cells.rows.size() && isEmptyRow(cells.rows.at(first)))
        ++first;
    int end = int(cells.rows.size());
    while (end > first && isEmptyRow(cells.rows.at(end - 1)))
        --end;
    if (first >= end) return db::ResultSet();

    const QVector<QVariant>& heading = cells.rows.at(first);
    const int width = int(heading.size());
    QVector<db::ResultSet::Column> columns;
    QSet<QString> taken;
    for (int c = 0; c < width; ++c) {
        QString name = textOf(heading.at(c)).trimmed();
        if (name.isEmpty()) name = QString("F%1").arg(c + 1);
        const QString base = name;
        for (int n = 1; taken.contains(name.toLower()); ++n)
            name = base + QString::number(n);
        taken.insert(name.toLower());
        columns.append({name, "text"});
    }

    QVector<bool> numeric(width, true);
    for (int r = first + 1; r < end; ++r)
        for (int c = 0; c < width; ++c) {
            const QVariant& value = cells.rows.at(r).value(c);
            if (!isEmptyValue(value) && !isNumber(value)) numeric[c] = false;
        }
    for (int c = 0; c < width; ++c)
        if (numeric[c]) columns[c].declaredType = "real";

    QVector<QVector<QVariant>> rows;
    rows.reserve(end - first - 1);
    for (int r = first + 1; r < end; ++r) {
        QVector<QVariant> row(width);
        for (int c = 0; c < width; ++c) {
            const QVariant& value = cells.rows.at(r).value(c);
            if (isEmptyValue(value)) continue;
            row[c] = numeric[c] ? QVariant(value.toDouble()) : QVariant(textOf(value));
        }
        rows.append(std::move(row));
    }
    return db::ResultSet(std::move(columns), std::move(rows));
}

QString tableNameOfSheet(const QString& sheetName) {
    QString name = sheetName;
    for (QChar& c : name)
        if (c == '[' || c == ']' || c == '"' || c == '`' || c.category() == QChar::Other_Control) c = '_';
    return name.isEmpty() ? QString("_") : name;
}

QStringList loadIntoDatabase(const QString& path, db::Connection& target) {
    const QStringList sheets = sheetNames(path);
    QStringList tables;
    db::Transaction tx(target);
    for (int i = 0; i < sheets.size(); ++i) {
        QString table = tableNameOfSheet(sheets.at(i));
        while (tables.contains(table, Qt::CaseInsensitive))
            table += '_';
        const db::ResultSet rows = rowsUnderHeader(readSheetCells(path, i));
        QStringList definitions;
        QStringList marks;
        for (const db::ResultSet::Column& column : rows.columns()) {
            definitions << quotedName(column.name) + ' ' + column.declaredType;
            marks << "?";
        }
        // A sheet without a header row still lists as a table, with one empty column.
        if (definitions.isEmpty()) definitions << "\"F1\" text";
        target.exec(QString("create table %1 (%2)").arg(quotedName(table), definitions.join(", ")));
        if (!marks.isEmpty()) {
            const QString insert =
                QString("insert into %1 values (%2)").arg(quotedName(table), marks.join(", "));
            for (const QVector<QVariant>& row : rows.rows())
                target.exec(db::Statement(insert, QVariantList(row.begin(), row.end())));
        }
        tables << table;
    }
    tx.commit();
    return tables;
}

} // namespace sheet
