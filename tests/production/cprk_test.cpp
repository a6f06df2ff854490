/*
 * These tests follow product receipts from barcode or picker through the pending state to the
 * check and its cancellation. The fixture builds stock, a bill and a checked processing order, and
 * its helpers then act on the receipt form the way a user would. Each receipt line points back to
 * its source row in the order, and a check raises that row's received quantity together with the
 * stock on hand. The tests therefore read both the form and the tables after each step. Helpers
 * and tests reach the same form through the registry, so its current tab and focused row carry
 * over between calls.
 */
#include "business/checksequence.h"
#include "business/documentkind.h"
#include "business/numbering.h"
#include "business/stock.h"
#include "forms/formstesting.h"
#include "platform/report/report.h"
#include "platform/ui/combo.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/grid.h"
#include "production/cprk.h"
#include "production/cprk_add.h"
#include "production/cprk_sele.h"
#include "production/processing.h"
#include "production/productionforms.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

using production::TF_Cprk;
using production::TF_Cprk_Add;
using production::TF_Cprk_Sele;

const char* const W1 = "100001";
const char* const W2 = "100002";
// The messages are built around data: a test puts the order number and goods code in front of this
// tail.
const char* const overReceipt =
    "】\r\n\r\n已经完成入库或入库数量大于加工数量，\r\n\r\n不能重复入库，请检查！";
const char* const alreadyAdded = "该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！";

// With separate product receipts on: P (barcode 6909) takes 2 M1 at 4.00 and 1 M2 at 6.00 from
// W2 and is made into W1. A checked order of P 10 has put P into W1's book stock only.
class ProcessedReceiptForm : public forms_testing::FormsTest {
protected:
    // Number of the order for 10 P that SetUp creates and checks.
    QString order;

