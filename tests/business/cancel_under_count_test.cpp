#include "catalogueroundtrip.h"
#include "support/bookscheck.h"

// A checked document of each kind, then a count of one of its goods in each warehouse its
// stock-ledger rows name (a receipt or issue note's own warehouse): the document's cancel must be
// refused while the count stands (a transfer's count in its receiving warehouse as much as in its sending
// one), leaving every table as it was; the count's cancel then goes through, and the document's after it. The
// books balance after each step.

namespace {

using namespace catalogue_testing;

class CancelUnderACount : public CatalogueRoundTrip {
protected:
    // A count of the goods in the warehouse, the day after the later neighbour, one less than
    // the stock, checked as its form checks it.
    QString count(const QString& countNumber, const QString& warehouse, const QString& goods) {
        const double stock = number("select coalesce(sum(kc_sl), 0) from jxc_kcsp where g_sn=? and ck_sn=?",
                                    {goods, warehouse});
        put("jxc_kcpd", {{"gl_djh", countNumber},
                         {"pd_sl", stock - 1},
                         {"kc_sl", stock},
                         {"pd_rq", "2024-03-09"},
                         {"pd_note", ""},
                         {"pd_status", 0},
                         {"pd_checker", ""},
                         {"pd_chkrq", ""},
                         {"ck_sn", warehouse},
                         {"u_sn", "100001"},
                         {"a_name", operatorName}});
        put("jxc_kcpdsp", {{"gl_djh", countNumber},
                           {"g_sn", goods},
                           {"pd_sl", stock - 1},
                           {"kc_sl", stock},
                           {"kc_zsl", stock},
                           {"pd_dj", costOf(goods)},
                           {"pd_zje", -costOf(goods)},
                           {"a_name", operatorName}});
        postedByItsForm(countNumber);
        return countNumber;
    }
    bool cancel(const QString& number) {
        business::session().uncheckResult.clear();
        for (int i = 0; i < 4; ++i)
            prompts_.answer(true);
        business::documentKind(number)->cancel(number);
        return business::session().uncheckResult == "ok";
    }
};

TEST_P(CancelUnderACount, IsRefusedInEveryWarehouseOfTheDocumentAndTheBooksStay) {
    const QString prefix = GetParam();
    const KindFixture& fixture = fixtures()[prefix];
    earlier(prefix);
    const QString number = (this->*fixture.write)(prefix + "24030510001");
    later(prefix, fixture.laterGoods);
    if (fixture.postedByItsForm)
        postedByItsForm(number);
    else
        checked(number);
    ASSERT_FALSE(HasFatalFailure());

    db::ResultSet pairs = connection().select(db::Statement(
        "select ck_sn, min(g_sn) from jxc_goodslist where gl_djh=? group by ck_sn order by ck_sn", {number}));
    // Receipt and issue notes move the stock of their warehouse without stock-ledger rows.
    const business::DocumentKind& kind = *business::documentKind(prefix);
    if (pairs.isEmpty() && (prefix == "RK" || prefix == "CK")) {
        pairs = connection().select(db::Statement(
            QString("select h.%1, min(l.g_sn) from %2 h join %3 l on l.%4=h.%5 where h.%5=? group by h.%1")
                .arg(kind.warehouse, kind.header, kind.lines, kind.lineNumber, kind.number),
            {number}));
    }
    if (pairs.isEmpty()) GTEST_SKIP() << "the kind writes no stock-ledger rows";
    for (int r = 0; r < pairs.recordCount(); ++r) {
        const QString warehouse = pairs.textAt(r, 0);
        SCOPED_TRACE(("count in " + warehouse + " of " + pairs.textAt(r, 1)).toStdString());
        const QString counted = count(QString("PD240309%1").arg(10001 + r), warehouse, pairs.textAt(r, 1));
        ASSERT_FALSE(HasFatalFailure());
        const QStringList before = databaseRows();
        EXPECT_FALSE(cancel(number));
        EXPECT_TRUE(prompts_.texts().join("|").contains("单号为：【" + counted + "】"))
            << prompts_.texts().join(" | ").toStdString();
        EXPECT_EQ(differences(before, databaseRows()), QStringList()) << "after the refused cancel";
        EXPECT_EQ(testing_support::booksFaults(connection()), QStringList()) << "after the refused cancel";
        EXPECT_TRUE(cancel(counted)) << prompts_.texts().join(" | ").toStdString();
        EXPECT_EQ(testing_support::booksFaults(connection()), QStringList()) << "after the count's cancel";
    }
    EXPECT_TRUE(cancel(number)) << prompts_.texts().join(" | ").toStdString();
    EXPECT_EQ(testing_support::booksFaults(connection()), QStringList()) << "after the document's cancel";
}

QStringList kindsUnderACount() {
    QStringList kinds = kindsWithCheckAndCancel();
    // The count itself stands under no other count of its own goods.
    kinds.removeAll("PD");
    return kinds;
}

INSTANTIATE_TEST_SUITE_P(EveryKind, CancelUnderACount, testing::ValuesIn(kindsUnderACount()),
                         [](const testing::TestParamInfo<QString>& info) {
                             return info.param.toStdString();
                         });

// The sequence that broke the books before: a transfer of G1 into W2, a count of G1 in W2, the
// transfer's cancel (refused now), then the count's cancel: W2's book stock follows its ledger.
TEST_F(CancelUnderACount, ATransferUnderACountInItsReceivingWarehouseKeepsTheBooks) {
    earlier("DB");
    const QString number = transfer("DB24030510001");
    checked(number);
    ASSERT_FALSE(HasFatalFailure());
    const QString receiving = text("select ck_in from jxc_kcdbd where gl_djh=?", {number});
    const QString counted = count("PD24030910001", receiving, "G1");
    const QStringList before = databaseRows();
    EXPECT_FALSE(cancel(number));
    EXPECT_EQ(differences(before, databaseRows()), QStringList());
    EXPECT_TRUE(cancel(counted)) << prompts_.texts().join(" | ").toStdString();
    EXPECT_EQ(testing_support::booksFaults(connection()), QStringList());
}

// A processed receipt moves its warehouse's stock without stock-ledger rows, as the notes do: a
// later count of one of its products there refuses its cancel and leaves every table as it was.
TEST_F(CancelUnderACount, AProcessedReceiptUnderACountOfItsWarehouseIsRefused) {
    earlier("JR");
    const QString number = processedReceipt("JR24030510001");
    checked(number);
    ASSERT_FALSE(HasFatalFailure());
    const QString counted =
        count("PD24030910001", text("select ck_sn from jxc_jgrkd where gl_djh=?", {number}), "P");
    const QStringList before = databaseRows();
    EXPECT_FALSE(cancel(number));
    EXPECT_TRUE(prompts_.texts().join("|").contains("单号为：【" + counted + "】"))
        << prompts_.texts().join(" | ").toStdString();
    EXPECT_EQ(differences(before, databaseRows()), QStringList());
    // Booked and not yet received stays outstanding through the count: the book stock keeps to
    // its ledger, after the count, its cancel and the receipt's cancel.
    EXPECT_EQ(testing_support::booksFaults(connection()), QStringList()) << "after the count";
    EXPECT_TRUE(cancel(counted)) << prompts_.texts().join(" | ").toStdString();
    EXPECT_EQ(testing_support::booksFaults(connection()), QStringList()) << "after the count's cancel";
    EXPECT_TRUE(cancel(number)) << prompts_.texts().join(" | ").toStdString();
    EXPECT_EQ(testing_support::booksFaults(connection()), QStringList()) << "after the receipt's cancel";
}

} // namespace
