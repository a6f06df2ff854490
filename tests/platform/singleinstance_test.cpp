#include "platform/os/singleinstance.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8());
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", previous_); }
    QTemporaryDir runtime_;
    QByteArray previous_;
};

TEST_F(SingleInstanceTest, SecondHolderOfTheNameIsTurnedAwayUntilTheFirstEnds) {
    auto first = std::make_unique<os::SingleInstanceGuard>("guardtest");
    EXPECT_FALSE(first->anotherInstanceRuns());
    EXPECT_TRUE(first->lockPath().startsWith(runtime_.path()));
    {
        os::SingleInstanceGuard second("guardtest");
        EXPECT_TRUE(second.anotherInstanceRuns());
        // Another program's name is its own lock.
        os::SingleInstanceGuard other("guardtest_till");
        EXPECT_FALSE(other.anotherInstanceRuns());
    }
    // A turned-away start does not take the lock from the one that runs.
    EXPECT_TRUE(os::SingleInstanceGuard("guardtest").anotherInstanceRuns());
    first.reset();
    EXPECT_FALSE(os::SingleInstanceGuard("guardtest").anotherInstanceRuns());
}

// The guard is the workstation's own (a lock file in its runtime folder), not the database's: two
// workstations on one company database each run one back office.
TEST_F(SingleInstanceTest, AnotherWorkstationRunsItsOwnProgram) {
    os::SingleInstanceGuard here("guardtest");
    ASSERT_FALSE(here.anotherInstanceRuns());
    QTemporaryDir elsewhere;
    qputenv("XDG_RUNTIME_DIR", elsewhere.path().toUtf8());
    os::SingleInstanceGuard there("guardtest");
    EXPECT_FALSE(there.anotherInstanceRuns());
    EXPECT_TRUE(there.lockPath().startsWith(elsewhere.path()));
    EXPECT_TRUE(os::SingleInstanceGuard("guardtest").anotherInstanceRuns());
}

} // namespace
