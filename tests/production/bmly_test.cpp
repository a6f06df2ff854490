/*
 * Drives the requisition and return forms by calling their handlers directly, then compares the
 * document, stock, ledger and log tables with the expected rows. A document's lines are scanned or
 * picked, saved as pending and then checked from the list on the second tab, after which the stock
 * is compared; with cs_shdj set to 1 the save checks at once. Dialog hooks and replies to
 * questions are queued before the click that raises them, so their order must follow the order of
 * the dialogs and questions. The return tests start from a checked requisition, because a return
 * is limited by what remains of it.
 */
#include "business/datareset.h"
#include "business/stock.h"
#include "forms/formstesting.h"
#include "masterdata/masterdataforms.h"
#include "platform/ui/combo.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/grid.h"
#include "production/bmly.h"
#include "production/bmly_add.h"
#include "production/bmly_sele.h"
#include "production/bmth.h"
#include "production/bmth_add.h"
#include "production/bmth_sele.h"
#include "production/productionforms.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

using production::TF_Bmly;
using production::TF_Bmly_Add;
using production::TF_Bmly_Sele;
using production::TF_Bmth;
using production::TF_Bmth_Add;
using production::TF_Bmth_Sele;

const char* const W1 = "100001";

// Through the forms: W1 holds G 8 at 2.50 (barcode 6903, its opening row in the ledger) beside
// G1 10 and G2 5; negative stock refused, pending saves.
class RequisitionForms : public forms_testing::FormsTest {
protected:
    // The 8 pieces of G are entered three times, as the goods total, the warehouse row and the
    // opening ledger row, and these must agree: 8 at 2.5 gives the 20 in the ledger. The ledger
    // row is dated yesterday, so it precedes whatever a test posts today.
    void SetUp() override {
        FormsTest::SetUp();
        production::registerProductionForms();
        business::systemParams().cs_zjews = "0";
        addGoods("G", "手套", "6903", 2.5);
        exec("update jxc_goods set g_kc=8 where g_sn='G'");
        exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) values ('G', ?, 8, 8, 2.5)", {W1});
        exec("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_dj, gl_zje, gl_je, "
             "gl_kc, gl_pjjj, gl_kczje, gl_sqsl, gl_sqje) values ('qc', 'QC1', ?, 'G', ?, 8, 2.5, 20, 20, 8, "
             "2.5, 20, 0, 0)",
             {QDate::currentDate().addDays(-1).toString("yyyy-MM-dd"), W1});
        business::ensureStockRows(today().left(7));
    }
    TF_Bmly& requisitions() { return *ui::FormRegistry::instance().formAs<TF_Bmly>("TF_Bmly"); }
    TF_Bmth& returns() { return *ui::FormRegistry::instance().formAs<TF_Bmth>("TF_Bmth"); }
    // Setting the text alone does not enter the code, so the handler of the Enter key is called
    // after it.
    void scan(TF_Bmly& form, const QString& code) {
        form.tBarcode->setText(code);
        form.tBarcodeEnter();
    }
    // A requisition of G saved and checked through the form; its number.
    QString drawn(double quantity) {
        // The number is read after activation and before the save, and stays the key by which the
        // tests find the document once the form has moved on.
        TF_Bmly& f = requisitions();
        f.runActivation();
        const QString number = f.billNo();
        scan(f, "6903");
        // The hook waits for the editor that btnModiClick opens; queued after that click it would
        // come too late. It replaces the scanned quantity with the one asked for.
        modals_.onShow("TF_Bmly_Sele", [quantity](QDialog& dialog) {
            auto& editor = static_cast<TF_Bmly_Sele&>(dialog);
            editor.tsl->setValue(quantity);
            editor.btnOKClick();
        });
        f.gridLines->setFocusedRow(0);
        f.btnModiClick();
        // The first reply confirms the save, which leaves the document pending. The second
        // confirms the check on the list tab, and that is what takes the goods out of stock.
        messages_.answer(true);
        f.btnOKClick();
        f.cxTab->setCurrentIndex(1);
        messages_.answer(true);
        f.checkSelectedClick();
        return number;
    }
    // Gives both stock figures of the one row as text, so 5 drawn from 8 reads "3|3".
    QString stockOfG() {
        return rowsOf("select kc_sl, kc_zsl from jxc_kcsp where g_sn='G' and ck_sn=?", {W1}).join(";");
    }
};

