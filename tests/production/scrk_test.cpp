/*
 * Drives the production receipt and return forms as an operator would, by scanning, picking,
 * editing, saving and checking, and then reads the database to see what was stored. Message boxes
 * and dialogs open in the middle of a click, so the answers and dialog scripts are queued in
 * messages_ and modals_ before the call that needs them. TF_Sctk is handled as a TF_Scrk, which
 * lets the same helpers serve both forms. The later tests cover two operators sharing a number,
 * saves that check at once, the call of the department manager and the menu captions.
 */
#include "business/checksequence.h"
#include "business/documentkind.h"
#include "business/negativestock.h"
#include "business/stock.h"
#include "forms/formstesting.h"
#include "masterdata/masterdataforms.h"
#include "platform/ui/callerboxes.h"
#include "platform/ui/combo.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/grid.h"
#include "production/productionforms.h"
#include "production/scrk.h"
#include "production/scrk_add.h"
#include "production/scrk_sele.h"
#include "support/menutexts.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

using production::TF_Scrk;
using production::TF_Scrk_Add;
using production::TF_Scrk_Sele;
using production::TF_Sctk;

// At file scope, so that the dialog scripts can use it without a capture.
const char* const W1 = "100001";

// Through the forms: W1 holds G1 10 at 2.50 (barcode 6901) and G2 5 at 1.00 (6902).
class ProductionForms : public forms_testing::FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        // The forms must be registered before receipts() or returns() asks the registry for them,
        // as both dereference the result at once.
        production::registerProductionForms();
        business::systemParams().cs_zjews = "0";
        // The forms work with today's date, so the month's rows are made for the current month,
        // the first seven characters of the date.
        business::ensureStockRows(today().left(7));
    }
    TF_Scrk& receipts() { return *ui::FormRegistry::instance().formAs<TF_Scrk>("TF_Scrk"); }
    TF_Sctk& returns() { return *ui::FormRegistry::instance().formAs<TF_Sctk>("TF_Sctk"); }
    // Calls the Enter handler directly after filling the box, so no key event or focus is needed.
    void scan(TF_Scrk& form, const QString& code) {
        form.tBarcode->setText(code);
        form.tBarcodeEnter();
    }
    void save(TF_Scrk& form) {
        // The yes has to be queued first, because the question comes up inside btnOKClick.
        messages_.answer(true);
        form.btnOKClick();
    }
    // The picker run by the script: the rows of the goods list chosen, and for a single one the
    // line editor's quantity.
    void pick(TF_Scrk& form, const QList<int>& rows, const QString& quantity = QString()) {
        // Nothing runs yet: the script waits for the dialog that btnAddClick opens at the end. It
        // keeps copies of rows and quantity.
        modals_.onShow("TF_Scrk_Add", [rows, quantity, this](QDialog& dialog) {
            auto& picker = static_cast<TF_Scrk_Add&>(dialog);
            // The line editor opens from within btnSeleClick, so its script is set while the
            // picker is already showing. Without a quantity no editor is expected.
            if (!quantity.isEmpty())
                modals_.onShow("TF_Scrk_Sele", [quantity](QDialog& line) {
                    auto& editor = static_cast<TF_Scrk_Sele&>(line);
                    editor.tsl->setValue(quantity.toDouble());
                    editor.btnOKClick();
                });
            for (int row : rows)
                picker.grid()->setFocusedRow(row);
            // More than one row means the whole grid: selectAll ignores which rows were named, so
            // a list of several has to cover all the rows shown.
            if (rows.size() > 1) picker.grid()->selectAll();
            picker.btnSeleClick();
            picker.btnOK->click();
        });
        form.btnAddClick();
    }
    // A checked receipt of the goods into W1, as a document saved and checked earlier.
    void receiveEarlier(const QString& goods, double quantity, double cost) {
        // Dated yesterday, so the number cannot meet those the forms give out today. It is the
        // same on each call, which limits a test to one such receipt.
        const QString number = "SC" + QDate::currentDate().addDays(-1).toString("yyMMdd") + "10001";
        exec("insert into jxc_scrksp (gl_djh, g_sn, sc_dj, sc_sl, sc_zje, sc_flag, a_name) values (?, ?, ?, "
             "?, "
             "?, 1, 'admin')",
             {number, goods, cost, quantity, cost * quantity});
        exec("insert into jxc_scrkd (gl_djh, ck_sn, de_sn, u_sn, a_name, sc_flag, sc_rq, sc_status) values "
             "(?, ?, "
             "'100002', '100001', 'admin', 1, ?, 0)",
             {number, W1, QDate::currentDate().addDays(-1).toString("yyyy-MM-dd")});
        // A failed ASSERT in a helper leaves the helper and not the test, so a test may run on
        // without its receipt after reporting the failure.
        ASSERT_EQ(business::checkBill(*business::documentKind("SC"), number).outcome,
                  business::CheckOutcome::Posted);
    }
};

