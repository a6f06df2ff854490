#pragma once

#include <QString>

namespace business {

// Cancelling the check of the stock documents: transfer (DB), stocktaking (PD), split (CF),
// bundle (KB), loss (BS) and overflow (BY). Each takes back the document's stock-ledger rows and
// their effect on stock, cost and the monthly totals and makes the document pending again; it
// shows its own refusals and questions and sets uncheckResult to "ok" when the cancel went through.
void uncheckTransferBill(const QString& number);
void cancelStocktakingBill(const QString& number);
void uncheckSplitBill(const QString& number);
void uncheckBundleBill(const QString& number);
void uncheckLossBill(const QString& number);
void uncheckOverflowBill(const QString& number);

} // namespace business
