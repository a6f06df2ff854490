/*
 * These tests change the header of a pending document through one dialog that serves both
 * requisitions and processing orders. The caller's tag in the session tells it which kind it has.
 * A new date brings a new document number, and saving has to move the header, the lines and an
 * order's material rows together. A new warehouse is accepted for a requisition only if it stocks
 * the goods, and a refused save must leave the database as it was.
 */
#include "business/numbering.h"
#include "forms/formstesting.h"
#include "platform/ui/combo.h"
#include "production/modidately.h"
#include "production/productionforms.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using production::TF_ModiDateLy;

const char* const W1 = "100001";
const char* const W2 = "100002";

// The header change through the dialog: a pending requisition of G1 and G2 from W1 dated
// yesterday (W2 holds G1 only), and a pending processing order with a material row.
class HeaderChange : public forms_testing::FormsTest {
protected:
    // Yesterday leaves room to move a document to earlier days and back again.
    QDate day = QDate::currentDate().addDays(-1);
    QString requisition;

    void SetUp() override {
        FormsTest::SetUp();
        production::registerProductionForms();
        // G2 is left out of W2 on purpose, so a move there fails on a missing goods first.
        exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) values ('G1', ?, 3, 3, 2.5)", {W2});
        requisition = pending("LY", day);
    }
    QString pending(const QString& prefix, const QDate& date) {
        const QString dateText = date.toString("yyyy-MM-dd");
        // JG selects the processing order tables; the other prefixes used here, LY and LT, share
        // the requisition tables.
        const bool order = prefix == "JG";
        const QString lines = order ? "jxc_scjgdlb" : "jxc_bmlysp";
        // The next number is worked out from the lines table, so it has to be taken before the new
        // lines are inserted.
        const QString number = business::getNextBillNoByDate(lines, "gl_djh", prefix, dateText);
        for (const char* goods : {"G1", "G2"})
            exec(order ? "insert into jxc_scjgdlb (gl_djh, g_sn, jg_sl, a_name) values (?, ?, 1, 'admin')"
                       : "insert into jxc_bmlysp (gl_djh, g_sn, ly_sl, ly_flag, a_name) values (?, ?, 1, 1, "
                         "'admin')",
                 {number, goods});
        // An order gets one material row besides its two lines, so a test can see whether a third
        // table follows the new number.
        if (order) {
            exec("insert into jxc_scjgdpl (gl_djh, g_sn, pl_gsn, ck_sn, pl_zsl) values (?, 'G1', 'G2', ?, 2)",
                 {number, W1});
            exec("insert into jxc_scjgd (gl_djh, ck_sn, de_sn, u_sn, a_name, jg_scrq, jg_note, jg_status) "
                 "values "
                 "(?, ?, '100002', '100001', 'admin', ?, '', 0)",
                 {number, W1, dateText});
        } else {
            exec("insert into jxc_bmlyd (gl_djh, ck_sn, de_sn, u_sn, a_name, ly_rq, ly_zje, ly_note, "
                 "ly_status, "
                 "ly_flag) values (?, ?, '100002', '100001', 'admin', ?, 0, '旧', 0, 1)",
                 {number, W1, dateText});
        }
        return number;
    }
    TF_ModiDateLy& dialog(const QString& number, const QString& tag) {
        // Number and caller tag are set before activation, which loads the header into the boxes.
        business::session().dialogKey = number;
        business::session().dateDialogCaller = tag;
        auto& d = *ui::FormRegistry::instance().formAs<TF_ModiDateLy>("TF_ModiDateLy");
        d.runActivation();
        return d;
    }
    static void chooseCode(QComboBox* combo, const QString& code) {
        // If no entry has the code the box keeps its choice, so a mistyped code shows up only in
        // the caller's later checks.
        for (int i = 0; i < combo->count(); ++i)
            if (ui::comboCodeAt(combo, i) == code) combo->setCurrentIndex(i);
    }
    // Counts headers and lines under a number: 1|2 is a complete requisition, 0|0 a number no
    // longer in use.
    QString where(const QString& number) {
        return text("select count(*) from jxc_bmlyd where gl_djh=?", {number}) + "|" +
               text("select count(*) from jxc_bmlysp where gl_djh=?", {number});
    }
};

