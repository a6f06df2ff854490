#include "platform/db/transaction.h"

#include "platform/db/connection.h"
#include "platform/db/error.h"

namespace db {

// A start that fails leaves the engine outside the transaction (the connection ends what it
// began), so nothing is counted and no guard is left to end it.
Transaction::Transaction(Connection& connection)
    : connection_(connection), level_(connection.transactionDepth()) {
    connection_.beginTransaction(level_);
    connection_.transactionDepth_ = level_ + 1;
}

void Transaction::commit() {
    if (done_) throw DbError(DbError::Kind::Usage, "transaction already ended");
    if (connection_.transactionDepth_ != level_ + 1)
        throw DbError(DbError::Kind::Usage, "transactions must end in the order they began");
    try {
        connection_.commitTransaction(level_);
    } catch (...) {
        // A COMMIT that failed ends the transaction all the same (the file keeps it open on a busy
        // COMMIT), so that the caller's next statement runs outside it.
        end();
        throw;
    }
    connection_.transactionDepth_ = level_;
    done_ = true;
}

void Transaction::end() {
    done_ = true;
    // A connection closed under the guard has ended everything with it.
    if (!connection_.isOpen()) return;
    connection_.rollbackTransaction(level_);
    connection_.transactionDepth_ = level_;
}

Transaction::~Transaction() {
    if (done_) return;
    end();
}

} // namespace db
