/*
 * Drives the purchase return form through its own clicks, pickers and dialogs, then compares
 * database rows, message texts, stock, cash and printed text with expected values. The path under
 * test runs from picking goods into lines, through the save, to the check that moves stock and
 * books the refund. Settings in systemParams() are shared by the forms, so each test sets those it
 * depends on before the step that reads them. Answers to questions and handlers for modal dialogs
 * must be queued before the click that opens them. Returns show positive amounts on screen but are
 * stored negative in jxc_thd.
 */
#include "masterdata/masterdataforms.h"
#include "returntesting.h"
#include "support/menutexts.h"
#include "support/shareddialogs.h"

#include "forms/partnerpanel.h"
#include "purchasing/cgth_check.h"

#include "platform/report/preview.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>

namespace {

using purchasing::TF_Cgth;
using purchasing_testing::ReturnTest;

// Adds nothing to ReturnTest; it only gives these tests a suite name of their own.
class PurchaseReturnTest : public ReturnTest {};

// The pending lists of purchases and returns print without the cost right; the print leaves out
// the amounts that the right keeps out of the grid.
TEST_F(PurchaseReturnTest, ThePendingListsPrintWithoutTheCostRightAndWithoutItsAmounts) {
    purchase({{"A", 4}}, 20, 0);
    // With "0" a saved document stays unchecked (status 0). Both pending lists need such a
    // document, or there would be no row to print.
    business::systemParams().cs_shdj = "0";
    QDir().mkpath(path("report"));
    // The templates have to be in the test's report directory before a list is printed. The
    // assertion ends the test on a failed copy, so the failure shows here and not later as a
    // printout without text.
    for (const char* name : {"cgjhdsh.fr3", "cgthdsh.fr3"})
        ASSERT_TRUE(
            QFile::copy(QString(BRENMOOR_SOURCE_DIR "/resources/report/") + name, path("report/") + name));
    TF_Cgth& returnForm = openReturn();
    pickForReturn(returnForm, "A", 1);
    messages_.answer(true);
    returnForm.btnOKClick();
    purchasing::TF_Cgjh& purchaseForm = openForm();
    scan(purchaseForm, "690A12");
    save(purchaseForm, 54);
    // The opening purchase of 20 is already checked, so the filter on j_status leaves just the
    // scanned one at 54. The return of one A at 5 is stored as -5.
    ASSERT_EQ(rowsOf("select j_status, j_yfje from jxc_jhd where j_status=0"), QStringList{"0|54"});
    ASSERT_EQ(rowsOf("select th_status, th_yfje from jxc_thd"), QStringList{"0|-5"});
    messages_.clear();

    for (const bool costShown : {true, false}) {
        business::systemParams().canSeeCostPrice = costShown;
        // Both forms are opened inside the loop, after the right has been set, so each pass opens
        // them with the right it is meant to test.
        const QList<std::pair<forms::DocumentForm*, QString>> forms{{&openForm(), "54.00"},
                                                                    {&openReturn(), "-5.00"}};
        for (const auto& [form, amount] : forms) {
            SCOPED_TRACE(form->objectName().toStdString() + (costShown ? " with the right" : " without"));
            form->cxTab->setCurrentIndex(1);
            ASSERT_EQ(form->gridPending->shownRowCount(), 1);
            EXPECT_TRUE(form->btnPrint2->isEnabled());
            QStringList printed;
            // Registered before the click, because the click opens the preview and the handler
            // reads it while it is shown. It gathers the text of every element on every page into
            // a list that starts empty for each form.
            modals_.onShow("PreviewDialog", [&printed](QDialog& preview) {
                for (const report::PreparedPage& page :
                     static_cast<report::PreviewDialog&>(preview).prepared().pages)
                    for (const report::Element& item : page.items)
                        printed << item.text;
            });
            form->btnPrint2->click();
            EXPECT_TRUE(printed.contains(form->pendingNumber())) << printed.join("|").toStdString();
            // The list compares whole elements, so the amount has to stand as a text of its own:
            // "54.00" within a longer text would not count. The check works both ways, present
            // with the right and absent without it.
            EXPECT_EQ(printed.contains(amount), costShown) << printed.join("|").toStdString();
        }
    }
    EXPECT_TRUE(messages_.texts().isEmpty());
}

TEST_F(PurchaseReturnTest, AReturnPickedAndEditedIsCheckedOnSaveAndPostedBack) {
    // 10 x 5 for A and 4 x 8 for B make 82. With 80 paid, the remaining 2 ends up in j_yhje.
    const QString cj1 = purchase({{"A", 10}, {"B", 4}}, 80, 0);
    ASSERT_EQ(rowsOf("select j_status, j_yfje, j_sfje, j_yhje from jxc_jhd where j_sn=?", {cj1}),
              QStringList{"1|82|80|2"});
    ASSERT_EQ(stockOf("B"), 4);
    const double balanceBefore = supplierBalance();

    TF_Cgth& form = openReturn();
    const QString ct1 = returnNumber();
    EXPECT_EQ(form.jsn->text(), ct1);
    EXPECT_EQ(business::session().goodsCaller, "cgth");
    pickForReturn(form, "B", 1);
    // The line is already in jxc_thsp before the return is saved: one B at 8, with the operator's
    // name on it.
    EXPECT_EQ(rowsOf("select g_sn, th_sl, th_zsl, th_dj, th_zje, a_name from jxc_thsp"),
              QStringList{"B|1|1|8|8|admin"});
    EXPECT_EQ(form.tyfje->value(), 8);
    EXPECT_EQ(form.tsfje->value(), 8) << "the refund follows the amount due";
    EXPECT_FALSE(form.comCk->isEnabled()) << "the warehouse is locked once a line exists";
    EXPECT_FALSE(form.tghs->isEnabled());

    messages_.answer(true);
    form.btnOKClick();
    // Here the save also checks the return, so status 1, the stock and the cash entry can be
    // tested without going through the pending tab.
    EXPECT_EQ(rowsOf("select th_status, th_yfje, th_sfje, th_jsfs, th_hkje from jxc_thd"),
              QStringList{"1|-8|-8|1|0"});
    EXPECT_EQ(stockOf("B"), 3);
    // The whole amount due of 8 is refunded in cash, so nothing is left to set off against the
    // supplier.
    EXPECT_DOUBLE_EQ(supplierBalance(), balanceBefore);
    EXPECT_EQ(cashOf(ct1), 8);
    EXPECT_EQ(text("select count(*) from jxc_log where log_note=?", {"增加采购退货单" + ct1 + "，共1种商品"}),
              "1");
    EXPECT_EQ(form.jsn->text(), returnNumber(2)) << "the next return is proposed";
    EXPECT_TRUE(form.comCk->isEnabled());
}

TEST_F(PurchaseReturnTest, ThePickerOffersTheSuppliersGoodsAndTheStockAsTheSettingsSay) {
    purchase({{"A", 1}}, 5, 0);
    // C is in stock in the main warehouse but never bought from the supplier; B has no stock.
    exec("insert into jxc_goods (g_sn, g_name, dw_name, g_pjjj, g_cgpl, g_jy) values ('C', '丙', '个', 3, 0, "
         "0)");
    exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl) values ('C', '100001', 2, 2)");
    struct Case {
        const char* ownGoods;
        const char* negative;
        QStringList offered;
    };
    // With cs_ct "1" only goods bought from this supplier are offered, and cs_kc then makes no
    // difference. With cs_ct "0", cs_kc decides whether goods without stock appear: "0" gives A
    // and C, "1" adds B.
    for (const Case& c : {Case{"1", "0", {"A"}}, Case{"1", "1", {"A"}}, Case{"0", "0", {"A", "C"}},
                          Case{"0", "1", {"A", "B", "C"}}}) {
        SCOPED_TRACE(std::string(c.ownGoods) + c.negative);
        business::systemParams().cs_ct = c.ownGoods;
        business::systemParams().cs_kc = c.negative;
        TF_Cgth& form = openReturn();
        QStringList offered;
        modals_.onShow("TF_Cgth_Add", [&offered](QDialog& dialog) {
            auto& picker = static_cast<purchasing::TF_Cgth_Add&>(dialog);
            for (int row = 0; row < picker.grid()->shownRowCount(); ++row)
                offered << picker.grid()->value(row, "g_sn").toString();
            picker.closeForm();
        });
        form.btnAddClick();
        // The order of the grid's rows is not under test, so the names are sorted before the
        // comparison.
        offered.sort();
        EXPECT_EQ(offered, c.offered);
    }
}

