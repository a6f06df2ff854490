/*
 * Drives the processing form, its product picker, the line dialog and the material import, and
 * checks the rows they leave in the database. A product is staged in the picker together with its
 * materials, copied to the order by OK, saved as pending and then checked, which posts the product
 * in and the materials out. With cs_shdj at 1 the save does the check too. Dialog hooks and
 * replies are queued ahead of the click that needs them, and the picker's hook queues that of the
 * line dialog nested in it.
 */
#include "business/datareset.h"
#include "business/documentkind.h"
#include "business/negativestock.h"
#include "business/stock.h"
#include "forms/formstesting.h"
#include "platform/sheet/workbook.h"
#include "platform/ui/combo.h"
#include "platform/ui/grid.h"
#include "production/cpjg.h"
#include "production/cpjg_add.h"
#include "production/cpjg_sele.h"
#include "production/cppl_import.h"
#include "production/productionforms.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

namespace {

using production::TF_Cpjg;
using production::TF_Cpjg_Add;
using production::TF_Cpjg_Sele;

// The orders name W1 in their header, while the materials are stocked in and taken from W2.
const char* const W1 = "100001";
const char* const W2 = "100002";

// The workshop of the examples through the forms: W2 holds M1 10 at 4.00 and M2 5 at 6.00; P
// (labour 2.50) takes 2 M1 and 1 M2 from W2.
class ProcessingForm : public forms_testing::FormsTest {
protected:
    // One P costs 2 M1 at 4 and 1 M2 at 6, so 14. The labour of 2.5 is not part of that cost; it
    // shows up as an expense when the order is checked.
    void SetUp() override {
        FormsTest::SetUp();
        production::registerProductionForms();
        business::SystemParams& p = business::systemParams();
        p.cs_scrk = "0";
        p.cs_zjews = "0";
        p.cs_scjh = "0";
        // The stock rows of the base fixture go first, so that M1 and M2 in W2 are the only stock
        // entered by hand.
        exec("delete from jxc_kcsp");
        for (const auto& [code, type, cost] :
             {std::tuple{"M1", "原材料", 4.0}, {"M2", "原材料", 6.0}, {"P", "成品", 0.0}})
            exec("insert into jxc_goods (g_sn, g_name, g_jm, dw_name, g_lx, g_pjjj, g_kc, g_rgf, g_jy) "
                 "values (?, ?, "
                 "?, '个', ?, ?, 0, ?, 0)",
                 {code, code, code, type, cost, QString(code) == "P" ? 2.5 : 0.0});
        exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) values ('M1', ?, 10, 10, 4), ('M2', "
             "?, 5, 5, 6)",
             {W2, W2});
        exec("insert into jxc_plxx (g_sn, pl_gsn, ck_sn, pl_sl, pl_note, pl_flag) values ('P', 'M1', ?, 2, "
             "'', '1'), "
             "('P', 'M2', ?, 1, '', '1')",
             {W2, W2});
        business::ensureStockRows(today().left(7));
    }
    TF_Cpjg& form() { return *ui::FormRegistry::instance().formAs<TF_Cpjg>("TF_Cpjg"); }
    // The picker takes P at the quantity through the line dialog.
    void pickProduct(const QString& quantity) {
        // The outer hook runs while btnAddClick has the picker open, and the inner one while
        // btnAddSelectedClick has the line dialog open. Each is queued before its click.
        modals_.onShow("TF_Cpjg_Add", [quantity, this](QDialog& dialog) {
            auto& picker = static_cast<TF_Cpjg_Add&>(dialog);
            modals_.onShow("TF_Cpjg_Sele", [quantity](QDialog& line) {
                auto& editor = static_cast<TF_Cpjg_Sele&>(line);
                editor.tQty->setText(quantity);
                // Called after the quantity is set and before OK, an order that every line dialog
                // in these tests keeps.
                editor.setPlxx();
                editor.btnOKClick();
            });
            picker.grid()->setFocusedRow(0);
            picker.btnAddSelectedClick();
            // The count is 1 only if the picker opened with nothing staged, so leftovers of an
            // earlier picking would fail here.
            EXPECT_EQ(picker.stagedCount(), 1);
            picker.btnOKClick();
        });
        form().btnAddClick();
    }
};

