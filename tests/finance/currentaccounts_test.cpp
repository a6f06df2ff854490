/*
 * Runs the supplier and customer current accounts against a seeded test database, first through
 * their queries and then through the two forms. SetUp writes a small set of March 2024 documents,
 * goods lines and balance rows, and the expected figures below are worked out from those rows, so
 * changing a seeded amount shifts several tests. The query tests render result sets as strings and
 * compare them whole. The form tests take a form from the registry, fix its date before it is
 * activated or opened, and drive it either directly or from a handler that runs while it is shown
 * as a dialog.
 */
#include "business/datareset.h"
#include "business/ledgers.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "finance/currentaccounts.h"
#include "finance/wlzw.h"
#include "finance/wxcx.h"
#include "platform/report/preview.h"
#include "platform/ui/formbase.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/openform.h"
#include "support/servicestesting.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using namespace finance;

// Stands in for the money dialog of a document: records the number and marks it received.
class ReceiptDialogDouble : public ui::FormBase {
public:
    // Static, so that the test can read the number without holding the dialog, which the registry
    // creates from the registered class.
    static inline QString handed;
    ReceiptDialogDouble() { setObjectName("ReceiptDialogDouble"); }

protected:
    void FormActivate() override {
        handed = business::session().dialogKey;
        // Marks the rest of the sale as paid back: for the seeded sale 1000 - 400 = 600, which
        // leaves nothing open. The balance ledger jxc_ysyfk is not touched, so the closing balance
        // of a later statement stays as it was.
        schema::database().exec(db::Statement(
            "update jxc_lsxsd set ls_hkje = ls_yfje - ls_sfje where gl_djh = ?", {handed}));
        // Matches the 600 written above for the seeded sale; the double works for that sale's
        // amounts and does not calculate the result.
        business::session().dialogResult = "600";
    }
};

