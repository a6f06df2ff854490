#include "business/postinglocks.h"

#include "business/documentkind.h"
#include "business/ledgers.h"
#include "business/sqlnames.h"
#include "platform/db/writelocks.h"
#include "schema/datamodule.h"
#include "schema/tablelayouts.h"

#include <QMap>

namespace business {

namespace {

bool hasColumn(const QString& table, const QString& column) {
    if (table.isEmpty() || column.isEmpty()) return false;
    for (const schema::ColumnDef& def : requireTable(table).columns)
        if (column.compare(QString::fromLatin1(def.name), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// The recomputes a posting transaction keeps for its commit: per ledger and key, the earliest
// date (one walk from it leaves every later row right, as each walk would have).
struct Deferred {
    // The connection and transaction they belong to (a transaction that rolled back leaves them,
    // and another connection numbers its transactions afresh).
    const db::Connection* connection = nullptr;
    quint64 transaction = 0;
    // The date, and within it the first row's id (0: the whole date).
    QMap<QPair<int, QPair<QString, QString>>, QPair<QString, qlonglong>> from;
    // Other work on shared rows kept for the commit (the month totals), with its locks.
    QVector<db::WriteLock> locks;
    std::vector<std::function<void()>> work;
    bool flushing = false;
};
Deferred deferred;

bool deferring(const db::Connection& connection) {
    return connection.writesSideBySide() && connection.transactionDepth() > 0 && !deferred.flushing &&
           deferred.connection == &connection && deferred.transaction == connection.transactionSerial();
}

db::LockClass lockClassOf(BalanceLedger ledger) {
    return ledger == BalanceLedger::Account ? db::LockClass::Account : db::LockClass::Partner;
}

QString balanceKey(BalanceLedger ledger, const QString& code, const QString& type) {
    return ledger == BalanceLedger::Account ? code : db::lockKey(type, code);
}

QVector<db::WriteLock> deferredLocks() {
    QVector<db::WriteLock> locks;
    for (auto it = deferred.from.begin(); it != deferred.from.end(); ++it) {
        const auto ledger = BalanceLedger(it.key().first);
        locks.append(
            {lockClassOf(ledger), balanceKey(ledger, it.key().second.first, it.key().second.second)});
    }
    return locks;
}

void runDeferred() {
    db::Connection& connection = schema::database();
    if (deferred.connection != &connection || deferred.transaction != connection.transactionSerial()) return;
    const auto from = deferred.from;
    QVector<db::WriteLock> locks = deferred.locks + deferredLocks();
    const auto work = std::move(deferred.work);
    deferred.from.clear();
    deferred.locks.clear();
    deferred.work.clear();
    deferred.flushing = true;
    struct Done {
        ~Done() {
            deferred.flushing = false;
            deferred.transaction = 0;
        }
    } done;
    // The tests that each chain stays within the books are read first, with whatever is still
    // unread, before any shared lock; their rows are this posting's own and those after them.
    QVector<std::shared_ptr<db::ResultSet>> bounds;
    for (auto it = from.begin(); it != from.end(); ++it)
        bounds.append(chainBoundsLater(BalanceLedger(it.key().first), it.key().second.first,
                                       it.key().second.second, it.value().first, it.value().second));
    if (!bounds.isEmpty()) connection.settle();
    int at = 0;
    for (auto it = from.begin(); it != from.end(); ++it)
        requireChainWithinBooks(BalanceLedger(it.key().first), *bounds.at(at++));
    // Then the shared rows, in the lock order (the month totals before the balances), each
    // written by a statement that reads nothing back: on a server all of it goes unread with the
    // COMMIT, in its round trip, which is as long as these locks are held.
    db::takeWriteLocks(connection, locks);
    for (const std::function<void()>& each : work)
        each();
    for (auto it = from.begin(); it != from.end(); ++it)
        rewriteChainFrom(BalanceLedger(it.key().first), it.key().second.first, it.key().second.second,
                         it.value().first, it.value().second);
}

} // namespace

void lockDocumentForPosting(const DocumentKind& kind, const QString& number, const QString& warehouse) {
    db::Connection& connection = schema::database();
    if (!connection.writesSideBySide() || connection.transactionDepth() == 0) return;
    QString where = warehouse;
    const bool headerWarehouse = hasColumn(kind.header, kind.warehouse);
    if (where.isEmpty() && headerWarehouse)
        where = schema::getValue(db::Statement(QString("select %1 from %2 where %3=? order by id limit 1")
                                                   .arg(kind.warehouse, kind.header, kind.number),
                                               {number}));
    QVector<db::WriteLock> locks;
    if (!kind.lines.isEmpty() && hasColumn(kind.lines, "g_sn")) {
        // The goods of the lines, each in the document's warehouse or the line's own.
        const bool lineWarehouse = where.isEmpty() && hasColumn(kind.lines, kind.warehouse);
        const QString sql =
            lineWarehouse
                ? QString("select distinct g_sn, %1 from %2 where %3=?")
                      .arg(kind.warehouse, kind.lines, kind.lineNumber)
                : QString("select distinct g_sn from %1 where %2=?").arg(kind.lines, kind.lineNumber);
        if (lineWarehouse || !where.isEmpty()) {
            const db::ResultSet goods = connection.select(db::Statement(sql, {number}));
            // A purchase and its return move each goods item's average over every warehouse too.
            const bool average = kind.prefix == "CJ" || kind.prefix == "CT";
            for (int i = 0; i < goods.recordCount(); ++i) {
                locks.append({db::LockClass::StockRow,
                              db::lockKey(goods.textAt(i, 0), lineWarehouse ? goods.textAt(i, 1) : where)});
                if (average) locks.append({db::LockClass::StockRow, db::lockKey(goods.textAt(i, 0), "*")});
            }
        }
    }
    db::takeWriteLocks(connection, locks);
    if (deferred.connection != &connection || deferred.transaction != connection.transactionSerial()) {
        deferred = Deferred();
        deferred.connection = &connection;
        deferred.transaction = connection.transactionSerial();
        connection.beforeCommit(runDeferred);
    }
}

bool balanceRecomputeWaits(BalanceLedger ledger, const QString& code, const QString& type,
                           const QString& date, qlonglong fromId) {
    db::Connection& connection = schema::database();
    if (deferring(connection)) {
        // The earliest start: an earlier date, or within a date the lower id (0 is the whole date).
        const auto key = qMakePair(int(ledger), qMakePair(code, type));
        const auto found = deferred.from.constFind(key);
        if (found == deferred.from.constEnd() || date < found->first ||
            (date == found->first && fromId < found->second))
            deferred.from.insert(key, {date, fromId});
        return true;
    }
    if (connection.transactionDepth() > 0)
        db::takeWriteLock(connection, lockClassOf(ledger), balanceKey(ledger, code, type));
    return false;
}

bool postingKeepsSharedWork() {
    return deferring(schema::database());
}

void runSharedWorkNow() {
    if (!deferring(schema::database()) || deferred.work.empty()) return;
    const auto work = std::move(deferred.work);
    deferred.work.clear();
    db::takeWriteLocks(schema::database(), deferred.locks);
    deferred.locks.clear();
    for (const std::function<void()>& each : work)
        each();
}

bool atPostingCommit(const QVector<db::WriteLock>& locks, std::function<void()> work) {
    db::Connection& connection = schema::database();
    if (!deferring(connection)) return false;
    deferred.locks += locks;
    deferred.work.push_back(std::move(work));
    return true;
}

QVector<db::WriteLock> balanceLocksDeferred() {
    const db::Connection& connection = schema::database();
    if (!deferring(connection)) return {};
    return deferredLocks();
}

} // namespace business
