#pragma once

#include <QDate>
#include <QString>

namespace purchasing {

// A payment to the supplier against one checked purchase (CJ), or a refund still owed against
// one checked return (CT, a negative amount); no widget here.
struct DocumentPayment {
    QString number{}; // the document
    QDate date{};
    double amount = 0;
    QString handler{}; // employee code
    QString account{}; // cash or bank account name
    QString note{};
    // The document counts as settled without a payment entry; the supplier's payable stays.
    bool settleOnly = false;
};

// Records the payment in the caller's transaction: the payment entry (pending) with its log
// row, or with settleOnly only a log row; the document's paid-later amount grows and its note
// takes the record of the payment after its own text. Returns the payment entry's number
// (empty when settled only).
QString recordDocumentPayment(const DocumentPayment& payment);

} // namespace purchasing
