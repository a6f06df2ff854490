#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace db {
class Connection;
struct SubstringIndex;
} // namespace db

namespace schema {

// The number of digits in a text column, as an expression of the engines' own functions that
// an index can hold (null for null).
QString digitCountExpression(const QString& column);

// The goods' names and pinyin codes, in which the till's goods search looks for a typed code.
const db::SubstringIndex& goodsTextIndex();

// The statements of a table's substring index on the connection's engine (none for most tables),
// made with the table.
QStringList substringIndexStatementsOf(const db::Connection& connection, const QString& table);

// The stock ledger's rows that set a goods' last cost, and those that set its last supplier: each
// held by a partial index of the goods in id order, which a condition of this very text uses.
inline constexpr const char* lastCostRows = "gl_flag in ('cj', 'qc', 'sc', 'jg', 'pl')";
inline constexpr const char* lastPurchaseRows = "gl_flag='cj'";

// The index statements created with a table (empty for most tables). Indexes change no column
// and no result, only the speed of the look-ups that walk one key in order.
QStringList indexStatementsOf(const QString& table);

// The unique indexes that allow one header a document number, made with the table (empty for
// most tables), and their names. They are not part of indexStatementsOf: a copy of a database
// (a backup, an account set) carries its rows as they are, and the upgrade adds the guards.
QStringList numberGuardStatementsOf(const QString& table);
QStringList numberGuardNamesOf(const QString& table);

// The part of each page (in percent) a table keeps free for the rows its updates rewrite: the
// ledgers whose running balances every back-dated posting rewrites from its date on; 0 for the
// others. Like an index it changes no row, only the cost of those rewrites.
int pageRoomOf(const QString& table);
// The tables that keep room, with their percent.
const QHash<QString, int>& pageRooms();

// The index statements of the tables that exist but lack one of their indexes: what a database
// made before an index was listed needs, after the drops of the indexes a later one replaced.
// Only the index's own columns are checked. A substring index that is not complete is made afresh.
// A number guard is left out while its table holds two rows under one number.
QStringList missingIndexStatements(db::Connection& connection);
// The same for the columns of each table as db::columnNamesByTable has read them.
QStringList missingIndexStatements(db::Connection& connection, const QHash<QString, QStringList>& tables);

} // namespace schema