    // The order of steps matters: goods, stock and bill must exist before the order is checked at
    // the end, because its check works out P's cost from them.
    void SetUp() override {
        FormsTest::SetUp();
        production::registerProductionForms();
        business::SystemParams& p = business::systemParams();
        p.cs_scrk = "1";
        p.cs_zjews = "0";
        p.cs_scjh = "0";
        // Clears the stock rows that came with the base fixture, apart from the 00000000 row,
        // which the queries below leave out as well.
        exec("delete from jxc_kcsp where g_sn<>'00000000'");
        exec("update jxc_user set u_cg=1");
        for (const auto& [code, type, cost, barcode] : {std::tuple{"M1", "原材料", 4.0, "6901"},
                                                        {"M2", "原材料", 6.0, "6902"},
                                                        {"P", "成品", 0.0, "6909"},
                                                        {"O", "半成品", 3.0, "6908"}})
            exec("insert into jxc_goods (g_sn, g_name, g_jm, dw_name, g_lx, g_pjjj, g_kc, g_jy, g_sptm) "
                 "values (?, ?, ?, '个', ?, ?, 0, 0, ?)",
                 {code, code, code, type, cost, barcode});
        exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) values ('M1', ?, 100, 100, 4), "
             "('M2', ?, 100, 100, 6)",
             {W2, W2});
        // One P costs 2 × 4 + 1 × 6 = 14, the unit cost that the stock checks expect.
        exec("insert into jxc_plxx (g_sn, pl_gsn, ck_sn, pl_sl, pl_note, pl_flag) values ('P', 'M1', ?, 2, "
             "'', '1'), ('P', 'M2', ?, 1, '', '1')",
             {W2, W2});
        business::ensureStockRows(today().left(7));
        // Starts W1's balances for the month from zero, so the amounts found after a check come
        // from that receipt alone.
        exec("update jxc_kcjs set js_sl=0, js_zje=0 where ck_sn=?", {W1});
        order = checkedOrder(10);
    }
    // An order of P checked by the processing routine.
    QString checkedOrder(double quantity) {
        // The line is staged and confirmed under the number first, then the header is inserted,
        // and only then can the order be checked as a complete document.
        const QString number = business::getNextBillNoByDate("jxc_scjgd", "gl_djh", "JG", today());
        production::writeProcessingLine(
            {production::LineMode::StagedAdd, number, "P", quantity, QString(), 0});
        production::confirmStaging(number);
        exec("insert into jxc_scjgd (gl_djh, ck_sn, de_sn, u_sn, a_name, jg_scrq, jg_note, jg_status, "
             "jg_checker, jg_chkrq) values (?, ?, '100001', '100001', 'admin', ?, '', 0, '', '')",
             {number, W1, today()});
        // If the check does not post, the failure shows up here and not as an odd stock figure in
        // a later test.
        EXPECT_EQ(business::checkBill(*business::documentKind("JG"), number).outcome,
                  business::CheckOutcome::Posted);
        return number;
    }
    // The id of the order's line for P. Receipt lines store it as id2, and the received and
    // scrapped quantities are kept on that row.
    qlonglong productLine(const QString& number) {
        return text("select id from jxc_scjgdlb where gl_djh=? and g_sn='P'", {number}).toLongLong();
    }
    TF_Cprk& form() { return *ui::FormRegistry::instance().formAs<TF_Cprk>("TF_Cprk"); }
    // Fills the box and calls the handler directly, so no key event or focus is needed.
    void scan(const QString& code) {
        form().tBarcode->setText(code);
        form().tBarcodeEnter();
    }
    // The line editor run by the script: what it shows, then the quantity typed.
    void typeQuantity(double quantity, QStringList* shown = nullptr) {
        // Quantity and pointer are captured by value because the script runs after this helper has
        // returned. The list behind the pointer must still exist when the dialog opens.
        modals_.onShow("TF_Cprk_Sele", [quantity, shown](QDialog& dialog) {
            auto& editor = static_cast<TF_Cprk_Sele&>(dialog);
            // Read before the new quantity is set: order number, quantity ordered, quantity
            // received so far, and the quantity standing in the line.
            if (shown)
                *shown << editor.jgdh->text() << editor.jgsl->text() << editor.yrksl->text()
                       << editor.tsl->text();
            editor.tsl->setValue(quantity);
            editor.btnOKClick();
        });
    }
    // A scanned line at the quantity, saved pending; returns its number.
    QString savedReceipt(const QString& code, double quantity) {
        // Taken before saving, since the caller later has to find this receipt among the pending
        // ones.
        const QString number = form().billNo();
        scan(code);
        typeQuantity(quantity);
        // Row 0 is the scanned line only if the entry was empty beforehand.
        form().gridLines->setFocusedRow(0);
        form().btnModiClick();
        messages_.answer(true);
        form().btnOKClick();
        return number;
    }
    void checkPending(const QString& number) {
        form().cxTab->setCurrentIndex(1);
        // Moves the focus down the pending list until the wanted number is current; if it is
        // missing, the focus ends on the last row and the assertion below reports it.
        for (int row = 0; row < form().Q_Shdj.recordCount(); ++row) {
            form().gridPending->setFocusedRow(row);
            if (form().pendingNumber() == number) break;
        }
        // A failed ASSERT leaves this helper only, not the calling test, but it does keep the
        // wrong document from being checked.
        ASSERT_EQ(form().pendingNumber(), number);
        messages_.answer(true);
        form().checkSelectedClick();
    }
    // Gives quantity on hand, book quantity and unit cost in W1. An order's check moves the book
    // quantity, and a receipt's check then brings the quantity on hand up.
    QString stockOf(const QString& goods) {
        return rowsOf("select kc_sl, kc_zsl, kc_cbj from jxc_kcsp where g_sn=? and ck_sn=?", {goods, W1})
            .join(";");
    }
    QString goodsStock(const QString& goods) {
        return text("select g_kc from jxc_goods where g_sn=?", {goods});
    }
    // The highest id is the latest entry, so this must be read right after the action under test.
    QString lastLog() { return text("select log_note from jxc_log order by id desc limit 1"); }
};

