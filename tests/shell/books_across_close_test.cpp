#include "business/catalogueroundtrip.h"
#include "business/openingrows.h"
#include "business/stock.h"
#include "shell/yearendclose.h"
#include "support/bookscheck.h"

#include <QDate>

// The books across a year-end close, for every kind of the catalogue: a purchase and a sale of
// the closed year, the close, then the kind's check, a purchase dated the first day of the new
// year (the day of the opening rows, so its recompute starts from them), a sale and the kind's
// cancel. The books balance after each step: every stock row equals its ledger, which goes on
// from the opening rows, and every running balance continues.

namespace {

using namespace catalogue_testing;

class BooksAcrossTheClose : public CatalogueRoundTrip {
protected:
    void SetUp() override {
        CatalogueRoundTrip::SetUp();
        for (const char* month : {"2023-11", "2023-12", "2024-01", "2024-02", "2024-03"})
            business::ensureStockRows(month);
    }

    void expectBalanced(const QString& step) {
        EXPECT_EQ(testing_support::booksFaults(connection()), QStringList()) << step.toStdString();
    }
    QString supplierBalance() { return text("select ghs_lwje from jxc_ghsxx where ghs_sn='100001'"); }
    QString cashBalance() {
        return text(
            "select xj_ljje from jxc_xjyh where xj_kmmc='现金' and xj_chk='1' order by xj_rq desc, id desc "
            "limit 1");
    }
};

TEST_P(BooksAcrossTheClose, TheBooksBalanceAfterTheCloseABackDatedRecomputeAndNewDocuments) {
    const QString prefix = GetParam();
    const business::DocumentKind& kind = *business::documentKind(prefix);
    const KindFixture& fixture = fixtures()[prefix];
    const QString goods = prefix == "PD" ? "G2" : "G1";

    // The closed year: the goods bought, some of them sold.
    addPurchase({.number = "CJ23121010001", .date = "2023-12-10", .due = 440, .paid = 100});
    for (const auto& [item, quantity] : bought)
        addPurchaseLine("CJ23121010001", item, quantity, 1, costOf(item), true);
    checked("CJ23121010001");
    addSale({.number = "XS23122010001", .date = "2023-12-20", .due = 27, .received = 20});
    addSalesLine("XS23122010001", goods, 3, 1, 9, costOf(goods), true);
    checked("XS23122010001");
    ASSERT_FALSE(HasFatalFailure());
    expectBalanced("before the close");
    const QString supplier = supplierBalance();
    const QString customer = text("select kh_lwje from jxc_khxx where kh_sn='100001'");
    const QString cash = cashBalance();
    const QString stock = text("select kc_zsl from jxc_kcsp where g_sn=? and ck_sn=?", {goods, W1});

    shell::closeYear(2023, QDate(2024, 3, 1));
    expectBalanced("after the close");
    // One opening row per goods and warehouse, partner and account, dated the new year's first day.
    EXPECT_EQ(rowOf("select gl_flag, gl_kdrq, gl_kc, ghs_name from jxc_goodslist where g_sn=? and ck_sn=?",
                    {goods, W1}),
              QStringList({"qc", "2024-01-01", stock, business::openingRowMark}));
    EXPECT_EQ(text("select count(*) from jxc_goodslist where substr(gl_kdrq, 1, 4)<='2023'"), "0");
    EXPECT_EQ(rowsOf("select k_type, k_ghskh, k_rq, k_djlx, k_ljje from jxc_ysyfk order by k_type"),
              QStringList({"ghs|100001|2024-01-01|QC|" + supplier, "kh|100001|2024-01-01|QC|" + customer}));
    EXPECT_EQ(supplierBalance(), supplier);
    EXPECT_EQ(cashBalance(), cash);
    EXPECT_EQ(text("select count(*) from jxc_kcjs where js_rq<'2024'"), "0");

    const QString number = (this->*fixture.write)(prefix + "24030510001");
    ASSERT_FALSE(HasFatalFailure());
    if (fixture.postedByItsForm)
        postedByItsForm(number);
    else
        checked(number);
    ASSERT_FALSE(HasFatalFailure());
    expectBalanced("the kind's check");

    // Dated the opening rows' day: the recompute of the ledger and of the balances starts from them.
    addPurchase({.number = "CJ24010110001", .date = "2024-01-01", .due = 15.5, .paid = 5.5});
    addPurchaseLine("CJ24010110001", goods, 5, 1, 3.1, true);
    checked("CJ24010110001");
    ASSERT_FALSE(HasFatalFailure());
    expectBalanced("a purchase of the opening day");
    EXPECT_EQ(text("select gl_flag from jxc_goodslist where g_sn=? and ck_sn=? order by gl_kdrq, id limit 1",
                   {goods, W1}),
              "qc");

    addSale({.number = "XS24031010001", .date = "2024-03-10", .due = 9, .received = 9});
    addSalesLine("XS24031010001", goods, 1, 1, 9, costOf(goods), true);
    checked("XS24031010001");
    ASSERT_FALSE(HasFatalFailure());
    expectBalanced("a new sale");

    business::session().uncheckResult.clear();
    {
        business::UncheckBatchScope batch;
        kind.cancel(number);
    }
    ASSERT_EQ(business::session().uncheckResult, "ok") << prompts_.texts().join(" | ").toStdString();
    expectBalanced("the kind's cancel");
    // The supplier's balance went on from the opening row: the close's balance and what every
    // document since left owing.
    const double owed =
        text("select sum(coalesce(k_qcje, 0)+coalesce(k_yfje, 0)-coalesce(k_sfje, 0)) from "
             "jxc_ysyfk where k_type='ghs' and k_ghskh='100001' and coalesce(k_djlx, '')<>'QC'")
            .toDouble();
    EXPECT_NEAR(supplierBalance().toDouble(), supplier.toDouble() + owed, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, BooksAcrossTheClose, testing::ValuesIn(kindsWithCheckAndCancel()),
                         [](const testing::TestParamInfo<QString>& info) {
                             return info.param.toStdString();
                         });

} // namespace
