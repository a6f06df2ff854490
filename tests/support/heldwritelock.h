#pragma once

#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "platform/db/writelocks.h"

#include <QThread>
#include <atomic>
#include <functional>
#include <thread>

namespace testing_support {

// Another program's writer holding one of the write locks for a while: it takes the lock in a
// transaction of `other`, does what `meanwhile` says under it, and commits `milliseconds` later.
// The constructor returns once the lock is held; release() (or the destructor) waits for the commit.
class HeldWriteLock {
public:
    HeldWriteLock(db::Connection& other, db::LockClass lockClass, const QString& key, int milliseconds,
                  std::function<void()> meanwhile = {})
        : holder_([&other, lockClass, key, milliseconds, meanwhile = std::move(meanwhile), this] {
              db::Transaction tx(other);
              db::takeWriteLock(other, lockClass, key);
              if (meanwhile) meanwhile();
              // The lock request goes with the next statement whose answer is read.
              other.select("select 1");
              holding_ = true;
              QThread::msleep(milliseconds);
              tx.commit();
          }) {
        while (!holding_)
            QThread::msleep(5);
    }
    HeldWriteLock(const HeldWriteLock&) = delete;
    HeldWriteLock& operator=(const HeldWriteLock&) = delete;
    ~HeldWriteLock() { release(); }

    void release() {
        if (holder_.joinable()) holder_.join();
    }

private:
    std::atomic<bool> holding_{false};
    std::thread holder_;
};

} // namespace testing_support
