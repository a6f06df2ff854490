#pragma once

#include "business/posting_common.h"

#include <QString>

namespace business {

// Posts a processing order (JG) whose header the check sequence has just marked checked: the
// labour of every product as an expense, the stock-ledger rows of the products made and the
// materials consumed (or of a raw material decomposed and its outputs), their stock, cost and
// monthly totals, the progress of the production plans and the log. Runs inside the caller's
// transaction; a missing warehouse, department, handler or goods record refuses the whole of it.
void postProcessingBill(const QString& number);
// The same, its rows written as LineWrites says (InBlocks: the labour rows, the stock-ledger rows
// and the plans' steps each in one statement, and the stock steps of the goods that come once
// among the rows together; a goods item on several rows takes its rows one by one).
void postProcessingBill(const QString& number, LineWrites writes);

// Posts a production receipt (SC) or return (ST) whose header the check sequence has just marked
// checked: one stock-ledger row per line (in for a receipt, out for a return, both at the line's
// unit cost), the warehouse's stock and moving cost, the goods' stock, average cost and counter
// (and for a receipt its last production cost), the log and the month's stock totals. The
// mirrors of uncheckProductionInBill and uncheckProductionReturnBill. Runs inside the caller's
// transaction; a missing warehouse, handler, department or goods record refuses the whole of it.
void postProductionInBill(const QString& number);
void postProductionReturnBill(const QString& number);

// Posts a department requisition (LY) whose header the check sequence has just marked checked:
// its lines start with nothing returned or written off and point at themselves (id2 = id), each
// becomes one stock-ledger row out of the warehouse at the line's unit cost, the warehouse's
// stock and the goods' stock fall, and the log and the month's stock totals follow. No cost
// changes. The mirror of uncheckRequisitionBill.
void postRequisitionBill(const QString& number);
// Posts a department return (LT): one stock-ledger row per line back into the warehouse, the
// stock up and the returned quantity added to the requisition line each return line names.
// A line that would return more than its requisition line still has out refuses the whole of
// it. The mirror of uncheckDeptReturnBill.
void postDeptReturnBill(const QString& number);
// Both run inside the caller's transaction; a missing warehouse, handler or goods record refuses
// the whole of it.

// Posts a processed-product receipt (JR) whose header the check sequence has just marked
// checked: what the processing order made reaches the receiving warehouse's physical stock and
// the goods' stock, each source row (product line or decomposition output) counts it as
// received, the plans of the sales orders the products were made for advance, and the log and
// the month's stock totals follow. No ledger row, no book stock, no cost: the order's check booked
// those. A line that would receive more than its source has left refuses the whole of it. The
// mirror of uncheckProcessedReceiptBill. Runs inside the caller's transaction.
void postProcessedReceiptBill(const QString& number);
// The plan progress of a processed-product receipt's products: forward (sign 1) at its check,
// back (-1) at its cancel.
void advanceReceivedPlans(const QString& number, double sign);

// The scrap of a processed product: part of a product line ("1") of a checked processing order
// leaves stock again at the goods' average cost (one stock-ledger row "bf" under the order's
// number and date, the stock and the goods' total lower, the cost unchanged), the line records
// the quantity, and the order's check can no longer be cancelled. Needs right 15 of "scjg". A
// line carries one scrap at a time, and a row of the order listed with another flag than "1"
// (an output of a decomposition) is not scrapped. One transaction; a Refusal says why nothing
// was written.
void scrapProduct(const QString& number, const QString& goods, double quantity,
                  const QString& lineFlag = "1");
// Its removal: the stock comes back, the ledger is recomputed without the row, the month's totals
// lose it and the line's quantity is 0 again. Needs right 26 of "scjg" and no stocktaking after
// the order. One transaction; false when the line carries no scrap.
bool removeScrap(const QString& number, const QString& goods);

} // namespace business
