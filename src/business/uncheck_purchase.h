#pragma once

#include <QString>

namespace business {

// Cancelling the check of a purchase (CJ) or a purchase return (CT): every effect of the
// posting is taken back and the document is pending again. Shows its own refusals and questions;
// sets uncheckResult to "ok" when the cancel went through.
void uncheckPurchaseBill(const QString& number);
void uncheckPurchaseReturnBill(const QString& number);

} // namespace business
