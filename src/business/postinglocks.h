#pragma once

#include "platform/db/writelocks.h"

#include <QString>
#include <QVector>
#include <functional>

namespace business {

struct DocumentKind;

// The write locks of a posting (see db's writelocks.h for the order they are taken in).
//
// A check or a till sale takes, first thing in its transaction, the stock rows its lines move in
// the document's warehouse, in sorted order; what it moves elsewhere is locked where it is moved.
// The rows every sale shares (the warehouse's month totals, the cash account's and the counter
// customer's running balances) are the narrowest place of all: within such a transaction their
// writes wait for the commit, where their locks are taken last, in one request, and the writes
// follow it in statements that read nothing back, so that on a server the locks, the writes and
// the COMMIT go in one round trip and the locks are held for about that long. On the file, where
// one program writes at a time, nothing is locked.
// The warehouse is read from the header unless given (a till sale locks before its header is written).
void lockDocumentForPosting(const DocumentKind& kind, const QString& number,
                            const QString& warehouse = QString());

enum class BalanceLedger { Partner, Invoice, Account };

// Called by a recompute of a running balance before it starts: inside a transaction that
// lockDocumentForPosting began, notes it for the commit and returns true (the caller does
// nothing now); otherwise takes the balance's lock and returns false.
bool balanceRecomputeWaits(BalanceLedger ledger, const QString& code, const QString& type,
                           const QString& date, qlonglong fromId = 0);

// Work on rows every posting shares (the month totals) that reads nothing back: inside a
// transaction that lockDocumentForPosting began, kept for the commit and returns true; there its
// locks are taken with the recomputes' in one request, in the lock order, and it runs before the
// recomputes, unread with the COMMIT. Otherwise returns false and the caller does it now.
bool atPostingCommit(const QVector<db::WriteLock>& locks, std::function<void()> work);
// Whether atPostingCommit would keep work for the commit.
bool postingKeepsSharedWork();
// Runs the work kept so far now, under its locks (for a posting that must read the rows that work
// moves before its commit).
void runSharedWorkNow();

// The locks the recomputes waiting for the commit will take (none outside such a transaction): a
// lock taken at the end of the posting takes them in the same request.
QVector<db::WriteLock> balanceLocksDeferred();

} // namespace business
