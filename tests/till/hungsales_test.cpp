/*
 * Drives the till screen through hanging a sale, taking it back and deleting it, and compares the
 * database before and after. A sale in progress lives in jxc_lsxssp; posGD moves its lines to
 * jxc_posxssp under a jxc_posxsd header marked gd and starts a new sale, and posJG brings them
 * back through the recall dialog. The header, the lines and the screen are tied together by the
 * bill number, which stays the same throughout. Dialogs run modally, so what happens inside them
 * is registered with modals_ and messages_ before the call that opens them.
 */
#include "till/hungsales.h"

#include "platform/ui/combo.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "support/secondprogram.h"
#include "till/posmainform.h"
#include "till/posxs_fk.h"
#include "till/posxs_jg.h"
#include "till/tillforms.h"
#include "tillfixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>

namespace {

// A 12.50 and B 8.00 for the sale that is hung, C 3.35 for the one sold meanwhile; customer K1.
class HungSales : public testing_support::TillTest {
protected:
    // The base fixture comes first because the inserts need its database. Goods and customer must
    // exist before runActivation, since the screen reads the customers when it starts. Clearing
    // the registry makes formAs build a fresh screen, not one left by an earlier test.
    void SetUp() override {
        TillTest::SetUp();
        addGoods("A001", "商品A", "6900000000011", 12.50, 7.00, 10);
        addGoods("B001", "商品B", "6900000000028", 8.00, 5.00, 5);
        addGoods("C001", "商品C", "6900000000035", 3.35, 2.00, 20);
        exec("insert into jxc_khxx (kh_sn, kh_name, kh_jm, kh_forbid, ck_sn) values ('K1', '王五', 'ww', 0, "
             "'100001')");
        ui::FormRegistry::instance().clear();
        till::registerTillForms();
        screen = ui::FormRegistry::instance().formAs<till::TF_PosMainForm>("TF_PosMainForm");
        screen->runActivation();
    }
    // The forms go before the base fixture takes down what they work on; screen must not be used
    // after the clear.
    void TearDown() override {
        ui::FormRegistry::instance().clear();
        TillTest::TearDown();
    }
    // Acts as a scan: fills the entry box and hands the Return key straight to its handler.
    // setText does not emit textEdited, so the box's filtering of typed characters does not run
    // here.
    void type(const QString& code) {
        screen->tbh->setText(code);
        screen->tbhKeyUp(Qt::Key_Return);
    }
    // The grid counts shown positions and data rows separately, so each position is turned into a
    // row before its value is read or focused. A missing name is recorded as a failure without
    // stopping the test.
    void chooseCustomer(const QString& name) {
        for (int position = 0; position < screen->cxGridKh->shownRowCount(); ++position) {
            const int row = screen->cxGridKh->shownRow(position);
            if (screen->cxGridKh->value(row, "kh_name").toString() == name) {
                screen->cxGridKh->setFocusedRow(row);
                screen->takeCustomer();
                return;
            }
        }
        ADD_FAILURE() << "no customer " << name.toStdString();
    }
    // Takes a comparable copy of a sale's lines in the order they were rung up. The id is left
    // out, so lines that were moved away and inserted again still compare equal; coalesce gives
    // lines without a gift mark an empty text.
    QStringList lines(const QString& number) {
        QStringList all;
        const db::ResultSet rows = connection().select(db::Statement(
            "select g_sn, ls_dj, ls_sl, ls_dzl, ls_zje, ls_zhje, coalesce(t_zp, ''), ls_cbj from "
            "jxc_lsxssp where gl_djh=? order by id",
            {number}));
        for (int r = 0; r < rows.recordCount(); ++r) {
            QStringList values;
            for (int c = 0; c < rows.columnCount(); ++c)
                values << rows.textAt(r, c);
            all << values.join("|");
        }
        return all;
    }
    // The sale of 3 lines: A at 0.8, B, and B as a gift.
    QString ringUpThreeLines() {
        chooseCustomer("王五");
        type("6900000000011");
        type("6900000000028");
        // The gift row is written straight to the table: price and amounts 0, but cost 5 and list
        // price 8 kept, so a recall that recalculated it from the goods would show.
        exec("insert into jxc_lsxssp (gl_djh, g_sn, ls_dj, ls_sl, ls_zje, ls_dzl, ls_zhje, a_name, ls_cbj, "
             "ls_zcb, "
             "ls_lsj, ls_zsl, dw_name, g_sptm, g_zhxs, t_zp) values (?, 'B001', 0, 1, 0, 1, 0, ?, 5, 5, 8, "
             "1, '个', "
             "'6900000000028', 1, '(赠)')",
             {screen->billNo(), business::session().a_name});
        // 12.50 at 0.8 is 10, so the sale comes to 10 + 8 + 0 = 18. The update names no bill
        // number and relies on this being the one sale with A001 in the table.
        exec("update jxc_lsxssp set ls_dzl=0.8, ls_zje=10, ls_zhje=10 where g_sn='A001'");
        // The SQL above went past the screen, so the grid and then the total have to be read
        // again.
        screen->openGridViewData(screen->billNo());
        screen->updateBottomHjje();
        return screen->billNo();
    }
    till::TF_PosMainForm* screen = nullptr;
};

// The round trip must keep what cannot be worked out again from the goods: the discount on A, the
// gift mark on B and the order of the lines.
TEST_F(HungSales, AHungSaleComesBackWithItsNumberCustomerAndLines) {
    const QString hung = ringUpThreeLines();
    const QStringList before = lines(hung);
    ASSERT_EQ(before.size(), 3);
    screen->posGD();
    EXPECT_EQ(messages_.texts(), QStringList({"挂单成功！"}));
    EXPECT_EQ(value("select pos_note || '/' || kh_sn from jxc_posxsd where gl_djh=?", {hung}), "gd/K1");
    EXPECT_EQ(value("select pos_yfje from jxc_posxsd where gl_djh=?", {hung}).toDouble(), 18);
    EXPECT_EQ(value("select count(*) from jxc_posxssp where gl_djh=?", {hung}), "3");
    EXPECT_TRUE(lines(hung).isEmpty());
    // Without a new number, goods scanned next would join the hung sale.
    EXPECT_NE(screen->billNo(), hung);
    EXPECT_FALSE(screen->hasLines());

    // Another sale is sold meanwhile, under a later number.
    type("6900000000035");
    const QString sold = screen->billNo();
    // A comparison of texts, which follows the numbering as long as both numbers are equally long.
    // It makes sure the recall has to go back to an earlier number than the last one used.
    EXPECT_GT(sold, hung);
    // F5 opens the payment and returns after it closes, so saving is set up beforehand.
    modals_.onShow("TF_Posxs_Fk", [](QDialog& dialog) {
        auto& payment = static_cast<till::TF_Posxs_Fk&>(dialog);
        payment.btnSaveClick();
    });
    screen->FormKeyDown(Qt::Key_F5);
    ASSERT_FALSE(screen->hasLines());

    // Recalling is refused while selling.
    type("6900000000035");
    messages_.clear();
    screen->posJG();
    EXPECT_EQ(messages_.texts(), QStringList({"系统处于销售状态，不能解挂！"}));
    // delAllRec asks first, so the yes is queued before it; with the line gone the recall is
    // allowed.
    messages_.answer(true);
    screen->delAllRec();

    // A failed ASSERT in here leaves the lambda, not the test: the dialog then closes without a
    // recall and the checks below fail too.
    modals_.onShow("TF_Posxs_Jg", [&](QDialog& dialog) {
        auto& recall = static_cast<till::TF_Posxs_Jg&>(dialog);
        // A finished checkout also writes a jxc_posxsd header, so one row means the sale of C is
        // kept out of the list.
        ASSERT_EQ(recall.cxGrid->shownRowCount(), 1);
        EXPECT_EQ(recall.lblDetails->text(), "单据 " + hung + " 的详细信息");
        EXPECT_EQ(recall.cxGridSp->shownRowCount(), 3);
        recall.btnSaveClick();
    });
    screen->posJG();
    EXPECT_EQ(screen->billNo(), hung);
    EXPECT_EQ(screen->customerCode(), "K1");
    EXPECT_EQ(screen->tkh->text(), "王五");
    EXPECT_EQ(lines(hung), before);
    EXPECT_EQ(screen->totalText(), "18.00");
    // The hung copy is gone after the recall, so the same sale cannot be taken back twice.
    EXPECT_EQ(value("select count(*) from jxc_posxsd where gl_djh=?", {hung}), "0");
    EXPECT_EQ(value("select count(*) from jxc_posxssp where gl_djh=?", {hung}), "0");
}

// The recall must restore the hung sale's warehouse as well, because the checkout takes stock from
// the warehouse the screen shows.
TEST_F(HungSales, ASaleHungFromAnotherWarehouseComesBackThereShownAsChargedAndIsSoldFromIt) {
    // D has stock only in the second warehouse.
    exec(
        "insert into jxc_goods (g_sn, g_name, g_jm, g_sptm, g_sj, g_lsj, g_cbj, g_pjjj, g_jy, dw_name, g_kc, "
        "g_tjsp, g_tjqx) values ('D001', '商品D', '', '6900000000042', 6, 6, 4, 4, 0, '个', 3, 0, 0)");
    exec("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) values ('D001', '100002', 3, 3, 4)");
    // The warehouse is chosen before the first scan, since the box is locked once the sale has
    // lines.
    ASSERT_TRUE(ui::selectComboCode(screen->comCk, "100002"));
    type("6900000000042");
    ASSERT_TRUE(screen->hasLines());
    const QString hung = screen->billNo();
    screen->posGD();
    EXPECT_EQ(screen->warehouseCode(), warehouse) << "a new sale starts in the till's warehouse";

    modals_.onShow("TF_Posxs_Jg",
                   [](QDialog& dialog) { static_cast<till::TF_Posxs_Jg&>(dialog).btnSaveClick(); });
    screen->posJG();
    EXPECT_EQ(screen->billNo(), hung);
    EXPECT_EQ(screen->warehouseCode(), "100002");
    EXPECT_EQ(screen->cxGrid->shownRowCount(), 1);
    EXPECT_EQ(screen->totalText(), "6.00");
    EXPECT_FALSE(screen->comCk->isEnabled());

    modals_.onShow("TF_Posxs_Fk", [](QDialog& dialog) {
        auto& payment = static_cast<till::TF_Posxs_Fk&>(dialog);
        payment.btnSaveClick();
    });
    screen->FormKeyDown(Qt::Key_F5);
    EXPECT_FALSE(screen->hasLines());
    EXPECT_EQ(rows("select ck_sn, pos_yfje, pos_sfje, pos_xj from jxc_posxsd where gl_djh = ?", {hung}),
              "100002/6/6/6");
    EXPECT_EQ(rows("select ck_sn, ls_yfje, ls_sfje, ls_status from jxc_lsxsd where gl_djh = ?", {hung}),
              "100002/6/6/1");
    EXPECT_EQ(rows("select ck_sn, gl_sl from jxc_goodslist where gl_djh = ?", {hung}), "100002/1");
    // One of the 3 pieces is sold, leaving 2. The query names no warehouse, so a stock row wrongly
    // made in the till's own warehouse would appear in the text.
    EXPECT_EQ(rows("select ck_sn, kc_sl from jxc_kcsp where g_sn = 'D001'"), "100002/2");
}

TEST_F(HungSales, TheListKeepsToTheOperatorAndTheDaysAndDeletesWithItsLines) {
    const QString hung = ringUpThreeLines();
    screen->posGD();
    // XS0 is this operator's but from yesterday, XS9 is from today but another operator's. Each
    // fails one condition, so the first list holds just the hung sale.
    exec(
        "insert into jxc_posxsd (gl_djh, pos_xsrq, pos_note, a_name, kh_sn) values ('XS0', ?, 'gd', 'admin', "
        "'K1'), ('XS9', ?, 'gd', '别人', 'K1')",
        {QDate::currentDate().addDays(-1).toString("yyyy-MM-dd"),
         QDate::currentDate().toString("yyyy-MM-dd")});
    auto* recall = ui::FormRegistry::instance().formAs<till::TF_Posxs_Jg>("TF_Posxs_Jg");
    recall->runActivation();
    ASSERT_EQ(recall->cxGrid->shownRowCount(), 1); // today's, of this operator
    // The customer's short code is ww, which w_ would match if it reached LIKE as a pattern.
    recall->tKey->setText("w_");
    recall->btnSearch2Click();
    EXPECT_EQ(recall->cxGrid->shownRowCount(), 0); // a typed _ is a character
    recall->tKey->setText("王");
    // One day further back lets XS0 in, making two; XS9 stays out because of its operator.
    recall->date1->setDate(QDate::currentDate().addDays(-1));
    recall->btnSearch2Click();
    EXPECT_EQ(recall->cxGrid->shownRowCount(), 2);
    recall->cxGrid->setFocusedRow(recall->cxGrid->shownRow(0));
    ASSERT_EQ(recall->selectedNumber(), hung);
    messages_.answer(false);
    recall->btnDelClick();
    EXPECT_EQ(value("select count(*) from jxc_posxssp where gl_djh=?", {hung}), "3");
    messages_.answer(true);
    recall->btnDelClick();
    EXPECT_EQ(value("select count(*) from jxc_posxssp where gl_djh=?", {hung}), "0");
    EXPECT_EQ(value("select count(*) from jxc_posxsd where gl_djh=?", {hung}), "0");
    // XS0 is left, so the delete kept to the selected number.
    EXPECT_EQ(recall->cxGrid->shownRowCount(), 1);
}

// Another till takes the hung sale back and sells it while this till asks whether to delete it:
// the delete finds no hung sale any more and leaves the finished sale's till lines as they are.
TEST_F(HungSales, ADeleteOfASaleAnotherTillTookBackMeanwhileChangesNothing) {
    const QString hung = ringUpThreeLines();
    screen->posGD();
    auto* recall = ui::FormRegistry::instance().formAs<till::TF_Posxs_Jg>("TF_Posxs_Jg");
    recall->runActivation();
    ASSERT_EQ(recall->cxGrid->shownRowCount(), 1);
    recall->cxGrid->setFocusedRow(recall->cxGrid->shownRow(0));
    ASSERT_EQ(recall->selectedNumber(), hung);
    // What the other till's recall and checkout leave: no hung header, the sale's till rows.
    testing_support::SecondProgramRun other;
    // Runs while the question is open, after the sale was selected and before anything is deleted.
    // That is the gap in which the row on the screen goes out of date.
    messages_.whenAsked([&](const QString&) {
        other = testing_support::runInSecondProgram(
            "write", {"delete from jxc_posxsd where gl_djh='" + hung + "' and pos_note='gd'",
                      "insert into jxc_posxsd (gl_djh, pos_xsrq, pos_note, a_name, kh_sn) values ('" + hung +
                          "', '2024-03-05', '', '李四', 'K1')"});
    });
    messages_.answer(true);
    messages_.clear();
    recall->btnDelClick();
    // If the second program had failed, the counts below would say nothing about the delete.
    EXPECT_EQ(other.answer, "ok");
    EXPECT_EQ(value("select count(*) from jxc_posxssp where gl_djh=?", {hung}), "3");
    // The header now has an empty pos_note, so the delete has to look for the gd mark and not for
    // the number alone.
    EXPECT_EQ(value("select count(*) from jxc_posxsd where gl_djh=?", {hung}), "1");
    EXPECT_TRUE(messages_.texts().contains(till::hungSaleGoneText(hung)))
        << messages_.texts().join(" | ").toStdString();
}

} // namespace
