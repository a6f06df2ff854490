/*
 * Drives the loan form from picking goods to saving, querying and taking goods back, and checks
 * the outcome in the tables, the stock, the grids and the messages. A dialog blocks the click that
 * opens it, so the handlers that fill it in are registered before that click, and answers to
 * questions are given before the step that asks. The tests that need a stored loan start from
 * savedLoan, which leaves the form open for the query and pending tabs. Expected numbers are built
 * from today's date, the day's first document ending in 10001.
 */
#include "business/datareset.h"
#include "business/stock.h"
#include "forms/formstesting.h"
#include "platform/ui/combo.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/grid.h"
#include "sales/khjhgl.h"
#include "sales/khjhgl_add.h"
#include "sales/khjhgl_hh.h"
#include "sales/khjhgl_sele.h"
#include "sales/loanforms.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {

using sales::TF_Khjhgl;

// G1 10 at 2.50 and G2 5 at 1.00 in the main warehouse; loans are checked on save.
class LoanForm : public forms_testing::FormsTest {
protected:
    // The base fixture comes first because the update needs its tables. The loan forms must be
    // registered before form() can find them by name. With cs_shdj at "1" a saved loan ends with
    // jh_status 1; tests that need a pending one set "0" before calling savedLoan.
    void SetUp() override {
        FormsTest::SetUp();
        sales::registerLoanForms();
        business::systemParams().cs_shdj = "1";
        exec("update jxc_user set u_xs=1");
    }
    TF_Khjhgl& form() { return *ui::FormRegistry::instance().formAs<TF_Khjhgl>("TF_Khjhgl"); }
    // The picker takes the first goods of the warehouse through the line dialog.
    void pickFirstGoods(double quantity, double rent, double deposit) {
        // The line dialog opens from inside the picker's btnAddSelectedClick, so both handlers
        // must be waiting before the picker is shown. The values are captured by copy because the
        // handler runs after this function has returned.
        modals_.onShow("TF_Khjhgl_Sele", [=](QDialog& dialog) {
            auto& editor = static_cast<sales::TF_Khjhgl_Sele&>(dialog);
            editor.tsl->setValue(quantity);
            editor.tzj->setValue(rent);
            editor.tyj->setValue(deposit);
            editor.btnOKClick();
        });
        modals_.onShow("TF_Khjhgl_Add", [](QDialog& dialog) {
            auto& picker = static_cast<sales::TF_Khjhgl_Add&>(dialog);
            picker.grid()->setFocusedRow(0);
            picker.btnAddSelectedClick();
            picker.btnOKClick();
        });
    }
    // Borrows 2 of G1 at rent 1 and deposit 100. The answer is set before btnOKClick because
    // saving asks for confirmation while that call is still running.
    TF_Khjhgl& savedLoan() {
        TF_Khjhgl& f = form();
        f.runActivation();
        pickFirstGoods(2, 1, 100);
        f.btnAddClick();
        messages_.answer(true);
        f.btnOKClick();
        return f;
    }
};

TEST_F(LoanForm, ALoanEnteredThroughThePickerIsSavedCheckedWithItsPendingLogRow) {
    TF_Khjhgl& f = savedLoan();
    const QString number = "JH" + QDate::currentDate().toString("yyMMdd") + "10001";
    // The line total is 2 x 2.5 = 5; the rent of 1 and the deposit of 100 stay in their own
    // columns and are not added. The last field compares id2 with id, so 1 means the loan line
    // refers to itself.
    EXPECT_EQ(
        rowsOf("select gl_djh, g_sn, jh_sl, jh_dj, jh_zje, jh_zj, jh_yj, jh_flag, id2=id from jxc_khjhsp"),
        QStringList({number + "|G1|2|2.5|5|1|100|借货|1"}));
    EXPECT_EQ(rowsOf("select kh_sn, jh_status, jh_flag, jh_checker from jxc_khjh"),
              QStringList({"100001|1|jh|admin"}));
    // The log note still calls the loan unchecked although its document row already has status 1.
    EXPECT_EQ(rowsOf("select log_note from jxc_log"),
              QStringList({"增加未审核借货单" + number + "，共1种商品"}));
    // Lending takes goods out of stock: 10 - 2 = 8. The form's own lines are gone after the save,
    // so the next loan starts empty.
    EXPECT_EQ(business::getStockQty("100001", "G1"), "8");
    EXPECT_EQ(f.lineCount(), 0);
}

