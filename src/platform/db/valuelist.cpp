/*
 * Packs lists of texts and blocks of rows into one or a few bound values and writes the SQL that
 * unpacks them. Each select or condition goes with one value format, chosen by
 * connection.handle(): with a handle the SQL reads JSON through json_each, without one it uses the
 * server's JSON and array functions. For rowList, numberOf, wholeNumberOf and textOf first bring a
 * cell to its ListType, then jsonCell or arrayCell writes it, so a text that is no number becomes
 * NULL on both engines.
 */
#include "platform/db/valuelist.h"

#include "platform/db/connection.h"
#include "platform/db/valuetext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>
#include <optional>

namespace db {

QString textListSelect(const Connection& connection) {
    // Both engines read a JSON array of texts as rows: the list travels as one text value.
    if (connection.handle()) return "select value as item from json_each(?)";
    return "select json_array_elements_text(cast(? as json)) as item";
}

// An empty list becomes "[]", which both selects read as no rows, so the condition simply matches
// nothing.
QVariant textListValue(const QStringList& texts) {
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(texts)).toJson(QJsonDocument::Compact));
}

// Both forms with `fixed` put its placeholder before the list's, so one order of values serves
// either engine. The two names go into the SQL as written and must be column names, not input.
QString textListCondition(const Connection& connection, const QString& column, const QString& fixed) {
    if (connection.handle()) {
        if (fixed.isEmpty()) return column + " in (select value from json_each(?))";
        return "(" + column + ", " + fixed + ") in (select value, ? from json_each(?))";
    }
    // An array the server compares in its index; a subquery in an "in" list is planned as a join,
    // which may read the table whole.
    const QString listed = column + " = any(array(select json_array_elements_text(cast(? as json))))";
    return fixed.isEmpty() ? listed : fixed + " = ? and " + listed;
}

namespace {

// A value as a number, as the engines take one bound into a number column: a text that reads as
// a number is that number, the switch words 1 and 0; anything else (the empty text too) none.
std::optional<double> numberOf(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? 1.0 : 0.0;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    default: {
        const QString text = value.toString().trimmed();
        if (text.compare("true", Qt::CaseInsensitive) == 0) return 1.0;
        if (text.compare("false", Qt::CaseInsensitive) == 0) return 0.0;
        bool ok = false;
        const double number = text.toDouble(&ok);
        if (!ok) return std::nullopt;
        return number;
    }
    }
}

// A value as a 64-bit integer, or none when it has a fraction or does not fit: "12" and "12.0"
// both give 12, "12.5" gives none.
std::optional<qint64> wholeNumberOf(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return value.toLongLong();
    default:
        break;
    }
    // Text is read as an integer first because a double loses digits past 2^53: "9007199254740993"
    // stays exact here but would change by way of numberOf.
    if (value.typeId() == QMetaType::QString) {
        bool ok = false;
        const qint64 whole = value.toString().trimmed().toLongLong(&ok);
        if (ok) return whole;
    }
    const std::optional<double> number = numberOf(value);
    // The bound lies just under 2^63 (about 9.22e18), so the conversion below cannot overflow,
    // which would be undefined.
    if (!number || !std::isfinite(*number) || *number != std::trunc(*number) || std::fabs(*number) >= 9.2e18)
        return std::nullopt;
    return qint64(*number);
}

// A switch becomes 1 or 0, since QVariant would write it as "true" or "false".
QString textOf(const QVariant& value) {
    QString text = value.typeId() == QMetaType::Bool ? QString(value.toBool() ? "1" : "0") : value.toString();
    // A NUL character goes nowhere, as with every bound text.
    return text.remove(QChar(0));
}

bool isText(const QVariant& value) {
    const int type = value.typeId();
    return type != QMetaType::Bool && type != QMetaType::Int && type != QMetaType::UInt &&
           type != QMetaType::LongLong && type != QMetaType::ULongLong && type != QMetaType::Double &&
           type != QMetaType::Float;
}