TEST_F(RequisitionForms, ARequisitionIsScannedEditedSavedAndCheckedFromTheList) {
    TF_Bmly& f = requisitions();
    f.runActivation();
    EXPECT_TRUE(f.billNo().startsWith("LY"));
    EXPECT_TRUE(f.btnUser->isHidden());
    // The helper activates the form again and returns the number it then finds, so the checks
    // below use that number and not one read earlier.
    const QString number = drawn(5);
    // The line is worth 5 at 2.5, which is 12.5, and the header carries the same sum. The last
    // column is 1 for a requisition; a return line has -1 there.
    EXPECT_EQ(rowsOf("select g_sn, ly_sl, ly_dj, ly_zje, ly_flag from jxc_bmlysp where gl_djh=?", {number}),
              QStringList{"G|5|2.5|12.5|1"});
    EXPECT_EQ(rowsOf("select de_sn, ly_zje, ly_status, ly_flag from jxc_bmlyd where gl_djh=?", {number}),
              QStringList{text("select de_sn from jxc_dept order by id limit 1") + "|12.5|1|1"});
    EXPECT_TRUE(
        messages_.texts().contains("单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”"
                                   "状态的领用单，可以在“待审核领\r\n\r\n用单”面板中，进行修改及审核操作！"));
    EXPECT_EQ(rowsOf("select log_note from jxc_log order by id"),
              (QStringList{"增加未审核部门领用单" + number + "，共1种商品",
                           "增加已审核部门领用单" + number + "，共1种商品"}));
    EXPECT_EQ(stockOfG(), "3|3");
    EXPECT_TRUE(f.pendingNumber().isEmpty());

    // The query tab lists the checked line.
    f.cxTab->setCurrentIndex(2);
    ASSERT_EQ(f.gridQuery->shownRowCount(), 1);
    EXPECT_EQ(f.gridQuery->value(0, "gl_djh").toString(), number);
    EXPECT_EQ(f.gridQuery->value(0, "ly_sl").toDouble(), 5);
}

