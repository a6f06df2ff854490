/*
 * Drives the form for stock losses (BS) and overflows (BY) against a test database and reads back
 * the rows it leaves. The fixture stocks one warehouse with two goods and a month total; the tests
 * then call the form's slots directly, as a click would. Dialogs run inside those calls, so a
 * handler in modals_ or an answer in messages_ has to be queued beforehand. Results come back as
 * text with the columns of a row joined by "|", which is how the expected strings are written.
 */
#include "business/datareset.h"
#include "business/stock.h"
#include "forms/formstesting.h"
#include "inventory/adjustments.h"
#include "inventory/bsby.h"
#include "inventory/bsby_add.h"
#include "inventory/bsby_cx.h"
#include "inventory/bsby_sele.h"
#include "inventory/inventoryforms.h"
#include "platform/ui/combo.h"
#include "platform/ui/grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

namespace {

using inventory::TF_Bsby;
using inventory::TF_Bsby_Add;
using inventory::TF_Bsby_Cx;
using inventory::TF_Bsby_Sele;

// Bound to ck_sn throughout. The operator code in u_sn has the same text, so
// "1|admin|100001|100001" below shows the warehouse first and the operator second.
const char* const W1 = "100001";

// W1 holds A 10 at a cost of 12.3456 and B 5 at 4.00; two places, check on save unless a test
// says otherwise.
class AdjustmentForm : public forms_testing::FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        inventory::registerInventoryForms();
        // With "1" a save checks the document at once and books its stock. Tests about pending
        // saves or checks set "0" before they open the form.
        business::systemParams().cs_shdj = "1";
        // Starts from an empty stock table, so that the rows inserted below decide the quantities
        // the tests expect.
        exec("delete from jxc_kcsp");
        addGoods("A", "扳手", "6911", 12.3456);
        addGoods("B", "钳子", "6922", 4);
        // The goods row carries its own stock total beside the warehouse row. Both get the same
        // figure, because stockOf() later expects them to move together.
        exec("update jxc_goods set g_kc=10 where g_sn='A'");
        exec("update jxc_goods set g_kc=5 where g_sn='B'");
        exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) values ('A', ?, 10, 10, 12.3456)",
             {W1});
        exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) values ('B', ?, 5, 5, 4)", {W1});
        business::ensureStockRows(today().left(7));
        // The row must exist before it can be updated, hence the call above. The totals match the
        // two stock rows: 10 + 5 = 15 pieces, and 10 * 12.3456 + 5 * 4 = 143.456, rounded to
        // 143.46.
        exec("update jxc_kcjs set js_sl=15, js_zje=143.46 where ck_sn=?", {W1});
    }

    TF_Bsby& form() { return *ui::FormRegistry::instance().formAs<TF_Bsby>("TF_Bsby"); }
    // Activation can land on the pending tab, as the test with pickerCaller shows, so the entry
    // tab is chosen explicitly.
    TF_Bsby& openOnEntry() {
        TF_Bsby& f = form();
        f.runActivation();
        f.cxTab->setCurrentIndex(0);
        return f;
    }
    // Picks the goods in the picker through the line editor with the quantity, then confirms.
    void pick(const QString& goods, const QString& quantity, const QString& note = QString()) {
        // This only queues the handler; the picker appears when the test calls btnAddClick(). By
        // then pick() has returned, which is why its arguments are captured by value.
        modals_.onShow("TF_Bsby_Add", [=, this](QDialog& dialog) {
            auto& picker = static_cast<TF_Bsby_Add&>(dialog);
            for (int row = 0; row < picker.grid()->shownRowCount(); ++row)
                if (picker.grid()->value(row, "g_sn").toString() == goods) picker.grid()->setFocusedRow(row);
            // Queued just ahead of btnSeleClick(), which opens the editor. The picker's own
            // confirmation afterwards copies the staged line into the document.
            modals_.onShow("TF_Bsby_Sele", [=](QDialog& editor) {
                auto& e = static_cast<TF_Bsby_Sele&>(editor);
                e.tQty->setText(quantity);
                e.tNote->setText(note);
                e.btnOKClick();
            });
            picker.btnSeleClick();
            picker.btnOKClick();
        });
    }
    // Gives the number expected for the nth document of today: prefix, yyMMdd, then 10000 +
    // serial. The first loss on 20 March 2024 would be BS24032010001.
    QString number(const QString& prefix, int serial) {
        return prefix + QDate::currentDate().toString("yyMMdd") + QString::number(10000 + serial);
    }
    // Returns the two warehouse quantities, the goods' total and the cost in one string, such as
    // "7|7|7|12.3456", so a single comparison catches a quantity that was left behind.
    QString stockOf(const QString& goods) {
        return rowsOf("select k.kc_sl, k.kc_zsl, g.g_kc, k.kc_cbj from jxc_kcsp k join jxc_goods g on "
                      "g.g_sn=k.g_sn where k.g_sn=? and k.ck_sn=?",
                      {goods, W1})
            .join("");
    }
    // The month key is the first seven characters of the date, such as 2024-03, the same key
    // SetUp() passes to ensureStockRows().
    QString monthTotals() {
        return rowsOf("select js_sl, js_zje from jxc_kcjs where ck_sn=? and js_rq=?", {W1, today().left(7)})
            .join("");
    }
    // A pending document of the kind written as a save writes it.
    void pendingDocument(const QString& prefix, const QString& number, const QString& goods, double quantity,
                         const QString& note = QString(), const QString& date = today()) {
        // The kind decides the tables, the date column and the column prefix. These names are put
        // into the SQL as text, while the values are bound.
        const inventory::AdjustmentTables& t = inventory::adjustmentTables(prefix);
        // Status 0 and an empty checker mark the document as unchecked. No stock or ledger row is
        // written here.
        exec(QString(
                 "insert into %1 (gl_djh, ck_sn, %2, %3_status, %3_checker, %3_chkrq, u_sn, %3_note, a_name) "
                 "values (?, ?, ?, 0, '', '', '100001', ?, 'admin')")
                 .arg(t.header, t.date, t.column),
             {number, W1, date, note});
        // The unit cost is copied from the stock row in W1, so the goods must be stocked there;
        // otherwise the select finds nothing and the document has no line. Three A give 3 *
        // 12.3456 = 37.0368, stored as 37.04.
        exec(QString("insert into %1 (gl_djh, g_sn, %2_sl, %2_dj, %2_zje, a_name) select ?, g_sn, ?, kc_cbj, "
                     "round(kc_cbj*?, 2), 'admin' from jxc_kcsp where g_sn=? and ck_sn=?")
                 .arg(t.lines, t.column),
             {number, quantity, quantity, goods, W1});
    }
};

