#pragma once

#include <QString>

namespace business {

// Two guards run just before a document is checked (or its check is cancelled).

// Whether taking the document's goods out of the warehouse would drive a stock below zero: an
// empty text when not (or the kind is not one that is measured), else the message to show — a
// question when negative stock is allowed (cs_kc on), a refusal otherwise. JG and WF measure
// each material against its own warehouse and ignore the warehouse given. Reads only.
QString checkNegativeStock(const QString& number, const QString& warehouse, const QString& kind);

// Repairs a number that several operators saved at once, for the kinds CJ, CT, XS and XT (any
// other kind does nothing): one header keeps the number and every other operator's pending
// header and lines move to a fresh number of the same kind and date. Runs inside the caller's
// transaction.
void fixBillNoCollision(const QString& number, const QString& kind);

} // namespace business
