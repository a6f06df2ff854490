/*
 * Runs the shared document form through a sample loss kind, from the first scanned line to saving,
 * checking, querying and cancelling the check. Lines are stored under the form's number as soon as
 * they are scanned; the save adds the header, and the check then moves the stock. Numbers are
 * claimed through hold rows, so the later tests open several windows at once or plant rows of
 * programs that have ended. Most tests compare the database itself with the form's state, and
 * queue their answers before the action that asks.
 */
#include "formstesting.h"
#include "platform/db/error.h"
#include "platform/report/template.h"
#include "platform/ui/callerboxes.h"
#include "platform/ui/daterange.h"
#include "platform/ui/grid.h"
#include "samplekind.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QTabWidget>
#include <QToolButton>

namespace {

using forms::QueryView;
using sample::TF_SampleLoss;

class DocumentFormTest : public forms_testing::FormsTest {
protected:
    // Which question the save asks depends on cs_shdj: the first one when documents are left
    // pending, the second when the save also checks them.
    const QString pendingQuestion =
        "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n（可在“待审核报损单”中修改并审核）";
    const QString directQuestion =
        "单据保存后将直接审核，是否确认保存？\r\n\r\n（审核后可在“报损查询”中取消审核）";

    // Calls the box's enter handler directly, so no keyboard focus is needed; a barcode and a
    // goods code are both accepted.
    void scan(TF_SampleLoss& form, const QString& code) {
        form.tBarcode->setText(code);
        form.tBarcodeEnter();
    }
    // An open form on its entry tab with the two goods scanned.
    void enterTwoLines(TF_SampleLoss& form) {
        // Activation ends on the pending tab, so the entry tab has to be chosen afterwards.
        form.runActivation();
        form.cxTab->setCurrentIndex(0);
        scan(form, "6901");
        scan(form, "G2");
    }
    // A pending document of one line, stored as the save stores it.
    void addPending(const QString& number, const QString& goods, double quantity) {
        // Written straight to the tables with a price of 1, so the amount equals the quantity. A
        // form sees it at its next activation.
        exec("insert into jxc_bsd (gl_djh, ck_sn, bs_bsrq, bs_status, bs_checker, bs_chkrq, u_sn, bs_note, "
             "a_name) "
             "values (?, '100001', ?, 0, '', '', '100001', '', 'admin')",
             {number, today()});
        exec("insert into jxc_bssp (gl_djh, g_sn, bs_sl, bs_dj, bs_zje, a_name) values (?, ?, ?, 1, ?, "
             "'admin')",
             {number, goods, quantity, quantity});
    }
    QString stockOf(const QString& goods) {
        return text("select kc_zsl from jxc_kcsp where g_sn=? and ck_sn='100001'", {goods});
    }
};

TEST_F(DocumentFormTest, ANewDocumentIsSavedPendingCheckedQueriedAndCancelled) {
    TF_SampleLoss form;
    form.runActivation();
    // The second argument is the running number within the day, so this is the first number of
    // today.
    const QString first = numberOn(QDate::currentDate(), 1);
    EXPECT_EQ(form.cxTab->currentIndex(), 1); // the pending tab first
    EXPECT_EQ(form.billNo(), first);
    EXPECT_EQ(form.lblBillNo->text(), first);
    EXPECT_EQ(form.comCk->currentText(), form.comCk->itemText(0));

    form.cxTab->setCurrentIndex(0);
    scan(form, "6901"); // by barcode
    scan(form, "G2");   // by code
    EXPECT_EQ(form.lineCount(), 2);
    EXPECT_TRUE(form.tBarcode->text().isEmpty());
    EXPECT_FALSE(form.btnModi->isHidden());
    // The lines are already in the table although no header has been saved yet.
    EXPECT_EQ(rowsOf("select gl_djh, g_sn, bs_sl, a_name from jxc_bssp order by id"),
              QStringList({first + "|G1|1|admin", first + "|G2|1|admin"}));

    form.tnote->setText("运输(破损)");
    messages_.answer(true);
    // One question is enough: one piece of each goods is covered by the stock, so the shortage
    // text does not come up.
    form.btnOKClick();
    EXPECT_EQ(messages_.texts(), QStringList{pendingQuestion});
    EXPECT_EQ(
        rowsOf("select gl_djh, ck_sn, bs_bsrq, bs_status, u_sn, bs_note, a_name, bs_checker from jxc_bsd"),
        QStringList({first + "|100001|" + today() + "|0|100001|运输(破损)|admin|"}));
    EXPECT_EQ(text("select log_note from jxc_log order by id desc limit 1"),
              "增加未审核商品报损单" + first + "，共2种商品");
    // The next document starts, and the pending tab lists the saved one.
    EXPECT_EQ(form.billNo(), numberOn(QDate::currentDate(), 2));
    EXPECT_EQ(form.lineCount(), 0);
    EXPECT_TRUE(form.btnModi->isHidden());
    EXPECT_EQ(form.cxTab->currentIndex(), 1);
    EXPECT_EQ(form.pendingNumber(), first);
    EXPECT_EQ(form.lblPendingNo->text(), "单据编号：" + first);
    EXPECT_EQ(form.Q_Shsp.recordCount(), 2);
    EXPECT_EQ(form.gridPending->footerText("gl_djh"), "记录数：1");

    // Cleared so that the next comparison holds just the messages of the check.
    messages_.clear();
    messages_.answer(true);
    form.checkSelectedClick();
    EXPECT_EQ(messages_.texts(), QStringList{"您确定要审核当前选中的单据吗！"});
    EXPECT_EQ(rowsOf("select bs_status, bs_checker, bs_chkrq from jxc_bsd"),
              QStringList({"1|admin|" + today()}));
    // The check takes the stock down by the line quantities: G1 from 10 to 9, G2 from 5 to 4.
    EXPECT_EQ(stockOf("G1"), "9");
    EXPECT_EQ(stockOf("G2"), "4");
    EXPECT_TRUE(form.pendingNumber().isEmpty());

    form.cxTab->setCurrentIndex(2);
    EXPECT_EQ(form.queryView(), QueryView::Bills);
    ASSERT_EQ(form.Q_Query.recordCount(), 1);
    EXPECT_EQ(form.queryNumber(), first);
    EXPECT_EQ(form.Q_QueryLines.recordCount(), 2);
    // The summary has one row per goods, and the lower grid follows the selected one; the document
    // number can still be read there.
    form.setQueryView(QueryView::Summary);
    EXPECT_EQ(form.Q_Query.recordCount(), 2);
    EXPECT_EQ(form.Q_QueryLines.recordCount(), 1); // the lines of the first goods
    EXPECT_EQ(form.queryNumber(), first);
    form.setQueryView(QueryView::Details);
    EXPECT_EQ(form.Q_Query.recordCount(), 2);

    messages_.clear();
    // Refused without a question, hence no queued answer: in this view a row does not stand for
    // one document.
    form.btnUncheckClick();
    EXPECT_EQ(messages_.texts(), QStringList{"取消审核操作只能在“单据表”进行。"});
    form.setQueryView(QueryView::Bills);
    messages_.answer(true);
    form.btnUncheckClick();
    // Cancelling the check gives the stock back, and the document leaves the query list, which
    // holds checked documents.
    EXPECT_EQ(text("select bs_status from jxc_bsd"), "0");
    EXPECT_EQ(stockOf("G1"), "10");
    EXPECT_EQ(form.Q_Query.recordCount(), 0);
}

TEST_F(DocumentFormTest, TheSaveRefusesInOrderAndWritesNothing) {
    TF_SampleLoss form;
    form.runActivation();
    form.cxTab->setCurrentIndex(0);
    // An entry without lines is refused before handler and stock are looked at.
    form.btnOKClick();
    EXPECT_EQ(messages_.texts(), QStringList{"没有报损商品，不能保存！"});

    scan(form, "G2");
    // Each scan adds a line of its own, so 1 + 5 scans make six lines of one piece against a stock
    // of five.
    for (int i = 0; i < 5; ++i)
        scan(form, "G2"); // six of five in stock
    const QString number = form.billNo();
    const QString before = snapshot();
    // The stock is short as well, yet the single message shows that the missing handler is
    // reported first.
    form.comUser->setCurrentIndex(-1);
    messages_.clear();
    form.btnOKClick();
    EXPECT_EQ(messages_.texts(), QStringList{"经办人不能为空！"});
    form.comUser->setCurrentIndex(0);

    const QString shortage = "该单据中至少一种商品库存不足，\r\n\r\n“G2”：报损将会出现负库存，是否继续？";
    messages_.clear();
    form.btnOKClick(); // negative stock not allowed: the text refuses
    business::systemParams().cs_kc = "1";
    messages_.answer(false);
    form.btnOKClick(); // allowed: the text asks, and No stops
    // Two answers are queued because two questions follow, first about the shortage and then about
    // the save.
    messages_.answer(true);
    messages_.answer(false);
    form.btnOKClick(); // Yes, then No to the save question
    // The four are the refusal, the shortage question answered No, the same question answered Yes,
    // and the save question.
    ASSERT_EQ(messages_.shown().size(), 4);
    EXPECT_EQ(messages_.shown()[0].kind, ui::MessageKind::Refusal);
    EXPECT_EQ(messages_.shown()[0].text, shortage);
    EXPECT_EQ(messages_.shown()[1].kind, ui::MessageKind::Question);
    EXPECT_EQ(messages_.shown()[3].text, pendingQuestion);
    // None of the four stopped saves may leave a trace, and the entry keeps its number and lines.
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(form.billNo(), number);
    EXPECT_EQ(form.lineCount(), 6);
}

TEST_F(DocumentFormTest, AFailureAfterTheHeaderInsertLeavesNothingBehind) {
    TF_SampleLoss form;
    enterTwoLines(form);
    const QString number = form.billNo();
    const QString before = snapshot();
    // The pending document's log row is written after its header.
    failChanges("insert", "jxc_log");
    messages_.answer(true);

    EXPECT_THROW(form.btnOKClick(), db::DbError);

    stopFailing();
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(form.billNo(), number);
    EXPECT_EQ(form.lineCount(), 2);
    // The button must be usable again after the exception, or the operator could not retry.
    EXPECT_TRUE(form.btnOK->isEnabled());
    // Once the fault is gone the same document saves.
    messages_.answer(true);
    form.btnOKClick();
    EXPECT_EQ(text("select count(*) from jxc_bsd where gl_djh=?", {number}), "1");
}

TEST_F(DocumentFormTest, CheckOnSaveChecksAtOnceAndAFailedCheckLeavesThePendingDocument) {
    business::systemParams().cs_shdj = ""; // empty counts as on in the document forms
    TF_SampleLoss form;
    enterTwoLines(form);
    const QString first = form.billNo();
    messages_.answer(true);
    form.btnOKClick();
    EXPECT_EQ(messages_.texts(), QStringList{directQuestion});
    EXPECT_EQ(text("select bs_status from jxc_bsd where gl_djh=?", {first}), "1");
    EXPECT_EQ(stockOf("G1"), "9");
    // The newest log row is that of the check, which runs after the save.
    EXPECT_EQ(text("select log_note from jxc_log order by id desc limit 1"), "审核商品报损单：" + first);

    form.cxTab->setCurrentIndex(0);
    scan(form, "G1");
    const QString second = form.billNo();
    // The stock update belongs to the check, which runs after the save has been completed; its
    // failure therefore undoes the check but not the stored document.
    failChanges("update", "jxc_kcsp");
    messages_.answer(true);
    EXPECT_THROW(form.btnOKClick(), db::DbError);
    stopFailing();
    // Saved and left pending, its stock untouched; the form went on to a new document.
    EXPECT_EQ(text("select bs_status from jxc_bsd where gl_djh=?", {second}), "0");
    EXPECT_EQ(stockOf("G1"), "9");
    EXPECT_NE(form.billNo(), second);
    EXPECT_EQ(form.lineCount(), 0);
}

TEST_F(DocumentFormTest, LinesGoUnderAFreshNumberWhenAnotherOperatorHoldsTheShownOne) {
    TF_SampleLoss form;
    form.runActivation();
    const QString shown = form.billNo();
    // A line of another operator without a header: the shown number looks free until the form
    // tries to use it.
    exec("insert into jxc_bssp (gl_djh, g_sn, bs_sl, a_name) values (?, 'G2', 1, '李四')", {shown});

    // The number is settled when the first line is written, so this is where the form notices the
    // conflict and moves on.
    scan(form, "G1");

    const QString fresh = numberOn(QDate::currentDate(), 2);
    EXPECT_EQ(form.billNo(), fresh);
    EXPECT_EQ(form.lblBillNo->text(), fresh);
    EXPECT_EQ(text("select gl_djh from jxc_bssp where a_name='admin'"), fresh);
    EXPECT_EQ(form.lineCount(), 1); // only the operator's own lines
}

// One clerk in two programs, both offered the same number before either wrote a line: each
// window's lines stay one document of their own, and the check deletes neither as a copy.
TEST_F(DocumentFormTest, TwoWindowsOfOneClerkNeverShareANumber) {
    // Two forms in one process play the two programs, with the same operator logged in to both.
    TF_SampleLoss first;
    TF_SampleLoss second;
    for (TF_SampleLoss* window : {&first, &second}) {
        window->runActivation();
        window->cxTab->setCurrentIndex(0);
    }
    // Activation only offers a number and reserves nothing, so both windows show the same one.
    ASSERT_EQ(first.billNo(), second.billNo());
    scan(first, "6901");
    // The first window's line has claimed the number by now, so the second takes the next one
    // before it writes.
    scan(second, "G2");
    EXPECT_NE(first.billNo(), second.billNo());
    EXPECT_EQ(first.lineCount(), 1);
    EXPECT_EQ(second.lineCount(), 1);
    const QString pending = second.billNo();
    const QString checked = first.billNo();

    messages_.answer(true);
    second.btnOKClick();
    // Changed between the two saves, so the second window's document stays pending while the first
    // window's is checked at once.
    business::systemParams().cs_shdj = "1";
    messages_.answer(true);
    first.btnOKClick();

    EXPECT_EQ(rowsOf("select gl_djh, bs_status from jxc_bsd order by id"),
              QStringList({pending + "|0", checked + "|1"}));
    EXPECT_EQ(rowsOf("select gl_djh, g_sn from jxc_bssp order by id"),
              QStringList({checked + "|G1", pending + "|G2"}));
    EXPECT_EQ(stockOf("G1"), "9");
    // G2 belongs to the pending document, which does not move stock.
    EXPECT_EQ(stockOf("G2"), "5");
    // Both holds are released once their documents are saved.
    EXPECT_EQ(text("select count(*) from jxc_numberhold"), "0");
}

TEST_F(DocumentFormTest, LeftoverLinesReappearAndTheBarcodePanelRefusesRepeats) {
    const QString number = numberOn(QDate::currentDate(), 1);
    // Planted without a hold row; the form takes the line over because it carries the operator's
    // own name and the number offered.
    exec("insert into jxc_bssp (gl_djh, g_sn, bs_sl, a_name) values (?, 'G1', 3, 'admin')", {number});
    TF_SampleLoss form;
    form.runActivation();
    EXPECT_EQ(form.lineCount(), 1);

    form.actNoRepeat->setChecked(true);
    // The stored line names G1 and the scan its barcode, so a repeat is found by the goods and not
    // by the typed text.
    scan(form, "6901");
    EXPECT_EQ(messages_.texts(),
              QStringList{"该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！"});
    EXPECT_TRUE(form.tBarcode->text().isEmpty());
    EXPECT_EQ(form.lineCount(), 1);
    scan(form, "nothing");
    EXPECT_EQ(messages_.texts().last(), "没有该商品！");

    form.setBarcodePanelVisible(false);
    // With the panel hidden, the command offers to show it.
    EXPECT_EQ(form.actBarcodePanel->text(), "显示条码输入面板(&T)");
}

TEST_F(DocumentFormTest, TheDateEntryAsksForALaterDateAndRenumbersOnLeaving) {
    TF_SampleLoss form;
    const QDate today = QDate::currentDate();
    enterTwoLines(form);
    const QString number = form.billNo();
    const QString later = today.addDays(3).toString("yyyy-MM-dd");
    const QString question = "您选择的日期：" + later + "，\r\n\r\n大于计算机的当前日期：" +
                             today.toString("yyyy-MM-dd") + "，\r\n\r\n确认继续吗？";

    // Queued before setDate, because the change of the date itself raises the question.
    messages_.answer(false);
    form.dateCg->setDate(today.addDays(3));
    EXPECT_EQ(messages_.texts(), QStringList{question});
    // After a No the box returns to today, and the entry state is 1; a Yes makes it 2, and leaving
    // the box resets it to 0.
    EXPECT_EQ(form.dateCg->date(), today);
    EXPECT_EQ(form.dateEntryState(), 1);
    form.dateCgExit(); // the same number when nobody saved one meanwhile
    EXPECT_EQ(form.dateEntryState(), 0);
    EXPECT_EQ(form.billNo(), number);
    EXPECT_EQ(form.lineCount(), 2);

    messages_.answer(true);
    form.dateCg->setDate(today.addDays(3));
    EXPECT_EQ(form.dateEntryState(), 2);
    // Leaving with an accepted date moves the entry to the first number of that date, and the two
    // stored lines go with it.
    form.dateCgExit();
    const QString moved = numberOn(today.addDays(3), 1);
    EXPECT_EQ(form.billNo(), moved);
    EXPECT_EQ(form.lineCount(), 2);
    EXPECT_EQ(text("select count(*) from jxc_bssp where gl_djh=?", {moved}), "2");
}

TEST_F(DocumentFormTest, ClosingWithLinesAsksToSaveDiscardOrStay) {
    TF_SampleLoss form;
    enterTwoLines(form);
    const QString number = form.billNo();
    const QString question = "当前单据还未保存，是否保存？";

    // Cancel keeps the entry open with its lines.
    messages_.answer(ui::Answer::Cancel);
    form.closeForm();
    EXPECT_EQ(messages_.texts(), QStringList{question});
    EXPECT_EQ(form.lineCount(), 2);

    // No discards the entry, which means deleting its lines from the table, since they were stored
    // while scanning.
    messages_.answer(ui::Answer::No);
    form.closeForm();
    EXPECT_EQ(text("select count(*) from jxc_bssp"), "0");

    enterTwoLines(form);
    // Two answers: Yes to saving on close, then Yes to the save question that follows.
    messages_.answer(ui::Answer::Yes);
    messages_.answer(true);
    form.closeForm();
    EXPECT_EQ(text("select count(*) from jxc_bsd where gl_djh=?", {number}), "1");
}

TEST_F(DocumentFormTest, PendingDocumentsAreDeletedRedatedAndCheckedAllPastRefusals) {
    const QDate today = QDate::currentDate();
    const QString short_ = numberOn(today, 1);
    const QString fine = numberOn(today, 2);
    const QString gone = numberOn(today, 3);
    // Six pieces against a stock of five, so this is the document that the check of all must
    // refuse. It stays in the list to the end of the test.
    addPending(short_, "G2", 6); // five in stock
    addPending(fine, "G1", 2);
    addPending(gone, "G1", 1);
    TF_SampleLoss form;
    form.runActivation();
    ASSERT_EQ(form.Q_Shdj.recordCount(), 3);

    // Deleting the last line of a document deletes its header.
    form.gridPending->setFocusedRow(2);
    // Makes sure that the row index hits the intended document before anything is deleted.
    ASSERT_EQ(form.pendingNumber(), gone);
    messages_.answer(true);
    form.btnDel2Click();
    EXPECT_EQ(text("select count(*) from jxc_bsd where gl_djh=?", {gone}), "0");
    EXPECT_EQ(form.Q_Shdj.recordCount(), 2);

    // The date change renumbers header and lines for the new date.
    ui::FormRegistry::instance().add("TF_ModiDate", [] {
        auto* dialog = new QDialog;
        (new QLabel(dialog))->setObjectName("gldjh");
        (new QDateEdit(dialog))->setObjectName("dateCg");
        return dialog;
    });
    const QDate earlier = today.addDays(-2);
    // On opening, the dialog already holds the selected document's number and date. The handler
    // enters new ones and accepts, and the form carries them over to header and lines.
    modals_.onShow("QDialog", [&](QDialog& dialog) {
        EXPECT_EQ(dialog.findChild<QLabel*>("gldjh")->text(), fine);
        EXPECT_EQ(dialog.findChild<QDateEdit*>("dateCg")->date(), today);
        dialog.findChild<QLabel*>("gldjh")->setText(numberOn(earlier, 1));
        dialog.findChild<QDateEdit*>("dateCg")->setDate(earlier);
        dialog.accept();
    });
    // With the third document deleted, row 1 is the second one.
    form.gridPending->setFocusedRow(1);
    form.btnModiDateClick();
    const QString redated = numberOn(earlier, 1);
    EXPECT_EQ(rowsOf("select gl_djh, bs_bsrq from jxc_bsd where gl_djh=?", {redated}),
              QStringList({redated + "|" + earlier.toString("yyyy-MM-dd")}));
    EXPECT_EQ(text("select count(*) from jxc_bssp where gl_djh=?", {redated}), "1");

    messages_.clear();
    messages_.answer(true);
    // A refusal does not end the run: the short document is reported and stays pending, and the
    // other one is still checked.
    form.btnCheckAllClick();
    EXPECT_EQ(
        messages_.texts(),
        QStringList(
            {"您的操作将审核当前列表中所有未审核的单据，确认吗？\r\n\r\n（如需审核某个单据，请按右键！）",
             "商品“G2”库存不足，不能报损！"}));
    EXPECT_EQ(text("select bs_status from jxc_bsd where gl_djh=?", {short_}), "0");
    EXPECT_EQ(text("select bs_status from jxc_bsd where gl_djh=?", {redated}), "1");
    // Just the redated document counts, 10 - 2 = 8; the deleted one was never checked.
    EXPECT_EQ(stockOf("G1"), "8");
    EXPECT_EQ(form.Q_Shdj.recordCount(), 1);

    messages_.clear();
    messages_.answer(true);
    // Removes the whole selected document with its lines, whereas btnDel2Click above worked on a
    // single line.
    form.btnDelete2Click();
    EXPECT_EQ(messages_.texts(), QStringList{"您确定要删除“待审核”单据吗！"});
    EXPECT_EQ(text("select count(*) from jxc_bsd where gl_djh=?", {short_}), "0");
    EXPECT_EQ(text("select count(*) from jxc_bssp where gl_djh=?", {short_}), "0");
    EXPECT_EQ(text("select log_note from jxc_log order by id desc limit 1"), "删除商品报损单：" + short_);
}

TEST_F(DocumentFormTest, F5SavesTheEntryDocumentFromEveryTab) {
    TF_SampleLoss form;
    form.runActivation();
    form.cxTab->setCurrentIndex(2);
    form.pressKey(Qt::Key_F5);
    // The refusal for an empty entry proves that the key reached the save although the query tab
    // was in front.
    EXPECT_EQ(messages_.texts(), QStringList{"没有报损商品，不能保存！"});
}

TEST_F(DocumentFormTest, TheQueryShortcutsSetThePeriodOfTheTextComparison) {
    TF_SampleLoss form;
    // Set before activation, since the default period is worked out from it: the first of the
    // month up to this day.
    form.setToday(QDate(2026, 3, 15));
    form.runActivation();
    form.cxTab->setCurrentIndex(2);
    EXPECT_EQ(form.date1->date(), QDate(2026, 3, 1));

    form.applyDateShortcut(int(ui::DateShortcut::LastMonth));
    EXPECT_EQ(form.date1->date(), QDate(2026, 2, 1));
    // This shortcut moves the beginning only; the end stays at the form's today.
    EXPECT_EQ(form.date2->date(), QDate(2026, 3, 15));
    form.applyDateShortcut(int(ui::DateShortcut::AllTime));
    const QVariantList bound = form.Q_Query.statement().values;
    // The bounds are bound as text, and the upper one includes the last second of its day, so
    // times on that day still match.
    EXPECT_TRUE(bound.contains("2000-01-01"));
    EXPECT_TRUE(bound.contains("9999-12-31 23:59:59"));
}

TEST_F(DocumentFormTest, RightsDecideTheCheckDateAndPriceCommands) {
    business::SystemParams& p = business::systemParams();
    // Both rights are withdrawn before the form exists, so that it starts up without them. The
    // amount column goes with them, while the quantity stays visible.
    p.canChangeBillDate = false;
    p.canSeeCostPrice = false;
    TF_SampleLoss form;
    enterTwoLines(form);
    EXPECT_FALSE(form.btnModiDate->isEnabled());
    EXPECT_FALSE(form.btnPrint2->isEnabled());
    EXPECT_FALSE(form.btnPrint3->isEnabled());
    EXPECT_FALSE(form.gridLines->column("bs_zje")->isVisible());
    EXPECT_TRUE(form.gridLines->column("bs_sl")->isVisible());
}

} // namespace

