#pragma once

#include <QString>

namespace schema {
struct TableLayout;
}

namespace business {

// Table and column names that a caller passes as text (always from its own constants) are
// checked against the known layouts before they are put into SQL text; a name that is not
// known raises db::DbError.
const schema::TableLayout& requireTable(const QString& table);
// The column's name; "id" is a column of every table.
QString requireColumn(const QString& table, const QString& column);
QString requireColumn(const schema::TableLayout& layout, const QString& column);
// " order by ..." for a list of the table's columns, each optionally followed by asc or desc;
// empty text for an empty order.
QString orderClause(const QString& table, const QString& order);

} // namespace business