TEST_F(LoanForm, TheQueryTakesGoodsBackOnceAndThenRefusesTheFinishedLine) {
    TF_Khjhgl& f = savedLoan();
    f.cxTab->setCurrentIndex(2);
    f.rbDetails->click();
    ASSERT_EQ(f.gridDetails->shownRowCount(), 1);
    f.gridDetails->setFocusedRow(0);
    // The confirmation is answered inside the handler, so it comes after the clear below and just
    // before the return is saved.
    modals_.onShow("TF_Khjhgl_Hh", [this](QDialog& dialog) {
        messages_.answer(true);
        static_cast<sales::TF_Khjhgl_Hh&>(dialog).btnOKClick();
    });
    messages_.clear();
    f.btnReturnClick();
    // The filter on JH picks the loan's line, since a return writes its own HH document into the
    // same table. The returned 2 equals the lent 2, which finishes the line and brings the stock
    // from 8 back to 10.
    EXPECT_EQ(text("select jh_hhsl from jxc_khjhsp where gl_djh like 'JH%'"), "2");
    EXPECT_EQ(business::getStockQty("100001", "G1"), "10");

    // No dialog handler is registered for this second round: both buttons must stop at their
    // message before opening anything.
    f.gridDetails->setFocusedRow(0);
    messages_.clear();
    f.btnReturnClick();
    f.btnToSaleClick();
    EXPECT_EQ(messages_.texts(),
              QStringList({"该商品已经还货结束，无需还货！", "该商品已经还货结束，不能销售！"}));

    // The second kind lists the return documents instead of the loans. The return saved above is
    // the one bill shown, and it cannot itself be returned.
    f.comKind->setCurrentIndex(1);
    EXPECT_EQ(f.cxTab->tabText(2), "还货查询");
    EXPECT_FALSE(f.btnReturn->isEnabled());
    EXPECT_EQ(f.gridBills->shownRowCount(), 1);
}

// The same operator logged in at a second workstation has loan picks and return lines staged
// there: this program's picker and return form neither show, save nor empty them.
TEST_F(LoanForm, TheOperatorsPicksAndReturnLinesInAnotherProgramStayApart) {
    // The same user name with another program's identifier gives a different key, so rows under it
    // belong to the same person but not to this program.
    const QString elsewhere = business::workRowsKeyOf("admin", "3c3c3c3c-1111-4222-8333-444455556666");
    exec("insert into jxc_tempspxf (g_sn, ts_sl, ts_dj, ts_zje, ts_dzl, a_name) values ('G2', 7, 1, 7, 1, ?)",
         {elsewhere});
    exec("insert into jxc_khjhsptmp (gl_djh, g_sn, jh_sl, jh_hhsl, jh_dj, id2, a_name) "
         "values ('HH0', 'G2', 3, 3, 1, 0, ?)",
         {elsewhere});
    TF_Khjhgl& f = form();
    f.runActivation();
    // Starts at -1 so that a picker that never opened fails the check instead of passing as an
    // empty one.
    int picksShown = -1;
    QString pickedUnder;
    modals_.onShow("TF_Khjhgl_Sele", [](QDialog& dialog) {
        auto& editor = static_cast<sales::TF_Khjhgl_Sele&>(dialog);
        editor.tsl->setValue(2);
        editor.btnOKClick();
    });
    modals_.onShow("TF_Khjhgl_Add", [&](QDialog& dialog) {
        auto& picker = static_cast<sales::TF_Khjhgl_Add&>(dialog);
        // Read before anything is picked; the other program's G2 row would make this 1.
        picksShown = picker.Q_Staged.recordCount();
        picker.grid()->setFocusedRow(0);
        picker.btnAddSelectedClick();
        // The owner is read while the pick is still staged, because saving the loan removes this
        // program's rows from the table.
        pickedUnder = text("select a_name from jxc_tempspxf where g_sn='G1'");
        picker.btnOKClick();
    });
    f.btnAddClick();
    messages_.answer(true);
    f.btnOKClick();
    EXPECT_EQ(picksShown, 0);
    EXPECT_EQ(pickedUnder, business::workRowsKey());
    EXPECT_EQ(rowsOf("select g_sn, jh_sl from jxc_khjhsp"), QStringList{"G1|2"});

    f.cxTab->setCurrentIndex(2);
    f.rbDetails->click();
    ASSERT_EQ(f.gridDetails->shownRowCount(), 1);
    f.gridDetails->setFocusedRow(0);
    int returnLinesShown = -1;
    modals_.onShow("TF_Khjhgl_Hh", [this, &returnLinesShown](QDialog& dialog) {
        auto& entry = static_cast<sales::TF_Khjhgl_Hh&>(dialog);
        returnLinesShown = entry.Q_Staged.recordCount();
        messages_.answer(true);
        entry.btnOKClick();
    });
    f.btnReturnClick();
    // Only the line being returned is staged for this program; counting the other program's G2
    // line would give 2.
    EXPECT_EQ(returnLinesShown, 1);
    EXPECT_EQ(text("select a_name from jxc_khjhsptmp where g_sn='G1'"), business::workRowsKey());
    EXPECT_EQ(rowsOf("select g_sn, jh_hhsl from jxc_khjhsp where gl_djh like 'HH%'"), QStringList{"G1|2"});
    EXPECT_EQ(rowsOf("select g_sn, ts_sl, a_name from jxc_tempspxf"), QStringList{"G2|7|" + elsewhere});
    // This table is filtered by goods because this program's own G1 return line is still in it
    // after the save, as the a_name check above relies on.
    EXPECT_EQ(rowsOf("select g_sn, jh_hhsl, a_name from jxc_khjhsptmp where g_sn='G2'"),
              QStringList{"G2|3|" + elsewhere});
}

