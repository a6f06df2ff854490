/*
 * Drives the customer return form against a test database, from picking bought goods, through
 * saving a pending return and checking it, to the stock, ledger, cash and balance rows. Amounts
 * are typed as positive numbers, but the return's header and its postings hold them negated.
 * CustomerReturnTest sets the settings by hand; ShippedCustomerReturnTest loads the stored ones
 * over them and adds helpers for picking, saving and checking. Dialogs open inside the click that
 * starts them, so handlers and answers are queued beforehand. Session, settings and form registry
 * are shared state that TearDown resets.
 */
#include "business/session.h"
#include "business/systemparams.h"
#include "business/texthelpers.h"
#include "forms/partnerpanel.h"
#include "platform/ui/combo.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "sales/modidatexs.h"
#include "sales/salesforms.h"
#include "sales/spxs.h"
#include "sales/xsth.h"
#include "sales/xsth_add.h"
#include "sales/xsth_check.h"
#include "sales/xsth_sele.h"
#include "support/fixture.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

#include <QTreeWidget>
#include <utility>

namespace {

using sales::TF_Xsth;

// K at balance 0; in the main warehouse A 30 at 7.00 (g_sj 15.00) after a checked sale of 10 to
// K; B sold to K only on a pending sale, C sold to K only from the second warehouse.
class CustomerReturnTest : public testing_support::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        business::resetSession();
        business::systemParams() = business::SystemParams{};
        business::session().a_sn = "100001";
        business::session().a_name = "admin";
        business::session().r_sn = "100001";
        business::SystemParams& p = business::systemParams();
        // The administrator's derived rights, as the login would load them.
        p.canChangeBillDate = true;
        p.cs_xsws = 2;
        p.cs_cbjs = 2;
        p.cs_jews = "2";
        p.cs_zjews = "1";
        // With "1" the picker offers what the customer has bought on a checked sale from the
        // current warehouse; with "0" it offers goods regardless of that, which the class browsing
        // test uses.
        p.cs_xt = "1";
        p.cs_xsje = "0";
        // A saved return stays pending with "0"; the stocktaking test sets "1" to have the save go
        // on to the check.
        p.cs_shdj = "0";
        p.cs_xjyh = "1";
        p.cs_xsdj = "0";
        p.cs_xgdj = "1";
        p.canSeeSalePrice = true;
        p.canSeeCostPrice = true;
        exec("update jxc_user set u_xs=1");
        exec("insert into jxc_ckxx (ck_sn, ck_name) values ('100002', 'W2')");
        exec("insert into jxc_khxx (kh_sn, kh_name, kh_jm, kt_sn, kh_forbid, kh_lwje) values ('100002', 'K', "
             "'k', "
             "'1000', 0, 0)");
        // Goods, warehouse row and opening ledger row each hold 30 at 7, or 210 in value. They
        // have to agree, since returns are costed at 7 and the expected stock counts on from 30.
        for (const char* goods : {"A", "B", "C"}) {
            exec("insert into jxc_goods (g_sn, g_name, g_jm, dw_name, g_sptm, g_pjjj, g_sj, g_lsj, g_kc, "
                 "g_xspl, "
                 "g_jy) values (?, ?, ?, '个', ?, 7, 15, 15, 30, 0, 0)",
                 {goods, QString("货") + goods, QString(goods).toLower(), QString("69") + goods});
            exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) values (?, '100001', 30, 30, 7)",
                 {goods});
            exec("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_dj, gl_je, "
                 "gl_zje, "
                 "gl_sqsl, gl_sqje, gl_kc, gl_pjjj, gl_kczje) values ('qc', 'QC1', '2024-01-01', ?, "
                 "'100001', 30, "
                 "7, 210, 210, 0, 0, 30, 7, 210)",
                 {goods});
        }
        // XS1 alone meets the picker's conditions for K: checked and from warehouse 100001. XS2
        // fails on its status and XS3 on its warehouse, so B and C are there to show that they are
        // left out.
        sale("XS1", "A", "100001", 1);
        sale("XS2", "B", "100001", 0);
        sale("XS3", "C", "100002", 1);
        sales::registerSalesDocumentForms();
    }
    void TearDown() override {
        ui::FormRegistry::instance().forgetForms();
        business::resetSession();
        business::systemParams() = business::SystemParams{};
        DatabaseTest::TearDown();
    }
    // Writes a sale of 10 at 15, fully received, straight into the header and line tables. No
    // check runs, so the stock stays at 30 and the balance at 0 even for a status of 1.
    void sale(const QString& number, const QString& goods, const QString& warehouse, int status) {
        exec("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_status, ls_yfje, ls_sfje) values (?, "
             "'100002', "
             "?, '2024-02-01', ?, 150, 150)",
             {number, warehouse, status});
        exec("insert into jxc_lsxssp (gl_djh, g_sn, ls_sl, ls_dj, ls_zje) values (?, ?, 10, 15, 150)",
             {number, goods});
    }
    void exec(const QString& sql, const QVariantList& values = {}) {
        connection().exec(db::Statement(sql, values));
    }
    QString text(const QString& sql, const QVariantList& values = {}) {
        const db::ResultSet rows = connection().select(db::Statement(sql, values));
        return rows.isEmpty() ? QString() : rows.textAt(0, 0);
    }
    // Columns are joined by "|", so an empty last column shows as a trailing bar, as in "0|" for a
    // sale that is no longer marked as returned.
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
};