// Gives each test the same partners, documents and ledgers. Supplier 300001 (S) and customer
// 200001 (K) have business, while customer 200002 (L) starts with none and serves as the empty
// case until a test adds lines for it.
class CurrentAccountsTest : public testing_support::ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        // The table has to be changed before loadSystemParams reads it, and the forms are
        // registered after that.
        exec("update jxc_xtcs set cs_zerocost = 1, cs_barunique = 1, cs_kddy = 1, cs_xsws = 2, cs_jews = 2");
        business::loadSystemParams();
        registerFinanceForms();
        exec("insert into jxc_ghsxx (ghs_sn, ghs_name, ghs_jm, ghs_forbid, ck_sn) values ('300001', 'S', 'SJM', 0, "
             "'-1')");
        exec("insert into jxc_khxx (kh_sn, kh_name, kh_jm, kh_forbid, ck_sn, kt_sn, z_name) values ('200001', 'K', "
             "'KJM', 0, '-1', '1000', '东北区')");
        exec("insert into jxc_khxx (kh_sn, kh_name, kh_jm, kh_forbid, ck_sn, kt_sn, z_name) values ('200002', 'L', "
             "'LJM', 0, '-1', '1000', '')");
        // On one date a purchase and a return; the return owes back 200.00 of which 50.00 came.
        exec("insert into jxc_jhd (j_sn, ghs_sn, ck_sn, j_jhrq, j_yfje, j_sfje, j_yhje, j_hkje, j_yf, j_bzf, "
             "j_yffs, j_status) values ('CJ24030510001', '300001', '100001', '2024-03-05', 1000, 600, 20, 0, 12, 3, "
             "'我方付运费', 1)");
        // Paid in full, so it shows an open amount of 0.00. It shares the date of the first
        // purchase, which makes the order of numbers within one day visible.
        exec("insert into jxc_jhd (j_sn, ghs_sn, ck_sn, j_jhrq, j_yfje, j_sfje, j_yhje, j_hkje, j_status) values "
             "('CJ24030510002', '300001', '100001', '2024-03-05', 100, 100, 0, 0, 1)");
        // The insert above leaves j_yf out; the explicit zero gives the document list its 0.00 and
        // keeps this purchase out of the freight lines.
        exec("update jxc_jhd set j_yf = 0 where j_sn = 'CJ24030510002'");
        // The one purchase with j_status 0. It lies within March but must not show up: the
        // supplier form expects three documents, not four.
        exec("insert into jxc_jhd (j_sn, ghs_sn, ck_sn, j_jhrq, j_yfje, j_sfje, j_status) values "
             "('CJ24030610001', '300001', '100001', '2024-03-06', 50, 0, 0)");
        // The two quantities, 4 and 6, are what the freight line adds up to 10.00.
        exec("insert into jxc_jhsp (j_sn, g_sn, jh_sl) values ('CJ24030510001', 'A', 4), ('CJ24030510001', 'B', 6)");
        exec("insert into jxc_thd (gl_djh, ghs_sn, ck_sn, th_thrq, th_yfje, th_sfje, th_hkje, th_status) values "
             "('CT24030510001', '300001', '100001', '2024-03-05', -200, -50, 0, 1)");
        // Leaves 1000 - 400 = 600 open. MO7 is the order number by which the document filter must
        // find this sale as well.
        exec("insert into jxc_lsxsd (gl_djh, kh_sn, ck_sn, ls_xsrq, ls_yfje, ls_sfje, ls_yhje, ls_hkje, ls_fdmc, "
             "ls_status) values ('XS24030510001', '200001', '100001', '2024-03-05', 1000, 400, 0, 0, 'MO7', 1)");
        // Fully settled: -30 due less -30 paid leaves 0, so a filter for open documents must drop
        // it.
        exec("insert into jxc_xsthd (gl_djh, kh_sn, ck_sn, th_xsrq, th_yfje, th_sfje, th_hkje, th_status) values "
             "('XT24030810001', '200001', '100001', '2024-03-08', -30, -30, 0, 1)");
        // The goods lines feed the consumption figures, separately from the document heads above.
        // Profit 250 on 1000 gives the 25.00 percent expected later, and -5 on -30 gives 16.67.
        ledger("xs", "XS24030510001", "2024-03-05", "200001", "K", 10, 1000, 1000, 250);
        ledger("xt", "XT24030810001", "2024-03-08", "200001", "K", -1, -30, -30, -5);
        // Ledger of the statement: K at 200.00 before the period, S at 500.00.
        partnerRow("kh", "200001", "2024-02-20", 200);
        partnerRow("ghs", "300001", "2024-02-20", 500);
        partnerRow("ghs", "300001", "2024-04-02", 99); // after the period: not in its balance
        // Started before the earliest seeded row of 2024-02-20, so that the running balances cover
        // the rows inserted by hand. It must come after those inserts.
        business::recalcLedger("200001", "kh", "2024-01-01");
        business::recalcLedger("300001", "ghs", "2024-01-01");
    }
    void TearDown() override {
        // The registry hands out the same form on request, so its forms are dropped before the
        // base class takes down what they work on, and the next test starts with new ones.
        ui::FormRegistry::instance().forgetForms();
        ServicesTest::TearDown();
    }
    // Adds one line of the goods journal. The partner goes into ghs_sn and ghs_name for customers
    // as well, and returns are passed with negative quantity, amounts and profit. The goods code
    // doubles as the goods name.
    void ledger(const QString& flag, const QString& number, const QString& date, const QString& partner,
                const QString& name, double quantity, double amount, double total, double profit,
                const QString& goods = "A") {
        exec("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, ck_sn, ghs_sn, ghs_name, gl_sl, "
             "gl_je, gl_zje, gl_lr, gl_taxje) values (?, ?, ?, ?, ?, '100001', ?, ?, ?, ?, ?, ?, 0)",
             {flag, number, date, goods, goods, partner, name, quantity, amount, total, profit});
    }
    // Adds a row that owes the full amount: paid, opening and discount are zero. Each row carries
    // the same number 'YS', so rows differ by type, partner and date.
    void partnerRow(const QString& type, const QString& partner, const QString& date, double due) {
        exec("insert into jxc_ysyfk (gl_djh, k_rq, k_ghskh, k_type, k_djlx, k_yfje, k_sfje, k_qcje, k_yhje) values "
             "('YS', ?, ?, ?, 'YS', ?, 0, 0, 0)",
             {date, partner, type, due});
    }
    AccountFilter march() const {
        AccountFilter filter;
        filter.begin = QDate(2024, 3, 1);
        filter.end = QDate(2024, 3, 31);
        return filter;
    }
    // Turns each row into one string of the named columns, joined by spaces, in the order the
    // query returned them. A comparison therefore checks the sort order too.
    QStringList column(const db::Statement& statement, const QStringList& columns) {
        const db::ResultSet rows = connection().select(statement);
        QStringList out;
        for (int r = 0; r < rows.recordCount(); ++r) {
            QStringList cells;
            for (const QString& name : columns) {
                const QVariant value = rows.valueAt(r, rows.columnIndex(name));
                // Doubles get two fixed decimals, so 9 reads "9.00" and -5 / -30 as a percentage
                // reads "16.67"; other types keep their own text form.
                cells << (value.typeId() == QMetaType::Double ? QString::number(value.toDouble(), 'f', 2)
                                                              : value.toString());
            }
            out << cells.join(" ");
        }
        return out;
    }
    // Puts the real .fr3 templates into the test's report directory, where a printing test needs
    // them before it opens its form. QFile::copy does not overwrite, so a name can be shipped once
    // per directory.
    void shipTemplates(const QStringList& names) {
        QDir().mkpath(path("report"));
        for (const QString& name : names)
            ASSERT_TRUE(QFile::copy(QString(SHIPPED_TEMPLATES "/") + name + ".fr3", path("report/" + name + ".fr3")));
    }
    const StatementSide suppliers{false};
    const StatementSide customers{true};
};

