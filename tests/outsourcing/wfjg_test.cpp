/*
 * Runs the outsourcing order and adjustment forms against a test database and checks the rows they
 * leave in stock, the goods ledger, the cash journal, payables and the log. Most tests save a bill
 * through the form, then compare joined column text with figures worked out from one recipe: a
 * unit of P takes 2 M1 at 3 and 1 M2 at 4. Dialogs are modal, so their handlers are registered
 * with modals_.onShow, and answers queued with messages_.answer, before the click that needs them.
 * System parameters decide whether saving also checks the bill and whether short stock refuses or
 * asks.
 */
#include "business/datareset.h"
#include "business/ledgers.h"
#include "business/session.h"
#include "business/uncheck_outsourcing.h"
#include "outsourcing/outsourcing.h"
#include "outsourcingtesting.h"

#include <QAbstractItemModel>
#include <QDateEdit>
#include <QTableView>
#include <QTabWidget>

namespace {

using outsourcing_testing::OutsourcingTest;

// Ten P need 20 M1 and 10 M2, so the materials cost 20 × 3 + 10 × 4 = 100, or 10 a unit. The
// processing fee is separate: 10 × 1.5 = 15.
TEST_F(OutsourcingTest, AnOrderCheckedOnSaveSendsEachMaterialOnceAtItsPrice) {
    // The two counts are joined as text, not added, so a row more in one table cannot hide a row
    // less in the other. Comparing the same text after the save shows that checking an order
    // writes neither a cash row nor a payable row.
    const QString money = text("select count(*) from jxc_xjyh") + text("select count(*) from jxc_ysyfk");
    const QString number = saveOrder("10");
    EXPECT_EQ(
        rowsOf("select g_sn, wf_sl, wf_cb, wf_zcb, wf_dj, wf_yfje, ghs_sn, de_sn, wf_status from jxc_wfjgd"),
        QStringList{"P|10|10|100|1.5|15|S|D|1"});
    // Ordering by id also pins the order in which the material rows are written. The goods ledger
    // below must repeat these needs and costs with the sign turned, because the materials leave
    // the warehouse.
    EXPECT_EQ(rowsOf("select pl_gsn, pl_dj, pl_zsl, pl_zcb, ck_sn from jxc_wfjgdpl order by id"),
              (QStringList{"M1|3|20|60|100001", "M2|4|10|40|100001"}));
    EXPECT_EQ(
        rowsOf("select gl_flag, gl_djh, g_sn, gl_sl, gl_zje, gl_dj, ghs_sn from jxc_goodslist order by id"),
        (QStringList{"wp|" + number + "|M1|-20|-60|3|S", "wp|" + number + "|M2|-10|-40|4|S"}));
    EXPECT_EQ(
        rowsOf(
            "select k.g_sn, k.kc_sl, k.kc_zsl, k.kc_cbj, g.g_kc, g.g_pjjj from jxc_kcsp k join jxc_goods g "
            "on g.g_sn=k.g_sn where k.g_sn in ('M1', 'M2') order by k.g_sn"),
        (QStringList{"M1|30|30|3|30|3", "M2|10|10|4|10|4"}));
    // The warehouse total is what remains of both materials: 30 + 10 = 40 pieces, worth 30 × 3 +
    // 10 × 4 = 130.
    EXPECT_EQ(rowsOf("select js_sl, js_zje from jxc_kcjs where ck_sn=?", {W1}), QStringList{"40|130"});
    EXPECT_EQ(text("select count(*) from jxc_xjyh") + text("select count(*) from jxc_ysyfk"), money);
    EXPECT_EQ(text("select log_note from jxc_log order by id desc limit 1"),
              "增加已审核外发加工单" + number + "，共2种配料");
}

// The same operator at a second workstation has P and an adjustment of M1 staged under this
// order's number: neither the order's picker nor the adjustment's shows, copies or empties them,
// and this program's own staging carries its key.
TEST_F(OutsourcingTest, TheOperatorsStagingInAnotherProgramStaysApart) {
    // Staged rows are keyed by operator and workstation together. This key shares the operator
    // "admin" with the running program and differs only in the workstation part, so a filter on
    // the operator name alone would mix the two.
    const QString elsewhere = business::workRowsKeyOf("admin", "3c3c3c3c-1111-4222-8333-444455556666");
    const QString key = business::workRowsKey();
    // Lists the key of each staged row that is not the other workstation's. With union all
    // duplicates stay, so the length counts rows: one product and its two materials give three
    // keys.
    const auto ownKeys = [&] {
        return rowsOf("select a_name from jxc_tempspxf where a_name<>? union all select a_name from "
                      "jxc_scjgdpltmp where a_name<>?",
                      {elsewhere, elsewhere});
    };
    outsourcing::TF_Wfjg& f = order();
    f.runActivation();
    const QString number = f.billNo();
    exec("insert into jxc_tempspxf (g_sn, ts_sl, ts_dj, ts_zje, a_name) values ('P', 7, 1.5, 10.5, ?)",
         {elsewhere});
    // The foreign material row uses this order's own number, so only the key in a_name tells it
    // from the rows the picker is about to stage.
    exec("insert into jxc_scjgdpltmp (gl_djh, g_sn, pl_gsn, pl_sl, pl_zsl, a_name) values (?, 'P', 'M1', 2, "
         "14, ?)",
         {number, elsewhere});
    QStringList staged;
    // Starts at -1 so that a picker that never opened cannot pass for one that opened with nothing
    // staged.
    int shown = -1;
    modals_.onShow("TF_Wfjg_Add", [&, this](QDialog& dialog) {
        auto& picker = static_cast<outsourcing::TF_Wfjg_Add&>(dialog);
        shown = picker.stagedCount();
        // The line editor opens from inside the picker, so its handler is registered here, before
        // btnSeleClick brings it up.
        modals_.onShow("TF_Wfjg_Sele", [](QDialog& line) {
            static_cast<outsourcing::TF_Wfjg_Sele&>(line).tsl->setText("4");
            static_cast<outsourcing::TF_Wfjg_Sele&>(line).btnOKClick();
        });
        picker.grid()->setFocusedRow(0);
        picker.btnSeleClick();
        // Read between staging the line and accepting the picker, while the staged rows are still
        // there to be compared with the key.
        staged = ownKeys();
        picker.btnOKClick();
    });
    f.btnAddClick();
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(staged, QStringList({key, key, key}));
    f.supplierChosen("S", "加工厂");
    ui::selectComboCode(f.comDept, "D");
    messages_.answer(true);
    f.btnOKClick();
    // Saved rows carry the plain operator name, not the workstation key that the staging uses.
    // Four P give 8 M1 and 4 M2; had the foreign staging been copied too, its 7 P and 14 M1 would
    // show up here.
    EXPECT_EQ(rowsOf("select gl_djh, g_sn, wf_sl, a_name from jxc_wfjgd"),
              QStringList{number + "|P|4|admin"});
    EXPECT_EQ(rowsOf("select pl_gsn, pl_zsl, a_name from jxc_wfjgdpl order by id"),
              QStringList({"M1|8|admin", "M2|4|admin"}));

    outsourcing::TF_Wftz& a = adjustment();
    a.runActivation();
    a.supplierChosen("S", "加工厂");
    ui::selectComboCode(a.comCk, W1);
    modals_.onShow("TF_Wftz_Add", [&, this](QDialog& dialog) {
        auto& picker = static_cast<outsourcing::TF_Wftz_Add&>(dialog);
        shown = picker.stagedCount();
        modals_.onShow("TF_Wftz_Sele", [](QDialog& line) {
            static_cast<outsourcing::TF_Wftz_Sele&>(line).tsl->setText("2");
            static_cast<outsourcing::TF_Wftz_Sele&>(line).btnOKClick();
        });
        // The picker's row order is not assumed: the row is looked up by material code, since the
        // foreign staged row is also of M1 and only that material tests the separation.
        for (int row = 0; row < picker.grid()->shownRowCount(); ++row)
            if (picker.grid()->value(row, "pl_gsn").toString() == "M1") picker.grid()->setFocusedRow(row);
        picker.btnSeleClick();
        staged = ownKeys();
        picker.btnOKClick();
    });
    a.btnAddClick();
    EXPECT_EQ(shown, 0);
    // An adjustment stages the one material row it takes, where the order staged a product with
    // two materials, so a single key is expected.
    EXPECT_EQ(staged, QStringList{key});
    const QString adjustmentNumber = a.billNo();
    messages_.answer(true);
    a.btnOKClick();
    EXPECT_EQ(rowsOf("select gl_djh, pl_gsn, pl_zsl, a_name from jxc_wftzdpl"),
              QStringList{adjustmentNumber + "|M1|2|admin"});
    // Both forms are closed before the staging tables are read, so whatever clearing is done on
    // closing has also run. What remains must be exactly the two rows of the other workstation,
    // with their quantities untouched.
    a.closeForm();
    f.closeForm();
    EXPECT_EQ(rowsOf("select g_sn, ts_sl, a_name from jxc_tempspxf"), QStringList{"P|7|" + elsewhere});
    EXPECT_EQ(rowsOf("select gl_djh, pl_gsn, pl_zsl, a_name from jxc_scjgdpltmp"),
              QStringList{number + "|M1|14|" + elsewhere});
}

// Compares the rows the line editor paints red with the shortages that testOrderLine refuses, so
// that the colour and the check cannot drift apart.
TEST_F(OutsourcingTest, TheLineEditorListsTheMaterialsColumnsAndDrawsShortOnesRed) {
    // M3 has no stock row in W1.
    exec("insert into jxc_goods (g_sn, g_name, g_jm, dw_name, g_lx, g_pjjj, g_kc, g_jy) values ('M3', "
         "'M3', 'M3', '个', '原材料', 1, 0, 0)");
    addBill("M3", 1);
    order().runActivation();
    // The editor is opened without its picker here, so the mode and the product code it works on
    // are put into the session by hand, before runActivation.
    business::DialogScope scope{{&business::Session::dialogMode, "cpjg_add"},
                                {&business::Session::dialogKey, "P"}};
    auto& editor = *ui::FormRegistry::instance().formAs<outsourcing::TF_Wfjg_Sele>("TF_Wfjg_Sele");
    editor.runActivation();
    QStringList captions;
    for (ui::GridColumn* column : editor.cxGrid->shownColumns())
        captions << column->caption();
    EXPECT_EQ(captions, (QStringList{"配料编号", "配料名称", "成本", "配料数量", "需求量", "需求成本",
                                     "库存量", "仓库"}));
    // W1 holds M1 50 and M2 20; P takes 2 M1 and 1 M2 a unit.
    const std::vector<std::pair<const char*, QStringList>> cases{
        {"20", {"M3"}}, {"21", {"M2", "M3"}}, {"26", {"M1", "M2", "M3"}}};
    // At 20 the needs are 40 M1 and 20 M2, which the stock just covers, so only M3 is red. At 21
    // M2 is one short, and at 26 the need for M1 is 52 against 50.
    for (const auto& [quantity, red] : cases) {
        SCOPED_TRACE(quantity);
        editor.tsl->setText(quantity);
        // Called directly after setting the text, so that the needs and colours are those of the
        // new quantity before the rows are read.
        editor.setPlxx();
        QAbstractItemModel* model = editor.cxGrid->view()->model();
        QStringList shownRed;
        // The view's model is indexed by position on screen, while value() takes the grid's own
        // row index; shownRow translates the one into the other.
        for (int position = 0; position < editor.cxGrid->shownRowCount(); ++position)
            if (model->index(position, 0).data(Qt::ForegroundRole).value<QColor>() == QColor(Qt::red))
                shownRed << editor.cxGrid->value(editor.cxGrid->shownRow(position), "pl_gsn").toString();
        EXPECT_EQ(shownRed, red);
        // The red rows are the ones the editor's check stops at.
        EXPECT_FALSE(outsourcing::testOrderLine("P", QString(quantity).toDouble(), QString()).refusal.isEmpty());
    }
    // With M3 out of the recipe, only M1 and M2 limit the order. Using up a material exactly, 20
    // of 20 M2, is allowed; one unit more is refused.
    exec("delete from jxc_plxx where pl_gsn='M3'");
    EXPECT_TRUE(outsourcing::testOrderLine("P", 20, QString()).refusal.isEmpty());
    EXPECT_FALSE(outsourcing::testOrderLine("P", 21, QString()).refusal.isEmpty());
    editor.reject();
}

// Follows an adjustment of 5 M1 through posting and back. It costs 5 × 3 = 15, and both bills must
// be cancelled in the reverse order of their checking.
TEST_F(OutsourcingTest, AnAdjustmentCostsTheMaterialPriceAndKeepsItsOrderCheckedUntilItGoesBack) {
    // Gives the cash account an opening amount of 100. The row is inserted behind the program's
    // back, so the ledger is recalculated to bring the balance in line before anything is posted.
    exec("insert into jxc_xjyh (xj_rq, gl_djh, xj_dlx, xj_je, xj_kmmc, xj_chk) values ('2020-01-01', 'QC1', "
         "'期初', 100, '现金', '1')");
    business::recalcAccountLedger("现金", "2000-01-01");
    const QString order = saveOrder("10");
    // Taken after the order and before the adjustment, so the later comparison isolates the
    // adjustment. Its payable row has 15 owed and 15 paid, which leaves the processor's balance
    // where it was.
    const double balance = text("select coalesce(ghs_lwje, 0) from jxc_ghsxx where ghs_sn='S'").toDouble();
    const QString number = saveAdjustment("5");
    EXPECT_EQ(rowsOf("select gl_djh2, pl_gsn, pl_cb, pl_zsl, pl_zcb from jxc_wftzdpl"),
              QStringList{order + "|M1|3|5|15"});
    EXPECT_EQ(
        rowsOf("select gl_flag, g_sn, gl_sl, gl_zje, gl_fdmc from jxc_goodslist where gl_djh=?", {number}),
        QStringList{"wt|M1|-5|-15|" + order});
    // The order took 20 of the 50 M1 and the adjustment 5 more, which leaves 25.
    EXPECT_EQ(text("select kc_sl from jxc_kcsp where g_sn='M1'"), "25");
    EXPECT_EQ(rowsOf("select k_ghskh, k_yfje, k_sfje from jxc_ysyfk"), QStringList{"S|15|15"});
    EXPECT_DOUBLE_EQ(text("select coalesce(ghs_lwje, 0) from jxc_ghsxx where ghs_sn='S'").toDouble(),
                     balance);
    // The payable row says "paid in 现金": the cash journal pays it, and 现金 falls by the cost.
    EXPECT_EQ(rowsOf("select xj_rq, xj_dlx, xj_je, ghs_sn, ghs_name, xj_kmmc, coalesce(ck_name, ''), xj_chk "
                     "from jxc_xjyh where gl_djh=?",
                     {number}),
              QStringList{today() + "|外发配料调整|-15|S|加工厂|现金||1"});
    // The opening 100 less the 15 paid for the material.
    EXPECT_EQ(business::getAccountBalance("现金"), "85");
    EXPECT_EQ(text("select log_note from jxc_log order by id desc limit 1"),
              "增加已审核外发调整单" + number + "，共1种配料");

    // The order stays checked while its adjustment is; the adjustment goes back on its own.
    business::uncheckOutsourceBill(order);
    // A refused cancel leaves uncheckResult empty, and the message names the adjustment that has
    // to go first.
    EXPECT_TRUE(business::session().uncheckResult.isEmpty());
    EXPECT_EQ(messages_.texts().last(),
              "该单据已有审核的物料调整单【" + number +
                  "】，不能取消审核！\r\n\r\n请先取消审核物料调整单，然后再取消审核！");
    messages_.answer(true);
    business::uncheckOutsourceAdjustBill(number);
    ASSERT_EQ(business::session().uncheckResult, "ok");
    // Emptied by hand, as otherwise the "ok" of the adjustment would still be there and the
    // order's cancel would seem to succeed even if it did nothing.
    business::session().uncheckResult.clear();
    messages_.answer(true);
    business::uncheckOutsourceBill(order);
    EXPECT_EQ(business::session().uncheckResult, "ok");
    EXPECT_EQ(text("select count(*) from jxc_goodslist"), "0");
    // Both materials are back at their starting quantities: 25 + 5 + 20 = 50 M1 and 10 + 10 = 20
    // M2.
    EXPECT_EQ(rowsOf("select g_sn, kc_sl, kc_zsl from jxc_kcsp where g_sn in ('M1', 'M2') order by g_sn"),
              (QStringList{"M1|50|50", "M2|20|20"}));
    EXPECT_EQ(text("select wf_status from jxc_wfjgd"), "0");
    EXPECT_EQ(text("select count(*) from jxc_xjyh where gl_djh=?", {number}), "0");
    EXPECT_EQ(business::getAccountBalance("现金"), "100");
}

// Checked from the pending tab and cancelled again, an adjustment leaves no row behind but the
// two log rows; the check moved stock, cash and the processor's ledger.
TEST_F(OutsourcingTest, AnAdjustmentCheckedAndCancelledLeavesEveryTableAsItWas) {
    // The order is saved while saving still checks it, because an adjustment is made against a
    // checked order. Only then is cs_shdj set to "0", which leaves the adjustment pending.
    saveOrder("10");
    business::systemParams().cs_shdj = "0";
    const QString number = saveAdjustment("4");
    // The highest log id is noted before the check, so that exactly the rows logged by the check
    // and the cancel can be removed before the snapshots are compared.
    const QString lastLog = text("select max(id) from jxc_log");
    const QString before = snapshot();
    outsourcing::TF_Wftz& f = adjustment();
    f.checkDj(number, text("select id from jxc_wftzd where gl_djh=?", {number}).toLongLong());
    // These assertions prove that the check really posted; without them the two snapshots would
    // also be equal if neither step did anything. The cash account has no opening amount here, so
    // 4 × 3 paid out leaves -12.
    ASSERT_EQ(text("select wt_status from jxc_wftzd where gl_djh=?", {number}), "1");
    ASSERT_EQ(business::getAccountBalance("现金"), "-12");
    ASSERT_EQ(text("select count(*) from jxc_goodslist where gl_djh=?", {number}), "1");
    messages_.answer(true);
    business::uncheckOutsourceAdjustBill(number);
    ASSERT_EQ(business::session().uncheckResult, "ok");
    exec("delete from jxc_log where id>?", {lastLog});
    EXPECT_EQ(snapshot(), before);
}

// A negative quantity reverses each sign: 2 M1 come back, so stock goes from 30 to 32, the ledger
// row is positive, and the cash row is 2 × 3 = 6 coming in.
TEST_F(OutsourcingTest, ANegativeAdjustmentTakesMaterialBackAndZeroIsRefused) {
    saveOrder("10");
    const QString number = saveAdjustment("-2");
    EXPECT_EQ(text("select kc_sl from jxc_kcsp where g_sn='M1'"), "32");
    EXPECT_EQ(text("select gl_sl from jxc_goodslist where gl_flag='wt'"), "2");
    // Material sent back is a negative cost: 现金 grows by it.
    EXPECT_EQ(text("select xj_je from jxc_xjyh where gl_djh=?", {number}), "6");
    adjustment().runActivation();
    adjustment().supplierChosen("S", "加工厂");
    modals_.onShow("TF_Wftz_Add", [this](QDialog& dialog) {
        auto& picker = static_cast<outsourcing::TF_Wftz_Add&>(dialog);
        modals_.onShow("TF_Wftz_Sele", [](QDialog& line) {
            auto& editor = static_cast<outsourcing::TF_Wftz_Sele&>(line);
            editor.tsl->setText("0");
            editor.btnOKClick();
            // The refusal of 0 leaves the editor open, so the test has to close it, or the modal
            // call in btnSeleClick would not return. The picker is closed the same way below.
            editor.reject();
        });
        picker.grid()->setFocusedRow(0);
        picker.btnSeleClick();
        EXPECT_EQ(picker.stagedCount(), 0);
        picker.reject();
    });
    adjustment().btnAddClick();
    EXPECT_TRUE(messages_.texts().contains("物料数量不能为0！"));
    EXPECT_EQ(text("select count(*) from jxc_wftzdpl where pl_zsl=0"), "0");
}

// Deleting a pending line depends on the answer: No keeps it, Yes removes it. As this was the
// adjustment's only line, its header row goes with it.
TEST_F(OutsourcingTest, APendingAdjustmentAsksForItsMaterialAsAnIngredient) {
    saveOrder("10");
    business::systemParams().cs_shdj = "0";
    const QString number = saveAdjustment("5");
    outsourcing::TF_Wftz& f = adjustment();
    // Tab 1 holds the pending bills. They are loaded by the search, so it has to run before a
    // number or a line can be read from the grids.
    f.cxTab->setCurrentIndex(1);
    f.btnSearch2Click();
    ASSERT_EQ(f.pendingNumber(), number);
    f.gridPendingLines->setFocusedRow(0);
    messages_.answer(false);
    f.btnDel2Click();
    EXPECT_EQ(messages_.texts().last(), "您确定要删除当前选中的配料吗！");
    EXPECT_EQ(text("select count(*) from jxc_wftzdpl where gl_djh=?", {number}), "1");
    messages_.answer(true);
    f.btnDel2Click();
    EXPECT_EQ(text("select count(*) from jxc_wftzdpl where gl_djh=?", {number}), "0");
    EXPECT_EQ(text("select count(*) from jxc_wftzd where gl_djh=?", {number}), "0");
}

TEST_F(OutsourcingTest, APendingOrderLogsItsRowsAndItsMaterialsChangeOnlyTheTotals) {
    business::systemParams().cs_shdj = "0";
    const QString number = saveOrder("10");
    // A pending order logs its product rows, here one, whereas the log of a checked order counts
    // its materials, two for the same order.
    EXPECT_EQ(text("select log_note from jxc_log order by id desc limit 1"),
              "增加待审核外发加工单" + number + "，共1种材料");
    outsourcing::TF_Wfjg& f = order();
    f.cxTab->setCurrentIndex(1);
    f.btnSearch2Click();
    ASSERT_EQ(f.pendingNumber(), number);
    f.gridPendingLines->setFocusedRow(0);
    // Two handlers are queued under the same dialog name, and each opening takes the next one: the
    // first edit enters 22, the second 60. The first is within the 50 M1 in stock, the second is
    // refused.
    for (const char* need : {"22", "60"})
        modals_.onShow("TF_Wfjg_Modi", [need](QDialog& dialog) {
            auto& editor = static_cast<outsourcing::TF_Wfjg_Modi&>(dialog);
            editor.tsl->setText(need);
            editor.btnOKClick();
            editor.reject();
        });
    f.btnTab2ModiClick();
    // The list is loaded again after the edit, and the row is focused anew, because the next click
    // acts on the focused line.
    f.setShspList();
    f.gridPendingLines->setFocusedRow(0);
    f.btnTab2ModiClick();
    EXPECT_EQ(messages_.texts().last(), "此产品配料库存不足，不能生产！");
    EXPECT_EQ(rowsOf("select pl_zsl, pl_zcb from jxc_wfjgdpl where pl_gsn='M1'"), QStringList{"22|66"});
    // Raising M1 from 20 to 22 makes it cost 66, so the order's material total becomes 66 + 40 =
    // 106. The unit cost of 10 and the fee of 15 stay as they were entered.
    EXPECT_EQ(rowsOf("select wf_cb, wf_zcb, wf_yfje from jxc_wfjgd"), QStringList{"10|106|15"});

    // The order has two material lines and each pass deletes one, with its own Yes. After the last
    // one the order row is gone too; "00" is the two zero counts joined as text.
    for (int i = 0; i < 2; ++i) {
        f.setShspList();
        f.gridPendingLines->setFocusedRow(0);
        messages_.answer(true);
        f.btnDeleClick();
    }
    EXPECT_EQ(text("select count(*) from jxc_wfjgd") + text("select count(*) from jxc_wfjgdpl"), "00");
}

// Runs small independent cases on one form and one database. Each case may change stock,
// parameters and bills freely, because the loop at the end puts back what the next one relies on.
TEST_F(OutsourcingTest, EdgesOfEntryAndCheck) {
    outsourcing::TF_Wfjg& f = order();
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    const std::vector<Case> cases{
        {"a pending stocktaking of any warehouse on or before the date blocks the check",
         [&] {
             // The stocktaking is of warehouse 100002, although the order's materials come from
             // 100001; the block does not look at the warehouse. The order is still saved, but it
             // stays pending, with no ledger row and no log row.
             exec("insert into jxc_kcpd (gl_djh, pd_rq, pd_status, ck_sn) values ('PD1', ?, 0, '100002')",
                  {today()});
             const QString number = saveOrder("1");
             EXPECT_EQ(text("select wf_status from jxc_wfjgd where gl_djh=?", {number}), "0");
             EXPECT_TRUE(messages_.texts().last().startsWith("还有未审核的库存盘点单"));
             EXPECT_EQ(text("select count(*) from jxc_log where log_note like '%外发加工单%'"), "0");
             EXPECT_EQ(text("select count(*) from jxc_goodslist"), "0");
         }},
        {"three at 0.335 cost a fee of 1.01",
         [&] {
             // 3 × 0.335 is 1.005, exactly on the half cent, and must go up to 1.01. A binary
             // fraction can fall just below the half, so plain rounding might give 1.00.
             f.runActivation();
             pickProduct("3", "0.335");
             EXPECT_EQ(text("select wf_yfje from jxc_wfjgd"), "1.01");
         }},
        {"leaving the date unchanged keeps the rows and materials on their number",
         [&] {
             f.runActivation();
             // Picked rows are already in the order tables under the form's number before the
             // order is saved. A change of number on leaving the date field would have to carry
             // them along, so both tables are checked against it.
             pickProduct("1");
             const QString before = f.billNo();
             f.dateCgExit();
             EXPECT_EQ(f.billNo(), before);
             EXPECT_EQ(rowsOf("select distinct gl_djh from jxc_wfjgd"), QStringList{f.billNo()});
             EXPECT_EQ(rowsOf("select distinct gl_djh from jxc_wfjgdpl"), QStringList{f.billNo()});
         }},
        {"a material without stock is refused under 0, asked otherwise, and the check makes its row",
         [&] {
             // Removes the stock row itself rather than setting it to 0, so that the missing row
             // is what gets tested. cs_kc "0" turns the shortage into a refusal, "1" into a
             // question.
             exec("delete from jxc_kcsp where g_sn='M2'");
             business::systemParams().cs_kc = "0";
             EXPECT_EQ(outsourcing::testOrderLine("P", 1, QString()).refusal,
                       "此产品配料库存不足或没有库存，不能添加生产！");
             business::systemParams().cs_kc = "1";
             EXPECT_EQ(outsourcing::testOrderLine("P", 1, QString()).questions,
                       QStringList{"此产品配料库存不足或没有库存，继续生产吗?"});
             f.runActivation();
             // This Yes accepts the shortage while the line is picked; the second one, queued
             // further down, is for saving the order.
             messages_.answer(true);
             pickProduct("1");
             f.supplierChosen("S", "加工厂");
             ui::selectComboCode(f.comDept, "D");
             messages_.answer(true);
             f.btnOKClick();
             // The check creates the missing stock row and takes 1 M2 from it, which leaves -1 at
             // the material's price of 4.
             EXPECT_EQ(rowsOf("select kc_sl, kc_zsl, kc_cbj from jxc_kcsp where g_sn='M2'"),
                       QStringList{"-1|-1|4"});
         }},
        {"stock of the need less 0.000004 passes",
         [&] {
             // Ten P need 20 M1, so the stock is short by 0.000004. Such a remainder counts as
             // enough and raises neither a refusal nor a question.
             exec("update jxc_kcsp set kc_sl=19.999996 where g_sn='M1'");
             EXPECT_TRUE(outsourcing::testOrderLine("P", 10, QString()).refusal.isEmpty());
             EXPECT_TRUE(outsourcing::testOrderLine("P", 10, QString()).questions.isEmpty());
         }},
        {"a typed processor name that was not taken saves the processor taken before",
         [&] {
             f.runActivation();
             pickProduct("1");
             f.supplierChosen("S", "加工厂");
             // Only the text of the field is changed, without going through supplierChosen, so the
             // saved code must still be S.
             f.tghs->setText("别的厂");
             ui::selectComboCode(f.comDept, "D");
             messages_.answer(true);
             f.btnOKClick();
             EXPECT_EQ(text("select ghs_sn from jxc_wfjgd"), "S");
         }},
        {"审核全部 goes on past a refusal",
         [&] {
             business::systemParams().cs_shdj = "0";
             business::systemParams().cs_kc = "1";
             messages_.answer(true); // the short stock of 60 M1, taken on
             const QString first = saveOrder("30");
             const QString second = saveOrder("1");
             // Shortages were only asked about while the orders were entered; now they refuse. The
             // first order needs 60 M1 and stays pending, while the second needs only 2 M1 and 1
             // M2 and must still be checked after it.
             business::systemParams().cs_kc = "0";
             f.cxTab->setCurrentIndex(1);
             f.btnSearch2Click();
             messages_.answer(true);
             f.btnCheckAllClick();
             EXPECT_EQ(text("select wf_status from jxc_wfjgd where gl_djh=?", {first}), "0");
             EXPECT_EQ(text("select wf_status from jxc_wfjgd where gl_djh=?", {second}), "1");
         }},
        {"a received row is neither deleted nor re-dated",
         [&] {
             business::systemParams().cs_shdj = "0";
             const QString number = saveOrder("1");
             // The receipt row points at the order through gl_djh2. That link alone has to block
             // both the deletion and the change of date, with the receipt's number in each
             // message.
             exec("insert into jxc_wfshd (gl_djh, gl_djh2, g_sn) values ('WS1', ?, 'P')", {number});
             f.cxTab->setCurrentIndex(1);
             f.btnSearch2Click();
             messages_.answer(true);
             f.btn_Dele2Click();
             EXPECT_EQ(messages_.texts().last(), "外发加工单" + number + "已有外发收货单WS1，不能删除！");
             f.btnModiDateClick();
             EXPECT_EQ(messages_.texts().last(), "外发加工单" + number + "已有外发收货单WS1，不能更改日期！");
             EXPECT_EQ(text("select count(*) from jxc_wfjgd"), "1");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
        // Each case starts from the workshop as it was.
        for (const char* table : {"jxc_wfjgd", "jxc_wfjgdpl", "jxc_goodslist", "jxc_kcpd", "jxc_wfshd",
                                  "jxc_log", "jxc_tempspxf", "jxc_scjgdpltmp"})
            exec(QString("delete from %1").arg(table));
        // Stock rows are deleted and inserted again rather than updated, because one case removes
        // the row of M2 altogether. Tables outside this list, such as payables, keep what earlier
        // cases wrote, so a new case should not count on their totals.
        exec("delete from jxc_kcsp where g_sn in ('M1', 'M2')");
        exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) values ('M1', ?, 50, 50, 3, "
             "0), "
             "('M2', ?, 20, 20, 4, 0)",
             {W1, W1});
        // The parameters go back to refusing short stock and checking on save, which the cases
        // assume unless they set them otherwise.
        business::systemParams().cs_kc = "0";
        business::systemParams().cs_shdj = "1";
    }
}

} // namespace
