#pragma once

#include "platform/db/error.h"

#include <QString>
#include <QVector>
#include <functional>

namespace db {

class Connection;

// What writers of one database serialise on, besides the administration lock.
//
// On a server every write transaction holds the administration lock shared, so that an action
// that must be alone (clean-up, year-end close, upgrade, restore, table rebuild) takes it
// exclusive and waits for the writes under way; everything else two clerks may write side by side
// except what they share, each as narrowly as it can be: a number's sequence, a stock row, a
// month totals row, a partner's or an account's running balance, the catalogue. Those locks are
// taken in one fixed order, the class order below and within a class the sorted keys, so that no
// two writers wait for each other in a circle: a transaction takes no lock of a class before one
// it holds already. Every lock is held until the transaction ends.
//
// On the file, SQLite has one writer: the lock calls do nothing there.
enum class LockClass : int {
    Number = 1,      // a document number's sequence: prefix and date ("XS241202")
    Catalogue = 2,   // master data that several writers add to (a code's sequence)
    StockRow = 3,    // goods and warehouse: the stock row, its average cost and its stock ledger
    MonthTotals = 4, // a warehouse's monthly totals rows
    Partner = 5,     // a partner's running balances (partner ledger, invoice ledger)
    Account = 6,     // an account's running balance (the cash journal)
};

struct WriteLock {
    LockClass lockClass;
    QString key;
};

// The key of one lock of a class: a goods and warehouse, a partner's type and code.
QString lockKey(const QString& first, const QString& second);

// Inside a write transaction: takes the locks not held yet, in the fixed order, in one request.
// On a server the request goes with the next statement whose answer is read, so the locks are
// held from that statement on (before anything it reads), and a lock that times out fails it.
void takeWriteLocks(Connection& connection, QVector<WriteLock> locks);
void takeWriteLock(Connection& connection, LockClass lockClass, const QString& key);

// Inside a write transaction of an action that must be alone: the administration lock exclusive,
// after every other program's write under way has ended. On the file the write transaction is
// alone already.
void takeAdministrationLock(Connection& connection);

// Runs a write action again when the server reports that it met another writer (a deadlock, a
// serialization failure, a lock wait past the timeout): the action's transaction has been rolled
// back, so it runs again whole, at most `attempts` times with a random pause growing between
// them. The last failure goes to the caller (shown as the busy message). Inside an open
// transaction the action runs once: only the outermost action can start again.
void retryWrites(Connection& connection, const std::function<void()>& action, int attempts = 4);

template <typename Result>
Result retryWritesFor(Connection& connection, const std::function<Result()>& action, int attempts = 4) {
    Result result{};
    retryWrites(
        connection, [&] { result = action(); }, attempts);
    return result;
}

// Whether an error is one a retry may cure.
bool isWriteConflict(const DbError& error);

} // namespace db