TEST_F(ProductionForms, AReceiptIsScannedSavedPendingAndCheckedFromTheList) {
    TF_Scrk& f = receipts();
    f.runActivation();
    EXPECT_EQ(f.cxTab->currentIndex(), 0);
    const QString number = f.billNo();
    EXPECT_TRUE(number.startsWith("SC"));
    scan(f, "6901");
    scan(f, "6901");
    // Without actNoRepeat a second scan of the same goods adds another line of 1 instead of
    // raising the first line's quantity.
    EXPECT_EQ(rowsOf("select gl_djh, g_sn, sc_dj, sc_sl, sc_zje, sc_flag from jxc_scrksp"),
              (QStringList{number + "|G1|2.5|1|2.5|1", number + "|G1|2.5|1|2.5|1"}));
    // From here a repeat is refused with a message. The unknown barcode gives a message of its
    // own, and the two lines and their 5.00 stay as they were.
    f.actNoRepeat->setChecked(true);
    scan(f, "6901");
    scan(f, "999");
    EXPECT_EQ(messages_.texts(),
              (QStringList{"该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！",
                           "没有找到与该条码匹配的商品，请检查！"}));
    EXPECT_EQ(f.lineCount(), 2);
    EXPECT_EQ(f.tZje->text(), "5.00");

    // The line chosen goes, the other line of the same goods stays.
    f.gridLines->setFocusedRow(0);
    messages_.answer(true);
    f.btnDelClick();
    EXPECT_EQ(f.lineCount(), 1);
    scan(f, "6902");

    save(f);
    // One G1 at 2.5 and one G2 at 1 make 3.5. The status is 0: saving alone posts nothing.
    EXPECT_EQ(
        rowsOf("select gl_djh, ck_sn, de_sn, u_sn, sc_flag, sc_yfje, sc_sfje, sc_status from jxc_scrkd"),
        QStringList{number + "|100001|100001|100001|1|3.5|3.5|0"});
    EXPECT_EQ(text("select log_note from jxc_log order by id desc limit 1"),
              "增加未审核生产入库单" + number + "，共2种商品");
    // After the save the form is ready for the next document, with a new number and no lines.
    EXPECT_NE(f.billNo(), number);
    EXPECT_EQ(f.lineCount(), 0);

    f.cxTab->setCurrentIndex(1);
    ASSERT_EQ(f.pendingNumber(), number);
    EXPECT_EQ(f.gridPendingLines->shownRowCount(), 2);
    messages_.answer(true);
    f.checkSelectedClick();
    EXPECT_EQ(text("select sc_status from jxc_scrkd"), "1");
    // The ledger had no rows before this check, so its running stock gl_kc is 1 for both goods,
    // while the stock rows below go from 10 to 11 and from 5 to 6.
    EXPECT_EQ(rowsOf("select gl_flag, g_sn, gl_sl, gl_kc from jxc_goodslist order by id"),
              (QStringList{"sc|G1|1|1", "sc|G2|1|1"}));
    EXPECT_EQ(
        rowsOf("select g_sn, kc_sl, kc_cbj from jxc_kcsp where ck_sn=? and g_sn<>'00000000' order by g_sn",
               {W1}),
        (QStringList{"G1|11|2.5", "G2|6|1"}));
    EXPECT_TRUE(f.pendingNumber().isEmpty());
}