// Two lines of the same goods are used so that the deletion can be seen to take the focused line
// and not every line of G.
TEST_F(RequisitionForms, AShortageRefusalKeepsTheFormAndItsLinesAndTheSearchFindsANumber) {
    TF_Bmly& f = requisitions();
    f.runActivation();
    const QString number = f.billNo();
    scan(f, "6903");
    scan(f, "6903");
    for (int row = 0; row < 2; ++row) {
        modals_.onShow("TF_Bmly_Sele", [](QDialog& dialog) {
            auto& editor = static_cast<TF_Bmly_Sele&>(dialog);
            // Each editor still shows 8 in stock, also for the second line, and 4.5 passes without
            // a message although the two lines together come to 9.
            EXPECT_EQ(editor.gkc->text(), "8");
            editor.tsl->setValue(4.5);
            editor.btnOKClick();
        });
        f.gridLines->setFocusedRow(row);
        f.btnModiClick();
    }
    EXPECT_TRUE(messages_.texts().isEmpty());
    // The stock falls behind the form's back, to 3, after the lines were accepted. The save must
    // look at the stock again: each line of 4.5 now exceeds it.
    exec("update jxc_kcsp set kc_sl=3 where g_sn='G' and ck_sn=?", {W1});
    messages_.clear();
    f.btnOKClick();
    EXPECT_EQ(messages_.texts(), QStringList{"该单据中至少一种商品库存不足，\r\n\r\n“G”：不能领用！"});
    // A refusal costs the operator nothing: the number and both lines stay on the form, and no
    // header has been written.
    EXPECT_EQ(f.billNo(), number);
    EXPECT_EQ(f.lineCount(), 2);
    EXPECT_EQ(text("select count(*) from jxc_bmlyd"), "0");

    // The chosen line goes, the other of the same goods stays; the rest is saved pending.
    f.gridLines->setFocusedRow(0);
    messages_.answer(true);
    f.btnDelClick();
    EXPECT_EQ(f.lineCount(), 1);
    // With 8 in stock again the remaining line of 4.5 fits, and 4.5 at 2.5 gives the 11.25 saved
    // below.
    exec("update jxc_kcsp set kc_sl=8 where g_sn='G' and ck_sn=?", {W1});
    f.tnote->setText("车间");
    messages_.answer(true);
    f.btnOKClick();
    EXPECT_EQ(text("select ly_zje from jxc_bmlyd where gl_djh=?", {number}), "11.25");
    f.cxTab->setCurrentIndex(1);
    // The search finds the document by its number and by its note. LY9 matches neither, and the
    // selection must then be empty instead of staying on the document found before.
    for (const QString& key : {number, QString("车间"), QString("LY9")}) {
        f.tSearch->setText(key);
        f.btnSearch2Click();
        EXPECT_EQ(f.pendingNumber(), key == "LY9" ? QString() : number) << key.toStdString();
    }
}

// G has 8 in stock while G1 and G2 have none. With cs_kc at 1 a shortage is asked about, not
// refused, and two short goods must still raise a single question.
TEST_F(RequisitionForms, OneStockQuestionCoversAWholeSelectionOfThePicker) {
    exec("update jxc_kcsp set kc_sl=0 where g_sn in ('G1', 'G2')");
    business::systemParams().cs_kc = "1";
    for (const bool yes : {true, false}) {
        TF_Bmly& f = requisitions();
        f.runActivation();
        messages_.clear();
        modals_.onShow("TF_Bmly_Add", [this, yes](QDialog& dialog) {
            auto& picker = static_cast<TF_Bmly_Add&>(dialog);
            ASSERT_EQ(picker.grid()->shownRowCount(), 3);
            messages_.answer(yes);
            picker.grid()->selectAll();
            picker.btnSeleClick();
            picker.btnOK->click();
        });
        f.btnAddClick();
        EXPECT_EQ(messages_.texts(),
                  QStringList{"领用数量不能大于库存数量，领用后将产生负库存，继续领用吗?"});
        // Yes takes all three goods; No drops the two short ones and keeps G. In both cases the
        // staging table ends empty.
        EXPECT_EQ(f.lineCount(), yes ? 3 : 1);
        EXPECT_EQ(text("select count(*) from jxc_tempspxf"), "0");
        // The lines were never saved under a header, so they are removed here to let the second
        // pass count from nothing.
        exec("delete from jxc_bmlysp");
    }
}

