#pragma once

#include <QDateTime>
#include <QString>
#include <stdexcept>

namespace shell {

// Account sets: database files under data/ listed in the catalogue data/codeinfo.dll (table
// jxc_xtzt). The rules of the account-set forms; they ask nothing.

// A file name that does not name a file directly inside data/, or a set file that may not be
// touched because it is the database in use.
class AccountSetError : public std::runtime_error {
public:
    explicit AccountSetError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// The path of a set's file: the name must be a plain file name inside data/ (no folder part,
// not "." or ".."); anything else raises AccountSetError.
QString accountSetPath(const QString& fileName);
// Whether the file name is the database in use (session currentDbFile, "jxc.mdb" by default;
// on a server also the name of the database the settings name).
bool isDatabaseInUse(const QString& fileName);

// On a server an account set is a database of its own, named from the catalogue database's
// name and the set's code (a plain name: letters, digits and '_'), and the catalogue is the
// table jxc_xtzt in the database the settings name, which is also the set in use ("jxc.mdb",
// set "100001"). A new set's database is made with the C collation and filled by the creators;
// deleting drops it, refused while other programs are connected to it. Renaming a set changes
// its name only: the database keeps the name its code gave it.
//
// The database of a new set with the code (needs the catalogue open).
QString accountSetDatabase(const QString& code);

// Connects the catalogue, first making the file and its table (with the built-in set) when
// they are missing.
void openAccountCatalog();

// Creates a set: a new database file "jxc_" + code + ".mdb" made on a connection of its own
// with every table and its default rows, protected with the installation's database password,
// then the catalogue row. The file is built under a temporary name and put in place only when
// complete, so a failure leaves neither a half-made file nor a row. Returns the new code.
QString createAccountSet(const QString& name, const QString& note, bool isDefault);

// Saves name, note and default tick into the row; a ticked row clears every other row's tick.
void modifyAccountSet(qint64 id, const QString& name, const QString& note, bool isDefault);

// Deletes the row and the set's file inside data/; the database in use is never deleted.
void deleteAccountSet(qint64 id);

// When no set is the default, set "100001" becomes it.
void setDefaultAccountSet();

// A consistent copy of a database file (also the one in use, through its own connection) made
// with SQLite's online backup under a temporary name and put in place when complete, protected
// with the installation's database password.
void copyDatabase(const QString& sourcePath, const QString& targetPath);

// The backup file name of a set: its name (characters that would name a folder replaced),
// the moment and ".DAT".
QString accountSetBackupName(const QString& setName, const QDateTime& moment);
// Writes a consistent copy of the set's file into the folder; returns the new file's path.
QString backupAccountSet(const QString& fileName, const QString& setName, const QString& folder,
                         const QDateTime& moment = QDateTime::currentDateTime());
// On a server the set's database is written into the same kind of file, read in one read-only
// transaction.
// Replaces a set's file (not the database in use) with the chosen backup after checking that
// it opens and holds the account tables. On a server the backup's rows replace those of the
// set's database (only one this installation made for that set) in one transaction: a failure
// leaves it as it was. Needs the catalogue open there.
void restoreAccountSet(const QString& fileName, const QString& backupPath);

} // namespace shell
