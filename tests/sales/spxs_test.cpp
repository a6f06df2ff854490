/*
 * Works the sales document form and its dialogs as a clerk would, then compares the screen with
 * the rows left in the database. The fixture builds a small stock with known costs, fixes the
 * settings and opens the form with customer K chosen. Dialogs are modal, so a test queues a
 * callback for a dialog's name before the click that opens it, and queues answers to message boxes
 * in the same way. Lines gather in jxc_lsxssp under the bill number, saving adds the header in
 * jxc_lsxsd, and checking posts stock, ledger, cash and customer balance. With cs_shdj "1" a save
 * checks at once; with "0" the document waits on the pending tab.
 */
#include "business/session.h"
#include "business/systemparams.h"
#include "business/texthelpers.h"
#include "forms/documentform.h"
#include "forms/partnerpanel.h"
#include "masterdata/masterdataforms.h"
#include "platform/sheet/workbook.h"
#include "platform/ui/application.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/formbase.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "sales/salesforms.h"
#include "sales/salesrules.h"
#include "sales/spxs.h"
#include "sales/spxs_add.h"
#include "sales/spxs_add2.h"
#include "sales/spxs_check.h"
#include "sales/spxs_import.h"
#include "sales/spxs_sele.h"
#include "sales/spxs_sele2.h"
#include "schema/datamodule.h"
#include "support/fixture.h"
#include "support/menutexts.h"
#include "support/shareddialogs.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

// googletest finds PrintTo through the argument's namespace. QString is a global type, so this has
// to stay outside the unnamed namespace for failures to show readable text.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

using sales::TF_Spxs;

// Customer K of type "1000" at balance 0; in the main warehouse A 50 at 7.00 (g_sj 12.00, a box
// of 12 at 138.00), B 10 at 18.00 (g_sj 30.00, g_jj 20.00) and the gift G 20 at 2.00.
class SalesDocumentTest : public testing_support::DatabaseTest {
protected:
    // Session and settings are global, so they are reset before being filled; otherwise values
    // from an earlier test would leak in. Tests change single settings afterwards, mostly before
    // openForm, so that the form's activation sees them.
    void SetUp() override {
        DatabaseTest::SetUp();
        business::resetSession();
        business::systemParams() = business::SystemParams{};
        business::session().a_sn = "100001";
        business::session().a_name = "admin";
        business::session().r_sn = "100001";
        business::SystemParams& p = business::systemParams();
        p.cs_xsws = 2;
        p.cs_cbjs = 2;
        p.cs_jews = "2";
        p.cs_zjews = "1";
        // "0" refuses a sale beyond the stock, while "1" asks whether to go on.
        p.cs_kc = "0";
        // "0" lets the check reduce the physical stock at once; with "1" the check reduces only
        // the book stock kc_zsl.
        p.cs_spck = "0";
        p.cs_xsje = "0";
        // This is the lowest discount the line editor accepts.
        p.cs_zdzk = "0.8";
        // "1" books a discount on the whole bill as a balancing line under goods 00000000; "0"
        // spreads it over the prices of the lines.
        p.cs_xsjgts = "1";
        // "1" makes a save check and post the document at once. Tests that need a pending document
        // set it to "0".
        p.cs_shdj = "1";
        p.cs_fzdw = "1";
        p.cs_xjyh = "1";
        p.cs_djrq = "0";
        p.cs_xsdj = "0";
        p.cs_jhzk = "1";
        p.cs_xgdj = "1";
        p.cs_activatets = "0";
        p.canSeeCostPrice = true;
        p.canSeeSalePrice = true;
        p.canChangeBillDate = true;
        exec("update jxc_user set u_xs=1");
        exec("insert into jxc_khxx (kh_sn, kh_name, kh_jm, kt_sn, kh_forbid, kh_lwje) values ('100002', 'K', "
             "'k', "
             "'1000', 0, 0)");
        addGoods("A", "甲", "690A", 7, 12, 5, 50, 0);
        addGoods("B", "乙", "690B", 18, 30, 20, 10, 0);
        addGoods("G", "赠", "690G", 2, 3, 1, 20, 1);
        exec("insert into jxc_goodsdw (g_sn, dw_name, g_sptm, g_zhxs, g_sj, g_lsj) values ('A', '箱', "
             "'690A12', "
             "12, 138, 150)");
        sales::registerSalesDocumentForms();
    }
    void TearDown() override {
        // The forms go first, while the session, the settings and the database they were working
        // with are still in place.
        ui::FormRegistry::instance().forgetForms();
        business::resetSession();
        business::systemParams() = business::SystemParams{};
        DatabaseTest::TearDown();
    }

