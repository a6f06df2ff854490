#pragma once

#include <QDateTime>
#include <QString>

namespace till {

// Cash put into or taken out of the till drawer outside a sale: one jxc_crk row each, numbered
// "RK" or "CK" with the day and a serial shared with the back office's records.
enum class CashMovement { In, Out };

// The number proposed for the next record of the kind.
QString nextCashNumber(CashMovement movement);
// The refusal of an amount (0 or less), or empty.
QString cashAmountRefusal(double amount);
// Writes the record under the proposed number, or the next free one when another till took it
// meanwhile, with the cashier and the supervisor who consented, and a log row naming both; in
// one transaction. Gives the number written.
QString recordCash(CashMovement movement, const QString& proposedNumber, double amount,
                   const QString& cashier, const QString& supervisor,
                   const QDateTime& now = QDateTime::currentDateTime());

} // namespace till
