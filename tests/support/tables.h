#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace testing_support {

// Every table of a database, each row as the program reads it (NULL told from empty text), in
// the order of its key.
QMap<QString, QStringList> everyTable(db::Connection& connection);

// The same with the row ids and log times left out: two runs of one posting, the first rolled
// back, give other ids on a server (its sequences do not roll back) and other times.
QMap<QString, QStringList> everyTableWithoutSequences(db::Connection& connection);

// Every table of the two databases holds the same rows (each row as the program reads it, NULL
// told from empty text, in the order of its key), on either engine.
void expectEqualTables(db::Connection& got, db::Connection& want);

} // namespace testing_support
