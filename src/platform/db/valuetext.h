#pragma once

#include <QString>
#include <QVariant>

namespace db {

// The text form of a stored value: NULL is empty text, a bit column "True"/"False", numbers in
// plain decimal notation without exponent or trailing zeros.
QString valueText(const QVariant& value, const QString& declaredType = QString());

// Plain decimal notation of a number: no exponent, no trailing zeros, "0" for zero.
QString plainNumber(double value);

// Whether a declared column type is the switch type "bit".
bool isBitType(const QString& declaredType);

// Stored amounts keep six decimal places.
double roundToStorage(double value);

// What the books hold exactly: the ledgers chain their balances in whole millionths in 64-bit
// integers, so an amount, price, quantity or rate stays below 10^12 either way; a running
// balance of such values then stays far inside the integers' 9.2 × 10^18 millionths, and six
// places of it are still exact in a stored real.
constexpr double amountLimit = 1e12;
// A finite number below amountLimit either way.
bool isWithinBooks(double value);
// The refusal of a value past that bound, naming the field by its caption.
QString outOfBooksMessage(const QString& caption, double value);

} // namespace db
