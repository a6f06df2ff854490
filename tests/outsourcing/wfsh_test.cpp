/*
 * Drives the receipt form from entry to cancelling: a header is filled in, order rows are taken
 * through a picker and its line editor, and the receipt is saved and, by default, checked. The
 * fixture's helpers register the dialog handlers first and then click, because each click returns
 * only when its dialog has closed. The tests compare the saved rows, the amounts still open on the
 * order, and the lists the form offers.
 */
#include "business/datareset.h"
#include "business/session.h"
#include "business/uncheck_outsourcing.h"
#include "masterdata/masterdataforms.h"
#include "outsourcing/wfsh.h"
#include "outsourcing/wfsh_add.h"
#include "outsourcingtesting.h"
#include "support/shareddialogs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

namespace {

using outsourcing_testing::ReceiptTest;

// Builds on the base fixture's order and adjustment, and adds the steps of entering a receipt by
// hand: start a header, pick a line, save.
class ReceiptFormTest : public ReceiptTest {
protected:
    // Fetches the form from the registry on each call instead of keeping a pointer; the helpers
    // rely on getting the same open form back between steps.
    outsourcing::TF_Wfsh& receipt() {
        return *ui::FormRegistry::instance().formAs<outsourcing::TF_Wfsh>("TF_Wfsh");
    }
    // A new receipt for S and D into W2, paid from the bank.
    void startReceipt() {
        outsourcing::TF_Wfsh& f = receipt();
        f.runActivation();
        f.supplierChosen("S", "加工厂");
        ui::selectComboCode(f.comDept, "D");
        ui::selectComboCode(f.comCk, W2);
        f.comYhzh->setCurrentIndex(f.comYhzh->findText(bank));
    }
    // The picker takes the first offered row at the quantity (and price and amount paid, each
    // when given) through the line editor; with a question expected, answers it.
    void pickLine(const QString& quantity, const QString& price = QString(),
                  const QString& paid = QString()) {
        // Values are captured by copy, since the handlers run later, when the dialogs open. The
        // inner handler is registered inside the outer one, just before the picker opens the line
        // editor.
        modals_.onShow("TF_Wfsh_Add", [=, this](QDialog& dialog) {
            auto& picker = static_cast<outsourcing::TF_Wfsh_Add&>(dialog);
            modals_.onShow("TF_Wfsh_Sele", [=](QDialog& line) {
                auto& editor = static_cast<outsourcing::TF_Wfsh_Sele&>(line);
                editor.tsl->setText(quantity);
                if (!price.isEmpty()) editor.tdj->setText(price);
                // Works out the fee from the quantity and price set above, so it has to follow
                // them. The amount paid is typed afterwards, so that the calculation cannot
                // replace it; when none is given, the line is saved as paid in full.
                editor.setYfje();
                if (!paid.isEmpty()) editor.tsfje->setText(paid);
                editor.btnOKClick();
            });
            picker.grid()->setFocusedRow(0);
            picker.btnSeleClick();
            picker.btnOKClick();
        });
        receipt().btnAddClick();
    }
    QString saveReceipt(const QString& quantity, const QString& paid) {
        startReceipt();
        // No price is passed, so the line keeps the one the editor proposes, which is 10 for this
        // order.
        pickLine(quantity, QString(), paid);
        // Read before the save, while the form still shows the number its lines were entered
        // under.
        const QString number = receipt().billNo();
        messages_.answer(true);
        receipt().btnOKClick();
        return number;
    }
    // How many rows the picker offers for S and D now.
    int offered() {
        // Stays -1 if the picker never opens, which keeps that failure apart from an empty list.
        // The picker is rejected after counting, so nothing is staged.
        int rows = -1;
        startReceipt();
        modals_.onShow("TF_Wfsh_Add", [&rows](QDialog& dialog) {
            auto& picker = static_cast<outsourcing::TF_Wfsh_Add&>(dialog);
            rows = picker.grid()->shownRowCount();
            picker.reject();
        });
        receipt().btnAddClick();
        return rows;
    }
};

// Takes one receipt of the whole order through the form and then cancels receipt, adjustment and
// order in that sequence, until the materials are back at 50 and 20.
TEST_F(ReceiptFormTest, AReceiptSavedAndCheckedThroughTheFormThenCancelledLeavesTheWorkshopAsItWas) {
    ASSERT_EQ(offered(), 1);
    const QString number = saveReceipt("10", "60");
    EXPECT_EQ(
        rowsOf("select gl_djh2, ws_sl, ws_dj, ws_yfje, ws_sfje, ck_sn, ws_kmmc, ws_status from jxc_wfshd"),
        QStringList{order_ + "|10|10|100|60|" + W2 + "|" + bank + "|1"});
    EXPECT_EQ(
        rowsOf("select gl_flag, gl_sl, gl_dj, gl_zje, gl_fdmc from jxc_goodslist where gl_djh=?", {number}),
        QStringList{"ws|10|5|50|" + order_});
    EXPECT_EQ(stockOfP(), "20|5.5");
    EXPECT_EQ(rowsOf("select g_kc, g_pjjj from jxc_goods where g_sn='P'"), QStringList{"20|5.5"});
    EXPECT_EQ(supplierBalance(), "40");
    EXPECT_EQ(bankBalance(), "440");
    EXPECT_EQ(orderRow(), "10|60|1");
    EXPECT_EQ(text("select log_note from jxc_log order by id desc limit 1"),
              "增加已审核外发收货单" + number + "，共1种配料");
    // All 10 ordered pieces are received, so the picker has no row left to offer; before the
    // receipt it offered one.
    EXPECT_EQ(offered(), 0);

    messages_.answer(true);
    business::uncheckOutsourceBill(order_);
    EXPECT_EQ(messages_.texts().last(), "该单据已经收货，不能取消审核！");
    messages_.answer(true);
    business::uncheckOutsourceReceiptBill(number);
    EXPECT_EQ(stockOfP(), "10|6");
    EXPECT_EQ(supplierBalance(), "0");
    EXPECT_EQ(bankBalance(), "500");
    EXPECT_EQ(orderRow(), "0|0|0");
    messages_.answer(true);
    business::uncheckOutsourceAdjustBill(adjustment_);
    messages_.answer(true);
    business::uncheckOutsourceBill(order_);
    EXPECT_EQ(rowsOf("select g_sn, kc_sl from jxc_kcsp where g_sn in ('M1', 'M2') order by g_sn"),
              (QStringList{"M1|50", "M2|20"}));
}

// The same operator at a second workstation has P of the order staged for a receipt: this
// program still offers the order's row, neither shows, copies nor empties that staging, and its
// own staging carries its key.
TEST_F(ReceiptFormTest, TheOperatorsStagingInAnotherProgramStaysApart) {
    const QString elsewhere = business::workRowsKeyOf("admin", "3c3c3c3c-1111-4222-8333-444455556666");
    // The foreign row names the same order in t_ph. If the picker counted it as already staged,
    // the order's row would be missing from the offer.
    exec("insert into jxc_tempspxf (g_sn, ts_sl, ts_dj, ts_zje, t_ph, a_name) values ('P', 3, 10, 30, ?, ?)",
         {order_, elsewhere});
    startReceipt();
    const QString number = receipt().billNo();
    int offered = -1;
    int shown = -1;
    QStringList staged;
    modals_.onShow("TF_Wfsh_Add", [&, this](QDialog& dialog) {
        auto& picker = static_cast<outsourcing::TF_Wfsh_Add&>(dialog);
        offered = picker.grid()->shownRowCount();
        shown = picker.stagedCount();
        modals_.onShow("TF_Wfsh_Sele", [](QDialog& line) {
            auto& editor = static_cast<outsourcing::TF_Wfsh_Sele&>(line);
            editor.tsl->setText("4");
            editor.setYfje();
            editor.btnOKClick();
        });
        picker.grid()->setFocusedRow(0);
        picker.btnSeleClick();
        // Looked at before the picker is accepted, while this program's staged line still exists.
        // One line was taken, so exactly one key is expected.
        staged = rowsOf("select a_name from jxc_tempspxf where a_name<>?", {elsewhere});
        picker.btnOKClick();
    });
    receipt().btnAddClick();
    EXPECT_EQ(offered, 1);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(staged, QStringList{business::workRowsKey()});
    messages_.answer(true);
    receipt().btnOKClick();
    // The saved line has this program's 4 pieces and the plain operator name; the 3 pieces staged
    // elsewhere are not in it.
    EXPECT_EQ(rowsOf("select gl_djh, ws_sl, a_name from jxc_wfshd"), QStringList{number + "|4|admin"});
    receipt().closeForm();
    // Read after the form is closed, so that any clearing on closing is covered as well.
    EXPECT_EQ(rowsOf("select g_sn, ts_sl, a_name from jxc_tempspxf"), QStringList{"P|3|" + elsewhere});
}

TEST_F(ReceiptFormTest, EntryEdges) {
    outsourcing::TF_Wfsh& f = receipt();
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    // Kept because one case switches the session to another role; the loop restores it after each
    // case.
    const QString role = business::session().r_sn;
    const std::vector<Case> cases{
        {"two receipts of 4 and 6 add up; the first already marks the row received",
         [&] {
             // An amount paid of "0" is given explicitly, since leaving it out would pay the line
             // in full. The order row therefore adds up to 10 received and 0 paid.
             saveReceipt("4", "0");
             EXPECT_EQ(orderRow(), "4|0|1");
             EXPECT_EQ(text("select xj_je from jxc_xjyh where gl_djh like 'WS%'"), "0");
             saveReceipt("6", "0");
             EXPECT_EQ(orderRow(), "10|0|1");
         }},
        {"with three places 3 × 1.2345 is kept as 3.704 in the picker and in 修改",
         [&] {
             // 3 × 1.2345 is 3.7035, which rounds to 3.704 with three places but would be 3.70
             // with the usual two.
             business::systemParams().cs_jews = "3";
             startReceipt();
             pickLine("3", "1.2345");
             EXPECT_EQ(rowsOf("select ws_yfje, ws_sfje from jxc_wfshd"), QStringList{"3.704|3.704"});
             // The line is opened again with only the quantity typed in, so the price of 1.2345
             // has to come back from the saved row for the amounts to stay the same.
             modals_.onShow("TF_Wfsh_Sele", [](QDialog& line) {
                 auto& editor = static_cast<outsourcing::TF_Wfsh_Sele&>(line);
                 editor.tsl->setText("3");
                 editor.setYfje();
                 editor.btnOKClick();
             });
             f.gridLines->setFocusedRow(0);
             f.btnModiClick();
             EXPECT_EQ(rowsOf("select ws_yfje, ws_sfje from jxc_wfshd"), QStringList{"3.704|3.704"});
         }},
        {"receiving more than is open asks, and Yes keeps it",
         [&] {
             startReceipt();
             // The question comes up inside pickLine, so the Yes is queued before it. The order is
             // for 10 and nothing has been received yet, so 12 is over by 2.
             messages_.answer(true);
             pickLine("12");
             EXPECT_EQ(messages_.texts().last(), "收货数量与已收数量之和大于加工数量！，继续吗？");
             EXPECT_EQ(text("select ws_sl from jxc_wfshd"), "12");
         }},
        {"修改 in the picker re-enters the staged line under its order number",
         [&] {
             startReceipt();
             modals_.onShow("TF_Wfsh_Add", [this](QDialog& dialog) {
                 auto& picker = static_cast<outsourcing::TF_Wfsh_Add&>(dialog);
                 // Prepares the line editor for its next opening. It is called once before the
                 // line is taken and again before it is changed, because each opening uses up one
                 // handler.
                 const auto enter = [this](const QString& quantity) {
                     modals_.onShow("TF_Wfsh_Sele", [quantity](QDialog& line) {
                         auto& editor = static_cast<outsourcing::TF_Wfsh_Sele&>(line);
                         editor.tsl->setText(quantity);
                         editor.setYfje();
                         editor.btnOKClick();
                     });
                 };
                 enter("4");
                 picker.grid()->setFocusedRow(0);
                 picker.btnSeleClick();
                 enter("6");
                 // The lines already staged are in the picker's second grid; the first one holds
                 // the order rows on offer. The change must replace the 4 with 6, and a line added
                 // instead would bring the total to 10.
                 picker.workingGrid()->setFocusedRow(0);
                 picker.btnModiClick();
                 picker.btnOKClick();
             });
             f.btnAddClick();
             EXPECT_EQ(text("select ws_sl from jxc_wfshd"), "6");
         }},
        {"processor and department lock with the first line and unlock with the last",
         [&] {
             // The fields are free until a line exists, because each line belongs to an order of
             // the chosen processor and department. Deleting the only line, after a Yes, frees
             // them again.
             startReceipt();
             EXPECT_TRUE(f.tghs->isEnabled());
             pickLine("1");
             EXPECT_FALSE(f.tghs->isEnabled());
             EXPECT_FALSE(f.comDept->isEnabled());
             f.gridLines->setFocusedRow(0);
             messages_.answer(true);
             f.btnDelClick();
             EXPECT_TRUE(f.comDept->isEnabled());
         }},
        {"a pending receipt is listed only for an operator of its warehouse under the binding",
         [&] {
             business::systemParams().cs_shdj = "0";
             const QString number = saveReceipt("1", "0");
             EXPECT_EQ(text("select log_note from jxc_log order by id desc limit 1"),
                       "增加未审核外发收货单" + number);
             f.cxTab->setCurrentIndex(1);
             f.btnSearch2Click();
             EXPECT_EQ(f.pendingNumber(), number);
             EXPECT_EQ(f.gridPendingLines->shownRowCount(), 2); // the order row's two materials
             // Switches the warehouse binding on, changes the role and empties the warehouse's
             // ck_asn, so that nothing ties this operator to W2. The same search that found the
             // receipt a moment ago must now come back empty.
             business::systemParams().cs_cgyh = "1";
             business::session().r_sn = "100002";
             exec("update jxc_ckxx set ck_asn='' where ck_sn=?", {W2});
             f.btnSearch2Click();
             EXPECT_EQ(f.pendingNumber(), QString());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
        for (const char* table : {"jxc_wfshd", "jxc_tempspxf"})
            exec(QString("delete from %1").arg(table));
        exec("delete from jxc_goodslist where gl_flag='ws'");
        // Clearing the receipts does not touch the totals kept on the order row, so these are
        // reset by hand; otherwise the picker would offer less, or nothing, to the next case.
        // Stock, cash and the processor's balance are not restored, so cases should not compare
        // them.
        exec("update jxc_wfjgd set wf_shsl=0, wf_sfje=0, wf_flag='0'");
        business::systemParams().cs_jews = "2";
        business::systemParams().cs_shdj = "1";
        business::systemParams().cs_cgyh = "0";
        business::session().r_sn = role;
    }
}

// Picks a newly added employee in the shared handler dialog and expects the receipt form to show
// the name at once.
TEST_F(ReceiptFormTest, TheHandlerPickerSelectsThePickedPurchasingEmployeeInTheReceipt) {
    // The picker belongs to the master data forms, which have to be registered before the receipt
    // can open it.
    masterdata::registerMasterDataForms();
    // The employee is marked as purchasing staff through u_cg and is not disabled by the other
    // flags set to 0, so the name is one the picker can return for a receipt.
    exec("insert into jxc_user (u_sn, u_name, u_jy, u_cg, u_kc, u_xs, ck_sn) "
         "values ('200001', '新采购', 0, 1, 0, 0, '-1')");
    outsourcing::TF_Wfsh& f = receipt();
    f.runActivation();
    const testing_support::SharedDialogUse use = testing_support::pickHandler(modals_, f, "200001");
    ASSERT_TRUE(use.answered);
    EXPECT_EQ(use.tag, "wfsh");
    EXPECT_EQ(f.comUser->currentText(), "新采购");
    // The session notes which form called the shared picker. It must be empty again afterwards, so
    // that a later use does not find this form as its caller.
    EXPECT_TRUE(business::session().pickerCaller.isEmpty());
}

} // namespace
