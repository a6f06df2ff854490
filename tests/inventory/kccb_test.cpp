/*
 * Checks the stock cost form, which sets the monthly stock totals beside the purchases and sales
 * of the same month, in a table and a chart. The fixture writes totals and ledger entries that
 * overlap only in part, so that a month or a column can be empty. After the months or the
 * parameters change, search must run to renew the result; a warehouse choice does it alone.
 */
#include "forms/formstesting.h"
#include "inventory/inventoryforms.h"
#include "inventory/kccb.h"
#include "platform/ui/combo.h"
#include "support/chartdrawing.h"

#include <QComboBox>
#include <QSpinBox>

namespace {

using inventory::TF_Kccb;

// Totals for January and March in both warehouses; purchases in February (no totals), sales
// in March only in the second warehouse.
class StockCostForm : public forms_testing::FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        inventory::registerInventoryForms();
        business::systemParams().cs_hs = "1";
        for (const char* month : {"2024-01", "2024-03"}) {
            // 20.004 makes the rounding visible: with 7.5 from the other warehouse the total is
            // 27.504, expected as 27.5, and alone it is expected as 20.
            exec("insert into jxc_kcjs (js_rq, js_sl, js_zje, ck_sn) values (?, 10, 20.004, '100001')",
                 {month});
            exec("insert into jxc_kcjs (js_rq, js_sl, js_zje, ck_sn) values (?, 5, 7.5, '100002')", {month});
        }
        ledger("cj", "2024-01-10", "100001", 4, 8);
        ledger("cj", "2024-02-10", "100001", 6, 12);
        ledger("xs", "2024-03-10", "100002", 2, 9);
        // The return is entered with negative figures, so March nets to a quantity of 2 - 1 = 1
        // and an amount of 9 - 4.5 = 4.5.
        ledger("xt", "2024-03-12", "100002", -1, -4.5);
    }
    // The amount fills gl_je and gl_zje alike, with no tax. gl_lr is a fixed 1 for each entry,
    // returns included, so the two March entries add up to 2.
    void ledger(const char* flag, const char* date, const char* warehouse, double quantity, double amount) {
        exec("insert into jxc_goodslist (gl_flag, gl_kdrq, ck_sn, g_sn, gl_sl, gl_je, gl_zje, gl_taxje, "
             "gl_lr, "
             "gl_zcb) values (?, ?, ?, 'G1', ?, ?, ?, 0, 1, 2)",
             {flag, date, warehouse, quantity, amount, amount});
    }
    TF_Kccb& form() { return *ui::FormRegistry::instance().formAs<TF_Kccb>("TF_Kccb"); }
    // Picks nine columns by position, so the expected strings depend on the column order of the
    // query.
    QStringList table() {
        QStringList rows;
        const db::ResultSet& data = form().view(0).query->data();
        for (int r = 0; r < data.recordCount(); ++r)
            rows << QStringList({data.textAt(r, 0), data.textAt(r, 1), data.textAt(r, 2), data.textAt(r, 3),
                                 data.textAt(r, 4), data.textAt(r, 7), data.textAt(r, 8), data.textAt(r, 11),
                                 data.textAt(r, 12)})
                        .join("|");
        return rows;
    }
};

// The newest month comes first. A month without purchases or sales shows empty text in those
// columns, not 0.
TEST_F(StockCostForm, ListsTheMonthsWithTotalsBesideTheirPurchasesAndSales) {
    TF_Kccb& f = form();
    f.runActivation();
    f.setMonths(0, 2024, 1, 2024, 12);
    f.search(0);
    // February has purchases but no totals: not listed.
    EXPECT_EQ(table(),
              QStringList({"2024-03|所有仓库|15|27.5|||1|4.5|2", "2024-01|所有仓库|15|27.5|4|8|||"}));
    EXPECT_EQ(f.barCount(), 2);
    // Queried again, the chart is drawn anew: not over the months it showed.
    const testing_support::ChartDrawing months = testing_support::chartDrawing(f.chartView);
    EXPECT_TRUE(months.texts.contains("2024-03") && months.texts.contains("所有仓库库存成本"))
        << months.texts.join("|").toStdString();
    // An identical query must give an identical drawing; leftovers of the first one would make the
    // two differ.
    f.search(0);
    EXPECT_EQ(testing_support::chartDrawing(f.chartView), months);

    // The March sales belong to the second warehouse, so for the main one those columns turn empty
    // while the totals stay.
    ui::selectComboCode(f.warehouseBox, "100001");
    EXPECT_EQ(table(), QStringList({"2024-03|主仓库|10|20|||||", "2024-01|主仓库|10|20|4|8|||"}));

    // A from-month after the to-month finds nothing, and the chart is empty.
    f.setMonths(0, 2024, 5, 2024, 4);
    f.search(0);
    EXPECT_TRUE(table().isEmpty());
    EXPECT_EQ(f.barCount(), 0);
    EXPECT_EQ(testing_support::chartDrawing(f.chartView).texts, QStringList{"库存成本统计"})
        << "the title alone, nothing of the months before";
}

// Two conditions are tested apart. Without the cost right the purchase amount, the stock amount
// and the profit are hidden while the sales amounts stay.
TEST_F(StockCostForm, TheTaxSplitAndCostsFollowTheSettingAndTheRight) {
    business::systemParams().canSeeCostPrice = false;
    TF_Kccb& f = form();
    f.runActivation();
    auto shown = [&](const char* field) { return f.cxGrid->column(field)->isVisible(); };
    EXPECT_TRUE(shown("xsje3"));
    EXPECT_TRUE(shown("xstaxje3"));
    EXPECT_FALSE(shown("cgje3"));
    EXPECT_FALSE(shown("zje"));
    EXPECT_FALSE(shown("xslr"));
    EXPECT_EQ(f.barCount(), 0);
    business::systemParams().cs_hs = "0";
    business::systemParams().canSeeCostPrice = true;
    f.search(0);
    EXPECT_FALSE(shown("xsje3"));
    // The cost right is back by now, so the setting alone hides this column.
    EXPECT_FALSE(shown("cgtaxje3"));
}

} // namespace
