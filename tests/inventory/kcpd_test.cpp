/*
 * Drives the stocktaking form from entry through save, check and cancel, and compares the tables
 * and messages with worked figures. The fixture seeds stock, ledger and month totals that agree
 * with one another, so a test can follow a count's difference through them. Dialogs are modal, so
 * a handler is registered before the click that opens its dialog, and answers are queued before
 * the click that asks. Tab changes come before the commands that act on that tab's list. Messages
 * accumulate until cleared, which is why several tests clear them before counting.
 */
#include "business/checksequence.h"
#include "business/stock.h"
#include "business/stockledger.h"
#include "forms/formstesting.h"
#include "inventory/inventoryforms.h"
#include "inventory/kcpd.h"
#include "inventory/kcpd_add.h"
#include "inventory/kcpd_import.h"
#include "inventory/kcpd_sele.h"
#include "platform/sheet/workbook.h"
#include "platform/ui/combo.h"
#include "platform/ui/grid.h"
#include "support/menutexts.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

using inventory::TF_Kcpd;
using inventory::TF_Kcpd_Add;
using inventory::TF_Kcpd_Import;
using inventory::TF_Kcpd_Sele;

const char* const W1 = "100001";

// W1 holds A 10 at 4.00 and B 8 at 2.50 from opening rows; the month's totals are 18 / 60.00.
// Two places, counts stay pending when saved.
class StocktakingForm : public forms_testing::FormsTest {
protected:
    // The base set-up runs first because the rest needs its connection. Old stock rows are deleted
    // before the two openings, so the stock of W1 comes from known rows.
    void SetUp() override {
        FormsTest::SetUp();
        inventory::registerInventoryForms();
        business::systemParams().cs_shdj = "0";
        exec("delete from jxc_kcsp");
        addGoods("A", "扳手", "6911", 4);
        addGoods("B", "钳子", "6922", 2.5);
        addGoods("C", "锤子", "6933", 1);
        opening("A", 10, 4);
        opening("B", 8, 2.5);
        business::ensureStockRows(today().left(7));
        // Both statements change existing rows only, so the month's row of W1 has to exist by now.
        // The first zeroes the other rows; the second sets W1 to 10 + 8 = 18 pieces worth 10 × 4 +
        // 8 × 2.5 = 60.
        exec("update jxc_kcjs set js_sl=0, js_zje=0");
        exec("update jxc_kcjs set js_sl=18, js_zje=60 where ck_sn=? and js_rq=?", {W1, today().left(7)});
    }
    // Writes the opening in the three places a count later touches: the warehouse row, the goods'
    // overall quantity and a ledger row.
    void opening(const QString& goods, double quantity, double cost) {
        exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) values (?, ?, ?, ?, ?, 0)",
             {goods, W1, quantity, quantity, cost});
        exec("update jxc_goods set g_kc=? where g_sn=?", {quantity, goods});
        exec("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_dj, gl_zje, gl_je, "
             "ghs_name) values ('qc', '', '2024-01-01', ?, ?, ?, ?, ?, ?, '期初建账')",
             {goods, W1, quantity, cost, quantity * cost, quantity * cost});
        // The recalculation starts from the ledger row just inserted. Another insert between the
        // two would make lastInsertId name a different row.
        business::recalcStockLedger(connection().lastInsertId(), false);
    }
    // Takes the registered form, activates it and then picks W1, so the warehouse is W1 whatever
    // the activation left in the combo.
    TF_Kcpd& openOnEntry() {
        TF_Kcpd& f = *ui::FormRegistry::instance().formAs<TF_Kcpd>("TF_Kcpd");
        f.runActivation();
        ui::selectComboCode(f.comCk, W1);
        return f;
    }
    // Walks the rows as displayed but returns the underlying row index, which is what value and
    // setFocusedRow are given here. The result is -1 when the goods are not listed.
    static int rowOfGoods(ui::Grid* grid, const QString& goods) {
        for (int r = 0; r < grid->shownRowCount(); ++r)
            if (grid->value(grid->shownRow(r), "g_sn").toString() == goods) return grid->shownRow(r);
        return -1;
    }
    // The picker adds each goods through the line dialog with its count.
    void pickCounts(TF_Kcpd& f, const QList<QPair<QString, QString>>& counts) {
        // The handler keeps its own copy of the counts and runs when the click at the end of this
        // helper opens the picker.
        modals_.onShow("TF_Kcpd_Add", [this, counts](QDialog& dialog) {
            auto& picker = static_cast<TF_Kcpd_Add&>(dialog);
            for (const auto& [goods, count] : counts) {
                // Registered anew for each pair just before the click that opens the line editor,
                // so that editor gets this pair's count. One registration outside the loop could
                // not carry differing counts.
                modals_.onShow("TF_Kcpd_Sele", [count](QDialog& editor) {
                    auto& sele = static_cast<TF_Kcpd_Sele&>(editor);
                    sele.tQty->setText(count);
                    sele.btnOKClick();
                });
                picker.grid()->setFocusedRow(rowOfGoods(picker.grid(), goods));
                picker.btnAddSelectedClick();
            }
            // Both lists name their columns: no field name such as "id" for a caption.
            for (ui::Grid* list : {picker.grid(), picker.workingGrid()})
                for (const ui::GridColumn* column : list->shownColumns())
                    EXPECT_NE(column->caption(), column->fieldName()) << list->objectName().toStdString();
            picker.btnOK->click();
        });
        f.btnAddClick();
    }
    // Gives both warehouse quantities, the goods' overall quantity and the cost as one text, such
    // as "10|10|10|4" for A after the opening. A second stock row would show up after a comma.
    QString stockOf(const QString& goods) {
        return rowsOf("select k.kc_sl, k.kc_zsl, g.g_kc, k.kc_cbj from jxc_kcsp k join jxc_goods g on "
                      "g.g_sn=k.g_sn where k.g_sn=? and k.ck_sn=?",
                      {goods, W1})
            .join(",");
    }
    QString totals() {
        return rowsOf("select js_sl, js_zje from jxc_kcjs where ck_sn=? and js_rq=?", {W1, today().left(7)})
            .join(",");
    }
    // A checked sale of A dated the day after the count.
    QString checkedSaleTomorrow() { return checkedSale(1, 10001); }
    // A checked sale of A dated the given number of days after today.
    QString checkedSale(int days, int serial) {
        const QDate day = QDate::currentDate().addDays(days);
        const QString date = day.toString("yyyy-MM-dd");
        const QString number = "XS" + day.toString("yyMMdd") + QString::number(serial);
        exec("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, u_sn, ls_note, a_name, "
             "ls_status, ls_jsfs, ls_kmmc, ls_yhje, ls_hkje, ls_fpje, ls_yf, ls_bzf, ls_yffs) values (?, "
             "'100001', ?, "
             "?, 10, 10, '100001', '', 'admin', 0, 1, '现金', 0, 0, 0, 0, 0, '')",
             {number, W1, date});
        exec("insert into jxc_lsxssp (gl_djh, g_sn, ls_sl, ls_zsl, g_zhxs, ls_dj, ls_zje, ls_je, ls_cbj, "
             "ls_zcb, "
             "ls_tax, ls_taxdj, ls_taxje, ls_dzl, a_name) values (?, 'A', 1, 1, 1, 10, 10, 10, 4, 4, 0, 10, "
             "0, 1, "
             "'admin')",
             {number});
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. The number is returned even if the check did not post.
        EXPECT_EQ(business::checkBill("XS", number).outcome, business::CheckOutcome::Posted);
        return number;
    }
};

