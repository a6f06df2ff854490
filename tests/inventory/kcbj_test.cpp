/*
 * Checks the stock alarm form, which lists goods whose stock is below their minimum. The fixture
 * sets stock and minimum so that each goods item falls clearly on one side, and the tests then
 * narrow the list, open the movement history of the focused goods and change a minimum through the
 * dialog. Choosing a warehouse refreshes the list by itself, while a typed key needs a call of
 * search.
 */
#include "forms/formstesting.h"
#include "inventory/inventoryforms.h"
#include "inventory/kcbj.h"
#include "platform/ui/combo.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/grid.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

using inventory::TF_Kcbj;
using inventory::TF_Kcbj_Modi;

// G1 has 10 in the main warehouse, G2 5; minimums set per case.
class StockAlarmForm : public forms_testing::FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        inventory::registerInventoryForms();
        // 10 is below 12, so G1 is listed; G2 with 5 against 0 is not, and G3 with -2 against 0
        // is.
        exec("update jxc_goods set g_kc=10, g_zdkc=12 where g_sn='G1'");
        exec("update jxc_goods set g_kc=5, g_zdkc=0 where g_sn='G2'");
        addGoods("G3", "弹簧", "6903", 1);
        exec("update jxc_goods set g_kc=-2, g_zdkc=0 where g_sn='G3'");
        // G3 gets a stock row in the second warehouse only, which separates the lists per
        // warehouse from the overall one.
        exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) values ('G3', '100002', -2, -2, 1)");
    }
    TF_Kcbj& form() { return *ui::FormRegistry::instance().formAs<TF_Kcbj>("TF_Kcbj"); }
    // Codes are returned in the order on screen, because the tests also check that the lowest
    // stock comes first.
    QStringList listed() {
        QStringList codes;
        for (int p = 0; p < form().cxGrid->shownRowCount(); ++p)
            codes << form().cxGrid->value(form().cxGrid->shownRow(p), "g_sn").toString();
        return codes;
    }
};

TEST_F(StockAlarmForm, ListsGoodsBelowTheirMinimumOverAllOrOneWarehouse) {
    TF_Kcbj& f = form();
    f.runActivation();
    // A minimum of 0 lists only negative stock; lowest stock first.
    EXPECT_EQ(listed(), QStringList({"G3", "G1"}));
    f.tkey->setText("螺");
    f.search(0);
    EXPECT_EQ(listed(), QStringList({"G1"}));
    // No search follows the clearing; the warehouse choice below runs the query with the empty
    // key. With 螺 still in force G3, named 弹簧, could not appear.
    f.tkey->clear();
    // The main warehouse has no row of G3, however low its stock elsewhere.
    ui::selectComboCode(f.warehouseBox, "100001");
    EXPECT_EQ(listed(), QStringList({"G1"}));
    ui::selectComboCode(f.warehouseBox, "100002");
    EXPECT_EQ(listed(), QStringList({"G3"}));
}

// One checked purchase, one checked sale and one pending sale of G1 are written. Two rows must
// remain, the purchase first, with 7 in the incoming column and 3 in the outgoing one.
TEST_F(StockAlarmForm, TheHistoryShowsTheFourSourcesInOrder) {
    const QString today = forms_testing::FormsTest::today();
    exec("insert into jxc_jhd (j_sn, ghs_sn, ck_sn, j_jhrq, j_status, u_sn, a_name) values ('CJ1', '100001', "
         "'100001', ?, 1, '100001', 'admin')",
         {today});
    exec("insert into jxc_jhsp (j_sn, g_sn, jh_sl) values ('CJ1', 'G1', 7)");
    exec("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_status, u_sn, a_name) values ('XS1', "
         "'100001', '100001', ?, 1, '100001', 'admin')",
         {today});
    exec("insert into jxc_lsxssp (gl_djh, g_sn, ls_sl) values ('XS1', 'G1', 3)");
    exec("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_status) values ('XS2', '100001', "
         "'100001', ?, "
         "0)",
         {today});
    exec("insert into jxc_lsxssp (gl_djh, g_sn, ls_sl) values ('XS2', 'G1', 9)");
    TF_Kcbj& f = form();
    f.runActivation();
    // G3 takes position 0 with its lower stock, so G1 is at position 1. The history is loaded for
    // the focused goods, hence the focus is set before the reload.
    f.cxGrid->setFocusedRow(f.cxGrid->shownRow(1)); // G1
    f.reloadDetail(0);
    const db::ResultSet& rows = f.view(0).lowerQuery->data();
    ASSERT_EQ(rows.recordCount(), 2); // the pending sale is left out
    EXPECT_EQ(rows.textAt(0, rows.columnIndex("dnote")), "进货入库");
    EXPECT_EQ(rows.textAt(0, rows.columnIndex("rksl")), "7");
    EXPECT_EQ(rows.textAt(1, rows.columnIndex("dnote")), "销售出库");
    EXPECT_EQ(rows.textAt(1, rows.columnIndex("cksl")), "3");
    EXPECT_EQ(f.historyGrid->footerText("rksl"), "7.00");
}

TEST_F(StockAlarmForm, TheMinimumIsChangedOverAllWarehousesOnly) {
    TF_Kcbj& f = form();
    f.runActivation();
    f.cxGrid->setFocusedRow(f.cxGrid->shownRow(1)); // G1, minimum 12
    // The handler has to be registered before the click, which opens the dialog and runs it.
    modals_.onShow("TF_Kcbj_Modi", [](QDialog& dialog) {
        auto& modi = static_cast<TF_Kcbj_Modi&>(dialog);
        // It starts at the current minimum, so OK alone keeps it.
        EXPECT_EQ(modi.value("g_zdkc").toDouble(), 12);
        modi.numberField("tMinimum")->setValue(8);
        modi.btnOKClick();
    });
    f.btnModiClick();
    EXPECT_EQ(text("select g_zdkc from jxc_goods where g_sn='G1'"), "8");
    // With the minimum at 8 a stock of 10 is no longer below it, so G1 leaves the list without
    // another search.
    EXPECT_EQ(listed(), QStringList({"G3"}));

    ui::selectComboCode(f.warehouseBox, "100002");
    f.btnModiClick();
    // The list of dialogs still has its one entry: with a single warehouse chosen, the click
    // opened nothing.
    EXPECT_EQ(modals_.shown(), QStringList({"TF_Kcbj_Modi"}));
}

} // namespace