// The same world on the settings a fresh install has.
class ShippedCustomerReturnTest : public CustomerReturnTest {
protected:
    // Loading comes after the base SetUp because the stored settings have to replace the values
    // set there by hand; the other way round the tests would run on the hand-set ones.
    void SetUp() override {
        CustomerReturnTest::SetUp();
        business::loadSystemParams();
    }
    // Can be called again within a test: the registry gives the same form until forgetForms, and
    // the activation prepares it for a new return.
    TF_Xsth& openReturn() {
        auto* form = ui::FormRegistry::instance().formAs<TF_Xsth>("TF_Xsth");
        form->runActivation();
        form->customerChosen("100002", "K");
        return *form;
    }
    // A at its price of 15.00, picked and entered in the line editor.
    void pickA(TF_Xsth& form, double quantity) {
        // The price is left as the editor proposes it. The assertion on one row relies on the
        // picker offering A alone; when it fails it leaves this handler and not the test, as
        // ASSERT macros return from the function they stand in.
        modals_.onShow("TF_Xsth_Add", [this, quantity](QDialog& dialog) {
            auto& picker = static_cast<sales::TF_Xsth_Add&>(dialog);
            ASSERT_EQ(picker.grid()->shownRowCount(), 1);
            picker.grid()->setFocusedRow(picker.grid()->shownRow(0));
            modals_.onShow("TF_Xsth_Sele", [quantity](QDialog& editorDialog) {
                auto& editor = static_cast<sales::TF_Xsth_Sele&>(editorDialog);
                editor.tsl->setValue(quantity);
                editor.btnOKClick();
            });
            picker.btnSeleClick();
            picker.pressKey(Qt::Key_F5);
        });
        form.btnAddClick();
    }
    void save(TF_Xsth& form, double refund) {
        form.tssje->setValue(refund);
        messages_.answer(true);
        form.btnOKClick();
    }
    // "审核单据" of the selected pending return, confirmed as the dialog proposes it.
    void checkPending(TF_Xsth& form, double proposedRefund) {
        // Index 1 is the pending tab. The check works on the row selected there, so the helper
        // suits a test with a single pending return. proposedRefund is positive although the
        // stored th_sfje is negative.
        form.cxTab->setCurrentIndex(1);
        modals_.onShow("TF_Xsth_Check", [proposedRefund](QDialog& dialog) {
            auto& check = static_cast<sales::TF_Xsth_Check&>(dialog);
            EXPECT_EQ(check.tssje->value(), proposedRefund);
            check.saveCheckedValue();
        });
        form.checkSelectedClick();
    }
    // Lines are told apart by amount, so the amounts within one return must differ; the first
    // match is taken. ADD_FAILURE marks the test failed but lets it run on with the previous
    // selection.
    void selectPendingLine(TF_Xsth& form, double amount) {
        for (int position = 0; position < form.gridPendingLines->shownRowCount(); ++position) {
            const int row = form.gridPendingLines->shownRow(position);
            if (form.gridPendingLines->value(row, "th_zje").toDouble() == amount) {
                form.gridPendingLines->setFocusedRow(row);
                return;
            }
        }
        ADD_FAILURE() << "no line of " << amount;
    }
    // Lets a loop start its next pass without the previous returns. Stock quantities, the log and
    // the returned mark on a sale are not put back, so a pass that depends on the stock sets it
    // itself.
    void clearReturns() {
        for (const char* table : {"jxc_xsthd", "jxc_xsthsp"})
            exec(QString("delete from %1").arg(table));
        exec("delete from jxc_ysyfk where k_djlx='XT'");
        exec("delete from jxc_xjyh where xj_dlx='顾客退货'");
        exec("delete from jxc_goodslist where gl_flag='xt'");
        exec("update jxc_khxx set kh_lwje=0");
    }
};

// The refund typed last is saved whether it was proposed as the amount owed ("应收金额") or as 0
// ("零"), and the check books it; the rest goes against the receivable (th_jsfs is always 1).
TEST_F(ShippedCustomerReturnTest, TheTypedRefundIsSavedAndPostedWhicheverTheProposal) {
    struct Case {
        QString follows; // cs_xsje
        double first;    // the refund proposed after the first line
        double second;   // and after the second
    };
    // Lines of 2 and 1 at 15 come to 30 and then 45. With "0" the refund is proposed anew after
    // the second line and replaces the typed 20 by 45; with "1" the first proposal is 0 and the
    // typed 20 stays.
    for (const Case& c : {Case{"0", 30, 45}, Case{"1", 0, 20}}) {
        SCOPED_TRACE(c.follows.toStdString());
        clearReturns();
        business::systemParams().cs_xsje = c.follows;
        TF_Xsth& form = openReturn();
        const QString number = form.billNo();
        pickA(form, 2);
        EXPECT_EQ(form.tssje->value(), c.first);
        form.tssje->setValue(20);
        pickA(form, 1);
        EXPECT_EQ(form.tyfje->value(), 45);
        EXPECT_EQ(form.tssje->value(), c.second);
        save(form, 20);
        EXPECT_EQ(rowsOf("select th_status, th_jsfs, th_yfje, th_sfje, th_hkje from jxc_xsthd"),
                  QStringList{"0|1|-45|-20|0"});
        checkPending(form, 20);
        EXPECT_EQ(rowsOf("select th_status, th_jsfs, th_yfje, th_sfje, th_hkje from jxc_xsthd"),
                  QStringList{"1|1|-45|-20|0"});
        EXPECT_EQ(
            rowsOf("select k_ghskh, k_type, k_djlx, k_yfje, k_sfje, k_fkfs from jxc_ysyfk where gl_djh=?",
                   {number}),
            QStringList{"100002|kh|XT|-45|-20|现金"});
        EXPECT_EQ(rowsOf("select xj_dlx, ghs_sn, xj_je, xj_kmmc from jxc_xjyh where gl_djh=?", {number}),
                  QStringList{"顾客退货|100002|-20|现金"});
        // 45 is owed to the customer and 20 is paid out; the other 25 lowers the receivable, hence
        // -25.
        EXPECT_EQ(text("select kh_lwje from jxc_khxx where kh_sn='100002'"), "-25");
        ui::FormRegistry::instance().forgetForms();
    }
}

// A return is dated today at each opening and after each save, whatever the date setting says
// for purchases and sales.
TEST_F(ShippedCustomerReturnTest, EachOpeningAndEachSaveDatesTheReturnTodayWhateverTheDateSetting) {
    const QDate today = QDate::currentDate();
    const QDate earlier = today.addDays(-3);
    // Builds the expected number from the prefix, the date and 10000 plus the serial within that
    // day: serial 1 on 2024-03-05 gives XT24030510001.
    const auto numberOn = [](const QDate& day, int serial) {
        return "XT" + day.toString("yyMMdd") + QString::number(10000 + serial);
    };
    for (const QString& setting : {QString("1"), QString("0")}) {
        SCOPED_TRACE(setting.toStdString());
        business::systemParams().cs_djrq = setting;
        TF_Xsth& form = openReturn();
        // Changing the date also renumbers the return, so it comes before the number is compared.
        form.dateCg->setDate(earlier);
        pickA(form, 1);
        // The returns are not cleared between passes. The first pass leaves serial 1 on the
        // earlier day, so the second gets serial 2; nothing is saved under today's date, which
        // therefore stays at serial 1 in both.
        const QString saved = numberOn(earlier, setting == "1" ? 1 : 2);
        ASSERT_EQ(form.billNo(), saved);
        save(form, 15);
        ASSERT_EQ(text("select th_xsrq from jxc_xsthd where gl_djh=?", {saved}),
                  earlier.toString("yyyy-MM-dd"));
        EXPECT_EQ(form.dateCg->date(), today);
        EXPECT_EQ(form.billNo(), numberOn(today, 1));
        // Moves the date back once more and closes without saving, to give the reopening something
        // to reset.
        form.dateCg->setDate(earlier);
        form.closeForm();
        openReturn();
        EXPECT_EQ(form.dateCg->date(), today);
        EXPECT_EQ(form.billNo(), numberOn(today, 1));
    }
}

