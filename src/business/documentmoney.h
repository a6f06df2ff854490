#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace business {

// Money booked against one checked goods document: a payment to the supplier against a purchase
// (CJ) or a refund still owed on a purchase return (CT), or money received from a customer
// against a sale (XS, and an exchange through its sales-header copy XH) or a customer return
// (XT). No widget here.
enum class MoneySide { Supplier, Customer };

// The document as the money dialog shows it: its partner, handler, account and amounts as stored
// (negative on a return).
struct DocumentMoneyHeader {
    bool found = false;
    QString partnerCode{};
    QString partnerName{};
    QString handlerName{};
    QString account{};
    double due = 0;
    double paid = 0;
    double paidLater = 0;
    QString note{};
};
DocumentMoneyHeader readDocumentMoneyHeader(MoneySide side, const QString& number);

struct DocumentMoney {
    MoneySide side = MoneySide::Supplier;
    QString number{}; // the document
    QDate date{};
    double amount = 0;
    QString handler{}; // employee code
    QString account{}; // cash or bank account name
    QString note{};
    // The document counts as settled without a money entry; the partner's balance stays.
    bool settleOnly = false;
};

// The kind of the money entries of a side: "FK" or "SK".
QString moneyKindOf(MoneySide side);

// The note after the record of a money is appended, within the column's `limit` characters: the
// document's own text (what comes before the first of the records, each beginning with one of
// `recordStarts`), then the records. Past the limit the oldest records go whole and "……" stands
// where they were; when not even the new record fits beside the own text, the own text is cut.
QString noteWithMoneyRecord(const QString& note, const QString& record, int limit,
                            const QStringList& recordStarts);

// Records the money in the caller's transaction: the money entry (pending) with its log row, or
// with settleOnly only a log row; the document's collected amount grows and its note takes the
// record of the money after its own text, within the note's column (noteWithMoneyRecord). Returns the entry's
// number (empty when settled only or when the document is not there).
QString recordDocumentMoney(const DocumentMoney& money);

} // namespace business
