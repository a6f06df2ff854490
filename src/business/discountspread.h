#pragma once

#include <QString>

namespace business {

// Absorbs the difference between the amount due and the amount actually paid into a purchase or
// sales document whose lines are stored under the number, as the balancing setting says: one
// difference line on the reserved goods code, or the difference spread over the goods lines
// (then the header's due and paid both become the new line total). Runs inside the caller's
// transaction.
void spreadPurchaseDiscount(const QString& number, double paid, double due);
void spreadSalesDiscount(const QString& number, double received, double due);

} // namespace business
