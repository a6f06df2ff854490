/*
 * Exercises the daily and monthly statistics forms for stock in (TF_Rkrbyb) and stock out
 * (TF_Ckrbyb) against ledger rows inserted straight into jxc_goodslist. The fixture registers the
 * forms and opens the price permissions. A test then inserts rows, takes a form from the registry,
 * activates it and reads the result of a view by field name; view 0 is the daily tab and view 1
 * the monthly one. Rows go in before the activation or search that should show them, because the
 * helpers only read what the last query left. The last test compares period captions across
 * further statistics forms.
 */
#include "platform/ui/formregistry.h"
#include "platform/ui/grid.h"
#include "platform/ui/rankingchart.h"
#include "statistics/statisticsforms.h"
#include "statistics/stockdaymonth.h"
#include "statistics/yyfx.h"
#include "support/servicestesting.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <tuple>

namespace {

using namespace statistics;

class StockDayMonthTest : public testing_support::ServicesTest {
protected:
    // Rows dated on the first of the current month lie inside the period the forms choose by
    // themselves, so tests that never set a period still find them. The base fixture is set up
    // first.
    void SetUp() override {
        ServicesTest::SetUp();
        statistics::registerStatisticsForms();
        business::systemParams().canSeeSalePrice = true;
        business::systemParams().canSeeCostPrice = true;
        const QDate now = QDate::currentDate();
        first_ = QDate(now.year(), now.month(), 1).toString("yyyy-MM-dd");
        second_ = now.day() > 1 ? now.addDays(-1).toString("yyyy-MM-dd") : first_;
    }
    // The registry is one shared instance, so its forms are dropped here; otherwise typed filters
    // and picked partners could reach the next test. This comes before the base fixture is torn
    // down.
    void TearDown() override {
        ui::FormRegistry::instance().forgetForms();
        ServicesTest::TearDown();
    }
    // Writes one ledger row of goods G1 in warehouse 100001, with the same document number each
    // time. Quantity and amount are stored with the sign given, so a return has to be passed as
    // negative. The amount fills both gl_zje and gl_je.
    void row(const QString& flag, const QString& date, const QString& supplier, const QString& name,
             double quantity, double amount) {
        exec("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, ck_sn, ghs_sn, "
             "ghs_name, "
             "gl_sl, gl_zje, gl_je, gl_taxje, gl_zcb, gl_lr) values (?, 'D', ?, 'G1', '矿泉水', 'KQS', "
             "'100001', "
             "?, ?, ?, ?, ?, 0, 0, 0)",
             {flag, date, supplier, name, quantity, amount, amount});
    }
    // Reads one field of a view in the order of its rows and runs no query itself: a filter
    // changed since the last search is not yet reflected in the values.
    static QStringList column(forms::QueryForm& form, int view, const QString& field) {
        QStringList values;
        const db::ResultSet& rows = form.view(view).query->data();
        const int at = rows.columnIndex(field);
        for (int r = 0; r < rows.recordCount(); ++r)
            values << rows.textAt(r, at);
        return values;
    }
    QString first_, second_;
};

// The purchase of 100 and the return of -30 carry the same date text and net to 70. The row with a
// time has another date text and stays a group of its own with 5. It is listed first, so the later
// text leads.
TEST_F(StockDayMonthTest, ReturnsNetWithTheirSignsPerSupplierGoodsAndDayAndATimeMakesItsOwnDay) {
    row("cj", first_, "S1", "甲供应商", 10, 100);
    row("ct", first_, "S1", "甲供应商", -3, -30);
    row("cj", first_ + " 10:30:00", "S1", "甲供应商", 1, 5);
    row("xs", first_, "S1", "甲供应商", 1, 999); // a sale is not stock in
    auto* report = ui::FormRegistry::instance().formAs<TF_Rkrbyb>("TF_Rkrbyb");
    report->runActivation();
    EXPECT_EQ(column(*report, 0, "zje"), (QStringList{"5", "70"}));
    EXPECT_EQ(column(*report, 0, "gl_kdrq"), (QStringList{first_ + " 10:30:00", first_}));
    EXPECT_EQ(report->view(0).grid->footerText("ghs_name"), "记录数：2");

    // The rows behind the focused total, and the partner in the caption.
    report->view(0).grid->setFocusedRow(1);
    // Row 1 is the total of 70, and the purchase and the return behind it give the two detail
    // rows.
    report->reloadDetail(0);
    EXPECT_EQ(report->view(0).lowerQuery->data().recordCount(), 2);
    EXPECT_EQ(report->view(0).lowerCaption->text(), "当前供货商业务明细：甲供应商");

    // The month sums the three rows.
    report->setCurrentView(1);
    // The month adds up whatever the time of day: 100 - 30 + 5 = 75. Its key is the first seven
    // characters of the date, the form yyyy-MM.
    EXPECT_EQ(column(*report, 1, "zje"), QStringList{"75"});
    EXPECT_EQ(column(*report, 1, "tjrq"), QStringList{first_.left(7)});
}

TEST_F(StockDayMonthTest, ADayOfOnlyReturnsIsNegativeAndATypedPartnerNameFiltersByThatName) {
    row("xt", first_, "K1", "张记", -2, -40);
    row("xs", first_, "K2", "李记", 1, 20);
    auto* report = ui::FormRegistry::instance().formAs<TF_Ckrbyb>("TF_Ckrbyb");
    report->runActivation();
    QStringList all = column(*report, 0, "zje");
    // Sorting makes the comparison independent of the report's row order. The values are text, so
    // "-40" comes before "20" because the minus sign sorts before the digits.
    all.sort();
    EXPECT_EQ(all, (QStringList{"-40", "20"}));

    // Typed, not confirmed in the panel: the name it holds is looked for.
    report->dailyPartnerBox->setText("张");
    // QLineEdit::setText emits no textEdited, so the form sees a filled box without a picked
    // partner. One character is enough to find 张记 and to leave 李记 out.
    report->search(0);
    EXPECT_EQ(column(*report, 0, "ghs_name"), QStringList{"张记"});
    report->dailyPartnerBox->setText("无此客户");
    // A name that matches nobody has to empty the list. Falling back to an unfiltered search would
    // show both partners.
    report->search(0);
    EXPECT_TRUE(column(*report, 0, "ghs_name").isEmpty());
}

TEST_F(StockDayMonthTest, TheMonthlyTabOpensOnThisMonthAndTheGoodsBoxesTakeEveryKey) {
    row("cj", "2026-05-31", "S1", "甲供应商", 4, 40);
    row("cj", "2026-06-02", "S1", "甲供应商", 1, 10);
    // Written out here because row() knows only G1. The doubled quote is SQL escaping, so the
    // stored name is 50%果汁's and holds both a percent sign and a quote.
    exec("insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, ck_sn, ghs_sn, ghs_name, "
         "gl_sl, gl_zje, gl_je, gl_taxje, gl_zcb, gl_lr) values ('cj', 'D2', '2026-06-03', 'G2', "
         "'50%果汁''s', 'GZ', '100001', 'S1', '甲供应商', 2, 6, 6, 0, 0, 0)");
    auto* report = ui::FormRegistry::instance().formAs<TF_Rkrbyb>("TF_Rkrbyb");
    // Must come before the activation, which derives the period from this date. With the 15th of
    // June as today the result does not depend on the clock, and the row of 31 May stays outside
    // the month.
    report->setToday(QDate(2026, 6, 15));
    report->runActivation();
    EXPECT_EQ(report->monthBegin(1), "2026-06");
    EXPECT_EQ(report->monthEnd(1), "2026-06");
    report->setCurrentView(1);
    EXPECT_EQ(column(*report, 1, "zje"), (QStringList{"10", "6"}));

    // The characters other boxes refuse are kept and looked for as they stand.
    for (QLineEdit* box : {report->tKey1, report->tKey2}) {
        // QLineEdit::insert passes through the box's validator while setText does not, so only
        // insert can show that these characters are accepted.
        box->clear();
        box->insert("%'");
        EXPECT_EQ(box->text(), "%'");
    }
    // Read as wildcards, "%" would bring both goods and "_" would match any name. Taken literally,
    // "%" occurs only in the name of G2 and "_" in neither, hence the empty list.
    const std::vector<std::pair<QString, QStringList>> cases{
        {"%", {"G2"}}, {"'s", {"G2"}}, {"0%果", {"G2"}}, {"_", {}}, {"矿", {"G1"}}};
    for (const auto& [typed, goods] : cases) {
        SCOPED_TRACE(typed.toStdString());
        // tKey2 filters the monthly tab and tKey1 the daily one. Both go through the same cases
        // because each tab runs a query of its own.
        report->tKey2->setText(typed);
        report->search(1);
        EXPECT_EQ(column(*report, 1, "g_sn"), goods);
        report->tKey1->setText(typed);
        report->search(0);
        EXPECT_EQ(column(*report, 0, "g_sn"), goods);
    }
}

// Each tab has its own partner box beside its period: a customer picked on the monthly tab
// lists there, and the daily tab keeps the box and the rows of its own pick.
TEST_F(StockDayMonthTest, EachTabKeepsThePartnerPickedInItsOwnBox) {
    for (const auto& [code, name, mnemonic] : {std::tuple{"K1", "张记", "ZJ"}, {"K2", "李记", "LJ"}})
        exec("insert into jxc_khxx (kh_sn, kh_name, kh_jm, kh_forbid, ck_sn) values (?, ?, ?, 0, '-1')",
             {code, name, mnemonic});
    row("xs", first_, "K1", "张记", 1, 20);
    row("xs", first_, "K2", "李记", 1, 30);
    auto* report = ui::FormRegistry::instance().formAs<TF_Ckrbyb>("TF_Ckrbyb");
    report->runActivation();
    EXPECT_EQ(report->findChild<QLineEdit*>("tKhName"), report->dailyPartnerBox);
    EXPECT_EQ(report->findChild<QLineEdit*>("tKhName1"), report->monthlyPartnerBox);
    EXPECT_TRUE(report->view(0).page->isAncestorOf(report->dailyPartnerBox));
    EXPECT_TRUE(report->view(1).page->isAncestorOf(report->monthlyPartnerBox));
    // The single box that a form could share between its views stays null here; each tab has its
    // own instead.
    EXPECT_EQ(report->partnerBox, nullptr);

    // Imitates typing and confirming. setText does not emit textEdited, so the signal is sent by
    // hand before the choice is confirmed. Confirming also refreshes the current view: the lists
    // are compared right afterwards without a search.
    auto pick = [&](QLineEdit* box, const QString& typed) {
        box->setText(typed);
        emit box->textEdited(typed);
        report->confirmPartner();
    };
    pick(report->dailyPartnerBox, "ZJ");
    EXPECT_EQ(column(*report, 0, "ghs_name"), QStringList{"张记"});

    report->setCurrentView(1);
    // The pick on the daily tab must not filter this one, so the box is empty and both customers
    // are listed.
    EXPECT_TRUE(report->monthlyPartnerBox->text().isEmpty());
    QStringList both = column(*report, 1, "ghs_name");
    both.sort();
    EXPECT_EQ(both, (QStringList{"张记", "李记"}));
    pick(report->monthlyPartnerBox, "LJ");
    EXPECT_EQ(report->monthlyPartnerBox->text(), "李记");
    EXPECT_EQ(column(*report, 1, "ghs_name"), QStringList{"李记"});

    report->setCurrentView(0);
    EXPECT_EQ(report->dailyPartnerBox->text(), "张记");
    // The code is asked for as well as the text, because the box could show 张记 while the form
    // already held K2 from the other tab.
    EXPECT_EQ(report->partnerCode(0), "K1");
    report->search(0);
    EXPECT_EQ(column(*report, 0, "ghs_name"), QStringList{"张记"});

    // A new activation forgets both.
    report->runActivation();
    EXPECT_TRUE(report->dailyPartnerBox->text().isEmpty());
    EXPECT_TRUE(report->partnerCode(1).isEmpty());
}

// Each statistics screen names its period as its own screen does, and a monthly view reads
// "统计月份：" over the years 1900 to 2100.
TEST_F(StockDayMonthTest, EveryStatisticsScreenNamesItsPeriodAsItsScreenDoes) {
    struct Expected {
        const char* form;
        int view;
        const char* caption; // the dates' caption; empty for a view of months
    };
    const Expected expected[] = {
        {"TF_Rkrbyb", 0, "往来时间："},
        {"TF_Rkrbyb", 1, ""},
        {"TF_Ckrbyb", 0, "往来时间："},
        {"TF_Ckrbyb", 1, ""},
        {"TF_Spcgtj", 0, "采购时间："},
        {"TF_Spcgtj", 2, "采购时间："},
        {"TF_Ywycgtj", 0, "采购时间："},
        {"TF_Ywycgtj", 2, "采购时间："},
        {"TF_Yyfx", 0, "统计时间："},
        {"TF_Yyfx", 1, "查询日期："},
        {"TF_Yyfx", 2, ""},
        {"TF_Jxctj", 0, "查询日期："},
        {"TF_Posxs_Lsz", 0, "查询时间："},
        {"TF_Posxs_Lsz", 1, "查询时间："},
        {"TF_Posxs_Tj", 0, "销售日期："},
    };
    for (const Expected& e : expected) {
        // Names the form and the view in a failure message, since all rows of the table run
        // through the same assertions.
        SCOPED_TRACE(std::string(e.form) + " " + std::to_string(e.view));
        auto* form = dynamic_cast<forms::QueryForm*>(ui::FormRegistry::instance().form(e.form));
        // Stops the whole test at a form that is missing or is no QueryForm, because the next line
        // dereferences the pointer.
        ASSERT_NE(form, nullptr);
        const forms::QueryForm::View& v = form->view(e.view);
        // Looks at the first character: an empty caption begins with the terminating zero and so
        // selects the branch for views of months.
        if (*e.caption) {
            ASSERT_NE(v.periodCaption, nullptr);
            EXPECT_EQ(v.periodCaption->text(), e.caption);
            EXPECT_EQ(v.monthCaption, nullptr);
        } else {
            EXPECT_EQ(v.periodCaption, nullptr); // months only, no dates beside them
            ASSERT_NE(v.monthCaption, nullptr);
            EXPECT_EQ(v.monthCaption->text(), "统计月份：");
            EXPECT_EQ(v.beginYear->minimum(), 1900);
            EXPECT_EQ(v.endYear->maximum(), 2100);
        }
    }
    // The month chart of the business analysis chooses its content under "统计内容：".
    auto* analysis = ui::FormRegistry::instance().formAs<TF_Yyfx>("TF_Yyfx");
    QStringList captions;
    // Searches all levels below the chart for labels, so the caption is found by its text wherever
    // the layout puts it.
    for (const QLabel* label : analysis->monthChart->findChildren<QLabel*>())
        captions << label->text();
    EXPECT_TRUE(captions.contains("统计内容：")) << captions.join(" ").toStdString();
}
} // namespace