// The open amount is due less paid, discount and money returned: 1000 - 600 - 20 - 0 = 380 for the
// first purchase, and -200 - (-50) = -150 for the return.
TEST_F(CurrentAccountsTest, DocumentsListPurchasesBeforeReturnsOnADateInBothOrders) {
    const QStringList columns{"djh", "wfje", "yhje", "zflx", "j_yf"};
    EXPECT_EQ(
        column(accountDocuments(suppliers, march()), columns),
        (QStringList{"CJ24030510001 380.00 20.00 进货支付 12.00", "CJ24030510002 0.00 0.00 进货支付 0.00",
                     "CT24030510001 -150.00 0.00 退货还款 0.00"}));
    AccountFilter reversed = march();
    reversed.descending = true;
    // Descending turns the numbers around within the date, but the purchases still come before the
    // return.
    EXPECT_EQ(column(accountDocuments(suppliers, reversed), {"djh"}),
              (QStringList{"CJ24030510002", "CJ24030510001", "CT24030510001"}));
    // A sale is found by its order number too; a return only by its own.
    AccountFilter byOrder = march();
    byOrder.number = "MO7";
    EXPECT_EQ(column(accountDocuments(customers, byOrder), {"djh", "ls_fdmc", "fktype"}),
              QStringList{"XS24030510001 MO7 商品销售付款"});
    AccountFilter otherPartner = march();
    // Customer 200002 exists but has no documents, so the partner filter must give an empty list.
    otherPartner.partnerCode = "200002";
    EXPECT_TRUE(column(accountDocuments(customers, otherPartner), {"djh"}).isEmpty());
}

// Freight is summed per supplier and kind of payment. Of the March purchases just CJ24030510001
// carries freight, so its 1000.00, 12.00 and 3.00 appear with the quantity 4 + 6 = 10.
TEST_F(CurrentAccountsTest, FreightLinesAndClosingBalances) {
    EXPECT_EQ(column(accountFreight(suppliers, march()), {"ghs_sn", "j_yffs", "yfje", "yf", "bzf", "sl"}),
              QStringList{"300001 我方付运费 1000.00 12.00 3.00 10.00"});
    // A customer's return line shows positive.
    EXPECT_EQ(column(accountDocumentLines(customers, "XT24030810001"), {"sl", "zje"}), QStringList{"1.00 30.00"});
    EXPECT_DOUBLE_EQ(accountClosingBalance(suppliers, "300001", QDate(2024, 3, 31)), 500);
    // An empty partner code asks for the balance of the whole side, which here is K's 200 alone. A
    // partner without ledger rows, as in the next check, gives 0.
    EXPECT_DOUBLE_EQ(accountClosingBalance(customers, QString(), QDate(2024, 3, 31)), 200);
    EXPECT_DOUBLE_EQ(accountClosingBalance(customers, "200002", QDate(2024, 3, 31)), 0);
}

