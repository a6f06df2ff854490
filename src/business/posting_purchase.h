#pragma once

#include <QString>

namespace business {

// Posting of a checked purchase (CJ) and purchase return (CT): the cash and bank journal, the
// supplier's payable ledger, the invoice ledger when invoice tracking is on, freight and packing
// the company pays, the stock ledger, the book and physical stock, the moving-average costs, the
// goods record, the monthly totals and, for purchases with production planning on, the
// scheduling queue. The caller has marked the header checked (see checksequence.h) and runs
// this inside the check's transaction; a header whose handler, supplier or warehouse is missing
// raises Refusal.
void checkPurchaseBill(const QString& number);
void checkPurchaseReturnBill(const QString& number);

} // namespace business
