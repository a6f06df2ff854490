/*
 * Runs the receipt and issue note forms against purchases and sales that were checked beforehand,
 * and reads back stock, document lines and messages. The fixture switches on separate receipt and
 * issue, so checking a purchase raises the total quantity while the physical one waits for a note.
 * A test chooses a source document, takes lines from it by picker, scan or as a whole, saves, and
 * then cancels or deletes. Document quantities are in the line's unit and stock is in pieces, a
 * difference several tests rest on.
 */
#include "business/checksequence.h"
#include "business/posting_notes.h"
#include "business/stock.h"
#include "forms/formstesting.h"
#include "inventory/inventoryforms.h"
#include "inventory/notelines.h"
#include "inventory/notesform.h"
#include "platform/ui/combo.h"
#include "platform/ui/grid.h"
#include "support/menutexts.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

using inventory::NoteForm;
using inventory::TF_Cgrk_Add;
using inventory::TF_Cgrk_Sele;

const char* const W1 = "100001";

// Purchases and sales checked with the separate receipt and issue steps on; G1 also comes in
// boxes of 12. Check on save.
class NoteForms : public forms_testing::FormsTest {
protected:
    // The parameters are shared, so assigning through the reference changes what the forms and the
    // business layer read. Stock rows and goods totals are emptied so that the quantities below
    // come from each test's own documents.
    void SetUp() override {
        FormsTest::SetUp();
        inventory::registerInventoryForms();
        business::SystemParams& p = business::systemParams();
        p.cs_shdj = "1";
        p.cs_sprk = "1";
        p.cs_spck = "1";
        p.cs_kp = "0";
        p.cs_zjews = "0";
        exec("delete from jxc_kcsp");
        exec("update jxc_goods set g_kc=0");
        // The box unit makes one G1 box equal 12 pieces, which lets line units and pieces be told
        // apart.
        exec("insert into jxc_goodsdw (g_sn, dw_name, g_sptm, g_zhxs) values ('G1', '箱', 'G1-BOX', 12)");
        business::ensureStockRows(today().left(7));
    }

    // A checked purchase from the default supplier into W1; each line is goods, unit, quantity,
    // factor, price, barcode.
    struct Line {
        // The price is per line unit, not per piece: 2 boxes with factor 12 at 60 are 24 pieces
        // worth 120.
        QString goods;
        QString unit;
        double quantity;
        double factor;
        double price;
        QString barcode = QString();
    };
    // The amount due is summed first because the header is written before the lines. Received and
    // cancelled quantities start at 0, so the whole of each line is open once the check has
    // posted.
    QString checkedPurchase(const QString& number, const QList<Line>& lines) {
        double due = 0;
        for (const Line& l : lines)
            due += l.quantity * l.price;
        exec(
            "insert into jxc_jhd (j_sn, ghs_sn, ck_sn, j_jhrq, j_yfje, j_sfje, u_sn, j_note, a_name, "
            "j_status, "
            "j_jsfs, j_kmmc, j_fpje, j_yf, j_bzf, j_yffs) values (?, '100001', ?, ?, ?, 0, '100001', '到货', "
            "'admin', 0, 1, '现金', 0, 0, 0, '')",
            {number, W1, today(), due});
        for (const Line& l : lines)
            exec("insert into jxc_jhsp (j_sn, g_sn, jh_sl, jh_zsl, jh_dj, jh_zje, jh_je, jh_tax, jh_taxdj, "
                 "jh_taxje, "
                 "jh_dzl, jh_rksl, jh_qxsl, a_name, dw_name, g_sptm) values (?, ?, ?, ?, ?, ?, ?, 0, ?, 0, "
                 "1, 0, 0, "
                 "'admin', ?, ?)",
                 {number, l.goods, l.quantity, l.quantity * l.factor, l.price, l.quantity * l.price,
                  l.quantity * l.price, l.price, l.unit, l.barcode});
        EXPECT_EQ(business::checkBill("CJ", number).outcome, business::CheckOutcome::Posted);
        return number;
    }
    // Writes a one-line sale at a fixed price of 10 and cost of 2.5, in pieces. Five pieces give
    // 50 due and 12.5 cost, with nothing issued yet.
    QString checkedSale(const QString& number, const QString& goods, double quantity) {
        exec("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, u_sn, ls_note, a_name, "
             "ls_status, ls_jsfs, ls_kmmc, ls_fpje, ls_yf, ls_bzf, ls_yffs, ls_fdmc) values (?, '100001', ?, "
             "?, ?, 0, "
             "'100001', '', 'admin', 0, 1, '现金', 0, 0, 0, '', 'MO-1')",
             {number, W1, today(), quantity * 10});
        exec("insert into jxc_lsxssp (gl_djh, g_sn, ls_sl, ls_zsl, g_zhxs, ls_dj, ls_zje, ls_je, ls_cbj, "
             "ls_zcb, "
             "ls_lsj, ls_tax, ls_taxdj, ls_taxje, ls_dzl, ls_cksl, ls_qxsl, a_name, dw_name) values (?, ?, "
             "?, ?, 1, "
             "10, ?, ?, 2.5, ?, 12, 0, 10, 0, 1, 0, 0, 'admin', '个')",
             {number, goods, quantity, quantity, quantity * 10, quantity * 10, quantity * 2.5});
        EXPECT_EQ(business::checkBill("XS", number).outcome, business::CheckOutcome::Posted);
        return number;
    }