TEST_F(ShippedCustomerReturnTest, GoodsComingBackAreNeitherRefusedNorQuestionedForAnEmptyStock) {
    for (const char* allowsNegative : {"0", "1"}) { // cs_kc
        SCOPED_TRACE(allowsNegative);
        clearReturns();
        // Repeated in both passes, because checking the first pass's return raises the stock to 5.
        exec("update jxc_kcsp set kc_sl=0, kc_zsl=0 where g_sn='A' and ck_sn='100001'");
        business::systemParams().cs_kc = allowsNegative;
        TF_Xsth& form = openReturn();
        const QString number = form.billNo();
        pickA(form, 5);
        // Messages from the picking are dropped, so the count below covers the save alone: the
        // confirmation has to be the single message, with no stock refusal or question beside it.
        messages_.clear();
        save(form, 75);
        ASSERT_EQ(messages_.texts().size(), 1) << messages_.texts().join("\n").toStdString();
        EXPECT_TRUE(messages_.texts().first().startsWith("单据保存后处于“未审核”状态"));
        EXPECT_EQ(rowsOf("select gl_djh, th_status, th_yfje, th_sfje from jxc_xsthd"),
                  QStringList{number + "|0|-75|-75"});
        checkPending(form, 75);
        EXPECT_EQ(rowsOf("select th_status from jxc_xsthd"), QStringList{"1"});
        EXPECT_EQ(rowsOf("select kc_zsl from jxc_kcsp where g_sn='A' and ck_sn='100001'"), QStringList{"5"});
        EXPECT_EQ(rowsOf("select gl_flag, gl_sl, gl_zje from jxc_goodslist where gl_djh=?", {number}),
                  QStringList{"xt|-5|-75"});
        ui::FormRegistry::instance().forgetForms();
    }
}

TEST_F(ShippedCustomerReturnTest,
       APendingReturnsAmountsFollowAllItsLinesAndTheRefundFollowsAsTheSettingSays) {
    struct Case {
        QString follows;     // cs_xsje
        QString afterDelete; // th_yfje|th_sfje
        QString afterEdit;
    };
    // 10 and 2 at 15 make 180; deleting the line of 30 leaves 150 owed. With "0" the refund comes
    // down to 150 as well, with "1" the typed 180 stays. For the whole-order return 60 - 2 = 58 is
    // owed, and the refund is 58 or stays at the typed 50.
    for (const Case& c : {Case{"0", "-150|-150", "-58|-58"}, Case{"1", "-150|-180", "-58|-50"}}) {
        SCOPED_TRACE(c.follows.toStdString());
        clearReturns();
        business::systemParams().cs_xsje = c.follows;
        TF_Xsth& form = openReturn();
        const QString number = form.billNo();
        pickA(form, 10);
        pickA(form, 2);
        save(form, 180);
        form.cxTab->setCurrentIndex(1);
        ASSERT_EQ(form.pendingNumber(), number);
        selectPendingLine(form, 30);
        messages_.answer(true);
        form.btnDel2Click();
        EXPECT_EQ(rowsOf("select th_yfje, th_sfje from jxc_xsthd where gl_djh=?", {number}),
                  QStringList{c.afterDelete});
        ui::FormRegistry::instance().forgetForms();

        // A whole-order return: its copied balancing line is part of what is owed.
        clearReturns();
        TF_Xsth& whole = openReturn();
        const QString wholeNumber = whole.billNo();
        // The source number and the lines, written under the form's own number, are in place
        // before the form is activated again, so that the activation finds them. The form cannot
        // know of rows inserted past it until then.
        business::session().returnSourceBillNo = "XS1";
        exec("insert into jxc_xsthsp (gl_djh, g_sn, th_sl, th_zsl, th_dj, th_dzl, th_zje, th_je, th_taxdj, "
             "th_cbj, th_zcb, g_zhxs, dw_name, a_name) values (?, 'A', 4, 4, 15, 1, 60, 60, 15, 7, 28, 1, "
             "'个', 'admin'), (?, '00000000', 0, 0, 0, 1, -2, -2, 0, 0, 0, 1, '', 'admin')",
             {wholeNumber, wholeNumber});
        whole.runActivation();
        save(whole, c.follows == "0" ? 58 : 50);
        whole.cxTab->setCurrentIndex(1);
        ASSERT_EQ(whole.pendingNumber(), wholeNumber);
        selectPendingLine(whole, 60);
        // Confirming the editor without a change is enough to have the header's amounts worked out
        // again. The -2 line must be counted in that: without it the amount owed would come out as
        // 60.
        modals_.onShow("TF_Xsth_Sele",
                       [](QDialog& dialog) { static_cast<sales::TF_Xsth_Sele&>(dialog).btnOKClick(); });
        whole.btnModi2Click();
        EXPECT_EQ(rowsOf("select th_yfje, th_sfje from jxc_xsthd where gl_djh=?", {wholeNumber}),
                  QStringList{c.afterEdit});
        ui::FormRegistry::instance().forgetForms();
    }
}

// Follows one return through its stages: 10 of A at 15 make 150, of which 100 is typed as the
// refund on saving and 80 in the check dialog. The rows after the check must show the later
// figure.
TEST_F(CustomerReturnTest, AReturnIsPickedSavedConfirmedAndPostedWithItsAmountsNegated) {
    auto* form = ui::FormRegistry::instance().formAs<TF_Xsth>("TF_Xsth");
    form->runActivation();
    form->customerChosen("100002", "K");
    const QString number = form->billNo();
    modals_.onShow("TF_Xsth_Add", [this](QDialog& dialog) {
        auto& picker = static_cast<sales::TF_Xsth_Add&>(dialog);
        // Only what K bought, checked, from this warehouse.
        ASSERT_EQ(picker.grid()->shownRowCount(), 1);
        EXPECT_EQ(picker.grid()->value(picker.grid()->shownRow(0), "g_sn").toString(), "A");
        picker.grid()->setFocusedRow(picker.grid()->shownRow(0));
        modals_.onShow("TF_Xsth_Sele", [](QDialog& editorDialog) {
            auto& editor = static_cast<sales::TF_Xsth_Sele&>(editorDialog);
            EXPECT_EQ(editor.tgsj->value(), 15);
            editor.tsl->setValue(10);
            editor.btnOKClick();
        });
        picker.btnSeleClick();
        picker.pressKey(Qt::Key_F5);
    });
    form->btnAddClick();
    // The line keeps its amounts positive, 10 x 15 = 150 with a cost of 10 x 7 = 70; the sign
    // turns in the header, as the query after the save shows.
    EXPECT_EQ(
        rowsOf("select g_sn, th_sl, th_dj, th_zje, th_cbj, th_zcb from jxc_xsthsp where gl_djh=?", {number}),
        QStringList{"A|10|15|150|7|70"});
    EXPECT_EQ(form->tyfje->value(), 150);
    EXPECT_FALSE(form->comCk->isEnabled()) << "the warehouse stays while the return has lines";
    form->tssje->setValue(100);
    messages_.answer(true);
    form->btnOKClick();
    EXPECT_EQ(
        rowsOf("select th_status, th_yfje, th_sfje, th_jsfs, kh_sn from jxc_xsthd where gl_djh=?", {number}),
        QStringList{"0|-150|-100|1|100002"});
    EXPECT_EQ(text("select count(*) from jxc_log where log_note=?",
                   {"增加未审核销售退货单" + number + "，共1种商品"}),
              "1");

    form->cxTab->setCurrentIndex(1);
    ASSERT_EQ(form->pendingNumber(), number);
    modals_.onShow("TF_Xsth_Check", [](QDialog& dialog) {
        auto& check = static_cast<sales::TF_Xsth_Check&>(dialog);
        EXPECT_EQ(check.sh_yfje->text(), "150");
        EXPECT_EQ(check.tssje->value(), 100);
        check.tssje->setValue(80);
        check.saveCheckedValue();
    });
    form->checkSelectedClick();
    EXPECT_EQ(rowsOf("select th_status, th_sfje from jxc_xsthd where gl_djh=?", {number}),
              QStringList{"1|-80"});
    // 30 + 10 = 40 in stock. kc_xssl falls to -10 because the fixture writes its sale without
    // counting it there.
    EXPECT_EQ(rowsOf("select kc_zsl, kc_xssl from jxc_kcsp where g_sn='A' and ck_sn='100001'"),
              QStringList{"40|-10"});
    // The last figure is the profit, -150 - (-70) = -80; that it equals the refund of 80 is a
    // coincidence of the numbers.
    EXPECT_EQ(rowsOf("select gl_flag, gl_sl, gl_zje, gl_lr from jxc_goodslist where gl_djh=?", {number}),
              QStringList{"xt|-10|-150|-80"});
    EXPECT_EQ(rowsOf("select xj_dlx, xj_je from jxc_xjyh where gl_djh=?", {number}),
              QStringList{"顾客退货|-80"});
    EXPECT_EQ(text("select kh_lwje from jxc_khxx where kh_sn='100002'"), "-70");
    EXPECT_EQ(
        text("select count(*) from jxc_log where log_note=?", {"审核顾客退货单" + number + "，共1种商品"}),
        "1");
}

