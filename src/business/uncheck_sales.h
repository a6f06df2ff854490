#pragma once

#include <QString>

namespace business {

// Cancelling the check of a sale (XS), a customer return (XT) or a goods exchange (XH): every
// effect of the posting is taken back and the document is pending again. Shows its own refusals
// and questions; sets uncheckResult to "ok" when the cancel went through.
void uncheckSalesBill(const QString& number);
void uncheckSalesReturnBill(const QString& number);
void uncheckExchangeBill(const QString& number);

} // namespace business
