#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace db {

class Connection;

// Every table that holds rows with the names of its columns, in one read of the catalogue: what
// a check of the whole layout asks at each login, without a statement per table. Keys are the
// tables' names in lower case.
QHash<QString, QStringList> columnNamesByTable(Connection& connection);

} // namespace db