// The same operator at a second workstation has B staged there: this program's picker and its
// line editor neither show, change, copy nor empty that row; its own rows carry the picker's
// key and the document's lines the operator's name.
TEST_F(AdjustmentForm, TheOperatorsStagingInAnotherProgramStaysApart) {
    // The same operator name with another program's id gives a different key, which is what keeps
    // the two sets of staged rows apart.
    const QString elsewhere = business::workRowsKeyOf("admin", "3c3c3c3c-1111-4222-8333-444455556666");
    exec("insert into jxc_tempspxf (g_sn, ts_dj, ts_sl, ts_zje, ts_dzl, ts_note, a_name) "
         "values ('B', 0, 4, 0, 0, '', ?)",
         {elsewhere});
    TF_Bsby& f = openOnEntry();
    int shown = -1;
    QStringList staged;
    QString key;
    // The captures by reference are filled while btnAddClick() runs the dialog, so the locals can
    // be compared once that call returns.
    modals_.onShow("TF_Bsby_Add", [&, this](QDialog& dialog) {
        auto& picker = static_cast<TF_Bsby_Add&>(dialog);
        key = picker.workingKey();
        shown = picker.workingRowCount();
        // Two editors open in this picker: btnSeleClick() stages A with 1, then changeWorking()
        // edits that row to 2. The handlers are used in the order they were queued.
        for (const char* quantity : {"1", "2"})
            modals_.onShow("TF_Bsby_Sele", [quantity](QDialog& editor) {
                static_cast<TF_Bsby_Sele&>(editor).tQty->setText(quantity);
                static_cast<TF_Bsby_Sele&>(editor).btnOKClick();
            });
        for (int row = 0; row < picker.grid()->shownRowCount(); ++row)
            if (picker.grid()->value(row, "g_sn").toString() == "A") picker.grid()->setFocusedRow(row);
        picker.btnSeleClick();
        picker.workingGrid()->setFocusedRow(0);
        picker.changeWorking();
        // Read while the picker is still open, because confirming it empties its own staged rows.
        staged = rowsOf("select g_sn, ts_sl, a_name from jxc_tempspxf where a_name<>?", {elsewhere});
        picker.btnOKClick();
    });
    f.btnAddClick();
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(staged, QStringList{"A|2|" + key});
    const QString lines = inventory::adjustmentTables(f.entryPrefix()).lines;
    EXPECT_EQ(rowsOf(QString("select g_sn, a_name from %1").arg(lines)), QStringList{"A|admin"});
    messages_.answer(true);
    f.btnOKClick();
    EXPECT_EQ(text("select count(*) from jxc_goodslist where g_sn='A'"), "1");
    // Confirming, saving and closing have all run before the last comparison, so it covers each of
    // the steps that might clear staged rows.
    f.closeForm();
    EXPECT_EQ(rowsOf("select g_sn, ts_sl, a_name from jxc_tempspxf"), QStringList{"B|4|" + elsewhere});
}

