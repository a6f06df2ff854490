/*
 * Checks stock transfers between two warehouses from entry to posting. A scan or the picker writes
 * lines to jxc_dbsp at once, under the number the window holds; saving then writes the header,
 * checks it and posts the lines to stock and ledger. The helpers drive the registered form, while
 * the tests with two clerks add a second window and switch the shared session between operators.
 * Replies and dialog handlers must be set before the click that needs them, since the click runs
 * through to the end.
 */
#include "business/stock.h"
#include "business/stockledger.h"
#include "forms/formstesting.h"
#include "inventory/inventoryforms.h"
#include "inventory/kcdb.h"
#include "inventory/kcdb_add.h"
#include "inventory/kcdb_cx.h"
#include "inventory/kcdb_sele.h"
#include "platform/ui/combo.h"
#include "platform/ui/grid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTabWidget>

namespace {

using inventory::TF_Kcdb;
using inventory::TF_Kcdb_Add;
using inventory::TF_Kcdb_Cx;
using inventory::TF_Kcdb_Sele;

const char* const W1 = "100001";
const char* const W2 = "100002";

// W1 holds A 50 at 2.00 and B 10 at 5.00, W2 holds A 10 at 2.50; A comes in boxes of 12 with
// their own barcode. Prices are costs, two places, check on save.
class TransferForm : public forms_testing::FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        inventory::registerInventoryForms();
        business::SystemParams& p = business::systemParams();
        p.cs_dbdj = "0";
        p.cs_shdj = "1";
        p.cs_fzdw = "1";
        p.transferTemplate = "kcdbd.fr3";
        // Existing stock is removed so that the three openings below are the whole stock the tests
        // calculate with.
        exec("delete from jxc_kcsp");
        addGoods("A", "扳手", "6911", 2.1);
        addGoods("B", "钳子", "6922", 5);
        exec("update jxc_goods set g_sj=3 where g_sn='A'");
        // The box has its own purchase price of 20, which differs from twelve pieces at cost, 12 x
        // 2 = 24. That shows which price a line takes.
        exec("insert into jxc_goodsdw (g_sn, dw_name, g_sptm, g_zhxs, g_jj, g_sj) values ('A', '箱', "
             "'A-BOX', 12, 20, "
             "30)");
        opening("A", W1, 50, 2);
        opening("B", W1, 10, 5);
        opening("A", W2, 10, 2.5);
        business::ensureStockRows(today().left(7));
    }

    // Writes the opening twice, as a stock row and as a ledger entry of the same quantity and
    // value, so that stock and ledger agree: 50 at 2 gives 100.
    void opening(const QString& goods, const QString& warehouse, double quantity, double cost) {
        exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) values (?, ?, ?, ?, ?)",
             {goods, warehouse, quantity, quantity, cost});
        exec("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_dj, gl_zje, gl_je) "
             "values ('qc', 'QC1', '2024-01-01', ?, ?, ?, ?, ?, ?)",
             {goods, warehouse, quantity, cost, quantity * cost, quantity * cost});
        // This must directly follow the ledger insert: another insert in between would change
        // lastInsertId and recalculate from the wrong entry.
        business::recalcStockLedger(connection().lastInsertId(), false);
    }

    TF_Kcdb& form() { return *ui::FormRegistry::instance().formAs<TF_Kcdb>("TF_Kcdb"); }
    TF_Kcdb& openOnEntry() {
        TF_Kcdb& f = form();
        f.runActivation();
        f.cxTab->setCurrentIndex(0);
        return f;
    }
    // Setting the text triggers nothing, so the Enter handler is called by hand. It works on the
    // registered form only.
    void scan(const QString& code) {
        form().tBarcode->setText(code);
        form().tBarcodeEnter();
    }
    // The next line editor confirms the quantity.
    void editQuantity(const QString& quantity) {
        // The quantity is captured by value because the handler runs later, when the caller's
        // temporary string is gone.
        modals_.onShow("TF_Kcdb_Sele", [quantity](QDialog& dialog) {
            auto& editor = static_cast<TF_Kcdb_Sele&>(dialog);
            editor.tQty->setText(quantity);
            editor.btnOKClick();
        });
    }
    // Serial 1 becomes 10001, so on 1 March 2024 the first number is DB24030110001.
    QString numberOnToday(int serial) {
        return "DB" + QDate::currentDate().toString("yyMMdd") + QString::number(10000 + serial);
    }
    double stock(const char* column, const QString& goods, const QString& warehouse) {
        return text(QString("select %1 from jxc_kcsp where g_sn=? and ck_sn=?").arg(column),
                    {goods, warehouse})
            .toDouble();
    }
};

