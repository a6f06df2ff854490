/*
 * Drives the exchange form, where goods go out and come back on one document, against a test
 * database and reads the tables afterwards. The fixture seeds two goods and the settings, then
 * opens the form for customer K; addLine scripts the picker and the line editor that opens from
 * it. Checking an exchange turns it into a sale with ledger, stock, cash and receivable rows, and
 * a cancel has to take them back. Session, settings and form registry are shared by the process,
 * so they are reset around the tests. Dialog handlers and answers must be queued before the click
 * that needs them.
 */
#include "business/checksequence.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "sales/salesforms.h"
#include "sales/xshh.h"
#include "sales/xshh_add.h"
#include "sales/xshh_sele.h"
#include "support/fixture.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

using sales::TF_Xshh;

// K at balance 0; in the main warehouse A 20 at 6.00 (g_sj 10.00) and B 5 at 20.00 (g_sj 25.00).
// Negative stock not allowed, the received amount follows the amount due, saving checks at once.
class ExchangeTest : public testing_support::DatabaseTest {
protected:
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
        // cs_kc "0" refuses a sale beyond the stock, where "1" asks first; cs_xsje "0" makes the
        // received amount follow the amount due; cs_shdj "1" makes a save go straight on to the
        // check.
        p.cs_kc = "0";
        p.cs_xsje = "0";
        p.cs_shdj = "1";
        p.cs_xjyh = "1";
        p.cs_xgdj = "1";
        p.canSeeSalePrice = true;
        p.canSeeCostPrice = true;
        exec("update jxc_user set u_xs=1");
        exec("insert into jxc_khxx (kh_sn, kh_name, kh_jm, kt_sn, kh_forbid, kh_lwje) values ('100002', 'K', "
             "'k', "
             "'1000', 0, 0)");
        addGoods("A", 20, 6, 10);
        addGoods("B", 5, 20, 25);
        sales::registerSalesDocumentForms();
    }
    void TearDown() override {
        ui::FormRegistry::instance().forgetForms();
        business::resetSession();
        business::systemParams() = business::SystemParams{};
        DatabaseTest::TearDown();
    }
    // Enters the same stock in three places that must agree: the goods total, the warehouse row
    // and an opening ledger row. For A that is 20 at 6, so the ledger amounts are 120. The price
    // serves as both g_sj and g_lsj.
    void addGoods(const QString& code, double stock, double cost, double price) {
        exec("insert into jxc_goods (g_sn, g_name, g_jm, dw_name, g_sptm, g_pjjj, g_sj, g_lsj, g_kc, g_xspl, "
             "g_cgpl, "
             "g_jy) values (?, ?, ?, '个', ?, ?, ?, ?, ?, 0, 0, 0)",
             {code, code, code.toLower(), "69" + code, cost, price, price, stock});
        exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_xssl, kc_cbj) values (?, '100001', ?, ?, "
             "0, ?)",
             {code, stock, stock, cost});
        exec("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_dj, gl_je, gl_zje, "
             "gl_sqsl, "
             "gl_sqje, gl_kc, gl_pjjj, gl_kczje) values ('qc', 'QC1', '2024-01-01', ?, '100001', ?, ?, ?, ?, "
             "0, 0, ?, "
             "?, ?)",
             {code, stock, cost, stock * cost, stock * cost, stock, cost, stock * cost});
    }
    void exec(const QString& sql, const QVariantList& values = {}) {
        connection().exec(db::Statement(sql, values));
    }
    QString text(const QString& sql, const QVariantList& values = {}) {
        const db::ResultSet rows = connection().select(db::Statement(sql, values));
        return rows.isEmpty() ? QString() : rows.textAt(0, 0);
    }
    // Each row becomes one string with its columns joined by "|", in the order the query returns
    // them, so a query expected to give several rows needs an order by.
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
    // What a check writes or moves, the monthly totals aside (the cancel refreshes them).
    QStringList effects() {
        // The reserved goods' zero rows that the monthly totals add belong to no document.
        QStringList all = rowsOf("select 'jxc_kcsp', * from jxc_kcsp where g_sn<>'00000000' order by id");
        // The literal in front tells which table a differing row came from. Since select *
        // includes the id, a row deleted and written again counts as a change. The exchange's own
        // tables, jxc_xshhd and jxc_xshhsp, are left out, so a snapshot taken before the lines are
        // entered can be compared with one after a cancel.
        for (const char* table : {"jxc_goodslist", "jxc_xjyh", "jxc_ysyfk", "jxc_lsxsd", "jxc_lsxssp"})
            all << rowsOf(QString("select '%1', * from %1 order by id").arg(table));
        all << rowsOf("select g_sn, g_kc, g_xspl, g_pjjj from jxc_goods order by id");
        all << rowsOf("select kh_sn, kh_lwje from jxc_khxx order by id");
        return all;
    }

    TF_Xshh& openForm() {
        auto* form = ui::FormRegistry::instance().formAs<TF_Xshh>("TF_Xshh");
        form->runActivation();
        form->customerChosen("100002", "K");
        return *form;
    }
    // One goods through the picker and the line editor; a goods already on the document asks
    // whether to add it again.
    void addLine(TF_Xshh& form, const QString& goods, double out, double outPrice, double back,
                 double backPrice, bool again = false) {
        // The dialogs run inside btnAddClick, so the picker's handler has to be in place before
        // that click, and the editor's before btnSeleClick opens it.
        modals_.onShow("TF_Xshh_Add", [=, this](QDialog& dialog) {
            auto& picker = static_cast<sales::TF_Xshh_Add&>(dialog);
            modals_.onShow("TF_Xshh_Sele", [=](QDialog& editorDialog) {
                auto& editor = static_cast<sales::TF_Xshh_Sele&>(editorDialog);
                editor.tsl->setValue(out);
                editor.tgsj->setValue(outPrice);
                editor.tsl2->setValue(back);
                editor.tgsj2->setValue(backPrice);
                editor.btnOKClick();
            });
            // Positions count the rows as shown, while value and setFocusedRow take the row behind
            // a position, hence the mapping through shownRow. Without a match the focus stays
            // where it was.
            for (int position = 0; position < picker.grid()->shownRowCount(); ++position) {
                const int row = picker.grid()->shownRow(position);
                if (picker.grid()->value(row, "g_sn").toString() == goods) picker.grid()->setFocusedRow(row);
            }
            // Queued just for a goods already on the document; otherwise no question comes up to
            // use the answer.
            if (again) messages_.answer(true);
            picker.btnSeleClick();
            picker.pressKey(Qt::Key_F5);
        });
        form.btnAddClick();
    }
};