    // Writes the goods to three places that must agree: the goods record, the stock row of
    // warehouse 100001 and an opening ledger row with flag 'qc'. For A that is a stock of 50 at 7,
    // worth 350. The one price argument serves as both g_sj and g_lsj.
    void addGoods(const QString& code, const QString& name, const QString& barcode, double cost, double price,
                  double purchase, double stock, int gift) {
        exec("insert into jxc_goods (g_sn, g_name, g_jm, dw_name, g_sptm, g_pjjj, g_jj, g_sj, g_lsj, g_kc, "
             "g_xspl, g_jy, g_iszp) values (?, ?, ?, '个', ?, ?, ?, ?, ?, ?, 0, 0, ?)",
             {code, name, code.toLower(), barcode, cost, purchase, price, price, stock, gift});
        exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) values (?, '100001', ?, ?, ?)",
             {code, stock, stock, cost});
        exec("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_dj, gl_je, gl_zje, "
             "gl_sqsl, gl_sqje, gl_kc, gl_pjjj, gl_kczje) values ('qc', 'QC1', '2024-01-01', ?, '100001', ?, "
             "?, "
             "?, ?, 0, 0, ?, ?, ?)",
             {code, stock, cost, stock * cost, stock * cost, stock, cost, stock * cost});
    }
    void exec(const QString& sql, const QVariantList& values = {}) {
        connection().exec(db::Statement(sql, values));
    }
    // Gives the first cell, or a null string when no row matches. A null QString equals "", so
    // comparing with "" also accepts a missing row.
    QString text(const QString& sql, const QVariantList& values = {}) {
        const db::ResultSet rows = connection().select(db::Statement(sql, values));
        return rows.isEmpty() ? QString() : rows.textAt(0, 0);
    }
    // Joins the cells of each row with "|", so a whole result can be compared as a list of texts;
    // no rows give an empty list.
    QStringList rowsOf(const QString& sql, const QVariantList& values = {}) {
        const db::ResultSet rows = connection().select(db::Statement(sql, values));
        QStringList all;
        for (int r = 0; r < rows.recordCount(); ++r) {
            QStringList texts;
            for (int c = 0; c < rows.columnCount(); ++c)
                texts << rows.textAt(r, c);
            all << texts.join("|");
        }
        return all;
    }

    // The registry owns the form, so the reference holds until forgetForms. Activation runs first
    // and the customer is chosen after it, because a save without a chosen customer is refused.
    TF_Spxs& openForm() {
        auto* form = ui::FormRegistry::instance().formAs<TF_Spxs>("TF_Spxs");
        form->runActivation();
        form->customerChosen("100002", "K");
        return *form;
    }
    // Sets the code and calls the Enter handler directly, so no key event or focus is needed.
    void scan(TF_Spxs& form, const QString& code) {
        form.tBarcode->setText(code);
        form.tBarcodeEnter();
    }
    // The goods picker with the goods of the codes chosen and handed to the line editor, which
    // the callback fills.
    void pickInEditor(TF_Spxs& form, const QString& goods, std::function<void(sales::TF_Spxs_Sele&)> fill) {
        // The callback is queued before btnAddClick opens the picker. Inside it the line editor's
        // callback is queued in turn, because btnSeleClick opens the editor; F5 then hands the
        // chosen goods to the document.
        modals_.onShow("TF_Spxs_Add", [this, goods, fill](QDialog& dialog) {
            auto& picker = static_cast<sales::TF_Spxs_Add&>(dialog);
            modals_.onShow("TF_Spxs_Sele",
                           [fill](QDialog& editor) { fill(static_cast<sales::TF_Spxs_Sele&>(editor)); });
            selectGoods(picker, {goods});
            picker.btnSeleClick();
            picker.pressKey(Qt::Key_F5);
        });
        form.btnAddClick();
    }
    static void selectGoods(sales::TF_Spxs_Add& picker, const QStringList& codes) {
        QTableView* view = picker.grid()->view();
        view->clearSelection();
        for (int position = 0; position < picker.grid()->shownRowCount(); ++position) {
            // The position in the view and the row in the data can differ, so shownRow translates
            // between them before the goods code is read.
            const int row = picker.grid()->shownRow(position);
            if (!codes.contains(picker.grid()->value(row, "g_sn").toString())) continue;
            // One goods is the focused one; more are a selection (focusing clears it).
            if (codes.size() == 1) {
                picker.grid()->setFocusedRow(row);
                continue;
            }
            view->selectionModel()->select(view->model()->index(position, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    static void type(ui::CurrencyEdit* edit, double value) {
        edit->setValue(value);
        // Setting a value from code does not count as editing, so textEdited is emitted by hand to
        // let the editor react as it does to typing.
        emit edit->textEdited(edit->text());
    }
    // Nests its callbacks like pickInEditor. Row 0 of the gift picker is G, the goods that the
    // fixture adds with the gift flag.
    void addGift(TF_Spxs& form, double quantity) {
        modals_.onShow("TF_Spxs_Add2", [this, quantity](QDialog& dialog) {
            auto& picker = static_cast<sales::TF_Spxs_Add2&>(dialog);
            modals_.onShow("TF_Spxs_Sele2", [quantity](QDialog& editor) {
                auto& gift = static_cast<sales::TF_Spxs_Sele2&>(editor);
                gift.tsl->setValue(quantity);
                gift.btnOKClick();
            });
            picker.grid()->setFocusedRow(0);
            picker.btnSeleClick();
            picker.pressKey(Qt::Key_F5);
        });
        form.btnZpClick();
    }
};

TEST_F(SalesDocumentTest, AScannedBoxAnEditedLineAndAGiftAreSavedCheckedAndPosted) {
    // The second pass issues stock by separate notes, which must change the physical stock figures
    // and leave the rest of the posting the same.
    for (const bool issueNotes : {false, true}) {
        SCOPED_TRACE(issueNotes);
        business::systemParams().cs_spck = issueNotes ? "1" : "0";
        TF_Spxs& form = openForm();
        const QString number = form.billNo();
        scan(form, "690A12");
        pickInEditor(form, "B", [this](sales::TF_Spxs_Sele& editor) {
            EXPECT_EQ(editor.tgsj->value(), 30);
            type(editor.tsl, 2);
            type(editor.tdzl, 0.9);
            editor.btnOKClick();
        });
        addGift(form, 3);
        // One box of A is 12 pieces, so its cost is 12 * 7 = 84. B is 2 * 30 * 0.9 = 54 with a
        // cost of 2 * 18 = 36. The gift costs 3 * 2 = 6 and brings in nothing.
        EXPECT_EQ(
            rowsOf("select g_sn, dw_name, ls_sl, ls_zsl, ls_dj, ls_zje, ls_cbj, ls_zcb, coalesce(t_zp, '') "
                   "from jxc_lsxssp where gl_djh=? order by id",
                   {number}),
            QStringList({"A|箱|1|12|138|138|84|84|", "B|个|2|2|30|54|18|36|", "G|个|3|3|0|0|2|6|(赠品)"}));
        // 138 + 54 + 0 = 192; the gift adds nothing to the amount due.
        EXPECT_EQ(form.tyfje->value(), 192);
        EXPECT_EQ(form.gridLines->value(2, "g_name").toString(), "赠(赠品)");
        // Receiving 180 of 192 leaves 12 as a discount, which the balancing line below carries as
        // -12.
        form.tssje->setValue(180);
        messages_.answer(true);
        form.btnOKClick();
        EXPECT_EQ(messages_.unansweredCount(), 0);
        EXPECT_EQ(rowsOf("select ls_status, ls_yfje, ls_sfje, ls_yhje, kh_sn from jxc_lsxsd where gl_djh=?",
                         {number}),
                  QStringList{"1|192|180|12|100002"});
        EXPECT_EQ(text("select ls_zje from jxc_lsxssp where gl_djh=? and g_sn='00000000'", {number}), "-12");
        const QString bookStock =
            "select kc_zsl from jxc_kcsp where ck_sn='100001' and g_sn in ('A','B','G') "
            "order by g_sn";
        // Book stock falls in pieces, not in boxes: 50 - 12, 10 - 2 and 20 - 3.
        EXPECT_EQ(rowsOf(bookStock), QStringList({"38", "8", "17"}));
        const QStringList physical =
            issueNotes ? QStringList({"50", "10", "20"}) : QStringList({"38", "8", "17"});
        EXPECT_EQ(
            rowsOf("select kc_sl from jxc_kcsp where ck_sn='100001' and g_sn in ('A','B','G') order by g_sn"),
            physical);
        EXPECT_EQ(rowsOf("select g_kc from jxc_goods where g_sn in ('A','B','G') order by g_sn"), physical);
        // Profit is amount less cost: 138 - 84, 54 - 36 and 0 - 6 for the goods, then the whole
        // discount of -12 on the balancing line.
        EXPECT_EQ(rowsOf("select gl_lr from jxc_goodslist where gl_djh=? order by id", {number}),
                  QStringList({"54", "18", "-6", "-12"}));
        EXPECT_EQ(text("select sum(xj_je) from jxc_xjyh where gl_djh=?", {number}), "180");
        EXPECT_EQ(text("select kh_lwje from jxc_khxx where kh_sn='100002'"), "0");
        // The log counts 3 goods although four lines exist, so the balancing line is not counted.
        EXPECT_EQ(text("select count(*) from jxc_log where log_note=?",
                       {"销售单" + number + "通过审核，共3种商品"}),
                  "1");
        // After the save the form already holds the next number, with the same first eight
        // characters and the counter moved on to 10002.
        EXPECT_EQ(form.billNo(), number.left(8) + "10002");
        // The next case starts from the same stock.
        ui::FormRegistry::instance().forgetForms();
        for (const char* table : {"jxc_lsxsd", "jxc_lsxssp", "jxc_xjyh", "jxc_ysyfk", "jxc_log"})
            exec(QString("delete from %1").arg(table));
        exec("delete from jxc_goodslist where gl_flag<>'qc'");
        // Once the other ledger rows are deleted, each goods has just its 'qc' row left, and its
        // gl_kc is the opening stock to copy back. The delete must therefore come first.
        exec("update jxc_kcsp set kc_sl=(select gl_kc from jxc_goodslist l where l.g_sn=jxc_kcsp.g_sn), "
             "kc_zsl=(select gl_kc from jxc_goodslist l where l.g_sn=jxc_kcsp.g_sn) where g_sn<>'00000000'");
        exec(
            "update jxc_goods set g_kc=(select gl_kc from jxc_goodslist l where l.g_sn=jxc_goods.g_sn) where "
            "g_sn in ('A','B','G')");
    }
}

TEST_F(SalesDocumentTest, TheLineEditorRefusesUnderTheMinimumDiscountAndAsksBelowThePurchasePriceOrStock) {
    struct Case {
        QString goods, unit;
        double quantity, price, discount;
        QString negativeStock; // cs_kc
        QString asked;         // the refusal or the question (answered No)
        bool written;
    };
    const QList<Case> cases{
        {"B", "个", 1, 30, 0.75, "0", "商品的最低折扣为：“0.8”，\r\n\r\n打折率不能低于最低折扣！", false},
        {"B", "个", 1, 30, 0.8, "0", "", true},
        // 9.994 and the purchase price 9.99 are equal at two places; 9.98 is below.
        {"B", "个", 1, 9.994, 1, "0", "", true},
        {"B", "个", 1, 9.98, 1, "0", "打折后售价小于进价，继续销售吗?", false},
        // Two boxes of 12 are 24 pieces against a stock of 20.
        {"A", "箱", 2, 138, 1, "0", "库存数量小于销售数量，不能出库！", false},
        {"A", "箱", 2, 138, 1, "1", "库存数量小于销售数量，销售后将产生负库存，继续销售吗?", false},
    };
    // These prices isolate the rule under test: the cost of 5 stays below the prices typed, so
    // only the purchase price of 9.99 can raise the question about selling too low.
    exec("update jxc_goods set g_jj=9.99 where g_sn='B'");
    exec("update jxc_kcsp set kc_cbj=5 where g_sn='B'");
    exec("update jxc_kcsp set kc_sl=20, kc_zsl=20 where g_sn='A'");
    TF_Spxs& form = openForm();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price);
        business::systemParams().cs_kc = c.negativeStock;
        messages_.clear();
        // Removes the line of the previous case, so the count at the end is 0 or 1 for this case
        // alone.
        exec("delete from jxc_lsxssp");
        pickInEditor(form, c.goods, [&](sales::TF_Spxs_Sele& editor) {
            editor.comDw->setCurrentIndex(editor.comDw->findText(c.unit));
            type(editor.tgsj, c.price);
            type(editor.tsl, c.quantity);
            type(editor.tdzl, c.discount);
            // Only a question waits for an answer. The texts of the questions end in "?", while
            // the refusals are plain messages, so no stray answer is left queued for them.
            if (c.asked.endsWith("?")) messages_.answer(false);
            editor.btnOKClick();
        });
        EXPECT_EQ(messages_.texts(), c.asked.isEmpty() ? QStringList() : QStringList{c.asked});
        EXPECT_EQ(text("select count(*) from jxc_lsxssp"), c.written ? "1" : "0");
    }
}

// A setting or a right that hides a box of the line editor hides its caption and its unit with
// it; with them on, the captions stand beside their boxes.
// A price typed in the line editor, or an amount received, past what the books hold is refused
// with the field's name, as the program shows an error of a handler; nothing of it is stored.
TEST_F(SalesDocumentTest, AnAmountPastTheBooksIsRefusedByItsFieldAndBooksNothing) {
    QStringList errors;
    // Collects what the program would show for an error thrown by a handler.
    ui::setErrorHandler(
        [&errors](const std::exception& error) { errors << QString::fromUtf8(error.what()); });
    // The test calls the handlers directly, so nothing else would catch their exceptions; this
    // wrapper passes them on to the program's own error handling.
    const auto asTheProgram = [](const std::function<void()>& action) {
        try {
            action();
        } catch (const std::exception& error) {
            ui::handleError(error);
        }
    };
    TF_Spxs& form = openForm();
    const QString number = form.billNo();
    // The counts are taken before the refused saves, so the end of the test can show that they
    // added nothing, whatever was there at the start.
    const QString cash = text("select count(*) from jxc_xjyh");
    const QString ledger = text("select count(*) from jxc_ysyfk");
    for (const double price : {1e20, 69e12}) {
        pickInEditor(form, "B", [&](sales::TF_Spxs_Sele& editor) {
            type(editor.tgsj, price);
            asTheProgram([&] { editor.btnOKClick(); });
            // A refused OK leaves the editor open, so it has to be closed before the picker can go
            // on.
            editor.closeForm();
        });
    }
    EXPECT_EQ(text("select count(*) from jxc_lsxssp"), "0");
    // One valid line is needed, because a document without lines would not get as far as the
    // amount received.
    scan(form, "690B");
    EXPECT_EQ(text("select count(*) from jxc_lsxssp"), "1");
    for (const double received : {1e20, 69e12}) {
        form.tssje->setValue(received);
        messages_.answer(true);
        asTheProgram([&] { form.btnOKClick(); });
    }
    // The handler refers to the local list errors, so it is removed before the ASSERT below can
    // leave the test early.
    ui::setErrorHandler({});
    const QStringList messages = errors + messages_.texts();
    // The order is fixed by the two loops: two prices first, then two amounts received. ASSERT
    // guards the at() calls that follow.
    ASSERT_EQ(errors.size(), 4) << messages.join("\n").toStdString();
    // 1e20 is written out in full digits, without an exponent, so the clerk can recognise what was
    // typed.
    EXPECT_TRUE(errors.at(0).startsWith("“单价”的数值100000000000000000000超出了系统能够记账的范围"))
        << errors.at(0).toStdString();
    EXPECT_TRUE(errors.at(1).startsWith("“单价”的数值69000000000000超出")) << errors.at(1).toStdString();
    EXPECT_TRUE(errors.at(2).startsWith("“实收金额”的数值100000000000000000000超出"))
        << errors.at(2).toStdString();
    EXPECT_TRUE(errors.at(3).startsWith("“实收金额”的数值69000000000000超出")) << errors.at(3).toStdString();
    EXPECT_EQ(text("select count(*) from jxc_lsxsd where gl_djh = ?", {number}), "0");
    EXPECT_EQ(text("select count(*) from jxc_xjyh"), cash);
    EXPECT_EQ(text("select count(*) from jxc_ysyfk"), ledger);
}

TEST_F(SalesDocumentTest, TheLineEditorShowsNoCaptionWithoutItsBox) {
    const QStringList captions{"单位：",     "打折率：", "折后价：", "税率：",  "%",
                               "含税单价：", "总计：",   "元",       "零售价："};
    TF_Spxs& form = openForm();
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        business::SystemParams& p = business::systemParams();
        p.cs_fzdw = on ? "1" : "0";
        p.cs_jhzk = on ? "1" : "0";
        p.cs_hs = on ? "1" : "0";
        p.cs_lsj = on ? "1" : "0";
        p.canSeeSalePrice = on;
        QStringList shown;
        pickInEditor(form, "B", [&](sales::TF_Spxs_Sele& editor) {
            // isVisibleTo asks whether the label would show if the editor did, so the result does
            // not depend on the window being on the screen.
            for (QLabel* label : editor.findChildren<QLabel*>())
                if (captions.contains(label->text()) && label->isVisibleTo(&editor)) shown << label->text();
            editor.closeForm();
        });
        // Sorting takes the order of the child widgets out of the comparison. Duplicates are kept,
        // so a caption that appeared twice would still fail.
        shown.sort();
        QStringList expected = on ? captions : QStringList();
        expected.sort();
        EXPECT_EQ(shown, expected);
    }
}