// One count passes through its whole life: entry, save, check, a refused cancel, the cancel-all
// and the cancel that restores the start.
TEST_F(StocktakingForm, ACountBecomesTheStockAndTheCancelAllClearsTheWayToCancelIt) {
    TF_Kcpd& f = openOnEntry();
    const QString number = f.billNo();
    pickCounts(f, {{"A", "12"}, {"B", "5"}});
    // The lines are in the table before the bill is saved. A counts 12 against 10, so 2 × 4 = 8; B
    // counts 5 against 8, so -3 × 2.5 = -7.5.
    EXPECT_EQ(rowsOf("select g_sn, pd_sl, kc_sl, pd_dj, pd_zje from jxc_kcpdsp order by id"),
              QStringList({"A|12|10|4|8", "B|5|8|2.5|-7.5"}));
    // The stock total is 10 + 8 = 18 and the counted total is 12 + 5 = 17.
    EXPECT_EQ(f.tKcsl->text(), "18.00");
    EXPECT_EQ(f.tPdsl->text(), "17.00");

    messages_.answer(true);
    f.btnOKClick();
    // Status 0 means the save left the count pending, and the stock is not changed until the check
    // below.
    EXPECT_EQ(rowsOf("select pd_sl, kc_sl, pd_status from jxc_kcpd"), QStringList({"17|18|0"}));
    EXPECT_EQ(text("select log_note from jxc_log order by id desc limit 1"),
              "增加库存盘点单" + number + "，共2种商品");

    f.cxTab->setCurrentIndex(1);
    messages_.answer(true);
    f.checkSelectedClick();
    // The counted quantities replace the stock in all three places, while the cost stays as it
    // was.
    EXPECT_EQ(stockOf("A"), "12|12|12|4");
    EXPECT_EQ(stockOf("B"), "5|5|5|2.5");
    // The ledger receives the differences, not the counts.
    EXPECT_EQ(rowsOf("select gl_sl, gl_zje from jxc_goodslist where gl_flag='pd' order by id"),
              QStringList({"2|8", "-3|-7.5"}));
    // From 18 / 60, the differences give 18 + 2 - 3 = 17 and 60 + 8 - 7.5 = 60.5.
    EXPECT_EQ(totals(), "17|60.5");
    // The net gain 8 - 7.5 = 0.5 is booked as income in a single row, not one row per goods.
    EXPECT_EQ(rowsOf("select fy_sc, fy_je from jxc_yyfy"), QStringList({"收入|0.5"}));
    EXPECT_EQ(text("select log_note from jxc_log order by id desc limit 1"),
              "库存盘点单通过" + number + "审核，共2个商品");

    // This sale is later than the count and has A in it, which is enough to hold the count's
    // cancel.
    const QString sale = checkedSaleTomorrow();
    f.cxTab->setCurrentIndex(2);
    messages_.clear();
    messages_.answer(true);
    f.btnUncheckClick();
    // The question and then the refusal naming the sale. The size is asserted as fatal because
    // last() needs a message to read.
    ASSERT_EQ(messages_.texts().size(), 2);
    EXPECT_TRUE(messages_.texts().last().contains(sale));
    EXPECT_EQ(text("select pd_status from jxc_kcpd"), "1");

    // One question for the run; the sale's own is not asked.
    messages_.clear();
    messages_.answer(true);
    f.btnUnChkAllClick();
    EXPECT_EQ(messages_.texts().last(), "取消审核完成，共1个单据，\r\n\r\n取消审核 1 个单据。");
    EXPECT_EQ(messages_.texts().size(), 2);
    EXPECT_EQ(text("select ls_status from jxc_lsxsd"), "0");
    // The flag lives in the shared session, so the run has to switch it off again; left on, it
    // would still be set for the single cancel that follows.
    EXPECT_FALSE(business::session().uncheckBatchMode);

    // With the sale unchecked nothing later holds the count, and the same click now succeeds.
    messages_.answer(true);
    f.btnUncheckClick();
    EXPECT_EQ(stockOf("A"), "10|10|10|4");
    EXPECT_EQ(stockOf("B"), "8|8|8|2.5");
    // Cancelling takes the differences back, 17 / 60.5 to 18 / 60, and removes the ledger and
    // income rows instead of adding opposite ones.
    EXPECT_EQ(totals(), "18|60");
    EXPECT_EQ(text("select count(*) from jxc_goodslist where gl_flag='pd'"), "0");
    EXPECT_EQ(text("select count(*) from jxc_yyfy"), "0");
}

