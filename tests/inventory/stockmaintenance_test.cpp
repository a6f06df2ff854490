#include "business/stockledger.h"
#include "forms/formstesting.h"
#include "inventory/inventoryforms.h"
#include "inventory/kccx.h"
#include "inventory/kccx_hd.h"
#include "inventory/kccx_jj.h"
#include "inventory/kccx_js.h"
#include "inventory/kccx_tb.h"
#include "inventory/stockmaintenance.h"
#include "platform/ui/combo.h"
#include "platform/ui/grid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>

namespace {

using inventory::TF_Kccx;
using inventory::TF_kccx_Hd;
using inventory::TF_Kccx_Jj;

const char* const W1 = "100001";
const char* const W2 = "100002";

// Goods A only, two places; the ledger rows are written as the postings left them.
class StockMaintenance : public forms_testing::FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        inventory::registerInventoryForms();
        exec("delete from jxc_kcsp");
        addGoods("A", "扳手", "6911", 4);
    }
    qlonglong row(const QString& flag, const QString& warehouse, const QString& date, double quantity,
                  double amount, const QString& name = QString()) {
        exec("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_dj, gl_zje, gl_je, "
             "ghs_name, "
             "gl_kc, gl_pjjj, gl_kczje) values (?, ?, ?, 'A', ?, ?, ?, ?, ?, ?, 0, 0, 0)",
             {flag, flag.toUpper() + "1", date, warehouse, quantity, quantity == 0 ? 0 : amount / quantity,
              amount, amount, name});
        return connection().lastInsertId();
    }
    void stock(const QString& warehouse, double physical, double book, double cost, double sold = 0) {
        exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) values ('A', ?, ?, ?, ?, ?)",
             {warehouse, physical, book, cost, sold});
    }
    template <class Form> Form& form(const char* name) {
        Form& f = *ui::FormRegistry::instance().formAs<Form>(name);
        f.runActivation();
        return f;
    }
};

TEST_F(StockMaintenance, TheRecalculationRebuildsTheLedgerAndTheStockRowsFromTheStartDate) {
    row("qc", W1, "2024-01-01", 10, 40, "期初建账");
    const qlonglong middle = row("cj", W1, "2024-01-05", 5, 25);
    row("xs", W1, "2024-01-08", 3, 36);
    row("qc", W1, "2024-01-09", 99, 99, "期初结转");
    business::recalcStockLedger(middle - 1, false);
    exec("update jxc_goodslist set gl_kc=999, gl_pjjj=-1, gl_kczje=7 where id=?", {middle});
    stock(W1, 12, 12, 1);
    stock(W2, 3, 3, 5, 1);
    stock(W2, 4, 4, 5, 2);

    auto& js = form<inventory::TF_Kccx_Js>("TF_Kccx_Js");
    js.dateStart->setDate(QDate(2024, 1, 1));
    messages_.answer(true);
    js.btnSaveClick();
    EXPECT_EQ(messages_.texts().last(), "重新计算完成！");

    EXPECT_EQ(
        rowsOf("select gl_kc, gl_pjjj, gl_kczje, gl_sqsl from jxc_goodslist where ck_sn=? order by id", {W1}),
        QStringList({"10|4|40|0", "15|4.33|64.95|10", "12|4.33|51.96|15"}));
    EXPECT_EQ(rowsOf("select ck_sn, kc_sl, kc_cbj, kc_xssl from jxc_kcsp where g_sn='A' order by ck_sn"),
              QStringList({"100001|12|4.33|3", "100002|7|0|0"}));
    EXPECT_EQ(text("select g_kc from jxc_goods where g_sn='A'"), "19");
}