TEST_F(AdjustmentForm, ALossAndAnOverflowArePickedSavedCheckedAndTheLossCancelled) {
    TF_Bsby& f = openOnEntry();
    EXPECT_EQ(f.lblTitle->text(), "商品报损");
    EXPECT_EQ(f.lblDate->text(), "报损日期：");
    const QString loss = number("BS", 1);
    EXPECT_EQ(f.billNo(), loss);
    pick("A", "3", "破损");
    f.btnAddClick();
    EXPECT_EQ(rowsOf("select gl_djh, g_sn, bs_sl, bs_dj, bs_zje, bs_note, a_name from jxc_bssp"),
              QStringList({loss + "|A|3|12.3456|37.04|破损|admin"}));
    EXPECT_EQ(text("select count(*) from jxc_tempspxf"), "0");
    // With lines the kind and the warehouse stay as they are.
    EXPECT_FALSE(f.comType->isEnabled());
    EXPECT_FALSE(f.comCk->isEnabled());
    // Called directly because the disabled combo cannot be operated. Even then the kind must not
    // change, or the staged line would be separated from its document.
    f.comTypeChange();
    EXPECT_EQ(f.entryPrefix(), "BS");

    messages_.answer(true);
    f.btnOKClick();
    EXPECT_EQ(messages_.texts(),
              QStringList({"单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以取消审核！"}));
    EXPECT_EQ(rowsOf("select bs_status, bs_checker, ck_sn, u_sn from jxc_bsd"),
              QStringList({"1|admin|100001|100001"}));
    // A loss is booked with a negative quantity and amount, while the document's own line keeps
    // them positive.
    EXPECT_EQ(rowsOf("select gl_flag, gl_sl, gl_dj, gl_zje from jxc_goodslist where gl_djh=?", {loss}),
              QStringList({"bs|-3|12.3456|-37.04"}));
    EXPECT_EQ(stockOf("A"), "7|7|7|12.3456");
    // The month row moves by the stock's own change (3 at 12.3456), not by the loss's rounded amount.
    EXPECT_EQ(monthTotals(), "12|106.4232");
    // The expense row takes the rounded 37.04 of the line, so it differs slightly from the change
    // of the month row.
    EXPECT_EQ(rowsOf("select fy_lx, fy_je, fy_flag, fy_note from jxc_yyfy"),
              QStringList({"费用|-37.04|1|报损单" + loss + "成本差额"}));
    // The next document is a loss again, and may be switched while it is empty.
    EXPECT_EQ(f.billNo(), number("BS", 2));
    EXPECT_TRUE(f.comType->isEnabled());
    f.comType->setCurrentIndex(1);
    EXPECT_EQ(f.lblTitle->text(), "商品报溢");
    EXPECT_EQ(f.lblDate->text(), "报溢日期：");
    const QString overflow = number("BY", 1);
    EXPECT_EQ(f.billNo(), overflow);
    pick("B", "2");
    f.btnAddClick();
    messages_.answer(true);
    f.btnOKClick();
    EXPECT_EQ(stockOf("B"), "7|7|7|4");
    // 12 + 2 = 14 pieces, and 106.4232 + 2 * 4 = 114.4232. The same 8 is posted as income below.
    EXPECT_EQ(monthTotals(), "14|114.4232");
    EXPECT_EQ(text("select fy_je from jxc_yyfy where fy_lx='收入' and gl_djh=?", {overflow}), "8");
    EXPECT_EQ(f.entryPrefix(), "BS");

    // The query tab lists the loss and cancels its check.
    f.cxTab->setCurrentIndex(2);
    // Two documents are checked by now, but the list holds one kind at a time and starts with
    // losses.
    EXPECT_EQ(f.gridBills->shownRowCount(), 1);
    EXPECT_EQ(f.gridBills->value(0, "gl_djh").toString(), loss);
    EXPECT_EQ(f.gridBillLines->value(0, "zje").toDouble(), 37.04);
    messages_.clear();
    messages_.answer(true);
    f.btnUncheckClick();
    EXPECT_EQ(f.gridBills->shownRowCount(), 0);
    EXPECT_EQ(stockOf("A"), "10|10|10|12.3456");
    // Cancelling adds back exactly what the check took: 14 + 3 = 17 and 114.4232 + 37.0368 =
    // 151.46, which is the opening amount plus the overflow's 8.
    EXPECT_EQ(monthTotals(), "17|151.46");
    EXPECT_EQ(text("select count(*) from jxc_goodslist where gl_djh=?", {loss}), "0");
    EXPECT_EQ(text("select count(*) from jxc_yyfy where gl_djh=?", {loss}), "0");
    // The ledger and expense rows are removed, but the document itself stays and becomes pending
    // again.
    EXPECT_EQ(text("select bs_status from jxc_bsd where gl_djh=?", {loss}), "0");
    f.cxTab->setCurrentIndex(1);
    EXPECT_EQ(f.gridPending->shownRowCount(), 1);
    EXPECT_EQ(f.gridPending->value(0, "lx").toString(), "商品报损");
}

