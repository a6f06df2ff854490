#pragma once

#include "business/postinglocks.h"

#include <QString>
#include <QtGlobal>
#include <memory>

namespace db {
class ResultSet;
} // namespace db

namespace business {

// Running balances of the receivable/payable ledger (per partner), the invoice ledger (per
// partner) and the cash and bank journal (per account). Rows of a key are ordered by their date
// text, then by id. The recomputes run inside the caller's transaction.

// Who asks for a recompute: a posting, or a repair (the recompute dialogs, which exist for
// balances gone astray). Both walk the rows from the date on once and rewrite only the rows whose
// stored balance is not the chained one, so a chain gone astray from the date on is mended. A
// posting that appended rows takes the chain on from its first new row (the ...From forms).
enum class Recompute { Posting, Repair };

// Balance of the partner's latest row on or before the date; with an id other than "0" (empty
// counts as "0") only rows below that id count. "0" when there is none.
QString getLedgerBalanceAt(const QString& partnerCode, const QString& type, const QString& id,
                           const QString& date);
// Balance of the partner's latest row, rounded to 2 places; "0" when there is none.
QString getLedgerBalance(const QString& partnerCode, const QString& type);
// Recomputes the balance of the partner's rows dated on or after the date and stores the final
// balance on the customer ("kh") or supplier ("ghs").
void recalcLedger(const QString& partnerCode, const QString& type, const QString& date,
                  Recompute how = Recompute::Posting);
// The same after a posting appended rows to a ledger whose chain stood right: from the date's rows
// of that id on (the first new row's), the rows before it left as they stand.
void recalcLedgerFrom(const QString& partnerCode, const QString& type, const QString& date, qlonglong fromId);

QString getInvoiceBalanceAt(const QString& partnerCode, const QString& type, const QString& id,
                            const QString& date);
void recalcInvoiceLedger(const QString& partnerCode, const QString& type, const QString& date,
                         Recompute how = Recompute::Posting);
void recalcInvoiceLedgerFrom(const QString& partnerCode, const QString& type, const QString& date,
                             qlonglong fromId);

QString getAccountBalance(const QString& accountName);
void recalcAccountLedger(const QString& accountName, const QString& date, Recompute how = Recompute::Posting);
void recalcAccountLedgerFrom(const QString& accountName, const QString& date, qlonglong fromId);

// A ...From recompute in its two steps, for a posting that keeps its recomputes for the commit
// (postinglocks.h): the test that the chain stays within the books is read with the statements
// that go next and judged by requireChainWithinBooks (a Refusal), before the balance's lock; the
// rewrite, which reads nothing back, is sent unread under it, with the COMMIT.
std::shared_ptr<db::ResultSet> chainBoundsLater(BalanceLedger ledger, const QString& code,
                                                const QString& type, const QString& date, qlonglong fromId);
void requireChainWithinBooks(BalanceLedger ledger, const db::ResultSet& bounds);
void rewriteChainFrom(BalanceLedger ledger, const QString& code, const QString& type, const QString& date,
                      qlonglong fromId);

} // namespace business
