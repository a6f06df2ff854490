/*
 * Runs the opening stock functions and the TF_Qcjz form against a database, then reads the tables
 * back to see what each step left behind. The first fixture logs in as admin and seeds three
 * goods, and its helpers fetch stock, ledger, month and goods figures with SQL. The second fixture
 * adds the registered form, whose dialogs are answered by the handler in onModal, so a test must
 * set it before the click that opens one. Messages pile up in messages_ during a test, which
 * therefore clears them or looks at the last one.
 */
#include "shellfixture.h"

#include "business/session.h"
#include "business/stock.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "schema/datamodule.h"
#include "shell/adminforms.h"
#include "shell/openingstock.h"
#include "shell/qcjz.h"
#include "shell/qcjz_add.h"
#include "shell/qcjz_pl.h"

#include "platform/ui/currencyedit.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QFocusEvent>
#include <QPushButton>
#include <QTabWidget>

namespace {

using shell_testing::ShellTest;

// SetUp passes this key to ensureStockRows and month() searches js_rq by it, so both must use the
// same yyyy-MM form.
QString currentMonth() {
    return QDate::currentDate().toString("yyyy-MM");
}

double number(const db::Statement& select) {
    return schema::getValue(select).toDouble();
}

class OpeningStockTest : public ShellTest {
protected:
    // Goods 10000003 is the only disabled one and the only one in class 2000; the batch and list
    // tests depend on both. The forms are registered here so that the derived fixture can find
    // TF_Qcjz by name.
    void SetUp() override {
        ShellTest::SetUp();
        shell::registerAdministrationForms();
        logInAs("admin");
        addGoods("10000001", "螺丝刀", "1000", 3, false);
        addGoods("10000002", "扳手", "1000", 4, false);
        addGoods("10000003", "旧锤子", "2000", 9, true);
        business::ensureStockRows(currentMonth());
    }
    // The one price goes into g_jj, g_scjj and g_pjjj alike, so a later difference in them comes
    // from an entry. The note '备注' is expected again in the ledger row of an entry.
    void addGoods(const QString& code, const QString& name, const QString& classCode, double price,
                  bool disabled) {
        schema::execSQL(
            {"insert into jxc_goods (g_sn, g_name, g_jm, gc_sn, dw_name, gg_name, color_name, g_jj, "
             "g_scjj, g_pjjj, g_kc, g_jy, g_bz, g_sptm) values (?, ?, '', ?, '个', '', '', ?, ?, ?, 0, "
             "?, '备注', '')",
             {code, name, classCode, price, price, price, disabled ? 1 : 0}});
    }
    // A placeholder can stand for a value but not for a column, so the column is joined into the
    // text and only the code is bound.
    double goods(const QString& column, const QString& code = "10000001") {
        // Column names come from the test's own constants.
        return number({"select " + column + " from jxc_goods where g_sn=?", {code}});
    }
    double month(const QString& column, const QString& warehouse) {
        return number(
            {"select " + column + " from jxc_kcjs where js_rq=? and ck_sn=?", {currentMonth(), warehouse}});
    }
    // Without coalesce the sum over no rows would be null; with it, a warehouse whose last stock
    // row is gone counts as 0 and can be compared with the month's total.
    double stockSum(const QString& expression, const QString& warehouse) {
        return number(
            {"select coalesce(sum(" + expression + "),0) from jxc_kcsp where ck_sn=?", {warehouse}});
    }
    // The tests read these columns by position, for example 2 for the quantity and 13 for
    // gl_taxdj, so a new column belongs at the end. An empty result means that the goods has no
    // 'qc' row in that warehouse.
    db::ResultSet openingRow(const QString& warehouse, const QString& code = "10000001") {
        return connection().select(
            {"select gl_flag, gl_djh, gl_sl, gl_dj, gl_zje, gl_kc, gl_pjjj, gl_kczje, gl_je, "
             "ghs_name, a_name, gl_checker, ck_name, gl_taxdj, gl_note from jxc_goodslist "
             "where g_sn=? and ck_sn=? and gl_flag='qc'",
             {code, warehouse}});
    }
    // Everything that an entry touches, as text, to compare before and after.
    QString snapshot() {
        QString all;
        // The goods prices are left out because a removal does not bring them back, and so are
        // js_cgsl and js_cgje, which a removal lowers below their starting values. Ordering by id
        // keeps two snapshots comparable.
        for (const char* select : {"select g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj from jxc_kcsp order by id",
                                   "select * from jxc_goodslist order by id",
                                   "select js_rq, ck_sn, js_sl, js_zje from jxc_kcjs order by id",
                                   "select g_sn, g_kc from jxc_goods order by id"}) {
            const db::ResultSet rows = connection().select(db::Statement(select));
            for (int row = 0; row < rows.recordCount(); ++row)
                for (int column = 0; column < rows.columnCount(); ++column)
                    all += rows.textAt(row, column) + (column + 1 == rows.columnCount() ? "\n" : "|");
        }
        return all;
    }
};

TEST_F(OpeningStockTest, EntriesInTwoWarehousesPostStockCostAndLedgerAndRemovalRestoresTheStateBefore) {
    const QString before = snapshot();
    // Read before the entries because the check after the removal is relative to these values.
    const double purchasedBefore = month("js_cgsl", "100001");
    const double purchaseValueBefore = month("js_cgje", "100001");

    shell::addOpeningStock("10000001", "100001", 10, 5);
    shell::addOpeningStock("10000001", "100002", 4, 7);

    EXPECT_EQ(goods("g_kc"), 14);
    // The later entry sets all three prices to its own cost. A weighted mean would give (10*5 +
    // 4*7) / 14, about 5.57, instead of 7.
    EXPECT_EQ(goods("g_jj"), 7);
    EXPECT_EQ(goods("g_scjj"), 7);
    EXPECT_EQ(goods("g_pjjj"), 7);
    // The cost is kept per warehouse, so the entry at 7 in 100002 leaves the 5 here alone.
    EXPECT_EQ(number({"select kc_cbj from jxc_kcsp where g_sn='10000001' and ck_sn='100001'"}), 5);
    EXPECT_EQ(number({"select kc_zsl from jxc_kcsp where g_sn='10000001' and ck_sn='100002'"}), 4);
    // The month's quantity and value must match the stock rows of the same warehouse: 10 and 50 in
    // 100001, 4 and 28 in 100002.
    for (const QString warehouse : {"100001", "100002"}) {
        EXPECT_EQ(month("js_sl", warehouse), stockSum("kc_sl", warehouse)) << warehouse.toStdString();
        EXPECT_EQ(month("js_zje", warehouse), stockSum("kc_sl*kc_cbj", warehouse)) << warehouse.toStdString();
    }
    const db::ResultSet first = openingRow("100001");
    // ASSERT stops the test here, since the reads below need row 0 to exist.
    ASSERT_EQ(first.recordCount(), 1);
    EXPECT_EQ(first.textAt(0, 1), "");
    EXPECT_EQ(first.textAt(0, 2), "10");
    EXPECT_EQ(first.textAt(0, 3), "5");
    EXPECT_EQ(first.textAt(0, 4), "50");
    EXPECT_EQ(first.textAt(0, 5), "10");
    EXPECT_EQ(first.textAt(0, 6), "5");
    EXPECT_EQ(first.textAt(0, 7), "50");
    EXPECT_EQ(first.textAt(0, 8), "50");
    EXPECT_EQ(first.textAt(0, 9), "期初建账");
    EXPECT_EQ(first.textAt(0, 10), "admin");
    EXPECT_EQ(first.textAt(0, 11), "admin");
    EXPECT_EQ(first.textAt(0, 12), "主仓库");
    EXPECT_EQ(first.textAt(0, 13), "0");
    EXPECT_EQ(first.textAt(0, 14), "备注");
    const db::ResultSet second = openingRow("100002");
    ASSERT_EQ(second.recordCount(), 1);
    EXPECT_EQ(second.textAt(0, 4), "28");

    // The new quantity and cost come first, then the old ones. The goods total goes from 14 to 14
    // - 10 + 8 = 12, and the warehouse value becomes 8*6 = 48.
    shell::changeOpeningStock("10000001", "100001", 8, 6, 10, 5);
    EXPECT_EQ(goods("g_kc"), 12);
    EXPECT_EQ(month("js_zje", "100001"), 48);
    const db::ResultSet changed = openingRow("100001");
    EXPECT_EQ(changed.textAt(0, 2), "8");
    EXPECT_EQ(changed.textAt(0, 3), "6");
    EXPECT_EQ(changed.textAt(0, 4), "48");

    EXPECT_TRUE(shell::removeOpeningStock("10000001", "100001"));
    // The stock row itself must go, not just drop to zero, because its presence is what marks
    // goods as entered.
    EXPECT_FALSE(shell::hasStockRow("10000001", "100001"));
    EXPECT_EQ(openingRow("100001").recordCount(), 0);
    EXPECT_EQ(goods("g_kc"), 4);
    EXPECT_EQ(month("js_sl", "100001"), stockSum("kc_sl", "100001"));
    EXPECT_EQ(month("js_zje", "100001"), stockSum("kc_sl*kc_cbj", "100001"));
    // An entry never adds to the month's purchases, yet its removal lowers them by its quantity
    // and value.
    EXPECT_EQ(month("js_cgsl", "100001"), purchasedBefore - 8);
    EXPECT_EQ(month("js_cgje", "100001"), purchaseValueBefore - 48);

    EXPECT_TRUE(shell::removeOpeningStock("10000001", "100002"));
    // Goods prices stay as the entries set them; everything else is as before.
    EXPECT_EQ(snapshot(), before);
}

TEST_F(OpeningStockTest, RemovalAfterBusinessTakesBackOnlyTheEntryAndRecomputesTheCost) {
    shell::addOpeningStock("10000001", "100001", 10, 5);
    // A later purchase of 10 at 8 as its posting leaves it: stock 20 at the moving cost 6.5.
    schema::execSQL(
        {"insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_dj, gl_je, "
         "gl_zje, gl_kc, gl_pjjj, gl_kczje) values ('cj', 'JH0001', ?, '10000001', '100001', 10, 8, 80, "
         "80, 20, 6.5, 130)",
         {QDate::currentDate().addDays(1).toString("yyyy-MM-dd")}});
    // The raw insert above posts nothing, so the stock row and the goods total are brought to the
    // state after the purchase by hand: (10*5 + 10*8) / 20 = 6.5.
    schema::execSQL(
        "update jxc_kcsp set kc_sl=20, kc_zsl=20, kc_cbj=6.5 where g_sn='10000001' and ck_sn='100001'");
    schema::execSQL("update jxc_goods set g_kc=20 where g_sn='10000001'");
    EXPECT_TRUE(shell::hasBusiness("10000001", "100001"));

    EXPECT_TRUE(shell::removeOpeningStock("10000001", "100001"));
    EXPECT_EQ(openingRow("100001").recordCount(), 0);
    // Taking 10 at 5 out of 20 at 6.5 leaves 130 - 50 = 80 for 10 pieces, so the cost becomes 8.
    // The purchase's own ledger row must be rewritten to the same running stock and cost.
    EXPECT_EQ(number({"select kc_sl from jxc_kcsp where g_sn='10000001' and ck_sn='100001'"}), 10);
    EXPECT_EQ(number({"select kc_cbj from jxc_kcsp where g_sn='10000001' and ck_sn='100001'"}), 8);
    EXPECT_EQ(number({"select gl_kc from jxc_goodslist where gl_djh='JH0001'"}), 10);
    EXPECT_EQ(number({"select gl_pjjj from jxc_goodslist where gl_djh='JH0001'"}), 8);
    EXPECT_EQ(goods("g_kc"), 10);
}

TEST_F(OpeningStockTest, BatchOverAllGoodsTakesDisabledGoodsAndSkipsGoodsAlreadyEntered) {
    shell::addOpeningStock("10000001", "100001", 10, 5);
    // The result counts the goods newly entered. 10000001 is skipped in both calls, and 10000002
    // in the second because the first has just entered it.
    EXPECT_EQ(shell::batchOpeningStock("100001", "1000", false, 2), 1); // only 10000002 of class 1000
    EXPECT_EQ(shell::batchOpeningStock("100001", "", true, 2), 1);      // the disabled 10000003
    EXPECT_EQ(number({"select kc_sl from jxc_kcsp where g_sn='10000001' and ck_sn='100001'"}), 10);
    // A batch takes the cost from the goods itself, 9 as seeded.
    EXPECT_EQ(number({"select kc_cbj from jxc_kcsp where g_sn='10000003' and ck_sn='100001'"}), 9);
    // A batch entry fills gl_taxdj, whereas the single entry in the first test leaves it at 0.
    EXPECT_EQ(openingRow("100001", "10000003").textAt(0, 13), "9");
    EXPECT_EQ(month("js_zje", "100001"), stockSum("kc_sl*kc_cbj", "100001"));
}

class OpeningStockFormTest : public OpeningStockTest {
protected:
    shell::TF_Qcjz* form() { return ui::FormRegistry::instance().formAs<shell::TF_Qcjz>("TF_Qcjz"); }
    // shownRow turns a position in the list into the row number that value and setFocusedRow take.
    // FAIL returns from this helper only, so the calling test still runs on after it.
    void focusGoods(ui::Grid* grid, const QString& code) {
        for (int row = 0; row < grid->shownRowCount(); ++row)
            if (grid->value(grid->shownRow(row), "g_sn").toString() == code) {
                grid->setFocusedRow(grid->shownRow(row));
                return;
            }
        FAIL() << "goods not listed: " << code.toStdString();
    }
};

TEST_F(OpeningStockFormTest, EntryChangeAndRemovalThroughTheForm) {
    shell::TF_Qcjz* qcjz = form();
    qcjz->runActivation();
    EXPECT_EQ(qcjz->comCkxx->currentText(), "主仓库");
    EXPECT_EQ(qcjz->cxGrid2->shownRowCount(), 2); // the disabled goods is not listed

    // Set before the click because btnAddClick opens the dialog and has finished with it by the
    // time it returns. btnFlag tells the dialog its mode: "1" for adding, "2" for changing.
    onModal = [](QDialog& dialog) {
        auto& add = static_cast<shell::TF_Qcjz_Add&>(dialog);
        EXPECT_EQ(add.btnFlag, "1");
        EXPECT_EQ(add.tcbj->value(), 3); // the preset purchase price
        add.tsl->setValue(10);
        add.tcbj->setValue(5);
        add.btnOK->click();
    };
    focusGoods(qcjz->cxGrid2, "10000001");
    qcjz->btnAddClick();
    EXPECT_EQ(qcjz->cxGrid1->shownRowCount(), 1);
    EXPECT_EQ(goods("g_kc"), 10);

    focusGoods(qcjz->cxGrid2, "10000001");
    qcjz->btnAddClick();
    EXPECT_EQ(messages_.texts(), QStringList{"当前仓库中已存在该商品，不能重复建账！"});
    messages_.clear();

    onModal = [](QDialog& dialog) {
        auto& add = static_cast<shell::TF_Qcjz_Add&>(dialog);
        EXPECT_EQ(add.btnFlag, "2");
        // The quantity before the change travels with the dialog as text; changeOpeningStock needs
        // the old figures as well as the new ones.
        EXPECT_EQ(add.oldSl, "10");
        add.tsl->setValue(8);
        add.tcbj->setValue(6);
        add.btnOK->click();
    };
    qcjz->cxGrid1->setFocusedRow(0);
    qcjz->btnModiClick();
    EXPECT_EQ(goods("g_kc"), 8);

    // After business the entry cannot be changed, but it can be removed after the warning.
    schema::execSQL("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl) values "
                    "('xs', 'XS0002', '2099-01-01', '10000001', '100001', 1)");
    // The sale was inserted behind the form's back, so the lists are loaded again before the next
    // click.
    qcjz->seleGoods();
    qcjz->cxGrid1->setFocusedRow(0);
    qcjz->btnModiClick();
    EXPECT_EQ(messages_.texts(), QStringList{"该商品发生过业务，不能修改建账信息！"});
    messages_.clear();

    // Answering no must leave the stock row in place; the same call goes through once the answer
    // is yes.
    messages_.answer(false);
    qcjz->N4Click();
    EXPECT_TRUE(shell::hasStockRow("10000001", "100001"));
    messages_.answer(true);
    qcjz->N4Click();
    EXPECT_EQ(messages_.shown().last().title, "信息提醒");
    EXPECT_EQ(openingRow("100001").recordCount(), 0);
    EXPECT_EQ(goods("g_kc"), 0);
    // The log names the quantity at the time of removal, the changed 8 and not the 10 first
    // entered.
    EXPECT_EQ(
        logRows("删除期初建账商品数据商品编号：10000001，商品名称：螺丝刀，操作员：admin，仓库编号：100001，"
                "库存数量：8"),
        1);
}

TEST_F(OpeningStockFormTest, AnEmptyFieldIsRefusedATypedZeroStandsAndEnteredGoodsAreMarked) {
    shell::TF_Qcjz* qcjz = form();
    qcjz->runActivation();
    // The field being edited: a zero shows as an empty field.
    auto edit = [](ui::CurrencyEdit* field, const QString& typed) {
        // Sending the event directly puts the field into editing without relying on the window
        // system to grant focus. sendEvent delivers it before returning and takes no ownership, so
        // a local event is enough.
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(field, &in);
        field->setText(typed);
    };
    onModal = [&](QDialog& dialog) {
        auto& add = static_cast<shell::TF_Qcjz_Add&>(dialog);
        EXPECT_TRUE(add.tcbj->text().endsWith("3.00")) << "the cost in the amount format";
        // The quantity is checked before the cost. A refusal leaves the dialog open with the focus
        // in the faulty field and writes nothing.
        edit(add.tsl, "");
        add.btnOK->click();
        EXPECT_EQ(messages_.texts(), QStringList{"请输入期初数量！"});
        EXPECT_EQ(add.focusWidget(), add.tsl);
        EXPECT_FALSE(shell::hasStockRow("10000001", "100001"));
        edit(add.tsl, "2");
        edit(add.tcbj, "");
        add.btnOK->click();
        EXPECT_EQ(messages_.texts().last(), "请输入成本价！");
        EXPECT_EQ(add.focusWidget(), add.tcbj);
        // A typed zero is a valid cost, unlike an empty field, so the dialog closes as accepted.
        edit(add.tcbj, "0");
        add.btnOK->click();
        EXPECT_EQ(add.result(), QDialog::Accepted);
    };
    focusGoods(qcjz->cxGrid2, "10000001");
    qcjz->btnAddClick();
    EXPECT_EQ(number({"select kc_sl from jxc_kcsp where g_sn='10000001' and ck_sn='100001'"}), 2);
    // Just the two refusals; the zero cost brought no message of its own.
    EXPECT_EQ(messages_.texts().size(), 2);

    // Goods with a stock row are the ones drawn in red; the list shows cost and quantity formatted.
    for (ui::Grid* grid : {qcjz->cxGrid2, qcjz->cxGrid3}) {
        // The page that holds the grid is brought to the front before its rows are read.
        qcjz->pageGoods->setCurrentIndex(grid == qcjz->cxGrid2 ? 0 : 1);
        for (int position = 0; position < grid->shownRowCount(); ++position) {
            const int row = grid->shownRow(position);
            EXPECT_EQ(grid->value(row, "yz").toInt(), grid->value(row, "g_sn") == "10000001" ? 1 : 0);
        }
    }
    ASSERT_EQ(qcjz->cxGrid1->shownRowCount(), 1);
    EXPECT_TRUE(qcjz->cxGrid1->text(0, "kc_cbj").endsWith("0.00")) << "the cost in the amount format";
    EXPECT_EQ(qcjz->cxGrid1->value(0, "gc_sn"), "1000");
}

TEST_F(OpeningStockFormTest, WithoutWarehousesTheFormClosesAndOpensTheWarehouseList) {
    schema::execSQL("delete from jxc_ckxx");
    form()->runActivation();
    EXPECT_EQ(messages_.texts(), QStringList{"没有仓库信息，需要先添加仓库信息！"});
    // The attempt to open the unregistered form shows up as an error naming it, which is how the
    // test knows that it was made.
    ASSERT_EQ(errors_.size(), 1); // the warehouse list is another subsystem's form
    EXPECT_TRUE(errors_.first().contains("TF_Ckgl"));
}

TEST_F(OpeningStockFormTest, AStockRowWithoutAnOpeningEntryIsNotRemovedAndTheOperatorIsToldWhy) {
    // Stock that came from a purchase, not from an opening entry.
    schema::execSQL("insert into jxc_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj) values ('10000001', '100001', "
                    "8, 8, 5)");
    shell::TF_Qcjz* qcjz = form();
    qcjz->runActivation();
    ASSERT_EQ(qcjz->cxGrid1->shownRowCount(), 1);
    EXPECT_EQ(qcjz->cxGrid1->footerText("kc_sl"), "库存合计：8");
    qcjz->cxGrid1->setFocusedRow(0);
    // The confirmation is answered yes, so it is the refusal that keeps the stock and not the
    // operator's no.
    messages_.answer(true);
    qcjz->N4Click();
    EXPECT_EQ(messages_.texts().last(), "该商品的库存不是期初建账录入的，不能在这里删除！");
    EXPECT_EQ(messages_.shown().last().kind, ui::MessageKind::Refusal);
    EXPECT_TRUE(shell::hasStockRow("10000001", "100001"));
    // A refused removal must not leave a log entry that claims it took place.
    EXPECT_EQ(
        logRows("删除期初建账商品数据商品编号：10000001，商品名称：螺丝刀，操作员：admin，仓库编号：100001，"
                "库存数量：8"),
        0);
}

} // namespace
