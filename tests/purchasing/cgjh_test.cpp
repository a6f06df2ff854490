/*
 * Drives the purchase form from entry to checked document and reads the outcome back from the
 * database. Lines are written to jxc_jhsp under the offered number while they are entered; a save
 * adds the header in jxc_jhd, either pending (j_status 0) or checked at once (1), and a check
 * posts stock, cash and the supplier's balance. Pending documents are handled on the second tab,
 * with TF_Cgjh_Check as the confirming dialog. Settings and rights live in the shared
 * business::systemParams and session. Tests that need a freshly built form drop the registered
 * ones through forgetForms.
 */
#include "purchasingtesting.h"

#include "business/datareset.h"
#include "platform/ui/grid.h"
#include "purchasing/cgjh_check.h"
#include "support/cutoff.h"

#include "forms/partnerpanel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

namespace {

using purchasing::TF_Cgjh;
using purchasing_testing::PurchaseTest;

class PurchaseFormTest : public PurchaseTest {
protected:
    // Ordered by id, so the result follows the order of entry. The balancing line under goods
    // 00000000 is included once a save has written one.
    QStringList lines(const QString& number) {
        return rowsOf("select g_sn, dw_name, jh_sl, jh_zsl, jh_dj, jh_zje, a_name from jxc_jhsp where j_sn=? "
                      "order by id",
                      {number});
    }
};

TEST_F(PurchaseFormTest, PickedEditedAndScannedLinesAreSavedAndCheckedWithTheBalancingLine) {
    TF_Cgjh& form = openForm();
    const QString number = firstNumber();
    EXPECT_EQ(form.cxTab->currentIndex(), 0) << "the entry tab first";
    EXPECT_EQ(form.jsn->text(), number);
    EXPECT_EQ(form.tghs->text(), "普通供货商");
    EXPECT_EQ(business::session().goodsCaller, "cgjh");

    // The example enters 3 pieces of A at 5, 4 pieces of B at 8 and one box of A at 54. A box
    // counts as 12 pieces in jh_zsl, and the amount due is 15 + 32 + 54 = 101.
    enterExample(form);
    EXPECT_EQ(lines(number), QStringList({number + "|A|个|3|3|5|15|admin", number + "|B|个|4|4|8|32|admin",
                                          number + "|A|箱|1|12|54|54|admin"})
                                 .replaceInStrings(number + "|", ""));
    EXPECT_EQ(form.tyfje->value(), 101);
    EXPECT_EQ(text("select count(*) from jxc_tempspxf2"), "0") << "the picker's OK empties the working rows";

    business::systemParams().cs_shdj = "1";
    // Paying 95 of 101 in mode 0 leaves 6 as discount. It goes into j_yhje and into a balancing
    // line of -6, so the lines add up to the amount paid while the header keeps 101 as due.
    save(form, 95);
    EXPECT_EQ(messages_.texts(), QStringList{"单据保存后将直接审核，是否确认保存？\r\n\r\n"
                                             "保存后如果有问题可以在“进退货查询”功能中取消审核！"});
    EXPECT_EQ(rowsOf("select j_status, j_yfje, j_sfje, j_yhje, ghs_sn, ck_sn, j_jsfs, j_kmmc from jxc_jhd"),
              QStringList{"1|101|95|6|100001|100001|0|现金"});
    EXPECT_EQ(text("select jh_zje from jxc_jhsp where j_sn=? and g_sn='00000000'", {number}), "-6");
    // A starts with 10 pieces at 5. Adding 3 pieces for 15 and 12 for 54 gives 25 pieces worth
    // 119, an average of 4.76; the last price is the box price per piece, 54 / 12 = 4.5. The
    // discount does not touch the cost.
    EXPECT_EQ(rowsOf("select g_kc, g_scjj, g_pjjj from jxc_goods where g_sn in ('A', 'B') order by g_sn"),
              QStringList({"25|4.5|4.76", "4|8|8"}));
    EXPECT_EQ(text("select sum(xj_je) from jxc_xjyh where gl_djh=?", {number}), "-95");
    EXPECT_EQ(rowsOf("select k_yfje, k_sfje from jxc_ysyfk where gl_djh=?", {number}), QStringList{"95|95"});
    // The month's row holds both goods together: 25 + 4 = 29 pieces and 119 + 32 = 151 in value.
    EXPECT_EQ(
        rowsOf("select js_sl, js_zje from jxc_kcjs where ck_sn='100001' and js_rq=?", {today().left(7)}),
        QStringList{"29|151"});
    const QStringList log = rowsOf("select log_note from jxc_log where log_note like '%采购进货单%'");
    ASSERT_EQ(log.size(), 1) << log.join("\n").toStdString();
    EXPECT_TRUE(log.first().startsWith("审核采购进货单")) << log.first().toStdString();
    EXPECT_TRUE(log.first().endsWith("，共3种商品")) << log.first().toStdString();
    // The next document.
    EXPECT_EQ(form.jsn->text(), number.left(8) + "10002");
    EXPECT_EQ(form.lineCount(), 0);
    EXPECT_TRUE(form.btnOK->isEnabled());
}

// On a server the statement after a save's COMMIT (a pending save, and a save that checks) meets
// its server process ended: the clerk is told nothing of a lost save, the document stands whole,
// and the next document follows.
TEST_F(PurchaseFormTest, ASaveOrACheckWhoseConnectionIsCutRightAfterItsCommitIsNotToldLost) {
    if (!testing_support::onServer()) GTEST_SKIP() << "a connection to a server";
    for (const char* checkOnSave : {"0", "1"}) {
        SCOPED_TRACE(checkOnSave);
        // The setting doubles as the expected j_status below: 0 leaves the document pending, 1
        // checks it within the save.
        business::systemParams().cs_shdj = checkOnSave;
        TF_Cgjh& form = openForm();
        const QString number = form.jsn->text();
        enterExample(form);
        messages_.clear();
        // Set up after the lines are entered, so that the commit it waits for is the one of the
        // save and not of an earlier statement.
        testing_support::CutAfterCommit cut(connection(), serverDatabase_);
        try {
            // The full 101 is paid, so no balancing line is written and exactly the three entered
            // lines must remain.
            save(form, 101);
        } catch (const db::DbError& error) {
            // Catching the error here records the failure but lets the checks below still tell
            // whether the document was stored.
            ADD_FAILURE() << "told: " << error.message().toStdString();
        }
        EXPECT_TRUE(cut.cut()) << "no statement came after the COMMIT";
        for (const QString& shown : messages_.texts())
            EXPECT_FALSE(shown.contains("没有保存")) << shown.toStdString();
        EXPECT_EQ(text("select j_status from jxc_jhd where j_sn=?", {number}), checkOnSave);
        EXPECT_EQ(lines(number).size(), 3);
        EXPECT_NE(form.jsn->text(), number) << "the next document follows";
        EXPECT_EQ(form.lineCount(), 0);
    }
}

// Without the cost-price right the amounts due and paid are hidden, and so are their captions.
TEST_F(PurchaseFormTest, TheAmountCaptionsGoWithTheirBoxes) {
    for (const bool right : {false, true}) {
        SCOPED_TRACE(right);
        business::systemParams().canSeeCostPrice = right;
        purchasing::TF_Cgjh& form = openForm();
        for (const char* caption : {"应付金额：", "实付金额："}) {
            QLabel* label = nullptr;
            // The captions have no member to reach them by, so they are looked up by their text
            // among the labels around the amount box.
            for (QLabel* each : form.tyfje->parentWidget()->findChildren<QLabel*>())
                if (each->text() == caption) label = each;
            ASSERT_NE(label, nullptr) << caption;
            // isVisibleTo tells whether the label would show if the form did, so the result does
            // not depend on the form being on screen.
            EXPECT_EQ(label->isVisibleTo(&form), right) << caption;
        }
    }
}

// The discount of 101 - 95 = 6 is split evenly over the three lines, 2 each, and not in proportion
// to their amounts: 15, 32 and 54 become 13, 30 and 52. The header then has 95 as due, no discount
// is left, and no balancing line is added.
TEST_F(PurchaseFormTest, SpreadingTheDiscountLowersTheLinesToTheAmountPaid) {
    business::SystemParams& p = business::systemParams();
    p.cs_xsjgts = "0";
    p.cs_shdj = "1";
    TF_Cgjh& form = openForm();
    enterExample(form);
    save(form, 95);
    EXPECT_EQ(rowsOf("select jh_zje from jxc_jhsp order by id"), QStringList({"13", "30", "52"}));
    EXPECT_EQ(rowsOf("select j_yfje, j_sfje, j_yhje, j_status from jxc_jhd"), QStringList{"95|95|0|1"});
}

TEST_F(PurchaseFormTest, APendingDocumentIsConfirmedAtAnotherAmountOrWithTheRemainderOwed) {
    struct Case {
        int mode;
        double paid;
        QString balancing;
        QString discount;
        QString owed; // the supplier's balance after the check
    };
    // Both cases start from a document saved at 95 of 101. Mode 0 paid at 90 raises the discount
    // to 11 and owes nothing. Mode 1 at 95 gives no discount, so the balancing line goes and the 6
    // is owed to the supplier.
    for (const Case& c : {Case{0, 90, "-11", "11", "0"}, Case{1, 95, "", "0", "6"}}) {
        SCOPED_TRACE(c.mode);
        // Both turns share one database, so documents, postings and balances of the first must go
        // before the second. The qc rows of jxc_goodslist are kept, and A returns to 10 pieces at
        // 5 in both jxc_goods and jxc_kcsp, which have to agree.
        for (const char* table : {"jxc_jhd", "jxc_jhsp", "jxc_ysyfk", "jxc_log", "jxc_xjyh"})
            exec(QString("delete from %1").arg(table));
        exec("delete from jxc_goodslist where gl_flag<>'qc'");
        exec("update jxc_ghsxx set ghs_lwje=0");
        exec("update jxc_goods set g_pjjj=5, g_scjj=5, g_kc=10 where g_sn='A'");
        exec("update jxc_goods set g_pjjj=8, g_scjj=8, g_kc=0 where g_sn='B'");
        exec("delete from jxc_kcsp where g_sn='B'");
        exec("update jxc_kcsp set kc_sl=10, kc_zsl=10, kc_cbj=5 where g_sn='A'");
        TF_Cgjh& form = openForm();
        enterExample(form);
        const QString number = form.billNo();
        save(form, 95);
        ASSERT_EQ(text("select j_status from jxc_jhd where j_sn=?", {number}), "0");
        // The pending save has already written a balancing line for 95. The check must replace or
        // remove it, not add a second one.
        EXPECT_EQ(text("select jh_zje from jxc_jhsp where j_sn=? and g_sn='00000000'", {number}), "-6");
        EXPECT_EQ(text("select count(*) from jxc_log where log_note=?",
                       {"增加未审核进货单" + number + "，共3种商品"}),
                  "1");

        form.cxTab->setCurrentIndex(1);
        ASSERT_EQ(form.pendingNumber(), number);
        // The dialog is modal, so its answers are registered before the click that opens it.
        // Capturing c by reference works because the dialog runs within this turn of the loop.
        modals_.onShow("TF_Cgjh_Check", [&c](QDialog& dialog) {
            auto& check = static_cast<purchasing::TF_Cgjh_Check&>(dialog);
            EXPECT_EQ(check.gl_djh->text(), check.number());
            // The dialog opens with the amount saved earlier, 95, and not with the amount due.
            EXPECT_EQ(check.tsfje->value(), 95);
            check.tsfje->setValue(c.paid);
            check.comJsfs->setCurrentIndex(c.mode);
            check.saveCheckedValueTab2();
        });
        form.checkSelectedClick();
        EXPECT_EQ(rowsOf("select j_status, j_jsfs, j_sfje, j_yhje from jxc_jhd where j_sn=?", {number}),
                  QStringList{QString("1|%1|%2|%3").arg(c.mode).arg(c.paid).arg(c.discount)});
        EXPECT_EQ(text("select jh_zje from jxc_jhsp where j_sn=? and g_sn='00000000'", {number}),
                  c.balancing);
        EXPECT_EQ(text("select ghs_lwje from jxc_ghsxx where ghs_sn='100001'"), c.owed);
        // Lets the next turn build a new form, so nothing typed or selected in this one carries
        // over.
        ui::FormRegistry::instance().forgetForms();
    }
}

// In mode 1 the difference between due and paid is a debt, not a discount: 5 due and 3 paid leave
// j_yhje at 0 and the supplier's balance at 2. The check changes the status and leaves the amounts
// of the header as saved.
TEST_F(PurchaseFormTest, OnTheShippedSettingsTheAmountPaidIsSavedAndPostedAsTyped) {
    useShippedSettings();
    TF_Cgjh& form = openForm();
    const QString number = form.billNo();
    EXPECT_EQ(form.comJsfs->currentText(), "余款记入应付帐");
    scan(form, "690A");
    EXPECT_EQ(form.tyfje->value(), 5);
    EXPECT_EQ(form.tsfje->value(), 5) << "the amount paid follows the amount due as the lines change";
    save(form, 3);
    EXPECT_EQ(rowsOf("select j_status, j_jsfs, j_yfje, j_sfje, j_yhje, j_hkje from jxc_jhd"),
              QStringList{"0|1|5|3|0|0"});

    form.cxTab->setCurrentIndex(1);
    ASSERT_EQ(form.pendingNumber(), number);
    modals_.onShow("TF_Cgjh_Check", [](QDialog& dialog) {
        auto& check = static_cast<purchasing::TF_Cgjh_Check&>(dialog);
        EXPECT_EQ(check.tsfje->value(), 3);
        check.saveCheckedValueTab2();
    });
    form.checkSelectedClick();
    EXPECT_EQ(rowsOf("select j_status, j_jsfs, j_yfje, j_sfje, j_yhje, j_hkje from jxc_jhd"),
              QStringList{"1|1|5|3|0|0"});
    EXPECT_EQ(rowsOf("select k_ghskh, k_type, k_djlx, k_yfje, k_sfje, k_yhje, k_fkfs from jxc_ysyfk where "
                     "gl_djh=?",
                     {number}),
              QStringList{"100001|ghs|CJ|5|3|0|现金"});
    // Cash is booked as paid out, hence the minus sign, and for the 3 actually paid rather than
    // the 5 due.
    EXPECT_EQ(rowsOf("select xj_dlx, ghs_sn, xj_je, xj_kmmc from jxc_xjyh where gl_djh=?", {number}),
              QStringList{"采购进货|100001|-3|现金"});
    EXPECT_EQ(text("select ghs_lwje from jxc_ghsxx where ghs_sn='100001'"), "2");
}

// Each settlement mode with either proposal of the amount paid: the amount follows the amount
// due only while the lines change ("应付金额") or stays as typed ("零"); what the clerk typed
// last is saved, and the check books the discount or the rest owed by the mode.
TEST_F(PurchaseFormTest, EachSettlementModeSavesAndPostsTheTypedAmountWhicheverTheProposal) {
    struct Case {
        int mode;        // j_jsfs
        QString follows; // cs_cgje
        double proposed; // the amount paid after the second line came
        QString header;  // j_jsfs|j_yfje|j_sfje|j_yhje after the check
        QString balancing;
        QString owed; // the supplier's balance
    };
    useShippedSettings();
    // The four cases cross both modes with both values of cs_cgje. The proposal differs, 13 or 3,
    // but the posted results depend on the mode alone: 10 as discount in mode 0, 10 owed in mode
    // 1.
    for (const Case& c : {Case{0, "0", 13, "0|13|3|10", "-10", "0"}, Case{0, "1", 3, "0|13|3|10", "-10", "0"},
                          Case{1, "0", 13, "1|13|3|0", "", "10"}, Case{1, "1", 3, "1|13|3|0", "", "10"}}) {
        SCOPED_TRACE(QString("mode %1, cs_cgje %2").arg(c.mode).arg(c.follows).toStdString());
        for (const char* table : {"jxc_jhd", "jxc_jhsp", "jxc_ysyfk", "jxc_xjyh"})
            exec(QString("delete from %1").arg(table));
        exec("update jxc_ghsxx set ghs_lwje=0");
        // Set before the form is opened and the first line scanned, since the amount is proposed
        // as soon as a line comes in.
        business::systemParams().cs_cgje = c.follows;
        TF_Cgjh& form = openForm();
        const QString number = form.billNo();
        form.comJsfs->setCurrentIndex(c.mode);
        scan(form, "690A");
        EXPECT_EQ(form.tsfje->value(), c.follows == "0" ? 5 : 0);
        // Typed between two scans on purpose. With cs_cgje 0 the second scan overwrites the 3 with
        // the new amount due, 5 + 8 = 13; with 1 the 3 stays.
        form.tsfje->setValue(3);
        scan(form, "690B");
        EXPECT_EQ(form.tyfje->value(), 13);
        EXPECT_EQ(form.tsfje->value(), c.proposed);
        // Types 3 again, so all four cases save the same amount even where the second scan had
        // replaced it.
        save(form, 3);
        EXPECT_EQ(rowsOf("select j_status, j_sfje from jxc_jhd"), QStringList{"0|3"});

        form.cxTab->setCurrentIndex(1);
        modals_.onShow("TF_Cgjh_Check", [](QDialog& dialog) {
            auto& check = static_cast<purchasing::TF_Cgjh_Check&>(dialog);
            EXPECT_EQ(check.tsfje->value(), 3);
            check.saveCheckedValueTab2();
        });
        form.checkSelectedClick();
        EXPECT_EQ(rowsOf("select j_status, j_jsfs, j_yfje, j_sfje, j_yhje from jxc_jhd"),
                  QStringList{"1|" + c.header});
        EXPECT_EQ(text("select jh_zje from jxc_jhsp where j_sn=? and g_sn='00000000'", {number}),
                  c.balancing);
        // Settled at the amount paid, the payable row is due as much as was paid.
        EXPECT_EQ(rowsOf("select k_ghskh, k_djlx, k_yfje, k_sfje from jxc_ysyfk where gl_djh=?", {number}),
                  QStringList{"100001|CJ|" + QString(c.mode == 0 ? "3" : "13") + "|3"});
        EXPECT_EQ(rowsOf("select xj_dlx, ghs_sn, xj_je, xj_kmmc from jxc_xjyh where gl_djh=?", {number}),
                  QStringList{"采购进货|100001|-3|现金"});
        EXPECT_EQ(text("select ghs_lwje from jxc_ghsxx where ghs_sn='100001'"), c.owed);
        ui::FormRegistry::instance().forgetForms();
    }
}

TEST_F(PurchaseFormTest, TheOperatorWhoWritesSecondGetsTheNextNumber) {
    TF_Cgjh& form = openForm();
    const QString number = firstNumber();
    // Another operator wrote a line under the number both were offered.
    exec("insert into jxc_jhsp (j_sn, g_sn, jh_sl, jh_zsl, jh_dj, jh_zje, a_name) values (?, 'B', 1, 1, 8, "
         "8, '李四')",
         {number});
    // The offered number is not reserved: the form still shows it although another operator has
    // used it. The clash is noticed when the first line is written.
    EXPECT_EQ(form.billNo(), number);
    scan(form, "690A");
    // The scanned line must land under the new number, leaving the other operator's line alone
    // under the old one.
    const QString next = number.left(8) + "10002";
    EXPECT_EQ(form.billNo(), next);
    EXPECT_EQ(rowsOf("select j_sn, a_name from jxc_jhsp order by id"),
              QStringList({number + "|李四", next + "|admin"}));
}

// Each click ends at one refusal, and the step before the next click removes its cause. The
// messages therefore appear in the order of the tests: no lines, then the supplier, then the
// handler. No header may be written by then.
TEST_F(PurchaseFormTest, TheSaveRefusesInOrderAndATypedSupplierMustBeTheChosenOne) {
    TF_Cgjh& form = openForm();
    form.btnOKClick();
    scan(form, "690A");
    form.tghs->setText("别的供货商");
    form.btnOKClick();
    EXPECT_FALSE(form.RzPanelGhs->isHidden()) << "the panel opens on the text";
    // Typing the chosen supplier's name back is enough to pass the supplier test, which lets the
    // last click reach the handler.
    form.tghs->setText("普通供货商");
    // Index -1 leaves a QComboBox without a selection.
    form.comUser->setCurrentIndex(-1);
    form.btnOKClick();
    EXPECT_EQ(messages_.texts(),
              QStringList({"单据中没有业务发生，不能保存！", "请选择供货商！", "请选择经办人！"}));
    EXPECT_EQ(text("select count(*) from jxc_jhd"), "0");
}

TEST_F(PurchaseFormTest, AFailureAfterTheHeaderInsertLeavesNothingAndTheSaveButtonEnabled) {
    TF_Cgjh& form = openForm();
    enterExample(form);
    // Makes the insert of the balancing line fail. That line is written because 95 is paid of 101,
    // so the failure comes in the middle of the save, and the header written before it has to be
    // rolled back.
    failChanges("insert", "jxc_jhsp", QString("00000000"));
    form.tsfje->setValue(95);
    messages_.answer(true);
    // The button handler lets the error through to its caller, yet it must have enabled the button
    // again by then so the operator can retry.
    EXPECT_ANY_THROW(form.btnOKClick());
    EXPECT_EQ(text("select count(*) from jxc_jhd"), "0");
    EXPECT_EQ(text("select count(*) from jxc_log"), "0");
    EXPECT_EQ(text("select count(*) from jxc_jhsp"), "3") << "the lines stay for the operator";
    EXPECT_TRUE(form.btnOK->isEnabled());
}

TEST_F(PurchaseFormTest, ADateChangeRenumbersAtOnceAndAFutureDateRefusedRestoresTheLastOne) {
    TF_Cgjh& form = openForm();
    scan(form, "690A");
    const QDate yesterday = QDate::currentDate().addDays(-1);
    // Setting the date is enough to renumber: the form's number and the line already stored both
    // move to yesterday's sequence.
    form.dateCg->setDate(yesterday);
    const QString moved = "CJ" + yesterday.toString("yyMMdd") + "10001";
    EXPECT_EQ(form.billNo(), moved);
    EXPECT_EQ(text("select j_sn from jxc_jhsp"), moved);
    messages_.answer(false);
    form.dateCg->setDate(QDate::currentDate().addDays(3));
    // The refused date falls back to yesterday, the last one accepted, not to today, and the
    // number stays with it.
    EXPECT_EQ(form.dateCg->date(), yesterday);
    EXPECT_EQ(form.billNo(), moved);
    ASSERT_EQ(messages_.texts().size(), 1);
    EXPECT_TRUE(messages_.texts().first().startsWith("您选择的日期："));
}

TEST_F(PurchaseFormTest, ClosingWithNoDeletesOnlyTheOperatorsLines) {
    TF_Cgjh& form = openForm();
    const QString number = firstNumber();
    scan(form, "690A");
    exec("insert into jxc_jhsp (j_sn, g_sn, jh_sl, a_name) values (?, 'B', 1, '李四')", {number + "9"});
    // Answering no discards the unsaved document, whose line was already in jxc_jhsp. The delete
    // must keep to the operator's own rows.
    messages_.answer(ui::Answer::No);
    form.closeForm();
    EXPECT_EQ(rowsOf("select a_name from jxc_jhsp"), QStringList{"李四"});
}

// The same operator logged in at a second workstation has goods picked there: this program's
// form and picker neither show, copy nor empty them, opening, picking, saving or closing.
TEST_F(PurchaseFormTest, TheOperatorsPicksInAnotherProgramStayApart) {
    // The working rows are keyed by a value made from the login and a program's id, so the same
    // login in two programs gives two separate sets.
    const QString elsewhere = business::workRowsKeyOf("admin", "3c3c3c3c-1111-4222-8333-444455556666");
    exec("insert into jxc_tempspxf2 (g_sn, ts_sl, ts_dzl, ts_dj, a_name) values ('B', 7, 1, 8, ?)",
         {elsewhere});
    TF_Cgjh& form = openForm();
    const QString number = firstNumber();
    // Starts at -1 so that the test also fails if the picker is never shown; 0 means it opened
    // without the row of the other program.
    int shown = -1;
    modals_.onShow("TF_Cgjh_Add", [this, &shown](QDialog& dialog) {
        auto& picker = static_cast<purchasing::TF_Cgjh_Add&>(dialog);
        shown = picker.workingRowCount();
        // The quantity is set before the selection is taken over, so both selected goods get 3.
        picker.tsl->setValue(3);
        picker.grid()->selectAll();
        picker.btnSeleClick();
        picker.pressKey(Qt::Key_F5);
    });
    form.show_Add_Form();
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(rowsOf("select g_sn, jh_sl from jxc_jhsp where j_sn=? order by id", {number}),
              QStringList({"A|3", "B|3"}));
    // 3 pieces of A at 5 and 3 of B at 8 make 39, paid in full.
    save(form, 39);
    messages_.answer(ui::Answer::No);
    form.closeForm();
    EXPECT_EQ(rowsOf("select g_sn, ts_sl, a_name from jxc_tempspxf2"), QStringList{"B|7|" + elsewhere});
}

// The first document stays in the main warehouse, where goods A are under stocktaking; the second
// is moved to another warehouse. Checking all must leave the first pending and still go on to the
// second.
TEST_F(PurchaseFormTest, CheckAllGoesOnPastAStocktakingBlockedDocumentAndDeletingTheLastLineDeletesIt) {
    TF_Cgjh& form = openForm();
    scan(form, "690A");
    const QString first = form.billNo();
    save(form, 5);
    scan(form, "690B");
    const QString second = form.billNo();
    save(form, 8);
    // A pending stocktaking of the main warehouse blocks the first.
    exec("update jxc_jhd set ck_sn='100002' where j_sn=?", {second});
    exec("insert into jxc_kcpd (gl_djh, ck_sn, pd_rq, pd_status) values ('PD1', '100001', ?, 0)", {today()});
    exec("insert into jxc_kcpdsp (gl_djh, g_sn) values ('PD1', 'A')");
    form.cxTab->setCurrentIndex(1);
    // Clears what the saves reported, so the count of two below belongs to the check of all
    // documents.
    messages_.clear();
    messages_.answer(true);
    form.btnCheckAllClick();
    EXPECT_EQ(rowsOf("select j_sn, j_status from jxc_jhd order by j_sn"),
              QStringList({first + "|0", second + "|1"}));
    ASSERT_EQ(messages_.texts().size(), 2) << messages_.texts().join("\n").toStdString();

    // The remaining pending document loses its only line, and with it the document.
    ASSERT_EQ(form.pendingNumber(), first);
    messages_.answer(true);
    form.btnDel2Click();
    EXPECT_EQ(text("select count(*) from jxc_jhd where j_sn=?", {first}), "0");
    EXPECT_EQ(text("select count(*) from jxc_log where log_note=?", {"删除采购进货单：" + first}), "1");
}

TEST_F(PurchaseFormTest, TheRepeatOptionKnowsEveryBarcodeOfTheGoodsAndAnUnknownCodeStaysInTheBox) {
    exec("insert into jxc_goodstm (g_sn, g_sptm) values ('A', '690AX')");
    TF_Cgjh& form = openForm();
    form.cxTab->setCurrentIndex(0);
    form.actNoRepeat->setChecked(true);
    scan(form, "690A");
    // Three ways to name goods A, which is already on the document: the box barcode, an additional
    // barcode from jxc_goodstm, and the goods number itself. Each must be recognised as a repeat
    // and empty the box.
    for (const QString& code : {QString("690A12"), QString("690AX"), QString("A")}) {
        scan(form, code);
        EXPECT_EQ(messages_.texts().last(), "该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！")
            << code.toStdString();
        EXPECT_TRUE(form.tBarcode->text().isEmpty());
    }
    EXPECT_EQ(lines(form.billNo()).size(), 1);

    // Without the auxiliary units the box barcode is no barcode of the goods.
    business::systemParams().cs_fzdw = "0";
    scan(form, "690A12");
    EXPECT_EQ(messages_.texts().last(), "没有找到与该条码匹配的商品，请检查！");
    // An unknown code is left in the box, unlike a refused repeat.
    EXPECT_EQ(form.tBarcode->text(), "690A12");
    EXPECT_EQ(lines(form.billNo()).size(), 1);
    business::systemParams().cs_fzdw = "1";
    form.actNoRepeat->setChecked(false);
    // With auxiliary units back and the repeat option off, the same box barcode adds a second line
    // of the same goods.
    scan(form, "690A12");
    EXPECT_EQ(lines(form.billNo()).size(), 2);
    EXPECT_TRUE(form.tBarcode->text().isEmpty());
}

TEST_F(PurchaseFormTest, TheNoteIsStoredTrimmedAndOtherwiseAsTyped) {
    TF_Cgjh& form = openForm();
    const QString number = firstNumber();
    enterExample(form);
    // The spaces at both ends go, while the inner space and the characters $, ~ and ` must reach
    // the database unchanged.
    form.tnote->setText("  v1.5 $9~x`y  ");
    save(form, 101);
    EXPECT_EQ(text("select j_note from jxc_jhd where j_sn=?", {number}), "v1.5 $9~x`y");
}

// The date setting keeps the last document's date for the next one while the form stays open;
// each opening dates the entry today whatever it says.
TEST_F(PurchaseFormTest, TheNoteTakes200CharactersAndEachOpeningDatesTheEntryToday) {
    TF_Cgjh& form = openForm();
    EXPECT_EQ(form.tnote->maxLength(), 200);
    const QDate earlier = QDate::currentDate().addDays(-3);
    for (const QString& setting : {QString("1"), QString("0")}) {
        business::systemParams().cs_djrq = setting;
        form.cxTab->setCurrentIndex(0);
        form.dateCg->setDate(earlier);
        // Starts the next document without closing the form, the point where cs_djrq matters: 1
        // keeps the earlier date, 0 returns to today.
        form.initTab();
        const QDate next = setting == "1" ? earlier : QDate::currentDate();
        EXPECT_EQ(form.dateCg->date(), next) << setting.toStdString();
        // No line is written in this test, so the sequence stays at 10001 for whichever date is
        // set.
        EXPECT_EQ(form.billNo(), "CJ" + next.toString("yyMMdd") + "10001");
        // Closing and activating again counts as a new opening, which must date the entry today
        // under both settings.
        form.closeForm();
        form.runActivation();
        EXPECT_EQ(form.dateCg->date(), QDate::currentDate()) << setting.toStdString();
        EXPECT_EQ(form.billNo(), "CJ" + QDate::currentDate().toString("yyMMdd") + "10001");
    }
}

TEST_F(PurchaseFormTest, ThePendingListShowsTheChargeNumberAndContractColumnsByTheirSettings) {
    TF_Cgjh& form = openForm();
    auto* note = form.findChild<QLabel*>("lblPendingNote");
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->text().startsWith("说明：“待审核”的采购单只有变成“已审核”状态后，"));
    for (const QString& setting : {QString("1"), QString("0")}) {
        business::SystemParams& p = business::systemParams();
        // One value drives all three settings, so the five optional columns are expected to appear
        // and disappear together.
        p.cs_kddy = p.cs_ysdh = p.cs_ht = setting;
        form.cxTab->setCurrentIndex(1);
        // The form stays open between the two turns, so the columns have to follow the settings
        // when the list is searched again.
        form.btnSearch2Click();
        for (const char* field : {"j_yf", "j_bzf", "j_yffs", "j_sn2", "ht_sn"}) {
            ui::GridColumn* column = form.gridPending->column(field);
            ASSERT_NE(column, nullptr) << field;
            EXPECT_EQ(column->isVisible(), setting == "1") << field << " " << setting.toStdString();
        }
        EXPECT_TRUE(form.gridPending->column("j_sn")->isVisible());
    }
}

} // namespace

