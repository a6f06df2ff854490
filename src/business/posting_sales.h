#pragma once

#include "business/posting_common.h"

#include <QString>

namespace business {

// Posting of a checked sale (XS) and customer return (XT): the cash and bank journal, the
// customer's receivable ledger, the invoice ledger when invoice tracking is on, freight and
// packing the company pays, the stock ledger with each line's profit, the book, physical and sold
// quantities, the goods record and the monthly totals. Sales never change a moving-average cost.
// With production planning on, a sale whose goods have bills of materials is queued for
// scheduling and exploded into its material needs. The caller (the check sequence, the till) has
// marked the header checked and runs this inside its transaction; a header whose handler,
// customer or warehouse is missing, or a bill of materials that leads back to itself, raises
// Refusal.
void checkSalesBill(const QString& number);
void checkSalesReturnBill(const QString& number);

// Posting of a checked goods exchange (XH): the exchange becomes a checked sale of the same number
// (goods given out as positive lines, goods taken back as negative ones, each group in line
// order), with one "xs" stock-ledger row per sales line, the physical, book and sold quantities
// (an exchange ships at once), the goods record, one journal row of the amount received (also
// 0), one receivable row and the monthly totals. No invoice, charge, salesperson counter or cost
// change. Runs inside the caller's transaction; the header was marked checked.
void checkExchangeBill(const QString& number);
// The same, its rows written as LineWrites says (InBlocks: the sales lines and the stock-ledger
// rows each in one statement, and the stock steps of all lines together when each goods item
// moves once, otherwise line by line, as a goods item given out and taken back needs).
void checkExchangeBill(const QString& number, LineWrites writes);

// One pass over the operator's working rows still to be expanded (jxc_tempspxf, ts_dzl 1): raw
// materials, materials without a bill and needs covered by the stock become final (0); the
// others keep the shortfall as their need.
void explodeBomStep();

} // namespace business
