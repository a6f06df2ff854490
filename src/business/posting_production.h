#pragma once

#include <QString>

namespace business {

// Posts a processing order (JG) whose header the check sequence has just marked checked: the
// labour of every product as an expense, the stock-ledger rows of the products made and the
// materials consumed (or of a raw material decomposed and its outputs), their stock, cost and
// monthly totals, the progress of the production plans and the log. Runs inside the caller's
// transaction; a missing warehouse, department, handler or goods record refuses the whole of it.
void postProcessingBill(const QString& number);

// Posts a production receipt (SC) or return (ST) whose header the check sequence has just marked
// checked: one stock-ledger row per line (in for a receipt, out for a return, both at the line's
// unit cost), the warehouse's stock and moving cost, the goods' stock, average cost and counter
// (and for a receipt its last production cost), the log and the month's stock totals. The
// mirrors of uncheckProductionInBill and uncheckProductionReturnBill. Runs inside the caller's
// transaction; a missing warehouse, handler, department or goods record refuses the whole of it.
void postProductionInBill(const QString& number);
void postProductionReturnBill(const QString& number);

} // namespace business