    // Returns the registered form without activating it, which is enough for reading its captions.
    NoteForm& form(const char* name = "TF_Cgrk") {
        return *ui::FormRegistry::instance().formAs<NoteForm>(name);
    }
    // Activates the form and goes back to the entry tab, since the same form may have been left on
    // another one.
    NoteForm& openOnEntry(const char* name = "TF_Cgrk") {
        NoteForm& f = form(name);
        f.runActivation();
        f.cxTab->setCurrentIndex(0);
        return f;
    }
    // Shows the tab of open documents and chooses the document.
    void chooseOpen(NoteForm& f, const QString& number) {
        // Searches again before looking for the number, so documents checked since the last search
        // are listed. If the number is missing, the assertion ends this helper but not the test
        // that called it.
        f.cxTab->setCurrentWidget(f.cxTab4);
        f.btnSearch4Click();
        for (int row = 0; row < f.Q_Open.recordCount(); ++row)
            if (f.Q_Open.data().textAt(row, 0) == number) f.gridOpen->setFocusedRow(row);
        ASSERT_EQ(f.openNumber(), number);
    }
    // Physical quantity first, total quantity second: "4|10" means 4 pieces have arrived out of 10
    // bought. Without a stock row the result is an empty text.
    QString stockOf(const QString& goods) {
        return rowsOf("select kc_sl, kc_zsl from jxc_kcsp where g_sn=? and ck_sn=?", {goods, W1}).value(0);
    }
    // Builds today's number with a five-digit serial, so serial 1 ends in 10001.
    static QString number(const char* prefix, int serial) {
        return prefix + QDate::currentDate().toString("yyMMdd") + QString::number(10000 + serial);
    }
};