TEST_F(StockMaintenance, TheCheckListsDriftAndTheSyncBringsTheLedgerToTheStock) {
    row("qc", W1, "2024-01-01", 10, 40, "期初建账");
    row("cj", W1, "2024-01-05", 5, 25);
    const qlonglong last = row("xs", W1, "2024-01-08", 3, 36);
    business::recalcStockLedger(last - 2, false);
    stock(W1, 11, 12, 4.33);
    // A pair without ledger rows is never listed.
    stock(W2, 2, 2, 4);

    auto& check = form<TF_kccx_Hd>("TF_kccx_Hd");
    ASSERT_EQ(check.cxGrid->shownRowCount(), 1);
    EXPECT_EQ(check.listedPairs().first().warehouse, W1);
    check.tkey->setText("没有");
    check.btnSearch1Click();
    EXPECT_EQ(check.cxGrid->shownRowCount(), 0);
    check.tkey->clear();
    check.btnSearch1Click();

    modals_.onShow("TF_Kccx_Tb", [this](QDialog& dialog) {
        auto& sync = static_cast<inventory::TF_Kccx_Tb&>(dialog);
        sync.comDirection->setCurrentIndex(1);
        messages_.answer(true);
        sync.btnSaveClick();
    });
    check.btnSyncClick();
    EXPECT_EQ(messages_.texts().last(), "同步完成！");
    EXPECT_EQ(
        rowsOf("select gl_flag, ghs_name, gl_note, gl_sl, gl_dj, gl_zje, gl_sqsl, gl_kc from jxc_goodslist "
               "where ghs_name='同步'"),
        QStringList({"qc|同步|库存同步|-1|4.33|-4.33|12|11"}));
    EXPECT_EQ(rowsOf("select kc_sl, kc_zsl from jxc_kcsp where ck_sn=?", {W1}), QStringList({"11|11"}));
    EXPECT_EQ(check.cxGrid->shownRowCount(), 0);

    // The recalculation keeps the sync row and counts it.
    inventory::recalculateStock("2024-01-01", "-1");
    EXPECT_EQ(text("select gl_kc from jxc_goodslist where ghs_name='同步'"), "11");
}

TEST_F(StockMaintenance, TheQueryWeighsTheWarehousesAndTheCostEditSetsOnePair) {
    stock(W1, 10, 10, 4);
    stock(W2, 5, 5, 5);
    row("qc", W1, "2024-01-01", 10, 40, "期初建账");
    const qlonglong w2 = row("qc", W2, "2024-01-01", 5, 25, "期初建账");
    business::recalcStockLedger(w2 - 1, false);
    business::recalcStockLedger(w2, false);

    auto& query = form<TF_Kccx>("TF_Kccx");
    ASSERT_EQ(query.cxGrid->shownRowCount(), 1);
    EXPECT_EQ(query.cxGrid->value(0, "cbjj").toString(), "4.33");
    EXPECT_EQ(query.cxGrid->value(0, "kczje").toString(), "64.95");
    EXPECT_EQ(query.cxGrid->value(0, "kcsl").toString(), "15");

    ui::selectComboCode(query.warehouseBox, W1);
    modals_.onShow("TF_Kccx_Jj", [](QDialog& dialog) {
        auto& edit = static_cast<TF_Kccx_Jj&>(dialog);
        edit.tCost->setText("-1");
        edit.btnOKClick();
        edit.tCost->setText("4.5");
        edit.btnOKClick();
    });
    query.btnCostClick();
    EXPECT_EQ(messages_.texts(), QStringList({"商品均价不能为负数！"}));
    EXPECT_EQ(
        rowsOf("select gl_pjjj, gl_kczje from jxc_goodslist where ck_sn=? order by id desc limit 1", {W1}),
        QStringList({"4.5|45"}));
    EXPECT_EQ(rowsOf("select g_pjjj, g_cbj from jxc_goods where g_sn='A'"), QStringList({"4.67|4.67"}));
    EXPECT_EQ(query.focusedGoods(), "A");

    // The find dialog's comparison comes from its own list only.
    inventory::CurrentStockFilter filter{
        .warehouse = "-1", .comparison = "; drop table jxc_goods", .quantity = 1};
    EXPECT_EQ(connection().select(inventory::currentStockStatement(filter)).recordCount(), 1);
    filter.comparison = ">";
    filter.quantity = 20;
    EXPECT_EQ(connection().select(inventory::currentStockStatement(filter)).recordCount(), 0);
}

} // namespace