// Sales of the count's own day: the one checked before the count stays, the one after it goes
// with the cancel-all, and only then the count can be cancelled.
TEST_F(StocktakingForm, TheCancelAllTakesTheCountDaysLaterDocumentsOnly) {
    const QString before = checkedSale(0, 10001);
    TF_Kcpd& f = openOnEntry();
    pickCounts(f, {{"A", "9"}});
    messages_.answer(true);
    f.btnOKClick();
    // Read after the first sale and before the count's check, so the last comparison does not
    // depend on what that sale did to the stock.
    const QString stockBeforeCount = stockOf("A");
    f.cxTab->setCurrentIndex(1);
    messages_.answer(true);
    f.checkSelectedClick();
    ASSERT_EQ(text("select pd_status from jxc_kcpd"), "1");
    // Both sales bear the count's own date, so the date cannot separate them. They differ in
    // serial and in being checked before or after the count.
    const QString after = checkedSale(0, 10002);

    f.cxTab->setCurrentIndex(2);
    messages_.clear();
    messages_.answer(true);
    f.btnUncheckClick();
    EXPECT_TRUE(messages_.texts().last().contains(after));
    EXPECT_EQ(text("select pd_status from jxc_kcpd"), "1");

    messages_.clear();
    messages_.answer(true);
    f.btnUnChkAllClick();
    EXPECT_EQ(messages_.texts().last(), "取消审核完成，共1个单据，\r\n\r\n取消审核 1 个单据。");
    EXPECT_EQ(text("select ls_status from jxc_lsxsd where gl_djh=?", {before}), "1");
    EXPECT_EQ(text("select ls_status from jxc_lsxsd where gl_djh=?", {after}), "0");
    messages_.answer(true);
    f.btnUncheckClick();
    EXPECT_EQ(text("select pd_status from jxc_kcpd"), "0");
    EXPECT_EQ(stockOf("A"), stockBeforeCount);
}