// A part of a purchase is received and the rest cancelled, after which the receipt can no longer
// be cancelled on its own.
TEST_F(NoteForms, AReceiptThroughThePickerAndTheRemainderCancelFromTheOpenList) {
    const QString cj = checkedPurchase("CJ00000000001", {{"G1", "个", 10, 1, 6}, {"G2", "个", 5, 1, 4}});
    NoteForm& f = openOnEntry();
    // The supplier is already chosen when the form opens.
    EXPECT_EQ(f.partnerCode(), "100001");

    // The picker lists both open lines; G1 goes in with 4 through the line editor.
    modals_.onShow("TF_Cgrk_Add", [this](QDialog& dialog) {
        auto& picker = static_cast<TF_Cgrk_Add&>(dialog);
        EXPECT_EQ(picker.grid()->shownRowCount(), 2);
        EXPECT_TRUE(picker.btnWhole->isVisibleTo(&picker));
        modals_.onShow("TF_Cgrk_Sele", [](QDialog& editor) {
            auto& sele = static_cast<TF_Cgrk_Sele&>(editor);
            // The editor offers the full open quantity, which the test lowers to 4.
            EXPECT_EQ(sele.tQty->text(), "10");
            sele.tQty->setText("4");
            sele.btnOKClick();
        });
        // The row is looked up by goods, so the test does not rely on the order in which the
        // picker lists the lines.
        for (int row = 0; row < picker.grid()->shownRowCount(); ++row)
            if (picker.grid()->value(row, "g_sn").toString() == "G1") picker.grid()->setFocusedRow(row);
        picker.btnAddSelectedClick();
        EXPECT_EQ(picker.stagedCount(), 1);
        // The same purchase line again is refused.
        picker.btnAddSelectedClick();
        picker.btnOKClick();
    });
    f.btnAddClick();
    EXPECT_EQ(messages_.texts().value(0), "该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！");
    EXPECT_EQ(f.lineCount(), 1);
    EXPECT_EQ(f.lblTotal->text(), "入库数量：4.00");
    // With a line on the note the warehouse is locked, because the line belongs to a purchase into
    // that warehouse.
    EXPECT_FALSE(f.comCk->isEnabled());

    messages_.clear();
    messages_.answer(true);
    f.btnOKClick();
    const QString rk = number("RK", 1);
    // The setting for checking on save makes the saved note checked at once, so its status is 1.
    EXPECT_EQ(rowsOf("select rk_status, rk_zsl, ghs_sn, ck_sn from jxc_rkd where gl_djh=?", {rk}),
              QStringList({"1|4|100001|100001"}));
    // The receipt moves the physical quantity only; the total of 10 was set by the purchase's own
    // check.
    EXPECT_EQ(stockOf("G1"), "4|10");
    EXPECT_EQ(text("select jh_rksl from jxc_jhsp where j_sn=? and g_sn='G1'", {cj}), "4");

    chooseOpen(f, cj);
    // Both lines are still open: G1 with 10 - 4 = 6 and G2 with its full 5.
    EXPECT_EQ(f.Q_OpenLines.recordCount(), 2);
    messages_.answer(true);
    f.btn_QxckClick();
    const QString ct = text("select gl_djh from jxc_thd");
    // The return takes the open rest, 6 × 6 + 5 × 4 = 56, as a negative amount and is checked
    // straight away.
    EXPECT_EQ(rowsOf("select th_yfje, th_status from jxc_thd"), QStringList({"-56|1"}));
    // Nothing of the purchase is open any more, so it has left the list. The total of G1 falls by
    // 6 and now equals the physical 4.
    EXPECT_EQ(f.Q_Open.recordCount(), 0);
    EXPECT_EQ(stockOf("G1"), "4|4");

    // Its cancel from the query tab names the return.
    f.cxTab->setCurrentIndex(2);
    ASSERT_EQ(f.queryNumber(), rk);
    messages_.clear();
    // No answer is queued because the refusal comes without a question, so it is the single
    // message.
    f.btn_UnChkClick();
    EXPECT_EQ(messages_.texts(),
              QStringList({"入库单：" + rk + "，至少有一种商品做了取消入库，\r\n\r\n请先取消审核退货单：" +
                           ct + "，\r\n\r\n然后才能取消审核该入库单！"}));
    EXPECT_EQ(text("select rk_status from jxc_rkd where gl_djh=?", {rk}), "1");
}

// Boxes and pieces are mixed here, so a total counted in the wrong unit would show 27 instead of
// 5.
TEST_F(NoteForms, AWholeDocumentCountsItsTotalInLineUnits) {
    const QString cj = checkedPurchase("CJ00000000001", {{"G1", "箱", 2, 12, 60}, {"G2", "个", 3, 1, 4}});
    NoteForm& f = openOnEntry();
    // Turns off checking on save, so the note stays pending and can be checked from its own tab.
    business::systemParams().cs_shdj = "0";
    chooseOpen(f, cj);
    // Takes the open lines of the chosen purchase onto the entry tab. They are written to the
    // table before the note is saved, and the purchase's remark comes along.
    f.btn_Zdrk4Click();
    EXPECT_EQ(f.cxTab->currentIndex(), 0);
    EXPECT_EQ(f.lblTotal->text(), "入库数量：5.00");
    EXPECT_EQ(f.tnote->text(), "到货");
    // The line keeps both measures: 2 boxes and 2 × 12 = 24 pieces.
    EXPECT_EQ(rowsOf("select g_sn, rk_sl, rk_zsl, dw_name from jxc_rksp order by id"),
              QStringList({"G1|2|24|箱", "G2|3|3|个"}));
    messages_.answer(true);
    f.btnOKClick();
    // The header's rk_zsl is 2 + 3 = 5 line units, although the field of the same name in the
    // lines counts pieces.
    EXPECT_EQ(rowsOf("select rk_status, rk_zsl from jxc_rkd"), QStringList({"0|5"}));
    EXPECT_EQ(text("select log_note from jxc_log order by id desc limit 1"),
              "增加未审核入库单" + number("RK", 1) + "，共2种商品");

    // Checked from the pending tab, the boxes arrive as 24 pieces.
    f.cxTab->setCurrentIndex(1);
    messages_.answer(true);
    f.btnRChkClick();
    EXPECT_EQ(stockOf("G1"), "24|24");
    // The received quantity of the purchase line is kept in line units, so 2 boxes received equal
    // 2 boxes bought and both lines are complete.
    EXPECT_EQ(text("select count(*) from jxc_jhsp where j_sn=? and jh_rksl=jh_sl", {cj}), "2");
}