// Stands outside the unnamed namespace but can use its fixture, since those names stay visible to
// the end of the same source file.
TEST_F(PurchaseFormTest, TheChargeAndInvoiceLabelsShowAndHideWithTheirBoxes) {
    for (const QString charges : {"0", "1"})
        for (const QString invoices : {"0", "1"}) {
            SCOPED_TRACE((charges + " " + invoices).toStdString());
            business::systemParams().cs_kddy = charges;
            business::systemParams().cs_kp = invoices;
            TF_Cgjh& form = openForm();
            for (auto [label, box] : {std::pair<QWidget*, QWidget*>{form.Lyf, form.tyf},
                                      {form.Lbzf, form.tbzf},
                                      {form.Lfpno, form.tfpno},
                                      {form.Lfpje, form.tfpje}}) {
                EXPECT_EQ(label->isVisibleTo(&form), box->isVisibleTo(&form))
                    << qPrintable(static_cast<QLabel*>(label)->text());
                // The first two boxes follow cs_kddy and the other two cs_kp. Running all four
                // combinations shows that neither setting affects the other's boxes.
                EXPECT_EQ(box->isVisibleTo(&form),
                          (box == form.tyf || box == form.tbzf) ? charges == "1" : invoices == "1");
            }
        }
}

// A clerk whose role may enter purchases but not check them: the pending tab offers no check,
// and the check itself refuses; the pop-up date change refuses without the date right.
TEST_F(PurchaseFormTest, AClerkWithoutTheCheckOrDateRightIsRefusedThroughThePendingTab) {
    TF_Cgjh& form = openForm();
    scan(form, "690A");
    const QString number = form.billNo();
    save(form, 5);
    ASSERT_EQ(text("select j_status from jxc_jhd where j_sn=?", {number}), "0");
    // The rights are strings of 60 flags. In cggl just the first is set, enough to enter purchases
    // but not to check them, while qtcz is fully granted so that a refusal can come from cggl
    // alone.
    exec("insert into jxc_role (r_sn, r_name, cggl, qtcz) values ('100009', '录入员', ?, ?)",
         {"1" + QString(59, '0'), QString(60, '1')});
    business::session().r_sn = "100009";
    // Dropping the forms makes openForm build one under the new role, since the first was built
    // with the rights of the former.
    ui::FormRegistry::instance().forgetForms();
    TF_Cgjh& clerk = openForm();
    clerk.cxTab->setCurrentIndex(1);
    ASSERT_EQ(clerk.pendingNumber(), number);
    EXPECT_FALSE(clerk.btnCheckAll->isEnabled());
    EXPECT_FALSE(clerk.actCheck->isEnabled());
    messages_.clear();
    // A yes is ready for any question, so a missing confirmation cannot be what stops the check.
    messages_.answer(true);
    // Called directly, past the disabled action, to prove that the check tests the right itself.
    // No stock movement may be left behind either.
    clerk.checkSelectedClick();
    EXPECT_EQ(text("select j_status from jxc_jhd where j_sn=?", {number}), "0");
    EXPECT_EQ(text("select count(*) from jxc_goodslist where gl_djh=?", {number}), "0");
    ASSERT_FALSE(messages_.texts().isEmpty());
    EXPECT_TRUE(messages_.texts().last().startsWith("您没有审核")) << messages_.texts().last().toStdString();

    // The pending list's pop-up "更改日期(&Z)" asks the date right as the button does.
    business::systemParams().canChangeBillDate = false;
    QAction* changeDate = nullptr;
    for (QAction* action : clerk.pendingMenu->actions())
        if (action->text() == "更改日期(&Z)") changeDate = action;
    ASSERT_NE(changeDate, nullptr);
    messages_.clear();
    // QAction::trigger does nothing on a disabled action, so the message proves that the entry is
    // enabled and that its handler refuses before the date dialog opens.
    changeDate->trigger();
    EXPECT_FALSE(modals_.shown().contains("TF_ModiDateJh"));
    EXPECT_EQ(messages_.texts(), QStringList{"您没有权限进行更改单据日期！"});
}