TEST_F(SalesDocumentTest, ThePickerRefusesShortGoodsOnceAndAddsTheRest) {
    // Half a piece is less than the single piece the picker takes, so A and G are short while B
    // keeps its stock of 10.
    exec("update jxc_kcsp set kc_sl=0.5 where g_sn in ('A', 'G')");
    TF_Spxs& form = openForm();
    modals_.onShow("TF_Spxs_Add", [this](QDialog& dialog) {
        auto& picker = static_cast<sales::TF_Spxs_Add&>(dialog);
        selectGoods(picker, {"A", "B", "G"});
        picker.btnSeleClick();
        // Only B reaches the working list; the two short goods are dropped without stopping the
        // selection.
        EXPECT_EQ(picker.workingRowCount(), 1);
        picker.pressKey(Qt::Key_F5);
    });
    form.btnAddClick();
    // Two goods were short, yet the message must come once for the selection as a whole.
    EXPECT_EQ(messages_.texts(), QStringList{"库存数量小于销售数量，不能销售！"});
    EXPECT_EQ(rowsOf("select g_sn, ls_sl, ls_dj, ls_zje, ls_cbj, ls_zcb, ls_cksl from jxc_lsxssp"),
              QStringList{"B|1|30|30|18|18|1"});
    EXPECT_EQ(form.tyfje->value(), 30);
    // The temporary rows of the picker must be gone once its goods are in the document.
    EXPECT_EQ(text("select count(*) from jxc_tempspxf2"), "0");
}