// The first three saves are refused for three different reasons. Their messages are left to pile
// up and are compared together, so the order of the steps matters.
TEST_F(StocktakingForm, TheSaveAndThePendingCheckRefuseAroundLaterBusiness) {
    TF_Kcpd& f = openOnEntry();
    // No line has been entered yet, which gives the first message.
    f.btnOKClick();
    pickCounts(f, {{"A", "12"}});
    // A count of a later day stands: this one cannot be saved.
    exec("insert into jxc_kcpd (gl_djh, pd_rq, pd_status, ck_sn) values ('PD99', ?, 0, '100002')",
         {QDate::currentDate().addDays(3).toString("yyyy-MM-dd")});
    // PD99 is a count of warehouse 100002 while the form stands on W1, so the refusal does not
    // depend on the warehouse.
    f.btnOKClick();
    exec("delete from jxc_kcpd");
    // A ledger row of A after the count's day.
    exec("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl) values ('xs', 'XS1', ?, "
         "'A', "
         "'100002', 1)",
         {QDate::currentDate().addDays(1).toString("yyyy-MM-dd")});
    // The picked line is still on the form after the refused save. The ledger row is again of
    // warehouse 100002, so business in another warehouse also holds the count.
    f.btnOKClick();
    const QString date = today();
    EXPECT_EQ(messages_.texts(), QStringList({"单据中没有业务发生，不能保存！",
                                              "在【" + date + "】日期之后已有盘点单，不能再次盘点！",
                                              "在【" + date + "】日期之后盘点的商品已发生业务，不能盘点！"}));
    EXPECT_EQ(text("select count(*) from jxc_kcpd"), "0");

    // Saved before that business, the count is refused at its check and stays pending.
    exec("update jxc_goodslist set gl_kdrq='2024-01-02' where gl_djh='XS1'");
    messages_.clear();
    messages_.answer(true);
    f.btnOKClick();
    // Moves the row past the count's day once the count is saved, so it is the check that meets
    // the later business.
    exec("update jxc_goodslist set gl_kdrq=? where gl_djh='XS1'",
         {QDate::currentDate().addDays(1).toString("yyyy-MM-dd")});
    f.cxTab->setCurrentIndex(1);
    messages_.clear();
    messages_.answer(true);
    f.btnCheckAllClick();
    // The question for the run, then the refusal that names the document in the way.
    ASSERT_EQ(messages_.texts().size(), 2);
    EXPECT_TRUE(messages_.texts().last().startsWith("在【" + date + "】日期之后盘点的商品已发生业务，，"));
    EXPECT_TRUE(messages_.texts().last().contains("【XS1】"));
    EXPECT_EQ(text("select pd_status from jxc_kcpd"), "0");
}

