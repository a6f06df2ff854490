#pragma once

#include "business/posting_common.h"

#include <QString>

namespace business {

// Postings of the stock documents, each the mirror of its cancel in uncheck_stock. They run
// inside the check sequence's transaction (see checkBill): a Refusal or any other failure rolls
// the whole check back, so the document stays pending without a ledger row.

// A checked transfer (DB): an in row and an out row in the stock ledger per line, the stock rows
// of both warehouses (the in-warehouse re-averaging its cost), the monthly totals and the
// running recompute of the later ledger rows. The goods record's totals do not move.
void postTransferBill(const QString& number);
// The same, its rows written as LineWrites says (InBlocks: the ledger rows in one statement and
// the stock steps of all rows together when each goods item comes once in each warehouse,
// otherwise row by row; OneByOne: row by row whatever the shape). Both give the same rows.
void postTransferBill(const QString& number, LineWrites writes);

// A checked loss (BS) or overflow (BY): one ledger row per line, signed out (loss) or in
// (overflow), at the line's cost; the warehouse's and the goods' stock and the month totals move,
// no cost changes; the document's value is booked as an expense or an income row.
void postLossBill(const QString& number);
void postOverflowBill(const QString& number);
// The same, written as LineWrites says (in blocks when each goods item comes once).
void postLossBill(const QString& number, LineWrites writes);
void postOverflowBill(const QString& number, LineWrites writes);

// A checked stocktaking (PD): the header marked checked (its other pending copies deleted), each
// line's stock and book stock taken again from the warehouse and written onto the line, one
// "pd" ledger row per line with the difference, the stock of the warehouse set to the count, the
// goods' stock and the month totals moved by the difference, and the cost difference booked as
// one expense or income row. A count already checked posts nothing; a missing handler,
// warehouse or goods record refuses. Runs inside the caller's transaction.
void postStocktakingBill(const QString& number);

// A checked split (CF) or bundle (KB): one ledger row for the header goods (out of a split, into
// a bundle) at the cost recorded on the header, then one per line at the line's own cost, each
// in its own warehouse. The stock, the goods' totals and the month totals move by every row; only
// the lines re-average the warehouse cost and the goods' average. The value entering minus the
// value leaving is booked as one expense row.
void postSplitBill(const QString& number);
void postBundleBill(const QString& number);

} // namespace business
