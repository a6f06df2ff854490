/*
 * Checks the per-cashier sales detail against hand-made bills in the database. The fixture writes
 * five one-line documents for the same goods; the test then activates the registered form, reads
 * its grid, moves the start date back a day and searches again. The documents differ in cashier,
 * date or note, so a filter that stops working shows up as a changed quantity in the single grid
 * row.
 */
#include "till/posxs_syymx.h"

#include "business/session.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "till/tillforms.h"
#include "tillfixture.h"

#include <QDate>
#include <QDateEdit>

namespace {

// 3 of A sold and 1 returned today by the cashier; 5 sold by another cashier; 2 hung.
class CashierDetail : public testing_support::TillTest {
protected:
    void SetUp() override {
        TillTest::SetUp();
        addGoods("A001", "商品A", "6900000000011", 12.50, 7.00, 10);
        ui::FormRegistry::instance().clear();
        till::registerTillForms();
        const QString me = business::session().a_name;
        const QString today = QDate::currentDate().toString("yyyy-MM-dd") + " 10:00:00";
        document("XS1", today, me, 3, "");
        document("XT1", today, me, -1, "");
        document("XS2", today, "别人", 5, "");
        document("XS3", today, me, 2, "gd");
        document("XS4", QDate::currentDate().addDays(-1).toString("yyyy-MM-dd"), me, 7, "");
    }
    void TearDown() override {
        ui::FormRegistry::instance().clear();
        TillTest::TearDown();
    }
    // Writes a header and one line under the same number, both at 12.5 a piece. A negative
    // quantity makes a return: -1 gives -12.5 in both tables.
    void document(const QString& number, const QString& when, const QString& cashier, double quantity,
                  const QString& note) {
        exec("insert into jxc_posxsd (gl_djh, pos_xsrq, pos_yfje, a_name, pos_note) values (?, ?, ?, ?, ?)",
             {number, when, quantity * 12.5, cashier, note});
        exec("insert into jxc_posxssp (gl_djh, g_sn, pos_dj, pos_sl, pos_zje, a_name) values (?, 'A001', "
             "12.5, ?, "
             "?, ?)",
             {number, quantity, quantity * 12.5, cashier});
    }
};

TEST_F(CashierDetail, ReturnsNetAgainstTheCashiersOwnSalesOfThePeriod) {
    auto* form = ui::FormRegistry::instance().formAs<till::TF_Posxs_Syymx>("TF_Posxs_Syymx");
    form->runActivation();
    EXPECT_EQ(form->windowTitle(), "打印当前收银员“" + business::session().a_name + "”明细");
    ASSERT_EQ(form->cxGrid->shownRowCount(), 1);
    // 3 sold less 1 returned is 2, worth 2 x 12.5 = 25; the other two documents of today stay out.
    EXPECT_DOUBLE_EQ(form->cxGrid->value(0, "sl").toDouble(), 2);
    EXPECT_DOUBLE_EQ(form->cxGrid->value(0, "zje").toDouble(), 25);
    EXPECT_EQ(form->cxGrid->value(0, "gname").toString(), "商品A");
    form->date1->setDate(QDate::currentDate().addDays(-1));
    form->btnSearchClick();
    // Yesterday's 7 join today's 2.
    EXPECT_DOUBLE_EQ(form->cxGrid->value(0, "sl").toDouble(), 9);
}

} // namespace