TEST_F(PurchaseReturnTest, SeveralShortGoodsAskOnceAndARefusalSkipsTheRest) {
    business::systemParams().cs_ct = "0";
    business::systemParams().cs_kc = "1";
    exec("insert into jxc_goods (g_sn, g_name, dw_name, g_pjjj, g_cgpl, g_jy) values ('C', '丙', '个', 3, 0, "
         "0)");
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        messages_.clear();
        TF_Cgth& form = openReturn();
        // Starts at a count that cannot occur, so the test fails if the picker never opens and the
        // handler never runs.
        int rows = -1;
        modals_.onShow("TF_Cgth_Add", [&rows, yes, this](QDialog& dialog) {
            auto& picker = static_cast<purchasing::TF_Cgth_Add&>(dialog);
            picker.grid()->selectAll();
            // One answer is queued for two short goods, B and C. The single expected text shows
            // that the second does not ask again, whether the first answer was yes or no.
            messages_.answer(yes);
            picker.btnSeleClick();
            rows = picker.workingRowCount();
            // The working rows are dropped before closing because only their count matters here;
            // no line is meant to reach the return.
            picker.clearWorkingRows();
            picker.closeForm();
        });
        form.btnAddClick();
        EXPECT_EQ(messages_.texts(), QStringList{"库存数量小于退货数量，退货后将产生负库存，继续退货吗?"});
        EXPECT_EQ(rows, yes ? 3 : 1) << "A is in stock; B and C are short";
    }
}