// The same operator at a second workstation has G staged there: this program's picker and its
// line editor neither show, change, copy nor empty that row; its own rows carry the picker's
// key and the document's lines the operator's name.
TEST_F(RequisitionForms, TheOperatorsStagingInAnotherProgramStaysApart) {
    // The key joins the operator with an identifier of the other program, so the same operator
    // name yields a different key here.
    const QString elsewhere = business::workRowsKeyOf("admin", "3c3c3c3c-1111-4222-8333-444455556666");
    exec("insert into jxc_tempspxf (g_sn, ts_dj, ts_sl, ts_zje, ts_dzl, t_ph, a_name) "
         "values ('G', 2.5, 7, 17.5, 0, '', ?)",
         {elsewhere});
    TF_Bmly& f = requisitions();
    f.runActivation();
    const QString number = f.billNo();
    int shown = -1;
    QStringList staged;
    QString key;
    modals_.onShow("TF_Bmly_Add", [&, this](QDialog& dialog) {
        auto& picker = static_cast<TF_Bmly_Add&>(dialog);
        key = picker.workingKey();
        shown = picker.workingRowCount();
        // The two hooks are used in the order they are queued: the selection takes 1, then the
        // change of the staged row takes 2, which is the quantity expected later.
        for (const double quantity : {1.0, 2.0})
            modals_.onShow("TF_Bmly_Sele", [quantity](QDialog& editor) {
                static_cast<TF_Bmly_Sele&>(editor).tsl->setValue(quantity);
                static_cast<TF_Bmly_Sele&>(editor).btnOKClick();
            });
        // G is looked up by its code, so the test does not depend on the order of the picker's
        // rows.
        for (int row = 0; row < picker.grid()->shownRowCount(); ++row)
            if (picker.grid()->value(row, "g_sn").toString() == "G") picker.grid()->setFocusedRow(row);
        picker.btnSeleClick();
        picker.workingGrid()->setFocusedRow(0);
        picker.changeWorking();
        // Read before OK, because OK moves the picker's own rows to the document and clears them
        // from the staging table.
        staged = rowsOf("select g_sn, ts_sl, a_name from jxc_tempspxf where a_name<>?", {elsewhere});
        picker.btnOK->click();
    });
    f.btnAddClick();
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(staged, QStringList{"G|2|" + key});
    EXPECT_EQ(rowsOf("select g_sn, ly_sl, a_name from jxc_bmlysp where gl_djh=?", {number}),
              QStringList{"G|2|admin"});
    messages_.answer(true);
    f.btnOKClick();
    EXPECT_EQ(text("select count(*) from jxc_bmlyd where gl_djh=?", {number}), "1");
    // Saving and closing are both behind us when the table is read, so the row of 7 has outlived
    // each point at which this program clears its staging.
    f.closeForm();
    EXPECT_EQ(rowsOf("select g_sn, ts_sl, a_name from jxc_tempspxf"), QStringList{"G|7|" + elsewhere});
}