// The mark on the sale lives as long as the return: saving sets ls_th and puts the return's number
// in ls_fdmc, and deleting the pending return has to clear both, or the sale would still count as
// returned.
TEST_F(CustomerReturnTest, AWholeSaleReturnedMarksTheSaleAndItsDeletionUnmarksIt) {
    auto* form = ui::FormRegistry::instance().formAs<TF_Xsth>("TF_Xsth");
    form->runActivation();
    form->customerChosen("100002", "K");
    const QString number = form->billNo();
    // As the sales document query fills the form: the sale's lines with its balancing line.
    business::session().returnSourceBillNo = "XS1";
    exec("insert into jxc_xsthsp (gl_djh, g_sn, th_sl, th_zsl, th_dj, th_zje, a_name) values (?, 'A', 4, 4, "
         "15, 60, "
         "'admin')",
         {number});
    exec("insert into jxc_xsthsp (gl_djh, g_sn, th_sl, th_zsl, th_dj, th_zje, a_name) values (?, '00000000', "
         "0, 0, "
         "0, -2, 'admin')",
         {number});
    // The first activation gave the number the lines are written under; this second one loads
    // them. The balancing line counts as a line too, hence 2, and takes 2 off the 60.
    form->runActivation();
    EXPECT_EQ(form->lineCount(), 2);
    EXPECT_EQ(form->tyfje->value(), 58) << "what the customer paid for the goods";
    form->tssje->setValue(58);
    messages_.answer(true);
    form->btnOKClick();
    EXPECT_EQ(rowsOf("select ls_th, ls_fdmc from jxc_lsxsd where gl_djh='XS1'"), QStringList{"1|" + number});
    // The save has to empty the session's source number, or the next return would still carry XS1
    // as its source.
    EXPECT_TRUE(business::session().returnSourceBillNo.isEmpty());

    form->cxTab->setCurrentIndex(1);
    ASSERT_EQ(form->pendingNumber(), number);
    messages_.answer(true);
    form->btnDelete2Click();
    EXPECT_EQ(text("select count(*) from jxc_xsthd"), "0");
    EXPECT_EQ(rowsOf("select ls_th, ls_fdmc from jxc_lsxsd where gl_djh='XS1'"), QStringList{"0|"});
    EXPECT_EQ(text("select count(*) from jxc_log where log_note=?", {"删除顾客退货单：" + number}), "1");
}