TEST_F(CurrentAccountsTest, ConsumptionIsNetOfReturnsWhileTheMonthlyChartCountsSales) {
    // The lower-case text must find K through its short code KJM, so the match ignores case.
    GoodsFilter filter{QDate(2024, 3, 1), QDate(2024, 3, 31), "kjm", QString()};
    // Nothing yet, although the goods lines exist: the summary lists goods that have a record in
    // jxc_goods, and the next line adds it.
    EXPECT_EQ(column(consumptionSummary(filter), {"g_sn", "sl", "zje"}), QStringList{});
    exec("insert into jxc_goods (g_sn, g_name, g_jm, g_jy) values ('A', 'A', 'A', 0)");
    // Sale less return: 10 - 1 = 9 pieces and 1000 - 30 = 970. The monthly figures below leave the
    // return out and stay at 10 and 1000.
    EXPECT_EQ(column(consumptionSummary(filter), {"g_sn", "sl", "zje"}), QStringList{"A 9.00 970.00"});
    EXPECT_EQ(column(consumptionByMonth(filter), {"yf", "xssl", "xsje"}), QStringList{"2024-03 10.00 1000.00"});
    EXPECT_EQ(column(consumptionFlow(filter), {"gl_djh", "lrl"}),
              (QStringList{"XS24030510001 25.00", "XT24030810001 16.67"}));
    // The goods detail matches document numbers too.
    EXPECT_EQ(column(consumptionOfGoods({filter.begin, filter.end, "XT2403", QString()}, "A"), {"gl_djh"}),
              QStringList{"XT24030810001"});
}

TEST_F(CurrentAccountsTest, TypesAndRegionsCountTheirCustomers) {
    // Part of the type's name is enough as filter. Both customers have this type, but K alone has
    // lines in March, so the sums are K's net 9 and 970.
    EXPECT_EQ(column(consumptionByType(QDate(2024, 3, 1), QDate(2024, 3, 31), "零售"), {"khtype", "xssl", "xsje"}),
              QStringList{"零售客户 9.00 970.00"});
    // L has an empty z_name, so its 20.00 must appear under "无地区" instead of being dropped. That
    // caption also works as the region argument when the customers of the group are asked for.
    ledger("xs", "XS24031010001", "2024-03-10", "200002", "L", 2, 20, 20, 4);
    EXPECT_EQ(column(consumptionByRegion(QDate(2024, 3, 1), QDate(2024, 3, 31), QString()), {"khtype", "xsje"}),
              (QStringList{"东北区 970.00", "无地区 20.00"}));
    EXPECT_EQ(column(customersOfRegion(QDate(2024, 3, 1), QDate(2024, 3, 31), "无地区"), {"kh_name", "xsje"}),
              QStringList{"L 20.00"});
}

TEST_F(CurrentAccountsTest, LostCustomersAreThoseWithoutBusinessForMoreThanTheDays) {
    const QDate today(2024, 6, 30);
    // The seeded March lines would add to K's history, which is compared in full at the end of
    // this test.
    exec("delete from jxc_goodslist");
    // K's last business is a return exactly 60 days back; L's a sale 61 days back.
    ledger("xs", "XS1", today.addDays(-200).toString("yyyy-MM-dd"), "200001", "K", 5, 50, 50, 10);
    ledger("xt", "XT1", today.addDays(-60).toString("yyyy-MM-dd"), "200001", "K", -1, -10, -10, -2);
    // Carries a time of day, so the day count has to work on the date part: 2024-04-30 is 61 days
    // before 2024-06-30 whatever the hour.
    ledger("xs", "XS2", today.addDays(-61).toString("yyyy-MM-dd") + " 10:00:00", "200002", "L", 3, 30, 30, 6);
    // A staged line of the operator's pending document stays where it is.
    exec("insert into jxc_tempspxf (g_sn, a_name, ts_sl) values ('A', ?, 4)", {business::workRowsKey()});
    // With 60 days K is kept, since exactly 60 is not more than 60 and a return counts as
    // business. With 59 both are lost.
    EXPECT_EQ(column(lostCustomers(60, today), {"kh_sn", "xssl", "xsje"}), QStringList{"200002 3.00 30.00"});
    EXPECT_EQ(column(lostCustomers(59, today), {"kh_sn"}), (QStringList{"200001", "200002"}));
    // The query must not clear or reuse the operator's staged rows; the quantity 4 identifies the
    // one inserted above.
    EXPECT_EQ(connection().select("select count(*) from jxc_tempspxf where ts_sl = 4").valueAt(0, 0).toInt(), 1);
    EXPECT_EQ(column(customerHistory("200001"), {"gl_djh"}), (QStringList{"XT1", "XS1"}));
}