TEST_F(ProductionForms, AReturnIsPickedAtTheAverageCostAndItsTotalsAreNegative) {
    receiveEarlier("G1", 2, 4);
    // The average is set by hand to a value unlike the stock row's cost, so the editor's 4.5 can
    // only have come from g_pjjj.
    exec("update jxc_goods set g_pjjj=4.5 where g_sn='G1'");
    TF_Sctk& f = returns();
    f.runActivation();
    EXPECT_TRUE(f.billNo().startsWith("ST"));
    EXPECT_FALSE(f.barcodePanelVisible());
    // The warehouse can be chosen while the return has no lines, is locked once a line is in,
    // since the picker's goods belong to that warehouse, and is free again after the save.
    EXPECT_TRUE(f.comCk->isEnabled());
    modals_.onShow("TF_Scrk_Add", [this](QDialog& dialog) {
        auto& picker = static_cast<TF_Scrk_Add&>(dialog);
        // Only what the checked receipt brought in, at the warehouse's stock and cost.
        ASSERT_EQ(picker.grid()->shownRowCount(), 1);
        EXPECT_EQ(picker.grid()->value(0, "g_sn").toString(), "G1");
        // 10 from the fixture and 2 from the earlier receipt.
        EXPECT_EQ(picker.grid()->value(0, "kc_sl").toDouble(), 12);
        modals_.onShow("TF_Scrk_Sele", [](QDialog& line) {
            auto& editor = static_cast<TF_Scrk_Sele&>(line);
            EXPECT_EQ(editor.windowTitle(), "生产退库商品设置");
            EXPECT_DOUBLE_EQ(editor.tcbj->value(), 4.5);
            EXPECT_EQ(editor.gkc->text(), "12");
            editor.tsl->setValue(3);
            editor.btnOKClick();
        });
        picker.grid()->setFocusedRow(0);
        picker.btnSeleClick();
        picker.btnOK->click();
    });
    f.btnAddClick();
    EXPECT_EQ(
        rowsOf("select g_sn, sc_dj, sc_sl, sc_zje, sc_flag from jxc_scrksp where gl_djh=?", {f.billNo()}),
        QStringList{"G1|4.5|3|13.5|-1"});
    EXPECT_FALSE(f.comCk->isEnabled());
    const QString number = f.billNo();
    save(f);
    // The line above is stored as a positive 13.5; the header carries the minus.
    EXPECT_EQ(
        text("select sc_yfje || '|' || sc_sfje || '|' || sc_flag from jxc_scrkd where gl_djh=?", {number}),
        "-13.5|-13.5|-1");
    EXPECT_EQ(text("select log_note from jxc_log order by id desc limit 1"),
              "增加未审核生产退库单" + number + "，共1种商品");
    EXPECT_TRUE(f.comCk->isEnabled());

    // A line changed on the pending tab: the header follows at minus the new sum.
    f.cxTab->setCurrentIndex(1);
    ASSERT_EQ(f.pendingNumber(), number);
    modals_.onShow("TF_Scrk_Sele", [](QDialog& line) {
        auto& editor = static_cast<TF_Scrk_Sele&>(line);
        editor.tsl->setValue(2);
        editor.btnOKClick();
    });
    f.gridPendingLines->setFocusedRow(0);
    // The changed line is 2 × 4.5 = 9, so the saved header has to move from -13.5 to -9 without
    // another save.
    f.btnModi2Click();
    EXPECT_EQ(text("select sc_yfje from jxc_scrkd where gl_djh=?", {number}), "-9");
}

TEST_F(ProductionForms, SeveralGoodsAreStagedAtOnceAndOneOpensTheLineEditor) {
    TF_Scrk& f = receipts();
    f.runActivation();
    // Choosing several goods skips the line editor and writes each with quantity 1 at its own
    // cost.
    pick(f, {0, 1});
    EXPECT_EQ(rowsOf("select g_sn, sc_dj, sc_sl, sc_zje from jxc_scrksp order by g_sn"),
              (QStringList{"G1|2.5|1|2.5", "G2|1|1|1"}));
    // A single goods goes through the line editor. The staging table must be empty afterwards, as
    // OK moves its rows into the document.
    pick(f, {0}, "4");
    EXPECT_EQ(text("select count(*) from jxc_scrksp where sc_sl=4"), "1");
    EXPECT_EQ(text("select count(*) from jxc_tempspxf"), "0");
    EXPECT_EQ(f.lineCount(), 3);

    // A quantity of 0 is refused and writes nothing.
    modals_.onShow("TF_Scrk_Sele", [](QDialog& line) {
        auto& editor = static_cast<TF_Scrk_Sele&>(line);
        editor.tsl->setValue(0);
        editor.btnOKClick();
    });
    f.gridLines->setFocusedRow(0);
    // The refusal comes from the line editor's own OK, and the stored line keeps its earlier
    // quantity.
    f.btnModiClick();
    EXPECT_TRUE(messages_.texts().contains("数量不能为0！"));
    EXPECT_EQ(text("select count(*) from jxc_scrksp where sc_sl=0"), "0");
}

