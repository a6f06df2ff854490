#pragma once

#include <QString>

namespace business {

// Cancelling the check of a customer goods loan (JH) and of a loan return (HH). A loan goes back
// to pending; a loan return is deleted, and the loan lines' returned and sold quantities fall
// back so that the loan is open again. Each shows its own refusals and questions and sets
// uncheckResult to "ok" when the cancel went through.
void uncheckLendBill(const QString& number);
void uncheckLendReturnBill(const QString& number);

} // namespace business
