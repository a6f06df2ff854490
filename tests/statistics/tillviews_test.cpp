/*
 * Exercises the till forms: the journal, goods statistics with their detail, cash records, cashier
 * takings and the ranking with its charts. The fixture writes eight till documents, each a header
 * in jxc_posxsd and one line in jxc_posxssp, and the expected counts and sums derive from them.
 * Tests open a form through the registry, set its boxes, call search and read the rows back. The
 * cash record tests go the other way and look at what a form or function wrote. A last test loads
 * report templates from disk.
 */
#include "business/refusal.h"
#include "platform/report/report.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/rankingchart.h"
#include "statistics/statisticsforms.h"
#include "statistics/tillcash.h"
#include "statistics/tillviews.h"
#include "support/servicestesting.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimeEdit>

namespace {

using namespace statistics;

// Till documents of this month: sales, a return, a hung sale and a sale without a salesperson,
// by two cashiers whose names hold one another.
class TillViewsTest : public testing_support::ServicesTest {
protected:
    // Leaves 张三 with five sales and one return of G1, and 张三丰 with a hung sale and a completed
    // sale of G2. The expected numbers below rest on this set, so another document here changes
    // most of them.
    void SetUp() override {
        ServicesTest::SetUp();
        statistics::registerStatisticsForms();
        business::systemParams().canSeeSalePrice = true;
        business::systemParams().canSeeCostPrice = true;
        exec("insert into jxc_admin (a_sn, a_name, r_sn) values ('100002', '张三', '100001')");
        exec("insert into jxc_admin (a_sn, a_name, r_sn) values ('100003', '张三丰', '100001')");
        exec("insert into jxc_goods (g_sn, g_name, g_jm, dw_name) values ('G1', '矿泉水', 'KQS', '瓶')");
        exec("insert into jxc_goods (g_sn, g_name, g_jm, dw_name) values ('G2', '面包', 'MB', '个')");
        exec("insert into jxc_khxx (kh_sn, kh_name, kh_jm) values ('K9', '李四', 'LS')");
        // The format ends in a literal 01, which QDate passes through unchanged, so this is the
        // first day of the current month in every run.
        day_ = QDate::currentDate().toString("yyyy-MM-01");
        // Five sales and one return of G1 by 张三, at the start of the month.
        for (int i = 1; i <= 5; ++i)
            sale(QString("XS0%1").arg(i), "张三", "09:05:00", "G1", 1, 2.0, "100001", "");
        // A return is a negative quantity at a positive price: -1 at 2.0 gives an amount of -2 and
        // a cost of -1.5.
        sale("XT01", "张三", "10:00:00", "G1", -1, 2.0, "100001", "");
        // A hung sale of 张三丰 and his sale without a salesperson, to a customer.
        sale("XS10", "张三丰", "11:00:00", "G2", 3, 5.0, "100001", "gd");
        // The handler is empty here and the customer is K9, the only customer set on any document.
        // The amount is 2 x 5 = 10.
        sale("XS11", "张三丰", "12:00:00", "G2", 2, 5.0, "", "", "K9");
    }
    void TearDown() override {
        ui::FormRegistry::instance().forgetForms();
        ServicesTest::TearDown();
    }
    // Writes a header and its single line. The note "gd" makes a sale a hung one: nothing is
    // stored as received in pos_sfje, while pos_yfje and pos_xj still hold the amount. Each piece
    // costs 1.5, so a sale at 2.0 earns 0.5.
    void sale(const QString& number, const QString& cashier, const QString& time, const QString& goods,
              double quantity, double price, const QString& handler, const QString& note,
              const QString& customer = QString()) {
        const double amount = quantity * price;
        exec("insert into jxc_posxsd (gl_djh, pos_xsrq, kh_sn, ck_sn, pos_yfje, pos_sfje, pos_xj, a_name, "
             "u_sn, "
             "pos_note) values (?, ?, ?, '100001', ?, ?, ?, ?, ?, ?)",
             {number, day_ + " " + time, customer, amount, note == "gd" ? 0.0 : amount, amount, cashier,
              handler, note});
        exec("insert into jxc_posxssp (gl_djh, g_sn, pos_dj, pos_sl, pos_zje, pos_cbj, pos_zcb, a_name, "
             "dw_name) "
             "values (?, ?, ?, ?, ?, 1.5, ?, ?, '瓶')",
             {number, goods, price, quantity, amount, quantity * 1.5, cashier});
    }
    // Activation runs the first query, so the form comes back with rows. The registry keeps the
    // form, and the caller must not delete it. Where a form needs values before it is activated,
    // the tests use formAs directly.
    template <class Form> Form* open(const char* name) {
        auto* form = ui::FormRegistry::instance().formAs<Form>(name);
        form->runActivation();
        return form;
    }
    // Returns what the last query left in the view; a box changed since then has no effect until
    // search runs.
    static QStringList column(forms::QueryForm& form, int view, const QString& field) {
        QStringList values;
        const db::ResultSet& rows = form.view(view).query->data();
        const int at = rows.columnIndex(field);
        for (int r = 0; r < rows.recordCount(); ++r)
            values << rows.textAt(r, at);
        return values;
    }
    // findText matches the whole text by default, so 张三 cannot land on 张三丰. The assertion ends
    // only this helper, not the test that called it.
    static void choose(QComboBox* box, const QString& text) {
        const int at = box->findText(text);
        ASSERT_GE(at, 0) << text.toStdString();
        box->setCurrentIndex(at);
    }
    QString day_;
};

TEST_F(TillViewsTest, TheJournalListsEveryTillDocumentAndACashierIsThatCashierOnly) {
    auto* journal = open<TF_Posxs_Lsz>("TF_Posxs_Lsz");
    QStringList all = column(*journal, 0, "gl_djh");
    all.sort();
    // Returns, hung sales and a sale without a salesperson are all listed.
    EXPECT_EQ(all, (QStringList{"XS01", "XS02", "XS03", "XS04", "XS05", "XS10", "XS11", "XT01"}));
    // Five sales, the return, the hung sale and the sale without a salesperson make eight.
    EXPECT_EQ(journal->view(0).grid->footerText("pos_xsrq"), "记录数：8");

    choose(journal->comSyy, "张三");
    journal->search(0);
    // His five sales and the return. A search for names that merely contain 张三 would give all
    // eight.
    EXPECT_EQ(column(*journal, 0, "gl_djh").size(), 6);
    choose(journal->comSyy, "张三丰");
    journal->search(0);
    // The empty note belongs to XS11 of 12:00 and "gd" to XS10 of 11:00, so the later document
    // comes first.
    EXPECT_EQ(column(*journal, 0, "pos_note"), (QStringList{"", "gd"}));

    // The goods lines are found by the customer, not by anything else the keyword holds.
    journal->setCurrentView(1);
    journal->tKey->setText("李四");
    journal->search(1);
    // Only XS11 was sold to customer K9, whose name is 李四.
    EXPECT_EQ(column(*journal, 1, "gl_djh"), QStringList{"XS11"});
    journal->tKey->setText("XT01");
    journal->search(1);
    // The same box also finds a document by its number, and the line keeps the negative quantity
    // of the return.
    EXPECT_EQ(column(*journal, 1, "pos_sl"), QStringList{"-1"});
}

TEST_F(TillViewsTest, TheGoodsStatisticsNetReturnsAndLeaveHungSalesOutAndTheDetailListsTheLines) {
    auto* totals = open<TF_Posxs_Tj>("TF_Posxs_Tj");
    QStringList goods = column(*totals, 0, "g_sn");
    goods.sort();
    EXPECT_EQ(goods, (QStringList{"G1", "G2"}));
    totals->keywordBox->setText("KQS");
    totals->search(0);
    ASSERT_EQ(column(*totals, 0, "g_sn"), QStringList{"G1"});
    // Five sold less one returned. The mnemonic KQS finds the goods here, and the name does so for
    // the next search.
    EXPECT_EQ(column(*totals, 0, "sl"), QStringList{"4"});
    totals->keywordBox->setText("面包");
    totals->search(0);
    // The hung sale of 3 is left out, so only the 2 of XS11 count.
    EXPECT_EQ(column(*totals, 0, "sl"), QStringList{"2"});

    auto* detail = ui::FormRegistry::instance().formAs<TF_Posxs_Tjmx>("TF_Posxs_Tjmx");
    const QDate first = QDate::fromString(day_, "yyyy-MM-dd");
    // The goods and the period must be handed over before the activation, which queries with them.
    // That is why this form is not opened through open().
    detail->setGoods(first, first, "G1", "矿泉水");
    detail->runActivation();
    // The detail does not net: the five sales and the return are six lines, although the total
    // above says 4.
    EXPECT_EQ(column(*detail, 0, "gl_djh").size(), 6);
    EXPECT_EQ(detail->view(0).grid->footerText("pos_xsrq"), "单据数：6");
    EXPECT_EQ(detail->periodBegin(0), first);
    // Another period handed over is the one shown.
    detail->setGoods(first.addDays(-40), first.addDays(-35), "G1", "矿泉水");
    // The form still holds six rows from before, so an empty list shows that the second activation
    // took the new period.
    detail->runActivation();
    EXPECT_TRUE(column(*detail, 0, "gl_djh").isEmpty());
}

// A till booked the proposed number for the same cashier meanwhile: the back office's record
// takes the next one.
TEST_F(TillViewsTest, ACashRecordNumberTheTillBookedMovesOn) {
    // The proposal reserves nothing: the insert that follows can take the same number, and
    // addCashRecord has to find that out when it writes.
    const QString proposed = nextCashRecordNumber(CashFlow::In);
    connection().exec(db::Statement(
        "insert into jxc_crk (gl_djh, crk_flag, crk_je, a_name) values (?, 'r', 1, '张三')", {proposed}));
    const QString written = addCashRecord(CashFlow::In, proposed, 5, "张三");
    // The first eight characters stay and the integer after them grows by one; a tail of 1001
    // would become 1002.
    EXPECT_EQ(written, proposed.left(8) + QString::number(proposed.mid(8).toInt() + 1));
    // The till's record must still be there beside the new one, not overwritten by it.
    EXPECT_EQ(connection().select(db::Statement("select count(*) from jxc_crk")).textAt(0, 0), "2");
}

TEST_F(TillViewsTest, ACashRecordIsRefusedAtZeroOrBelowAndOtherwiseWrittenWithItsDateOnly) {
    EXPECT_EQ(cashAmountRefusal(0), "金额不能为0，请重新输入！");
    EXPECT_FALSE(cashAmountRefusal(-5).isEmpty());
    EXPECT_TRUE(cashAmountRefusal(0.01).isEmpty());
    // The function refuses a negative amount by itself, so a caller that does not go through the
    // dialog is held to the same rule.
    EXPECT_THROW(addCashRecord(CashFlow::Out, "CK001", -5, "张三"), business::Refusal);

    auto* list = open<TF_Posxs_Crk>("TF_Posxs_Crk");
    auto* dialog = ui::FormRegistry::instance().formAs<TF_Posxs_Crk_Add>("TF_Posxs_Crk_Add");
    // The script has to be registered before btnInClick, because it is run while the modal dialog
    // is open. It walks through two refusals, a declined confirmation and an accepted one.
    modals_.onShow("TF_Posxs_Crk_Add", [&](QDialog&) {
        dialog->btnOKClick(); // 0: refused
        dialog->tje->setValue(-3);
        dialog->btnOKClick(); // below 0: refused
        dialog->tje->setValue(12.5);
        messages_.answer(false);
        dialog->btnOKClick(); // not confirmed: the dialog stays
        messages_.answer(true);
        dialog->btnOKClick();
    });
    list->btnInClick();
    // Read from the table after the dialog has closed; the prefix RK shows that the button booked
    // money in.
    const QString number = value("select gl_djh from jxc_crk");
    EXPECT_TRUE(number.startsWith("RK"));
    // The two refusals come first and in the order of the attempts; the confirmation, which names
    // the number, comes last.
    EXPECT_EQ(messages_.texts().mid(0, 2),
              (QStringList{"金额不能为0，请重新输入！", "金额不能小于0，请重新输入！"}));
    EXPECT_EQ(messages_.texts().last(), QString("您确认生成入款单吗 %1？").arg(number));
    // One row only: neither the refused amounts nor the declined confirmation left a record
    // behind.
    EXPECT_EQ(value("select count(*) from jxc_crk"), "1");
    EXPECT_EQ(value("select crk_rq from jxc_crk"), QDate::currentDate().toString("yyyy-MM-dd"));
    // The list already shows the record without a search, so closing the dialog has to refresh it.
    EXPECT_EQ(column(*list, 0, "rkje"), QStringList{"12.5"});
    EXPECT_EQ(column(*list, 0, "crk_type"), QStringList{"POS 入款"});
}

TEST_F(TillViewsTest, CashierTakingsCountFromTheStartSecondAndLeaveHungSalesOut) {
    auto* takings = open<TF_Posxs_Sytj>("TF_Posxs_Sytj");
    // The sales at 09:05 on the first day count from 00:00:00.
    EXPECT_EQ(column(*takings, 0, "gl_djh").size(), 7);
    takings->ttime1->setTime(QTime(9, 5, 1));
    takings->search(0);
    // One second past the five sales of 09:05:00 leaves only the return of 10:00 and the sale of
    // 12:00.
    EXPECT_EQ(column(*takings, 0, "gl_djh").size(), 2);
    takings->ttime1->setTime(QTime(0, 0, 0));

    choose(takings->comSyy, "张三");
    takings->search(0);
    EXPECT_EQ(column(*takings, 0, "gl_djh").size(), 6);
    // Newest number first: the return, then the sales.
    EXPECT_EQ(column(*takings, 0, "lr").first(), "-0.5");
    EXPECT_EQ(column(*takings, 0, "lr").last(), "0.5");

    choose(takings->comSyy, "所有收银员");
    // click() sets the radio button and emits its signals as a user would, which switches to view
    // 1 and fills it without a call to search.
    takings->rbSummary->click();
    EXPECT_EQ(takings->currentView(), 1);
    QStringList cashiers = column(*takings, 1, "a_name");
    cashiers.sort();
    EXPECT_EQ(cashiers, (QStringList{"张三", "张三丰"}));
    // The row is looked up by name because the order of the cashiers is not part of what is
    // tested.
    const int row = column(*takings, 1, "a_name").indexOf("张三丰");
    // Only XS11 counts, 2 x 5; the hung sale adds neither money nor a detail row.
    EXPECT_EQ(column(*takings, 1, "sfje").at(row), "10");
    takings->view(1).grid->setFocusedRow(row);
    takings->reloadDetail(1);
    EXPECT_EQ(takings->view(1).lowerQuery->data().recordCount(), 1);
}

TEST_F(TillViewsTest, TheRankingNetsReturnsLeavesBackOfficeSalesOutAndDrawsItsCharts) {
    // Writes one ledger row whose quantity is 1 or -1 by the sign of the amount. An empty mark
    // makes it a back-office row, which the ranking has to leave out.
    const auto ledger = [this](const QString& flag, const QString& goods, double amount, double profit,
                               const QString& mark, const QString& cashier) {
        exec("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, ck_sn, gl_sl, gl_zje, "
             "gl_lr, gl_fdmc, a_name) values (?, 'X', ?, ?, ?, '', '100001', ?, ?, ?, ?, ?)",
             {flag, day_, goods, goods == "G1" ? "矿泉水" : "面包", amount > 0 ? 1 : -1, amount, profit, mark,
              cashier});
    };
    ledger("xs", "G1", 200, 50, "99", "张三");
    ledger("xt", "G1", -40, -10, "99", "张三");
    ledger("xs", "G1", 500, 100, "", "张三"); // a back-office sale
    ledger("xs", "G2", 30, 6, "99", "张三丰");
    ledger("xt", "G2", -30, -6, "99", "张三丰");

    auto* ranking = open<TF_Posxs_Ph>("TF_Posxs_Ph");
    ASSERT_EQ(column(*ranking, 0, "g_sn"), (QStringList{"G1", "G2"}));
    // G1 nets 200 - 40 = 160, without the 500 of the back office. G2 nets 30 - 30 = 0 and stays in
    // the list.
    EXPECT_EQ(column(*ranking, 0, "zje"), (QStringList{"160", "0"}));
    EXPECT_EQ(column(*ranking, 0, "lr"), (QStringList{"40", "0"}));
    // The margin is profit over amount in percent: 40 / 160 gives 25. For G2 the amount is 0, and
    // the result has to be 0 and not a failed division.
    EXPECT_EQ(column(*ranking, 0, "lrl"), (QStringList{"25", "0"}));

    // The chart draws the chosen content of the rows, as bars or as a pie.
    ranking->view(0).displayPages->setCurrentIndex(1);
    // Goods with a total of zero still take their place in the chart.
    EXPECT_EQ(ranking->charts[0]->pointCount(), 2);
    EXPECT_FALSE(ranking->charts[0]->showsPie());
    ranking->charts[0]->rbPie->click();
    EXPECT_TRUE(ranking->charts[0]->showsPie());
    ranking->charts[0]->comContent->setCurrentIndex(2);
    EXPECT_EQ(ranking->charts[0]->axisTitle(), "销售利润");

    // The cashier tab starts afresh when it is chosen; a cashier is that one only.
    ranking->setCurrentView(1);
    // The goods tab was left on its chart page, yet this tab begins on its first page.
    EXPECT_EQ(ranking->view(1).displayPages->currentIndex(), 0);
    QStringList cashiers = column(*ranking, 1, "a_name");
    cashiers.sort();
    EXPECT_EQ(cashiers, (QStringList{"张三", "张三丰"}));
    choose(ranking->comSyy, "张三");
    ranking->search(1);
    // 160 is what the till rows of 张三 come to; 张三丰 contains the same characters but is not added.
    EXPECT_EQ(column(*ranking, 1, "zje"), QStringList{"160"});
}

// A plain TEST, since loading a template needs no database fixture. The emptiness is asked for
// separately, because a load that does not throw could still leave a report without content.
TEST(TillTemplates, TheShippedListingsOfTheTillViewsLoad) {
    for (const char* name : {"poslsz", "posmxb", "postj", "poscrk", "possytj1", "possytj2", "possxph1",
                             "possxph2", "possxph3", "rkrbb", "rkybb", "ckrbb", "ckybb"}) {
        SCOPED_TRACE(name);
        report::Report listing;
        EXPECT_NO_THROW(listing.loadFromFile(QString(SHIPPED_TEMPLATES) + "/" + name + ".fr3"));
        EXPECT_FALSE(listing.isEmpty());
    }
}

} // namespace