TEST_F(NoteForms, DeletingAPendingNoteWritesNoLogRow) {
    const QString cj = checkedPurchase("CJ00000000001", {{"G1", "个", 2, 1, 2}});
    NoteForm& f = openOnEntry();
    business::systemParams().cs_shdj = "0";
    chooseOpen(f, cj);
    f.btn_Zdrk4Click();
    messages_.answer(true);
    f.btnOKClick();
    // Counted after the save, whose own log row would otherwise be taken for one written by the
    // delete.
    const QString logs = text("select count(*) from jxc_log");
    f.cxTab->setCurrentIndex(1);
    // Makes sure a pending note is chosen; without one the delete would have nothing to act on.
    ASSERT_FALSE(f.pendingNumber().isEmpty());
    messages_.answer(true);
    f.btnDelete2Click();
    EXPECT_EQ(text("select count(*) from jxc_rkd"), "0");
    EXPECT_EQ(text("select count(*) from jxc_rksp"), "0");
    EXPECT_EQ(text("select count(*) from jxc_log"), logs);
}

TEST_F(NoteForms, AScanTakesOneFromTheOldestOpenLineAndNotTwice) {
    checkedPurchase("CJ00000000001", {{"G1", "个", 10, 1, 6, "6901"}});
    checkedPurchase("CJ00000000002", {{"G1", "个", 10, 1, 6, "6901"}});
    NoteForm& f = openOnEntry();
    // The second scan could have been met from the second purchase, but it is refused because the
    // oldest open line is already on the note. The first scan gives no message.
    for (int i = 0; i < 2; ++i) {
        f.tBarcode->setText("6901");
        f.tSptmKeyDown();
    }
    EXPECT_EQ(rowsOf("select j_sn, rk_sl, g_sptm from jxc_rksp"), QStringList({"CJ00000000001|1|6901"}));
    f.tBarcode->setText("0000");
    f.tSptmKeyDown();
    EXPECT_EQ(messages_.texts(),
              QStringList({"该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！",
                           "没有找到与该条码匹配的商品，\r\n\r\n或收货已完成。请检查！"}));
}

TEST_F(NoteForms, AWholeIssueShortOfStockIsRefusedOrAsked) {
    // Eight in total but three physical, so the later issue of 5 is short by the physical
    // quantity.
    exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) values ('G2', ?, 3, 8, 2.5)", {W1});
    const QString xs = checkedSale("XS00000000001", "G2", 5);
    struct Case {
        QString allowed;
        bool yes;
        int lines;
        QString text;
    };
    // With cs_kc "0" the shortage refuses the whole issue; with "1" it asks, and the answer
    // decides whether the line is taken.
    const QList<Case> cases{
        {"0", false, 0, "至少有一种商品库存小于出库数量，\r\n\r\n如：‘G2’不能整单出库！"},
        {"1", false, 0, "至少有一种商品库存小于出库数量，\r\n\r\n如：‘G2’继续出库吗？"},
        {"1", true, 1, "至少有一种商品库存小于出库数量，\r\n\r\n如：‘G2’继续出库吗？"},
    };
    for (const Case& c : cases) {
        exec("delete from jxc_cksp");
        NoteForm& f = openOnEntry("TF_Spck");
        business::systemParams().cs_kc = c.allowed;
        chooseOpen(f, xs);
        messages_.clear();
        // An answer is queued only where a question is expected, as the refusing case asks
        // nothing.
        if (c.allowed == "1") messages_.answer(c.yes);
        f.btn_Zdrk4Click();
        EXPECT_EQ(messages_.texts().value(0), c.text);
        EXPECT_EQ(text("select count(*) from jxc_cksp").toInt(), c.lines);
        if (c.lines > 0) {
            // Agreeing issues the sale's full 5, not just the 3 that are there.
            EXPECT_EQ(rowsOf("select ck_sl, ck_zsl, gl_djh2, t_ph from jxc_cksp"),
                      QStringList({"5|5|" + xs + "|"}));
        }
        exec("delete from jxc_cksp");
    }
}