TEST_F(ProcessedReceiptForm, AScannedReceiptIsSavedCheckedQueriedAndItsCheckCancelled) {
    // The checked order has put 10 P at 14 into the book quantity while nothing is on hand yet.
    EXPECT_EQ(stockOf("P"), "0|10|14");
    EXPECT_EQ(goodsStock("P"), "0");
    EXPECT_EQ(rowsOf("select g_sn from jxc_kcsp where ck_sn=? and g_sn<>'00000000'", {W1}), QStringList{"P"});
    // Kept for comparison: checking the receipt must add no row to this table.
    const int ledgerRows = text("select count(*) from jxc_goodslist").toInt();
    const qlonglong line = productLine(order);

    TF_Cprk& f = form();
    f.runActivation();
    const QString first = f.billNo();
    EXPECT_TRUE(first.startsWith("JR"));
    scan("6909");
    scan("6909");
    // The second scan of the same barcode is refused and does not raise the quantity; the stored
    // line still says 1.
    EXPECT_EQ(messages_.texts(), QStringList{alreadyAdded});
    EXPECT_EQ(rowsOf("select g_sn, sc_sl, sc_flag, id2, gl_djh2 from jxc_jgrksp"),
              QStringList{"P|1|1|" + QString::number(line) + "|" + order});
    // The warehouse is locked once the receipt has a line.
    EXPECT_FALSE(f.comCk->isEnabled());
    QStringList shown;
    typeQuantity(6, &shown);
    f.gridLines->setFocusedRow(0);
    f.btnModiClick();
    EXPECT_EQ(shown, (QStringList{order, "10.00", "0.00", "1.00"}));
    EXPECT_EQ(f.tZsl->text(), "6.00");
    messages_.answer(true);
    f.btnOKClick();
    EXPECT_EQ(rowsOf("select sc_zsl, sc_status, ck_sn from jxc_jgrkd where gl_djh=?", {first}),
              QStringList{"6|0|100001"});
    EXPECT_EQ(lastLog(), "增加未审核生产入库单" + first + "，共1种商品");

    checkPending(first);
    // On hand rises from 0 to 6, while the book quantity stays at 10 because the order had already
    // counted it.
    EXPECT_EQ(stockOf("P"), "6|10|14");
    EXPECT_EQ(goodsStock("P"), "6");
    EXPECT_EQ(text("select jg_rksl from jxc_scjgdlb where id=?", {line}), "6");
    EXPECT_EQ(text("select count(*) from jxc_goodslist").toInt(), ledgerRows);
    // The month's balance is 6 pieces worth 6 × 14 = 84.
    EXPECT_EQ(rowsOf("select js_sl, js_zje from jxc_kcjs where ck_sn=? and js_rq=?", {W1, today().left(7)}),
              QStringList{"6|84"});
    EXPECT_EQ(lastLog(), "增加生产加入库商品" + first + "，共1种商品");

    // One scrapped leaves 3: a receipt of 4 is refused, changed to 3 on the pending tab it passes.
    exec("update jxc_scjgdlb set jg_bfsl=1 where id=?", {line});
    f.cxTab->setCurrentIndex(0);
    const QString second = savedReceipt("6909", 4);
    messages_.clear();
    checkPending(second);
    // The question comes first and the refusal second, so the limit is applied during the check
    // and not when the receipt is saved.
    EXPECT_EQ(messages_.texts(), (QStringList{"您确定要审核当前选中的单据吗！",
                                              "产品加工单【" + order + "】的商品【P" + overReceipt}));
    EXPECT_EQ(text("select jg_rksl from jxc_scjgdlb where id=?", {line}), "6");
    typeQuantity(3);
    f.gridPendingLines->setFocusedRow(0);
    f.btnModi2Click();
    checkPending(second);
    // 6 + 3 = 9 received, and with the 1 scrapped the ordered 10 are used up. That is why the list
    // of what is still to receive is empty afterwards.
    EXPECT_EQ(text("select jg_rksl from jxc_scjgdlb where id=?", {line}), "9");
    f.cxTab->setCurrentIndex(3);
    EXPECT_EQ(f.Q_FollowUp.recordCount(), 0);

    // The summary counts the source row once over both receipts; the document view lists both.
    f.cxTab->setCurrentIndex(2);
    f.setQueryView(forms::QueryView::Summary);
    ASSERT_EQ(f.Q_Query.recordCount(), 1);
    const db::ResultSet& summary = f.Q_Query.data();
    // Both receipts share one source row of 10, so the ordered quantity must read 10 and not 20,
    // while the received 9 is their joint result.
    EXPECT_EQ(summary.textAt(0, summary.columnIndex("g_sn")) + "|" +
                  summary.textAt(0, summary.columnIndex("jg_sl")) + "|" +
                  summary.textAt(0, summary.columnIndex("jg_rksl")),
              "P|10|9");
    f.btn_UnChkClick();
    EXPECT_EQ(messages_.texts().last(), "取消审核只能在单据表进行！");
    f.setQueryView(forms::QueryView::Bills);
    ASSERT_EQ(f.Q_Query.recordCount(), 2);
    f.gridQuery->setFocusedRow(0);
    // The later receipt stands first in the list, so focusing row 0 selects the second one.
    ASSERT_EQ(f.queryNumber(), second);
    EXPECT_EQ(f.Q_QueryLines.recordCount(), 1);
    report::Report printed;
    f.setPrinPara("2", second, printed);
    // Text variables carry their own single quotes, so the expected values contain them too.
    EXPECT_EQ(printed.variable("jhDate"), "'" + today() + "'");
    EXPECT_EQ(printed.variable("ckName"), "'主仓库'");

    messages_.answer(true);
    f.btn_UnChkClick();
    // Cancelling the second receipt takes its 3 back out: 9 on hand becomes 6, and so does the
    // received quantity on the order line. The book quantity is untouched.
    EXPECT_EQ(stockOf("P"), "6|10|14");
    EXPECT_EQ(goodsStock("P"), "6");
    EXPECT_EQ(text("select jg_rksl from jxc_scjgdlb where id=?", {line}), "6");
    EXPECT_EQ(text("select sc_status from jxc_jgrkd where gl_djh=?", {second}), "0");
    EXPECT_EQ(lastLog(), "取消审核生产入库单：" + second);
    // Only the first receipt is still checked, so the query keeps one document.
    EXPECT_EQ(f.Q_Query.recordCount(), 1);
}

