/*
 * Drives the form that splits one goods into parts (CF) or bundles parts into one goods (KB), and
 * compares documents, ledger and stock in the test database. An entry takes the header goods with
 * a quantity, stages lines through a picker and a line editor, shows a preview as step 3 and is
 * saved from there. Depending on cs_shdj the save books at once or leaves the document on the
 * pending tab. The values of header and lines need not agree; their difference is posted to
 * jxc_yyfy. Dialog handlers and answers must be queued before the call that needs them.
 */
#include "business/datareset.h"
#include "business/stock.h"
#include "business/stockledger.h"
#include "forms/formstesting.h"
#include "inventory/cfkb.h"
#include "inventory/cfkb_add.h"
#include "inventory/cfkb_cx.h"
#include "inventory/cfkb_sele.h"
#include "inventory/inventoryforms.h"
#include "platform/ui/combo.h"
#include "platform/ui/grid.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

namespace {

using inventory::TF_Cfkb;
using inventory::TF_Cfkb_Add;
using inventory::TF_Cfkb_Add2;
using inventory::TF_Cfkb_Cx;
using inventory::TF_Cfkb_Sele;
using inventory::TF_Cfkb_Sele2;

const char* const W1 = "100001";
// A line may use a different warehouse from the header, which the split into R2 and the bundle of
// C rely on.
const char* const W2 = "100002";

// Two places, check on save. W1 holds P 20 at 5.00 and R1 2 at 8.00; R2 was never stocked.
// For bundles W1 holds K 1 at 40.00, W2 holds C 2 at 15.00 (C has 6 over all warehouses).
class CompositionForm : public forms_testing::FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        inventory::registerInventoryForms();
        business::systemParams().cs_shdj = "1";
        addGoods("P", "整箱", "6931", 5);
        addGoods("R1", "单件", "6932", 8);
        addGoods("R2", "配件", "6933", 0);
        addGoods("K", "套装", "6934", 40);
        addGoods("C", "附件", "6935", 15);
        opening("P", W1, 20, 5);
        opening("R1", W1, 2, 8);
        opening("K", W1, 1, 40);
        opening("C", W2, 2, 15);
        // This has to follow opening(), which set the total to 2. The other 4 pieces have no
        // warehouse row here, so the total and the stock of W2 differ on purpose.
        exec("update jxc_goods set g_kc=6 where g_sn='C'");
        business::ensureStockRows(today().left(7));
    }

    // Gives a goods its opening stock in three places: the warehouse row, the goods' total and a
    // ledger row of kind qc. For P that is 20 pieces at 5, an amount of 100.
    void opening(const QString& goods, const QString& warehouse, double quantity, double cost) {
        exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) values (?, ?, ?, ?, ?)",
             {goods, warehouse, quantity, quantity, cost});
        // Sets the total instead of adding to it, so a second call for the same goods in another
        // warehouse would overwrite the first quantity.
        exec("update jxc_goods set g_kc=? where g_sn=?", {quantity, goods});
        exec("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_dj, gl_zje, gl_je) "
             "values ('qc', 'QC1', '2024-01-01', ?, ?, ?, ?, ?, ?)",
             {goods, warehouse, quantity, cost, quantity * cost, quantity * cost});
        // The id is that of the ledger row just inserted, so no other insert may come between the
        // two statements.
        business::recalcStockLedger(connection().lastInsertId(), false);
    }

    TF_Cfkb& form() { return *ui::FormRegistry::instance().formAs<TF_Cfkb>("TF_Cfkb"); }
    TF_Cfkb& opened() {
        TF_Cfkb& f = form();
        f.runActivation();
        return f;
    }
    // A position in the shown list and a row of the data are different numbers, and shownRow()
    // translates between them. If the goods is not listed the test is marked as failed but runs on
    // with the focus unchanged.
    static void focusGoods(ui::Grid* grid, const QString& code) {
        for (int position = 0; position < grid->shownRowCount(); ++position) {
            const int row = grid->shownRow(position);
            if (grid->value(row, "g_sn").toString() == code) {
                grid->setFocusedRow(row);
                return;
            }
        }
        ADD_FAILURE() << "no goods " << code.toStdString();
    }
    // Step 1: the goods taken from the panel, and the quantity.
    void chooseGoods(TF_Cfkb& f, const QString& warehouse, const QString& goods, const QString& quantity) {
        // The stock and cost shown for the goods are those of the warehouse chosen here: P in W1
        // shows 20 and 5.
        ui::selectComboCode(f.comCk, warehouse);
        f.btnGoodsClick();
        focusGoods(f.gridGoods, goods);
        f.takeGoods();
        f.tQty->setText(quantity);
    }
    // Cost and quantity are the texts typed into the editor, with the cost first: {"R1", W1, "10",
    // "3"} means 3 pieces at 10. For a bundle the warehouse is chosen in the picker instead.
    struct Line {
        QString goods;
        QString warehouse; // split: the editor's warehouse
        QString cost;
        QString quantity;
    };
    // The picker of the kind with one editor per line, then its confirmation.
    void stage(TF_Cfkb& f, const QList<Line>& lines, bool bundle = false) {
        // Handlers are found by dialog name, so the editors can be queued ahead of the picker that
        // opens them. Among themselves they are used in queue order, which must match the order of
        // the lines in the picker's loop.
        for (const Line& line : lines)
            modals_.onShow(bundle ? "TF_Cfkb_Sele2" : "TF_Cfkb_Sele", [line, bundle](QDialog& dialog) {
                // The cast goes to the base class shared by both kinds of editor, so one handler
                // serves splits and bundles.
                auto& editor = static_cast<inventory::CompositionLineEditor&>(dialog);
                if (!bundle) ui::selectComboCode(editor.comCk, line.warehouse);
                editor.tCost->setText(line.cost);
                editor.tQty->setText(line.quantity);
                editor.btnOKClick();
            });
        modals_.onShow(bundle ? "TF_Cfkb_Add2" : "TF_Cfkb_Add", [lines, bundle](QDialog& dialog) {
            auto& picker = static_cast<inventory::CompositionPicker&>(dialog);
            for (const Line& line : lines) {
                if (bundle) ui::selectComboCode(picker.comCk, line.warehouse);
                focusGoods(picker.grid(), line.goods);
                picker.btnAddSelectedClick();
            }
            picker.btnOKClick();
        });
        f.btnAddClick();
    }
    // Prefix, yyMMdd and 10000 + serial: the first split on 20 March 2024 would be CF24032010001.
    // Splits and bundles count separately.
    QString numberOnToday(const QString& prefix, int serial) {
        return prefix + QDate::currentDate().toString("yyMMdd") + QString::number(10000 + serial);
    }
};