TEST_F(PurchaseReturnTest, TheLineEditorTestsTheStockInBaseUnits) {
    business::systemParams().cs_ct = "0";
    TF_Cgth& form = openReturn();
    modals_.onShow("TF_Cgth_Add", [this](QDialog& dialog) {
        auto& picker = static_cast<purchasing::TF_Cgth_Add&>(dialog);
        picker.searchBox()->setText("A");
        picker.requery();
        picker.grid()->setFocusedRow(0);
        modals_.onShow("TF_Cgth_Sele", [](QDialog& editorDialog) {
            auto& editor = static_cast<purchasing::TF_Cgth_Sele&>(editorDialog);
            EXPECT_EQ(editor.gkc->text(), "6");
            editor.comDw->setCurrentIndex(editor.comDw->findText("箱"));
            // setCurrentIndex does not emit activated, which Qt sends only when the user chooses
            // an entry. The signal is sent by hand so that the editor reacts to the change of
            // unit.
            emit editor.comDw->activated(editor.comDw->currentIndex());
            EXPECT_EQ(editor.tgpjjj->value(), 54) << "the box's own price";
            editor.tsl->setValue(1);
            // One box counts as 12 base units against a stock of 6, so it is refused, although the
            // typed quantity 1 is itself below 6.
            editor.btnOKClick(); // 12 > 6
            editor.comDw->setCurrentIndex(0);
            editor.tsl->setValue(0);
            editor.btnOKClick();
            // Both attempts are refused and leave the editor open, so it has to be closed
            // explicitly. No working row may have come out of them.
            editor.closeForm();
        });
        picker.btnSeleClick();
        EXPECT_EQ(picker.workingRowCount(), 0);
        picker.closeForm();
    });
    form.btnAddClick();
    EXPECT_EQ(messages_.texts(), QStringList({"库存数量小于退货数量，不能退货！", "数量不能为0或负数！"}));
}

// The same line is saved twice under different settings. With cs_kc "0" the save refuses outright;
// with "1" it asks, and the answer no stops it. The line survives the first refusal, which is what
// makes the second attempt possible.
TEST_F(PurchaseReturnTest, AGoodsWithoutAStockRowIsRefusedOrAskedAboutAtTheSave) {
    business::systemParams().cs_ct = "0";
    business::systemParams().cs_kc = "1";
    TF_Cgth& form = openReturn();
    messages_.answer(true); // the shortage of the pick
    pickForReturn(form, "B", 1);
    ASSERT_EQ(form.lineCount(), 1);
    business::systemParams().cs_kc = "0";
    form.btnOKClick();
    business::systemParams().cs_kc = "1";
    messages_.answer(false);
    form.btnOKClick();
    const QStringList texts = messages_.texts();
    // texts[0] is the question asked at the pick, so the two messages of the saves are at 1 and 2.
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(texts[1], "当前仓库中商品‘乙’库存不足，\r\n\r\n不能退货。");
    EXPECT_EQ(texts[2], "当前仓库中商品‘乙’不存在，\r\n\r\n退货将会出现负库存，是否继续？");
    // Neither attempt may leave a header behind, even though the line was already picked.
    EXPECT_EQ(text("select count(*) from jxc_thd"), "0");
}