namespace {

// A kind form with the deviations a stocktaking or a two-kind form asks for.
class DeviatingForm : public sample::TF_SampleLoss {
public:
    // Public switches behind the two overrides below, so that a test can change the behaviour of a
    // form already built.
    bool dropLeftovers = false;
    bool askOnClose = true;
    void switchToOverflow() {
        // Starts from the loss kind and replaces the tables, fields and texts that the test looks
        // at; whatever is not replaced keeps its loss value.
        business::DocumentKind overflow = sample::lossKind();
        overflow.prefix = "BY";
        overflow.header = "jxc_byd";
        overflow.lines = "jxc_bysp";
        overflow.status = "by_status";
        overflow.date = "by_byrq";
        overflow.checker = "by_checker";
        overflow.checkDate = "by_chkrq";
        overflow.logSavePending = "增加未审核商品报溢单";
        // The local variable hides the method of the same name, so this-> is required.
        forms::DocumentTexts texts = this->texts();
        texts.entryTab = "报溢单";
        forms::DocumentColumns columns = this->columns();
        columns.note = "by_note";
        columns.lineQuantity = "by_sl";
        columns.linePrice = "by_dj";
        columns.lineAmount = "by_zje";
        setKind(overflow, texts, columns);
    }

protected:
    // Consulted during activation, so a change of the switch takes effect at the next one.
    bool keepsLeftoverLines() const override { return !dropLeftovers; }
    bool asksToSaveOnClose() const override { return askOnClose; }
};

TEST_F(DocumentFormTest, AKindMayDropLeftoverLinesCloseWithoutAskingAndSwitchKinds) {
    const QString number = numberOn(QDate::currentDate(), 1);
    exec("insert into jxc_bssp (gl_djh, g_sn, bs_sl, a_name) values (?, 'G1', 3, 'admin')", {number});
    exec("insert into jxc_bssp (gl_djh, g_sn, bs_sl, a_name) values (?, 'G2', 3, '李四')", {number});
    DeviatingForm form;
    form.dropLeftovers = true;
    form.askOnClose = false;
    form.runActivation();
    EXPECT_EQ(form.lineCount(), 0);
    EXPECT_EQ(rowsOf("select a_name from jxc_bssp"), QStringList{"李四"}); // other operators' lines stay

    scan(form, "G1");
    form.switchToOverflow();
    EXPECT_EQ(form.cxTab->tabText(0), "报溢单");
    EXPECT_TRUE(form.billNo().startsWith("BY"));
    scan(form, "G2");
    // The line lies in the new kind's table under its own column names, and the G1 line scanned
    // before the switch did not come along.
    EXPECT_EQ(rowsOf("select gl_djh, g_sn, by_sl, by_dj from jxc_bysp"),
              QStringList({form.billNo() + "|G2|1|1"}));
    messages_.answer(true);
    form.btnOKClick();
    EXPECT_EQ(text("select count(*) from jxc_byd where by_status=0"), "1");
    EXPECT_EQ(text("select log_note from jxc_log order by id desc limit 1").left(10), "增加未审核商品报溢单");

    // An unsaved line is present, so the close would ask for a document that had to be kept.
    scan(form, "G1");
    messages_.clear();
    form.closeForm();
    EXPECT_TRUE(messages_.texts().isEmpty());
}

// Two entries of the clerk, yesterday's and today's, each held by a window of a program that has
// ended: the next windows take them over one by one under their own number and date, then go on
// to a fresh number; a form that keeps no lines removes them.
TEST_F(DocumentFormTest, EntriesOfAnEndedProgramAreTakenOverOrRemoved) {
    const QDate today = QDate::currentDate();
    // The third number of today, so the number after it is the fourth and not the first free one.
    const QString older = numberOn(today.addDays(-1), 1);
    const QString newer = numberOn(today, 3);
    // Restores the same starting point twice: one line per number, and a hold whose owner is no
    // longer running.
    const auto leaveEntries = [&] {
        exec("delete from jxc_bssp");
        exec("delete from jxc_numberhold");
        for (const QString& number : {older, newer}) {
            exec("insert into jxc_bssp (gl_djh, g_sn, bs_sl, a_name) values (?, 'G1', 2, 'admin')", {number});
            exec("insert into jxc_numberhold (gl_djh, hold_key, a_name, hold_time, hold_owner) values (?, ?, "
                 "'admin', '2024-03-06 08:00:00', 'an ended program')",
                 {number, "window of " + number});
        }
    };
    leaveEntries();
    DeviatingForm form;
    form.runActivation();
    form.cxTab->setCurrentIndex(0);
    // The older entry comes first and brings its date along, so the document is dated yesterday.
    EXPECT_EQ(form.billNo(), older);
    EXPECT_EQ(form.billDate(), today.addDays(-1));
    EXPECT_EQ(form.lineCount(), 1);
    messages_.answer(true);
    // Each save starts the next entry, and a remaining leftover takes precedence over a fresh
    // number.
    form.btnOKClick();
    EXPECT_EQ(form.billNo(), newer);
    EXPECT_EQ(form.lineCount(), 1);
    messages_.answer(true);
    form.btnOKClick();
    EXPECT_EQ(rowsOf("select gl_djh, bs_bsrq from jxc_bsd order by id"),
              QStringList({older + "|" + today.addDays(-1).toString("yyyy-MM-dd"),
                           newer + "|" + today.toString("yyyy-MM-dd")}));
    EXPECT_EQ(form.billNo(), numberOn(today, 4));
    EXPECT_EQ(form.lineCount(), 0);
    EXPECT_EQ(text("select count(*) from jxc_numberhold"), "0");

    // Without the saved documents and their lines, the numbering of today begins again at 1.
    exec("delete from jxc_bsd");
    leaveEntries();
    // The same form, activated again, now deletes both leftovers with their holds instead of
    // taking one over.
    form.dropLeftovers = true;
    form.runActivation();
    EXPECT_EQ(form.billNo(), numberOn(today, 1));
    EXPECT_EQ(text("select count(*) from jxc_bssp"), "0");
    EXPECT_EQ(text("select count(*) from jxc_numberhold"), "0");
}

// Two entries of the clerk, each with its own goods, left by windows of programs that ended:
// each next window takes over one of them whole and says which, never both at once.
TEST_F(DocumentFormTest, EachNewWindowTakesOverOneEndedEntryAndSaysSo) {
    const QString first = numberOn(QDate::currentDate(), 1);
    const QString second = numberOn(QDate::currentDate(), 2);
    // The goods differ so that a mix of the two entries would show up in the lines.
    for (const auto& [number, goods] : {std::pair{first, "G1"}, std::pair{second, "G2"}}) {
        exec("insert into jxc_bssp (gl_djh, g_sn, bs_sl, a_name) values (?, ?, 2, 'admin')", {number, goods});
        exec("insert into jxc_numberhold (gl_djh, hold_key, a_name, hold_time, hold_owner) values (?, ?, "
             "'admin', '2024-03-06 08:00:00', 'an ended program')",
             {number, "window of " + number});
    }
    TF_SampleLoss one;
    one.runActivation();
    one.cxTab->setCurrentIndex(0);
    // Opened after the first window has taken over its entry, which is thereby held by a running
    // program again; the second entry is what remains.
    TF_SampleLoss other;
    other.runActivation();
    other.cxTab->setCurrentIndex(0);

    EXPECT_EQ(one.billNo(), first);
    EXPECT_EQ(one.Q_Lines.data().textAt(0, one.Q_Lines.data().columnIndex("g_sn")), "G1");
    EXPECT_EQ(one.lineCount(), 1);
    EXPECT_FALSE(one.lblRecovered->isHidden());
    EXPECT_EQ(one.lblRecovered->text(), "已恢复上次未保存的单据 " + first);
    EXPECT_EQ(other.billNo(), second);
    EXPECT_EQ(other.lineCount(), 1);
    EXPECT_EQ(other.Q_Lines.data().textAt(0, other.Q_Lines.data().columnIndex("g_sn")), "G2");
    EXPECT_EQ(other.lblRecovered->text(), "已恢复上次未保存的单据 " + second);

    messages_.answer(true);
    one.btnOKClick();
    // The save of one window leaves the lines of the other untouched.
    EXPECT_EQ(rowsOf("select gl_djh, g_sn from jxc_bssp order by id"),
              QStringList({first + "|G1", second + "|G2"}));
    EXPECT_EQ(text("select gl_djh from jxc_bsd"), first);
    // The next document of the window is a new one again.
    EXPECT_EQ(one.billNo(), numberOn(QDate::currentDate(), 3));
    EXPECT_TRUE(one.lblRecovered->isHidden());
}

// One clerk in two programs, both offered the same number: the first writes a line and its
// program ends. The second program's first line does not join the entry left behind; the next
// window takes that one over.
TEST_F(DocumentFormTest, AWindowOpenWhenAnotherProgramEndedKeepsItsLinesApart) {
    TF_SampleLoss ended;
    TF_SampleLoss open;
    for (TF_SampleLoss* window : {&ended, &open}) {
        window->runActivation();
        window->cxTab->setCurrentIndex(0);
    }
    const QString shown = ended.billNo();
    ASSERT_EQ(open.billNo(), shown);
    scan(ended, "6901");
    // The form object lives on; rewriting the owner of its hold makes it look like one left by an
    // ended program.
    exec("update jxc_numberhold set hold_owner='an ended program' where gl_djh=?", {shown});

    // This window still shows the number it was offered. Its first line must neither be written
    // under that number nor take over the entry behind it.
    scan(open, "G2");

    EXPECT_EQ(open.billNo(), numberOn(QDate::currentDate(), 2));
    EXPECT_EQ(open.lineCount(), 1);
    EXPECT_EQ(rowsOf("select gl_djh, g_sn from jxc_bssp order by id"),
              QStringList({shown + "|G1", open.billNo() + "|G2"}));
    TF_SampleLoss next;
    next.runActivation();
    next.cxTab->setCurrentIndex(0);
    // Being new, this window may take over the leftover and does.
    EXPECT_EQ(next.billNo(), shown);
    EXPECT_EQ(next.lineCount(), 1);
    EXPECT_EQ(next.lblRecovered->text(), "已恢复上次未保存的单据 " + shown);
}

TEST_F(DocumentFormTest, AnActivationThatThePrinterDialogBringsKeepsTheDocument) {
    // A layout with a single text element is enough for the print command to get as far as the
    // printer dialog.
    report::Template layout;
    report::Band band;
    report::Element date;
    date.rect = QRectF(0, 0, 50, 5);
    date.text = "[jhDate]";
    band.elements.append(date);
    layout.bands.append(band);
    QDir().mkpath(path("report"));
    QFile file(path("report/bsd.fr3"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(report::writeTemplate(layout));
    // Closed so that the content is on disk before the form reads the template.
    file.close();

    TF_SampleLoss form;
    enterTwoLines(form);
    const QString number = form.billNo();
    form.tnote->setText("留着");
    // Activating the form from inside the dialog imitates the activation a closing printer dialog
    // brings. Without the flag it would switch to the pending tab, as every ordinary activation
    // does.
    modals_.onShow("QPrintDialog", [&](QDialog& dialog) {
        EXPECT_TRUE(form.returningFromPrint());
        form.runActivation();
        dialog.reject();
    });
    form.btnPrintClick();
    EXPECT_EQ(modals_.shown(), QStringList{"QPrintDialog"});
    EXPECT_EQ(form.billNo(), number);
    EXPECT_EQ(form.tnote->text(), "留着");
    EXPECT_EQ(form.cxTab->currentIndex(), 0);
    // The flag must be cleared after a rejected dialog too, or the next real activation would be
    // skipped.
    EXPECT_FALSE(form.returningFromPrint());
}

TEST_F(DocumentFormTest, TheGridsShowTheDeclaredColumnsOnly) {
    TF_SampleLoss form;
    enterTwoLines(form);
    QStringList fields;
    for (ui::GridColumn* column : form.gridLines->shownColumns())
        fields << column->fieldName();
    EXPECT_EQ(fields, QStringList({"g_sn", "g_name", "bs_sl", "bs_dj", "bs_zje"}));
    // Two lines of one piece each.
    EXPECT_EQ(form.gridLines->footerText("bs_sl"), "2.00");
    EXPECT_EQ(form.gridLines->text(0, "g_name"), "螺丝");
}

} // namespace

namespace {

TEST_F(DocumentFormTest, ThePendingSearchMatchesNumbersNotesAndWarehousesWithinTheBinding) {
    const QDate today = QDate::currentDate();
    addPending(numberOn(today, 1), "G1", 1);
    addPending(numberOn(today, 2), "G2", 1);
    // Moves the second document to the other warehouse and gives it the one note with an
    // underscore, so the two can be told apart by note and by warehouse.
    exec("update jxc_bsd set ck_sn='100002', bs_note='盘亏_补录' where gl_djh=?", {numberOn(today, 2)});
    TF_SampleLoss form;
    form.runActivation();
    struct Case {
        QString typed;
        int listed;
    };
    // The underscore counts as itself and not as a wildcard, or it would list both. An empty box
    // sets no condition.
    for (const Case& c : QList<Case>{{"配料", 1}, {"plck", 1}, {"ZC", 1}, {"_", 1}, {"10001", 1}, {"", 2}}) {
        SCOPED_TRACE(c.typed.toStdString());
        form.tSearch->setText(c.typed);
        form.btnSearch2Click();
        EXPECT_EQ(form.Q_Shdj.recordCount(), c.listed);
    }

    // Bound to the main warehouse only, the operator sees its documents only.
    exec("update jxc_ckxx set ck_asn='' where ck_sn='100002'");
    business::systemParams().cs_cgyh = "True";
    logIn("100001", "admin", "100002");
    form.tSearch->clear();
    form.runActivation();
    EXPECT_EQ(form.comCk->count(), 1);
    EXPECT_EQ(form.Q_Shdj.recordCount(), 1);
    EXPECT_EQ(form.pendingNumber(), numberOn(today, 1));
}

} // namespace

namespace {

TEST_F(DocumentFormTest, TheSharedDialogsFindTheHandlerAndNoteBoxesUnderTheEntryTag) {
    // The boxes are looked up by tag and purpose without a pointer to the form, which is how a
    // shared dialog can reach the document it was opened from.
    TF_SampleLoss form;
    form.runActivation();
    EXPECT_EQ(ui::callerBox("bs", ui::CallerBox::Handler), form.comUser);
    EXPECT_EQ(ui::callerBox("bs", ui::CallerBox::Note), form.tnote);
}

} // namespace

namespace {

TEST_F(DocumentFormTest, TheLowerGridsKeepTheirFixedHeightUpTo650PixelsAndGrowAboveIt) {
    TF_SampleLoss form;
    struct Case {
        int formHeight;
        int gridHeight;
    };
    // Above 650 the expected heights fit half the form height in whole pixels less 166: 651 gives
    // 325 - 166 = 159, while 900 and 901 both give 450 - 166 = 284. Either side of the limit is
    // covered.
    for (const Case& c : std::vector<Case>{{600, 209}, {650, 209}, {651, 159}, {900, 284}, {901, 284}}) {
        SCOPED_TRACE(c.formHeight);
        // Sent straight to the form, so the handler runs at once and the window need not be shown.
        QResizeEvent event(QSize(1000, c.formHeight), QSize());
        QApplication::sendEvent(&form, &event);
        // Equal minimum and maximum are what fix the height, so both have to be set.
        EXPECT_EQ(form.gridPendingLines->minimumHeight(), c.gridHeight);
        EXPECT_EQ(form.gridPendingLines->maximumHeight(), c.gridHeight);
    }
}

} // namespace
