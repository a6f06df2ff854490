#pragma once

#include <QString>

namespace db {

class Connection;

// Scoped transaction: rolls back when it leaves scope without commit(). Nested guards become
// savepoints, so an inner failure that travels out rolls back the whole outer action. Whatever
// fails (the start, a lock, a statement, the COMMIT), the transaction is ended by the time the
// error leaves its guard, and the connection's next statement works.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    void end();

    Connection& connection_;
    int level_;
    bool done_ = false;
};

} // namespace db