// The number box sits in the documents' own filter row and finds documents there only; the
// analysis is one tab whose pages each keep their own period.
TEST_F(CurrentAccountsTest, TheNumberBoxIsTheDocumentsOwnAndTheAnalysisIsOneTabOfPages) {
    auto* form = ui::FormRegistry::instance().formAs<TF_WlzwKh>("TF_WlzwKh");
    ASSERT_NE(form, nullptr);
    business::systemParams().canSeeCostPrice = true;
    business::systemParams().canSeeSalePrice = true;
    form->setToday(QDate(2024, 3, 31));
    form->runActivation();
    EXPECT_TRUE(form->view(TF_WlzwKh::documentView).page->isAncestorOf(form->tKey1));
    form->tKey1->setText("XT2403");
    // Setting the text starts no search; the signal of the return key does, so it is emitted by
    // hand.
    emit form->tKey1->returnPressed();
    ui::Grid* documents = form->view(TF_WlzwKh::documentView).grid;
    ASSERT_EQ(documents->shownRowCount(), 1);
    EXPECT_EQ(documents->value(documents->shownRow(0), "djh").toString(), "XT24030810001");
    form->setCurrentView(TF_WlzwKh::consumptionView);
    EXPECT_FALSE(form->tKey1->isVisibleTo(form));

    QTabWidget* tabs = form->cxTab;
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(2), "客户消费分析");
    EXPECT_EQ(tabs->widget(2)->objectName(), "cxTab6");
    auto* pages = form->findChild<QTabWidget*>("cxPage6");
    ASSERT_NE(pages, nullptr);
    QStringList captions;
    for (int page = 0; page < pages->count(); ++page)
        captions << pages->tabText(page);
    EXPECT_EQ(captions, (QStringList{"按客户类型统计", "按所属地区统计", "客户流失分析"}));

    // Entering the tab shows the type page and counts the types of this month.
    business::systemParams().canSeeCostPrice = false;
    // The print button is set when a page is entered. The cost right is off at this moment, so the
    // button must be disabled; it is switched on again before the region page is entered, where
    // the button is expected to be enabled.
    tabs->setCurrentIndex(2);
    EXPECT_EQ(form->currentView(), TF_WlzwKh::typeView);
    EXPECT_FALSE(form->btn_Prin->isEnabled());
    business::systemParams().canSeeCostPrice = true;
    EXPECT_EQ(form->periodBegin(TF_WlzwKh::typeView), QDate(2024, 3, 1));
    ui::Grid* types = form->view(TF_WlzwKh::typeView).grid;
    ASSERT_EQ(types->shownRowCount(), 1);
    EXPECT_EQ(types->value(types->shownRow(0), "khtype").toString(), "零售客户");

    // The region page takes its own dates; its date menu leaves the type page's alone.
    pages->setCurrentIndex(1);
    EXPECT_EQ(form->currentView(), TF_WlzwKh::regionView);
    EXPECT_TRUE(form->btn_Prin->isEnabled());
    ui::Grid* regions = form->view(TF_WlzwKh::regionView).grid;
    ASSERT_EQ(regions->shownRowCount(), 1);
    EXPECT_EQ(regions->value(regions->shownRow(0), "khtype").toString(), "东北区");
    QList<QAction*> dates;
    // Separators are actions too and would shift the index, so they are left out before the
    // seventh entry is picked.
    for (QAction* action : form->view(TF_WlzwKh::regionView).dateMenu->menu()->actions())
        if (!action->isSeparator()) dates << action;
    dates[6]->trigger(); // "上月"
    EXPECT_EQ(form->periodBegin(TF_WlzwKh::regionView), QDate(2024, 2, 1));
    // No sale is dated in February 2024, so an empty grid proves that the menu entry ran the query
    // again.
    EXPECT_EQ(regions->shownRowCount(), 0);
    EXPECT_EQ(form->periodBegin(TF_WlzwKh::typeView), QDate(2024, 3, 1));

    pages->setCurrentIndex(2);
    EXPECT_EQ(form->currentView(), TF_WlzwKh::lostView);
    EXPECT_EQ(form->tDays->text(), "60");
    // Checks that the query ran, not its rows: K's last business on 2024-03-08 is 23 days before
    // the form's date, well within the 60 days.
    EXPECT_TRUE(form->view(TF_WlzwKh::lostView).query->isOpen());

    // Coming back to the tab starts on the type page again.
    tabs->setCurrentIndex(0);
    tabs->setCurrentIndex(2);
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_EQ(form->currentView(), TF_WlzwKh::typeView);
    form->closeForm();
}

