#include "platform/db/transaction.h"

#include "platform/db/connection.h"
#include "platform/db/error.h"

#include <sqlite3.h>

namespace db {

namespace {
void run(Connection& connection, const QString& sql) {
    connection.execScript(sql);
}
} // namespace

Transaction::Transaction(Connection& connection)
    : connection_(connection), level_(connection.transactionDepth()) {
    // IMMEDIATE takes the write lock at once, so two programs never deadlock on an upgrade of a
    // read lock; the busy timeout waits for the other one.
    run(connection_, level_ == 0 ? QString("BEGIN IMMEDIATE") : QString("SAVEPOINT level%1").arg(level_));
    connection_.transactionDepth_ = level_ + 1;
}

void Transaction::commit() {
    if (done_) throw DbError(DbError::Kind::Usage, "transaction already ended");
    if (connection_.transactionDepth_ != level_ + 1)
        throw DbError(DbError::Kind::Usage, "transactions must end in the order they began");
    run(connection_, level_ == 0 ? QString("COMMIT") : QString("RELEASE level%1").arg(level_));
    connection_.transactionDepth_ = level_;
    done_ = true;
}

Transaction::~Transaction() {
    if (done_ || !connection_.isOpen()) return;
    sqlite3* handle = connection_.handle();
    if (level_ == 0) {
        sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
    } else {
        const QByteArray undo = QString("ROLLBACK TO level%1; RELEASE level%1").arg(level_).toUtf8();
        sqlite3_exec(handle, undo.constData(), nullptr, nullptr, nullptr);
    }
    connection_.transactionDepth_ = level_;
}

} // namespace db
