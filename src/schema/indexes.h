#pragma once

#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace schema {

// The number of digits in a text column, as an expression of the engines' own functions that
// an index can hold (null for null).
QString digitCountExpression(const QString& column);

// The index statements created with a table (empty for most tables). Indexes change no column
// and no result, only the speed of the look-ups that walk one key in order.
QStringList indexStatementsOf(const QString& table);

// The index statements of the tables that exist but lack one of their indexes: what a database
// made before an index was listed needs, after the drops of the indexes a later one replaced.
// Only the index's own columns are checked.
QStringList missingIndexStatements(db::Connection& connection);

} // namespace schema