// Follows one transfer through entry, saving and posting, with a line in boxes and a line in
// pieces.
TEST_F(TransferForm, ABoxAndPiecesAreScannedSavedAndPostedAtOnce) {
    TF_Kcdb& f = openOnEntry();
    EXPECT_EQ(f.comCkIn->currentIndex(), 1); // the second warehouse
    const QString number = numberOnToday(1);
    EXPECT_EQ(f.billNo(), number);

    scan("A-BOX");
    editQuantity("2");
    f.btnModiClick();
    scan("6922");
    editQuantity("3");
    // The second line has to be focused before the editor is opened, since the editor works on the
    // focused line.
    f.gridLines->setFocusedRow(1);
    f.btnModiClick();
    // Two boxes at 12 x 2 = 24 cost 48 and count as 24 pieces. The selling price 30 comes from the
    // box's own record.
    EXPECT_EQ(
        rowsOf("select g_sn, db_sl, db_dj, db_sj, db_zje, db_zsl, dw_name, g_sptm, a_name from jxc_dbsp "
               "order by id"),
        QStringList({"A|2|24|30|48|24|箱|A-BOX|admin", "B|3|5|0|15|3|个|6922|admin"}));

    f.tnote->setText("换季");
    // Saving asks once for confirmation, and the reply has to be waiting before the click.
    messages_.answer(true);
    f.btnOKClick();
    EXPECT_EQ(messages_.texts(), QStringList({"单据保存后将直接审核，是否确认保存？\r\n\r\n"
                                              "保存后如果有问题可以在“库存调拨查询”功能中取消审核！"}));
    EXPECT_EQ(
        rowsOf("select gl_djh, ck_out, ck_in, db_status, db_checker, u_sn, db_note, a_name from jxc_kcdbd"),
        QStringList({number + "|100001|100002|1|admin|100001|换季|admin"}));
    EXPECT_DOUBLE_EQ(stock("kc_sl", "A", W2), 34);
    // The incoming goods are averaged in: 10 at 2.50 and 24 at 2.00 make 73 for 34 pieces, which
    // is 2.147 and is rounded to 2.15.
    EXPECT_DOUBLE_EQ(stock("kc_cbj", "A", W2), 2.15);
    // B had no opening in W2, so the posting has to bring its stock there from nothing to 3.
    EXPECT_DOUBLE_EQ(stock("kc_sl", "B", W2), 3);
    EXPECT_DOUBLE_EQ(stock("kc_sl", "A", W1), 26);
    EXPECT_DOUBLE_EQ(stock("kc_sl", "B", W1), 7);
    EXPECT_EQ(text("select log_note from jxc_log order by id desc limit 1"),
              "增加已审核库存调拨单" + number + "，共2种商品");
    // The next transfer starts on the entry tab.
    EXPECT_EQ(f.billNo(), numberOnToday(2));
    EXPECT_EQ(f.cxTab->currentIndex(), 0);
}