// One dialog edits the header of pending returns and of pending sales. The first half renumbers a
// return whose lines come from two operators and whose number stands on the sale XS1; the second
// uses a pending sale of 40 of A for the freight and stock cases.
TEST_F(CustomerReturnTest, TheHeaderEditMovesAPendingDocumentOnlyWhereItsGoodsAreAndRenumbersAllItsLines) {
    business::SystemParams& p = business::systemParams();
    p.cs_kddy = "1";
    p.cs_kc = "0";
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    exec("insert into jxc_xsthd (gl_djh, kh_sn, ck_sn, u_sn, th_xsrq, th_status) values ('XT2401010001', "
         "'100002', "
         "'100001', '100001', '2024-01-01', 0)");
    exec("insert into jxc_xsthsp (gl_djh, g_sn, th_sl, a_name) values ('XT2401010001', 'A', 1, 'admin')");
    exec("insert into jxc_xsthsp (gl_djh, g_sn, th_sl, a_name) values ('XT2401010001', 'B', 1, '李四')");
    // The sale refers to the return by number, so the renumbering has to carry this reference
    // along.
    exec("update jxc_lsxsd set ls_th=1, ls_fdmc='XT2401010001' where gl_djh='XS1'");
    exec("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, u_sn, ls_xsrq, ls_status, ls_dhbz) values "
         "('XS2401010009', "
         "'100002', '100001', '100001', '2024-01-01', 0, 0)");
    exec("insert into jxc_lsxssp (gl_djh, g_sn, ls_sl, ls_zsl, a_name) values ('XS2401010009', 'A', 40, 40, "
         "'admin')");

    auto* form = ui::FormRegistry::instance().formAs<TF_Xsth>("TF_Xsth");
    form->runActivation();
    form->cxTab->setCurrentIndex(1);
    ASSERT_EQ(form->pendingNumber(), "XT2401010001");
    modals_.onShow("TF_ModiDateXs", [this, today](QDialog& dialog) {
        auto& edit = static_cast<sales::TF_ModiDateXs&>(dialog);
        // A has no stock row in warehouse 100002, so this save is refused and the dialog stays
        // open; the second save, back in 100001 with today's date, goes through in the same
        // dialog.
        ui::selectComboCode(edit.comCk2, "100002");
        edit.btnSaveClick();
        EXPECT_EQ(messages_.texts().value(0), "当前仓库中不存在商品：“A”，不能更换仓库！");
        ui::selectComboCode(edit.comCk2, "100001");
        edit.dateCg->setDate(QDate::currentDate());
        edit.btnSaveClick();
    });
    form->btnModiDateClick();
    // A changed date brings a number of the new day, and as no return is dated today yet it ends
    // in 10001.
    const QString renumbered = "XT" + QDate::currentDate().toString("yyMMdd") + "10001";
    EXPECT_EQ(rowsOf("select gl_djh, th_xsrq, ck_sn from jxc_xsthd"),
              QStringList{renumbered + "|" + today + "|100001"});
    EXPECT_EQ(rowsOf("select distinct gl_djh from jxc_xsthsp"), QStringList{renumbered})
        << "every operator's lines";
    EXPECT_EQ(text("select ls_fdmc from jxc_lsxsd where gl_djh='XS1'"), renumbered);

    // Raised above the 40 on the pending sale, so that the stock test with cs_kc "0" does not
    // stand in the way of the freight edits.
    exec("update jxc_kcsp set kc_sl=100, kc_zsl=100 where g_sn='A' and ck_sn='100001'");
    auto* sale = ui::FormRegistry::instance().formAs<sales::TF_Spxs>("TF_Spxs");
    sale->runActivation();
    sale->cxTab->setCurrentIndex(1);
    ASSERT_EQ(sale->pendingNumber(), "XS2401010009");
    struct Case {
        double freight, packing;
        bool ours;
        QString payer;
    };
    // The payer text depends on the amounts as well as the check box: 10 of freight names us or
    // the other side, and with no freight or packing the text is empty although the box is
    // checked.
    for (const Case& c :
         {Case{10, 0, true, "我方付运费"}, Case{10, 0, false, "对方付运费"}, Case{0, 0, true, ""}}) {
        messages_.clear();
        modals_.onShow("TF_ModiDateXs", [&c](QDialog& dialog) {
            auto& edit = static_cast<sales::TF_ModiDateXs&>(dialog);
            edit.tyf->setValue(c.freight);
            edit.tbzf->setValue(c.packing);
            edit.chkYf->setChecked(c.ours);
            edit.btnSaveClick();
        });
        sale->btnModiDateClick();
        EXPECT_EQ(text("select ls_yffs from jxc_lsxsd where gl_djh='XS2401010009'"), c.payer);
    }
    // 20 of A against a book stock of 10: refused without negative stock, asked with it.
    exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) values ('A', '100002', 10, 10, 7)");
    // A now has a row in warehouse 100002, so the move gets as far as the quantity. With "0" it is
    // refused outright; with "1" a question is asked and answered no. Either way there is one
    // message and the sale stays in 100001.
    for (const char* negative : {"0", "1"}) {
        p.cs_kc = negative;
        messages_.clear();
        if (QString(negative) == "1") messages_.answer(false);
        modals_.onShow("TF_ModiDateXs", [](QDialog& dialog) {
            auto& edit = static_cast<sales::TF_ModiDateXs&>(dialog);
            ui::selectComboCode(edit.comCk2, "100002");
            edit.btnSaveClick();
        });
        sale->btnModiDateClick();
        EXPECT_EQ(messages_.texts().size(), 1);
        EXPECT_EQ(text("select ck_sn from jxc_lsxsd where gl_djh='XS2401010009'"), "100001");
    }
}

TEST_F(CustomerReturnTest,
       AWholeReturnRefusedByAStocktakingStaysPendingAndMarkedAndPostsLaterLeavingTheBalance) {
    // With "1" the save goes on to the check, which this test needs to have refused after the
    // return has been stored.
    business::systemParams().cs_shdj = "1";
    auto* form = ui::FormRegistry::instance().formAs<TF_Xsth>("TF_Xsth");
    form->runActivation();
    form->customerChosen("100002", "K");
    const QString number = form->billNo();
    business::session().returnSourceBillNo = "XS1";
    exec("insert into jxc_xsthsp (gl_djh, g_sn, th_sl, th_zsl, th_dj, th_zje, th_cbj, th_zcb, g_zhxs, "
         "a_name) values "
         "(?, 'A', 4, 4, 15, 60, 7, 28, 1, 'admin')",
         {number});
    exec("insert into jxc_xsthsp (gl_djh, g_sn, th_sl, th_zsl, th_dj, th_zje, g_zhxs, a_name) values (?, "
         "'00000000', "
         "0, 0, 0, -2, 1, 'admin')",
         {number});
    // A stocktaking with status 0 is still unchecked. It covers the returned goods in the return's
    // warehouse, and that holds the check up while the save itself goes through.
    exec("insert into jxc_kcpd (gl_djh, ck_sn, pd_rq, pd_status) values ('PD1', '100001', '2024-01-01', 0)");
    exec("insert into jxc_kcpdsp (gl_djh, g_sn) values ('PD1', 'A')");
    form->runActivation();
    form->tssje->setValue(58);
    messages_.answer(true);
    form->btnOKClick();
    EXPECT_TRUE(messages_.texts().last().startsWith("还有未审核的库存盘点单"))
        << messages_.texts().join("/").toStdString();
    EXPECT_EQ(rowsOf("select th_status, th_yfje, th_sfje from jxc_xsthd where gl_djh=?", {number}),
              QStringList{"0|-58|-58"});
    EXPECT_EQ(rowsOf("select ls_th, ls_fdmc from jxc_lsxsd where gl_djh='XS1'"), QStringList{"1|" + number});

    // Once the stocktaking is gone the return posts: the customer paid 58 and gets 58 back.
    exec("delete from jxc_kcpd");
    form->cxTab->setCurrentIndex(1);
    ASSERT_EQ(form->pendingNumber(), number);
    modals_.onShow("TF_Xsth_Check",
                   [](QDialog& dialog) { static_cast<sales::TF_Xsth_Check&>(dialog).saveCheckedValue(); });
    form->checkSelectedClick();
    EXPECT_EQ(text("select th_status from jxc_xsthd where gl_djh=?", {number}), "1");
    // 58 owed less 58 refunded leaves the balance at 0. The stock of A goes to 30 + 4 = 34, since
    // the balancing line is booked under another goods number.
    EXPECT_EQ(text("select kh_lwje from jxc_khxx where kh_sn='100002'"), "0");
    EXPECT_EQ(text("select kc_zsl from jxc_kcsp where g_sn='A' and ck_sn='100001'"), "34");
}

