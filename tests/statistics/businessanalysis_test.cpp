/*
 * Tests the business figures of March 2025 at two levels: the query functions called directly, and
 * the TF_Yyfx form that shows them. The fixture from goodstesting.h supplies the purchases and the
 * sale behind the expected numbers, and a test adds its own rows on top. The form test drives one
 * form object through activation, a chosen period and the today button, so its steps depend on
 * their order.
 */
#include "goodstesting.h"
#include "platform/ui/modal.h"
#include "statistics/businessanalysis.h"
#include "statistics/yyfx.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace {

using namespace statistics;
using goods_testing::listed;

class BusinessAnalysisTest : public goods_testing::GoodsStatisticsTest {
protected:
    // Puts the name and text pairs for March into a hash so that a test can look up a figure by
    // name. An absent name yields an empty text, which fails the comparison instead of passing as
    // zero.
    QHash<QString, QString> overview(const QString& warehouse = QString()) {
        QHash<QString, QString> figures;
        for (const auto& [name, text] : businessOverview(QDate(2025, 3, 1), QDate(2025, 3, 31), warehouse))
            figures.insert(name, text);
        return figures;
    }
};

TEST_F(BusinessAnalysisTest, TheOverviewCountsCheckedDocumentsAndDividesTheProfitByTheTotal) {
    // A pending sale counts nowhere.
    addSale({.number = "XS25032010001", .date = "2025-03-20", .due = 40, .received = 40});
    // Ten at 4 make the 40 due. Nothing checks this document, so xssl stays at 25 instead of
    // rising to 35.
    addSalesLine("XS25032010001", "Q", 10, 1, 4, 2, true);
    QHash<QString, QString> f = overview();
    EXPECT_EQ(f.value("cgds"), "2");
    EXPECT_EQ(f.value("cgsl"), "120");
    EXPECT_EQ(f.value("cgje"), "190元");
    EXPECT_EQ(f.value("cgzje"), "190.00");
    EXPECT_EQ(f.value("xsds"), "1");
    EXPECT_EQ(f.value("xssl"), "25");
    EXPECT_EQ(f.value("xsje"), "113元");
    EXPECT_EQ(f.value("xscb"), "37.5元");
    EXPECT_EQ(f.value("xslr"), "62.5元");
    // The margin here divides by the amount with tax: 62.5 / 113 = 55.31%. The daily rows in the
    // next test divide the same profit by 100 and give 62.5.
    EXPECT_EQ(f.value("xsmll"), "55.31%");
    EXPECT_EQ(f.value("yfghs"), "190.00元");
    EXPECT_EQ(f.value("sskh"), "113.00元");
    // Another warehouse: no documents of its own, but every payment and receipt still.
    f = overview("100002");
    EXPECT_EQ(f.value("cgds"), "0");
    EXPECT_EQ(f.value("xsmll"), "0%");
    EXPECT_EQ(f.value("yfghs"), "190.00元");
    EXPECT_EQ(f.value("sskh"), "113.00元");
}

TEST_F(BusinessAnalysisTest, DaysDivideByTheAmountBeforeTaxAndMonthsNeedTheirStockTotals) {
    EXPECT_EQ(rows(dailyBusiness(QDate(2025, 3, 1), QDate(2025, 3, 31)),
                   {"gl_kdrq", "cgsl", "xssl", "xsje", "xscb", "xslr", "lrl"}),
              (QStringList{"2025-03-01|110|0|0|0|0|0", "2025-03-05|10|0|0|0|0|0", "2025-03-10|0|25|100|37.5|62.5|62.5"}));
    // February has a sale but no stock totals.
    exec("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_je, gl_zje, gl_lr) values "
         "('xs', 'XS25021010001', '2025-02-10', 'P', '100001', 1, 4, 4, 2)");
    const QStringList months = rows(monthlyBusiness("2025-01", "2025-12"), {"js_rq", "xssl", "xsje3", "lrl"});
    EXPECT_EQ(months, QStringList{"2025-03|25|100|62.5"});
}

TEST_F(BusinessAnalysisTest, TheFormComputesTodayAndItsLinksOpenTheFormsBehind) {
    testing_support::ScriptedModals modals;
    QString tag;
    modals.onShow("TF_Spxstj", [&tag](QDialog&) { tag = business::session().pickerCaller; });
    auto* form = ui::FormRegistry::instance().formAs<TF_Yyfx>("TF_Yyfx");
    form->setToday(QDate(2025, 3, 10));
    form->runActivation();
    EXPECT_EQ(form->figures.value("xsds")->text(), "1");
    // These five days hold both purchases but end before the sale of the 10th.
    form->setPeriod(TF_Yyfx::overviewView, QDate(2025, 3, 1), QDate(2025, 3, 5));
    form->search(TF_Yyfx::overviewView);
    EXPECT_EQ(form->figures.value("xsds")->text(), "0");
    EXPECT_EQ(form->figures.value("cgds")->text(), "2");
    form->todayClick();
    EXPECT_EQ(form->figures.value("xsds")->text(), "1");
    form->links.value("TF_Spxstj")->click();
    EXPECT_TRUE(modals.shown().contains("TF_Spxstj"));
    EXPECT_TRUE(tag.isEmpty());
    form->cxTab->setCurrentIndex(TF_Yyfx::dayView);
    // One row for each day with documents: the 1st, the 5th and the 10th.
    EXPECT_EQ(form->view(TF_Yyfx::dayView).query->recordCount(), 3);
}

} // namespace
