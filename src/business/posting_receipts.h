#pragma once

#include <QString>

namespace business {

// Posting of the money documents of jxc_ysyfk_dj. A receivable (YS) or payable (YF) entry is
// copied into the partner's ledger; a customer receipt (SK) or supplier payment (FK) is copied
// into the partner's ledger and also writes a cash and bank journal row of its account. The row
// is marked checked by the operator and the running balances follow. Runs inside the caller's
// transaction (see checkMoneyBill); a row whose partner is missing raises Refusal.
void checkReceivableEntry(const QString& number);
void checkPayableEntry(const QString& number);
void checkReceiptBill(const QString& number);
void checkPaymentBill(const QString& number);

// The mirror of a posting of any of the four kinds: the ledger row (and the journal row) of the
// number removed, both running balances recomputed from the document's date, the row pending
// again and the cancel logged. Runs inside the caller's transaction; false when the number is
// not checked (nothing changes).
bool uncheckMoneyBill(const QString& number);

} // namespace business