// Coming back to the consumption tab after its flow or its chart shows the summary as it is
// chosen: its columns, its detail grid and its template.
TEST_F(CurrentAccountsTest, TheConsumptionTabComesBackToItsSummaryWithItsDetail) {
    auto* form = ui::FormRegistry::instance().formAs<TF_WlzwKh>("TF_WlzwKh");
    ASSERT_NE(form, nullptr);
    business::systemParams().canSeeCostPrice = true;
    business::systemParams().canSeeSalePrice = true;
    form->setToday(QDate(2024, 3, 31));
    form->runActivation();
    const auto& consumption = form->view(TF_WlzwKh::consumptionView);
    // Reads the columns at the moment of the call, so the same lambda serves before leaving the
    // tab and after coming back.
    const auto captions = [&] {
        QStringList shown;
        for (const ui::GridColumn* column : consumption.grid->shownColumns())
            shown << column->caption();
        return shown;
    };
    for (QRadioButton* away : {form->rLs, form->rTu}) {
        SCOPED_TRACE(away->text().toStdString());
        // On the second pass the tab is already current and Qt reports no change, so this pass
        // starts from the summary restored by the first one.
        form->cxTab->setCurrentIndex(1);
        const QStringList summary = captions();
        ASSERT_TRUE(summary.contains("库存数量"));
        away->setChecked(true);
        EXPECT_FALSE(consumption.lower->isVisibleTo(form));
        // Leaving for another tab and returning is what must reset the choice; the radio button is
        // not touched in between.
        form->cxTab->setCurrentIndex(0);
        form->cxTab->setCurrentIndex(1);
        EXPECT_TRUE(form->rHz->isChecked());
        EXPECT_EQ(captions(), summary);
        EXPECT_TRUE(consumption.lower->isVisibleTo(form));
        EXPECT_EQ(consumption.templateName, "wlzwkhxfhzb");
        EXPECT_EQ(consumption.displayPages->currentIndex(), 0);
    }
    form->closeForm();
}

TEST_F(CurrentAccountsTest, TheCustomerFormCollectsFiltersAndPrintsTheRowsItShows) {
    shipTemplates({"khdzd"});
    // Registered under the name of the money dialog, so btnFkClick opens the double and the test
    // gets its result.
    ui::FormRegistry::instance().add<ReceiptDialogDouble>("TF_Yskgl_Sk");
    auto* form = ui::FormRegistry::instance().formAs<TF_WlzwKh>("TF_WlzwKh");
    ASSERT_NE(form, nullptr);
    form->setToday(QDate(2024, 3, 31));
    // Hands the customer over through the session, as a calling form would. The form must take the
    // name into its filter box and clear dialogRef, so that a later opening does not start with
    // it.
    business::session().dialogCustomerCode = "200001";
    business::session().dialogRef = "K";
    modals_.onShow("TF_WlzwKh", [&](QDialog& dialog) {
        auto& f = static_cast<TF_WlzwKh&>(dialog);
        EXPECT_TRUE(business::session().dialogRef.isEmpty());
        EXPECT_EQ(f.documentPartnerBox->text(), "K");
        ui::Grid* grid = f.view(TF_WlzwKh::documentView).grid;
        ASSERT_EQ(grid->shownRowCount(), 2);
        // 1000 due less 400 paid; the return's open amount is 0.
        EXPECT_DOUBLE_EQ(grid->value(grid->shownRow(0), "wfje").toDouble(), 600);

        // Money against the focused sale: afterwards it owes nothing and shows what came back.
        grid->setFocusedRow(grid->shownRow(0));
        f.btnFkClick();
        EXPECT_EQ(ReceiptDialogDouble::handed, "XS24030510001");
        EXPECT_DOUBLE_EQ(grid->value(grid->shownRow(0), "wfje").toDouble(), 0);
        EXPECT_DOUBLE_EQ(grid->value(grid->shownRow(0), "hkje").toDouble(), 600);

        // Only the documents still open: the return owes nothing either, so nothing shows.
        f.filterPopUpMenu(QString(), "1");
        EXPECT_EQ(grid->shownRowCount(), 0);
        f.filterPopUpMenu("XT", "0");
        ASSERT_EQ(grid->shownRowCount(), 1);

        // The statement prints the rows shown with the ledger's closing balance.
        QStringList printed;
        // Has to be set before btn_PrinClick, because the handler collects the texts while the
        // preview is shown inside that call.
        modals_.onShow("PreviewDialog", [&printed](QDialog& preview) {
            for (const report::PreparedPage& page : static_cast<report::PreviewDialog&>(preview).prepared().pages)
                for (const report::Element& item : page.items)
                    printed << item.text;
        });
        f.btn_PrinClick();
        EXPECT_TRUE(printed.contains("K客户对账单"));
        // The balance comes from the ledger, not from the filtered rows: it stays 200 although the
        // one row shown has an open amount of 0.
        EXPECT_TRUE(printed.join("|").contains("期末应收：200"));
        EXPECT_TRUE(printed.contains("XT24030810001"));
        EXPECT_FALSE(printed.contains("XS24030510001"));
        // A new query shows every row again.
        f.search(TF_WlzwKh::documentView);
        // The customer form drops the menu filter on a new query, unlike the supplier form in the
        // next test.
        EXPECT_EQ(grid->shownRowCount(), 2);
        f.closeForm();
    });
    ui::openForm("TF_WlzwKh");
}