TEST_F(ProcessingForm, APickedProductIsSavedPendingAndCheckedFromTheList) {
    TF_Cpjg& f = form();
    f.runActivation();
    EXPECT_EQ(f.cxTab->currentIndex(), 0);
    const QString number = f.billNo();
    pickProduct("3");
    // The lines are already in the tables before the save: 3 P at 14 make 42. The materials add up
    // to the same, 6 M1 at 4 being 24 and 3 M2 at 6 being 18.
    EXPECT_EQ(rowsOf("select gl_djh, g_sn, jg_sl, jg_cb, jg_zcb, jg_rksl from jxc_scjgdlb"),
              QStringList{number + "|P|3|14|42|3"});
    EXPECT_EQ(rowsOf("select pl_gsn, pl_dj, pl_zsl, pl_zcb from jxc_scjgdpl order by id"),
              (QStringList{"M1|4|6|24", "M2|6|3|18"}));
    EXPECT_EQ(f.lineCount(), 1);

    ui::selectComboCode(f.comCk, W1);
    messages_.answer(true);
    f.btnOKClick();
    // The save writes the header with status 0; the check from the list turns it to 1.
    EXPECT_EQ(rowsOf("select gl_djh, ck_sn, de_sn, jg_status from jxc_scjgd"),
              QStringList{number + "|100001|100001|0"});
    EXPECT_EQ(text("select log_note from jxc_log order by id desc limit 1"),
              "增加未审核生产加工单" + number + "，共1种商品");

    f.cxTab->setCurrentIndex(1);
    f.btnSearch2Click();
    ASSERT_EQ(f.pendingNumber(), number);
    messages_.answer(true);
    f.checkSelectedClick();
    EXPECT_EQ(text("select jg_status from jxc_scjgd"), "1");
    // The check posts three ledger rows: the product comes in with its full cost of 42, and the
    // materials go out with negative quantities and amounts, -24 and -18.
    EXPECT_EQ(rowsOf("select gl_flag, g_sn, gl_sl, gl_zje from jxc_goodslist order by id"),
              (QStringList{"jg|P|3|42", "pl|M1|-6|-24", "pl|M2|-3|-18"}));
    // The labour, 3 at 2.5, is booked as -7.5 among the expenses, apart from the 42 of material
    // cost.
    EXPECT_EQ(text("select fy_je from jxc_yyfy"), "-7.5");
}

// The staged products of the picker: 修改 reopens the line dialog on the staged row, 删除 asks
// first, and closing with staged products asks whether to save them; No empties them.
TEST_F(ProcessingForm, StagedProductsAreChangedDeletedAndEmptiedWhenNotSaved) {
    form().runActivation();
    modals_.onShow("TF_Cpjg_Add", [this](QDialog& dialog) {
        auto& picker = static_cast<TF_Cpjg_Add&>(dialog);
        // Queues one line dialog. The mode is checked inside it, because that is how adding a
        // product and changing a staged one are told apart.
        const auto enter = [this](const QString& mode, const QString& quantity) {
            modals_.onShow("TF_Cpjg_Sele", [mode, quantity](QDialog& line) {
                EXPECT_EQ(business::session().dialogMode, mode);
                auto& editor = static_cast<TF_Cpjg_Sele&>(line);
                editor.tQty->setText(quantity);
                editor.setPlxx();
                editor.btnOKClick();
            });
        };
        // Reads the picker's own dataset and not the table, so it also shows that the picker
        // refreshed after each step.
        const auto staged = [&picker] {
            QStringList rows;
            for (int row = 0; row < picker.stagedCount(); ++row)
                rows << picker.Q_Staged.data().textAt(row, picker.Q_Staged.data().columnIndex("g_sn")) + "|" +
                            picker.Q_Staged.data().textAt(row, picker.Q_Staged.data().columnIndex("ts_sl"));
            return rows;
        };
        enter("cpjg_add", "3");
        picker.grid()->setFocusedRow(0);
        picker.btnAddSelectedClick();
        ASSERT_EQ(staged(), QStringList{"P|3"});

        // The staged row is replaced, not joined by a second one: 3 becomes 5 and the count stays
        // at one.
        enter("cpjg_modi", "5");
        picker.workingGrid()->setFocusedRow(0);
        picker.btnModiClick();
        EXPECT_EQ(staged(), QStringList{"P|5"});

        messages_.answer(false);
        picker.btnDelClick();
        EXPECT_EQ(staged(), QStringList{"P|5"});
        messages_.answer(true);
        picker.btnDelClick();
        EXPECT_EQ(picker.stagedCount(), 0);

        enter("cpjg_add", "2");
        picker.btnAddSelectedClick();
        // Cancel abandons the closing and keeps the staged row; No then discards it. The second
        // call works on the same picker, so the order of the two cannot be swapped.
        messages_.answer(ui::Answer::Cancel);
        picker.closeForm();
        EXPECT_EQ(staged(), QStringList{"P|2"});
        messages_.answer(ui::Answer::No);
        picker.closeForm();
        EXPECT_EQ(picker.stagedCount(), 0);
    });
    form().btnAddClick();
    EXPECT_EQ(messages_.unansweredCount(), 0);
    // Nothing may remain in the staging table, and nothing may have reached the order's lines,
    // since OK was not pressed.
    EXPECT_EQ(text("select count(*) from jxc_tempspxf"), "0");
    EXPECT_EQ(text("select count(*) from jxc_scjgdlb"), "0");
    EXPECT_EQ(form().lineCount(), 0);
}