TEST_F(LoanForm, AViewSwitchAndOpeningTheTabEmptyTheTextBoxAndQueryWithoutIt) {
    TF_Khjhgl& f = savedLoan();
    const QString number = "JH" + QDate::currentDate().toString("yyMMdd") + "10001";
    f.cxTab->setCurrentIndex(2);
    // The matching number proves only that the box is emptied. The texts used further down match
    // no document, so a query that still used them would show 0 rows instead of 1.
    f.tText3->setText(number);
    f.btnSearch3Click();
    ASSERT_EQ(f.gridBills->shownRowCount(), 1);
    f.rbDetails->click();
    EXPECT_TRUE(f.tText3->text().isEmpty());
    EXPECT_EQ(f.gridDetails->shownRowCount(), 1);
    f.tText3->setText("没有这张单据");
    f.rbBills->click();
    EXPECT_TRUE(f.tText3->text().isEmpty());
    EXPECT_EQ(f.gridBills->shownRowCount(), 1);

    f.tText3->setText("没有这张单据");
    f.btnSearch3Click();
    ASSERT_EQ(f.gridBills->shownRowCount(), 0);
    // Leaving the tab and coming back must query afresh; the 0 rows asserted just before show that
    // the text really had filtered the list.
    f.cxTab->setCurrentIndex(0);
    f.cxTab->setCurrentIndex(2);
    EXPECT_TRUE(f.tText3->text().isEmpty());
    EXPECT_EQ(f.gridBills->shownRowCount(), 1);
}

// Opened again, the form keeps the handler chosen before and its pending tab starts with an
// empty search box.
TEST_F(LoanForm, OpenedAgainItKeepsTheHandlerAndThePendingTabSearchesAfresh) {
    // Overrides the fixture's setting before the loan is saved, so that it stays unchecked and
    // appears on the pending tab.
    business::systemParams().cs_shdj = "0";
    TF_Khjhgl& f = savedLoan();
    // The employee is added while the form is open, so the form is closed and activated again
    // before he can be chosen.
    exec("insert into jxc_user (u_sn, u_name, u_xs, u_jy) values ('100009', '王五', 1, 0)");
    f.closeForm();
    f.runActivation();
    ASSERT_TRUE(ui::selectComboCode(f.comUser, "100009"));
    f.cxTab->setCurrentIndex(1);
    ASSERT_EQ(f.gridPending->shownRowCount(), 1);
    f.tSearch->setText("没有这张单据");
    f.btnSearch2Click();
    ASSERT_EQ(f.gridPending->shownRowCount(), 0);
    f.closeForm();

    f.runActivation();
    EXPECT_EQ(ui::comboCode(f.comUser), "100009");
    f.cxTab->setCurrentIndex(1);
    EXPECT_TRUE(f.tSearch->text().isEmpty());
    EXPECT_EQ(f.gridPending->shownRowCount(), 1);
    // A handler no longer listed leaves the box without one.
    exec("update jxc_user set u_jy=1 where u_sn='100009'");
    // The box is filled again on activation. The remembered handler is then missing, and the
    // expected index of -1 rules out falling back to another employee.
    f.closeForm();
    f.runActivation();
    EXPECT_EQ(f.comUser->currentIndex(), -1);
}

TEST_F(LoanForm, ThePendingPopUpPreviewsAndTheLinesAreTitledWithTheCustomer) {
    business::systemParams().cs_shdj = "0";
    TF_Khjhgl& f = savedLoan();
    const QString number = "JH" + QDate::currentDate().toString("yyMMdd") + "10001";
    ASSERT_EQ(text("select jh_status from jxc_khjh where gl_djh=?", {number}), "0");
    f.cxTab->setCurrentIndex(1);
    f.btnSearch2Click();
    ASSERT_EQ(f.pendingNumber(), number);
    QStringList captions;
    for (QAction* action : f.pendingMenu->actions())
        captions << action->text();
    EXPECT_EQ(captions, QStringList({"审核单据(&X)", "查看单据(&Y)", "删除单据(&Z)"}));
    EXPECT_EQ(f.lblPendingNo->text(), "客户名称：" +
                                          text("select kh_name from jxc_khxx where kh_sn='100001'") +
                                          "    单据编号：" + number);
    // Index 1 is the view entry in the caption order checked above. The assertion after it keeps
    // last() from being called on an empty list.
    f.pendingMenu->actions().at(1)->trigger();
    ASSERT_FALSE(modals_.shown().isEmpty());
    EXPECT_EQ(modals_.shown().last(), "PreviewDialog");
}

} // namespace