TEST_F(CompositionForm, ASplitIsEnteredInThreeStepsAndCheckedOnSave) {
    TF_Cfkb& f = opened();
    const QString number = numberOnToday("CF", 1);
    EXPECT_EQ(f.billNo(), number);
    EXPECT_EQ(f.lblCk->text(), "出库仓库：");
    chooseGoods(f, W1, "P", "10");
    EXPECT_EQ(f.chosenGoods(), "P");
    EXPECT_EQ(f.lblStock->text(), "20");
    EXPECT_EQ(f.lblCost->text(), "5");
    // Choosing the goods and its quantity is not enough to go on; the button is enabled once a
    // line is staged.
    EXPECT_FALSE(f.btnNext->isEnabled());

    stage(f, {{"R1", W1, "10", "3"}, {"R2", W2, "5", "5"}});
    EXPECT_EQ(rowsOf("select gl_djh, g_sn, ck_sn, cf_dj, cf_sl, cf_zje, a_name from jxc_cfsp order by id"),
              QStringList({number + "|R1|100001|10|3|30|admin", number + "|R2|100002|5|5|25|admin"}));
    EXPECT_TRUE(f.btnNext->isEnabled());

    f.btnNextClick();
    ASSERT_TRUE(f.stepThreeShown());
    // The preview is worked out for this warehouse, so it can no longer be changed in step 3.
    EXPECT_FALSE(f.comCk->isEnabled());
    // The preview rows are this program's working rows of the operator.
    const QString key = business::workRowsKey();
    // Each row reads quantity and amount out, quantity and amount in, then stock before and after.
    // P goes from 20 to 10, R1 from 2 to 5 and R2 from 0 to 5; the side that does not apply stays
    // empty.
    EXPECT_EQ(rowsOf("select g_sn, tmp_cksl, tmp_ckje, tmp_rksl, tmp_rkje, tmp_currkc, tmp_kc, a_name from "
                     "jxc_cfsptmp order by id"),
              QStringList({"P|10|50|||20|10|" + key, "R1|||3|30|2|5|" + key, "R2|||5|25|0|5|" + key}));

    f.tnote->setText("拆箱");
    messages_.answer(true);
    f.btnOkCf3Click();
    EXPECT_EQ(messages_.texts(), QStringList({"单据保存后将直接审核，是否确认保存？\r\n\r\n"
                                              "保存后如果有问题可以在“拆分查询”功能中取消审核！"}));
    EXPECT_EQ(
        rowsOf("select gl_djh, ck_sn, g_sn, cf_cbj, cf_sl, cf_status, cf_checker, u_sn, a_name, cf_note "
               "from jxc_cfd"),
        QStringList({number + "|100001|P|5|10|1|admin|100001|admin|拆箱"}));
    // The header goods leaves the stock and the parts enter it, each with its own amount.
    EXPECT_EQ(rowsOf("select g_sn, gl_sl, gl_zje from jxc_goodslist where gl_djh=? order by id", {number}),
              QStringList({"P|-10|-50", "R1|3|30", "R2|5|25"}));
    // The new cost is the weighted average of old stock and receipt: (2 * 8 + 3 * 10) / 5 = 9.2.
    EXPECT_EQ(rowsOf("select kc_sl, kc_cbj from jxc_kcsp where g_sn='R1'"), QStringList({"5|9.2"}));
    // The parts are worth 30 + 25 = 55 and the goods split was worth 10 * 5 = 50, so 5 is posted
    // as the difference.
    EXPECT_EQ(text("select fy_je from jxc_yyfy where gl_djh=?", {number}), "5");
    // The count of 3 includes the header goods P besides the two lines.
    EXPECT_EQ(text("select log_note from jxc_log order by id desc limit 1"),
              "增加已审核商品拆分单" + number + "，共3种商品");
    // The next split starts at step 2 with nothing chosen.
    EXPECT_EQ(f.billNo(), numberOnToday("CF", 2));
    EXPECT_FALSE(f.stepThreeShown());
    EXPECT_TRUE(f.chosenGoods().isEmpty());
}