// The same operator processing at a second workstation stages P under the same number: this
// program's picker neither shows, copies nor empties that staging, and its own carries its key.
TEST_F(ProcessingForm, TheOperatorsStagingInAnotherProgramStaysApart) {
    const QString elsewhere = business::workRowsKeyOf("admin", "3c3c3c3c-1111-4222-8333-444455556666");
    TF_Cpjg& f = form();
    f.runActivation();
    const QString number = f.billNo();
    // The foreign rows use the same goods and, for the material, the same document number as this
    // form. Only a_name tells them apart, so a query that left it out would be caught.
    exec("insert into jxc_tempspxf (g_sn, ts_dj, ts_sl, ts_zje, a_name, ghs_sn) values ('P', 14, 7, 98, ?, "
         "'1')",
         {elsewhere});
    exec("insert into jxc_scjgdpltmp (gl_djh, g_sn, pl_gsn, pl_sl, pl_zsl, a_name) values (?, 'P', 'M1', 2, "
         "14, ?)",
         {number, elsewhere});
    QStringList ownKeys;
    int shown = -1;
    modals_.onShow("TF_Cpjg_Add", [&, this](QDialog& dialog) {
        auto& picker = static_cast<TF_Cpjg_Add&>(dialog);
        shown = picker.stagedCount();
        modals_.onShow("TF_Cpjg_Sele", [](QDialog& line) {
            auto& editor = static_cast<TF_Cpjg_Sele&>(line);
            editor.tQty->setText("3");
            editor.setPlxx();
            editor.btnOKClick();
        });
        picker.grid()->setFocusedRow(0);
        picker.btnAddSelectedClick();
        // The union keeps duplicates: one product row and two material rows must give the key
        // three times, where a plain union would fold them into one.
        ownKeys = rowsOf("select a_name from jxc_tempspxf where a_name<>? union all select a_name from "
                         "jxc_scjgdpltmp where a_name<>?",
                         {elsewhere, elsewhere});
        picker.btnOKClick();
    });
    f.btnAddClick();
    EXPECT_EQ(shown, 0);
    const QString key = business::workRowsKey();
    EXPECT_EQ(ownKeys, QStringList({key, key, key}));
    // On the way to the order the key gives place to the operator's name, and the quantities are
    // those of this program, 3 and not the 7 staged elsewhere.
    EXPECT_EQ(rowsOf("select g_sn, jg_sl, a_name from jxc_scjgdlb"), QStringList{"P|3|admin"});
    EXPECT_EQ(rowsOf("select pl_gsn, pl_zsl, a_name from jxc_scjgdpl order by id"),
              QStringList({"M1|6|admin", "M2|3|admin"}));
    ui::selectComboCode(f.comCk, W1);
    messages_.answer(true);
    f.btnOKClick();
    EXPECT_EQ(text("select count(*) from jxc_scjgd where gl_djh=?", {number}), "1");
    f.closeForm();
    // The save and the close clear this program's staging, and both foreign rows are still whole
    // after them.
    EXPECT_EQ(rowsOf("select g_sn, ts_sl, a_name from jxc_tempspxf"), QStringList{"P|7|" + elsewhere});
    EXPECT_EQ(rowsOf("select gl_djh, pl_gsn, pl_zsl, a_name from jxc_scjgdpltmp"),
              QStringList{number + "|M1|14|" + elsewhere});
}

TEST_F(ProcessingForm, WithCheckOnSaveTheSavePostsAndLogsOnlyTheCheck) {
    business::systemParams().cs_shdj = "1";
    TF_Cpjg& f = form();
    f.runActivation();
    const QString number = f.billNo();
    pickProduct("3");
    ui::selectComboCode(f.comCk, W1);
    messages_.answer(true);
    f.btnOKClick();
    EXPECT_EQ(text("select jg_status from jxc_scjgd where gl_djh=?", {number}), "1");
    // The filter leaves out other log entries, so the single row shows that no separate note was
    // written for the pending save.
    EXPECT_EQ(rowsOf("select log_note from jxc_log where log_note like '增加%生产加工单%' order by id"),
              QStringList{"增加已审核生产加工单" + number});
    // One row for the product and one for each of the two materials.
    EXPECT_EQ(text("select count(*) from jxc_goodslist where gl_djh=?", {number}), "3");
}

