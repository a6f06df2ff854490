/*
 * Tests that values handed to a dialog through the global session last as long as the scope object
 * that set them. Scopes nest as dialogs do, and each one empties its own fields when it ends,
 * without bringing back what was there before. The batch flag works differently: its scope returns
 * the flag to the state it found.
 */
#include "business/session.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using business::DialogScope;
using business::Session;
using business::session;

class SessionTest : public ::testing::Test {
protected:
    // The session outlives a test, so it is reset before and after each one; a value left behind
    // would otherwise reach the next test.
    void SetUp() override { business::resetSession(); }
    void TearDown() override { business::resetSession(); }
};

TEST_F(SessionTest, AScopeSetsTheParametersWhileTheDialogIsOpenAndEmptiesThemAfter) {
    QString seenKey, seenMode;
    {
        DialogScope scope{{&Session::dialogMode, "cgjh_add"}, {&Session::dialogKey, "10000001"}};
        seenKey = session().dialogKey;
        seenMode = session().dialogMode;
        scope.set(&Session::dialogKey, "10000002");
        EXPECT_EQ(session().dialogKey, "10000002");
    }
    EXPECT_EQ(seenKey, "10000001");
    EXPECT_EQ(seenMode, "cgjh_add");
    EXPECT_TRUE(session().dialogKey.isEmpty()) << "emptied, also after a second set";
    EXPECT_TRUE(session().dialogMode.isEmpty());
}

TEST_F(SessionTest, AnInnerDialogLeavesItsOpenersParametersAndAnExceptionStillEmpties) {
    {
        DialogScope picker{{&Session::goodsCaller, "cgjh"}, {&Session::dialogSupplierCode, "100001"}};
        {
            // The two scopes set different fields, which is why the picker's values survive the
            // editor. An inner scope that set goodsCaller too would leave it empty for the picker.
            DialogScope editor{{&Session::dialogMode, "cgjh_add"}, {&Session::dialogKey, "10000001"}};
            EXPECT_EQ(session().goodsCaller, "cgjh");
        }
        EXPECT_EQ(session().goodsCaller, "cgjh") << "the picker still knows its caller";
        EXPECT_TRUE(session().dialogMode.isEmpty());
        EXPECT_TRUE(session().dialogKey.isEmpty());
        EXPECT_EQ(session().dialogSupplierCode, "100001");
    }
    EXPECT_TRUE(session().goodsCaller.isEmpty());
    EXPECT_TRUE(session().dialogSupplierCode.isEmpty());

    // Set without a scope, to show that an earlier value is lost and not restored. The exception
    // leaves the block before the handler runs, so the scope's destructor has already emptied the
    // field.
    session().dateDialogCaller = "left over";
    try {
        DialogScope scope{{&Session::dateDialogCaller, "kcdb"}};
        throw std::runtime_error("database error");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(session().dateDialogCaller.isEmpty()) << "emptied, not given back";
}

TEST_F(SessionTest, TheBatchFlagIsItsOwnBooleanApartFromEveryTag) {
    {
        DialogScope scope{{&Session::pickerCaller, "kcpd"}, {&Session::dialogExtra, "kcpd"}};
        EXPECT_FALSE(session().uncheckBatchMode) << "a tag of \"kcpd\" is not the batch flag";
        // Declared after the dialog's scope and therefore ended before it. The nested batch finds
        // the flag on and leaves it on; this one found it off, so the flag is off after the block.
        business::UncheckBatchScope batch;
        EXPECT_TRUE(session().uncheckBatchMode);
        { business::UncheckBatchScope nested; }
        EXPECT_TRUE(session().uncheckBatchMode) << "a nested batch keeps the outer one on";
    }
    EXPECT_FALSE(session().uncheckBatchMode);
}

} // namespace
