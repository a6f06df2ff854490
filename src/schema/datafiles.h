#pragma once

#include <QString>
#include <functional>

namespace db {
class Connection;
}

namespace schema {

// Opens a database file of data/ with the installation's key. A file still under the shipped
// default key (the shipped files, those of an earlier release) is first given the installation's
// own (see db::rekeyFile); where another program has it open it opens as it is this time.
void openDataFile(db::Connection& connection, const QString& path);

// What the program does at start when the embedded database file does not open (damaged, cut,
// not a database): the reason is shown and the restore from a backup into a new file offered;
// true when the database was restored, so that the start goes on. Without one (the till) the
// program ends with the message.
void setStartRestore(std::function<bool(const QString& reason)> restore);

} // namespace schema