TEST_F(PurchaseReturnTest, AShortageAcceptedAtTheSaveIsNotAskedAgainByTheCheck) {
    purchase({{"B", 2}}, 16, 0);
    business::systemParams().cs_kc = "1";
    TF_Cgth& form = openReturn();
    messages_.answer(true); // the editor's question
    // Three pieces against a stock of two, so the editor asks before it takes the line.
    pickForReturn(form, "B", 3);
    messages_.answer(true); // the shortage
    messages_.answer(true); // the save
    form.btnOKClick();
    EXPECT_EQ(messages_.unansweredCount(), 0);
    const QStringList texts = messages_.texts();
    // Exactly three texts: the editor's question, the shortage at the save and the save itself. A
    // fourth would mean that the check, which runs within this save, had asked about the shortage
    // again.
    ASSERT_EQ(texts.size(), 3) << texts.join("\n").toStdString();
    EXPECT_TRUE(texts[1].endsWith("”：退货将会出现负库存，是否继续？")) << texts[1].toStdString();
    EXPECT_EQ(text("select th_status from jxc_thd"), "1");
    // 2 in stock less 3 returned gives -1, so the accepted shortage is really posted.
    EXPECT_EQ(stockOf("B"), -1);
}

// The refund typed last is saved whether it was proposed as the amount due ("应付金额") or as 0
// ("零"), and the check books it; the rest is set off against the payable. Returns are always
// settled that way (th_jsfs 1).
TEST_F(PurchaseReturnTest, TheTypedRefundIsSavedAndPostedWhicheverTheProposal) {
    struct Case {
        QString follows; // cs_cgje
        double first;    // the refund proposed after the first line
        double second;   // and after the second
    };
    purchase({{"A", 4}}, 20, 0);
    useShippedSettings();
    // With "0" the proposal follows the amount due: 2 x 5 = 10, then 3 x 5 = 15, which replaces
    // the typed 6. With "1" it starts at 0, and the typed 6 survives the second line.
    for (const Case& c : {Case{"0", 10, 15}, Case{"1", 0, 6}}) {
        SCOPED_TRACE(c.follows.toStdString());
        // Each case starts without the previous case's return, postings and supplier balance.
        // Otherwise the queries without a number would find two returns, and the balance would add
        // up to -18.
        for (const char* table : {"jxc_thd", "jxc_thsp"})
            exec(QString("delete from %1").arg(table));
        exec("delete from jxc_ysyfk where k_djlx='CT'");
        exec("delete from jxc_xjyh where xj_dlx='采购退货'");
        exec("update jxc_ghsxx set ghs_lwje=0");
        business::systemParams().cs_cgje = c.follows;
        TF_Cgth& form = openReturn();
        const QString number = form.billNo();
        pickForReturn(form, "A", 2);
        EXPECT_EQ(form.tsfje->value(), c.first);
        form.tsfje->setValue(6);
        pickForReturn(form, "A", 1);
        EXPECT_EQ(form.tyfje->value(), 15);
        EXPECT_EQ(form.tsfje->value(), c.second);
        // Typed again because in the first case the second line has replaced it with 15. From here
        // on both cases expect the same figures.
        form.tsfje->setValue(6);
        messages_.answer(true);
        form.btnOKClick();
        // The save leaves the return pending under the shipped settings; status 1 comes only from
        // the check below.
        EXPECT_EQ(rowsOf("select th_status, th_jsfs, th_yfje, th_sfje, th_hkje from jxc_thd"),
                  QStringList{"0|1|-15|-6|0"});

        form.cxTab->setCurrentIndex(1);
        ASSERT_EQ(form.pendingNumber(), number);
        modals_.onShow("TF_Cgth_Check", [](QDialog& dialog) {
            auto& check = static_cast<purchasing::TF_Cgth_Check&>(dialog);
            // The check dialog must open with the saved refund of 6, not with the amount due of
            // 15.
            EXPECT_EQ(check.tsfje->value(), 6);
            check.saveCheckedValueTab2();
        });
        form.checkSelectedClick();
        EXPECT_EQ(rowsOf("select th_status, th_jsfs, th_yfje, th_sfje, th_hkje from jxc_thd"),
                  QStringList{"1|1|-15|-6|0"});
        EXPECT_EQ(
            rowsOf("select k_ghskh, k_type, k_djlx, k_yfje, k_sfje, k_fkfs from jxc_ysyfk where gl_djh=?",
                   {number}),
            QStringList{"100001|ghs|CT|-15|-6|现金"});
        EXPECT_EQ(rowsOf("select xj_dlx, ghs_sn, xj_je, xj_kmmc from jxc_xjyh where gl_djh=?", {number}),
                  QStringList{"采购退货|100001|6|现金"});
        // Of the 15 due, 6 came back in cash; the remaining 9 reduces what is owed to the
        // supplier, hence -9.
        EXPECT_DOUBLE_EQ(supplierBalance(), -9);
        ui::FormRegistry::instance().forgetForms();
    }
}