TEST_F(CurrentAccountsTest, TheSupplierFormKeepsItsFilterAndRefusesTheAdvancedQueryWithoutASupplier) {
    auto* form = ui::FormRegistry::instance().formAs<TF_WlzwGhs>("TF_WlzwGhs");
    ASSERT_NE(form, nullptr);
    form->setToday(QDate(2024, 3, 31));
    // Ties goods A to supplier 300001 and, with the ledger line that follows, gives the supplied
    // view one row to find.
    exec("insert into jxc_goods (g_sn, g_name, g_jm, g_jy, ghs_sn) values ('A', 'A', 'A', 0, '300001')");
    ledger("cj", "CJ24030510001", "2024-03-05", "300001", "S", 4, 40, 40, 0);
    modals_.onShow("TF_WlzwGhs", [&](QDialog& dialog) {
        auto& f = static_cast<TF_WlzwGhs&>(dialog);
        ui::Grid* grid = f.view(TF_WlzwGhs::documentView).grid;
        EXPECT_EQ(grid->shownRowCount(), 3);
        f.filterPopUpMenu("CT", "0");
        f.search(TF_WlzwGhs::documentView);
        EXPECT_EQ(grid->shownRowCount(), 1); // the supplier's filter stays
        f.rFy->setChecked(true);
        // Switching to freight replaces the document list by the freight lines, of which there is
        // one. A payment needs a document row, so the button now answers with a message.
        EXPECT_EQ(f.view(TF_WlzwGhs::documentView).grid->shownRowCount(), 1);
        f.btnFkClick();
        EXPECT_EQ(messages_.texts().last(), "付款只能在单据表进行！");

        // Goods supplied and the sales of the supplier's goods.
        f.setCurrentView(TF_WlzwGhs::suppliedView);
        EXPECT_EQ(f.tghsname1->text(), "普通供货商"); // the default supplier, who supplied nothing
        EXPECT_EQ(f.view(TF_WlzwGhs::suppliedView).grid->shownRowCount(), 0);
        // The supplier is found by its short code, and the search must replace the default
        // supplier's empty result.
        f.tghsname1->setText("SJM");
        f.search(TF_WlzwGhs::suppliedView);
        EXPECT_EQ(f.view(TF_WlzwGhs::suppliedView).grid->shownRowCount(), 1);
        f.setCurrentView(TF_WlzwGhs::salesView);
        // The advanced query has no default to fall back on: with the box empty it must refuse
        // before doing anything else.
        f.tGhsName3->clear();
        f.btnGjcxClick();
        EXPECT_EQ(messages_.texts().last(), "请选择供货商！");
        f.closeForm();
    });
    ui::openForm("TF_WlzwGhs");
}