// Each refusal is put right before the next attempt, which reveals the order of the checks: lines
// first, then the handler, then the two warehouses.
TEST_F(TransferForm, TheSaveRefusesInOrderAndWritesNothing) {
    TF_Kcdb& f = openOnEntry();
    const QString before = snapshot();
    f.btnOKClick();
    scan("6922");
    const QString withLine = snapshot();
    f.comUser->setCurrentIndex(-1);
    f.btnOKClick();
    f.comUser->setCurrentIndex(0);
    ui::selectComboCode(f.comCkIn, W1);
    f.btnOKClick();
    EXPECT_EQ(messages_.texts(),
              QStringList({"没有调拨商品，不能保存！", "请选择经办人！", "调出仓库与调入仓库不能相同！"}));
    // The scan itself writes a line, so the two snapshots must differ. This also shows that a
    // snapshot notices such a write, which gives the next comparison its meaning.
    EXPECT_NE(before, withLine);
    EXPECT_EQ(snapshot(), withLine);
}

// A barcode of goods without a stock row in the out warehouse gets the same message as an unknown
// one.
TEST_F(TransferForm, TheBarcodeFindsOnlyGoodsStockedInTheOutWarehouse) {
    TF_Kcdb& f = openOnEntry();
    ui::selectComboCode(f.comCk, W2);
    scan("6922"); // B has no stock row in W2
    scan("NOPE");
    EXPECT_EQ(messages_.texts(), QStringList({"当前仓库中没有找到与该条码匹配的商品，请检查！",
                                              "当前仓库中没有找到与该条码匹配的商品，请检查！"}));
    EXPECT_EQ(f.lineCount(), 0);
    // A box needs 12 pieces: with negative stock allowed it asks, and No adds nothing.
    exec("update jxc_kcsp set kc_sl=5 where g_sn='A' and ck_sn=?", {W2});
    // With 5 pieces in stock and 12 in the box the scan would go below zero; this setting turns
    // that case into a question.
    business::systemParams().cs_kc = "1";
    messages_.clear();
    messages_.answer(false);
    scan("A-BOX");
    EXPECT_EQ(messages_.texts(), QStringList({"库存数量小于出库数量，调拨后将产生负库存，继续调拨吗?"}));
    EXPECT_EQ(f.lineCount(), 0);
}

// The caller mark works for one activation: the next one opens the entry tab again, although the
// test does not reset the mark.
TEST_F(TransferForm, TheBusinessAnalysisOpensThePendingTab) {
    business::session().pickerCaller = "yyfx";
    form().runActivation();
    EXPECT_EQ(form().cxTab->currentIndex(), 1);
    form().runActivation();
    EXPECT_EQ(form().cxTab->currentIndex(), 0);
}

// The picker collects lines in a working list first and writes them under the transfer's number
// when OK is pressed.
TEST_F(TransferForm, ThePickerStagesAndWritesLinesUnderTheNumber) {
    TF_Kcdb& f = openOnEntry();
    // Half a piece is less than the 4 asked for later, so B raises the question while A with 50
    // passes without one.
    exec("update jxc_kcsp set kc_sl=0.5 where g_sn='B' and ck_sn=?", {W1});
    business::systemParams().cs_kc = "1";
    modals_.onShow("TF_Kcdb_Add", [&](QDialog& dialog) {
        auto& picker = static_cast<TF_Kcdb_Add&>(dialog);
        EXPECT_EQ(picker.target().warehouse, W1);
        picker.grid()->selectAll();
        // A quantity of 0 is refused with a message and stages nothing, so the count of 2 below
        // comes from the second attempt alone.
        picker.tDefaultQty->setText("0");
        picker.btnAddSelectedClick();
        picker.tDefaultQty->setText("4");
        messages_.answer(true); // B is below one piece
        picker.btnAddSelectedClick();
        EXPECT_EQ(picker.stagedCount(), 2);
        // Both lists name their columns: no field name such as "id" for a caption.
        for (ui::Grid* list : {picker.grid(), picker.workingGrid()})
            for (const ui::GridColumn* column : list->shownColumns())
                EXPECT_NE(column->caption(), column->fieldName()) << list->objectName().toStdString();
        picker.btnOKClick();
    });
    f.btnAddClick();
    EXPECT_EQ(messages_.texts(), QStringList({"默认添加数量必须大于0！",
                                              "调拨数量不能大于库存数量，调拨后将产生负库存，继续调拨吗?"}));
    // Prices are the costs in W1, so 4 pieces give 4 x 2 = 8 for A and 4 x 5 = 20 for B.
    EXPECT_EQ(
        rowsOf(
            "select gl_djh, g_sn, db_sl, db_dj, db_zje, db_zsl, dw_name, a_name from jxc_dbsp order by id"),
        QStringList({f.billNo() + "|A|4|2|8|4|个|admin", f.billNo() + "|B|4|5|20|4|个|admin"}));
    // The working table has to be empty after OK, or the staged lines would be left behind.
    EXPECT_EQ(text("select count(*) from jxc_tempspxf2"), "0");
    EXPECT_EQ(f.lineCount(), 2);
    // Once lines exist the out warehouse is locked, since their prices and stock checks were made
    // for it.
    EXPECT_FALSE(f.comCk->isEnabled());
}