TEST_F(ProductionForms, TwoOperatorsLinesUnderOneNumberEndAsTwoDocuments) {
    TF_Scrk& a = receipts();
    a.runActivation();
    const QString shown = a.billNo();
    scan(a, "6901");
    // Another operator wrote a line under the same number at the same moment.
    exec("insert into jxc_scrksp (gl_djh, g_sn, sc_dj, sc_sl, sc_zje, sc_flag, a_name) values (?, 'G2', 1, "
         "1, 1, 1, "
         "'李四')",
         {shown});
    // The save must not take the other operator's line along: the own line moves to a fresh
    // number, and the foreign one stays under the number first shown.
    save(a);
    EXPECT_EQ(
        rowsOf("select h.gl_djh, l.g_sn, l.a_name from jxc_scrkd h join jxc_scrksp l on l.gl_djh=h.gl_djh"),
        QStringList{text("select gl_djh from jxc_scrkd") + "|G1|admin"});
    EXPECT_NE(text("select gl_djh from jxc_scrkd"), shown);
    EXPECT_EQ(rowsOf("select gl_djh, g_sn from jxc_scrksp where a_name='李四'"), QStringList{shown + "|G2"});
}

TEST_F(ProductionForms, ASaveThatChecksAtOnceUnderAPendingStocktakingStaysPending) {
    // With cs_shdj at 1 a save goes straight on to the check, which is where the pending
    // stocktaking of W1 stops it.
    business::systemParams().cs_shdj = "1";
    exec("insert into jxc_kcpd (gl_djh, ck_sn, pd_rq, pd_status) values ('PD1', ?, ?, 0)", {W1, today()});
    exec("insert into jxc_kcpdsp (gl_djh, g_sn) values ('PD1', 'G1')");
    TF_Scrk& f = receipts();
    f.runActivation();
    const QString number = f.billNo();
    scan(f, "6901");
    save(f);
    EXPECT_EQ(text("select sc_status from jxc_scrkd where gl_djh=?", {number}), "0");
    EXPECT_TRUE(messages_.texts().contains(
        "还有未审核的库存盘点单，请先审核库存盘点单，\r\n\r\n在库存盘点单未审核之前不能审核任何单据！"));
    // Neither a log note nor a ledger row is written, although the document itself is kept as
    // pending.
    EXPECT_EQ(text("select count(*) from jxc_log"), "0");
    EXPECT_EQ(text("select count(*) from jxc_goodslist"), "0");
}

TEST_F(ProductionForms, TheDepartmentManagerIsOpenedWithEachFormsOwnTag) {
    masterdata::registerMasterDataForms();
    // The casts give both pointers one type, which the braced list needs.
    for (TF_Scrk* form : {static_cast<TF_Scrk*>(&receipts()), static_cast<TF_Scrk*>(&returns())}) {
        form->runActivation();
        QString caller;
        QComboBox* filled = nullptr;
        // Caller and box are read while the manager is showing, because the caller's tag is
        // cleared once it closes, as the last check of the loop confirms.
        modals_.onShow("TF_Dept", [&caller, &filled](QDialog&) {
            caller = business::session().pickerCaller;
            filled = ui::callerBoxAs<QComboBox>(caller, ui::CallerBox::Department);
        });
        // The last entry of the department box stands for opening the manager. The box is left
        // with nothing chosen afterwards, so that entry cannot be taken for a department.
        form->comDept->setCurrentIndex(form->comDept->count() - 1);
        form->comDeptChange();
        EXPECT_EQ(form->comDept->currentIndex(), -1);
        EXPECT_EQ(caller, form->isReturn() ? "sctk" : "scrk");
        EXPECT_EQ(filled, form->comDept);
        EXPECT_TRUE(business::session().pickerCaller.isEmpty());
    }
}