// The same operator splits at a second workstation: this program's picker neither shows nor
// copies the goods staged there, and its preview neither shows nor empties that one's rows.
TEST_F(CompositionForm, TheOperatorsRowsOfAnotherProgramStayApart) {
    const QString elsewhere = business::workRowsKeyOf("admin", "3c3c3c3c-1111-4222-8333-444455556666");
    // Rows under the other key go into both working tables: a staged goods for the picker here, a
    // preview row for step 3 below.
    exec("insert into jxc_tempspxf (g_sn, ts_dj, ts_sl, ts_zje, ts_dzl, a_name, ghs_sn) "
         "values ('R2', 5, 7, 35, 1, ?, ?)",
         {elsewhere, W2});
    exec("insert into jxc_cfsptmp (g_sn, g_name, tmp_cksl, a_name) values ('K', '套装', 4, ?)", {elsewhere});
    TF_Cfkb& f = opened();
    const QString number = f.billNo();
    chooseGoods(f, W1, "P", "10");
    int shown = -1;
    modals_.onShow("TF_Cfkb_Sele", [](QDialog& dialog) {
        auto& editor = static_cast<inventory::CompositionLineEditor&>(dialog);
        ui::selectComboCode(editor.comCk, W1);
        editor.tCost->setText("10");
        editor.tQty->setText("3");
        editor.btnOKClick();
    });
    modals_.onShow("TF_Cfkb_Add", [this, &shown](QDialog& dialog) {
        auto& picker = static_cast<inventory::CompositionPicker&>(dialog);
        // Read before anything is added, so a count above 0 could come only from rows that were
        // there already.
        shown = picker.stagedCount();
        focusGoods(picker.grid(), "R1");
        picker.btnAddSelectedClick();
        picker.btnOKClick();
    });
    f.btnAddClick();
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(rowsOf("select g_sn, cf_sl, a_name from jxc_cfsp where gl_djh=? order by id", {number}),
              QStringList{"R1|3|admin"});
    f.btnNextClick();
    ASSERT_TRUE(f.stepThreeShown());
    // P and R1; the K staged under the other key must not appear as a third row.
    EXPECT_EQ(f.gridPreview->shownRowCount(), 2);
    messages_.answer(true);
    f.btnOkCf3Click();
    EXPECT_EQ(text("select count(*) from jxc_cfd where gl_djh=?", {number}), "1");
    // Closing comes first, so the rows of the other key are shown to survive both the save and the
    // closing of the form.
    f.closeForm();
    EXPECT_EQ(rowsOf("select g_sn, ts_sl, a_name from jxc_tempspxf"), QStringList{"R2|7|" + elsewhere});
    EXPECT_EQ(
        rowsOf("select g_sn, tmp_cksl, a_name from jxc_cfsptmp where a_name<>?", {business::workRowsKey()}),
        QStringList{"K|4|" + elsewhere});
}

