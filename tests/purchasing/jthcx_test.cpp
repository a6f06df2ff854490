/*
 * Drives the purchase query form as an operator would and checks what its commands leave in the
 * grids and in the database. A test makes purchases through the base fixture, opens the query,
 * focuses a document and clicks a command. Dialogs and questions come up inside that click, so
 * their handlers and answers are queued before it. Afterwards the test reads the document, stock,
 * cash and log tables with SQL. The forms and the tests share the system parameters and the
 * session, and some tests change these to switch a rule.
 */
#include "returntesting.h"

#include "business/rights.h"
#include "platform/sheet/workbook.h"
#include "purchasing/cgth_zdth_search.h"
#include "purchasing/jthcx.h"
#include "purchasing/modidatejh.h"
#include "purchasing/purchasequery.h"
#include "purchasing/yfkgl_fk.h"
#include "support/clerk.h"
#include "support/scriptedmessages.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

#include <functional>

namespace {

using purchasing::TF_Cgth;
using purchasing::TF_Jthcx;
using purchasing_testing::ReturnTest;

// Joins the query form to the return fixture, because a whole return starts in the query and is
// finished in the return form.
class PurchaseQueryTest : public ReturnTest {
protected:
    void SetUp() override {
        ReturnTest::SetUp();
        // With "1" the payment button, its action and the paid column are shown; the payment tests
        // below depend on it. It is set before a form is opened, since the forms read the setting
        // for what they show.
        business::systemParams().cs_barunique = "1";
    }
    // Activating the form loads its list, so documents must be made before this call or the form
    // activated again, as the first test does after its return.
    TF_Jthcx& openQuery() {
        auto* form = ui::FormRegistry::instance().formAs<TF_Jthcx>("TF_Jthcx");
        form->runActivation();
        return *form;
    }
    // Focuses the document's row in 单据表.
    void focus(TF_Jthcx& query, const QString& number) {
        // The row index in the result set is used as the grid row, which holds as long as the grid
        // shows the rows in query order.
        auto& bills = query.view(TF_Jthcx::Bills);
        const db::ResultSet& rows = bills.query->data();
        for (int row = 0; row < rows.recordCount(); ++row)
            if (rows.textAt(row, rows.columnIndex("djh")) == number) {
                bills.grid->setFocusedRow(row);
                return;
            }
        // This records a failure without ending the test, so the commands that follow act on
        // whichever row was focused before.
        ADD_FAILURE() << "not listed: " << number.toStdString();
    }
    // Gives one column of a view's loaded rows in list order, so a comparison checks the sorting
    // as well as the content. It reads what the query last fetched and does not run it again.
    QStringList listed(TF_Jthcx& query, int view, const char* column) {
        auto& v = query.view(view);
        QStringList all;
        for (int row = 0; row < v.query->recordCount(); ++row)
            all << v.query->data().textAt(row, v.query->data().columnIndex(column));
        return all;
    }
    // "整单退货" of the focused purchase, with what the return form does meanwhile.
    void returnWhole(TF_Jthcx& query, std::function<void(TF_Cgth&)> inForm) {
        // The handler must be registered before the click, because the return form is shown while
        // the click is still running. For the same reason inForm may refer to the caller's local
        // variables.
        modals_.onShow("TF_Cgth", [inForm](QDialog& dialog) { inForm(static_cast<TF_Cgth&>(dialog)); });
        query.btn_ZdthClick();
    }
};

// The purchase holds 10 A at 5 and 4 B at 8, which is 82 of goods for 80 paid. A return of one B
// comes first, so the stock of B no longer covers the whole purchase.
TEST_F(PurchaseQueryTest, AWholePurchaseReturnedTakesItsAmountFromTheLinesAndMarksThePurchase) {
    const QString cj1 = purchase({{"A", 10}, {"B", 4}}, 80, 0);
    {
        TF_Cgth& form = openReturn();
        pickForReturn(form, "B", 1);
        // The answer to the save question is queued before the click that asks it.
        messages_.answer(true);
        form.btnOKClick();
        ui::FormRegistry::instance().forgetForms();
    }
    // Four B were bought and one went back. The whole return will want 4, one more than the stock
    // holds, and the shortage checks below rest on that.
    ASSERT_EQ(stockOf("B"), 3);
    messages_.clear();
    // The purchase and the first return have already moved cash, so the whole return is measured
    // as a difference from this sum.
    const double cashBefore = text("select coalesce(sum(xj_je), 0) from jxc_xjyh").toDouble();
    // The partial return took the day's first return number, so the whole return gets the second.
    const QString ct2 = returnNumber(2);

    TF_Jthcx& query = openQuery();
    EXPECT_EQ(listed(query, TF_Jthcx::Bills, "djh"), QStringList({cj1, returnNumber()}))
        << "a day's purchases before its returns";
    focus(query, cj1);
    returnWhole(query, [&](TF_Cgth& form) {
        // The session carries the source purchase into the return form while it is open; after the
        // form has closed the value must be empty again.
        EXPECT_EQ(business::session().returnSourceBillNo, cj1);
        EXPECT_EQ(form.jsn->text(), ct2);
        // The rows come from the purchase without picking. The third one, with no quantity,
        // carries the 2 by which the goods exceeded the price: 50 + 32 - 2 = 80.
        EXPECT_EQ(rowsOf("select g_sn, th_sl, th_zje from jxc_thsp where gl_djh=? order by id", {ct2}),
                  QStringList({"A|10|50", "B|4|32", "00000000|0|-2"}));
        EXPECT_EQ(form.tyfje->value(), 80);
        EXPECT_EQ(form.tsfje->value(), 80);
        EXPECT_FALSE(form.comCk->isEnabled());
        // Negative stock is not allowed yet, so this save is refused because of B, and no return
        // header may be left behind.
        form.btnOKClick();
        ASSERT_EQ(messages_.texts().size(), 1) << messages_.texts().join("\n").toStdString();
        EXPECT_TRUE(messages_.texts().first().endsWith("“B”：不能退货！"));
        EXPECT_EQ(text("select count(*) from jxc_thd where gl_djh=?", {ct2}), "0");

        // The same open form is saved again under the new setting: the shortage becomes a question
        // instead of a refusal.
        business::systemParams().cs_kc = "1";
        messages_.clear();
        // Answers are used in the order queued: first the shortage, then the save.
        messages_.answer(true); // the shortage
        messages_.answer(true); // the save
        form.btnOKClick();
        EXPECT_EQ(messages_.texts().size(), 2)
            << "one shortage question: " << messages_.texts().join("\n").toStdString();
        form.closeForm();
    });
    // The header stores the amounts negated: the form shows 80, the table holds -80.
    EXPECT_EQ(rowsOf("select th_status, th_yfje, th_sfje from jxc_thd where gl_djh=?", {ct2}),
              QStringList{"1|-80|-80"});
    EXPECT_EQ(stockOf("A"), 6);
    // 3 in stock less 4 returned gives -1, which the setting now permits.
    EXPECT_EQ(stockOf("B"), -1);
    EXPECT_EQ(text("select kc_cbj from jxc_kcsp where g_sn='A'"), "5");
    // The goods ledger reverses the signs of the return's lines, so the price difference of -2 is
    // posted as 2 and the three rows sum to -80.
    EXPECT_EQ(rowsOf("select gl_zje from jxc_goodslist where gl_djh=? and gl_flag='ct' order by id", {ct2}),
              QStringList({"-50", "-32", "2"}));
    EXPECT_DOUBLE_EQ(text("select coalesce(sum(xj_je), 0) from jxc_xjyh").toDouble() - cashBefore, 80);
    EXPECT_DOUBLE_EQ(supplierBalance(), 0);
    // The purchase is marked as returned and keeps the number of its return; the refusal of a
    // second whole return is checked further down.
    EXPECT_EQ(rowsOf("select j_th, j_dhdid from jxc_jhd where j_sn=?", {cj1}), QStringList{"1|" + ct2});
    // Two kinds are logged although the return has three rows, as the price difference is not
    // counted as goods.
    EXPECT_EQ(text("select count(*) from jxc_log where log_note=?", {"增加采购退货单" + ct2 + "，共2种商品"}),
              "1");
    EXPECT_EQ(business::session().returnSourceBillNo, QString());

    messages_.clear();
    // The return was made after the list was loaded, so the list is read again before ct2 can be
    // focused.
    query.runActivation();
    focus(query, cj1);
    // No dialog handler is registered here: both refusals must come before the return form would
    // open.
    query.btn_ZdthClick();
    EXPECT_EQ(messages_.texts(), QStringList{"该单据已经进行过整单退货，不能重复退货！"});
    focus(query, ct2);
    query.btn_ZdthClick();
    EXPECT_EQ(messages_.texts().last(), "单据" + ct2 + "不能退货，只有“CJ”开头的单据才能退货！");
}

// Follows one unchecked whole return through a line added, a new date and a deletion. After each
// change of its number or existence the mark on the source purchase must agree with it.
TEST_F(PurchaseQueryTest, APendingWholeReturnIsChangedRedatedAndDeletedWithItsPurchasesMark) {
    const QString cj1 = purchase({{"A", 10}, {"B", 4}}, 80, 0);
    // With "0" a saved return stays pending, which is what lets its lines, date and existence be
    // changed later.
    business::systemParams().cs_shdj = "0";
    TF_Jthcx& query = openQuery();
    focus(query, cj1);
    const QString ct1 = returnNumber();
    returnWhole(query, [&](TF_Cgth& form) {
        messages_.answer(true);
        form.btnOKClick();
        form.closeForm();
    });
    ASSERT_EQ(rowsOf("select th_status, th_yfje from jxc_thd"), QStringList{"0|-80"});
    // The purchase is marked as soon as the return is saved, before it is checked.
    EXPECT_EQ(rowsOf("select j_th, j_dhdid from jxc_jhd"), QStringList{"1|" + ct1});

    // A second operator adds a line on the pending tab.
    logIn("100002", "李四");
    TF_Cgth& form = openReturn();
    form.cxTab->setCurrentIndex(1);
    ASSERT_EQ(form.pendingNumber(), ct1);
    modals_.onShow("TF_Cgth_Add", [this](QDialog& dialog) {
        auto& picker = static_cast<purchasing::TF_Cgth_Add&>(dialog);
        picker.searchBox()->setText("A");
        picker.requery();
        picker.grid()->setFocusedRow(0);
        // The quantity editor opens from within the picker, so its handler is registered inside
        // the picker's handler, just before the button that shows it.
        modals_.onShow("TF_Cgth_Sele", [](QDialog& editor) {
            static_cast<purchasing::TF_Cgth_Sele&>(editor).tsl->setValue(1);
            static_cast<purchasing::TF_Cgth_Sele&>(editor).btnOKClick();
        });
        picker.btnSeleClick();
        picker.pressKey(Qt::Key_F5);
    });
    form.btnAdd2Click();
    // The lines are A, B and the price difference taken from the purchase, plus the A just added.
    EXPECT_EQ(text("select count(*) from jxc_thsp where gl_djh=?", {ct1}), "4");
    // One more A at 5 takes the amount from -80 to -85.
    EXPECT_EQ(text("select th_yfje from jxc_thd"), "-85");

    // The header edit re-dates it to yesterday.
    const QDate yesterday = QDate::currentDate().addDays(-1);
    // The document number contains the date, so a new date means a new number: here the first one
    // of yesterday.
    const QString moved = returnNumber(1, yesterday);
    modals_.onShow("TF_ModiDateJh", [&](QDialog& dialog) {
        auto& edit = static_cast<purchasing::TF_ModiDateJh&>(dialog);
        EXPECT_EQ(edit.gldjh->text(), ct1);
        edit.dateCg->setDate(yesterday);
        EXPECT_EQ(edit.gldjh->text(), moved);
        // Today's first number is already taken by this very document. Returning to its own date
        // must give that number back rather than the next free one.
        edit.dateCg->setDate(QDate::currentDate());
        EXPECT_EQ(edit.gldjh->text(), ct1) << "back to the date it had";
        edit.dateCg->setDate(yesterday);
        edit.btnOKClick();
    });
    form.btnModiDateClick();
    EXPECT_EQ(rowsOf("select gl_djh, th_thrq from jxc_thd"),
              QStringList{moved + "|" + yesterday.toString("yyyy-MM-dd")});
    // The lines and the purchase's reference are keyed by the number, so both must move with the
    // header or they would be orphaned.
    EXPECT_EQ(text("select count(*) from jxc_thsp where gl_djh=?", {moved}), "4");
    EXPECT_EQ(rowsOf("select j_th, j_dhdid from jxc_jhd"), QStringList{"1|" + moved});

    ASSERT_EQ(form.pendingNumber(), moved);
    messages_.answer(true);
    form.btnDelete2Click();
    EXPECT_EQ(text("select count(*) from jxc_thd"), "0");
    EXPECT_EQ(text("select count(*) from jxc_thsp"), "0");
    // Deleting the return clears both the flag and the number on the purchase.
    EXPECT_EQ(rowsOf("select j_th, j_dhdid from jxc_jhd"), QStringList{"0|"});
    EXPECT_EQ(text("select count(*) from jxc_log where log_note=?", {"删除采购退货单：" + moved}), "1");
}

// Two A at 5 cost 10 and 4 was paid at once, so 6 is owed. The test pays that through the query,
// then cancels the purchase's check and expects the payment to go with it.
TEST_F(PurchaseQueryTest, APaymentAgainstAPurchaseSettlesItAndGoesWhenItsCheckIsCancelled) {
    const QString cj3 = purchase({{"A", 2}}, 4, 1);
    EXPECT_DOUBLE_EQ(supplierBalance(), 6);
    TF_Jthcx& query = openQuery();
    EXPECT_TRUE(query.btnPay->isVisibleTo(&query));
    focus(query, cj3);
    QString payment;
    modals_.onShow("TF_Yfkgl_Fk", [&](QDialog& dialog) {
        auto& pay = static_cast<purchasing::TF_Yfkgl_Fk&>(dialog);
        EXPECT_EQ(pay.gldjh->text(), cj3);
        EXPECT_EQ(pay.tje->value(), 6);
        pay.tnote->setText("一次付清");
        pay.btnOKClick();
        // The payment's number is read inside the handler, once the save has run, and the checks
        // after the click use it.
        payment = text("select gl_djh from jxc_ysyfk_dj where gl_djh2=?", {cj3});
    });
    query.btnPayClick();
    ASSERT_FALSE(payment.isEmpty());
    EXPECT_TRUE(payment.startsWith("FK"));
    EXPECT_EQ(rowsOf("select k_sfje, k_type, k_djlx, k_check, k_note from jxc_ysyfk_dj"),
              QStringList{"6|ghs|FK|True|单据【" + cj3 + "】付款 一次付清"});
    EXPECT_DOUBLE_EQ(supplierBalance(), 0);
    EXPECT_EQ(cashOf(payment), -6);
    // The amount paid later is kept apart from the 4 paid with the purchase: 10 - 4 - 6 leaves
    // nothing owed.
    EXPECT_EQ(text("select j_hkje from jxc_jhd"), "6");
    EXPECT_TRUE(text("select j_note from jxc_jhd").startsWith(" 付款:" + payment + "金额:6，付款日期："));
    EXPECT_EQ(
        text("select count(*) from jxc_log where log_note=?", {"增加付款，供货商：普通供货商，金额：6"}),
        "1");
    EXPECT_EQ(listed(query, TF_Jthcx::Bills, "hkje"), QStringList{"6"}) << "the list was read again";

    focus(query, cj3);
    // Nothing is owed any more, so the command must refuse before a payment dialog appears.
    query.btnPayClick();
    EXPECT_EQ(messages_.texts().last(), "该单据不需要付款！");

    messages_.answer(true);
    query.btnUncheckClick();
    EXPECT_EQ(text("select j_status from jxc_jhd"), "0");
    EXPECT_EQ(text("select count(*) from jxc_ysyfk_dj"), "0");
    EXPECT_EQ(text("select count(*) from jxc_ysyfk where gl_djh2=? or gl_djh=?", {cj3, payment}), "0");
    // Cash rows without a document number are left out, so the empty result speaks only of rows
    // tied to documents.
    EXPECT_EQ(rowsOf("select gl_djh, xj_je from jxc_xjyh where coalesce(gl_djh, '')<>''"), QStringList{})
        << "the payment's cash row goes too";
    EXPECT_EQ(text("select j_hkje from jxc_jhd"), "0");
    EXPECT_EQ(stockOf("A"), 6);
    // The balance stays at 0 because the debt of 6 and the payment of 6 are removed together;
    // removing just one would leave 6 on one side.
    EXPECT_DOUBLE_EQ(supplierBalance(), 0);
}

TEST_F(PurchaseQueryTest, SettlingWithoutAPaymentEntryKeepsTheNoteAndLogs) {
    const QString cj = purchase({{"A", 2}}, 4, 1);
    // A note is put in place first to show that the settlement text is appended to it and does not
    // replace it.
    exec("update jxc_jhd set j_note='原备注'");
    TF_Jthcx& query = openQuery();
    focus(query, cj);
    modals_.onShow("TF_Yfkgl_Fk", [](QDialog& dialog) {
        auto& pay = static_cast<purchasing::TF_Yfkgl_Fk&>(dialog);
        // This box settles the document without a payment: the purchase records 6 as paid, but no
        // payment row is written and the supplier's balance stays at 6.
        pay.chkQk->setChecked(true);
        pay.btnOKClick();
    });
    query.btnPayClick();
    EXPECT_EQ(text("select count(*) from jxc_ysyfk_dj"), "0");
    EXPECT_EQ(text("select j_hkje from jxc_jhd"), "6");
    EXPECT_TRUE(text("select j_note from jxc_jhd").startsWith("原备注单据清款:6，清款日期："));
    EXPECT_EQ(text("select count(*) from jxc_log where log_note=?",
                   {"单据清款，供货商：普通供货商，单据：" + cj + "，金额：6"}),
              "1");
    EXPECT_DOUBLE_EQ(supplierBalance(), 6) << "the payable is not touched";
}

// Two purchases and one return are listed. One purchase cannot be cancelled, so the result must
// report 3 documents and 2 cancelled, and the refusal must not stop the others.
TEST_F(PurchaseQueryTest, CancellingAllCountsTheListedAndTheCancelledDocuments) {
    const QString first = purchase({{"A", 1}}, 5, 0);
    const QString second = purchase({{"A", 2}}, 10, 0);
    TF_Cgth& form = openReturn();
    pickForReturn(form, "A", 1);
    messages_.answer(true);
    form.btnOKClick();
    ui::FormRegistry::instance().forgetForms();
    messages_.clear();
    // Goods of the second purchase were received: its check stays.
    exec("insert into jxc_rksp (j_sn, g_sn) values (?, 'A')", {second});

    TF_Jthcx& query = openQuery();
    ASSERT_EQ(query.view(TF_Jthcx::Bills).grid->shownRowCount(), 3);
    messages_.answer(true);
    query.btnUncheckAllClick();
    const QStringList texts = messages_.texts();
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts.last(),
              "取消审核完成，共 3 个单据，\r\n\r\n取消审核 2 个单据，\r\n\r\n如果有未取消审核的单据，"
              "\r\n\r\n请单独取消审核！");
    EXPECT_EQ(texts.size(), 3) << "the question, the refusal and the result: "
                               << texts.join("\n").toStdString();
    EXPECT_EQ(rowsOf("select j_sn, j_status from jxc_jhd order by id"),
              QStringList({first + "|0", second + "|1"}));
    EXPECT_EQ(text("select th_status from jxc_thd"), "0");
    // The cancelled documents drop out of the list when it is read again, leaving the one still
    // checked.
    EXPECT_EQ(listed(query, TF_Jthcx::Bills, "djh"), QStringList{second});
}