TEST_F(PurchaseReturnTest, AShortageRefusedAtASaveIsAskedAgainWhenAnotherReturnIsChecked) {
    purchase({{"B", 2}}, 16, 0);
    useShippedSettings();
    TF_Cgth& form = openReturn();
    const QString pending = form.billNo();
    messages_.answer(true); // the editor's question
    pickForReturn(form, "B", 3);
    messages_.answer(true); // the shortage
    messages_.answer(true); // the save
    form.btnOKClick();
    ASSERT_EQ(rowsOf("select gl_djh, th_status from jxc_thd"), QStringList{pending + "|0"});

    // The next return is short too, and the operator stops at the shortage.
    messages_.answer(true);
    // This second return belongs to the same form object as the saved one, so anything the form
    // remembers about a shortage could carry over to the check below.
    pickForReturn(form, "B", 3);
    messages_.clear();
    messages_.answer(false);
    form.btnOKClick();
    // Only the shortage question appears. The refusal ends the save before its own question, and
    // this return never reaches jxc_thd.
    ASSERT_EQ(messages_.texts().size(), 1);

    // Checking the pending return asks its own shortage question.
    form.cxTab->setCurrentIndex(1);
    messages_.clear();
    messages_.answer(true);  // check all
    messages_.answer(false); // the shortage
    form.btnCheckAllClick();
    const QStringList texts = messages_.texts();
    ASSERT_EQ(texts.size(), 2) << texts.join("\n").toStdString();
    EXPECT_TRUE(texts[1].endsWith("”：退货将会出现负库存，是否继续？")) << texts[1].toStdString();
    // The refused check leaves the pending return as it was: still status 0, at 3 x 8 = 24, with
    // stock, supplier account and cash untouched.
    EXPECT_EQ(rowsOf("select gl_djh, th_status, th_yfje, th_sfje from jxc_thd"),
              QStringList{pending + "|0|-24|-24"});
    EXPECT_EQ(stockOf("B"), 2);
    EXPECT_EQ(text("select count(*) from jxc_ysyfk where k_djlx='CT'"), "0");
    EXPECT_EQ(cashOf(pending), 0);
}

