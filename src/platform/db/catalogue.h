#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace db {

class Connection;

// Every table that holds rows with the names of its columns, in one read of the catalogue: what
// a check of the whole layout asks at each login, without a statement per table. Keys are the
// tables' names in lower case. On a server the same read gives each table's fill factor (100 for a
// table without one of its own) when `fillFactors` is given; the file keeps none.
QHash<QString, QStringList> columnNamesByTable(Connection& connection,
                                               QHash<QString, int>* fillFactors = nullptr);

} // namespace db
