#include "platform/db/transaction.h"

#include "platform/db/connection.h"
#include "platform/db/error.h"

namespace db {

Transaction::Transaction(Connection& connection)
    : connection_(connection), level_(connection.transactionDepth()) {
    connection_.beginTransaction(level_);
    connection_.transactionDepth_ = level_ + 1;
}

void Transaction::commit() {
    if (done_) throw DbError(DbError::Kind::Usage, "transaction already ended");
    if (connection_.transactionDepth_ != level_ + 1)
        throw DbError(DbError::Kind::Usage, "transactions must end in the order they began");
    connection_.commitTransaction(level_);
    connection_.transactionDepth_ = level_;
    done_ = true;
}

Transaction::~Transaction() {
    if (done_ || !connection_.isOpen()) return;
    connection_.rollbackTransaction(level_);
    connection_.transactionDepth_ = level_;
}

} // namespace db
