/*
 * Tests the sales statistics: totals by goods, class, supplier and customer, the TF_Spxstj form
 * with its tabs, menus and filter dialog, and the analysis of a single item. The first fixture
 * works on the checked documents of March 2025, while the second replaces the sales documents with
 * its own and fixes today at 2025-03-20. The supplier list is also compared with a second
 * statement that computes the same rows another way. The analysis fills work rows in jxc_tempspxf
 * before reading them, so its tests check what a repeated or failed run leaves behind.
 */
#include "business/datareset.h"
#include "forms/conditions.h"
#include "forms/partnerpanel.h"
#include "forms/warehouses.h"
#include "goodstesting.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/ui/grid.h"
#include "platform/ui/rankingchart.h"
#include "statistics/goodsstatistics.h"
#include "statistics/singlegoods.h"
#include "statistics/spxstj.h"
#include "statistics/spxstj_fx.h"
#include "support/chartdrawing.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTabWidget>

namespace {

using namespace statistics;
using goods_testing::GoodsStatisticsTest;
using goods_testing::listed;

// Adds to the goods fixture the March filters, a customer return and an opened sales form. The
// sale behind most numbers is 25 of P on March 10: 100 before tax, 113 with tax, cost 37.5, profit
// 62.5.
class SalesStatisticsTest : public GoodsStatisticsTest {
protected:
    static SalesFilter march() { return {.begin = QDate(2025, 3, 1), .end = QDate(2025, 3, 31)}; }
    static PartnerSalesFilter partnersInMarch() {
        return {.begin = QDate(2025, 3, 1), .end = QDate(2025, 3, 31)};
    }
    // A customer return of P: 5 at 4.00 before tax, 0.65 tax a piece.
    void returnOfP() {
        exec(
            "insert into jxc_xsthd (gl_djh, kh_sn, ck_sn, th_xsrq, th_yfje, th_sfje, th_hkje, u_sn, th_note, "
            "th_status, th_jsfs, th_kmmc, th_fpje, a_name, th_qk) values ('XT25031510001', '100001', "
            "'100001', "
            "'2025-03-15', -22.6, -22.6, 0, '100001', '', 0, 1, '现金', 0, ?, 0)",
            {operatorName});
        // The document holds positive figures: 20 before tax, 22.6 with tax and a cost of 5 * 1.5
        // = 7.5. The return therefore takes 20 - 7.5 = 12.5 off the profit.
        exec("insert into jxc_xsthsp (gl_djh, g_sn, th_sl, th_zsl, g_zhxs, th_dj, th_zje, th_je, th_cbj, "
             "th_zcb, "
             "th_lsj, th_tax, th_taxdj, th_taxje, th_dzl, a_name) values ('XT25031510001', 'P', 5, 5, 1, 4, "
             "22.6, "
             "20, 1.5, 7.5, 5, 0.13, 4.52, 2.6, 1, ?)",
             {operatorName});
        // The return is checked like any other document, since the statistics are expected to
        // count it. There it appears with its sign reversed, as -5 pieces.
        check("jxc_xsthd", "gl_djh", "th", "XT25031510001", business::checkSalesReturnBill);
    }
    // Opens the form as if today were March 31. The date is set before activation because
    // activation already runs the first query.
    TF_Spxstj* openForm() {
        auto* form = ui::FormRegistry::instance().formAs<TF_Spxstj>("TF_Spxstj");
        form->setToday(QDate(2025, 3, 31));
        form->runActivation();
        return form;
    }
};

// The margin is 62.5 / 100 = 62.5 here. The supplier list further down divides by the amount with
// tax and gives 55.31 for the same sale.
TEST_F(SalesStatisticsTest, TheGoodsTotalsDivideTheProfitByTheAmountBeforeTax) {
    EXPECT_EQ(
        rows(salesSummary(march()), {"g_sn", "sl", "je", "taxje", "zje", "zcb", "lr", "lrl", "ghsname"}),
        QStringList{"P|25|100|13|113|37.5|62.5|62.5|供货商S1"});
    EXPECT_EQ(rows(salesDetail(march()), {"gl_djh", "gl_flag", "lrl"}), QStringList{"XS25031010001|xs|62.5"});
    EXPECT_EQ(rows(salesByClass(march()), {"gc_sn", "sl", "zje"}), QStringList{"1000|25|113"});
    // The sold quantity of the single-goods chart, by day and by month.
    EXPECT_EQ(rows(dailyGoodsSales("P", QDate(2025, 3, 1), QDate(2025, 3, 10)), {"rq", "sl"}),
              QStringList{"2025-03-10|25"});
    // The chart queries differ in the form of their limits: full dates for days, and year and
    // month texts for months.
    EXPECT_EQ(rows(monthlyGoodsSales("P", "2025-01", "2025-12"), {"rq", "sl"}), QStringList{"2025-03|25"});
}

// The class chart after a period with sales and then one without: the title of the new period
// alone, no bar, axis or caption of March left.
TEST_F(SalesStatisticsTest, TheClassChartOfAPeriodWithoutSalesShowsNothingOfThePeriodBefore) {
    TF_Spxstj* form = openForm();
    form->setCurrentView(TF_Spxstj::chartView);
    form->setPeriod(TF_Spxstj::chartView, QDate(2025, 3, 1), QDate(2025, 3, 31));
    form->search(TF_Spxstj::chartView);
    ASSERT_GT(form->classChart->pointCount(), 0);
    // A chart with bars draws more texts than its title. This makes sure that the single text
    // expected for April is a real change.
    EXPECT_GT(testing_support::chartDrawing(form->classChart->chartView).texts.size(), 1);
    form->setPeriod(TF_Spxstj::chartView, QDate(2025, 4, 1), QDate(2025, 4, 30));
    form->search(TF_Spxstj::chartView);
    EXPECT_EQ(form->classChart->pointCount(), 0);
    const testing_support::ChartDrawing april = testing_support::chartDrawing(form->classChart->chartView);
    ASSERT_EQ(april.texts.size(), 1) << april.texts.join("|").toStdString();
    EXPECT_TRUE(april.texts.first().startsWith("分类销售额(2025-04-01至2025-04-30)"));
}

TEST_F(SalesStatisticsTest, EverySupplierIsListedAndGoodsCountUnderTheSupplierOfTheirLatestPurchase) {
    // Sell-through 25 / 100; the margin of this tab divides by the total amount: 62.50 / 113.00.
    EXPECT_EQ(
        rows(salesBySupplier(partnersInMarch()), {"ghs_sn", "jhsl", "jhje", "xssl", "xsje", "xswcl", "lrl"}),
        (QStringList{"100001|0|0|0|0|0|0", "S1|100|150|25|113|25|55.31", "S2|20|40|0|0|0|0",
                     "S3|0|0|0|0|0|0"}));
    // The purchase CJ25030110001 also had a line for Q, but that one is missing here: Q was last
    // bought from S2, so both of its purchases, 10 and 10, count there. That is also why S1 shows
    // 100 pieces bought and not 110.
    EXPECT_EQ(rows(supplierLedgerRows(partnersInMarch(), "S1"), {"gl_djh", "g_sn"}),
              (QStringList{"XS25031010001|P", "CJ25030110001|P"}));
    PartnerSalesFilter region = partnersInMarch();
    region.region = "华南";
    EXPECT_TRUE(rows(salesBySupplier(region), {"ghs_sn"}).isEmpty());
    // S2 lies in this region, so the region and the picked code hold together and leave exactly
    // one row.
    region.region = "华东";
    region.partnerCode = "S2";
    EXPECT_EQ(rows(salesBySupplier(region), {"ghs_sn"}), QStringList{"S2"});
}

// The statement the supplier list ran before it summed both sides in one pass: purchases and
// sales grouped apart, each joined to the suppliers. The one-pass list must give its rows.
db::Statement salesBySupplierGroupedApart(const PartnerSalesFilter& f) {
    // Both sides share the period, the class and the warehouse restriction and differ just in the
    // document kinds. Building them in one place keeps the two halves from drifting apart.
    auto side = [&f](const char* kinds) {
        forms::Conditions where;
        where.add(QString("l.gl_flag in (%1)").arg(kinds));
        where.add("l.gl_kdrq >= ? and l.gl_kdrq <= ?",
                  {f.begin.toString("yyyy-MM-dd"), f.end.toString("yyyy-MM-dd")});
        where.keyword({"g.gc_sn"}, f.goodsClass, forms::Match::Prefix);
        forms::restrictToOperatorWarehouses(where, "l.ck_sn");
        return where;
    };
    const forms::Conditions bought = side("'cj', 'ct'");
    const forms::Conditions sold = side("'xs', 'xt'");
    forms::Conditions suppliers;
    // Conditions on the supplier go into the outer statement and shorten the list. The goods class
    // above sits inside the two sub-selects, so it lowers the sums but leaves the suppliers
    // listed.
    suppliers.code("s.ghs_sn", f.partnerCode);
    if (!f.region.isEmpty()) suppliers.add("s.z_name = ?", {f.region});
    if (!f.type.isEmpty()) suppliers.add("s.gt_name = ?", {f.type});
    // A percentage rounded to two places. A zero amount gives 0, which avoids dividing by zero for
    // suppliers without sales or purchases.
    auto margin = [](const QString& profit, const QString& amount) {
        return QString("case when %2 = 0 then 0 else round(%1 * 100 / %2, 2) end").arg(profit, amount);
    };
    const QString from = " from jxc_goodslist l join jxc_goods g on g.g_sn = l.g_sn";
    // The left joins keep a supplier who has rows on one side or on neither. The missing side
    // comes back as null, and coalesce turns it into 0 before the percentages are computed.
    const QString head =
        "select s.ghs_sn, s.ghs_name, coalesce(p.jhsl, 0) as jhsl, coalesce(p.jhje, 0) as jhje, "
        "coalesce(x.xssl, 0) as xssl, coalesce(x.xsje, 0) as xsje, " +
        margin("coalesce(x.xssl, 0)", "coalesce(p.jhsl, 0)") + " as xswcl, coalesce(x.xslr, 0) as xslr, " +
        margin("coalesce(x.xslr, 0)", "coalesce(x.xsje, 0)") +
        " as lrl from jxc_ghsxx s left join (select g.ghs_sn, sum(l.gl_sl) as jhsl, sum(l.gl_zje) as jhje" +
        from + bought.where() +
        " group by g.ghs_sn) p on p.ghs_sn = s.ghs_sn left join (select g.ghs_sn, sum(l.gl_sl) as xssl, "
        "sum(l.gl_zje) as xsje, sum(l.gl_lr) as xslr" +
        from + sold.where() + " group by g.ghs_sn) x on x.ghs_sn = s.ghs_sn";
    // The values must follow the order of the placeholders in the text: the purchase sub-select
    // comes first, then the sales sub-select, then the conditions on the suppliers. Swapping them
    // would bind dates and classes to the wrong side once the two differ.
    QVariantList values = bought.values();
    values << sold.values();
    return suppliers.statement(head, " order by s.ghs_sn", values);
}

TEST_F(SalesStatisticsTest, SuppliersInOnePassListTheRowsOfBothSidesGroupedApart) {
    // S1: P bought, sold and partly returned by the customer; S2: Q bought, then partly sent back;
    // S3: nothing; S4: O sold without a purchase; S5: E sold and sent back in full, leaving zero.
    returnOfP();
    for (const char* code : {"S4", "S5"})
        exec("insert into jxc_ghsxx (ghs_sn, ghs_name, ghs_jm, z_name, gt_name) values (?, ?, ?, '华南', "
             "'零售')",
             {code, QString("供货商") + code, QString(code).toLower()});
    addGoods("O", "商品O", "个", 0);
    addGoods("E", "商品E", "个", 0);
    // The supplier and the class are set on the goods themselves, since O and E have no purchase
    // that would assign a supplier to them.
    exec("update jxc_goods set ghs_sn='S4', gc_sn='1001' where g_sn='O'");
    exec("update jxc_goods set ghs_sn='S5' where g_sn='E'");
    // Writes a row straight into jxc_goodslist without a document, so the caller gives the sign:
    // returns are passed with negative quantity, amount and profit. The same amount is stored with
    // and without tax.
    auto ledger = [&](const char* flag, const char* goods, double quantity, double amount, double profit,
                      const char* date) {
        exec("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_zje, gl_je, gl_lr) "
             "values (?, 'D1', ?, ?, ?, ?, ?, ?, ?)",
             {flag, date, goods, W1, quantity, amount, amount, profit});
    };
    ledger("ct", "Q", -3, -6, 0, "2025-03-20");
    ledger("xs", "O", 4, 40, 12, "2025-03-21");
    ledger("xs", "E", 2, 20, 5, "2025-03-22");
    ledger("xt", "E", -2, -20, -5, "2025-03-23");
    ledger("xs", "O", 9, 90, 9, "2025-04-01"); // after the period
    // Class "1001" holds O, so this filter gives S4 its sales and leaves the other suppliers in
    // the list with zeros. The remaining filters narrow the suppliers themselves.
    PartnerSalesFilter drinks = partnersInMarch();
    drinks.goodsClass = "1001";
    PartnerSalesFilter south = partnersInMarch();
    south.region = "华南";
    PartnerSalesFilter one = partnersInMarch();
    one.partnerCode = "S2";
    const QStringList fields{"ghs_sn", "ghs_name", "jhsl", "jhje", "xssl", "xsje", "xswcl", "xslr", "lrl"};
    // Each filter runs through both statements, and the rows have to agree in all nine columns and
    // in their order.
    for (const PartnerSalesFilter& filter : {partnersInMarch(), drinks, south, one}) {
        SCOPED_TRACE((filter.goodsClass + "/" + filter.region + "/" + filter.partnerCode).toStdString());
        EXPECT_EQ(rows(salesBySupplier(filter), fields), rows(salesBySupplierGroupedApart(filter), fields));
    }
    // Absolute numbers back up the comparison, which alone would pass if both statements were
    // wrong in the same way. S1 sold 25 - 5 = 20 for 113 - 22.6 = 90.4 with a profit of 50, so
    // 55.31. S2 bought 20 - 3 = 17, and S4 earns 12 / 40 = 30. S5 nets to zero and still gets a
    // margin of 0.
    EXPECT_EQ(rows(salesBySupplier(partnersInMarch()), {"ghs_sn", "jhsl", "xssl", "xsje", "lrl"}),
              (QStringList{"100001|0|0|0|0", "S1|100|20|90.4|55.31", "S2|17|0|0|0", "S3|0|0|0|0",
                           "S4|0|4|40|30", "S5|0|0|0|0"}));
}

TEST_F(SalesStatisticsTest, OnlyCustomersWithRowsAreListedAndReturnsEnterWithTheirSign) {
    exec("insert into jxc_khxx (kh_sn, kh_name, kh_jm, z_name, kt_sn) values ('K2', '新客户', 'XKH', '华东', "
         "'1')");
    returnOfP();
    // K2 has no sales and is left out, unlike a supplier without sales. The margin divides by the
    // amount before tax: 50 / (100 - 20) = 62.5, although the amount shown is 90.4 with tax.
    EXPECT_EQ(rows(salesByCustomer(partnersInMarch()), {"kh_sn", "xssl", "xsje", "xslr", "lrl"}),
              QStringList{"100001|20|90.4|50|62.5"});
    EXPECT_EQ(rows(customerLedgerRows(partnersInMarch(), "100001"), {"gl_djh", "gl_sl"}),
              (QStringList{"XT25031510001|-5", "XS25031010001|25"}));
    // One row per goods with the return netted: 25 - 5 = 20.
    EXPECT_EQ(rows(customerGoods(partnersInMarch(), "100001"), {"g_sn", "xssl", "ghsname"}),
              QStringList{"P|20|供货商S1"});
    EXPECT_EQ(rows(salesByCustomerAndClass(partnersInMarch()), {"khname", "gcname", "xssl"}),
              QStringList{"普通客户|默认类别|20"});
    SalesFilter returns = march();
    returns.kind = "xt";
    EXPECT_EQ(rows(salesDetail(returns), {"gl_djh"}), QStringList{"XT25031510001"});
}

TEST_F(SalesStatisticsTest, AClassTakesItsSubClassesButNotACodeThatOnlyHoldsIt) {
    // K belongs to class "1000100100", which begins with "1000" and merely contains "1001". The
    // two codes below tell a prefix match from a match anywhere in the text.
    purchase("CJ25031110001", "S3", "2025-03-11", {{"K", 10, 2}});
    addSale({.number = "XS25031210001", .date = "2025-03-12", .due = 30, .received = 30});
    addSalesLine("XS25031210001", "K", 6, 1, 5, 2, true);
    check("jxc_lsxsd", "gl_djh", "ls", "XS25031210001", business::checkSalesBill);
    SalesFilter filter = march();
    filter.goodsClass = "1000";
    EXPECT_EQ(rows(salesSummary(filter), {"g_sn"}), (QStringList{"K", "P"}));
    filter.goodsClass = "1001";
    EXPECT_TRUE(rows(salesSummary(filter), {"g_sn"}).isEmpty());
    PartnerSalesFilter suppliers = partnersInMarch();
    suppliers.goodsClass = "1001";
    // Index 3 is S3, after 100001, S1 and S2. The supplier stays in the list when the class
    // excludes K, just with zeros, and shows 10 bought and 6 sold when the class includes it.
    EXPECT_EQ(rows(salesBySupplier(suppliers), {"ghs_sn", "jhsl", "xssl"}).at(3), "S3|0|0");
    suppliers.goodsClass = "1000";
    EXPECT_EQ(rows(salesBySupplier(suppliers), {"ghs_sn", "jhsl", "xssl"}).at(3), "S3|10|6");
}

TEST_F(SalesStatisticsTest, TheFilterHoldsAfterReopeningAndTheAnalysisOpensForRealGoodsOnly) {
    returnOfP();
    // A sale whose whole-document discount rides on the reserved goods.
    addSale({.number = "XS25032010001", .date = "2025-03-20", .due = 37, .received = 37});
    addSalesLine("XS25032010001", "Q", 10, 1, 4, 2, true);
    addSalesLine("XS25032010001", "00000000", 0, 1, 0, 0, true);
    // The discount of 3 is written as a negative amount with quantity 0, which brings the 10 * 4 =
    // 40 of Q down to the 37 due.
    exec("update jxc_lsxssp set ls_zje=-3, ls_je=-3 where gl_djh='XS25032010001' and g_sn='00000000'");
    check("jxc_lsxsd", "gl_djh", "ls", "XS25032010001", business::checkSalesBill);

    testing_support::ScriptedModals modals;
    modals.onShow("TF_Spxstj_Cx", [](QDialog& dialog) {
        auto& cx = static_cast<TF_Spxstj_Cx&>(dialog);
        cx.comDj->setCurrentIndex(cx.comDj->findText("退货单"));
        cx.btnOKClick();
    });
    QString analysed;
    modals.onShow("TF_Spxstj_Fx", [&analysed](QDialog& dialog) {
        auto& fx = static_cast<TF_Spxstj_Fx&>(dialog);
        analysed = fx.goodsCode() + "|" + fx.lblName->text();
    });
    auto* form = openForm();
    // The newest document comes first, and within it the reserved code sorts before Q. The clicks
    // below rely on these positions: row 0 is the discount and row 1 is Q.
    EXPECT_EQ(listed(form->view(TF_Spxstj::detailView).query->data(), {"g_sn"}),
              (QStringList{"00000000", "Q", "P", "P"}));
    form->btnGlClick();
    // Activating again must keep the kind chosen in the dialog, so the return is still the single
    // row.
    form->runActivation();
    EXPECT_EQ(listed(form->view(TF_Spxstj::detailView).query->data(), {"gl_djh"}),
              QStringList{"XT25031510001"});

    // With every kind again: the reserved row opens nothing, a goods row opens its analysis.
    modals.onShow("TF_Spxstj_Cx", [](QDialog& dialog) {
        auto& cx = static_cast<TF_Spxstj_Cx&>(dialog);
        cx.comDj->setCurrentIndex(0);
        cx.btnOKClick();
    });
    form->btnGlClick();
    ui::Grid* grid = form->view(TF_Spxstj::detailView).grid;
    grid->setFocusedRow(0);
    form->btnFxClick();
    EXPECT_FALSE(modals.shown().contains("TF_Spxstj_Fx"));
    grid->setFocusedRow(1);
    form->btnFxClick();
    EXPECT_EQ(analysed, "Q|商品Q");
    // The code of the goods travels to the analysis through the session. It has to be gone
    // afterwards, or the next dialog opened would take it for its own.
    EXPECT_TRUE(business::session().dialogKey.isEmpty());

    // The supplier tab starts from all suppliers; the customer tab from all customers.
    form->cxTab->setCurrentIndex(TF_Spxstj::supplierTab);
    EXPECT_EQ(form->tGhs->text(), "全部供货商");
    // The four suppliers are 100001 and S1 to S3, with or without sales.
    EXPECT_EQ(form->view(TF_Spxstj::supplierView).query->recordCount(), 4);
    form->cxTab->setCurrentIndex(TF_Spxstj::customerTab);
    EXPECT_EQ(form->tKh->text(), "全部客户");
    // The customer bought 25 and 10 and returned 5, which makes 30. The discount row adds no
    // quantity.
    EXPECT_EQ(listed(form->view(TF_Spxstj::customerView).query->data(), {"xssl"}), QStringList{"30"});
    // Switches the lower list from ledger rows to one row per goods, so P appears once although it
    // was both sold and returned. The reserved code is listed as well.
    form->rbHz->setChecked(true);
    EXPECT_EQ(listed(form->view(TF_Spxstj::customerView).lowerQuery->data(), {"g_sn"}),
              (QStringList{"00000000", "P", "Q"}));
}

TEST_F(SalesStatisticsTest, TheFilterDialogsCustomerIsForgottenAtTheNextOpeningItsKindIsNot) {
    returnOfP();
    // This customer has no sales, so choosing it empties the list and shows beyond doubt that the
    // condition was applied.
    exec("insert into jxc_khxx (kh_sn, kh_name, kh_jm, kh_forbid) values ('K9', '九号客户', 'JH', 0)");
    testing_support::ScriptedModals modals;
    modals.onShow("TF_Spxstj_Cx", [](QDialog& dialog) {
        auto& cx = static_cast<TF_Spxstj_Cx&>(dialog);
        cx.pnlKh->showFiltered("九号");
        cx.pnlKh->choose();
        cx.btnOKClick();
    });
    auto* form = openForm();
    // The full list is kept as the yardstick for the reopened form. It must not be empty, or the
    // comparison at the end would prove nothing.
    const QStringList all = listed(form->view(TF_Spxstj::detailView).query->data(), {"gl_djh"});
    ASSERT_FALSE(all.isEmpty());
    form->btnGlClick();
    EXPECT_TRUE(listed(form->view(TF_Spxstj::detailView).query->data(), {"gl_djh"}).isEmpty());
    form->runActivation();
    EXPECT_EQ(listed(form->view(TF_Spxstj::detailView).query->data(), {"gl_djh"}), all);

    // A kind confirmed in the dialog holds after reopening.
    modals.onShow("TF_Spxstj_Cx", [](QDialog& dialog) {
        auto& cx = static_cast<TF_Spxstj_Cx&>(dialog);
        cx.comDj->setCurrentIndex(cx.comDj->findText("退货单"));
        cx.btnOKClick();
    });
    form->btnGlClick();
    form->runActivation();
    EXPECT_EQ(listed(form->view(TF_Spxstj::detailView).query->data(), {"gl_djh"}),
              QStringList{"XT25031510001"});
}

TEST_F(SalesStatisticsTest, TheGoodsListsMenuOpensTheAnalysisAndTheDocument) {
    returnOfP();
    testing_support::ScriptedModals modals;
    QString analysed;
    modals.onShow("TF_Spxstj_Fx", [&analysed](QDialog& dialog) {
        analysed = static_cast<TF_Spxstj_Fx&>(dialog).goodsCode();
    });
    auto* form = openForm();
    // Finds a menu entry by its caption. It returns null when the list has no such entry, which is
    // what the class list is expected to show; for the other two lists the captions are checked
    // before an entry is triggered.
    const auto item = [form](int index, const QString& caption) -> QAction* {
        for (QAction* action : form->view(index).gridMenu->actions())
            if (action->text() == caption) return action;
        return nullptr;
    };
    for (int index : {TF_Spxstj::detailView, TF_Spxstj::summaryView}) {
        SCOPED_TRACE(index);
        QStringList captions;
        for (QAction* action : form->view(index).gridMenu->actions())
            captions << action->text();
        EXPECT_EQ(captions, (QStringList{"单品分析(&Y)", "查看单据(&Z)", "导出Excel(&E)"}));
    }
    EXPECT_EQ(item(TF_Spxstj::classView, "单品分析(&Y)"), nullptr);

    // The detail row of the return: its goods, then its document.
    ui::Grid* grid = form->view(TF_Spxstj::detailView).grid;
    // The row is searched by document number, so the test does not depend on how the list is
    // sorted.
    for (int row = 0; row < grid->shownRowCount(); ++row)
        if (grid->value(row, "gl_djh").toString() == "XT25031510001") grid->setFocusedRow(row);
    item(TF_Spxstj::detailView, "单品分析(&Y)")->trigger();
    EXPECT_EQ(analysed, "P");
    item(TF_Spxstj::detailView, "查看单据(&Z)")->trigger();
    EXPECT_TRUE(modals.shown().contains("PreviewDialog"));

    // The summary has no document to show; its goods opens the analysis.
    form->group(form->salesGroup).pages->setCurrentIndex(1);
    ASSERT_EQ(form->currentView(), TF_Spxstj::summaryView);
    // One preview has already been shown for the detail row, so the test compares the count before
    // and after instead of asking whether a preview ever appeared.
    const int previews = int(modals.shown().count("PreviewDialog"));
    // Cleared so that the "P" left from the detail list cannot satisfy the last expectation.
    analysed.clear();
    form->view(TF_Spxstj::summaryView).grid->setFocusedRow(0);
    item(TF_Spxstj::summaryView, "查看单据(&Z)")->trigger();
    EXPECT_EQ(modals.shown().count("PreviewDialog"), previews);
    modals.onShow("TF_Spxstj_Fx", [&analysed](QDialog& dialog) {
        analysed = static_cast<TF_Spxstj_Fx&>(dialog).goodsCode();
    });
    item(TF_Spxstj::summaryView, "单品分析(&Y)")->trigger();
    EXPECT_FALSE(analysed.isEmpty());
}

// The filter boxes the operator sees: line edits and combo boxes of the form's own, shown with
// the tab and page that are current.
QStringList shownBoxes(TF_Spxstj* form) {
    QStringList names;
    for (QWidget* box : form->findChildren<QWidget*>()) {
        if (!qobject_cast<QLineEdit*>(box) && !qobject_cast<QComboBox*>(box)) continue;
        // Qt names the inner parts of its own composite widgets with the prefix qt_, such as the
        // line edit inside a date box. These are not filter boxes of the form.
        if (box->objectName().isEmpty() || box->objectName().startsWith("qt_")) continue;
        // Asks whether the box would be visible if the form were, which holds without the window
        // being on screen. Boxes on tabs and pages that are not current give false.
        if (box->isVisibleTo(form)) names << box->objectName();
    }
    // findChildren follows the order in which widgets were created, so the names are sorted to
    // give a stable list.
    names.sort();
    return names;
}

TEST_F(SalesStatisticsTest, EachTabShowsItsOwnBoxesAndOnlyItsQueriesTakeThem) {
    // Both changes have to come before the form is opened: the second warehouse is then offered in
    // the boxes, and S3 can be picked in the partner panel later on.
    exec("insert into jxc_ckxx (ck_sn, ck_name, ck_asn) values ('W2', '二号库', '')");
    exec("update jxc_ghsxx set ghs_forbid=0 where ghs_sn='S3'");
    auto* form = openForm();
    QTabWidget* pages = form->group(form->salesGroup).pages;
    ASSERT_EQ(form->cxTab->count(), 3);
    EXPECT_EQ(form->cxTab->tabText(TF_Spxstj::salesTab), "商品销售统计表");
    EXPECT_EQ(form->cxTab->tabText(TF_Spxstj::customerTab), "按客户统计");
    // Each case names the tab, the page within it, the view expected to be current and the boxes
    // that belong to it. A page of -1 marks a tab where no page is chosen.
    const struct {
        int tab;
        int page; // of the first tab
        int view;
        QStringList boxes;
    } cases[] = {
        {TF_Spxstj::salesTab, 0, TF_Spxstj::detailView, {"comCk1", "tClass", "tkey1"}},
        {TF_Spxstj::salesTab, 1, TF_Spxstj::summaryView, {"comCk2", "tClass", "tkey2"}},
        {TF_Spxstj::salesTab, 2, TF_Spxstj::classView, {"comCk3", "tClass", "tkey3"}},
        {TF_Spxstj::salesTab, 3, TF_Spxstj::chartView, {"comCk7", "tClass", "tkey7"}},
        {TF_Spxstj::supplierTab, -1, TF_Spxstj::supplierView, {"tClass", "tGhs"}},
        {TF_Spxstj::customerTab, -1, TF_Spxstj::customerView, {"tClass", "tKh"}},
        {TF_Spxstj::customerTab, -1, TF_Spxstj::customerClassView, {"tClass", "tKh"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.view);
        form->cxTab->setCurrentIndex(c.tab);
        if (c.page >= 0) pages->setCurrentIndex(c.page);
        // The customer tab holds two views. Switching to the tab does not select the second one,
        // so it is chosen explicitly.
        if (c.view == TF_Spxstj::customerClassView) form->chooseView(c.view);
        ASSERT_EQ(form->currentView(), c.view);
        const QStringList shown = shownBoxes(form);
        for (const QString& box : c.boxes)
            EXPECT_TRUE(shown.contains(box)) << box.toStdString();
        // Catches boxes that belong to another view. Names are compared by prefix, so tkey1
        // showing up on the page of tkey2 fails, while boxes outside these four groups are
        // ignored.
        for (const char* other : {"comCk", "tkey", "tGhs", "tKh"})
            for (const QString& box : shown)
                if (box.startsWith(other) && !c.boxes.contains(box)) ADD_FAILURE() << box.toStdString();
    }

    // A keyword typed on one page of the first tab goes along to the page chosen next.
    form->cxTab->setCurrentIndex(TF_Spxstj::salesTab);
    pages->setCurrentIndex(0);
    // Q was bought but not sold in March, so an empty list proves that the keyword is applied
    // before the test goes on with P.
    form->salesKeywordBox(TF_Spxstj::detailView)->setText("Q");
    form->search(TF_Spxstj::detailView);
    EXPECT_TRUE(listed(form->view(TF_Spxstj::detailView).query->data(), {"g_sn"}).isEmpty());
    form->salesKeywordBox(TF_Spxstj::detailView)->setText("P");
    form->search(TF_Spxstj::detailView);
    EXPECT_EQ(listed(form->view(TF_Spxstj::detailView).query->data(), {"g_sn"}), QStringList{"P"});
    pages->setCurrentIndex(1);
    EXPECT_EQ(form->salesKeywordBox(TF_Spxstj::summaryView)->text(), "P");
    EXPECT_EQ(listed(form->view(TF_Spxstj::summaryView).query->data(), {"g_sn"}), QStringList{"P"});

    // Its print names the warehouse of the page's own box.
    QComboBox* warehouse = form->warehouseBoxOf(TF_Spxstj::summaryView);
    // The name is read from the table instead of being written into the test, since the warehouse
    // comes from the fixture.
    const QString sold =
        connection().select("select ck_name from jxc_ckxx where ck_sn='100001'").textAt(0, 0);
    warehouse->setCurrentIndex(warehouse->findText(sold));
    EXPECT_EQ(listed(form->view(TF_Spxstj::summaryView).query->data(), {"g_sn"}), QStringList{"P"});
    testing_support::ScriptedModals modals;
    QString printedWarehouse;
    modals.onShow("PreviewDialog", [&printedWarehouse](QDialog& shown) {
        printedWarehouse = static_cast<report::PreviewDialog&>(shown).report().variableValue("ckName");
    });
    // The handler above reads the variable from the report behind the preview, so the test checks
    // what would be printed and not the box on the form.
    form->btn_PrinClick();
    EXPECT_EQ(printedWarehouse, sold);

    // The first tab's warehouse reruns its page and leaves the partner tabs alone.
    warehouse->setCurrentIndex(warehouse->findText("二号库"));
    // The second warehouse has no sales, so the page is empty. The partner tabs must still show
    // their rows from the first one, which they would lose if the warehouse applied to the whole
    // form.
    EXPECT_EQ(form->view(TF_Spxstj::summaryView).query->recordCount(), 0);
    form->cxTab->setCurrentIndex(TF_Spxstj::supplierTab);
    EXPECT_TRUE(
        listed(form->view(TF_Spxstj::supplierView).query->data(), {"ghs_sn", "xssl"}).contains("S1|25"));
    form->cxTab->setCurrentIndex(TF_Spxstj::customerTab);
    EXPECT_EQ(form->view(TF_Spxstj::customerView).query->recordCount(), 1);

    // The supplier tab's supplier narrows that tab only.
    form->cxTab->setCurrentIndex(TF_Spxstj::supplierTab);
    // The supplier is picked the way an operator would do it: open the panel, filter it by name,
    // confirm the match.
    form->showPartnerPanel();
    form->filterPartners("供货商S3");
    form->confirmPartner();
    EXPECT_EQ(listed(form->view(TF_Spxstj::supplierView).query->data(), {"ghs_sn"}), QStringList{"S3"});
    form->cxTab->setCurrentIndex(TF_Spxstj::salesTab);
    // The first entry lifts the warehouse condition. P comes from S1, so it would be missing here
    // if the choice of S3 had leaked into this tab.
    warehouse->setCurrentIndex(0);
    EXPECT_EQ(listed(form->view(TF_Spxstj::summaryView).query->data(), {"g_sn"}), QStringList{"P"});
}

// ---- the single-goods analysis ----

// Sales lines as the documents hold them, pending or checked, of goods I (class "1000"), J (its
// sub-class "1000100100") and O (class "1001"), today being 2025-03-20.
class SingleGoodsTest : public GoodsStatisticsTest {
protected:
    void SetUp() override {
        GoodsStatisticsTest::SetUp();
        // The fixture's own documents are left out here.
        exec("delete from jxc_lsxssp");
        exec("delete from jxc_lsxsd");
        for (const char* goods : {"I", "J", "O", "Z"})
            addGoods(goods, QString("商品") + goods, "个", 2);
        exec("update jxc_goods set gc_sn='1000' where g_sn='I'");
        exec("update jxc_goods set gc_sn='1000100100' where g_sn='J'");
        exec("update jxc_goods set gc_sn='1001' where g_sn in ('O', 'Z')");
        addStock("I", W1, 0, 0, 7.5);
        sale("XS25020110001", "2025-02-01", "I", 10, 10);
        returned("XT25020510001", "2025-02-05", "I", 4, 10);
        sale("XS25030510001", "2025-03-05", "I", 25, 10);
        sale("XS25031510001", "2025-03-15", "J", 40, 15);
        sale("XS25031610001", "2025-03-16", "O", 50, 12);
        sale("XS25032010001", "2025-03-20", "I", 5, 10); // pending, today
    }
    // Writes a sale and leaves it unchecked. The analysis counts it all the same, unlike the sales
    // totals tested above, which need the check.
    void sale(const QString& number, const QString& date, const QString& goods, double quantity,
              double price) {
        addSale({.number = number, .date = date});
        addSalesLine(number, goods, quantity, 1, price, 0);
    }
    // Writes a return with a positive quantity and amount. It is up to the analysis to subtract
    // it.
    void returned(const QString& number, const QString& date, const QString& goods, double quantity,
                  double price) {
        exec("insert into jxc_xsthd (gl_djh, kh_sn, ck_sn, th_xsrq, th_status, a_name) values (?, '100001', "
             "'100001', ?, 1, ?)",
             {number, date, operatorName});
        exec("insert into jxc_xsthsp (gl_djh, g_sn, th_sl, th_zje, a_name) values (?, ?, ?, ?, ?)",
             {number, goods, quantity, quantity * price, operatorName});
    }
    // Builds the rows for one item and reads them back under the same key. The three figures in a
    // row are the year, the month and today.
    QStringList analysis(const QString& goods) {
        buildSingleGoodsAnalysis(goods, QDate(2025, 3, 20), business::workRowsKey());
        return rows(singleGoodsAnalysis(business::workRowsKey()), {"ts_note", "ts_dj", "ts_sl", "ts_zje"});
    }
};

TEST_F(SingleGoodsTest, TheItemAgainstAllGoodsAndItsClassForTheYearTheMonthAndToday) {
    // The year counts 10 - 4 + 25 + 5 = 36, the month 25 + 5 = 30 and today 5. All goods together
    // sold 36 + 40 + 50 = 126 in the year, so the share is 28.57. The class "1000" includes J but
    // not O, which gives 36 / 76 = 47.37. The cost is 36 * 7.5 = 270, and 360 - 270 = 90 is the
    // margin, a quarter of the sales.
    EXPECT_EQ(analysis("I"), (QStringList{
                                 "销售数量|36|30|5",
                                 "销售金额(元)|360|300|50",
                                 "销售量占全部商品的百分比(%)|28.57|25|100",
                                 "销售额占全部商品的百分比(%)|23.08|20|100",
                                 "销售量占本类商品的百分比(%)|47.37|42.86|100",
                                 "销售额占本类商品的百分比(%)|37.5|33.33|100",
                                 "销售毛利(元)|90|75|12.5",
                                 "销售毛利率(%)|25|25|25",
                                 "销售成本(元)|270|225|37.5",
                             }));
    // Without a stock row the goods' average cost stands in; without sales every figure is 0.
    EXPECT_EQ(analysis("J").at(8), "销售成本(元)|80|80|0");
    EXPECT_EQ(analysis("Z"),
              (QStringList{"销售数量|0|0|0", "销售金额(元)|0|0|0", "销售量占全部商品的百分比(%)|0|0|0",
                           "销售额占全部商品的百分比(%)|0|0|0", "销售量占本类商品的百分比(%)|0|0|0",
                           "销售额占本类商品的百分比(%)|0|0|0", "销售毛利(元)|0|0|0", "销售毛利率(%)|0|0|0",
                           "销售成本(元)|0|0|0"}));
}

TEST_F(SingleGoodsTest, ARunRefillsOnlyTheOperatorsRowsAndTheFormShowsThem) {
    // A row under another key, to show that the refill deletes by key and does not empty the
    // table.
    exec("insert into jxc_tempspxf (a_name, ts_dzl, ts_note) values ('李四', 5, '别人的')");
    analysis("I");
    // The second run must replace the rows of the first. If it appended them, the count would be
    // 26 and not 13. The table holds more rows than the nine that singleGoodsAnalysis lists.
    analysis("I");
    EXPECT_EQ(rowOf("select count(*) from jxc_tempspxf where a_name=?", {business::workRowsKey()}).value(0),
              "13");
    EXPECT_EQ(rowOf("select count(*) from jxc_tempspxf where a_name='李四'").value(0), "1");

    business::DialogScope scope{{&business::Session::dialogKey, "I"},
                                {&business::Session::dialogRef, "商品I"}};
    auto* form = ui::FormRegistry::instance().formAs<TF_Spxstj_Fx>("TF_Spxstj_Fx");
    form->setToday(QDate(2025, 3, 20));
    form->runActivation();
    EXPECT_EQ(form->lblName->text(), "商品I");
    // The month column of the first line, the quantity sold: 25 + 5 = 30.
    EXPECT_EQ(listed(form->view(TF_Spxstj_Fx::tableView).query->data(), {"ts_sl"}).first(), "30");
    form->close();
    // Closing the form removes the work rows it had filled.
    EXPECT_EQ(rowOf("select count(*) from jxc_tempspxf where a_name=?", {business::workRowsKey()}).value(0),
              "0");
}

// The single-goods chart after goods with sales and then goods without: the chart is cleared,
// no line or axis of the goods before left.
TEST_F(SingleGoodsTest, TheChartOfGoodsWithoutSalesShowsNothingOfTheGoodsBefore) {
    auto* form = ui::FormRegistry::instance().formAs<TF_Spxstj_Fx>("TF_Spxstj_Fx");
    form->setToday(QDate(2025, 3, 20));
    // Opens the form for one item and runs the chart over March. The scope lives until the end of
    // the lambda, so the code of the goods is in the session throughout the activation.
    const auto openFor = [form](const QString& goods) {
        business::DialogScope scope{{&business::Session::dialogKey, goods}};
        form->runActivation();
        form->setCurrentView(TF_Spxstj_Fx::chartView);
        form->setPeriod(TF_Spxstj_Fx::chartView, QDate(2025, 3, 1), QDate(2025, 3, 31));
        form->search(TF_Spxstj_Fx::chartView);
    };
    // The set-up deletes the sales documents but not the rows in jxc_goodslist, so the chart still
    // has a point for P.
    openFor("P"); // sold on 2025-03-10
    ASSERT_TRUE(form->chart->showsLine());
    ASSERT_GT(form->chart->pointCount(), 0);
    openFor("Z");
    EXPECT_FALSE(form->chart->showsLine());
    EXPECT_EQ(form->chart->pointCount(), 0);
    // The title is the one text left. An axis label or caption that remained from P would make the
    // list longer.
    EXPECT_EQ(testing_support::chartDrawing(form->chart->chartView).texts, QStringList{"按日分析"});
    form->close();
}

// The analysis is filled and read as one action: opened for another item whose rows cannot be
// read, the work rows stay those of the item shown before.
TEST_F(SingleGoodsTest, AnAnalysisThatCannotBeReadLeavesTheWorkRowsAsTheyWere) {
    auto* form = ui::FormRegistry::instance().formAs<TF_Spxstj_Fx>("TF_Spxstj_Fx");
    form->setToday(QDate(2025, 3, 20));
    const auto openFor = [form](const QString& goods) {
        business::DialogScope scope{{&business::Session::dialogKey, goods}};
        form->runActivation();
    };
    openFor("I");
    // Counts the work rows and takes the lowest and highest code. Equal codes mean that all rows
    // belong to one item, so a mixture of old and new rows would be noticed.
    const auto items = [this] {
        return rowOf("select count(*), min(g_sn), max(g_sn) from jxc_tempspxf where a_name=?",
                     {business::workRowsKey()});
    };
    EXPECT_EQ(items(), (QStringList{"13", "I", "I"}));
    // Lets the rows for J be written and then fails the read that follows. The exception has to
    // reach the caller, and the writing has to be undone with it.
    connection().observeStatements([](const db::Statement& statement) {
        if (statement.sql.startsWith("select ts_dzl, ts_note") && statement.sql.contains("from jxc_tempspxf"))
            throw std::runtime_error("the work rows cannot be read");
    });
    EXPECT_THROW(openFor("J"), std::runtime_error);
    connection().observeStatements({});
    // Still the complete set for I: neither emptied nor partly replaced by rows for J.
    EXPECT_EQ(items(), (QStringList{"13", "I", "I"}));
    // With the observer removed, the same form opens for J as usual, so the failed attempt has not
    // left it or the connection in an unusable state.
    openFor("J");
    EXPECT_EQ(items(), (QStringList{"13", "J", "J"}));
    form->close();
}

} // namespace