TEST_F(TransferForm, TheFilterDialogNarrowsTheQuery) {
    for (const QString& in : {QString(W2), QString("100003")}) {
        // The last digit of the warehouse makes the serial: 100002 gives 10002 and 100003 gives
        // 10003, so the number found tells which transfer is left.
        const QString number = "DB240301" + QString::number(10000 + in.right(1).toInt());
        // The second warehouse exists already, so the insert adds a row only for 100003.
        exec("insert into jxc_ckxx (ck_sn, ck_name) select ?, '三号仓' where not exists (select 1 from "
             "jxc_ckxx "
             "where ck_sn=?)",
             {in, in});
        exec("insert into jxc_kcdbd (gl_djh, ck_out, ck_in, db_dbrq, db_status, u_sn, a_name) values (?, ?, "
             "?, ?, 1, "
             "'100001', 'admin')",
             {number, W1, in, today()});
        exec("insert into jxc_dbsp (gl_djh, g_sn, db_sl, db_zsl) values (?, 'A', 1, 1)", {number});
    }
    TF_Kcdb& f = form();
    f.runActivation();
    f.cxTab->setCurrentIndex(2);
    EXPECT_EQ(f.Q_Query.recordCount(), 2);
    modals_.onShow("TF_Kcdb_Cx", [](QDialog& dialog) {
        auto& cx = static_cast<TF_Kcdb_Cx&>(dialog);
        EXPECT_EQ(cx.comIn->currentText(), "所有仓库");
        ui::selectComboCode(cx.comIn, "100003");
        cx.btnOKClick();
    });
    f.btnAdvancedClick();
    ASSERT_EQ(f.Q_Query.recordCount(), 1);
    EXPECT_EQ(f.queryNumber(), "DB24030110003");
}

// Two clerks on one database: 李四 in a transfer window of his own, the form's operator in the
// form. The ledger of a checked transfer holds its own lines only.
class TwoClerks : public TransferForm {
protected:
    void SetUp() override {
        TransferForm::SetUp();
        exec("insert into jxc_admin (a_sn, a_name, r_sn) values ('100002', '李四', '100001')");
    }
    // The session is shared by both windows, so the operator must be switched before a window acts
    // and switched back afterwards.
    void asLiSi() {
        business::session().a_sn = "100002";
        business::session().a_name = "李四";
    }
    void asAdmin() {
        business::session().a_sn = "100001";
        business::session().a_name = "admin";
    }
    // 李四 stages one line of B in his own window on the day.
    void liSiStagesB(TF_Kcdb& window, const QDate& day) {
        asLiSi();
        window.runActivation();
        window.cxTab->setCurrentIndex(0);
        // The date is set before the scan, and the exit handler is called by hand so that the
        // window takes a number of that day.
        window.dateCg->setDate(day);
        window.dateCgExit();
        window.tBarcode->setText("6922");
        window.tBarcodeEnter();
        asAdmin();
    }
    QString numberOn(const QDate& day, int serial) {
        return "DB" + day.toString("yyMMdd") + QString::number(10000 + serial);
    }
    // Reads the transfer entries of the out warehouse in the order of posting, which gives one
    // entry for each transferred line.
    QStringList postedGoods() {
        return rowsOf("select gl_djh, g_sn from jxc_goodslist where gl_flag='db' and ck_sn=? order by id",
                      {W1});
    }
};