TEST_F(CustomerReturnTest, TheEditorRoundsTheTypedPriceAndProposesTheUnitsLevelPriceOfTheCustomerType) {
    business::systemParams().cs_fzdw = "1";
    // For this customer type the editor takes g_sj2 of the chosen unit. The first unit has 8.5
    // there, which must be proposed instead of its g_sj of 150; the second has 0, so its g_sj of
    // 30 is used.
    exec("update jxc_khxx set kt_sn='1002' where kh_sn='100002'");
    exec("insert into jxc_goodsdw (g_sn, dw_name, g_sptm, g_zhxs, g_sj, g_sj2, g_lsj) values ('A', '箱', "
         "'69A12', 12, "
         "150, 8.5, 160)");
    exec("insert into jxc_goodsdw (g_sn, dw_name, g_sptm, g_zhxs, g_sj, g_sj2, g_lsj) values ('A', '包', "
         "'69A6', 6, "
         "30, 0, 35)");
    auto* form = ui::FormRegistry::instance().formAs<TF_Xsth>("TF_Xsth");
    form->runActivation();
    form->customerChosen("100002", "K");
    const QString number = form->billNo();
    modals_.onShow("TF_Xsth_Add", [this](QDialog& dialog) {
        auto& picker = static_cast<sales::TF_Xsth_Add&>(dialog);
        picker.grid()->setFocusedRow(picker.grid()->shownRow(0));
        modals_.onShow("TF_Xsth_Sele", [](QDialog& editorDialog) {
            auto& editor = static_cast<sales::TF_Xsth_Sele&>(editorDialog);
            struct Case {
                const char* unit;
                double proposed;
            };
            // The order matters: the loop ends on the second unit, and that is the unit the saved
            // line is expected to carry.
            for (const Case& c : {Case{"箱", 8.5}, Case{"包", 30}}) {
                editor.comDw->setCurrentIndex(editor.comDw->findText(c.unit));
                editor.comDwChange();
                EXPECT_EQ(editor.tgsj->value(), c.proposed) << c.unit;
            }
            // 1.005 has no exact binary form and is held slightly below that value, so rounding
            // the raw number gives 1.00. The expected 1.01 needs a rounding that treats it as the
            // decimal half it was typed as.
            editor.tgsj->setValue(1.005);
            editor.tsl->setValue(1);
            editor.btnOKClick();
        });
        picker.btnSeleClick();
        picker.pressKey(Qt::Key_F5);
    });
    form->btnAddClick();
    EXPECT_EQ(rowsOf("select dw_name, th_dj from jxc_xsthsp where gl_djh=?", {number}),
              QStringList{"包|1.01"});
}

TEST_F(CustomerReturnTest, AllCustomersListsEveryPendingReturnAndTheQuickFilterNarrowsTheListedOnes) {
    for (const char* customer : {"100001", "100002"})
        exec("insert into jxc_xsthd (gl_djh, kh_sn, ck_sn, u_sn, th_xsrq, th_status) values (?, ?, '100001', "
             "'100001', '2024-01-01', 0)",
             {QString("XT240101") + customer, customer});
    auto* form = ui::FormRegistry::instance().formAs<TF_Xsth>("TF_Xsth");
    form->runActivation();
    form->cxTab->setCurrentIndex(1);
    // click sends the clicked signal as a user's click would, which setChecked does not; the form
    // answers by replacing the customer name with the text for all customers.
    form->chkKhAll->click();
    EXPECT_EQ(form->tKhName->text(), "全部客户");
    form->btnSearch2Click();
    EXPECT_EQ(form->gridPending->shownRowCount(), 2);
    // The filter works on the rows already listed: "K" leaves the return of customer K, and an
    // empty text brings both back without another search.
    form->searchGoodsList("K");
    ASSERT_EQ(form->gridPending->shownRowCount(), 1);
    EXPECT_EQ(form->gridPending->value(form->gridPending->shownRow(0), "kh_sn").toString(), "100002");
    form->searchGoodsList("");
    EXPECT_EQ(form->gridPending->shownRowCount(), 2);
}

TEST_F(CustomerReturnTest, TheReturnPickerBrowsesByClassCountsItsListsAndOffersItsMenus) {
    // The tree gets three levels: the root, a class below it and this new one. Only A is assigned
    // to the new class, so choosing it must leave one goods in the grid.
    exec("insert into jxc_goodsclass (gc_name, gc_pid, gc_cid, gc_sn) values ('五金', 2, 3, '100001')");
    exec("update jxc_goods set gc_sn='100001' where g_sn='A'");
    // Without the restriction to bought goods the picker lists A, B and C, so the counts below
    // start from 3.
    business::systemParams().cs_xt = "0";
    auto* form = ui::FormRegistry::instance().formAs<TF_Xsth>("TF_Xsth");
    form->runActivation();
    form->customerChosen("100002", "K");
    modals_.onShow("TF_Xsth_Add", [this](QDialog& dialog) {
        auto& picker = static_cast<sales::TF_Xsth_Add&>(dialog);
        QTreeWidget* tree = picker.classTree();
        ASSERT_NE(tree, nullptr);
        ASSERT_EQ(tree->topLevelItemCount(), 1);
        QTreeWidgetItem* all = tree->topLevelItem(0);
        ASSERT_EQ(all->childCount(), 1);
        ASSERT_EQ(all->child(0)->childCount(), 1);
        QTreeWidgetItem* hardware = all->child(0)->child(0);
        EXPECT_EQ(hardware->text(0), "五金");
        EXPECT_EQ(picker.grid()->shownRowCount(), 3);
        EXPECT_EQ(picker.grid()->footerText("g_sn"), "商品数：3");
        // A class without children shows the leaf image; the chosen class is bold and red.
        const auto marked = [](const QTreeWidgetItem* item) {
            // Counts as marked only when bold and red together; the checks before and after the
            // new choice show the mark moving to the chosen class rather than adding up.
            return item->font(0).bold() && item->foreground(0).color() == QColor(Qt::red);
        };
        EXPECT_FALSE(hardware->icon(0).isNull());
        EXPECT_TRUE(all->icon(0).isNull());
        EXPECT_TRUE(all->child(0)->icon(0).isNull());
        EXPECT_TRUE(marked(all));
        tree->setCurrentItem(hardware);
        EXPECT_TRUE(marked(hardware));
        EXPECT_FALSE(marked(all));
        ASSERT_EQ(picker.grid()->shownRowCount(), 1);
        EXPECT_EQ(picker.grid()->value(picker.grid()->shownRow(0), "g_sn").toString(), "A");

        ASSERT_NE(picker.goodsMenu(), nullptr);
        ASSERT_NE(picker.chosenMenu(), nullptr);
        QStringList captions;
        for (QAction* action : picker.goodsMenu()->actions())
            captions << action->text();
        for (QAction* action : picker.chosenMenu()->actions())
            captions << action->text();
        EXPECT_EQ(captions, QStringList({"加入选中商品(&Z)", "修改(&X)", "删除(&Y)", "删除全部(&Z)"}));
        // Two goods at once skip the editor; "删除全部" empties the chosen list after asking.
        tree->setCurrentItem(all);
        // The root is chosen again first, since the class filter had left one row to select. No
        // handler for the line editor is queued, as several goods at once go straight to the
        // chosen list.
        picker.grid()->selectAll();
        picker.goodsMenu()->actions().first()->trigger();
        EXPECT_EQ(picker.workingRowCount(), 3);
        EXPECT_EQ(picker.workingGrid()->footerText("g_name"), "记录数：3");
        messages_.answer(true);
        picker.chosenMenu()->actions().last()->trigger();
        EXPECT_EQ(picker.workingRowCount(), 0);
        // btnAddClick below waits for the picker to close, so the handler has to close it itself.
        picker.closeForm();
    });
    form->btnAddClick();
}

