#pragma once

#include "business/checksequence.h"
#include "business/documentkind.h"
#include "business/session.h"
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
        pickMaterial(quantity);
        const QString number = f.billNo();
        messages_.answer(true);
        f.btnOKClick();
        return number;
    }
    // The adjustment's picker takes M1 at the quantity through the line editor.
    void pickMaterial(const QString& quantity) {
        outsourcing::TF_Wftz& f = adjustment();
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
    }
};

// The receipts' workshop: P takes 1 M1 and 0.5 M2 (a material cost of 5.00 a unit) at a fee of
// 10.00; W2 holds P 10 at 6.00; the account 工商银行 holds 500.00. A checked order of P × 10
// with a checked adjustment of 2 more M1 stands ready to be received.
class ReceiptTest : public OutsourcingTest {
protected:
    static constexpr const char* W2 = "100002";
    static constexpr const char* bank = "工商银行";
    QString order_;
    QString adjustment_;

    void SetUp() override {
        OutsourcingTest::SetUp();
        exec("update jxc_plxx set pl_sl=case when pl_gsn='M1' then 1 else 0.5 end");
        exec("update jxc_goods set g_rgf=10, g_kc=10, g_pjjj=6 where g_sn='P'");
        exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) values ('P', ?, 10, 10, 6, "
             "0)",
             {W2});
        // The stock came in with its ledger row, from which the costs are recomputed.
        exec("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_dj, gl_zje, gl_je, "
             "gl_sqsl, "
             "gl_sqje, gl_kc, gl_pjjj, gl_kczje) values ('qc', 'QC1', '2020-01-01', 'P', ?, 10, 6, 60, 60, "
             "0, 0, 10, "
             "6, 60)",
             {W2});
        exec("insert into jxc_yhzh (yh_sn, yh_type, yh_name, yh_zje) values ('100009', '银行', ?, 0)",
             {bank});
        exec("insert into jxc_xjyh (xj_rq, gl_djh, xj_dlx, xj_je, xj_kmmc, xj_chk, xj_ljje) values "
             "('2020-01-01', 'QC', '期初', 500, ?, '1', 500)",
             {bank});
        order_ = saveOrder("10");
        adjustment_ = saveAdjustment("2");
    }
    // A pending receipt as the entry tab saves it: one line against the order's product row.
    QString saveReceiptRow(const QString& number, double quantity, double price, double paid) {
        exec("insert into jxc_wfshd (gl_djh, g_sn, gl_djh2, ws_sl, ws_dj, ws_yfje, ws_sfje, a_name, ck_sn, "
             "ws_shrq, u_sn, ws_kmmc, ws_note, ws_bfsl, ws_status, ws_checker, ws_chkrq) values (?, 'P', ?, "
             "?, "
             "?, ?, ?, ?, ?, ?, '100001', ?, '收货', 0, 0, '', '')",
             {number, order_, quantity, price, quantity * price, paid, business::session().a_name, W2,
              today(), bank});
        return number;
    }
    business::CheckOutcome checkReceipt(const QString& number) {
        return business::checkBill(*business::documentKind("WS"), number).outcome;
    }
    QString bankBalance() {
        return text("select xj_ljje from jxc_xjyh where xj_kmmc=? order by xj_rq desc, id desc limit 1",
                    {bank});
    }
    QString supplierBalance() { return text("select coalesce(ghs_lwje, 0) from jxc_ghsxx where ghs_sn='S'"); }
    QString orderRow() {
        return rowsOf("select wf_shsl, wf_sfje, wf_flag from jxc_wfjgd where gl_djh=?", {order_}).value(0);
    }
    QString stockOfP() {
        return rowsOf("select kc_sl, kc_cbj from jxc_kcsp where g_sn='P' and ck_sn=?", {W2}).value(0);
    }
};

} // namespace outsourcing_testing
