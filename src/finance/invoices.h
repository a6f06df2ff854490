#pragma once

#include "platform/db/statement.h"

#include <QDate>
#include <QString>

namespace finance {

// The purchase and sales invoice ledgers (jxc_fpdjb): per supplier or customer, what is still
// to be invoiced. A row taken in (fp_check 1) counts in the running balance; a pending one
// waits on the management page. The two sides differ only in what this descriptor holds.
struct InvoiceSide {
    const char* type;          // fp_type: "ghs", "kh"
    const char* partnerTable;  // jxc_ghsxx, jxc_khxx
    const char* partnerCode;   // ghs_sn, kh_sn
    const char* partnerName;   // ghs_name, kh_name
    const char* partnerForbid; // ghs_forbid, kh_forbid
    const char* freePrefix;    // "CP", "XP": free invoice rows
    const char* registrable;   // "CJ", "XS": rows an invoice is registered against
    const char* partnerWord;   // "供货商", "客户" in the log texts
};
const InvoiceSide& purchaseInvoices();
const InvoiceSide& salesInvoices();

// The filters of a page: the period (to the end of its last day), the partner picked last
// (applied only while the page's partner box holds text, so an unpicked name finds nothing),
// and a keyword on the number or note.
struct InvoiceFilter {
    QDate begin;
    QDate end;
    bool partnerApplies = false;
    QString partnerCode;
    QString key;
};

// Management page: the pending rows of active partners, newest first; the sum still to be
// invoiced per partner (forbidden partners too).
db::Statement pendingInvoices(const InvoiceSide& side, const InvoiceFilter& filter);
db::Statement pendingInvoiceSummary(const InvoiceSide& side, const InvoiceFilter& filter);
// Statistics page: each active partner's opening line (its balance before the period, with
// `part` 0) and its taken-in rows (`part` 1), by partner, date, `part` and id; and per partner
// with rows in the period the opening, the sums to invoice and invoiced and the closing amount
// (wfje).
db::Statement invoiceStatement(const InvoiceSide& side, const InvoiceFilter& filter);
db::Statement invoiceStatementSummary(const InvoiceSide& side, const InvoiceFilter& filter);

// Takes the pending rows of the number into the ledger (checker and today recorded) and
// recomputes the partner from the row's date. False when none was pending.
bool takeInInvoice(const InvoiceSide& side, const QString& number);
// Moves a taken-in row (by id) back to pending and recomputes. False when it was not taken in.
bool excludeInvoice(const InvoiceSide& side, qint64 id);

// A free invoice row as its editor gives it.
struct FreeInvoice {
    QString partnerCode;
    QString date; // "yyyy-MM-dd"
    double amount = 0;
    QString handlerCode;
    QString invoiceNo;
    QString note;
};
// Refusal of a free row, or empty.
QString freeInvoiceRefusal(const FreeInvoice& entry);
// Appends a free row under the next number of its date; taken in at once with check-on-save
// on (the balance recomputed from its date), else pending. Logs it. Returns the number.
QString addFreeInvoice(const InvoiceSide& side, const FreeInvoice& entry);
// Changes a pending free row (by id) and logs it; refused for any other row.
void modifyFreeInvoice(const InvoiceSide& side, qint64 id, const FreeInvoice& entry);
// Deletes a pending free row and recomputes the partner from its date; refused for any other row.
void deleteFreeInvoice(const InvoiceSide& side, qint64 id);

// Registers an invoice on a document row (by id): the amount replaces an earlier registration;
// recomputes from the row's date and logs it. 0 is allowed, a negative amount refused.
struct InvoiceRegistration {
    double amount = 0;
    QString handlerCode;
    QString invoiceNo;
    QString note;
    QString invoiceDate;
};
QString registrationRefusal(const InvoiceRegistration& entry);
void registerInvoice(const InvoiceSide& side, qint64 id, const InvoiceRegistration& entry);

// Repairs the ledger of one partner, or of every partner of the side (forbidden ones too) when
// the code is empty: every taken-in row from the date gets its balance again, in one transaction.
void recomputeInvoices(const InvoiceSide& side, const QString& partnerCode, const QString& date);

} // namespace finance