TEST_F(SalesDocumentTest, TheConfirmationSpreadsTheDiscountOrDropsTheBalancingLine) {
    struct Case {
        QString spread; // cs_xsjgts
        double savedReceived;
        int mode;
        QStringList lines, header;
    };
    // The bill is 10 pieces at 10, so 100 is due and 90 is finally received. Spread over the
    // lines, the price drops to 9 and the header shows 90 due with no discount. As a balancing
    // line, the goods stay at 100 and -10 is booked beside them.
    const QList<Case> cases{
        {"0", 100, 0, {"B|10|9|90"}, {"1|90|90|0"}},
        {"1", 100, 0, {"B|10|10|100", "00000000|0|0|-10"}, {"1|100|90|10"}},
        // The remainder goes to the receivable after all: the save's balancing line goes.
        {"1", 90, 1, {"B|10|10|100"}, {"1|100|90|0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spread.toStdString() + " " + std::to_string(c.mode));
        business::systemParams().cs_shdj = "0";
        // The save runs with "1" in each case; the case's own setting is applied only before the
        // check, so the difference in the results comes from the check.
        business::systemParams().cs_xsjgts = "1";
        // Cost and purchase price are lowered to 5, so selling at 10 raises no price question. The
        // stock is set anew in each pass because the check reduces it.
        exec("update jxc_kcsp set kc_sl=50, kc_zsl=50, kc_cbj=5 where g_sn='B'");
        exec("update jxc_goods set g_jj=5 where g_sn='B'");
        TF_Spxs& form = openForm();
        pickInEditor(form, "B", [](sales::TF_Spxs_Sele& editor) {
            type(editor.tgsj, 10);
            type(editor.tsl, 10);
            editor.btnOKClick();
        });
        const QString number = form.billNo();
        form.tssje->setValue(c.savedReceived);
        messages_.answer(true);
        form.btnOKClick();
        ASSERT_EQ(text("select ls_status from jxc_lsxsd where gl_djh=?", {number}), "0");
        business::systemParams().cs_xsjgts = c.spread;
        form.cxTab->setCurrentIndex(1);
        ASSERT_EQ(form.pendingNumber(), number);
        modals_.onShow("TF_Spxs_Check", [&c](QDialog& dialog) {
            auto& check = static_cast<sales::TF_Spxs_Check&>(dialog);
            EXPECT_EQ(check.tssje->value(), c.savedReceived);
            EXPECT_EQ(check.kh_name->text(), "K");
            check.tssje->setValue(90);
            // Mode 0 gives the remainder away as a discount, and mode 1 leaves it owed by the
            // customer.
            check.comJsfs->setCurrentIndex(c.mode);
            check.saveCheckedValueTab2();
        });
        form.checkSelectedClick();
        EXPECT_EQ(
            rowsOf("select g_sn, ls_sl, ls_dj, ls_zje from jxc_lsxssp where gl_djh=? order by id", {number}),
            c.lines);
        EXPECT_EQ(
            rowsOf("select ls_status, ls_yfje, ls_sfje, ls_yhje from jxc_lsxsd where gl_djh=?", {number}),
            c.header);
        // A fresh form and empty document tables give each case the same start; the opening ledger
        // rows stay.
        ui::FormRegistry::instance().forgetForms();
        for (const char* table : {"jxc_lsxsd", "jxc_lsxssp", "jxc_xjyh", "jxc_ysyfk", "jxc_log"})
            exec(QString("delete from %1").arg(table));
        exec("delete from jxc_goodslist where gl_flag<>'qc'");
    }
}

// Each settlement mode with either proposal of the amount received, on the settings a fresh
// install has: the amount follows the amount due only while the lines change ("应收金额") or
// stays as typed ("零"); what the clerk typed last is saved, and the check books the discount or
// the rest owed by the mode.
TEST_F(SalesDocumentTest, EachSettlementModeSavesAndPostsTheTypedAmountWhicheverTheProposal) {
    struct Case {
        int mode;        // ls_jsfs
        QString follows; // cs_xsje
        double proposed; // the amount received after the second line came
        QString header;  // ls_jsfs|ls_yfje|ls_sfje|ls_yhje after the check
        QString balancing;
        QString owed; // the customer's balance
    };
    // Replaces the fixture's settings with those stored in the database, so a save now leaves the
    // document pending, as the later status 0 shows.
    business::loadSystemParams();
    // A at 12 and B at 30 make 42 due, of which 5 is received. Mode 0 books the other 37 as a
    // discount and leaves nothing owed; mode 1 books no discount and raises the balance to 37. The
    // proposal setting must not change either result.
    for (const Case& c : {Case{0, "0", 42, "0|42|5|37", "-37", "0"}, Case{0, "1", 5, "0|42|5|37", "-37", "0"},
                          Case{1, "0", 42, "1|42|5|0", "", "37"}, Case{1, "1", 5, "1|42|5|0", "", "37"}}) {
        SCOPED_TRACE(QString("mode %1, cs_xsje %2").arg(c.mode).arg(c.follows).toStdString());
        for (const char* table : {"jxc_lsxsd", "jxc_lsxssp", "jxc_xjyh", "jxc_ysyfk"})
            exec(QString("delete from %1").arg(table));
        exec("delete from jxc_goodslist where gl_flag<>'qc'");
        exec("update jxc_khxx set kh_lwje=0");
        business::systemParams().cs_xsje = c.follows;
        TF_Spxs& form = openForm();
        const QString number = form.billNo();
        form.comJsfs->setCurrentIndex(c.mode);
        scan(form, "690A");
        // With "0" the amount received follows the first line to 12; with "1" it starts at 0.
        EXPECT_EQ(form.tssje->value(), c.follows == "0" ? 12 : 0);
        // Typed between the two lines, this 5 shows the difference: with "0" the second line
        // raises it to 42, with "1" it stays at 5.
        form.tssje->setValue(5);
        scan(form, "690B");
        EXPECT_EQ(form.tyfje->value(), 42);
        EXPECT_EQ(form.tssje->value(), c.proposed);
        form.tssje->setValue(5);
        messages_.answer(true);
        form.btnOKClick();
        EXPECT_EQ(rowsOf("select ls_status, ls_sfje from jxc_lsxsd"), QStringList{"0|5"});

        form.cxTab->setCurrentIndex(1);
        ASSERT_EQ(form.pendingNumber(), number);
        modals_.onShow("TF_Spxs_Check", [](QDialog& dialog) {
            auto& check = static_cast<sales::TF_Spxs_Check&>(dialog);
            // The check must open with the 5 that was saved, not with the proposal of 42.
            EXPECT_EQ(check.tssje->value(), 5);
            check.saveCheckedValueTab2();
        });
        form.checkSelectedClick();
        EXPECT_EQ(rowsOf("select ls_status, ls_jsfs, ls_yfje, ls_sfje, ls_yhje from jxc_lsxsd"),
                  QStringList{"1|" + c.header});
        EXPECT_EQ(text("select ls_zje from jxc_lsxssp where gl_djh=? and g_sn='00000000'", {number}),
                  c.balancing);
        // Settled at the amount received, the receivable row is due as much as was received.
        EXPECT_EQ(
            rowsOf("select k_ghskh, k_type, k_djlx, k_yfje, k_sfje from jxc_ysyfk where gl_djh=?", {number}),
            QStringList{"100002|kh|XS|" + QString(c.mode == 0 ? "5" : "42") + "|5"});
        EXPECT_EQ(rowsOf("select xj_dlx, ghs_sn, xj_je, xj_kmmc from jxc_xjyh where gl_djh=?", {number}),
                  QStringList{"商品销售|100002|5|现金"});
        EXPECT_EQ(text("select kh_lwje from jxc_khxx where kh_sn='100002'"), c.owed);
        ui::FormRegistry::instance().forgetForms();
    }
}

TEST_F(SalesDocumentTest, ASaveThatChecksAsksThePrepaymentReminderOnceAndNoWritesNothing) {
    business::SystemParams& p = business::systemParams();
    p.cs_cs001 = "1";
    // A running balance of -50 stands for 50 paid in advance by customer K.
    exec("insert into jxc_ysyfk (gl_djh, k_rq, k_ljje, k_type, k_ghskh, k_yfje, k_sfje) values ('SK1', "
         "'2024-01-01', -50, 'kh', '100002', 0, 50)");
    const QString reminder =
        "该客户当前的预付款余额为：50，\r\n\r\n不足以支付本单的金额。\r\n\r\n继续保存吗？";
    TF_Spxs& form = openForm();
    // 4 * 25 makes 100 due. With 30 received, 70 is left, which is more than the 50 prepaid, so
    // the reminder has to come.
    pickInEditor(form, "B", [](sales::TF_Spxs_Sele& editor) {
        type(editor.tgsj, 25);
        type(editor.tsl, 4);
        editor.btnOKClick();
    });
    // No comes first: it must leave the document unsaved but still on the form, so the second pass
    // can save the same lines.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        form.comJsfs->setCurrentIndex(1);
        form.tssje->setValue(30);
        messages_.clear();
        messages_.answer(yes);
        // Going on after the reminder leads to one more question, so a second answer is queued for
        // the Yes pass only.
        if (yes) messages_.answer(true);
        form.btnOKClick();
        EXPECT_EQ(messages_.unansweredCount(), 0);
        EXPECT_EQ(messages_.texts().count(reminder), 1);
        EXPECT_EQ(text("select group_concat(ls_status) from jxc_lsxsd"), yes ? "1" : "");
    }
    // 70 is left to pay and 50 of it is covered by the prepayment, so the customer owes 20.
    EXPECT_EQ(text("select kh_lwje from jxc_khxx where kh_sn='100002'"), "20");
}

TEST_F(SalesDocumentTest, ImportedRowsTakeTheirDiscountBelowTheMinimumAndAnUnknownNamedCodeIsAMismatch) {
    struct Case {
        QString code, name, price, discount, quantity;
        int status;
        QString text;
    };
    // Status 0 can be imported, 1 is a mismatch of name and code, and 2 is an error. The unknown
    // code X9 shows the border: without a name the goods do not exist, with a name it counts as a
    // mismatch. A discount that is not a number is accepted and read as 1.
    const QList<Case> cases{
        {"B", "乙", "12.5", "0.9", "4", 0, "可顺利导入"},
        {"B", "乙", "12.5", "0.75", "4", 0, "可顺利导入"}, // no minimum-discount test on import
        {"B", "乙", "12.5", "折", "2", 0, "可顺利导入"},
        {"X9", "", "1", "1", "1", 2, "商品不存在"},
        {"X9", "无名", "1", "1", "1", 1, "商品名称和编号不一致"},
        {"B", "别名", "1", "1", "1", 1, "商品名称和编号不一致"},
        {"B", "乙", "十", "1", "1", 2, "单价格式错误"},
        {"B", "乙", "1", "1", "两", 2, "数量格式错误"},
    };
    // The rule is tested on its own first, and then the same rows go through a real workbook and
    // the wizard, so a failure shows which of the two is at fault.
    for (const Case& c : cases) {
        const sales::ImportedSaleLine line =
            sales::checkImportedSaleLine("100001", c.code, c.name, c.price, c.discount, c.quantity);
        EXPECT_EQ(line.status, c.status) << c.code.toStdString() << c.discount.toStdString();
        EXPECT_EQ(line.text, c.text);
    }
    TF_Spxs& form = openForm();
    const QString file = path("lines.xlsx");
    QVector<QVector<QVariant>> rows;
    for (const Case& c : cases)
        rows << QVector<QVariant>{c.code, c.name, c.price, c.discount, c.quantity, "批" + c.code};
    sheet::writeWorkbook(file,
                         {{"Sheet1", {"商品编号", "商品名称", "单价", "折扣", "数量", "批号"}, rows, {}}});
    auto* wizard = ui::FormRegistry::instance().formAs<sales::TF_Spxs_Import>("TF_Spxs_Import");
    ASSERT_TRUE(wizard->openWorkbook(file));
    wizard->btnImportClick();
    EXPECT_EQ(messages_.texts().last(), "导入完毕\r\n\r\n共8条记录\r\n\r\n成功导入3条\r\n\r\n失败5条");
    // The amounts are price * discount * quantity: 12.5 * 0.9 * 4 = 45, 12.5 * 0.75 * 4 = 37.5 and
    // 12.5 * 1 * 2 = 25. The costs are 18 * 4 = 72 and 18 * 2 = 36.
    EXPECT_EQ(
        rowsOf("select g_sn, ls_dj, ls_taxdj, ls_dzl, ls_sl, ls_je, ls_zje, ls_zcb, ls_bz from jxc_lsxssp "
               "where gl_djh=? order by id",
               {form.billNo()}),
        QStringList({"B|12.5|12.5|0.9|4|45|45|72|批B", "B|12.5|12.5|0.75|4|37.5|37.5|72|批B",
                     "B|12.5|12.5|1|2|25|25|36|批B"}));
    // 45 + 37.5 + 25 = 107.5, so the form's total takes in the imported lines.
    EXPECT_EQ(form.tyfje->value(), 107.5);
    EXPECT_TRUE(
        QFile::exists(QStringLiteral(BRENMOOR_SOURCE_DIR) + "/resources/模板文件/商品销售单模板.xlsx"));
    EXPECT_TRUE(QFile::exists(QStringLiteral(BRENMOOR_SOURCE_DIR) + "/resources/report/spxsdsh.fr3"));
}

TEST_F(SalesDocumentTest, TheImportListingShowsTheGoodsOfTheWarehouseWithTheNoteAndHidesTheDiscount) {
    // C gets a goods record but no jxc_kcsp row, unlike the goods made by addGoods.
    exec("insert into jxc_goods (g_sn, g_name, g_jm, dw_name, gg_name) values ('C', '丙', 'b', '件', 'L')");
    exec("update jxc_goods set gg_name='S' where g_sn='B'");
    // The sales form has to be open first, because the wizard looks the goods up in the warehouse
    // of its document.
    openForm();
    const QString file = path("listing.xlsx");
    sheet::writeWorkbook(file, {{"Sheet1",
                                 {"商品编号", "商品名称", "单价", "折扣", "数量", "批号"},
                                 {{"B", "乙", "12.5", "0.9", "4", ""}, {"C", "丙", "3", "", "1", ""}},
                                 {}}});
    auto* wizard = ui::FormRegistry::instance().formAs<sales::TF_Spxs_Import>("TF_Spxs_Import");
    ASSERT_TRUE(wizard->openWorkbook(file));
    wizard->btnNext3Click();
    const ui::Grid* grid = wizard->previewGrid;
    QStringList captions;
    for (const ui::GridColumn* column : grid->shownColumns())
        captions << column->caption();
    EXPECT_EQ(captions, QStringList({"选择", "", "商品编号", "商品名称", "单位", "规格型号", "单价", "数量",
                                     "提示信息"}));
    // The discount column must exist and keep its values even though it is hidden; the rows below
    // read it by name.
    ASSERT_NE(grid->column("ts_dzl"), nullptr);
    EXPECT_EQ(grid->column("ts_dzl")->caption(), "折扣");
    EXPECT_FALSE(grid->column("ts_dzl")->isVisible());
    // C has no stock row in the document's warehouse: it is not found there.
    const QStringList fields{"mark",  "g_sn",  "g_name", "dw_name", "gg_name",
                             "ts_dj", "ts_sl", "ts_dzl", "status"};
    QStringList rows;
    for (int row = 0; row < grid->shownRowCount(); ++row) {
        QStringList cells;
        for (const QString& field : fields)
            cells << grid->text(row, field);
        rows << cells.join('|');
    }
    // For C the name, the unit and the specification stay empty because no goods were matched,
    // while price and quantity still come from the sheet. Its empty discount is read as 1.
    EXPECT_EQ(rows, QStringList({"✔|B|乙|个|S|12.5|4|0.9|可顺利导入", "✘|C||||3|1|1|商品名称和编号不一致"}));
    EXPECT_EQ(wizard->rowsCaption->text(), "选择要导入的商品");
    EXPECT_TRUE(wizard->legend->isVisibleTo(wizard->RzPanel4));
}

// Both line grids show the retail price only with "启用商品销售零售价", and the manufacturing
// number only while production planning is off.
TEST_F(SalesDocumentTest, TheLineGridsShowRetailPriceAndManufacturingNumberByTheirSettings) {
    for (const bool retail : {true, false}) {
        for (const bool planning : {true, false}) {
            SCOPED_TRACE(QString("cs_lsj %1 cs_scjh %2").arg(retail).arg(planning).toStdString());
            // Both settings are in place before openForm runs the activation that applies them,
            // and the form is closed at the end of each pass so the next one starts from a fresh
            // opening.
            business::systemParams().cs_lsj = retail ? "1" : "0";
            business::systemParams().cs_scjh = planning ? "1" : "0";
            TF_Spxs& form = openForm();
            for (ui::Grid* grid : {form.gridLines, form.gridPendingLines}) {
                ASSERT_NE(grid->column("ls_lsj"), nullptr);
                ASSERT_NE(grid->column("t_ddh"), nullptr);
                EXPECT_EQ(grid->column("ls_lsj")->isVisible(), retail) << grid->objectName().toStdString();
                EXPECT_EQ(grid->column("t_ddh")->isVisible(), !planning) << grid->objectName().toStdString();
            }
            form.closeForm();
        }
    }
}

// Opened again, the wizard reads no earlier file: 下一步 waits for a file, and an empty sheet is
// refused by 导入 in words.
TEST_F(SalesDocumentTest, TheImportStartsAfreshAtEachOpeningAndSaysWhenTheSheetIsEmpty) {
    TF_Spxs& form = openForm();
    const QStringList header{"商品编号", "商品名称", "单价", "折扣", "数量", "批号"};
    const QString lines = path("lines.xlsx");
    const QString empty = path("empty.xlsx");
    sheet::writeWorkbook(lines, {{"Sheet1", header, {{"B", "乙", "12.5", "1", "2", ""}}, {}}});
    sheet::writeWorkbook(empty, {{"Sheet1", header, {}, {}}});
    QAction* importAction = form.btnImportExport->menu()->actions().value(0);
    ASSERT_NE(importAction, nullptr);
    ASSERT_EQ(importAction->text(), "从Excel导入商品销售单(&E)");
    // click() does nothing on a disabled button, so on the second opening these steps show that no
    // import can start without a file.
    const auto throughTheSteps = [](sales::TF_Spxs_Import& wizard) {
        wizard.btnNext3->click();
        wizard.btnImport->click();
    };
    // Three callbacks are queued under the same dialog name and are used up in order, one for each
    // time the menu entry is triggered below.
    modals_.onShow("TF_Spxs_Import", [&](QDialog& dialog) {
        auto& wizard = static_cast<sales::TF_Spxs_Import&>(dialog);
        ASSERT_TRUE(wizard.openWorkbook(lines));
        throughTheSteps(wizard);
    });
    modals_.onShow("TF_Spxs_Import", [&](QDialog& dialog) {
        auto& wizard = static_cast<sales::TF_Spxs_Import&>(dialog);
        // The wizard must be back on its first page with no preview rows, although the previous
        // opening went through to the end.
        EXPECT_EQ(wizard.steps->currentWidget(), wizard.RzPanel3);
        EXPECT_FALSE(wizard.btnNext3->isEnabled());
        EXPECT_TRUE(wizard.preview().isEmpty());
        throughTheSteps(wizard);
    });
    modals_.onShow("TF_Spxs_Import", [&](QDialog& dialog) {
        auto& wizard = static_cast<sales::TF_Spxs_Import&>(dialog);
        ASSERT_TRUE(wizard.openWorkbook(empty));
        throughTheSteps(wizard);
        // The refused import leaves the wizard on the page with the rows instead of finishing.
        EXPECT_EQ(wizard.steps->currentWidget(), wizard.RzPanel4);
    });
    for (int opening = 0; opening < 3; ++opening)
        importAction->trigger();
    // Only the first opening adds a line; a file remembered from it would have added B again on
    // the second.
    EXPECT_EQ(rowsOf("select g_sn, ls_sl from jxc_lsxssp where gl_djh=?", {form.billNo()}),
              QStringList{"B|2"});
    EXPECT_EQ(messages_.texts(), QStringList({"导入完毕\r\n\r\n共1条记录\r\n\r\n成功导入1条\r\n\r\n失败0条",
                                              "模板中没有数据，不能进行导入操作！"}));
}

// Takes the place of the payment form under the name the sales form looks for. On activation it
// notes the bill, amount and origin handed over in the session, then writes a different amount
// back, so the test can tell the returned value from the one sent.
class PayDouble : public ui::FormBase {
public:
    PayDouble() { setObjectName("TF_Wxfk"); }
    QString seen;

protected:
    void FormActivate() override {
        const business::Session& s = business::session();
        seen = s.payBillNo + "|" + s.payAmount + "|" + s.payOrigin;
        business::session().payAmount = "88.5";
    }
};

TEST_F(SalesDocumentTest, ScanToPayIsReachedByNameAndHandsBackTheAmount) {
    TF_Spxs& form = openForm();
    // The bill has no lines yet, so the payment is refused before any form is looked up.
    form.btnWxskClick();
    EXPECT_EQ(messages_.texts(), QStringList{"单据中没有业务发生，不能收款！"});
    scan(form, "690B");
    form.tssje->setValue(30);
    QStringList errors;
    ui::setErrorHandler(
        [&errors](const std::exception& error) { errors << QString::fromUtf8(error.what()); });
    // No form is registered under the name at this point, so the lookup fails with the
    // missing-form message and the amount received must stay at 30.
    form.btnWxskClick();
    ui::setErrorHandler({});
    EXPECT_EQ(errors, QStringList{ui::missingFormMessage("TF_Wxfk")});
    EXPECT_EQ(form.tssje->value(), 30);

    ui::FormRegistry::instance().add<PayDouble>("TF_Wxfk");
    form.btnWxskClick();
    auto* pay = static_cast<PayDouble*>(ui::FormRegistry::instance().form("TF_Wxfk"));
    // The amount travels as text with two decimals: 30 becomes "30.00".
    EXPECT_EQ(pay->seen, form.billNo() + "|30.00|spxs");
    EXPECT_EQ(form.tssje->value(), 88.5);
    // The origin is cleared once the payment form is done, so it cannot mark a later payment from
    // another screen.
    EXPECT_TRUE(business::session().payOrigin.isEmpty());
}

// Acts as the form for adding a customer. It keeps the tag it was called with, stores customer
// 100009 and puts "xs9" into the session's dialogExtra, which leads the sales form to take the new
// customer.
class AddedCustomer : public ui::FormBase {
public:
    AddedCustomer() { setObjectName("TF_Khgl_Add"); }
    QString tag;

protected:
    void FormActivate() override {
        tag = business::session().dialogExtra;
        schema::database().exec(db::Statement(
            "insert into jxc_khxx (kh_sn, kh_name, kt_sn, kh_forbid) values ('100009', '新客户', "
            "'1000', 0)"));
        business::session().dialogExtra = "xs9";
    }
};

TEST_F(SalesDocumentTest, ACustomerMustBeChosenAndOneJustAddedIsTaken) {
    business::systemParams().cs_shdj = "0";
    TF_Spxs& form = openForm();
    scan(form, "690B");
    // openForm had already chosen K. Typing another name drops that choice, so the text alone must
    // not be enough to save.
    form.tkh->setText("K2");
    form.btnOKClick();
    EXPECT_EQ(messages_.texts(), QStringList{"请选择客户！"});
    EXPECT_EQ(text("select count(*) from jxc_lsxsd"), "0");

    ui::FormRegistry::instance().add<AddedCustomer>("TF_Khgl_Add");
    form.RzPanelKh->setEditingAllowed(true);
    // An empty filter lists the customers without restriction, so there is more than one row and
    // the new customer has to be found among them.
    form.RzPanelKh->showFiltered(QString());
    ASSERT_GT(form.RzPanelKh->rowCount(), 1);
    form.RzPanelKh->addPartner();
    EXPECT_EQ(static_cast<AddedCustomer*>(ui::FormRegistry::instance().form("TF_Khgl_Add"))->tag, "xs");
    EXPECT_EQ(form.tkh->text(), "新客户");
    EXPECT_EQ(form.customerCode(), "100009");
    // If the new customer were in the first row, simply taking that row would pass too; this makes
    // sure the test can tell the difference.
    EXPECT_NE(form.RzPanelKh->grid->value(0, "kh_sn").toString(), "100009") << "not the first row";
}

TEST_F(SalesDocumentTest, DeletingThePendingDocumentsLastLineDeletesTheDocument) {
    business::systemParams().cs_shdj = "0";
    business::systemParams().cs_ht = "1";
    TF_Spxs& form = openForm();
    scan(form, "690B");
    form.tssje->setValue(30);
    const QString number = form.billNo();
    messages_.answer(true);
    form.btnOKClick();
    // The contract is tied to the saved document directly in the tables, so the test needs no
    // contract form.
    exec("update jxc_lsxsd set ht_sn='HT1'");
    exec("insert into jxc_htgl (ht_sn) values ('HT1')");
    form.cxTab->setCurrentIndex(1);
    ASSERT_EQ(form.pendingNumber(), number);
    form.setShspList();
    form.gridPendingLines->setFocusedRow(0);
    // Deleting the line asks for confirmation, and the answer must be queued before the click.
    messages_.answer(true);
    form.btnDel2Click();
    // The line was the only one, so the header goes with it, and so does the contract it names.
    EXPECT_EQ(text("select count(*) from jxc_lsxsd"), "0");
    EXPECT_EQ(text("select count(*) from jxc_lsxssp"), "0");
    EXPECT_EQ(text("select count(*) from jxc_log where log_note=?", {"删除商品销售单：" + number}), "1");
    EXPECT_EQ(text("select count(*) from jxc_htgl"), "0");
}

TEST_F(SalesDocumentTest, TheNoteIsStoredTrimmedAndOtherwiseAsTyped) {
    business::systemParams().cs_shdj = "0";
    const QString typed = " 急件 送货上门. 运费$5~ (加急) ";
    // Checks the sample itself: if the cleaning function left this text unchanged, the test could
    // not tell a note stored as typed from a cleaned one.
    ASSERT_NE(business::cleanInputKeepBrackets(typed.trimmed()), typed.trimmed()) << "the case normalises";
    TF_Spxs& form = openForm();
    scan(form, "690B");
    form.tssje->setValue(30);
    form.tnote->setText(typed);
    const QString number = form.billNo();
    messages_.answer(true);
    form.btnOKClick();
    // Only the outer blanks may go; the inner blanks, the punctuation and the brackets have to
    // survive.
    EXPECT_EQ(text("select ls_note from jxc_lsxsd where gl_djh=?", {number}), typed.trimmed());
}

TEST_F(SalesDocumentTest, TheSalesFormTakesACommonNoteFromTheButtonBesideItsNote) {
    // The common notes dialog belongs to the master data forms, so they have to be registered as
    // well as the sales forms.
    masterdata::registerMasterDataForms();
    exec("insert into jxc_djbz (dj_sn, dj_name, dj_pl) values ('100001', '货到付款', 0)");
    TF_Spxs& form = openForm();
    const testing_support::SharedDialogUse use = testing_support::takeNote(modals_, form);
    ASSERT_TRUE(use.answered);
    EXPECT_EQ(use.tag, "xs");
    EXPECT_EQ(form.tnote->text(), "货到付款");
}

TEST_F(SalesDocumentTest, APendingDocumentsLinesShowTheirCostsAndOperatorAndOfferTheLineMenu) {
    business::systemParams().cs_shdj = "0";
    TF_Spxs& form = openForm();
    scan(form, "690B");
    form.tssje->setValue(30);
    const QString number = form.billNo();
    messages_.answer(true);
    form.btnOKClick();
    form.cxTab->setCurrentIndex(1);
    ASSERT_EQ(form.pendingNumber(), number);
    for (const bool costs : {true, false}) {
        business::systemParams().canSeeCostPrice = costs;
        // Searching again applies the changed right to the columns of the lines.
        form.btnSearch2Click();
        for (const char* field : {"ls_cbj", "ls_zcb"}) {
            ui::GridColumn* column = form.gridPendingLines->column(field);
            ASSERT_NE(column, nullptr) << field;
            EXPECT_EQ(column->isVisible(), costs) << field;
        }
        ui::GridColumn* who = form.gridPendingLines->column("a_name");
        ASSERT_NE(who, nullptr);
        EXPECT_TRUE(who->isVisible());
    }
    // The last pass hid the cost columns, yet their values are still in the grid: hiding a column
    // does not remove its data.
    EXPECT_EQ(form.gridPendingLines->value(0, "ls_cbj").toDouble(), 18);
    EXPECT_EQ(form.gridPendingLines->value(0, "a_name").toString(), "admin");

    ASSERT_NE(form.pendingLinesMenu, nullptr);
    QStringList captions;
    for (QAction* action : form.pendingLinesMenu->actions())
        captions << action->text();
    EXPECT_EQ(captions, QStringList({"增加商品(&X)", "修改商品(&Y)", "删除商品(&Z)"}));
    form.gridPendingLines->setFocusedRow(0);
    messages_.answer(true);
    // The third entry deletes the focused line, and its question has been answered in advance.
    form.pendingLinesMenu->actions().at(2)->trigger();
    EXPECT_EQ(text("select count(*) from jxc_lsxssp where gl_djh=?", {number}), "0");
}

TEST_F(SalesDocumentTest, ThePendingListShowsItsOptionalColumnsByTheirSettings) {
    TF_Spxs& form = openForm();
    for (const QString& setting : {QString("1"), QString("0")}) {
        business::SystemParams& p = business::systemParams();
        // One value drives four settings, so the seven optional columns are tested together, first
        // shown and then hidden.
        p.cs_ysdh = p.cs_scjh = p.cs_kddy = p.cs_ht = setting;
        form.cxTab->setCurrentIndex(1);
        // On the second pass the tab is already current and does not change, so the search is what
        // applies the new settings.
        form.btnSearch2Click();
        for (const char* field : {"gl_djh2", "ls_ckrq", "ls_fdmc", "ls_yf", "ls_bzf", "ls_yffs", "ht_sn"}) {
            ui::GridColumn* column = form.gridPending->column(field);
            ASSERT_NE(column, nullptr) << field;
            EXPECT_EQ(column->isVisible(), setting == "1") << field << " " << setting.toStdString();
        }
        EXPECT_TRUE(form.gridPending->column("gl_djh")->isVisible());
    }
}

TEST_F(SalesDocumentTest, TheDiscountColumnsNeedTheSalesPriceRightAndSoDoesThePendingPrint) {
    // The discount switch is on in this world; the cost right decides neither.
    business::systemParams().cs_shdj = "0";
    TF_Spxs& form = openForm();
    scan(form, "690B");
    form.tssje->setValue(30);
    messages_.answer(true);
    form.btnOKClick();
    // The four combinations of the two rights show that the discount columns and the print button
    // follow the sales price right alone.
    for (const bool sales : {true, false})
        for (const bool costs : {true, false}) {
            SCOPED_TRACE(testing::Message() << "sales " << sales << ", costs " << costs);
            business::systemParams().canSeeSalePrice = sales;
            business::systemParams().canSeeCostPrice = costs;
            // The rights are read again on activation, so it is repeated after each change.
            form.runActivation();
            form.cxTab->setCurrentIndex(1);
            // A pending document must be showing, otherwise the print button might be disabled
            // just because there is nothing to print.
            ASSERT_GT(form.gridPendingLines->shownRowCount(), 0);
            for (ui::Grid* grid : {form.gridLines, form.gridPendingLines})
                for (const char* field : {"ls_dzl", "sj"}) {
                    ui::GridColumn* column = grid->column(field);
                    ASSERT_NE(column, nullptr) << field;
                    EXPECT_EQ(column->isVisible(), sales) << grid->objectName().toStdString() << " " << field;
                }
            // Without the right the button stays in its place and is only disabled.
            EXPECT_FALSE(form.btnPrint2->isHidden());
            EXPECT_EQ(form.btnPrint2->isEnabled(), sales);
        }
}

// The sales, return and exchange forms caption their header, their menus (with the letters of
// each) and their pending search as each form's own screen has them.
TEST_F(SalesDocumentTest, EachSalesFormCaptionsItsHeaderMenusAndSearchAsItsScreenHasThem) {
    using testing_support::menuTexts;
    // Collects the texts of the labels at any depth below the page, because findChildren searches
    // recursively.
    const auto labels = [](const QWidget* page) {
        QStringList all;
        for (const QLabel* label : page->findChildren<QLabel*>())
            all << label->text();
        return all;
    };
    struct Expected {
        const char* form;
        QStringList header;
        QStringList lines;
        QStringList pending;
        const char* queryPeriod;
    };
    // The last four entries are the same on the three pending menus; only the wording of the first
    // differs from form to form.
    const QStringList trading{"查看单据(&X)", "删除单据(&Y)", "更改日期(&Z)", "导出Excel表(&E)"};
    const Expected expected[] = {
        {"TF_Spxs",
         {"开单日期：", "出货仓库："},
         {"增加商品(&V)", "修改商品(&W)", "删除商品(&X)", "打印单据(&Y)", "  打印单据(&X)", "  预览单据(&Z)",
          "隐藏条码输入面板(&Z)"},
         QStringList{"单据审核(&W)"} + trading,
         "查询日期："},
        {"TF_Xsth",
         {"收货日期：", "收货仓库："},
         {"增加商品(&W)", "修改商品(&X)", "删除商品(&Y)", "打印单据(&Z)", "  打印单据(&Y)", "  预览单据(&Z)"},
         QStringList{"审核单据(&W)"} + trading,
         "查询日期："},
        {"TF_Xshh",
         {"出货日期：", "换货仓库："},
         {"增加商品(&V)", "修改商品(&W)", "删除商品(&X)", "打印单据(&Y)", "  打印单据(&X)", "  预览单据(&Z)"},
         QStringList{"单据审核(&W)"} + trading,
         "查询时间："},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.form);
        // The three forms are handled through their common base, so one loop can read the same
        // members of each.
        auto* form = dynamic_cast<forms::DocumentForm*>(ui::FormRegistry::instance().form(e.form));
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(
            (QStringList{form->entryPage().dateCaption->text(), form->entryPage().warehouseCaption->text()}),
            e.header);
        EXPECT_EQ(menuTexts(form->linesMenu), e.lines);
        EXPECT_EQ(menuTexts(form->pendingMenu), e.pending);
        EXPECT_TRUE(labels(form->cxTab2).contains("请输入单据相关信息进行查询："))
            << labels(form->cxTab2).join(" ").toStdString();
        EXPECT_EQ(form->lblPeriod3->text(), e.queryPeriod);
    }
    // The barcode switch keeps the form's letter whichever way it reads.
    TF_Spxs& sale = openForm();
    // Hiding the panel changes the caption from hide to show, while the letter Z must stay the
    // same.
    sale.entryPage().setBarcodePanelVisible(false);
    EXPECT_EQ(sale.actBarcodePanel->text(), "显示条码输入面板(&Z)");
}

