#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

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

} // namespace db