// A save that checks at once and is short of material asks the shortage question once, and the
// yes checks the order into negative stock.
TEST_F(ProcessingForm, ACheckOnSaveShortOfMaterialAsksTheShortageQuestionOnce) {
    business::SystemParams& p = business::systemParams();
    p.cs_shdj = "1";
    p.cs_kc = "1";
    TF_Cpjg& f = form();
    f.runActivation();
    const QString number = f.billNo();
    // Queued before the picking, since the warning comes up while the line dialog is open: 6 P
    // need 12 M1 of 10, and 6 M2 of 5.
    messages_.answer(true); // the line editor's warning
    pickProduct("6");       // 12 M1 of 10
    ui::selectComboCode(f.comCk, W1);
    // Taken from the stored lines once they exist, to know the exact text of the question. It must
    // not be empty, or the count below would prove nothing.
    const QString shortage = business::checkNegativeStock(number, W1, "JG");
    ASSERT_FALSE(shortage.isEmpty());
    // Drops the messages of the picking, so the count covers the save alone.
    messages_.clear();
    messages_.answer(true); // save and check
    messages_.answer(true); // the shortage
    f.btnOKClick();
    EXPECT_EQ(messages_.texts().count(shortage), 1) << messages_.texts().join(" / ").toStdString();
    EXPECT_EQ(text("select jg_status from jxc_scjgd where gl_djh=?", {number}), "1");
    // 12 taken from 10 leaves -2, which shows that the yes really posted the order.
    EXPECT_EQ(text("select kc_sl from jxc_kcsp where g_sn='M1' and ck_sn=?", {W2}), "-2");
}

TEST_F(ProcessingForm, TheSaveRefusesInOrderAndNoToTheQuestionWritesNothing) {
    TF_Cpjg& f = form();
    f.runActivation();
    // The form has no lines yet, so this save meets the first refusal. With a line but no
    // department the next save meets the second.
    f.btnOKClick();
    pickProduct("1");
    f.comDept->setCurrentIndex(-1);
    f.btnOKClick();
    f.comDept->setCurrentIndex(0);
    // Taken once the line is stored, so the comparison covers only what the declined save would
    // have written.
    const QString before = snapshot();
    messages_.answer(false);
    f.btnOKClick();
    EXPECT_EQ(messages_.texts().mid(0, 2),
              (QStringList{"单据中没有业务发生，不能保存！", "请选择生产部门！"}));
    EXPECT_EQ(snapshot(), before);
}

TEST_F(ProcessingForm, AnImportOfTenRowsWithThreeBadOnesCountsThem) {
    QVector<QVector<QVariant>> rows;
    // Seven good rows with quantities 1 to 7: even ones name M2, odd ones M1. Repeated materials
    // count as separate rows, which is why seven are expected in the table.
    for (int i = 0; i < 7; ++i)
        rows.append({i % 2 ? "M1" : "M2", "", 1 + i, "配料仓库", "行" + QString::number(i)});
    rows.append({"NOPE", "", 1, "配料仓库", ""});
    rows.append({"M1", "", 1, W2, ""}); // a warehouse given by its code
    rows.append({"M2", "", "abc", "配料仓库", ""});
    const QString file = path("bill.xlsx");
    sheet::writeWorkbook(file,
                         {{"Sheet1", {"配料编号", "配料名称", "配料数量", "配料仓库", "备注"}, rows, {}}});
    // Q is new and has no materials of its own, so the rows counted for it can only come from the
    // import.
    exec("insert into jxc_goods (g_sn, g_name, g_lx, g_jy) values ('Q', 'Q', '成品', 0)");
    auto* wizard = ui::FormRegistry::instance().formAs<production::TF_Cppl_Import>("TF_Cppl_Import");
    ASSERT_NE(wizard, nullptr);
    wizard->setProduct("Q");
    ASSERT_TRUE(wizard->openWorkbook(file));
    wizard->btnImportClick();
    EXPECT_EQ(messages_.texts(), QStringList{"导入完毕\r\n\r\n共10条记录\r\n\r\n成功导入7条\r\n\r\n失败3条"});
    EXPECT_EQ(text("select count(*) from jxc_plxx where g_sn='Q' and pl_flag='1' and ck_sn='100002'"), "7");
    const QVector<forms::ImportWizard::PreviewRow>& preview = wizard->preview();
    ASSERT_EQ(preview.size(), 10);
    // The preview keeps the order of the sheet, so the bad rows sit at 7, 8 and 9. The quantity
    // that is no number gets the same reason as zero or a negative one.
    EXPECT_EQ(preview[7].check.reason, "配料编号不正确");
    EXPECT_EQ(preview[8].check.reason, "配料仓库不存在");
    EXPECT_EQ(preview[9].check.reason, "数量不能为零或负数");
}

} // namespace
