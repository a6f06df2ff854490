#pragma once

#include <QString>

namespace business {

// Posts a processing order (JG) whose header the check sequence has just marked checked: the
// labour of every product as an expense, the stock-ledger rows of the products made and the
// materials consumed (or of a raw material decomposed and its outputs), their stock, cost and
// monthly totals, the progress of the production plans and the log. Runs inside the caller's
// transaction; a missing warehouse, department, handler or goods record refuses the whole of it.
void postProcessingBill(const QString& number);

} // namespace business