// A goes out 3 at 10 and B comes back 1 at 25, so the customer owes 30 - 25 = 5. The lines are
// costed at the stock cost of their goods: 3 x 6 = 18 and -1 x 20 = -20.
TEST_F(ExchangeTest, AnExchangeIsSavedCheckedAsASaleAndItsCancelUndoesEveryRow) {
    TF_Xshh& form = openForm();
    const QString number = form.billNo();
    const QStringList before = effects();
    addLine(form, "A", 3, 10, 0, 0);
    addLine(form, "B", 0, 0, 1, 25);
    EXPECT_EQ(rowsOf("select g_sn, ls_sl, ls_dj, ls_sl2, ls_dj2, ls_zje, ls_cbj, ls_zcb from jxc_xshhsp "
                     "where gl_djh=? "
                     "order by id",
                     {number}),
              (QStringList{"A|3|10|0|0|30|6|18", "B|0|0|1|25|-25|20|-20"}));
    EXPECT_EQ(form.tyfje->value(), 5);
    EXPECT_EQ(form.tssje->value(), 5) << "received follows due";
    EXPECT_FALSE(form.comCk->isEnabled());

    // Saving asks for a confirmation, and with cs_shdj "1" the same click also checks, so the
    // header already reads status 1 below.
    messages_.answer(true);
    form.btnOKClick();
    EXPECT_EQ(
        rowsOf("select ls_status, ls_yfje, ls_sfje, ls_jsfs, kh_sn from jxc_xshhd where gl_djh=?", {number}),
        QStringList{"1|5|5|1|100002"});
    EXPECT_EQ(rowsOf("select ls_status, ls_yfje, ls_sfje from jxc_lsxsd where gl_djh=?", {number}),
              QStringList{"1|5|5"});
    // In the sale the two directions become signed quantities: B comes back as -1 at 25, with
    // amount -25 and cost -20.
    EXPECT_EQ(rowsOf("select g_sn, ls_sl, ls_dj, ls_zje, ls_zcb from jxc_lsxssp where gl_djh=? order by id",
                     {number}),
              (QStringList{"A|3|10|30|18", "B|-1|25|-25|-20"}));
    // gl_lr is the amount less the cost: 30 - 18 = 12 for A, and -25 - (-20) = -5 for B.
    EXPECT_EQ(rowsOf("select gl_flag, g_sn, gl_sl, gl_zje, gl_zcb, gl_lr from jxc_goodslist where gl_djh=? "
                     "order by id",
                     {number}),
              (QStringList{"xs|A|3|30|18|12", "xs|B|-1|-25|-20|-5"}));
    // Stock moves against the signed quantity, 20 - 3 = 17 and 5 + 1 = 6, while kc_xssl takes the
    // quantity itself.
    EXPECT_EQ(rowsOf("select g_sn, kc_sl, kc_zsl, kc_xssl from jxc_kcsp where g_sn<>'00000000' order by id"),
              (QStringList{"A|17|17|3", "B|6|6|-1"}));
    EXPECT_EQ(rowsOf("select xj_dlx, xj_je from jxc_xjyh where gl_djh=?", {number}),
              QStringList{"商品换货|5"});
    EXPECT_EQ(rowsOf("select k_yfje, k_sfje, k_djtxt from jxc_ysyfk where gl_djh=?", {number}),
              QStringList{"5|5|商品换货单"});
    EXPECT_EQ(text("select kh_lwje from jxc_khxx where kh_sn='100002'"), "0");
    EXPECT_EQ(text("select count(*) from jxc_log where log_note=?", {"审核换货单" + number + "，共2种商品"}),
              "1");

    // The tab at index 2 lists checked exchanges, and btnUncheckClick works on the one selected
    // there, hence the assertion before the click.
    form.cxTab->setCurrentIndex(2);
    ASSERT_EQ(form.queryNumber(), number);
    messages_.answer(true);
    form.btnUncheckClick();
    EXPECT_EQ(text("select ls_status from jxc_xshhd where gl_djh=?", {number}), "0");
    // Equality with the first snapshot means the cancel removes the rows and restores the
    // quantities, rather than adding reversing rows.
    EXPECT_EQ(effects(), before);
}