TEST_F(PurchaseQueryTest, TheViewsFollowTheKindFilterAndTheAdvancedQuery) {
    const QString cj1 = purchase({{"A", 2}}, 4, 1); // owes 6
    const QString cj2 = purchase({{"B", 1}}, 8, 0);
    TF_Jthcx& query = openQuery();
    // The filter keeps documents with money owed. The second purchase was paid in full, 8 for one
    // B, so the first remains, and the other two views must follow the same filter.
    query.setKindFilter("qk");
    EXPECT_EQ(listed(query, TF_Jthcx::Bills, "djh"), QStringList{cj1});
    query.setCurrentView(TF_Jthcx::Details);
    EXPECT_EQ(listed(query, TF_Jthcx::Details, "gl_djh"), QStringList{cj1}) << "the owed documents' rows";
    query.setCurrentView(TF_Jthcx::Summary);
    EXPECT_EQ(listed(query, TF_Jthcx::Summary, "g_sn"), QStringList{"A"});
    // An empty kind lifts the filter, and the view on screen is read again at once.
    query.setKindFilter(QString());
    EXPECT_EQ(listed(query, TF_Jthcx::Summary, "g_sn"), QStringList({"A", "B"}));

    // The advanced query: the supplier as the keyword and a class.
    exec("update jxc_goods set gc_sn='0102' where g_sn='B'");
    modals_.onShow("TF_Cgth_Zdth_Search", [](QDialog& dialog) {
        auto& search = static_cast<purchasing::TF_Cgth_Zdth_Search&>(dialog);
        search.tghs->setText("普通");
        // The dialog passes the chosen class through the session. "01" also matches goods in class
        // "0102", so B is found by the start of its class number.
        business::session().dialogKey = "01";
        search.btnOKClick();
    });
    query.btnAdvancedClick();
    EXPECT_EQ(query.keywordBox->text(), "普通");
    EXPECT_EQ(listed(query, TF_Jthcx::Summary, "g_sn"), QStringList{"B"});
    // Escape changes nothing.
    modals_.onShow("TF_Cgth_Zdth_Search", [](QDialog& dialog) {
        static_cast<purchasing::TF_Cgth_Zdth_Search&>(dialog).closeForm();
    });
    query.btnAdvancedClick();
    EXPECT_EQ(listed(query, TF_Jthcx::Summary, "g_sn"), QStringList{"B"});
    query.setCurrentView(TF_Jthcx::Bills);
    // Both purchases are listed: the supplier keyword fits them both and the class does not narrow
    // this view. The newer purchase comes first.
    EXPECT_EQ(listed(query, TF_Jthcx::Bills, "djh"), QStringList({cj2, cj1}));
}

