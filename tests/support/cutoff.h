#pragma once

#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "support/fixture.h"

#include <QThread>
#include <gtest/gtest.h>

namespace testing_support {

// On a server: ends the connection's server process (as pg_terminate_backend from another
// program does) at the first statement after the connection's next COMMIT, before that statement
// is sent, so that the statement meets the lost connection although the COMMIT's answer came.
class CutAfterCommit {
public:
    CutAfterCommit(db::Connection& connection, const QString& database) : connection_(connection) {
        killer_.openServer(serverDatabase(database), QString());
        connection_.setCommitHook([this] { committed_ = true; });
        connection_.observeStatements([this](const db::Statement&) {
            if (!committed_ || cut_) return;
            cut_ = true;
            const int pid = connection_.serverProcess();
            killer_.select(db::Statement("select pg_terminate_backend(?)", {pid}));
            for (int look = 0; look < 100; ++look) {
                if (killer_
                        .select(db::Statement("select count(*) from pg_stat_activity where pid = ?", {pid}))
                        .text(0) == "0")
                    return;
                QThread::msleep(20);
            }
        });
    }
    ~CutAfterCommit() {
        connection_.setCommitHook(nullptr);
        connection_.observeStatements({});
    }
    CutAfterCommit(const CutAfterCommit&) = delete;
    CutAfterCommit& operator=(const CutAfterCommit&) = delete;
    // Whether a statement came after the COMMIT and met the cut.
    bool cut() const { return cut_; }

private:
    db::Connection& connection_;
    db::Connection killer_;
    bool committed_ = false;
    bool cut_ = false;
};

} // namespace testing_support
