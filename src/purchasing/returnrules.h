#pragma once

#include <QString>

namespace purchasing {

// The rules of the purchase return that its dialogs and the purchase query share; no widget
// here. Each runs in the caller's transaction where it writes.

// The total of a return's lines (the balancing line of a whole-document return included), for
// the lines of one operator or, with an empty name, of everyone.
double returnTotal(const QString& number, const QString& operatorName = QString());

// The name of the first goods of the return's lines, in entry order, that has no stock row in
// the warehouse (the reserved goods left out); empty when every goods has one.
QString goodsWithoutStockRow(const QString& number, const QString& warehouse,
                             const QString& operatorName = QString());

// The first goods code of a pending return's lines without a stock row in the warehouse.
QString goodsCodeWithoutStockRow(const QString& number, const QString& warehouse);

// The amounts of a pending return after its lines changed: the amount due follows the total
// (negated); so does the refund, unless the remainder goes to the payable and the refund is
// entered by hand ("采购实付金额" cs_cgje on).
void updatePendingReturnAmounts(const QString& number);

// A return built from a whole purchase marks that purchase with the return's number; deleting
// the pending return takes the mark away again.
void markPurchaseReturned(const QString& purchase, const QString& returnNumber);
void clearPurchaseReturnMark(const QString& returnNumber);
// A return renumbered while pending takes the mark of its source purchase along.
void movePurchaseReturnMark(const QString& from, const QString& to);

// Why a checked purchase cannot be returned whole (empty when it can): a return number, or a
// purchase already returned.
QString wholeReturnRefusal(const QString& number);

// Copies every line of the purchase (balancing line included, in entry order) into the return's
// lines under the number and the operator's name. Returns the number of lines copied.
int copyPurchaseLinesToReturn(const QString& purchase, const QString& returnNumber);

} // namespace purchasing