// A clerk outside the administrator role is offered every operator, "所有操作员" chosen, and the
// dialog's defaults list every operator's documents of the period: the clerk's own among them.
TEST_F(PurchaseQueryTest, TheAdvancedQuerysDefaultsListEveryOperatorsDocumentsForAClerk) {
    const QString admins = purchase({{"A", 2}}, 4, 1);
    const QString clerks = purchase({{"B", 1}}, 8, 0);
    testing_support::logInAsClerk();
    // The operator's name is changed in the document and in its ledger rows, because the documents
    // view and the details view are both checked below.
    exec("update jxc_jhd set a_name='李四' where j_sn=?", {clerks});
    exec("update jxc_goodslist set a_name='李四' where gl_djh=?", {clerks});
    TF_Jthcx& query = openQuery();
    QStringList offered;
    QString chosen;
    QDate from;
    modals_.onShow("TF_Cgth_Zdth_Search", [&](QDialog& dialog) {
        auto& search = static_cast<purchasing::TF_Cgth_Zdth_Search&>(dialog);
        offered = testing_support::itemsOf(search.comAdmin);
        chosen = search.comAdmin->currentText();
        from = search.tdate1->date();
        search.btnOKClick();
    });
    query.btnAdvancedClick();
    EXPECT_EQ(offered, QStringList({"所有操作员", "admin", "李四"}));
    EXPECT_EQ(chosen, "所有操作员");
    const QDate today = QDate::currentDate();
    // The period starts on the first day of the previous month: from 15 March it would be 1
    // February, and in January it falls in December of the year before.
    EXPECT_EQ(from, QDate(today.year(), today.month(), 1).addMonths(-1)) << "from the previous month";
    query.setCurrentView(TF_Jthcx::Bills);
    QStringList listedBills = listed(query, TF_Jthcx::Bills, "djh");
    // Both lists are sorted because this test is about which documents appear, not their order.
    listedBills.sort();
    QStringList both{admins, clerks};
    both.sort();
    EXPECT_EQ(listedBills, both);
    query.setCurrentView(TF_Jthcx::Details);
    EXPECT_EQ(listed(query, TF_Jthcx::Details, "gl_djh").size(), 2) << "both documents' lines";
}

