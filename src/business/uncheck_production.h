#pragma once

#include <QString>

namespace business {

// Cancelling the check of the production documents: processing order (JG), production receipt
// (SC), production return (ST), department requisition (LY) and department return (LT, also the
// department scrap LF). Each takes back the document's stock-ledger rows and their effect on
// stock, cost and the monthly totals and makes the document pending again; it shows its own
// refusals and questions and sets uncheckResult to "ok" when the cancel went through.
void uncheckProcessingBill(const QString& number);
void uncheckProductionInBill(const QString& number);
void uncheckProductionReturnBill(const QString& number);
void uncheckRequisitionBill(const QString& number);
void uncheckDeptReturnBill(const QString& number);
// Cancelling the check of a processed-product receipt (JR): the physical stock, the goods' stock,
// the sources' received quantities and the plans go back; the header is pending again. Its form
// asks before it calls; a receipt still pending is left as it is.
void uncheckProcessedReceiptBill(const QString& number);

} // namespace business