TEST_F(ProcessedReceiptForm, BarcodesTakeTheLowerOrderAndOutputsAreHeldToTheirTotal) {
    const QString later = checkedOrder(5);
    exec("insert into jxc_plxx (g_sn, pl_gsn, ck_sn, pl_sl, pl_note, pl_flag) values ('P', 'O', ?, 1, '', "
         "'2')",
         {W1});
    // The later order was checked before O was entered as an output, so its output row is written
    // by hand: 10 due at 3 each, 8 of them received.
    exec("insert into jxc_scjgdpl (gl_djh, g_sn, pl_gsn, ck_sn, pl_zsl, pl_dj, jg_rksl, pl_flag) values (?, "
         "'P', 'O', ?, 10, 3, 8, '2')",
         {later, W1});
    const QString output = text("select max(id) from jxc_scjgdpl");

    TF_Cprk& f = form();
    f.runActivation();
    scan("6909");
    scan("6908");
    // No goods carry this code, so the scan adds no line and gives the message.
    scan("4711");
    EXPECT_EQ(messages_.texts(), QStringList{"没有找到与该条码匹配的商品，\r\n\r\n或入库已完成。请检查！"});
    // Both orders still await P, and the lower number wins. O comes from an output row, so its
    // flag is 2 and its id2 points into jxc_scjgdpl, not into the order lines.
    EXPECT_EQ(rowsOf("select g_sn, gl_djh2, sc_flag, id2 from jxc_jgrksp order by id"),
              (QStringList{"P|" + order + "|1|" + QString::number(productLine(order)),
                           "O|" + later + "|2|" + output}));

    // The output's line proposes what is left; 3 are refused at the check, 2 taken.
    QStringList shown;
    typeQuantity(3, &shown);
    f.gridLines->setFocusedRow(1);
    f.btnModiClick();
    EXPECT_EQ(shown, (QStringList{later, "10.00", "8.00", "1.00"}));
    const QString number = f.billNo();
    messages_.answer(true);
    f.btnOKClick();
    messages_.clear();
    checkPending(number);
    // 8 received plus 3 would be 11, more than the 10 due. The check is refused for the whole
    // receipt, though its line for P would pass.
    EXPECT_EQ(messages_.texts().last(), "产品加工单【" + later + "】的商品【O" + overReceipt);
    typeQuantity(2);
    f.gridPendingLines->setFocusedRow(1);
    f.btnModi2Click();
    checkPending(number);
    EXPECT_EQ(text("select sc_status from jxc_jgrkd where gl_djh=?", {number}), "1");
    // With 2 the total is exactly 8 + 2 = 10, so reaching the limit is allowed and only passing it
    // is refused.
    EXPECT_EQ(text("select jg_rksl from jxc_scjgdpl where id=?", {output}), "10");
    EXPECT_EQ(stockOf("O"), "2|2|3");
}