// The gift picker counts the goods of both its lists and asks of the gifts chosen, in its own
// words, when it closes with them.
TEST_F(SalesDocumentTest, TheGiftPickerCountsItsGoodsAndAsksOfUnsavedGiftsInItsOwnWords) {
    TF_Spxs& form = openForm();
    QString goodsFooter, chosenFooter;
    modals_.onShow("TF_Spxs_Add2", [this, &goodsFooter, &chosenFooter](QDialog& dialog) {
        auto& picker = static_cast<sales::TF_Spxs_Add2&>(dialog);
        modals_.onShow("TF_Spxs_Sele2", [](QDialog& editor) {
            auto& gift = static_cast<sales::TF_Spxs_Sele2&>(editor);
            gift.tsl->setValue(1);
            gift.btnOKClick();
        });
        picker.grid()->setFocusedRow(0);
        picker.btnSeleClick();
        // The footers are copied while the picker is open, and are compared only after the dialog
        // has closed.
        goodsFooter = picker.grid()->footerText("g_sn");
        chosenFooter = picker.workingGrid()->footerText("g_name");
        // The gift is in the working list but not yet handed over, so Cancel asks about it; No
        // discards it.
        messages_.answer(ui::Answer::No);
        picker.btnCancel->click();
    });
    form.btnZpClick();
    EXPECT_EQ(messages_.texts(), QStringList{"所选商品还未保存，是否保存？"});
    EXPECT_TRUE(goodsFooter.startsWith("商品数：")) << goodsFooter.toStdString();
    EXPECT_EQ(chosenFooter, "商品数：1");
    EXPECT_EQ(form.gridLines->shownRowCount(), 0); // No: the gift chosen was not added
}

} // namespace
