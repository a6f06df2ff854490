#pragma once

#include <QString>
#include <QVariantList>

namespace business {

// Searches over stored texts that were normalised on saving (cleanInput, cleanInputKeepBrackets),
// or stored as typed by an import, compare both sides normalised the same way.

// The SQL expression that normalises a text column (a name from the code) as cleanInput does, or
// cleanInputKeepBrackets with keepBrackets. The characters it replaces are bound: their values
// are appended to values in the order the expression names them.
QString cleanInputSql(const QString& column, bool keepBrackets, QVariantList& values);

// Whether the stored text contains the keyword, both normalised with cleanInput, ignoring case.
bool cleanTextContains(const QString& stored, const QString& keyword);

} // namespace business