TEST_F(CurrentAccountsTest, TheSupplierStatementPrintsNoAmountThatTheCostRightKeepsOutOfTheGrid) {
    shipTemplates({"ghsdzd"});
    auto* form = ui::FormRegistry::instance().formAs<TF_WlzwGhs>("TF_WlzwGhs");
    ASSERT_NE(form, nullptr);
    form->setToday(QDate(2024, 3, 31));
    const QStringList amounts{"yfje", "sfje", "wfje", "yhje"};
    for (const bool costs : {true, false}) {
        SCOPED_TRACE(costs);
        // Set before the form is opened, and the whole run is done once with the right and once
        // without it.
        business::systemParams().canSeeCostPrice = costs;
        modals_.onShow("TF_WlzwGhs", [&](QDialog& dialog) {
            auto& f = static_cast<TF_WlzwGhs&>(dialog);
            ui::Grid* grid = f.view(TF_WlzwGhs::documentView).grid;
            ASSERT_GT(grid->shownRowCount(), 0);
            EXPECT_EQ(grid->column("yfje")->isVisible(), costs);
            QStringList printed;
            QString balance;
            // Becomes true only inside the preview handler. Without the cost right the other two
            // results are expected to be empty, and they would be so too if no preview had
            // appeared.
            bool bound = false;
            modals_.onShow("PreviewDialog", [&](QDialog& preview) {
                const report::Report& r = static_cast<report::PreviewDialog&>(preview).report();
                const db::ResultSet* rows = r.datasetRows("ghsdzd");
                ASSERT_NE(rows, nullptr);
                bound = rows->recordCount() == grid->shownRowCount();
                for (int row = 0; row < rows->recordCount(); ++row)
                    for (const QString& field : amounts)
                        printed << rows->textAt(row, rows->columnIndex(field));
                balance = r.variableValue("sLjjeAll");
            });
            f.btn_PrinClick();
            EXPECT_TRUE(bound);
            // With the right some amount must be printed; without it each of the four fields must
            // be empty in each row, since a single text would make the joined string non-empty.
            EXPECT_EQ(printed.join("").isEmpty(), !costs) << printed.join(",").toStdString();
            EXPECT_EQ(balance.isEmpty(), !costs) << balance.toStdString();
            // The rows themselves keep their amounts; only what is printed leaves them out.
            EXPECT_FALSE(grid->value(grid->shownRow(0), "yfje").toString().isEmpty());
            f.closeForm();
        });
        ui::openForm("TF_WlzwGhs");
    }
}

// The two current accounts name the periods of their tabs and the "数据过滤" items each as its
// own screen does (the supplier's and the customer's take other letters).
TEST_F(CurrentAccountsTest, PeriodsAndFilterItemsAreCaptionedAsEachAccountHasThem) {
    // The position in periods is the view's index, so three entries check the supplier's views and
    // five the customer's, the last of which has no date row. The & in the menu texts marks the
    // shortcut letter.
    struct Expected {
        const char* form;
        QStringList periods; // by view, "" for a view without dates
        QStringList filters;
    };
    const Expected expected[] = {
        {"TF_WlzwGhs",
         {"往来时间：", "查询时间：", "查询时间："},
         {"所有单据(&V)", "进货单(&W)", "退货单(&X)", "欠款单据查询(&Y)", "优惠单据查询(&Z)"}},
        {"TF_WlzwKh",
         {"往来时间：", "查询时间：", "查询时间：", "查询时间：", ""},
         {"所有单据(&U)", "销售单(&V)", "退货单(&W)", "欠款单据查询(&Y)", "优惠单据查询(&Z)"}},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.form);
        // The cast to the common base lets one loop read both forms. Neither is activated here, so
        // the captions have to be in place before that.
        auto* form = dynamic_cast<CurrentAccountForm*>(ui::FormRegistry::instance().form(e.form));
        ASSERT_NE(form, nullptr);
        QStringList periods;
        for (int index = 0; index < e.periods.size(); ++index) {
            // A view without dates has a null caption, which is compared as an empty string.
            const QLabel* caption = form->view(index).periodCaption;
            periods << (caption ? caption->text() : QString());
        }
        EXPECT_EQ(periods, e.periods);
        QStringList filters;
        for (const QAction* action : form->filterMenu->actions())
            filters << action->text();
        EXPECT_EQ(filters, e.filters);
    }
}

} // namespace