// Two out and two back at the same price come to 0 due. The check still has to write both
// directions as ledger rows of their own, and a cash row of 0.
TEST_F(ExchangeTest, BalancedLinesAndNothingReceivedStillPostAndTheStockTestMeasuresTheWholeDocument) {
    TF_Xshh& form = openForm();
    QString number = form.billNo();
    addLine(form, "A", 2, 10, 2, 10);
    form.tssje->setValue(0);
    business::systemParams().cs_xsje = "1";
    messages_.answer(true);
    form.btnOKClick();
    EXPECT_EQ(rowsOf("select gl_sl, gl_zje from jxc_goodslist where gl_djh=? order by id", {number}),
              (QStringList{"2|20", "-2|-20"}));
    EXPECT_EQ(text("select kc_sl from jxc_kcsp where g_sn='A'"), "20");
    EXPECT_EQ(rowsOf("select xj_je from jxc_xjyh where gl_djh=?", {number}), QStringList{"0"});

    // Each line of 15 passes the editor; together they give out 30 of 20.
    number = form.billNo();
    addLine(form, "A", 15, 10, 0, 0);
    addLine(form, "A", 15, 10, 0, 0, true);
    EXPECT_EQ(text("select count(*) from jxc_xshhsp where gl_djh=?", {number}), "2");
    messages_.clear();
    form.btnOKClick();
    EXPECT_EQ(messages_.texts(), QStringList{"该单据中至少一种商品库存不足，\r\n\r\n“A”：不能销售！"});
    // With cs_kc "1" the same shortage becomes a question. Answering no has to stop the save just
    // as the refusal did, so no header row exists at the end.
    business::systemParams().cs_kc = "1";
    messages_.clear();
    messages_.answer(false);
    form.btnOKClick();
    EXPECT_EQ(messages_.texts(),
              QStringList{"该单据中至少一种商品库存不足，\r\n\r\n“A”：销售将会出现负库存，是否继续？"});
    EXPECT_EQ(text("select count(*) from jxc_xshhd where gl_djh=?", {number}), "0");
}

