/*
 * Drives the stock maintenance forms and the functions beneath them against a database with goods
 * A in two warehouses. A test writes ledger rows to jxc_goodslist and stock rows to jxc_kcsp, lets
 * business::recalcStockLedger fill the running balances, then opens a form and reads the outcome
 * by SQL or from its grid. Ledger and stock are written independently, so a test can make them
 * disagree and see which side a recalculation or sync changes. Message answers and modal handlers
 * must be set before the click that needs them, since the dialog runs inside that click.
 */
#include "business/stockledger.h"
#include "forms/formstesting.h"
#include "inventory/inventoryforms.h"
#include "inventory/kccx.h"
#include "inventory/kccx_cx.h"
#include "inventory/kccx_hd.h"
#include "inventory/kccx_jj.h"
#include "inventory/kccx_js.h"
#include "inventory/kccx_tb.h"
#include "inventory/stockmaintenance.h"
#include "platform/db/transaction.h"
#include "platform/ui/combo.h"
#include "platform/ui/grid.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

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
        // Emptying jxc_kcsp leaves a test with just the stock rows it writes itself; the row
        // counts and g_kc totals expected below depend on that.
        exec("delete from jxc_kcsp");
        addGoods("A", "扳手", "6911", 4);
    }
    // Writes one posting with gl_kc, gl_pjjj and gl_kczje at 0, so the balances mean nothing until
    // recalcStockLedger has run. The unit price is amount / quantity, or 0 for a quantity of 0 to
    // avoid the division. Tests reach earlier rows by subtracting from the returned id, so their
    // rows must be inserted directly one after another.
    qlonglong row(const QString& flag, const QString& warehouse, const QString& date, double quantity,
                  double amount, const QString& name = QString()) {
        exec("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_dj, gl_zje, gl_je, "
             "ghs_name, "
             "gl_kc, gl_pjjj, gl_kczje) values (?, ?, ?, 'A', ?, ?, ?, ?, ?, ?, 0, 0, 0)",
             {flag, flag.toUpper() + "1", date, warehouse, quantity, quantity == 0 ? 0 : amount / quantity,
              amount, amount, name});
        return connection().lastInsertId();
    }
    // A plain insert that does not look for an existing pair: two calls for one warehouse give
    // that pair two stock rows.
    void stock(const QString& warehouse, double physical, double book, double cost, double sold = 0) {
        exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) values ('A', ?, ?, ?, ?, ?)",
             {warehouse, physical, book, cost, sold});
    }
    // Activation runs before the form is returned, so a test can read its lists at once; calling
    // this again for the same form would activate it again.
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
    // middle - 1 is the id of the opening row, so the balances are built from the first posting
    // on.
    business::recalcStockLedger(middle - 1, false);
    // Nonsense balances in the middle row make sure that the figures checked below come from the
    // form's recalculation and not from the call above.
    exec("update jxc_goodslist set gl_kc=999, gl_pjjj=-1, gl_kczje=7 where id=?", {middle});
    stock(W1, 12, 12, 1);
    // Two stock rows for one pair that has no ledger rows: the recalculation has to merge them and
    // has no posting to take a cost or sold quantity from.
    stock(W2, 3, 3, 5, 1);
    stock(W2, 4, 4, 5, 2);

    auto& js = form<inventory::TF_Kccx_Js>("TF_Kccx_Js");
    js.dateStart->setDate(QDate(2024, 1, 1));
    messages_.answer(true);
    js.btnSaveClick();
    EXPECT_EQ(messages_.texts().last(), "重新计算完成！");

    // 10 at 4 plus 5 at 5 is 65 / 15 = 4.33 after rounding, and the stock value is 15 * 4.33 =
    // 64.95, not 65. The sale of 3 keeps the cost: 12 * 4.33 = 51.96. gl_sqsl repeats the balance
    // of the row before. The 期初结转 row of 99 is gone from the ledger, while the 期初建账 row stays.
    EXPECT_EQ(
        rowsOf("select gl_kc, gl_pjjj, gl_kczje, gl_sqsl from jxc_goodslist where ck_sn=? order by id", {W1}),
        QStringList({"10|4|40|0", "15|4.33|64.95|10", "12|4.33|51.96|15"}));
    // W1 takes its cost and its 3 sold from the ledger. The W2 rows become one of 3 + 4 = 7, with
    // cost and sold quantity at 0.
    EXPECT_EQ(rowsOf("select ck_sn, kc_sl, kc_cbj, kc_xssl from jxc_kcsp where g_sn='A' order by ck_sn"),
              QStringList({"100001|12|4.33|3", "100002|7|0|0"}));
    // The goods record holds the sum over both warehouses, 12 + 7.
    EXPECT_EQ(text("select g_kc from jxc_goods where g_sn='A'"), "19");
}

