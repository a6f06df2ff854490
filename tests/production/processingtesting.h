#pragma once

#include "business/documentkind.h"
#include "business/stock.h"
#include "business/uncheckroundtrip.h"

namespace production_testing {

// The workshop of the examples: the materials warehouse W2 holds M1 10 at 4.00 and M2 5 at 6.00;
// the product P (labour 2.50 a unit) takes 2 M1 and 1 M2 from W2 and has no stock row in the main
// warehouse W1, which receives it. Amounts in two places, totals unrounded, negative stock and
// separate product receipts off.
class ProcessingTest : public uncheck_testing::RoundTripTest {
protected:
    static constexpr const char* W1 = "100001";
    static constexpr const char* W2 = "100002";
    static constexpr const char* date = "2024-03-05";

    void SetUp() override {
        RoundTripTest::SetUp();
        setSetting("cs_kc", 0);
        setSetting("cs_scrk", 0);
        setSetting("cs_scjh", 0);
        addGoods("M1", "钢板", "张", 4, 10, "原材料");
        addGoods("M2", "螺栓", "个", 6, 5, "原材料");
        addGoods("P", "机箱", "台", 0, 0, "成品");
        exec("update jxc_goods set g_rgf=2.5 where g_sn='P'");
        addStock("M1", W2, 10, 10, 4);
        addStock("M2", W2, 5, 5, 6);
        addBill("P", "M1", 2);
        addBill("P", "M2", 1);
        // The month's rows exist before the check, as after any earlier posting of the month.
        business::ensureStockRows("2024-03");
        exec("update jxc_kcjs set js_sl=0, js_zje=0");
        exec("update jxc_kcjs set js_sl=15, js_zje=70 where ck_sn=?", {W2});
    }

    qlonglong addBill(const QString& product, const QString& material, double quantity,
                      const QString& warehouse = W2, const QString& flag = "1") {
        return insert(
            "insert into jxc_plxx (g_sn, pl_gsn, ck_sn, pl_sl, pl_note, pl_flag) values (?, ?, ?, ?, '', ?)",
            {product, material, warehouse, quantity, flag});
    }
    // The header as the form's save writes it.
    void addHeader(const QString& number, const QString& department = "100002") {
        exec("insert into jxc_scjgd (gl_djh, ck_sn, de_sn, u_sn, a_name, jg_scrq, jg_note, jg_status, "
             "jg_checker, jg_chkrq) values (?, ?, ?, '100001', ?, ?, '加工备注', 0, '', '')",
             {number, W1, department, business::session().a_name, date});
    }
    const business::DocumentKind& kind() { return *business::documentKind("JG"); }
};

} // namespace production_testing