TEST_F(NoteForms, CancellingEveryShownNoteSkipsTheRefusedAndCounts) {
    const QString cj = checkedPurchase(
        "CJ00000000001", {{"G1", "个", 10, 1, 6}, {"G2", "个", 10, 1, 4}, {"G1", "箱", 1, 12, 60}});
    // The rows come in the order the lines were entered, so row i belongs to note i + 1. The
    // quotient is the factor of each line: 1, 1 and 12.
    const db::ResultSet lines =
        connection().select(db::Statement("select id2, g_sn, jh_zsl/jh_sl from jxc_jhsp order by id"));
    QStringList notes;
    for (int i = 0; i < 3; ++i) {
        const QString rk = "RK0000000000" + QString::number(i + 1);
        exec("insert into jxc_rkd (gl_djh, rk_rq, rk_zsl, ck_sn, ghs_sn, u_sn, rk_note, a_name, rk_status, "
             "rk_checker, "
             "rk_chkrq) values (?, ?, 1, ?, '100001', '100001', '', 'admin', 0, '', '')",
             {rk, today(), W1});
        // Each note takes one line unit, which for the third is a box of 12 pieces.
        exec("insert into jxc_rksp (gl_djh, rk_sl, rk_zsl, g_sn, a_name, j_sn, id2, t_jhrq) values (?, 1, ?, "
             "?, "
             "'admin', ?, ?, ?)",
             {rk, lines.valueAt(i, 2), lines.textAt(i, 1), cj, lines.valueAt(i, 0), today()});
        ASSERT_EQ(business::checkBill("RK", rk).outcome, business::CheckOutcome::Posted);
        notes << rk;
    }
    // One checked by an operator whose role may not let others cancel, one linked to a remainder return.
    exec("update jxc_rkd set rk_checker='李四' where gl_djh=?", {notes[0]});
    // The return line carries the id2 of the second purchase line, and that link is what ties the
    // second note to CT1.
    exec("insert into jxc_thsp (gl_djh, g_sn, th_sl, id2) values ('CT1', ?, 1, ?)",
         {lines.textAt(1, 1), lines.valueAt(1, 0)});
    exec("insert into jxc_role (r_sn, r_name, cggl) values ('200001', '仓管', '111111111111')");
    // The login changes after the notes are checked, so the run is made by an operator who did not
    // check them.
    logIn("100002", "王五", "200001");

    NoteForm& f = openOnEntry();
    f.cxTab->setCurrentIndex(2);
    ASSERT_EQ(f.gridQuery->shownRowCount(), 3);
    // A single answer serves the run over three notes.
    messages_.answer(true);
    f.btn_UnChkAllClick();
    EXPECT_EQ(messages_.texts().last(),
              "取消审核完成，共 3 个单据，\r\n\r\n取消审核 1 个单据，\r\n\r\n如果有未取消审核的单据，"
              "\r\n\r\n请单独取消审核！");
    EXPECT_EQ(rowsOf("select gl_djh, rk_status from jxc_rkd order by gl_djh"),
              QStringList({notes[0] + "|1", notes[1] + "|1", notes[2] + "|0"}));
    // The G1 notes brought 1 + 12 = 13 pieces. Cancelling the box takes 12 away and leaves 1,
    // while the total stays at the 10 + 12 = 22 purchased.
    EXPECT_EQ(stockOf("G1"), "1|22");
}

// Both notes caption their menus with the notes' letters and their query period as "查询时间：".
TEST_F(NoteForms, BothNotesCaptionTheirMenusAndQueryPeriodAsTheNotesDo) {
    for (const char* name : {"TF_Cgrk", "TF_Spck"}) {
        // Adds the form's name to a failure message, since both forms pass through the same
        // checks.
        SCOPED_TRACE(name);
        NoteForm& f = form(name);
        EXPECT_EQ(testing_support::menuTexts(f.linesMenu),
                  (QStringList{"新增商品(&V)", "修改商品(&W)", "删除商品(&X)", "打印单据(&Y)",
                               "  打印单据(&Y)", "  预览单据(&Z)", "隐藏条码输入面板(&Z)"}));
        EXPECT_EQ(
            testing_support::menuTexts(f.pendingMenu),
            (QStringList{"单据审核(&W)", "查看单据(&X)", "删除单据(&Y)", "导出Excel表(&E)", "打印(&Z)"}));
        EXPECT_EQ(f.lblPeriod3->text(), "查询时间：");
    }
}

} // namespace
