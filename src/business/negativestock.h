#pragma once

#include <QList>
#include <QString>

namespace business {

struct DocumentKind;

// Two guards run just before a document is checked (or its check is cancelled).

// Whether taking the document's goods out of the warehouse would drive a stock below zero: an
// empty text when not (or the kind is not one that is measured), else the message to show — a
// question when negative stock is allowed (cs_kc on), a refusal otherwise. JG and WF measure
// each material against its own warehouse and ignore the warehouse given. Reads only.
QString checkNegativeStock(const QString& number, const QString& warehouse, const QString& kind);

// Repairs a number that several operators saved at once, for the kinds CJ, CT, XS and XT (any
// other kind does nothing): one header keeps the number and every other operator's pending
// headers and lines move to a number free by the numbering rule, of the same kind and date.
// Only pending copies are deleted. Runs inside the caller's transaction.
void fixBillNoCollision(const QString& number, const QString& kind);

// The pending headers of the header row's number that are copies of it: the same document
// saved twice. Lines cannot tell (they carry only the number and the operator), so a copy is a
// row holding the same values in every column but its key and what a check writes (status,
// checker, check date and the settled discount). Another pending header of the number is
// another document and is never deleted as a copy.
QList<qlonglong> pendingCopiesOf(const DocumentKind& kind, qlonglong headerId);

} // namespace business