TEST_F(PurchaseReturnTest, APendingReturnChangedByAnotherOperatorFollowsItsLinesAndGoesWithItsLastLine) {
    purchase({{"A", 4}}, 20, 0);
    business::systemParams().cs_shdj = "0";
    TF_Cgth& form = openReturn();
    pickForReturn(form, "A", 1);
    messages_.answer(true);
    form.btnOKClick();
    const QString ct1 = returnNumber();
    EXPECT_EQ(rowsOf("select th_status, th_yfje, th_sfje from jxc_thd"), QStringList{"0|-5|-5"});
    EXPECT_EQ(
        text("select count(*) from jxc_log where log_note=?", {"增加未审核采购退货单" + ct1 + "，共1种商品"}),
        "1");

    // The operator changes between the save and the edit, so the rows below can show whose name
    // each of them keeps.
    logIn("100002", "李四");
    form.cxTab->setCurrentIndex(1);
    ASSERT_EQ(form.pendingNumber(), ct1);
    modals_.onShow("TF_Cgth_Add", [this](QDialog& dialog) {
        auto& picker = static_cast<purchasing::TF_Cgth_Add&>(dialog);
        EXPECT_EQ(picker.warehouse(), "100001");
        picker.searchBox()->setText("A");
        picker.requery();
        picker.grid()->setFocusedRow(0);
        modals_.onShow("TF_Cgth_Sele", [](QDialog& editorDialog) {
            auto& editor = static_cast<purchasing::TF_Cgth_Sele&>(editorDialog);
            editor.tsl->setValue(2);
            editor.btnOKClick();
        });
        picker.btnSeleClick();
        // F5 hands the picked rows over to the pending return; the line of 2 is in jxc_thsp
        // afterwards.
        picker.pressKey(Qt::Key_F5);
    });
    form.btnAdd2Click();
    EXPECT_EQ(rowsOf("select a_name, th_sl from jxc_thsp where gl_djh=? order by id", {ct1}),
              QStringList({"admin|1", "李四|2"}));
    // The header follows its lines, (1 + 2) x 5 = 15, and the refund moves with it. It keeps the
    // name of the operator who created it, while the new line carries the second one's.
    EXPECT_EQ(rowsOf("select th_yfje, th_sfje, a_name from jxc_thd"), QStringList{"-15|-15|admin"});

    // Deleting every line deletes the return as "删除单据" does.
    exec("update jxc_jhd set j_th=1, j_dhdid=?", {ct1});
    for (int i = 0; i < 2; ++i) {
        messages_.answer(true);
        // Row 0 both times: after the first deletion the remaining line moves up to it. Each
        // deletion asks for its own confirmation.
        form.gridPendingLines->setFocusedRow(0);
        form.btnDel2Click();
    }
    EXPECT_EQ(text("select count(*) from jxc_thd"), "0");
    EXPECT_EQ(text("select count(*) from jxc_thsp"), "0");
    EXPECT_EQ(rowsOf("select j_th, j_dhdid from jxc_jhd"), QStringList{"0|"});
    EXPECT_EQ(text("select count(*) from jxc_log where log_note=?", {"删除采购退货单：" + ct1}), "1");
}

TEST_F(PurchaseReturnTest, TheCheckConfirmationTakesTheRefundAccountAndAShortenedNote) {
    purchase({{"A", 4}}, 20, 0);
    business::systemParams().cs_shdj = "0";
    TF_Cgth& form = openReturn();
    pickForReturn(form, "A", 2);
    messages_.answer(true);
    form.btnOKClick();
    form.cxTab->setCurrentIndex(1);
    // 8 characters and 100 times z make 108, so the saved note keeps the first 8 and 92 of the z.
    // The punctuation in front has to be stored unchanged.
    const QString note = QString("退回+/-[x]") + QString(100, QChar('z'));
    modals_.onShow("TF_Cgth_Check", [&note](QDialog& dialog) {
        auto& check = static_cast<purchasing::TF_Cgth_Check&>(dialog);
        EXPECT_EQ(check.sh_yfje->text(), "10.00");
        EXPECT_EQ(check.tsfje->value(), 10);
        // The refund can still be lowered at the check: 10 remains due, while 6 is what the header
        // and the cash book must show.
        check.tsfje->setValue(6);
        check.tnote->setText(note);
        check.saveCheckedValueTab2();
    });
    form.checkSelectedClick();
    EXPECT_EQ(rowsOf("select th_status, th_yfje, th_sfje, th_kmmc from jxc_thd"),
              QStringList{"1|-10|-6|现金"});
    EXPECT_EQ(text("select th_note from jxc_thd"), note.left(100));
    EXPECT_EQ(cashOf(returnNumber()), 6);
    // The checked return has left the pending list, and as it was the only one, no number is
    // selected any more.
    EXPECT_EQ(form.pendingNumber(), QString());
}

TEST_F(PurchaseReturnTest, BothPurchaseFormsTakeACommonNoteFromTheButtonBesideTheirNote) {
    masterdata::registerMasterDataForms();
    exec("insert into jxc_djbz (dj_sn, dj_name, dj_pl) values ('100001', '月底结算', 0)");
    forms::DocumentForm* purchase = &openForm();
    forms::DocumentForm* purchaseReturn = &openReturn();
    // The same steps run on both forms; only the tag handed to the note dialog differs, "jh" for
    // the purchase and "th" for the return.
    for (const auto& [form, tag] : {std::pair{purchase, "jh"}, std::pair{purchaseReturn, "th"}}) {
        SCOPED_TRACE(tag);
        // Emptied first, so the text found afterwards can only come from the chosen note.
        form->tnote->clear();
        const testing_support::SharedDialogUse use = testing_support::takeNote(modals_, *form);
        ASSERT_TRUE(use.answered);
        EXPECT_EQ(use.tag, tag);
        EXPECT_EQ(form->tnote->text(), "月底结算");
    }
}