// A save that checks at once asks the negative-stock question once: the check takes the save's
// answer rather than asking again.
TEST_F(ProductionForms, ASaveThatChecksAtOnceAsksTheShortageQuestionOnce) {
    business::systemParams().cs_shdj = "1";
    business::systemParams().cs_kc = "1";
    receiveEarlier("G1", 2, 4);
    TF_Sctk& f = returns();
    f.runActivation();
    modals_.onShow("TF_Scrk_Add", [this](QDialog& dialog) {
        auto& picker = static_cast<TF_Scrk_Add&>(dialog);
        modals_.onShow("TF_Scrk_Sele", [](QDialog& line) {
            auto& editor = static_cast<TF_Scrk_Sele&>(line);
            // 10 + 2 = 12 are in stock, so a return of 15 is short by 3.
            editor.tsl->setValue(15);
            editor.btnOKClick();
        });
        picker.grid()->setFocusedRow(0);
        picker.btnSeleClick();
        picker.btnOK->click();
    });
    f.btnAddClick();
    const QString number = f.billNo();
    // The text is fetched from the same check the form is expected to use, so the count below
    // looks for the exact question. An empty text would make that count meaningless, hence the
    // ASSERT.
    const QString shortage = business::checkNegativeStock(number, W1, "ST");
    ASSERT_FALSE(shortage.isEmpty());
    messages_.clear();
    messages_.answer(true); // the shortage
    save(f);                // and the check at once
    // Posting with the question asked once shows that the answer was carried over to the check;
    // the stock ends at 12 - 15 = -3.
    EXPECT_EQ(messages_.texts().count(shortage), 1) << messages_.texts().join(" / ").toStdString();
    EXPECT_EQ(text("select sc_status from jxc_scrkd where gl_djh=?", {number}), "1");
    EXPECT_EQ(text("select kc_sl from jxc_kcsp where g_sn='G1' and ck_sn=?", {W1}), "-3");
}

// The production forms caption the menus of their entry grids, and the processing order its
// pending list, with each form's own letters.
TEST_F(ProductionForms, EachProductionFormCaptionsItsMenusWithItsOwnLetters) {
    using testing_support::menuTexts;
    // Shared by the three forms whose menu ends with the barcode panel's entry. TF_Cpjg has
    // printing entries in its place.
    const QStringList barcode{"隐藏条码输入面板(&Z)"};
    const std::pair<const char*, QStringList> lines[] = {
        {"TF_Cpjg",
         {"加工产品添加(&W)", "修改商品(&X)", "删除商品(&Y)", "打印单据(&Z)", "  打印单据(&X)",
          "  预览单据(&Z)"}},
        {"TF_Cprk", QStringList{"添加产品(&W)", "修改商品(&X)", "删除商品(&Y)"} + barcode},
        {"TF_Scrk", QStringList{"添加产品(&W)", "修改商品(&X)", "删除商品(&Y)"} + barcode},
        {"TF_Bmly", QStringList{"添加商品(&W)", "修改商品(&X)", "删除商品(&Y)"} + barcode},
    };
    for (const auto& [name, expected] : lines) {
        SCOPED_TRACE(name);
        auto* form = dynamic_cast<forms::DocumentForm*>(ui::FormRegistry::instance().form(name));
        // The cast gives null for a form that is missing or of another type, and the ASSERT ends
        // the test there. TF_Cpjg has passed it by the time it is fetched again below.
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(menuTexts(form->linesMenu), expected);
    }
    auto* processing = dynamic_cast<forms::DocumentForm*>(ui::FormRegistry::instance().form("TF_Cpjg"));
    EXPECT_EQ(menuTexts(processing->pendingMenu),
              (QStringList{"单据审核(&W)", "查看单据(&X)", "删除单据(&Y)", "导出Excel表(&E)", "打印(&Z)"}));
}

} // namespace