TEST_F(RequisitionForms, AReturnIsEnteredAgainstTheRequisitionAndTheRestIsReturnedOrWrittenOff) {
    const QString ly = drawn(5);
    const QString department = text("select de_sn from jxc_bmlyd where gl_djh=?", {ly});
    TF_Bmth& f = returns();
    f.runActivation();
    EXPECT_TRUE(f.billNo().startsWith("LT"));
    EXPECT_FALSE(f.barcodePanelVisible());
    f.comDept->setCurrentIndex(
        f.comDept->findText(text("select de_name from jxc_dept where de_sn=?", {department})));
    modals_.onShow("TF_Bmth_Add", [this](QDialog& dialog) {
        auto& picker = static_cast<TF_Bmth_Add&>(dialog);
        ASSERT_EQ(picker.grid()->shownRowCount(), 1);
        modals_.onShow("TF_Bmth_Sele", [](QDialog& line) {
            auto& editor = static_cast<TF_Bmth_Sele&>(line);
            // The editor offers the whole remainder of 5. The 5.5 is refused with a message and
            // leaves the editor usable, so the same hook can then enter 2.
            EXPECT_DOUBLE_EQ(editor.tsl->value(), 5);
            editor.tsl->setValue(5.5);
            editor.btnOKClick();
            editor.tsl->setValue(2);
            editor.btnOKClick();
        });
        picker.grid()->setFocusedRow(0);
        picker.btnSeleClick();
        picker.btnOK->click();
    });
    f.btnAddClick();
    EXPECT_TRUE(messages_.texts().contains("退回数量不能大于剩余数量！"));
    const QString lt = f.billNo();
    // The line keeps a positive quantity and amount, 2 at 2.5 making 5, and marks the return by -1
    // and by the requisition's number. The header has the amount negative, -5.
    EXPECT_EQ(
        rowsOf("select g_sn, ly_sl, ly_dj, ly_zje, ly_flag, gl_djh2 from jxc_bmlysp where gl_djh=?", {lt}),
        QStringList{"G|2|2.5|5|-1|" + ly});
    messages_.answer(true);
    f.btnOKClick();
    EXPECT_EQ(text("select ly_zje from jxc_bmlyd where gl_djh=?", {lt}), "-5");
    EXPECT_EQ(text("select log_note from jxc_log order by id desc limit 1"),
              "增加未审核部门退回单" + lt + "，共1种商品");
    f.cxTab->setCurrentIndex(1);
    ASSERT_EQ(f.pendingNumber(), lt);
    messages_.answer(true);
    f.checkSelectedClick();
    // Stock goes from 3 to 5, and the 2 returned are added up on the requisition's own line, which
    // leaves 3 of its 5 outstanding.
    EXPECT_EQ(stockOfG(), "5|5");
    EXPECT_EQ(text("select ly_hhsl from jxc_bmlysp where gl_djh=?", {ly}), "2");

    // The awaiting tab: 3 still out; the whole return, or the write-off instead.
    f.cxTab->setCurrentIndex(2);
    ASSERT_EQ(f.gridQuery->shownRowCount(), 1);
    EXPECT_EQ(f.gridQuery->value(0, "ly_sysl").toDouble(), 3);
    const QString before = snapshot();
    // No to the write-off must change nothing in the database, hence the snapshot on either side.
    messages_.answer(false);
    f.btnQxthClick();
    EXPECT_EQ(snapshot(), before);
    // The full return brings the form back to its first tab with a new document for the
    // outstanding 3, worth 7.5. Its line points at the requisition line through id2, and the
    // department is carried over.
    f.btnZdthClick();
    EXPECT_EQ(f.cxTab->currentIndex(), 0);
    const QString whole = f.billNo();
    EXPECT_EQ(rowsOf("select g_sn, ly_sl, ly_zje, id2 from jxc_bmlysp where gl_djh=?", {whole}),
              QStringList{"G|3|7.5|" + text("select id from jxc_bmlysp where gl_djh=?", {ly})});
    EXPECT_EQ(ui::comboCode(f.comDept), department);
    // From here the save also checks, so one reply is enough: 2 and 3 make the 5 returned, stock
    // is back at 8, and nothing is left awaiting.
    business::systemParams().cs_shdj = "1";
    messages_.answer(true);
    f.btnOKClick();
    EXPECT_EQ(text("select ly_hhsl from jxc_bmlysp where gl_djh=?", {ly}), "5");
    EXPECT_EQ(stockOfG(), "8|8");
    f.cxTab->setCurrentIndex(2);
    EXPECT_EQ(f.gridQuery->shownRowCount(), 0);
}

TEST_F(RequisitionForms, TheWriteOffEndsTheRequisitionWithoutMovingStock) {
    const QString ly = drawn(5);
    TF_Bmth& f = returns();
    f.runActivation();
    f.cxTab->setCurrentIndex(2);
    ASSERT_EQ(f.gridQuery->shownRowCount(), 1);
    // The stock and the row counts of ledger and log are joined into one text, so a single
    // comparison shows that the write-off touched none of them.
    const QString stock =
        stockOfG() + text("select count(*) from jxc_goodslist") + text("select count(*) from jxc_log");
    messages_.answer(true);
    f.btnQxthClick();
    // The 5 are recorded as written off in a column apart from the returned quantity, and that
    // alone takes the line off the awaiting tab.
    EXPECT_EQ(text("select ly_qxsl from jxc_bmlysp where gl_djh=?", {ly}), "5");
    EXPECT_EQ(f.gridQuery->shownRowCount(), 0);
    EXPECT_EQ(stockOfG() + text("select count(*) from jxc_goodslist") + text("select count(*) from jxc_log"),
              stock);
}

} // namespace