TEST_F(ProcessedReceiptForm, AWholeOrderStartsTheReceiptFromThePickerOrTheStillToReceiveList) {
    // A line of 10 with 4 received and 1 scrapped beside a line received in full.
    exec("update jxc_scjgdlb set jg_rksl=4, jg_bfsl=1 where gl_djh=?", {order});
    // Received 3 of 3, so the picker must leave this line out and a whole-order receipt must not
    // take it.
    exec("insert into jxc_scjgdlb (gl_djh, g_sn, jg_sl, jg_rksl, jg_bfsl, pl_flag, a_name) values (?, 'M1', "
         "3, "
         "3, 0, '1', 'admin')",
         {order});
    exec("update jxc_scjgdlb set id2=id");
    const QString other = checkedOrder(2);
    TF_Cprk& f = form();
    f.runActivation();

    // The picker offers it while the receipt is empty and nothing is staged.
    modals_.onShow("TF_Cprk_Add", [this](QDialog& dialog) {
        auto& picker = static_cast<TF_Cprk_Add&>(dialog);
        ASSERT_EQ(picker.grid()->shownRowCount(), 2); // the order's open line and the other order's
        EXPECT_FALSE(picker.btnZdrk->isHidden());
        picker.grid()->setFocusedRow(0);
        picker.btnZdrkClick();
    });
    f.btnAddClick();
    // 10 ordered less 4 received and 1 scrapped leaves 5. The finished M1 line adds nothing.
    EXPECT_EQ(rowsOf("select g_sn, sc_sl, gl_djh2 from jxc_jgrksp"), QStringList{"P|5|" + order});

    // From the list of what is still to receive it replaces what was entered.
    f.gridLines->setFocusedRow(0);
    messages_.answer(true);
    f.btnDelClick();
    // Puts a line of the first order into the entry, so that the replacement below has something
    // to remove.
    scan("6909");
    EXPECT_EQ(rowsOf("select gl_djh2 from jxc_jgrksp"), QStringList{order});
    // The warehouse box is locked by the line just scanned. It is opened by hand to set W2, which
    // shows later that the chosen order brings its own warehouse back.
    f.comCk->setEnabled(true);
    ui::selectComboCode(f.comCk, W2);
    f.cxTab->setCurrentIndex(3);
    ASSERT_EQ(f.Q_FollowUp.recordCount(), 2);
    EXPECT_EQ(f.Q_FollowUp.data().textAt(0, f.Q_FollowUp.data().columnIndex("gl_djh")), order);
    f.followUpTab()->grid->setFocusedRow(1);
    EXPECT_EQ(f.Q_FollowUpLines.recordCount(), 2); // M1 and M2 with their stock in W2
    f.btn_Zdrk4Click();
    EXPECT_EQ(f.cxTab->currentIndex(), 0);
    EXPECT_EQ(ui::comboCode(f.comCk), W1);
    // The scanned line is gone, and the other order's full 2 stand under the number of the receipt
    // being entered.
    EXPECT_EQ(rowsOf("select g_sn, sc_sl, gl_djh2, gl_djh from jxc_jgrksp"),
              QStringList{"P|2|" + other + "|" + f.billNo()});
    EXPECT_EQ(f.lineCount(), 1);
}

