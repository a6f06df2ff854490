#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace db {

class Connection;

// A list of texts bound as one value, for "column in (<textListSelect>)" (or a subquery in FROM
// whose one column is `item`): the statement's text is
// the same whatever the list's length, so the server prepares it once, and a document of a hundred
// lines reads its goods in one statement rather than a hundred.
//   db.select(Statement("select … from t where c in (" + textListSelect(db) + ")",
//                       {textListValue(codes)}))
QString textListSelect(const Connection& connection);
QVariant textListValue(const QStringList& texts);
// The same list as a condition on an indexed column, "<column> in the list", which both engines
// answer from the column's index (the server compares an array with `= any`): bound with
// textListValue. With `fixed`, "and <fixed> = ?" too, answered from an index that begins with
// the listed column and then the fixed one (the file otherwise reads by the fixed column's own
// index, which may hold every row): bound with the fixed value, then the list.
QString textListCondition(const Connection& connection, const QString& column,
                          const QString& fixed = QString());

// A block of rows of the same columns bound as a few values, whatever the number of rows: one
// list per column on the server (read by `unnest`), one list of the rows on the file (read as
// textListSelect reads its list). A statement that carries rows this way keeps its text and its
// number of values for any number of rows, so it is prepared once and no message grows with it.
// Its select names the columns column1, column2, …, one row a row given, in their order:
//   const RowList list = rowList(db, {ListType::Integer, ListType::Real}, rows);
//   db.exec(Statement("update t set c=v.column2 from (" + list.select + ") v where t.id=v.column1",
//                     list.values));
// A value goes in as a bound value of the column's type would (reals rounded to the places a
// stored amount keeps; a text that is no number is no number); a row shorter than the types is
// filled up with NULL.
enum class ListType { Text, Real, Integer };
struct RowList {
    QString select;
    QVariantList values;
};
RowList rowList(const Connection& connection, const QVector<ListType>& types,
                const QVector<QVariantList>& rows);

} // namespace db