TEST_F(CustomerReturnTest, ThePendingReturnsSortByDateOpenTheCustomerPanelAndShowTheLinesCosts) {
    for (const auto& [number, date] : {std::pair<QString, QString>{"XT1", "2024-03-01"},
                                       std::pair<QString, QString>{"XT2", "2024-03-05"}}) {
        exec("insert into jxc_xsthd (gl_djh, kh_sn, ck_sn, th_xsrq, th_status, th_yfje, th_sfje, u_sn, "
             "a_name) "
             "values (?, '100002', '100001', ?, 0, -15, -15, '', 'admin')",
             {number, date});
        // The line's operator differs from the header's, so the last check can tell that the grid
        // shows who entered the line and not who made the document.
        exec("insert into jxc_xsthsp (gl_djh, g_sn, th_sl, th_dj, th_zje, th_cbj, th_zcb, a_name) "
             "values (?, 'A', 1, 15, 15, 7, 7, '李四')",
             {number});
    }
    auto* form = ui::FormRegistry::instance().formAs<TF_Xsth>("TF_Xsth");
    form->runActivation();
    form->cxTab->setCurrentIndex(1);
    const auto listed = [form] {
        QStringList numbers;
        for (int row = 0; row < form->gridPending->shownRowCount(); ++row)
            numbers << form->gridPending->value(form->gridPending->shownRow(row), "gl_djh").toString();
        return numbers;
    };
    ASSERT_EQ(form->comSort->currentText(), "顺序");
    EXPECT_EQ(listed(), QStringList({"XT1", "XT2"}));
    // Changing the sort order takes effect at once; no search follows before the list is compared.
    form->comSort->setCurrentIndex(1);
    EXPECT_EQ(listed(), QStringList({"XT2", "XT1"}));

    // Starts with the box for all customers checked. Opening the customer panel has to clear it,
    // since choosing one customer and listing all of them exclude each other.
    form->tKhName->setText("K");
    form->chkKhAll->setChecked(true);
    form->btnSearchGhs->click();
    EXPECT_FALSE(form->RzPanel_Kh2->isHidden());
    EXPECT_FALSE(form->chkKhAll->isChecked());

    QStringList menu;
    for (QAction* action : form->pendingMenu->actions())
        menu << action->text();
    EXPECT_EQ(menu, QStringList(
                        {"审核单据(&W)", "查看单据(&X)", "删除单据(&Y)", "更改日期(&Z)", "导出Excel表(&E)"}));
    auto* note = form->findChild<QLabel*>("lblPendingNote");
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->text().startsWith("说明：“待审核”的退货单不会使库存变化，"));

    // The changed right is applied with the next search, so btnSearch2Click comes before the
    // columns are looked at. Costs disappear without the right, while the operator column stays in
    // both passes.
    for (const bool costs : {true, false}) {
        business::systemParams().canSeeCostPrice = costs;
        form->btnSearch2Click();
        for (const char* field : {"th_cbj", "th_zcb"}) {
            ui::GridColumn* column = form->gridPendingLines->column(field);
            ASSERT_NE(column, nullptr) << field;
            EXPECT_EQ(column->isVisible(), costs) << field;
        }
        ui::GridColumn* who = form->gridPendingLines->column("a_name");
        ASSERT_NE(who, nullptr);
        EXPECT_TRUE(who->isVisible());
        EXPECT_EQ(who->caption(), "操作员");
    }
    EXPECT_EQ(form->gridPendingLines->value(0, "a_name").toString(), "李四");
}

// The pending list shows a return's amounts as stored, negated, with its account under "结算方式";
// both line grids show the retail price only with "启用商品销售零售价".
TEST_F(CustomerReturnTest, ThePendingListShowsTheStoredAmountsAndTheRetailPriceFollowsItsSetting) {
    // wfje is not among the inserted columns but follows from the two amounts: -15 - (-10) = -5,
    // negative like the others.
    exec("insert into jxc_xsthd (gl_djh, kh_sn, ck_sn, th_xsrq, th_status, th_yfje, th_sfje, th_kmmc, u_sn, "
         "a_name) values ('XT1', '100002', '100001', '2024-03-01', 0, -15, -10, '现金', '', 'admin')");
    exec("insert into jxc_xsthsp (gl_djh, g_sn, th_sl, th_dj, th_zje, th_lsj, a_name) "
         "values ('XT1', 'A', 1, 15, 15, 20, 'admin')");
    auto* form = ui::FormRegistry::instance().formAs<TF_Xsth>("TF_Xsth");
    for (const bool retail : {true, false}) {
        SCOPED_TRACE(retail);
        business::systemParams().cs_lsj = retail ? "1" : "0";
        form->runActivation();
        form->cxTab->setCurrentIndex(1);
        ui::Grid* list = form->gridPending;
        ASSERT_EQ(list->shownRowCount(), 1);
        const int row = list->shownRow(0);
        QStringList shown;
        // A missing column puts "?" in place of the caption, so the comparison fails with a
        // readable text instead of following a null pointer.
        for (const char* field : {"th_yfje", "th_sfje", "wfje", "th_kmmc"})
            shown << (list->column(field) ? list->column(field)->caption() : QString("?")) + "=" +
                         list->text(row, field);
        EXPECT_EQ(shown, QStringList({"应付金额=-￥15.00", "实付金额=-￥10.00", "欠款金额=-￥5.00",
                                      "结算方式=现金"}));
        for (ui::Grid* grid : {form->gridLines, form->gridPendingLines}) {
            ASSERT_NE(grid->column("th_lsj"), nullptr);
            EXPECT_EQ(grid->column("th_lsj")->isVisible(), retail) << grid->objectName().toStdString();
        }
        form->closeForm();
    }
}

TEST_F(CustomerReturnTest, TheLineEditorShowsTheGoodsWholeAndFormatsItsHistoryAndQuotations) {
    // Fills the descriptive fields with distinct values, so a label bound to the wrong field
    // cannot pass by chance.
    exec("update jxc_goods set gg_name='M6', g_sccs='厂甲', color_name='黑', g_bz='易碎' where g_sn='A'");
    auto* form = ui::FormRegistry::instance().formAs<TF_Xsth>("TF_Xsth");
    form->runActivation();
    form->customerChosen("100002", "K");
    modals_.onShow("TF_Xsth_Add", [this](QDialog& dialog) {
        auto& picker = static_cast<sales::TF_Xsth_Add&>(dialog);
        picker.grid()->setFocusedRow(picker.grid()->shownRow(0));
        modals_.onShow("TF_Xsth_Sele", [](QDialog& editorDialog) {
            auto& editor = static_cast<sales::TF_Xsth_Sele&>(editorDialog);
            EXPECT_EQ(QStringList({editor.gsn->text(), editor.gname->text(), editor.ggname->text(),
                                   editor.dwname->text(), editor.gsccs->text(), editor.colorname->text(),
                                   editor.gbz->text()}),
                      QStringList({"A", "货A", "M6", "个", "厂甲", "黑", "易碎"}));
            // Compares with the shared helpers and not with fixed patterns, so the check holds for
            // other decimal settings too; quantities have a format of their own.
            const QString money = business::moneyDisplayFormat();
            for (ui::GridColumn* column :
                 {editor.gridHistory->column("ls_dj"), editor.gridHistory->column("ls_zje"),
                  editor.gridQuotes->column("kb_bj"), editor.gridQuotes->column("g_sj")})
                EXPECT_EQ(column->displayFormat(), money) << column->caption().toStdString();
            EXPECT_EQ(editor.gridHistory->column("ls_sl")->displayFormat(), business::qtyDisplayFormat());
            editor.closeForm();
        });
        picker.btnSeleClick();
        picker.closeForm();
    });
    form->btnAddClick();
}

