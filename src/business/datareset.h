#pragma once

#include <QStringList>

namespace business {

// Wholesale emptying of the account database at three depths, and of one operator's working
// rows. Each runs as one transaction: a failure part-way leaves the database as it was.
// The callers ask first and offer a backup; nothing here asks. The three re-creating routines
// refuse (business::Refusal, naming them) while other programs work on the database.

// Re-creates every table with its default rows: the state of a new database.
void createAllTables();

// Empties documents, ledgers, logs and working tables (and the settings-like tables among them
// come back with their defaults); keeps master data, partners, operators and settings.
void clearBusinessData();

// clearBusinessData, then also stock, suppliers, customers, their types, regions and members.
void resetAllData();

// Deletes the logged-in operator's rows from the working tables the document forms stage lines
// in; other operators' rows stay, and so do the picked rows of the operator's other programs.
void clearOperatorTemp();

// The a_name of this program's working rows of the logged-in operator (every table of
// workKeyedTables): one operator may work at two workstations at once, and neither may see,
// copy, refill or empty the other's rows; a business row never carries it. It is this program's prefix (workRowsPrefix) and a digest of the operator's name, which
// keeps it within the column's 32 characters whatever the name.
QString workRowsKey();
// The key of the operator's working rows in the program (its key in jxc_numberowner).
QString workRowsKeyOf(const QString& operatorName, const QString& programKey);
// The start of every working-row key of the program (its key in jxc_numberowner).
QString workRowsPrefix(const QString& programKey);
// Deletes the working rows of the program (it has ended) from every table of workKeyedTables;
// inside the caller's transaction.
void releaseWorkRows(const QString& programKey);

// The tables each routine re-creates, in the order it does so.
const QStringList& businessDataTables();
const QStringList& partnerDataTables();
// The working tables clearOperatorTemp empties, in order.
const QStringList& operatorTempTables();
// The working tables whose rows are keyed by workRowsKey() rather than the operator's name.
const QStringList& workKeyedTables();

} // namespace business
