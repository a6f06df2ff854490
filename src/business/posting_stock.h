#pragma once

#include <QString>

namespace business {

// Postings of the stock documents, each the mirror of its cancel in uncheck_stock. They run
// inside the check sequence's transaction (see checkBill): a Refusal or any other failure rolls
// the whole check back, so the document stays pending without a ledger row.

// A checked transfer (DB): an in row and an out row in the stock ledger per line, the stock rows
// of both warehouses (the in-warehouse re-averaging its cost), the monthly totals and the
// running recompute of the later ledger rows. The goods record's totals do not move.
void postTransferBill(const QString& number);

} // namespace business