TEST_F(HeaderChange, ANewDateShowsItsNumberAtOnceAndTheSaveMovesHeaderAndLines) {
    TF_ModiDateLy& d = dialog(requisition, "bmly");
    EXPECT_EQ(d.gldjh->text(), requisition);
    EXPECT_EQ(ui::comboCode(d.comCk), W1);
    EXPECT_EQ(ui::comboCode(d.comDept), "100002");
    EXPECT_EQ(ui::comboCode(d.comUser), "100001");
    const QDate earlier = day.addDays(-1);
    // Worked out before the dialog is touched and without writing anything, so the dialog must
    // arrive at the same number.
    const QString next =
        business::getNextBillNoByDate("jxc_bmlysp", "gl_djh", "LY", earlier.toString("yyyy-MM-dd"));
    d.dateCg->setDate(earlier);
    EXPECT_EQ(d.gldjh->text(), next);
    d.dateCg->setDate(day);
    // Going back to the stored date gives the document its own number again, not the next free one
    // of that day.
    EXPECT_EQ(d.gldjh->text(), requisition);
    d.dateCg->setDate(earlier);
    d.tnote->setText("新");
    d.btnOKClick();
    EXPECT_EQ(where(requisition), "0|0");
    EXPECT_EQ(where(next), "1|2");
    EXPECT_EQ(text("select ly_rq || '|' || ly_note from jxc_bmlyd where gl_djh=?", {next}),
              earlier.toString("yyyy-MM-dd") + "|新");
    // Changing the header is not logged.
    EXPECT_EQ(text("select count(*) from jxc_log"), "0");
}

TEST_F(HeaderChange, AWarehouseWithoutAGoodsOrItsStockIsRefusedAndNothingIsWritten) {
    const QString before = snapshot();
    TF_ModiDateLy& d = dialog(requisition, "bmly");
    chooseCode(d.comCk, W2);
    // The date is changed too, so a save that got through in part would show in the number as well
    // as in the warehouse.
    d.dateCg->setDate(day.addDays(-1));
    d.btnOKClick();
    EXPECT_EQ(messages_.texts(), QStringList{"当前仓库中不存在商品：“G2”，不能更换仓库！"});
    // G2 now has a row in W2 but with stock 0, which is below the 1 requested. The goods check
    // passes and the stock check refuses.
    exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) values ('G2', ?, 0, 0, 1)", {W2});
    messages_.clear();
    d.btnOKClick();
    EXPECT_EQ(messages_.texts(), QStringList{"该单据中至少一种商品库存不足，\r\n\r\n“G2”：不能领用！"});
    // Removes the test's own row, so the snapshot comparison covers only what the dialog may have
    // written.
    exec("delete from jxc_kcsp where g_sn='G2' and ck_sn=?", {W2});
    EXPECT_EQ(snapshot(), before);
    // A return takes no stock out: any warehouse will do.
    const QString back = pending("LT", day);
    // pending() writes flag 1 for all requisition lines; -1 turns these into a return.
    exec("update jxc_bmlysp set ly_flag=-1 where gl_djh=?", {back});
    TF_ModiDateLy& r = dialog(back, "bmly");
    chooseCode(r.comCk, W2);
    r.btnOKClick();
    EXPECT_EQ(text("select ck_sn from jxc_bmlyd where gl_djh=?", {back}), W2);
}

TEST_F(HeaderChange, AnUnchangedDateKeepsTheNumberAndAnOrderKeepsItsMaterialRows) {
    // A third line under another operator's name: it must stay with the document, which is why
    // three lines are counted below.
    exec("insert into jxc_bmlysp (gl_djh, g_sn, ly_sl, ly_flag, a_name) values (?, 'G1', 1, 1, '李四')",
         {requisition});
    TF_ModiDateLy& d = dialog(requisition, "bmly");
    chooseCode(d.comDept, "100003");
    d.btnOKClick();
    EXPECT_EQ(where(requisition), "1|3");
    EXPECT_EQ(text("select de_sn from jxc_bmlyd where gl_djh=?", {requisition}), "100003");

    const QString order = pending("JG", day);
    TF_ModiDateLy& o = dialog(order, "cpjg");
    o.dateCg->setDate(day.addDays(-2));
    const QString moved = o.gldjh->text();
    // Without a new number the counts below would hold even if nothing had moved.
    ASSERT_NE(moved, order);
    o.btnOKClick();
    EXPECT_EQ(text("select count(*) from jxc_scjgdlb where gl_djh=?", {moved}), "2");
    EXPECT_EQ(text("select count(*) from jxc_scjgdpl where gl_djh=?", {moved}), "1");
    EXPECT_EQ(text("select count(*) from jxc_scjgd where gl_djh=?", {moved}), "1");

    // A handler box left without a choice is refused.
    TF_ModiDateLy& again = dialog(moved, "cpjg");
    // Index -1 leaves a combo box with no current entry.
    again.comUser->setCurrentIndex(-1);
    again.btnOKClick();
    EXPECT_EQ(messages_.texts().last(), "请选择经办人！");
}

} // namespace