TEST_F(PurchaseQueryTest, TheAdvancedQuerysClassTreeHangsEachClassUnderItsParentsClassId) {
    // A class deleted and another made: the class ids no longer follow the row ids.
    exec("insert into jxc_goodsclass (gc_name, gc_pid, gc_cid, gc_sn) values ('W', 1, 3, '1001')");
    exec("delete from jxc_goodsclass where gc_name='W'");
    exec("insert into jxc_goodsclass (gc_name, gc_pid, gc_cid, gc_sn) values ('X', 1, 3, '1001')");
    // Y names parent 3, the class id of X. X's row id differs by now, so a tree linked by row id
    // would not put Y under X.
    exec("insert into jxc_goodsclass (gc_name, gc_pid, gc_cid, gc_sn) values ('Y', 3, 4, '100101')");
    TF_Jthcx& query = openQuery();
    QStringList shown;
    modals_.onShow("TF_Cgth_Zdth_Search", [&shown](QDialog& dialog) {
        auto& search = static_cast<purchasing::TF_Cgth_Zdth_Search&>(dialog);
        QTreeWidget* tree = search.DBTreeView;
        // Walks the tree depth first and notes each node as its path and class number. It is a
        // std::function so that the lambda can call itself.
        std::function<void(QTreeWidgetItem*, const QString&)> walk = [&](QTreeWidgetItem* item,
                                                                         const QString& path) {
            const QString here = path.isEmpty() ? item->text(0) : path + "/" + item->text(0);
            shown << here + "=" + item->data(0, Qt::UserRole).toString();
            for (int child = 0; child < item->childCount(); ++child)
                walk(item->child(child), here);
        };
        for (int top = 0; top < tree->topLevelItemCount(); ++top)
            walk(tree->topLevelItem(top), QString());
        // The dialog starts on the root, whose class number is empty.
        EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0));
        search.closeForm();
    });
    query.btnAdvancedClick();
    EXPECT_EQ(shown,
              QStringList({"所有类别=", "所有类别/默认类别=1000", "所有类别/X=1001", "所有类别/X/Y=100101"}));
}