// A return is dated today at each opening and after each save, whatever the date setting says
// for purchases and sales.
TEST_F(PurchaseReturnTest, EachOpeningAndEachSaveDatesTheReturnTodayWhateverTheDateSetting) {
    purchase({{"A", 4}}, 20, 0);
    const QDate today = QDate::currentDate();
    const QDate earlier = today.addDays(-3);
    for (const QString& setting : {QString("1"), QString("0")}) {
        SCOPED_TRACE(setting.toStdString());
        business::systemParams().cs_djrq = setting;
        TF_Cgth& form = openReturn();
        form.dateCg->setDate(earlier);
        pickForReturn(form, "A", 1);
        // Numbers count per date. The second pass finds the first pass's return already saved on
        // the earlier date, so it expects number 2 there.
        const QString saved = returnNumber(setting == "1" ? 1 : 2, earlier);
        ASSERT_EQ(form.billNo(), saved);
        messages_.answer(true);
        form.btnOKClick();
        ASSERT_EQ(text("select th_thrq from jxc_thd where gl_djh=?", {saved}),
                  earlier.toString("yyyy-MM-dd"));
        EXPECT_EQ(form.dateCg->date(), today);
        // The proposed number goes back to today's along with the date. No return is saved under
        // today's date in this test, so it is today's first in both passes.
        EXPECT_EQ(form.billNo(), returnNumber());
        // Set back once more before closing, so that the date of today found after reopening must
        // come from the opening itself.
        form.dateCg->setDate(earlier);
        form.closeForm();
        // The result is not needed: the checks go on using form, which relies on the reopened form
        // being the same object.
        openReturn();
        EXPECT_EQ(form.dateCg->date(), today);
        EXPECT_EQ(form.billNo(), returnNumber());
    }
}

// The purchase and the return caption the menus of their grids with each form's
// own letters.
TEST_F(PurchaseReturnTest, PurchaseAndReturnCaptionTheirHeadersAndMenusAsTheirScreensDo) {
    using testing_support::menuTexts;
    // An empty header means that the captions of the date and the warehouse are not compared for
    // that form.
    struct Expected {
        const char* form;
        QStringList header;
        QStringList lines;
        QStringList pending;
    };
    // The last four entries are the same in both pending menus; only the wording of the check
    // entry before them differs.
    const QStringList trading{"查看单据(&X)", "删除单据(&Y)", "更改日期(&Z)", "导出Excel表(&E)"};
    const Expected expected[] = {
        {"TF_Cgjh",
         {},
         {"新增商品(&V)", "修改商品(&W)", "删除商品(&X)", "打印单据(&Y)", "  打印单据(&Y)", "  预览单据(&Z)",
          "隐藏条码输入面板(&Z)"},
         QStringList{"单据审核(&W)"} + trading},
        {"TF_Cgth",
         {"退货日期：", "出货仓库："},
         {"增加商品(&W)", "修改商品(&X)", "删除商品(&Y)", "打印单据(&Z)", "  打印单据(&Y)", "  预览单据(&Z)"},
         QStringList{"审核单据(&W)"} + trading},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.form);
        // The forms are looked up by class name in the registry, so a name it does not know, or a
        // form of another kind, ends the test at the assertion before the pointer is used.
        auto* form = dynamic_cast<forms::DocumentForm*>(ui::FormRegistry::instance().form(e.form));
        ASSERT_NE(form, nullptr);
        if (!e.header.isEmpty()) {
            EXPECT_EQ((QStringList{form->entryPage().dateCaption->text(),
                                   form->entryPage().warehouseCaption->text()}),
                      e.header);
        }
        EXPECT_EQ(menuTexts(form->linesMenu), e.lines);
        EXPECT_EQ(menuTexts(form->pendingMenu), e.pending);
    }
}

} // namespace