TEST_F(StocktakingForm, TheImportTakesOnlyRowsItCanCount) {
    // C has stock in warehouse 100002 but none in W1, so its import row gets the same reason as
    // the unknown code NOPE.
    exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) values ('C', '100002', 3, 3, 1)");
    TF_Kcpd& f = openOnEntry();
    const QString file = path("counts.xlsx");
    // The count column stands before the goods column. The six rows cover one good count, an empty
    // one, a negative one, an unknown code, goods of another warehouse and a text that is no
    // number.
    sheet::writeWorkbook(file,
                         {{"Sheet1",
                           {"盘点数量", "商品编号"},
                           {{"12", "A"}, {"", "B"}, {"-1", "B"}, {"5", "NOPE"}, {"2", "C"}, {"多", "B"}},
                           {}}});
    // Locals are captured by reference, so the handler has to run while this test is on the stack,
    // as it does inside the click below.
    modals_.onShow("TF_Kcpd_Import", [&](QDialog& dialog) {
        auto& wizard = static_cast<TF_Kcpd_Import&>(dialog);
        // A fatal assertion here leaves the lambda only; the test goes on to the checks after the
        // click.
        ASSERT_TRUE(wizard.openWorkbook(file));
        QStringList reasons;
        for (const auto& row : wizard.preview())
            reasons << row.check.reason;
        EXPECT_EQ(reasons, QStringList({"", "数量不能为空", "数量不能为负数", "当前仓库中不存在该商品",
                                        "当前仓库中不存在该商品", "数量不是有效的数字"}));
        wizard.btnImportClick();
    });
    f.btnImportClick();
    // The rows with a reason do not stop the import: one of six is taken and five are counted as
    // failed.
    EXPECT_EQ(messages_.texts(),
              QStringList({"导入完毕\r\n\r\n共6条记录\r\n\r\n成功导入1条\r\n\r\n失败5条"}));
    // An imported line has the same figures as a picked one: 12 against 10 is 2, and 2 × 4 = 8.
    EXPECT_EQ(rowsOf("select gl_djh, g_sn, pd_sl, kc_sl, kc_zsl, pd_dj, pd_zje from jxc_kcpdsp"),
              QStringList({f.billNo() + "|A|12|10|10|4|8"}));
    EXPECT_EQ(f.lineCount(), 1);
}

// A class names its parent by class id, not by row id: here the parent's row id is 10 while row
// 3 is another class, so the subclass must come under its parent, and choosing it lists its goods.
TEST_F(StocktakingForm, ThePickersClassTreeNestsByClassIdAndFiltersByTheChosenClass) {
    // Row id 3 is the decoy with class id 7, and the next row has class id 3 under row id 10. The
    // subclass's parent value 3 therefore leads to 工具 by class id but to 其他 by row id.
    exec("insert into jxc_goodsclass (id, gc_cid, gc_pid, gc_sn, gc_name) values (3, 7, 1, '1002', '其他')");
    exec("insert into jxc_goodsclass (id, gc_cid, gc_pid, gc_sn, gc_name) values (10, 3, 1, '1001', '工具')");
    exec("insert into jxc_goodsclass (id, gc_cid, gc_pid, gc_sn, gc_name) values (11, 4, 3, '1001001', "
         "'扳手类')");
    exec("update jxc_goods set gc_sn='1001001' where g_sn='A'");
    TF_Kcpd& f = openOnEntry();
    QStringList children, listed;
    modals_.onShow("TF_Kcpd_Add", [&](QDialog& dialog) {
        auto& picker = static_cast<TF_Kcpd_Add&>(dialog);
        QTreeWidgetItem* all = picker.classTree()->topLevelItem(0);
        // The search covers the whole tree, so the subclass is found at whatever depth it was put.
        // Making it current is what filters the grid read below.
        for (QTreeWidgetItem* item :
             picker.classTree()->findItems("扳手类", Qt::MatchExactly | Qt::MatchRecursive)) {
            children << item->parent()->text(0);
            picker.classTree()->setCurrentItem(item);
        }
        for (int r = 0; r < picker.grid()->shownRowCount(); ++r)
            listed << picker.grid()->value(picker.grid()->shownRow(r), "g_sn").toString();
        // Added after the loop, so the list holds the subclass's parent first and the root's
        // caption second. A subclass found twice would lengthen it.
        children << all->text(0);
        picker.btnCancel->click();
    });
    f.btnAddClick();
    EXPECT_EQ(children, QStringList({"工具", "全部商品"}));
    EXPECT_EQ(listed, QStringList({"A"}));
}

// The count's pending list and its query list offer their commands under the count's letters.
TEST_F(StocktakingForm, ThePendingAndQueryListsOfferTheCountsCommandsUnderItsLetters) {
    TF_Kcpd& f = *ui::FormRegistry::instance().formAs<TF_Kcpd>("TF_Kcpd");
    EXPECT_EQ(testing_support::menuTexts(f.pendingMenu),
              (QStringList{"查看单据(&X)", "删除单据(&Y)", "审核单据(&Z)"}));
    // The same command has a different letter in each menu: viewing is X in the pending list and Y
    // here.
    EXPECT_EQ(testing_support::menuTexts(f.queryPage().queryMenu),
              (QStringList{"查看单据(&Y)", "取消审核(&Z)"}));
}

} // namespace
