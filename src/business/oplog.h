#pragma once

#include <QString>

namespace business {

// Appends one row to the operation log jxc_log for the operator in the session, in the caller's
// transaction.
void writeLog(const QString& note);

} // namespace business
