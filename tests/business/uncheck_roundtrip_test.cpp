#include "catalogueroundtrip.h"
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

INSTANTIATE_TEST_SUITE_P(EveryKind, CatalogueRoundTrip, testing::ValuesIn(kindsWithCheckAndCancel()),
                         [](const testing::TestParamInfo<QString>& info) {
                             return info.param.toStdString();
                         });

} // namespace
