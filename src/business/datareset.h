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

// Deletes the logged-in operator's rows (session a_name) from the working tables the document
// forms stage lines in; other operators' rows stay.
void clearOperatorTemp();

// The tables each routine re-creates, in the order it does so.
const QStringList& businessDataTables();
const QStringList& partnerDataTables();
// The working tables clearOperatorTemp empties, in order.
const QStringList& operatorTempTables();

} // namespace business