// The editor opened from the picker on A for the return under entry to K.
void openEditorOnA(testing_support::ScriptedModals& modals, sales::TF_Xsth& form,
                   std::function<void(sales::TF_Xsth_Sele&)> look) {
    // Both handlers run within btnAddClick below, so modals, held by reference, outlives them;
    // look is copied into each. The editor is closed after look returns, even when an ASSERT
    // inside look leaves it early, so that the nested modal calls can end.
    modals.onShow("TF_Xsth_Add", [&modals, look](QDialog& dialog) {
        auto& picker = static_cast<sales::TF_Xsth_Add&>(dialog);
        for (int position = 0; position < picker.grid()->shownRowCount(); ++position) {
            const int row = picker.grid()->shownRow(position);
            if (picker.grid()->value(row, "g_sn").toString() == "A") picker.grid()->setFocusedRow(row);
        }
        modals.onShow("TF_Xsth_Sele", [look](QDialog& editorDialog) {
            auto& editor = static_cast<sales::TF_Xsth_Sele&>(editorDialog);
            look(editor);
            editor.closeForm();
        });
        picker.btnSeleClick();
        picker.closeForm();
    });
    form.btnAddClick();
}

TEST_F(CustomerReturnTest, TheLineEditorsHistoryAndQuotationPricesNeedTheSalesPriceRight) {
    // The quotation grid needs a row of its own; the history gets one from the fixture's sale XS1.
    // The assertions on row counts keep the visibility checks from passing on empty grids.
    exec("insert into jxc_khbj (g_sn, kb_bj, kh_sn, kb_bjrq, u_sn, kb_note) values ('A', 14, '100002', "
         "'2024-01-20', '100001', '')");
    auto* form = ui::FormRegistry::instance().formAs<TF_Xsth>("TF_Xsth");
    for (const bool sales : {true, false}) {
        SCOPED_TRACE(sales);
        business::systemParams().canSeeSalePrice = sales;
        form->runActivation();
        form->customerChosen("100002", "K");
        // The checks sit in a callback, so a dialog that does not open would let the test pass
        // unnoticed; the flag catches that.
        bool opened = false;
        openEditorOnA(modals_, *form, [&](sales::TF_Xsth_Sele& editor) {
            opened = true;
            ASSERT_GT(editor.gridHistory->shownRowCount(), 0);
            ASSERT_GT(editor.gridQuotes->shownRowCount(), 0);
            for (ui::GridColumn* column :
                 {editor.gridHistory->column("ls_dj"), editor.gridHistory->column("ls_zje"),
                  editor.gridQuotes->column("kb_bj"), editor.gridQuotes->column("g_sj")})
                EXPECT_EQ(column->isVisible(), sales) << column->caption().toStdString();
            EXPECT_TRUE(editor.gridHistory->column("ls_sl")->isVisible());
            EXPECT_TRUE(editor.gridQuotes->column("u_name")->isVisible());
        });
        EXPECT_TRUE(opened);
    }
}

TEST_F(CustomerReturnTest, TheLineEditorsHistoryIsTheCustomersUnlessTheSwitchReadsOff) {
    exec(
        "insert into jxc_khxx (kh_sn, kh_name, kh_jm, kt_sn, kh_forbid, kh_lwje) values ('100003', 'L', 'l', "
        "'1000', 0, 0)");
    // A sale of A to another customer, two days after XS1: it belongs in the history once the
    // switch is off, and comes first because the later sale is listed first.
    exec("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_status, ls_yfje, ls_sfje) values ('XS9', "
         "'100003', '100001', '2024-02-03', 1, 30, 30)");
    exec("insert into jxc_lsxssp (gl_djh, g_sn, ls_sl, ls_dj, ls_zje) values ('XS9', 'A', 2, 15, 30)");
    auto* form = ui::FormRegistry::instance().formAs<TF_Xsth>("TF_Xsth");
    // Only "0" and "False" switch it off: an empty text, as an older settings row leaves it, is on.
    const std::pair<const char*, QStringList> cases[] = {
        {"", {"XS1"}}, {"1", {"XS1"}}, {"True", {"XS1"}}, {"0", {"XS9", "XS1"}}, {"False", {"XS9", "XS1"}}};
    for (const auto& [setting, listed] : cases) {
        SCOPED_TRACE(setting);
        business::systemParams().cs_activate = setting;
        form->runActivation();
        form->customerChosen("100002", "K");
        // Declared inside the loop so each pass starts empty; an editor that does not open then
        // fails the comparison too.
        QStringList numbers;
        openEditorOnA(modals_, *form, [&numbers](sales::TF_Xsth_Sele& editor) {
            for (int position = 0; position < editor.gridHistory->shownRowCount(); ++position)
                numbers << editor.gridHistory->text(editor.gridHistory->shownRow(position), "gl_djh");
        });
        EXPECT_EQ(numbers, listed);
    }
}

TEST_F(CustomerReturnTest, ThePendingListPrintFollowsTheSalesPriceRightNotTheCostRight) {
    auto* form = ui::FormRegistry::instance().formAs<TF_Xsth>("TF_Xsth");
    for (const bool sales : {true, false})
        for (const bool costs : {true, false}) {
            // Activating again is what carries changed rights to the button. Of the four
            // combinations, the two with the sales right must enable it.
            business::systemParams().canSeeSalePrice = sales;
            business::systemParams().canSeeCostPrice = costs;
            form->runActivation();
            EXPECT_EQ(form->btnPrint2->isEnabled(), sales) << "sales " << sales << ", costs " << costs;
        }
    // A cost-only operator who reaches the print anyway is refused.
    exec(
        "insert into jxc_xsthd (gl_djh, kh_sn, ck_sn, th_xsrq, th_status) values ('XT1', '100002', '100001', "
        "'2024-02-05', 0)");
    business::systemParams().canSeeSalePrice = false;
    form->runActivation();
    form->cxTab->setCurrentIndex(1);
    // A listed return is needed, so that the message can be put down to the missing right and not
    // to an empty list.
    ASSERT_GT(form->gridPending->shownRowCount(), 0);
    // Calls the handler directly, past the disabled button, to show that the handler tests the
    // right itself.
    form->btnPrint2Click();
    EXPECT_EQ(messages_.texts().value(messages_.texts().size() - 1), "您没有权限进行打印！");
}

} // namespace
