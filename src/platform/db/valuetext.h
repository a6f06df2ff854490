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

} // namespace db
