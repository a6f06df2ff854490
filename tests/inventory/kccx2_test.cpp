/*
 * Checks the simple stock list, which adds up each goods item's stock over the warehouses. The
 * fixture gives every goods item one trait that a switch, the warehouse choice or the key should
 * react to. The test turns these on one after another in a single form, so each expectation
 * includes the settings made before it.
 */
#include "forms/formstesting.h"
#include "inventory/inventoryforms.h"
#include "inventory/kccx2.h"
#include "platform/ui/combo.h"
#include "platform/ui/grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

using inventory::TF_Kccx2;

// G1 has 10 in the main warehouse; G3 5 there and −2 in the second; G4 only zero rows; G5 is
// disabled; G_6 carries an underscore.
class SimpleStockForm : public forms_testing::FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        inventory::registerInventoryForms();
        // Without a stock row G2 is absent from the list, whereas G4 with a row of 0 is listed
        // until zeros are switched off.
        exec("delete from jxc_kcsp where g_sn='G2'");
        for (const char* code : {"G3", "G4", "G5", "G_6", "GX6"})
            addGoods(code, QString("商品") + code, QString("69") + code, 1);
        exec("update jxc_goods set g_jy=1 where g_sn='G5'");
        stock("G3", "100001", 5);
        stock("G3", "100002", -2);
        stock("G4", "100001", 0);
        stock("G5", "100001", 1);
        stock("G_6", "100001", 1);
        stock("GX6", "100001", 1);
    }
    void stock(const char* goods, const char* warehouse, double quantity) {
        exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) values (?, ?, ?, ?, 1)",
             {goods, warehouse, quantity, quantity});
    }
    TF_Kccx2& form() { return *ui::FormRegistry::instance().formAs<TF_Kccx2>("TF_Kccx2"); }
    // The order on screen is kept, and the expectations have GX6 before G_6 because X sorts before
    // the underscore.
    QStringList listed() {
        QStringList rows;
        for (int p = 0; p < form().cxGrid->shownRowCount(); ++p) {
            const int row = form().cxGrid->shownRow(p);
            rows << form().cxGrid->value(row, "g_sn").toString() + "=" +
                        form().cxGrid->value(row, "kcsl").toString();
        }
        return rows;
    }
};

TEST_F(SimpleStockForm, SumsTheStockOverTheWarehousesWithinTheSwitches) {
    // G3 shows 5 - 2 = 3 over both warehouses. Setting a switch refreshes the list without a
    // button.
    TF_Kccx2& f = form();
    f.runActivation();
    EXPECT_EQ(listed(), QStringList({"G1=10", "G3=3", "G4=0", "GX6=1", "G_6=1"}));
    f.chkNoZero->setChecked(true);
    EXPECT_EQ(listed(), QStringList({"G1=10", "G3=3", "GX6=1", "G_6=1"}));
    f.chkDisabled->setChecked(true);
    EXPECT_EQ(listed(), QStringList({"G1=10", "G3=3", "G5=1", "GX6=1", "G_6=1"}));
    ui::selectComboCode(f.warehouseBox, "100002");
    // Zeros are still switched off here, but -2 is not zero and stays.
    EXPECT_EQ(listed(), QStringList({"G3=-2"}));
    // A typed underscore is a character, not a wildcard.
    ui::selectComboCode(f.warehouseBox, "-1");
    // As a wildcard G_ would also match G1, G3 and GX6. The code -1 chosen above stands for all
    // warehouses.
    f.tkey->setText("G_");
    f.btnCx1Click();
    EXPECT_EQ(listed(), QStringList({"G_6=1"}));
}

} // namespace
