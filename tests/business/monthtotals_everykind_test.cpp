#include "business/stock.h"
#include "catalogueroundtrip.h"
#include "support/bookscheck.h"

#include <QDate>
#include <iostream>

// The month totals of every kind: each kind's check, then a sale, a purchase dated in the month
// before and the kind's cancel. After each step every month row must hold the warehouse's stock at
// the month's end: the latest (March) what a re-sum of the stock rows gives, the earlier (February)
// what the ledger's balances at its end give. The rows are printed as a table.

namespace {

using namespace catalogue_testing;

class MonthTotalsOfEveryKind : public CatalogueRoundTrip {
protected:
    void SetUp() override {
        CatalogueRoundTrip::SetUp();
        business::ensureStockRows("2024-02");
        business::ensureStockRows("2024-03");
    }

    struct Sums {
        double quantity = 0;
        double value = 0;
    };
    Sums expectedOf(const QString& warehouse, const QString& month, bool latest) {
        QStringList found;
        if (latest) {
            found = rowOf(
                "select coalesce(sum(kc_sl), 0), coalesce(sum(kc_sl*kc_cbj), 0) from jxc_kcsp where ck_sn=?",
                {warehouse});
        } else {
            const QString after =
                QDate::fromString(month + "-01", "yyyy-MM-dd").addMonths(1).toString("yyyy-MM");
            found = rowOf(
                "select coalesce(sum(l.gl_kc), 0), coalesce(sum(l.gl_kczje), 0) from jxc_goodslist l where "
                "l.ck_sn=? and l.id=(select m.id from jxc_goodslist m where m.g_sn=l.g_sn and "
                "m.ck_sn=l.ck_sn "
                "and m.gl_kdrq<? order by m.gl_kdrq desc, m.id desc limit 1)",
                {warehouse, after});
        }
        return {found.at(0).toDouble(), found.at(1).toDouble()};
    }

    // Every month row against its expected figures, one table line each.
    void compare(const QString& step) {
        const db::ResultSet rows = connection().select(db::Statement(
            "select ck_sn, js_rq, coalesce(js_sl, 0), coalesce(js_zje, 0) from jxc_kcjs where ck_sn in "
            "(?, ?) order by ck_sn, js_rq",
            {W1, W2}));
        for (int r = 0; r < rows.recordCount(); ++r) {
            const QString warehouse = rows.textAt(r, 0);
            const QString month = rows.textAt(r, 1);
            const bool latest = month == "2024-03";
            const Sums expected = expectedOf(warehouse, month, latest);
            const double quantity = rows.valueAt(r, 2).toDouble();
            const double value = rows.valueAt(r, 3).toDouble();
            const bool same = std::fabs(quantity - expected.quantity) < 1e-6 &&
                              std::fabs(value - expected.value) < (latest ? 1e-6 : 0.01);
            table << QString("%1 | %2 | %3 %4 | %5 / %6 | %7 %8 / %9 | %10")
                         .arg(GetParam(), -2)
                         .arg(step, -22)
                         .arg(warehouse, month)
                         .arg(quantity, 0, 'f', 2)
                         .arg(value, 0, 'f', 4)
                         .arg(latest ? "re-sum" : "ledger")
                         .arg(expected.quantity, 0, 'f', 2)
                         .arg(expected.value, 0, 'f', 4)
                         .arg(same ? "ok" : "DIFFERS");
            EXPECT_TRUE(same) << table.last().toStdString();
        }
    }

    QStringList table;
};

TEST_P(MonthTotalsOfEveryKind, EveryMonthRowHoldsTheStockAtItsEnd) {
    const QString prefix = GetParam();
    const business::DocumentKind& kind = *business::documentKind(prefix);
    const KindFixture& fixture = fixtures()[prefix];
    // A count must stay the last business of its goods to be cancelled: the sale and the
    // back-dated purchase take the goods it does not count.
    const QString goods = prefix == "PD" ? "G2" : "G1";

    earlier(prefix);
    const QString number = (this->*fixture.write)(prefix + "24030510001");
    ASSERT_FALSE(HasFatalFailure());
    if (fixture.postedByItsForm)
        postedByItsForm(number);
    else
        checked(number);
    ASSERT_FALSE(HasFatalFailure());
    compare("check");

    addSale({.number = "XS24030610001", .date = "2024-03-06", .due = 9, .received = 9});
    addSalesLine("XS24030610001", goods, 1, 1, 9, costOf(goods), true);
    checked("XS24030610001");
    ASSERT_FALSE(HasFatalFailure());
    compare("sale");

    addPurchase({.number = "CJ24022010001", .date = "2024-02-20", .due = 15.5, .paid = 15.5});
    addPurchaseLine("CJ24022010001", goods, 5, 1, 3.1, true);
    checked("CJ24022010001");
    ASSERT_FALSE(HasFatalFailure());
    compare("back-dated purchase");

    business::session().uncheckResult.clear();
    {
        business::UncheckBatchScope batch;
        kind.cancel(number);
    }
    ASSERT_EQ(business::session().uncheckResult, "ok") << prompts_.texts().join(" | ").toStdString();
    compare("cancel");

    std::cout << table.join("\n").toStdString() << std::endl;
    EXPECT_EQ(testing_support::booksFaults(connection()), QStringList());
}

INSTANTIATE_TEST_SUITE_P(EveryKind, MonthTotalsOfEveryKind, testing::ValuesIn(kindsWithCheckAndCancel()),
                         [](const testing::TestParamInfo<QString>& info) {
                             return info.param.toStdString();
                         });

} // namespace