TEST_F(ProcessedReceiptForm, ThePickerStagesEachSourceOnceForTheEntryAndThePendingReceipt) {
    business::systemParams().cs_tmzdsc = "1";
    exec("update jxc_scjgdlb set jg_rksl=3 where gl_djh=?", {order});
    const QString line = QString::number(productLine(order));
    TF_Cprk& f = form();
    f.runActivation();
    modals_.onShow("TF_Cprk_Add", [this](QDialog& dialog) {
        auto& picker = static_cast<TF_Cprk_Add&>(dialog);
        picker.grid()->setFocusedRow(0);
        // The first selection stages the source and the second is refused, because the source is
        // already among the staged lines.
        picker.AutoSelect();
        picker.btnSeleClick();
        EXPECT_EQ(messages_.texts(), QStringList{alreadyAdded});
        // Taking a whole order is offered only while nothing is staged, so the button has to
        // disappear here.
        EXPECT_TRUE(picker.btnZdrk->isHidden());
        picker.btnOK->click();
    });
    f.btnAddClick();
    // The staged quantity is what the order still lacks: 10 − 3 = 7.
    EXPECT_EQ(rowsOf("select g_sn, sc_sl, sc_flag, id2, gl_djh2, a_name from jxc_jgrksp"),
              QStringList{"P|7|1|" + line + "|" + order + "|admin"});
    // Accepting the picker must leave no staged rows behind.
    EXPECT_EQ(text("select count(*) from jxc_tempspxf"), "0");
    messages_.answer(true);
    f.btnOKClick();

    // The pending receipt holds the source already; its date change moves header and lines.
    f.cxTab->setCurrentIndex(1);
    messages_.clear();
    modals_.onShow("TF_Cprk_Add", [this](QDialog& dialog) {
        auto& picker = static_cast<TF_Cprk_Add&>(dialog);
        picker.grid()->setFocusedRow(0);
        picker.btnSeleClick();
        // Here the very first selection is refused: nothing is staged in the picker, but the
        // pending receipt already contains the source.
        EXPECT_EQ(messages_.texts(), QStringList{alreadyAdded});
        picker.btnCancel->click();
    });
    f.btnAdd2Click();
    // Registers a bare dialog with only the two named children that the script fills. As a plain
    // QDialog it is scripted under that class name and not under the form's registered name.
    ui::FormRegistry::instance().add("TF_ModiDate", [] {
        auto* dialog = new QDialog;
        (new QLabel(dialog))->setObjectName("gldjh");
        (new QDateEdit(dialog))->setObjectName("dateCg");
        return dialog;
    });
    const QDate earlier = QDate::currentDate().addDays(-3);
    const QString moved = "JR" + earlier.toString("yyMMdd") + "10001";
    modals_.onShow("QDialog", [&](QDialog& dialog) {
        // The script plays the dialog's part: it supplies the new number and date, and accepting
        // makes the form apply them to the header and the lines.
        dialog.findChild<QLabel*>("gldjh")->setText(moved);
        dialog.findChild<QDateEdit*>("dateCg")->setDate(earlier);
        dialog.accept();
    });
    f.btnModiDateClick();
    EXPECT_EQ(rowsOf("select gl_djh, sc_rq from jxc_jgrkd"),
              QStringList{moved + "|" + earlier.toString("yyyy-MM-dd")});
    EXPECT_EQ(rowsOf("select gl_djh from jxc_jgrksp"), QStringList{moved});

    // Deleting the pending receipt writes no log row.
    const QString log = lastLog();
    messages_.answer(true);
    f.btnDelete2Click();
    EXPECT_EQ(text("select count(*) from jxc_jgrkd"), "0");
    EXPECT_EQ(text("select count(*) from jxc_jgrksp"), "0");
    // The saved text is compared with the latest entry, so a deletion that wrote a log row of its
    // own would show as a difference.
    EXPECT_EQ(lastLog(), log);
}

} // namespace