TEST_F(ExchangeTest, AFailureAfterTheStockLedgerRowsLeavesTheExchangePendingWithNothingPosted) {
    TF_Xshh& form = openForm();
    const QString number = form.billNo();
    addLine(form, "A", 3, 10, 0, 0);
    const QStringList before = effects();
    // Updates of jxc_kcsp are made to fail, so the check breaks off partway. The save has gone
    // through by then and stays with status 0, while whatever the check wrote must be rolled back;
    // the error reaches the caller of btnOKClick.
    failChanges("update", "jxc_kcsp");
    messages_.answer(true);
    EXPECT_ANY_THROW(form.btnOKClick());
    stopFailing();
    EXPECT_EQ(text("select ls_status from jxc_xshhd where gl_djh=?", {number}), "0");
    EXPECT_EQ(effects(), before);
    EXPECT_EQ(text("select count(*) from jxc_log where log_note like '审核换货单%'"), "0");

    // Checked later from the pending tab.
    form.cxTab->setCurrentIndex(1);
    ASSERT_EQ(form.pendingNumber(), number);
    messages_.answer(true);
    form.checkSelectedClick();
    EXPECT_EQ(text("select ls_status from jxc_xshhd where gl_djh=?", {number}), "1");
    EXPECT_EQ(text("select kc_sl from jxc_kcsp where g_sn='A'"), "17");
}

TEST_F(ExchangeTest, CancellingAllReportsTheListedAndTheCancelledAndLeavesTheRefusedChecked) {
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    QStringList numbers;
    // i = 0 to 2 give B, 3 and 4 give A, so a stocktaking of A can block the last two alone. The
    // rows are inserted as pending and then checked through checkBill, since a cancel needs real
    // postings to undo.
    for (int i = 0; i < 5; ++i) {
        const QString number = "XH" + QDate::currentDate().toString("yyMMdd") + QString::number(10001 + i);
        const QString goods = i < 3 ? "B" : "A";
        exec("insert into jxc_xshhd (gl_djh, kh_sn, ck_sn, u_sn, ls_xsrq, ls_yfje, ls_sfje, ls_jsfs, "
             "ls_status, "
             "ls_kmmc, a_name) values (?, '100002', '100001', '100001', ?, 10, 10, 1, 0, '', 'admin')",
             {number, today});
        exec("insert into jxc_xshhsp (gl_djh, g_sn, ls_sl, ls_dj, ls_sl2, ls_dj2, ls_zje, ls_cbj, ls_zcb, "
             "ls_dzl, "
             "a_name) values (?, ?, 1, 10, 0, 0, 10, 6, 6, 1, 'admin')",
             {number, goods});
        ASSERT_EQ(business::checkBill("XH", number).outcome, business::CheckOutcome::Posted);
        numbers << number;
    }
    // A stocktaking of A after the last two: their checks stay.
    exec("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl) values ('pd', 'PD1', ?, "
         "'A', "
         "'100001', 0)",
         {today});
    TF_Xshh& form = openForm();
    form.cxTab->setCurrentIndex(2);
    ASSERT_EQ(form.gridQuery->shownRowCount(), 5);
    messages_.clear();
    messages_.answer(true);
    form.btnUncheckAllClick();
    // One confirmation covers the run, and a refused exchange doesn't stop the others: of the 5
    // listed, the 3 with B are cancelled and the list then shows the 2 that remain.
    EXPECT_EQ(messages_.texts().last(),
              "取消审核完成，共 5 个单据，\r\n\r\n取消审核 3 个单据，\r\n\r\n如果有未取消审核的单据，"
              "\r\n\r\n请单独取消审核！");
    EXPECT_EQ(rowsOf("select gl_djh from jxc_xshhd where ls_status=1 order by gl_djh"), numbers.mid(3));
    EXPECT_EQ(form.gridQuery->shownRowCount(), 2);
}

TEST_F(ExchangeTest, ThePendingListPrintFollowsTheSalesPriceRightNotTheCostRight) {
    TF_Xshh& form = openForm();
    for (const bool sales : {true, false})
        for (const bool costs : {true, false}) {
            // Activating again makes the form take over the changed rights. The button must match
            // the sales right in all four combinations, whatever the cost right is.
            business::systemParams().canSeeSalePrice = sales;
            business::systemParams().canSeeCostPrice = costs;
            form.runActivation();
            EXPECT_EQ(form.btnPrint2->isEnabled(), sales) << "sales " << sales << ", costs " << costs;
        }
}

} // namespace