TEST_F(StockMaintenance, TheCheckListsDriftAndTheSyncBringsTheLedgerToTheStock) {
    row("qc", W1, "2024-01-01", 10, 40, "期初建账");
    row("cj", W1, "2024-01-05", 5, 25);
    const qlonglong last = row("xs", W1, "2024-01-08", 3, 36);
    business::recalcStockLedger(last - 2, false);
    // The ledger ends at 10 + 5 - 3 = 12, which the book quantity matches; the physical quantity
    // of 11 is the drift that gets the pair listed.
    stock(W1, 11, 12, 4.33);
    // A pair without ledger rows is never listed.
    stock(W2, 2, 2, 4);

    auto& check = form<TF_kccx_Hd>("TF_kccx_Hd");
    ASSERT_EQ(check.cxGrid->shownRowCount(), 1);
    EXPECT_EQ(check.listedPairs().first().warehouse, W1);
    // A keyword that matches nothing empties the list. It has to be cleared and searched again, or
    // the sync below would have no pair to work on.
    check.tkey->setText("没有");
    check.btnSearch1Click();
    EXPECT_EQ(check.cxGrid->shownRowCount(), 0);
    check.tkey->clear();
    check.btnSearch1Click();

    // The handler plays the user inside the sync dialog. It picks the second direction, and the
    // answer is queued just before the save that asks for it.
    modals_.onShow("TF_Kccx_Tb", [this](QDialog& dialog) {
        auto& sync = static_cast<inventory::TF_Kccx_Tb&>(dialog);
        sync.comDirection->setCurrentIndex(1);
        messages_.answer(true);
        sync.btnSaveClick();
    });
    check.btnSyncClick();
    EXPECT_EQ(messages_.texts().last(), "同步完成！");
    // The ledger is corrected by an added row, not by changing old ones: 11 - 12 = -1 at the
    // running cost of 4.33 gives -4.33 and takes the balance from 12 to 11.
    EXPECT_EQ(
        rowsOf("select gl_flag, ghs_name, gl_note, gl_sl, gl_dj, gl_zje, gl_sqsl, gl_kc from jxc_goodslist "
               "where ghs_name='同步'"),
        QStringList({"qc|同步|库存同步|-1|4.33|-4.33|12|11"}));
    EXPECT_EQ(rowsOf("select kc_sl, kc_zsl from jxc_kcsp where ck_sn=?", {W1}), QStringList({"11|11"}));
    EXPECT_EQ(check.cxGrid->shownRowCount(), 0);

    // The recalculation keeps the sync row and counts it.
    inventory::recalculateStock("2024-01-01", "-1");
    // The sync row has the flag qc, like the 期初结转 row that a recalculation drops; here it
    // survives, and 12 - 1 still ends at 11.
    EXPECT_EQ(text("select gl_kc from jxc_goodslist where ghs_name='同步'"), "11");
}