TEST_F(AdjustmentForm, TheSaveRefusesWhatIsMissingAndAPendingSaveLogsIt) {
    business::systemParams().cs_shdj = "0";
    TF_Bsby& f = openOnEntry();
    f.btnOKClick();
    pick("A", "1");
    f.btnAddClick();
    // Taken once a line exists. The two refusals that follow must leave the data equal to this
    // state.
    const QString staged = snapshot();
    f.comUser->setCurrentIndex(-1);
    f.btnOKClick();
    // The operator is restored before the warehouse is taken away, so that each refusal has a
    // single cause.
    f.comUser->setCurrentIndex(0);
    f.comCk->setCurrentIndex(-1);
    f.btnOKClick();
    EXPECT_EQ(messages_.texts(), QStringList({"请选择商品！", "请选择经办人！", "请选择仓库！"}));
    EXPECT_EQ(snapshot(), staged);
    ui::selectComboCode(f.comCk, W1);
    messages_.clear();
    messages_.answer(true);
    // Read before the save, because the form moves on to the next number afterwards.
    const QString loss = f.billNo();
    f.btnOKClick();
    EXPECT_EQ(text("select bs_status from jxc_bsd where gl_djh=?", {loss}), "0");
    EXPECT_EQ(text("select log_note from jxc_log order by id desc limit 1"),
              "增加未审核商品报损单" + loss + "，共1种商品");
}