TEST_F(CompositionForm, StepTwoRefusesInItsOrderAndKeepsTheEntry) {
    // P's book stock would allow 25, its physical stock does not.
    exec("update jxc_kcsp set kc_zsl=30 where g_sn='P'");
    // The name labels a failure through SCOPED_TRACE. The quantity 25 in the last case lies
    // between the book stock of 30 and the physical stock of 20, so it tells which of the two is
    // tested.
    struct Case {
        const char* name;
        bool takeFromPanel;
        QString quantity;
        QString refusal;
    };
    // Each case gets one check further than the one before: the goods, then a quantity above 0,
    // then the stock.
    const QList<Case> cases = {
        {"a typed code chooses no goods", false, "1", "被拆分商品不存在，请选择被拆分商品！"},
        {"nothing to split", true, "0", "拆分数量必须大于0！"},
        {"above the physical stock", true, "25", "拆分数量不允许大于库存数量！"},
    };
    TF_Cfkb& f = opened();
    // Staged once for the whole loop. The line must survive initcxTab1() and each refusal, which
    // lineCount() tests at the end of every round.
    stage(f, {{"R1", W1, "10", "3"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.initcxTab1();
        if (c.takeFromPanel) {
            chooseGoods(f, W1, "P", c.quantity);
        } else {
            // Setting the text does not choose a goods; that takes takeGoods(), even if the code
            // exists.
            f.tGoods->setText("P");
            f.tQty->setText(c.quantity);
        }
        // The panel's list moved: the physical stock is read anew.
        f.gridGoods->setFocusedRow(-1);
        messages_.clear();
        f.btnNextClick();
        EXPECT_EQ(messages_.texts(), QStringList({c.refusal}));
        EXPECT_FALSE(f.stepThreeShown());
        EXPECT_EQ(f.lineCount(), 1);
    }
    // A refusal comes before the preview is written, so no working rows may remain.
    EXPECT_EQ(text("select count(*) from jxc_cfsptmp"), "0");
}

TEST_F(CompositionForm, ChoosingTheEntryTabAgainOrReactivatingKeepsTheStagedLines) {
    TF_Cfkb& f = opened();
    const QString number = f.billNo();
    stage(f, {{"R1", W1, "10", "3"}});
    f.chooseTab(TF_Cfkb::BundleEntry);
    EXPECT_EQ(f.composition(), inventory::Composition::Bundle);
    EXPECT_EQ(f.billNo(), numberOnToday("KB", 1));
    EXPECT_EQ(f.lblCk->text(), "入库仓库：");
    f.chooseTab(TF_Cfkb::SplitPending);
    f.chooseTab(TF_Cfkb::SplitEntry);
    // The line in jxc_cfsp is stored under this number, so the entry has to come back with the
    // same one to find it again.
    EXPECT_EQ(f.billNo(), number);
    EXPECT_EQ(f.lineCount(), 1);
    f.runActivation();
    EXPECT_EQ(f.tabKinds->currentIndex(), TF_Cfkb::SplitEntry);
    EXPECT_EQ(f.lineCount(), 1);
    EXPECT_EQ(text("select count(*) from jxc_cfsp"), "1");
}

TEST_F(CompositionForm, TheBundleEditorTestsTheGoodsTotalStockAndAGoodsWithoutStockCostsNothing) {
    TF_Cfkb& f = opened();
    f.chooseTab(TF_Cfkb::BundleEntry);
    // C: 2 in W2, 6 over all warehouses.
    stage(f, {{"C", W2, "15", "5"}}, true);
    // 5 is more than the 2 pieces in W2 but within the total of 6, so it is accepted at 5 * 15 =
    // 75.
    EXPECT_EQ(rowsOf("select g_sn, ck_sn, kb_sl, kb_zje from jxc_kbsp"), QStringList({"C|100002|5|75"}));
    exec("delete from jxc_kbsp");
    // With the total lowered to 4, the editor refuses 5 and takes 3, although W2 still holds only
    // 2.
    exec("update jxc_goods set g_kc=4 where g_sn='C'");
    modals_.onShow("TF_Cfkb_Sele2", [this](QDialog& dialog) {
        auto& editor = static_cast<TF_Cfkb_Sele2&>(dialog);
        editor.tQty->setText("5");
        editor.btnOKClick();
        // Tested inside the handler, between the two attempts, because the refused editor is still
        // open at this point.
        EXPECT_EQ(messages_.texts(), QStringList({"被捆绑商品的数量不能大于库存数量！"}));
        editor.tQty->setText("3");
        editor.btnOKClick();
    });
    modals_.onShow("TF_Cfkb_Add2", [](QDialog& dialog) {
        auto& picker = static_cast<TF_Cfkb_Add2&>(dialog);
        ui::selectComboCode(picker.comCk, W2);
        focusGoods(picker.grid(), "C");
        picker.btnAddSelectedClick();
        picker.btnOKClick();
    });
    f.btnAddClick();
    // The handler typed no cost, so the 15 is what the editor offered, the cost of C in W2.
    EXPECT_EQ(rowsOf("select g_sn, kb_sl, kb_dj from jxc_kbsp"), QStringList({"C|3|15"}));

    // R2 has no stock row in W1: stock, cost and total show 0, and it is saved at cost 0.
    chooseGoods(f, W1, "R2", "2");
    EXPECT_EQ(f.lblStock->text(), "0");
    EXPECT_EQ(f.lblCost->text(), "0");
    f.btnNextClick();
    ASSERT_TRUE(f.stepThreeShown());
    messages_.clear();
    messages_.answer(true);
    f.btnOkKb3Click();
    const QString number = numberOnToday("KB", 1);
    EXPECT_EQ(rowsOf("select g_sn, kb_cbj, kb_sl, kb_status from jxc_kbd"), QStringList({"R2|0|2|1"}));
    // A bundle books the other way round: the header goods enters with 2 at cost 0, and the part
    // leaves with 3 * 15 = 45.
    EXPECT_EQ(rowsOf("select g_sn, gl_sl, gl_zje from jxc_goodslist where gl_djh=? order by id", {number}),
              QStringList({"R2|2|0", "C|-3|-45"}));
    // The bundle is worth 0 and its parts 45, so the difference is 0 - 45 = -45.
    EXPECT_EQ(text("select fy_je from jxc_yyfy where gl_djh=?", {number}), "-45");
}

TEST_F(CompositionForm, TheFilterDialogAppliesItsCombosOnlyWhenConfirmed) {
    TF_Cfkb& f = opened();
    f.chooseTab(TF_Cfkb::SplitQuery);
    modals_.onShow("TF_Cfkb_Cx", [](QDialog& dialog) {
        auto& cx = static_cast<TF_Cfkb_Cx&>(dialog);
        EXPECT_EQ(cx.lblCk->text(), "拆分仓库：");
        ui::selectComboCode(cx.comCk, W2);
        // Leaves the dialog without confirming, so the warehouse just chosen must not reach the
        // form and the filter keeps its earlier "-1".
        cx.closeForm();
    });
    f.btnAdvancedClick();
    EXPECT_EQ(f.filterWarehouse(), "-1");
    // A handler serves one opening, so the second opening needs its own and chooses the warehouse
    // again.
    modals_.onShow("TF_Cfkb_Cx", [](QDialog& dialog) {
        auto& cx = static_cast<TF_Cfkb_Cx&>(dialog);
        ui::selectComboCode(cx.comCk, W2);
        cx.btnOKClick();
    });
    f.btnAdvancedClick();
    EXPECT_EQ(f.filterWarehouse(), W2);
    // The bundle query shares the filters.
    f.chooseTab(TF_Cfkb::BundleQuery);
    EXPECT_EQ(f.filterWarehouse(), W2);
}

TEST_F(CompositionForm, APendingSplitIsSearchedByItsGoodsExtendedAndChecked) {
    business::systemParams().cs_shdj = "0";
    TF_Cfkb& f = opened();
    const QString number = f.billNo();
    chooseGoods(f, W1, "P", "4");
    stage(f, {{"R1", W1, "10", "3"}});
    f.btnNextClick();
    messages_.answer(true);
    f.btnOkCf3Click();
    // Unlike the log text of a checked save, this one counts the lines alone: 1 for R1, without
    // the header goods P.
    EXPECT_EQ(text("select log_note from jxc_log order by id desc limit 1"),
              "增加未审核拆分单" + number + "，共1种商品");

    f.chooseTab(TF_Cfkb::SplitPending);
    f.tSearch->setText("整箱"); // the header goods' name
    f.btnSearch2Click();
    ASSERT_EQ(f.gridPending->shownRowCount(), 1);
    f.gridPending->setFocusedRow(0);
    // The amount of the header goods, 4 * 5 = 20, not the 30 of its line.
    EXPECT_EQ(f.gridPending->value(0, "zje").toDouble(), 20);
    EXPECT_EQ(f.gridPendingLines->shownRowCount(), 1);
    // The pending tab's picker leaves out the document's own goods and writes under its number.
    modals_.onShow("TF_Cfkb_Add", [](QDialog& dialog) {
        auto& picker = static_cast<TF_Cfkb_Add&>(dialog);
        for (int position = 0; position < picker.grid()->shownRowCount(); ++position)
            EXPECT_NE(picker.grid()->value(picker.grid()->shownRow(position), "g_sn").toString(), "P");
        focusGoods(picker.grid(), "R2");
        picker.btnAddSelectedClick();
        picker.btnOKClick();
    });
    modals_.onShow("TF_Cfkb_Sele", [](QDialog& dialog) {
        auto& editor = static_cast<TF_Cfkb_Sele&>(dialog);
        ui::selectComboCode(editor.comCk, W2);
        editor.tCost->setText("2");
        // A split line may be negative: -2 at a cost of 2 gives an amount of -4.
        editor.tQty->setText("-2");
        editor.btnOKClick();
    });
    f.btnAdd2Click();
    EXPECT_EQ(rowsOf("select g_sn, ck_sn, cf_sl, cf_zje from jxc_cfsp where gl_djh=? order by id", {number}),
              QStringList({"R1|100001|3|30", "R2|100002|-2|-4"}));

    messages_.clear();
    messages_.answer(true);
    f.checkSelectedClick();
    EXPECT_EQ(text("select cf_status from jxc_cfd where gl_djh=?", {number}), "1");
    // The line's sign is carried into the ledger, so R2 is taken out of W2 while R1 is received.
    EXPECT_EQ(rowsOf("select g_sn, gl_sl, gl_zje from jxc_goodslist where gl_djh=? order by id", {number}),
              QStringList({"P|-4|-20", "R1|3|30", "R2|-2|-4"}));
    // Once checked, the document no longer belongs to the pending list.
    EXPECT_EQ(f.gridPending->shownRowCount(), 0);
}

} // namespace
