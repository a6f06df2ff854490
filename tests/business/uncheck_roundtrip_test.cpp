#include "business/uncheck_common.h"
#include "catalogueroundtrip.h"
#include "support/secondprogram.h"
#include "support/bookscheck.h"

// Every kind of the catalogue that has a check and a cancel, checked, cancelled and checked again
// by its own routines, on one workshop: the document of 03-05 shares its goods with an earlier
// purchase (03-02) and a later loss (03-08), each of another kind, and has two lines of one goods.
// The cancel must leave every table as it was before the check, and the second check must write
// what the first one wrote; the books balance after each.

namespace {

using namespace catalogue_testing;

TEST(CatalogueRoundTripCoverage, EveryKindWithACancelIsCoveredOrNamedWithItsReason) {
    for (const business::DocumentKind& kind : business::documentKinds()) {
        if (!kind.cancel) continue;
        const bool covered = kind.post && CatalogueRoundTrip::fixtures().contains(kind.prefix);
        EXPECT_NE(covered, notCovered().contains(kind.prefix)) << kind.prefix.toStdString();
    }
}

TEST_P(CatalogueRoundTrip, CheckCancelAndCheckAgain) {
    const QString prefix = GetParam();
    const business::DocumentKind& kind = *business::documentKind(prefix);
    ASSERT_TRUE(fixtures().contains(prefix)) << "no round-trip fixture for " << prefix.toStdString();
    const KindFixture& fixture = fixtures()[prefix];
    const QStringList leftOut = fixture.ownState + fixture.refreshed;
    const auto check = [&](const QString& number) {
        if (fixture.postedByItsForm)
            postedByItsForm(number);
        else
            checked(number);
    };

    earlier(prefix);
    const QString number = (this->*fixture.write)(prefix + "24030510001");
    later(prefix, fixture.laterGoods);
    ASSERT_FALSE(HasFatalFailure());
    const QStringList pending = databaseRows(false, leftOut);

    check(number);
    ASSERT_FALSE(HasFatalFailure());
    const QStringList firstCheck = databaseRows(true, fixture.ownState);
    ASSERT_NE(databaseRows(false, leftOut), pending) << "the check changed nothing";

    business::session().uncheckResult.clear();
    {
        business::UncheckBatchScope batch;
        kind.cancel(number);
    }
    ASSERT_EQ(business::session().uncheckResult, "ok") << prompts_.texts().join(" | ").toStdString();
    EXPECT_EQ(differences(pending, databaseRows(false, leftOut)), QStringList()) << "after the cancel";
    EXPECT_EQ(testing_support::booksFaults(connection()), QStringList()) << "after the cancel";

    check(number);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(differences(firstCheck, databaseRows(true, fixture.ownState)), QStringList())
        << "after the second check";
    EXPECT_EQ(testing_support::booksFaults(connection()), QStringList()) << "after the second check";
}

// Another operator cancels the same document in a second program while this program's question
// is open: this cancel then finds the document pending, refuses and changes nothing. Each table
// holds what the one cancel left (the document pending with its lines), and the log one cancel.
TEST_P(CatalogueRoundTrip, ACancelWhileAnotherProgramCancelsTheSameDocumentChangesNothing) {
    const QString prefix = GetParam();
    // These cancel without a question: there is no moment for another program to come between.
    if (prefix == "JR") GTEST_SKIP() << "the cancel of a processed receipt asks no question";
    const business::DocumentKind& kind = *business::documentKind(prefix);
    const KindFixture& fixture = fixtures()[prefix];
    earlier(prefix);
    const QString number = (this->*fixture.write)(prefix + "24030510001");
    later(prefix, fixture.laterGoods);
    ASSERT_FALSE(HasFatalFailure());
    const QStringList pending = databaseRows(false, fixture.ownState + fixture.refreshed);
    if (fixture.postedByItsForm)
        postedByItsForm(number);
    else
        checked(number);
    ASSERT_FALSE(HasFatalFailure());

    QStringList afterTheOther;
    testing_support::SecondProgramRun other;
    prompts_.whenAsked([&](const QString&) {
        other = testing_support::runInSecondProgram("cancel", {number});
        afterTheOther = databaseRows();
    });
    for (int i = 0; i < 3; ++i)
        prompts_.answer(true);
    business::session().uncheckResult.clear();
    kind.cancel(number);

    EXPECT_EQ(other.answer, "ok") << other.shown.join(" | ").toStdString();
    EXPECT_NE(business::session().uncheckResult, "ok");
    EXPECT_TRUE(prompts_.texts().contains(business::uncheck::cancelledMeanwhileText(number)))
        << prompts_.texts().join(" | ").toStdString();
    ASSERT_FALSE(afterTheOther.isEmpty());
    EXPECT_EQ(differences(afterTheOther, databaseRows()), QStringList()) << "after this program's cancel";
    EXPECT_EQ(differences(pending, databaseRows(false, fixture.ownState + fixture.refreshed)), QStringList())
        << "against the pending document";
    int cancelLogs = 0;
    for (const QString& note : logNotes().split('\n'))
        if (note.contains(number) && note.contains("取消")) ++cancelLogs;
    EXPECT_EQ(cancelLogs, 1) << logNotes().toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryKind, CatalogueRoundTrip, testing::ValuesIn(kindsWithCheckAndCancel()),
                         [](const testing::TestParamInfo<QString>& info) {
                             return info.param.toStdString();
                         });

} // namespace
