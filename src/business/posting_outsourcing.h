#pragma once

#include <QString>

namespace business {

// Posts an outsourced processing order (WF) whose rows the check sequence has just marked
// checked: every material row leaves its warehouse at its own price (stock-ledger kind "wp"),
// without any change of cost, with the month totals and the log. No money moves: the fee
// becomes a payable only through the receipts. Runs inside the caller's transaction.
void postOutsourceBill(const QString& number);

// Posts a material adjustment (WT) whose header the check sequence has just marked checked:
// each line sends more material to the processor (or takes it back when negative) at the unit
// cost of its order's material (kind "wt", carrying the order's number in gl_fdmc, so that
// cancelling the order takes it back too), and the processor's ledger books the cost as due and
// paid at once. Runs inside the caller's transaction.
void postOutsourceAdjustBill(const QString& number);

// Posts an outsourced receipt (WS) whose lines the check sequence has just marked checked: the
// fee paid from the receipt's account (a journal row, also of 0), the fee due and paid on the
// processor's ledger, and the products into the receiving warehouse at the material cost of
// their order row (kind "ws", carrying the order's number in gl_fdmc) with a new moving-average
// cost; each order row counts the quantity received and the amount paid. Runs inside the
// caller's transaction.
void postOutsourceReceiptBill(const QString& number);

} // namespace business
