#pragma once

#include "business/stock.h"
#include "forms/formstesting.h"
#include "outsourcing/outsourcingforms.h"
#include "outsourcing/wfjg.h"
#include "outsourcing/wfjg_add.h"
#include "outsourcing/wfjg_sele.h"
#include "outsourcing/wftz.h"
#include "outsourcing/wftz_add.h"
#include "platform/ui/combo.h"
#include "platform/ui/grid.h"

#include <QComboBox>
#include <QLineEdit>

namespace outsourcing_testing {

// The workshop of the examples: W1 holds M1 50 at 3.00 and M2 20 at 4.00; the product P (labour
// 1.50 a unit) takes 2 M1 and 1 M2 from W1; the processor S and the department D; totals rounded
// to two places.
class OutsourcingTest : public forms_testing::FormsTest {
protected:
    static constexpr const char* W1 = "100001";

    void SetUp() override {
        FormsTest::SetUp();
        outsourcing::registerOutsourcingForms();
        business::SystemParams& p = business::systemParams();
        p.cs_zjews = "1";
        p.cs_jews = "2";
        p.cs_scjh = "0";
        p.cs_shdj = "1";
        exec("update jxc_user set u_cg=1");
        exec("delete from jxc_kcsp");
        for (const auto& [code, type, cost, stock] :
             {std::tuple{"M1", "原材料", 3.0, 50.0}, {"M2", "原材料", 4.0, 20.0}, {"P", "成品", 0.0, 0.0}})
            exec("insert into jxc_goods (g_sn, g_name, g_jm, dw_name, g_lx, g_pjjj, g_kc, g_rgf, g_jy) "
                 "values (?, "
                 "?, ?, '个', ?, ?, ?, ?, 0)",
                 {code, code, code, type, cost, stock, QString(code) == "P" ? 1.5 : 0.0});
        exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) values ('M1', ?, 50, 50, 3, "
             "0), "
             "('M2', ?, 20, 20, 4, 0)",
             {W1, W1});
        addBill("M1", 2);
        addBill("M2", 1);
        exec("insert into jxc_ghsxx (ghs_sn, ghs_name, ghs_jm, ghs_forbid, ghs_lwje) values ('S', '加工厂', "
             "'JGC', "
             "0, 0)");
        exec("insert into jxc_dept (de_sn, de_name) values ('D', '外协部')");
        business::ensureStockRows(today().left(7));
        exec("update jxc_kcjs set js_sl=70, js_zje=230 where ck_sn=?", {W1});
    }
    void addBill(const QString& material, double quantity, const QString& warehouse = W1) {
        exec("insert into jxc_plxx (g_sn, pl_gsn, ck_sn, pl_sl, pl_note, pl_flag) values ('P', ?, ?, ?, '', "
             "'1')",
             {material, warehouse, quantity});
    }

    outsourcing::TF_Wfjg& order() {
        return *ui::FormRegistry::instance().formAs<outsourcing::TF_Wfjg>("TF_Wfjg");
    }
    outsourcing::TF_Wftz& adjustment() {
        return *ui::FormRegistry::instance().formAs<outsourcing::TF_Wftz>("TF_Wftz");
    }

    // The picker takes P at the quantity (and price, when given) through the line editor.
    void pickProduct(const QString& quantity, const QString& price = QString()) {
        modals_.onShow("TF_Wfjg_Add", [quantity, price, this](QDialog& dialog) {
            auto& picker = static_cast<outsourcing::TF_Wfjg_Add&>(dialog);
            modals_.onShow("TF_Wfjg_Sele", [quantity, price](QDialog& line) {
                auto& editor = static_cast<outsourcing::TF_Wfjg_Sele&>(line);
                editor.tsl->setText(quantity);
                if (!price.isEmpty()) editor.tdj->setText(price);
                editor.btnOKClick();
            });
            picker.grid()->setFocusedRow(0);
            picker.btnSeleClick();
            picker.btnOKClick();
        });
        order().btnAddClick();
    }
    // A new order of P at the quantity for S and D, saved (checked when check on save is on).
    QString saveOrder(const QString& quantity) {
        outsourcing::TF_Wfjg& f = order();
        f.runActivation();
        pickProduct(quantity);
        const QString number = f.billNo();
        f.supplierChosen("S", "加工厂");
        ui::selectComboCode(f.comDept, "D");
        messages_.answer(true);
        f.btnOKClick();
        return number;
    }
    // A new adjustment for S taking the first listed material at the quantity.
    QString saveAdjustment(const QString& quantity) {
        outsourcing::TF_Wftz& f = adjustment();
        f.runActivation();
        f.supplierChosen("S", "加工厂");
        ui::selectComboCode(f.comCk, W1);
        modals_.onShow("TF_Wftz_Add", [quantity, this](QDialog& dialog) {
            auto& picker = static_cast<outsourcing::TF_Wftz_Add&>(dialog);
            modals_.onShow("TF_Wftz_Sele", [quantity](QDialog& line) {
                auto& editor = static_cast<outsourcing::TF_Wftz_Sele&>(line);
                editor.tsl->setText(quantity);
                editor.btnOKClick();
            });
            for (int row = 0; row < picker.grid()->shownRowCount(); ++row)
                if (picker.grid()->value(row, "pl_gsn").toString() == "M1") picker.grid()->setFocusedRow(row);
            picker.btnSeleClick();
            picker.btnOKClick();
        });
        f.btnAddClick();
        const QString number = f.billNo();
        messages_.answer(true);
        f.btnOKClick();
        return number;
    }
};

} // namespace outsourcing_testing
