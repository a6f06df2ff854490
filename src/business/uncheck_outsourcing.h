#pragma once

#include <QString>

namespace business {

// Cancelling the check of outsourced processing: the order (WF), its receipts (WS) and its
// material adjustments (WT). Each takes back the stock-ledger rows and the money rows of the
// document and makes it pending again; it shows its own refusals and questions and sets
// uncheckResult to "ok" when the cancel went through.
void uncheckOutsourceBill(const QString& number);
void uncheckOutsourceReceiptBill(const QString& number);
void uncheckOutsourceAdjustBill(const QString& number);

} // namespace business
