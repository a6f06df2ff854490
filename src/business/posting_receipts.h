#pragma once

#include <QString>

namespace business {

// Posting of a customer receipt (SK) or a supplier payment (FK) entered as a row of
// jxc_ysyfk_dj: the row is copied into the partner's ledger, marked checked by the operator,
// and a cash and bank journal row is written; the running balances follow. Runs inside the
// caller's transaction (see checkMoneyBill); a row whose partner is missing raises
// Refusal.
void checkReceiptBill(const QString& number);
void checkPaymentBill(const QString& number);

} // namespace business