TEST_F(AdjustmentForm, CheckAllChecksTheLossAndLeavesTheOverflowThatACountLocks) {
    business::systemParams().cs_shdj = "0";
    pendingDocument("BS", "BS24032010001", "A", 3);
    pendingDocument("BY", "BY24032010001", "B", 2, QString(), "2024-03-20");
    // An unfinished count in W1, dated a day before the documents. It lists B only, so it locks
    // the overflow of B and leaves the loss of A free.
    exec("insert into jxc_kcpd (gl_djh, ck_sn, pd_rq, pd_status, a_name) values ('PD24031910001', ?, "
         "'2024-03-19', 0, 'admin')",
         {W1});
    exec("insert into jxc_kcpdsp (gl_djh, g_sn, pd_sl, a_name) values ('PD24031910001', 'B', 5, 'admin')");
    // The loss was written with today's date. Giving it the overflow's date leaves the counted
    // goods as the difference that matters.
    exec("update jxc_bsd set bs_bsrq='2024-03-20'");
    TF_Bsby& f = openOnEntry();
    f.cxTab->setCurrentIndex(1);
    EXPECT_EQ(f.gridPending->shownRowCount(), 2);
    messages_.answer(true);
    f.btnCheckAllClick();
    // The first text is the question before checking, the second the refusal of the overflow.
    // value(1) yields an empty string instead of failing hard if the second is missing.
    EXPECT_EQ(messages_.texts().size(), 2);
    EXPECT_EQ(messages_.texts().value(1),
              "还有未审核的库存盘点单，请先审核库存盘点单，\r\n\r\n在库存盘点单未审核之前不能审核任何单据！");
    EXPECT_EQ(text("select bs_status from jxc_bsd"), "1");
    EXPECT_EQ(text("select by_status from jxc_byd"), "0");
    EXPECT_EQ(f.gridPending->shownRowCount(), 1);
    EXPECT_EQ(f.pendingNumber(), "BY24032010001");
}

TEST_F(AdjustmentForm, PendingActionsFollowTheKindOfTheNumber) {
    business::systemParams().cs_shdj = "0";
    // This note holds the underscore searched for below. Taken as a LIKE wildcard it would match
    // the overflow's note as well and list 2 documents.
    pendingDocument("BS", "BS24032010001", "A", 1, "出库_损");
    pendingDocument("BY", "BY24032010001", "B", 1, "盘盈");
    // A second line, so that deleting can be tried once with a line remaining and once on the last
    // one.
    exec("insert into jxc_bysp (gl_djh, g_sn, by_sl, by_dj, by_zje, a_name) values ('BY24032010001', 'A', 1, "
         "12.3456, 12.35, 'admin')");
    TF_Bsby& f = openOnEntry();
    f.cxTab->setCurrentIndex(1);
    // The key is a text: a typed underscore matches only itself.
    f.tSearch->setText("_");
    f.btnSearch2Click();
    EXPECT_EQ(f.gridPending->shownRowCount(), 1);
    EXPECT_EQ(f.pendingNumber(), "BS24032010001");
    f.tSearch->clear();
    f.btnSearch2Click();
    f.gridPending->setFocusedRow(1);
    ASSERT_EQ(f.pendingNumber(), "BY24032010001");
    EXPECT_EQ(f.gridPendingLines->shownRowCount(), 2);

    // A line of the overflow edited on the pending tab keeps its cost.
    modals_.onShow("TF_Bsby_Sele", [](QDialog& dialog) {
        auto& e = static_cast<TF_Bsby_Sele&>(dialog);
        EXPECT_EQ(e.lblGoods->text(), "B");
        EXPECT_EQ(e.tQty->text(), "1.00");
        // Zero is refused and the editor stays open for another value. A negative quantity is
        // accepted: -2.5 at a cost of 4 gives -10.
        e.tQty->setText("0");
        e.btnOKClick();
        e.tQty->setText("-2.5");
        e.btnOKClick();
    });
    f.btnModi2Click();
    EXPECT_EQ(messages_.texts(), QStringList({"数量不能为0，重新输入！"}));
    EXPECT_EQ(rowsOf("select by_sl, by_zje from jxc_bysp where g_sn='B'"), QStringList({"-2.5|-10"}));

    // Deleting the last line takes the document with it, without a log row.
    const QString logs = text("select count(*) from jxc_log");
    // Each deletion asks its own question, so one answer is queued before each call.
    messages_.answer(true);
    f.btnDel2Click();
    messages_.answer(true);
    f.btnDel2Click();
    EXPECT_EQ(text("select count(*) from jxc_byd"), "0");
    EXPECT_EQ(text("select count(*) from jxc_log"), logs);
    ASSERT_EQ(f.pendingNumber(), "BS24032010001");
    messages_.answer(true);
    f.btnDelete2Click();
    // The two counts are joined as text, so "00" means that neither a header nor a line is left.
    // Unlike the removal through the last line, this deletion is logged.
    EXPECT_EQ(text("select count(*) from jxc_bsd") + text("select count(*) from jxc_bssp"), "00");
    EXPECT_EQ(text("select log_note from jxc_log order by id desc limit 1"), "删除商品报损单：BS24032010001");
}