// With the separate stock step each of the four directions sets its own figure of every pair of
// the list; a pair listed twice (as one with two stock rows is) acts once.
TEST_F(StockMaintenance, EachDirectionOfTheSeparateStepSetsItsFigureOfEveryPair) {
    // Each warehouse has a single opening row, and the recalculation starts from that row's own
    // id, giving ledger balances of 10 and 4.
    for (const auto& [warehouse, quantity] : {std::pair{W1, 10.0}, std::pair{W2, 4.0}})
        business::recalcStockLedger(row("qc", warehouse, "2024-01-01", quantity, quantity * 4, "期初建账"),
                                    false);
    // Physical, book and ledger differ in both warehouses (8, 12, 10 and 3, 5, 4), so a result
    // shows which figure was copied to which.
    stock(W1, 8, 12, 4);
    stock(W2, 3, 5, 4);
    const inventory::CheckedPair inW1{"A", W1, "主仓库"}, inW2{"A", W2, "配料仓库"};
    struct Case {
        int direction;
        QStringList pairs; // warehouse|physical|book|ledger balance
        const char* goodsStock;
    };
    // Direction 0 sets the book quantity from the ledger, 1 the ledger from the book, 2 the book
    // from the physical and 3 the physical from the book. The goods total becomes the physical sum
    // in 0 (8 + 3 = 11) and in 3 (12 + 5 = 17); in 1 and 2 it stays at 0.
    for (const Case& c :
         {Case{0, {"100001|8|10|10", "100002|3|4|4"}, "11"}, Case{1, {"100001|8|12|12", "100002|3|5|5"}, "0"},
          Case{2, {"100001|8|8|10", "100002|3|3|4"}, "0"},
          Case{3, {"100001|12|12|10", "100002|5|5|4"}, "17"}}) {
        SCOPED_TRACE(inventory::syncDirections(true).at(c.direction).toStdString());
        db::Transaction tx(connection()); // left without its commit: each case starts alike
        inventory::synchroniseStock({inW1, inW2, inW1}, c.direction, true);
        // The ledger balance of a pair is that of its newest row, by date and then by id, so a
        // correction row added later is the one that counts.
        EXPECT_EQ(rowsOf("select k.ck_sn, k.kc_sl, k.kc_zsl, (select l.gl_kc from jxc_goodslist l where "
                         "l.g_sn=k.g_sn and l.ck_sn=k.ck_sn order by l.gl_kdrq desc, l.id desc limit 1) from "
                         "jxc_kcsp k order by k.ck_sn"),
                  c.pairs);
        EXPECT_EQ(text("select g_kc from jxc_goods where g_sn='A'"), c.goodsStock);
    }
}