TEST_F(PurchaseQueryTest, ThePaymentCommandsFollowTheDocumentPaymentSettingAlone) {
    // An operator without the current accounts' right still pays against a document.
    exec("update jxc_role set cggl=substr(cggl, 1, 2) || '0' || substr(cggl, 4) where r_sn='100001'");
    ASSERT_FALSE(business::hasRight("cggl", 3));
    for (const QString& setting : {QString("1"), QString("0")}) {
        business::systemParams().cs_barunique = setting;
        TF_Jthcx& query = openQuery();
        const bool shown = setting == "1";
        EXPECT_EQ(query.btnPay->isVisibleTo(&query), shown) << setting.toStdString();
        EXPECT_EQ(query.actPay->isVisible(), shown);
        ui::GridColumn* paid = query.view(TF_Jthcx::Bills).grid->column("hkje");
        ASSERT_NE(paid, nullptr);
        EXPECT_EQ(paid->isVisible(), shown);
        // Closing the form lets the next round open it under the other setting.
        query.closeForm();
    }
}

// In the documents and summary views the export opens a menu with one entry for the upper grid and
// one for the lower. The details view has a single grid and is exported without a menu.
TEST_F(PurchaseQueryTest, TheExportOffersTheListAndTheGridUnderItAndTheDetailsAtOnce) {
    const QString cj1 = purchase({{"A", 2}, {"B", 1}}, 18, 0);
    TF_Jthcx& query = openQuery();
    focus(query, cj1);
    const auto exported = [this](const QString& file) {
        return sheet::rowsUnderHeader(sheet::readSheetCells(path(file), 0)).recordCount();
    };
    const struct {
        int view;
        QStringList captions;
    } cases[] = {{TF_Jthcx::Bills, {"采购单据表(&Y)", "单据的详细信息(&Z)"}},
                 {TF_Jthcx::Summary, {"汇总表(&Y)", "商品采购明细表(&Z)"}}};
    for (const auto& c : cases) {
        query.setCurrentView(c.view);
        // The lower grid shows the rows belonging to the focused row above, so a row is focused
        // before exporting.
        query.view(c.view).grid->setFocusedRow(0);
        query.btn_ExportClick();
        ASSERT_NE(query.exportMenu(), nullptr);
        QList<QAction*> actions = query.exportMenu()->actions();
        ASSERT_EQ(actions.size(), 2);
        EXPECT_EQ(actions[0]->text(), c.captions[0]);
        EXPECT_EQ(actions[1]->text(), c.captions[1]);
        testing_support::ScriptedFiles files;
        // The view number in the file names keeps the second round from reading the files of the
        // first.
        const QString upper = QString("upper%1.xlsx").arg(c.view);
        const QString lower = QString("lower%1.xlsx").arg(c.view);
        // File names are handed out in the order queued, so the upper one must come first, like
        // the menu entries triggered below.
        files.answer(path(upper));
        files.answer(path(lower));
        actions[0]->trigger();
        actions[1]->trigger();
        query.exportMenu()->close();
        EXPECT_EQ(exported(upper), query.view(c.view).grid->shownRowCount());
        EXPECT_EQ(exported(lower), query.view(c.view).lower->shownRowCount());
        // Without this check two empty lower grids would also count as equal.
        EXPECT_GT(query.view(c.view).lower->shownRowCount(), 0);
    }
    testing_support::ScriptedFiles files;
    files.answer(path("details.xlsx"));
    query.setCurrentView(TF_Jthcx::Details);
    query.btn_ExportClick();
    // The purchase was paid exactly, 2 × 5 + 8 = 18, so there is no price difference row and the
    // two goods lines are what is exported.
    EXPECT_EQ(exported("details.xlsx"), 2);
}

// For the purchase of 10, paying 4 and later 6 settles it, while 4 and later 4 leaves 2 open. A
// return holds negative amounts, and -80 against -70 is still open.
TEST(PurchaseQueryRules, APaymentIsNotNeededOnceADocumentIsSettled) {
    EXPECT_TRUE(purchasing::paymentNotNeeded("CJ1", 10, 4, 0, 6));
    EXPECT_FALSE(purchasing::paymentNotNeeded("CJ1", 10, 4, 1, 4));
    EXPECT_TRUE(purchasing::paymentNotNeeded("CT1", -80, -80, 0, 0));
    EXPECT_FALSE(purchasing::paymentNotNeeded("CT1", -80, -70, 0, 0)) << "the supplier still owes 10";
}

} // namespace