TEST_F(AdjustmentForm, TheBusinessAnalysisOpensThePendingTab) {
    // The request holds for one activation: the first opens tab 1, the next goes back to tab 0.
    business::session().pickerCaller = "yyfx";
    form().runActivation();
    EXPECT_EQ(form().cxTab->currentIndex(), 1);
    form().runActivation();
    EXPECT_EQ(form().cxTab->currentIndex(), 0);
}

// Losses on the last day of the period, one of them the write-off of a count.
TEST_F(AdjustmentForm, TheQueryViewsAndTheStocktakingFlagOfTheLossSummary) {
    pendingDocument("BS", "BS00000010001", "A", 1, "破损");
    pendingDocument("BS", "BS00000010002", "A", 2, inventory::stocktakingLossNote);
    pendingDocument("BS", "BS00000010003", "B", 4, QString(), "2000-01-01");
    pendingDocument("BY", "BY00000010001", "B", 3, inventory::stocktakingLossNote);
    // Setting the status directly makes the documents count as checked without booking anything.
    // That is enough here, because the views are compared by the documents' own quantities.
    exec("update jxc_bsd set bs_status=1");
    exec("update jxc_byd set by_status=1");
    TF_Bsby& f = openOnEntry();
    f.cxTab->setCurrentIndex(2);
    EXPECT_EQ(f.gridBills->shownRowCount(), 2); // the document of 2000 lies outside the period
    f.setQueryView(forms::QueryView::Summary);
    EXPECT_EQ(f.gridSummary->shownRowCount(), 1);
    // The write-off of the count is left out by default, so A shows 1 and not 1 + 2 = 3.
    EXPECT_EQ(f.gridSummary->value(0, "sl").toDouble(), 1);
    modals_.onShow("TF_Bsby_Cx", [](QDialog& dialog) {
        auto& cx = static_cast<TF_Bsby_Cx&>(dialog);
        EXPECT_EQ(cx.windowTitle(), "库存报损查询");
        cx.chkPd->setChecked(true);
        cx.btnOKClick();
    });
    f.btnAdvancedClick();
    // The flag switches to the write-offs of counts instead of adding them, hence 2 and not 3.
    EXPECT_EQ(f.gridSummary->value(0, "sl").toDouble(), 2);
    // The lower list of a goods has no note condition.
    EXPECT_EQ(f.gridSummaryLines->shownRowCount(), 2);
    f.setQueryView(forms::QueryView::Details);
    EXPECT_EQ(f.gridDetails->shownRowCount(), 2);
    // The overflow summary ignores the flag.
    f.comType2->setCurrentIndex(1);
    f.setQueryView(forms::QueryView::Summary);
    EXPECT_EQ(f.gridSummary->shownRowCount(), 1);
    EXPECT_EQ(f.gridSummary->value(0, "sl").toDouble(), 3);
    // Entering the tab again clears the filter and goes back to losses.
    f.cxTab->setCurrentIndex(0);
    f.cxTab->setCurrentIndex(2);
    EXPECT_FALSE(f.filter().stocktaking);
    EXPECT_EQ(f.queryPrefix(), "BS");
}

} // namespace