// Both windows hold unsaved lines for today. Leaving the date field must not renumber the form's
// lines onto the number of the other window, or saving would post both clerks' goods together.
TEST_F(TwoClerks, LeavingTheDateFieldUnchangedKeepsTheLinesOnTheirNumber) {
    TF_Kcdb liSi;
    const QDate today = QDate::currentDate();
    liSiStagesB(liSi, today);
    ASSERT_EQ(liSi.billNo(), numberOn(today, 1));

    TF_Kcdb& f = openOnEntry();
    scan("6911");
    const QString number = f.billNo();
    EXPECT_NE(number, numberOn(today, 1));
    f.dateCgExit(); // tabbing through the date field
    EXPECT_EQ(f.billNo(), number);
    EXPECT_EQ(text("select gl_djh from jxc_dbsp where a_name='admin'"), number);
    messages_.answer(true);
    f.btnOKClick();

    EXPECT_EQ(postedGoods(), QStringList{number + "|A"});
    EXPECT_EQ(rowsOf("select gl_djh, a_name from jxc_dbsp where g_sn='B'"),
              QStringList{numberOn(today, 1) + "|李四"});
    // His line is still staged, but no header may exist under his number, as he has not saved.
    EXPECT_EQ(text("select count(*) from jxc_kcdbd where gl_djh=?", {numberOn(today, 1)}), "0");
}

// Here the date does change, and the day's first number is already held by lines without a header.
// The form must therefore take serial 2 and move its staged line along.
TEST_F(TwoClerks, ANewDateTakesANumberThatNoOtherWindowHolds) {
    TF_Kcdb liSi;
    const QDate yesterday = QDate::currentDate().addDays(-1);
    liSiStagesB(liSi, yesterday);
    ASSERT_EQ(liSi.billNo(), numberOn(yesterday, 1));

    TF_Kcdb& f = openOnEntry();
    scan("6911");
    f.dateCg->setDate(yesterday);
    f.dateCgExit();
    const QString number = f.billNo();
    EXPECT_EQ(number, numberOn(yesterday, 2));
    EXPECT_EQ(text("select gl_djh from jxc_dbsp where a_name='admin'"), number);
    messages_.answer(true);
    f.btnOKClick();

    EXPECT_EQ(postedGoods(), QStringList{number + "|A"});
    EXPECT_EQ(rowsOf("select gl_djh, a_name from jxc_dbsp where g_sn='B'"),
              QStringList{numberOn(yesterday, 1) + "|李四"});
    // 李四's own transfer saves under his number and checks its own line.
    asLiSi();
    // The first reply was used up by the other save, so this confirmation needs its own.
    messages_.answer(true);
    liSi.btnOKClick();
    asAdmin();
    // Entries appear in the order of saving: A under serial 2 comes first although B has the lower
    // number.
    EXPECT_EQ(postedGoods(), QStringList({number + "|A", numberOn(yesterday, 1) + "|B"}));
    EXPECT_EQ(rowsOf("select gl_djh, a_name from jxc_kcdbd order by id"),
              QStringList({number + "|admin", numberOn(yesterday, 1) + "|李四"}));
}

} // namespace
