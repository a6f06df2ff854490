#include "platform/db/writelocks.h"

#include "platform/db/connection.h"

#include <QRandomGenerator>
#include <algorithm>
#include <chrono>
#include <thread>

namespace db {

namespace {

// FNV-1a over the key's UTF-8: the same key gives the same lock in every program.
qint32 keyHash(const QString& key) {
    quint32 hash = 2166136261u;
    for (const char byte : key.toUtf8()) {
        hash ^= quint8(byte);
        hash *= 16777619u;
    }
    return qint32(hash);
}

} // namespace

QString lockKey(const QString& first, const QString& second) {
    // A separator no code holds, so that ("ab", "c") and ("a", "bc") stay apart.
    return first + QChar(0x1f) + second;
}

void takeWriteLocks(Connection& connection, QVector<WriteLock> locks) {
    if (!connection.writesSideBySide() || locks.isEmpty()) return;
    QVector<QPair<int, qint32>> keys;
    keys.reserve(locks.size());
    for (const WriteLock& lock : std::as_const(locks))
        keys.append({int(lock.lockClass), keyHash(lock.key)});
    // The order is that of what is locked (the class, then the key's hash), not of the texts.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    connection.takeLocks(keys);
}

void takeWriteLock(Connection& connection, LockClass lockClass, const QString& key) {
    takeWriteLocks(connection, {{lockClass, key}});
}

void takeAdministrationLock(Connection& connection) {
    connection.takeAdministrationLock();
}

bool isWriteConflict(const DbError& error) {
    return error.kind() == DbError::Kind::Busy;
}

void retryWrites(Connection& connection, const std::function<void()>& action, int attempts) {
    const bool outermost = connection.transactionDepth() == 0;
    for (int attempt = 1;; ++attempt) {
        try {
            action();
            return;
        } catch (const DbError& error) {
            if (!outermost || !isWriteConflict(error) || attempt >= attempts ||
                connection.transactionDepth() != 0)
                throw;
        }
        // A random pause, longer after each failure, so that the writers that met do not meet
        // again at once.
        const int ceiling = 50 << std::min(attempt, 5);
        std::this_thread::sleep_for(
            std::chrono::milliseconds(10 + QRandomGenerator::global()->bounded(ceiling)));
    }
}

} // namespace db
