#pragma once

#include <QString>

namespace statistics {

// A cash-in ("r") or cash-out ("c") record of a cashier written by the back office.
enum class CashFlow { In, Out };

// The number the next record of the flow would get: "RK…" or "CK…" in the till's own sequence.
QString nextCashRecordNumber(CashFlow flow);

// Why the amount cannot be recorded, or empty: nothing is written for 0 or less.
QString cashAmountRefusal(double amount);

// The question before the record is written.
QString cashRecordQuestion(CashFlow flow, const QString& number);

// Writes the record dated today (a date without a time) for the cashier, in one transaction;
// a refused amount throws business::Refusal and writes nothing. The number is taken by the
// numbering rule in the same transaction (a till may have booked it meanwhile); returns the
// number written.
QString addCashRecord(CashFlow flow, const QString& number, double amount, const QString& cashier);

} // namespace statistics