// One cell of the server's array literal.
QString arrayCell(ListType type, const QVariant& value) {
    if (!value.isValid() || value.isNull()) return "NULL";
    switch (type) {
    case ListType::Text: {
        QString text = textOf(value);
        // Backslashes are doubled before quotes are escaped; the other way round, the backslash
        // added for a quote would be doubled too. The cell a"b\c becomes "a\"b\\c", and the quotes
        // around it keep a text NULL apart from the bare NULL of a missing value.
        text.replace('\\', "\\\\").replace('"', "\\\"");
        return '"' + text + '"';
    }
    case ListType::Real: {
        const std::optional<double> number = numberOf(value);
        if (!number) return "NULL";
        const double stored = roundToStorage(*number);
        if (!std::isfinite(stored)) return "NULL";
        // Whole numbers go through an integer so that they are written without an exponent; the
        // others take 17 digits, enough to read back the same double.
        if (stored == std::trunc(stored) && std::fabs(stored) < 9.2e18)
            return QString::number(qint64(stored));
        return QString::number(stored, 'g', 17);
    }
    case ListType::Integer: {
        const std::optional<qint64> whole = wholeNumberOf(value);
        return whole ? QString::number(*whole) : QString("NULL");
    }
    }
    return "NULL";
}

// One cell of the file's list: a real as its millionths, which the statement divides back, so
// that the file stores the very double a bound value would give.
QJsonValue jsonCell(ListType type, const QVariant& value) {
    if (!value.isValid() || value.isNull()) return QJsonValue::Null;
    switch (type) {
    case ListType::Text:
        if (isText(value)) return textOf(value);
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
            return roundToStorage(value.toDouble());
        // Only a switch or an integer type gets here, and wholeNumberOf has a result for each of
        // them, so the dereference holds.
        return *wholeNumberOf(value);
    case ListType::Real: {
        const std::optional<double> number = numberOf(value);
        if (!number || !std::isfinite(*number)) return QJsonValue::Null;
        const double millionths = std::round(*number * 1e6);
        // Past this the millionths no longer fit 64 bits, so an amount from about 9.2e12 either
        // way becomes NULL.
        if (std::fabs(millionths) >= 9.2e18) return QJsonValue::Null;
        return qint64(millionths);
    }
    case ListType::Integer: {
        const std::optional<qint64> whole = wholeNumberOf(value);
        if (whole) return *whole;
        return QJsonValue::Null;
    }
    }
    return QJsonValue::Null;
}

} // namespace

RowList rowList(const Connection& connection, const QVector<ListType>& types,
                const QVector<QVariantList>& rows) {
    RowList list;
    QStringList columns;
    if (connection.handle()) {
        for (int c = 0; c < types.size(); ++c) {
            const QString cell = QString("r.value ->> %1").arg(c);
            // Undoes the scaling in jsonCell: 1.2345678 travels as 1234568 and is read as
            // 1.234568. The divisor is written as a real because an integer one would cut off the
            // fraction.
            columns << (types.at(c) == ListType::Real ? "(" + cell + ") / 1000000.0" : cell) +
                           QString(" as column%1").arg(c + 1);
        }
        list.select = "select " + columns.join(", ") + " from json_each(?) r";
        QJsonArray all;
        for (const QVariantList& row : rows) {
            QJsonArray cells;
            // value(c) gives an invalid QVariant past the row's end, which jsonCell turns into
            // null; the server's branch relies on the same.
            for (int c = 0; c < types.size(); ++c)
                cells.append(jsonCell(types.at(c), row.value(c)));
            all.append(cells);
        }
        list.values << QString::fromUtf8(QJsonDocument(all).toJson(QJsonDocument::Compact));
        return list;
    }
    QStringList arrays, names;
    for (int c = 0; c < types.size(); ++c) {
        // Indexed by the number of the ListType, so the order must follow the enum's declaration.
        static const char* const typeNames[] = {"text", "real", "bigint"};
        arrays << QString("cast(? as %1 array)").arg(typeNames[int(types.at(c))]);
        names << QString("column%1").arg(c + 1);
        QStringList cells;
        cells.reserve(rows.size());
        for (const QVariantList& row : rows)
            cells << arrayCell(types.at(c), row.value(c));
        // Each array gets one cell per row, NULL included, so all have the same length and unnest
        // lines the columns up again.
        list.values << '{' + cells.join(',') + '}';
    }
    list.select = "select " + names.join(", ") + " from unnest(" + arrays.join(", ") + ") as listed(" +
                  names.join(", ") + ")";
    return list;
}

} // namespace db