TEST_F(StockMaintenance, TheQueryWeighsTheWarehousesAndTheCostEditSetsOnePair) {
    stock(W1, 10, 10, 4);
    stock(W2, 5, 5, 5);
    row("qc", W1, "2024-01-01", 10, 40, "期初建账");
    const qlonglong w2 = row("qc", W2, "2024-01-01", 5, 25, "期初建账");
    // A recalculation is run from the first row of each warehouse, here w2 - 1 for W1 and w2 for
    // W2.
    business::recalcStockLedger(w2 - 1, false);
    business::recalcStockLedger(w2, false);

    auto& query = form<TF_Kccx>("TF_Kccx");
    ASSERT_EQ(query.cxGrid->shownRowCount(), 1);
    // The cost over all warehouses is weighted by quantity: (10 * 4 + 5 * 5) / 15 = 4.33, and the
    // value is that rounded cost times 15.
    EXPECT_EQ(query.cxGrid->value(0, "cbjj").toString(), "4.33");
    EXPECT_EQ(query.cxGrid->value(0, "kczje").toString(), "64.95");
    EXPECT_EQ(query.cxGrid->value(0, "kcsl").toString(), "15");

    // The cost edit acts on one goods and warehouse pair, so a warehouse is chosen first.
    ui::selectComboCode(query.warehouseBox, W1);
    modals_.onShow("TF_Kccx_Jj", [](QDialog& dialog) {
        auto& edit = static_cast<TF_Kccx_Jj&>(dialog);
        // A negative cost is refused with a message and the dialog stays usable, so the same
        // handler can go on to enter 4.5.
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
    // Only W1 was changed, so the goods' average is (10 * 4.5 + 5 * 5) / 15 = 4.67.
    EXPECT_EQ(rowsOf("select g_pjjj, g_cbj from jxc_goods where g_sn='A'"), QStringList({"4.67|4.67"}));
    EXPECT_EQ(query.focusedGoods(), "A");

    // The find dialog's comparison comes from its own list only.
    inventory::CurrentStockFilter filter{
        .warehouse = "-1", .comparison = "; drop table jxc_goods", .quantity = 1};
    // The unknown comparison is left out of the statement, so the goods is found as if no quantity
    // had been asked for.
    EXPECT_EQ(connection().select(inventory::currentStockStatement(filter)).recordCount(), 1);
    filter.comparison = ">";
    // The total of 15 is not above 20, which shows that a listed comparison does take effect.
    filter.quantity = 20;
    EXPECT_EQ(connection().select(inventory::currentStockStatement(filter)).recordCount(), 0);
}

TEST_F(StockMaintenance, TheOtherTabsQueryAsTheyOpenAndTheGoodsTreeFiltersByClass) {
    stock(W1, 10, 10, 4);
    row("qc", W1, "2024-01-01", 10, 40, "期初建账");
    exec("insert into jxc_goodsclass (gc_sn, gc_name, gc_jm, gc_pid, gc_cid) values ('1001', '五金工具', "
         "'WJGJ', 1, 3)");
    exec("insert into jxc_goodsclass (gc_sn, gc_name, gc_jm, gc_pid, gc_cid) values ('100101', '扳手类', "
         "'BSL', 3, 4)");
    // A sits in the subclass, not in 五金工具 itself, so finding it through the parent proves that
    // classes below are included.
    exec("update jxc_goods set gc_sn='100101' where g_sn='A'");
    addGoods("B", "钳子", "6912", 2);
    exec("update jxc_goods set gc_sn='1000' where g_sn='B'");

    auto& query = form<TF_Kccx>("TF_Kccx");
    EXPECT_EQ(query.currentView(), 0);
    EXPECT_FALSE(query.view(1).query->isOpen());
    // Text typed before the tab is first opened is cleared by the opening; otherwise this keyword
    // would leave the grid empty.
    query.tkey2->setText("不存在");
    query.cxTab->setCurrentIndex(1);
    EXPECT_TRUE(query.tkey2->text().isEmpty());
    ASSERT_TRUE(query.view(1).query->isOpen());
    EXPECT_EQ(query.view(1).grid->shownRowCount(), 1);

    query.cxTab->setCurrentIndex(2);
    ASSERT_TRUE(query.view(2).query->isOpen());
    EXPECT_EQ(query.view(2).grid->shownRowCount(), 4); // G1 and G2 of the fixture too
    // "类别名称：" finds the class by its short code and shows only goods of that class and below.
    query.tClassName->setText("wjg");
    query.locateClass(query.tClassName->text());
    ASSERT_NE(query.DBTreeView->currentItem(), nullptr);
    EXPECT_EQ(query.DBTreeView->currentItem()->text(0), "五金工具");
    ASSERT_EQ(query.view(2).grid->shownRowCount(), 1);
    EXPECT_EQ(query.view(2).grid->value(0, "g_sn").toString(), "A");
    // The top item stands for all classes, so choosing it lifts the class filter.
    query.DBTreeView->setCurrentItem(query.DBTreeView->topLevelItem(0));
    EXPECT_EQ(query.view(2).grid->shownRowCount(), 4); // G1 and G2 of the fixture too

    // The current stock grid's menu offers the layout item.
    QStringList items;
    for (QMenu* menu : query.findChildren<QMenu*>())
        for (QAction* action : menu->actions())
            items << action->text();
    EXPECT_TRUE(items.contains("定义列表布局(&B)"));
}

// Typing opens the supplier panel; leaving it hides it without a choice, and only its OK button
// puts a supplier into the filter.
TEST_F(StockMaintenance, TheFindDialogsSupplierListConfirmsOrHides) {
    exec("insert into jxc_ghsxx (ghs_sn, ghs_name, ghs_jm, ghs_forbid) values ('S1', '华东五金', 'HDWJ', 0)");
    auto& find = form<inventory::TF_Kccx_Cx>("TF_Kccx_Cx");
    EXPECT_TRUE(find.supplierPanel->isHidden());
    find.tSupplier->setText("华东");
    find.tSupplierChange();
    EXPECT_FALSE(find.supplierPanel->isHidden());
    find.btnSupplierExit->click();
    EXPECT_TRUE(find.supplierPanel->isHidden());
    // The typed text alone is no supplier: without a confirmed choice the filter stays empty.
    EXPECT_TRUE(find.filter().supplier.isEmpty());
    find.tSupplierChange();
    find.btnSupplierOK->click();
    EXPECT_TRUE(find.supplierPanel->isHidden());
    EXPECT_EQ(find.tSupplier->text(), "华东五金");
    // The edit shows the supplier's name while the filter carries the code.
    EXPECT_EQ(find.filter().supplier, "S1");
}

} // namespace
