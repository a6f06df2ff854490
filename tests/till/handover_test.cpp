#include "till/handover.h"

#include "business/session.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/formregistry.h"
#include "support/secondprogram.h"
#include "till/posmainform.h"
#include "till/posxs_hb.h"
#include "till/tillforms.h"
#include "tillfixture.h"

#include <QDate>
#include <QDateEdit>
#include <QDateTime>
#include <QLabel>
#include <QThread>
#include <QTimeEdit>

namespace {

// The shift of the last two hours: a cash sale of 100, a bank-card sale of 50, a return of 20, cash in
// 10 and cash out 30, and a sale of 40 hung meanwhile; another cashier's sale and a sale before
// the shift do not count.
class HandOver : public testing_support::TillTest {
protected:
    const QDateTime now = QDateTime::currentDateTime();
    const QString start = now.addSecs(-7200).toString("yyyy-MM-dd HH:mm:ss");
    const QString during = now.addSecs(-3600).toString("yyyy-MM-dd HH:mm:ss");

    void SetUp() override {
        TillTest::SetUp();
        ui::FormRegistry::instance().clear();
        till::registerTillForms();
        const QString cashier = business::session().a_name;
        sale("XS1", 100, 100, 0, cashier, during);
        sale("XS2", 50, 0, 50, cashier, during);
        sale("XT1", -20, -20, 0, cashier, during);
        sale("XS3", 40, 0, 0, cashier, during, "gd");
        sale("XS4", 70, 70, 0, "别人", during);
        sale("XS5", 60, 60, 0, cashier, now.addSecs(-7201).toString("yyyy-MM-dd HH:mm:ss"));
        exec("insert into jxc_crk (gl_djh, crk_rq, crk_je, crk_flag, a_name) values ('RK1', ?, 10, 'r', ?), "
             "('CK1', ?, 30, 'c', ?)",
             {during, cashier, during, cashier});
    }
    void TearDown() override {
        ui::FormRegistry::instance().clear();
        TillTest::TearDown();
    }
    void sale(const QString& number, double due, double cash, double card, const QString& cashier,
              const QString& when, const QString& note = QString()) {
        exec("insert into jxc_posxsd (gl_djh, pos_xsrq, pos_yfje, pos_sfje, pos_xj, pos_yhk, a_name, "
             "pos_note) "
             "values (?, ?, ?, ?, ?, ?, ?, ?)",
             {number, when, due, due, cash, card, cashier, note});
    }
    QString end() const { return QDateTime::currentDateTime().addSecs(60).toString("yyyy-MM-dd HH:mm:ss"); }
};

TEST_F(HandOver, TheCountTakesTheShiftsTakingsReturnsAndCashRecords) {
    const till::HandOverCount c = till::countHandOver(business::session().a_name, start, end());
    EXPECT_DOUBLE_EQ(c.sales, 150);
    EXPECT_DOUBLE_EQ(c.cash, 100);
    EXPECT_DOUBLE_EQ(c.bankCard, 50);
    EXPECT_DOUBLE_EQ(c.returns, -20);
    EXPECT_DOUBLE_EQ(c.cashIn, 10);
    EXPECT_DOUBLE_EQ(c.cashOut, 30);
    EXPECT_DOUBLE_EQ(c.expected(), 110);
}

TEST_F(HandOver, TheFormShowsTheCashToHandInApartFromTheNonCashTakings) {
    const QString cashier = business::session().a_name;
    // A WeChat sale of 30, an Alipay sale of 25 and a return of 5 refunded to the card, beside the
    // card sale of 50: 100 of the expected 160 never reaches the drawer.
    exec(
        "insert into jxc_posxsd (gl_djh, pos_xsrq, pos_yfje, pos_sfje, pos_xj, pos_yhk, pos_wxje, pos_zfbje, "
        "a_name) values ('XS7', ?, 30, 30, 0, 0, 30, 0, ?), ('XS8', ?, 25, 25, 0, 0, 0, 25, ?), "
        "('XT2', ?, -5, -5, 0, -5, 0, 0, ?), ('XS9', ?, 9, 9, 0, 9, 0, 0, '别人')",
        {during, cashier, during, cashier, during, cashier, during});
    const till::HandOverCount c = till::countHandOver(cashier, start, end());
    EXPECT_DOUBLE_EQ(c.nonCash, 100);
    // In the drawer: cash in 10 + cash sales 100 - cash refund 20 - cash out 30.
    EXPECT_DOUBLE_EQ(c.cashDue(), 60);

    auto* form = ui::FormRegistry::instance().formAs<till::TF_Posxs_Hb>("TF_Posxs_Hb");
    business::DialogScope scope{{&business::Session::dialogKey, start}};
    form->runActivation();
    EXPECT_EQ(form->figures.value("jb_yjje")->text(), "160.00")
        << "in the money places, as the counted cash beside";
    EXPECT_EQ(form->lblNonCash->text(), "100.00");
    EXPECT_EQ(form->lblCashDue->text(), "60.00");
    // The proposal stays the whole expected amount.
    EXPECT_DOUBLE_EQ(form->tsjje->value(), 160);
}

TEST_F(HandOver, TheHandOverStoresTheCountAndRecountsWhenTheTakingsMoved) {
    auto* form = ui::FormRegistry::instance().formAs<till::TF_Posxs_Hb>("TF_Posxs_Hb");
    business::DialogScope scope{{&business::Session::dialogKey, start}};
    business::session().dialogResult.clear();
    form->runActivation();
    EXPECT_EQ(form->periodStart(), start);
    EXPECT_EQ(form->figures.value("jb_yjje")->text(), "110.00");
    EXPECT_DOUBLE_EQ(form->tsjje->value(), 110);

    // A sale booked after the count: the confirm counts again and asks again.
    sale("XS6", 5, 5, 0, business::session().a_name, during);
    form->tsjje->setValue(108);
    messages_.answer(true);
    messages_.answer(false);
    form->btnOKClick();
    EXPECT_EQ(value("select count(*) from jxc_poshb"), "0");
    EXPECT_EQ(form->figures.value("jb_xsje")->text(), "155.00");
    EXPECT_TRUE(business::session().dialogResult.isEmpty());

    form->tsjje->setValue(113);
    messages_.answer(true);
    form->btnOKClick();
    EXPECT_EQ(business::session().dialogResult, "1");
    const db::ResultSet row =
        connection().select(db::Statement("select jb_begintime, jb_xsje, jb_xjje, jb_yhkje, jb_thje, "
                                          "jb_rkje, jb_ckje, jb_yjje, jb_sjje, a_name from "
                                          "jxc_poshb"));
    ASSERT_EQ(row.recordCount(), 1);
    QStringList values;
    for (int c = 0; c < row.columnCount(); ++c)
        values << row.textAt(0, c);
    EXPECT_EQ(values.join("|"), start + "|155|105|50|-20|10|30|115|113|" + business::session().a_name);
}

TEST_F(HandOver, TheBackOfficesDatedCashRecordsOfTheShiftsDaysCountOnceAndTheCountedAmountStaysAsTyped) {
    const QString cashier = business::session().a_name;
    const QString day = start.left(10);
    // Entered in the back office on the shift's first day, with the date only.
    exec("insert into jxc_crk (gl_djh, crk_rq, crk_je, crk_flag, a_name) values ('RK2', ?, 7, 'r', ?), "
         "('CK2', ?, 4, 'c', ?), ('RK3', ?, 500, 'r', ?)",
         {day, cashier, day, cashier, QDate::fromString(day, "yyyy-MM-dd").addDays(-1).toString("yyyy-MM-dd"),
          cashier});
    till::HandOverCount c = till::countHandOver(cashier, start, end());
    EXPECT_DOUBLE_EQ(c.cashIn, 17);
    EXPECT_DOUBLE_EQ(c.cashOut, 34);
    EXPECT_DOUBLE_EQ(c.expected(), 113);

    auto* form = ui::FormRegistry::instance().formAs<till::TF_Posxs_Hb>("TF_Posxs_Hb");
    business::DialogScope scope{{&business::Session::dialogKey, start}};
    form->runActivation();
    EXPECT_DOUBLE_EQ(form->tsjje->value(), 113);
    // A sale booked after the count: the confirm counts again, the amount the cashier counted stays.
    sale("XS6", 5, 5, 0, cashier, during);
    form->tsjje->setValue(100);
    messages_.answer(true);
    messages_.answer(true);
    form->btnOKClick();
    EXPECT_EQ(messages_.texts(),
              QStringList({"您确认要换班吗？", "交班期间的款项已有变化，已重新统计，您确认要换班吗？"}));
    EXPECT_DOUBLE_EQ(form->tsjje->value(), 100);
    EXPECT_EQ(rows("select jb_begintime, a_name, jb_xsje, jb_xjje, jb_yhkje, jb_thje, jb_rkje, jb_ckje, "
                   "jb_yjje, jb_sjje from jxc_poshb"),
              start + "/" + cashier + "/155/105/50/-20/17/34/118/100");

    // The next shift of the same day does not count the dated records again.
    const QString next = end();
    exec("insert into jxc_crk (gl_djh, crk_rq, crk_je, crk_flag, a_name) values ('RK4', ?, 1, 'r', ?)",
         {next, cashier});
    c = till::countHandOver(cashier, next,
                            QDateTime::currentDateTime().addSecs(120).toString("yyyy-MM-dd HH:mm:ss"));
    EXPECT_DOUBLE_EQ(c.cashIn, 1);
    EXPECT_DOUBLE_EQ(c.cashOut, 0);
}

TEST_F(HandOver, ADatedCashRecordBookedAfterAHandOverOfItsDayCountsInTheNextShiftOnce) {
    const QString cashier = business::session().a_name;
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    // Shift 1 handed over; then the back office books a cash-out of 40 dated today.
    const till::HandOverCount first = till::countHandOver(cashier, start, during);
    till::recordHandOver(first, cashier, start, during, first.expected(), QString());
    exec("insert into jxc_crk (gl_djh, crk_rq, crk_je, crk_flag, a_name) values ('CK3', ?, 40, 'c', ?)",
         {today, cashier});

    // Shift 2 counts it; after its hand-over, shift 3 does not count it again.
    const QString second = end();
    till::HandOverCount c = till::countHandOver(cashier, during, second);
    EXPECT_DOUBLE_EQ(c.cashOut, 70);
    till::recordHandOver(c, cashier, during, second, c.expected(), QString());
    c = till::countHandOver(cashier, second,
                            QDateTime::currentDateTime().addSecs(120).toString("yyyy-MM-dd HH:mm:ss"));
    EXPECT_DOUBLE_EQ(c.cashOut, 0);
    EXPECT_EQ(rows("select crk_rq, jb_id from jxc_crk where gl_djh = 'CK3'"),
              today + "/" + value("select max(id) from jxc_poshb"));
}

// A sale and a till cash record stamped in the second a hand-over ends count once: in the next
// shift, which starts where that hand-over ended.
TEST_F(HandOver, ASaleInTheHandOversSecondIsCountedInOneShiftOnly) {
    const QString cashier = business::session().a_name;
    const QString handedOver = now.addSecs(-1800).toString("yyyy-MM-dd HH:mm:ss");
    sale("XS10", 7, 7, 0, cashier, handedOver);
    exec("insert into jxc_crk (gl_djh, crk_rq, crk_je, crk_flag, a_name) values ('RK7', ?, 5, 'r', ?)",
         {handedOver, cashier});
    const till::HandOverCount first = till::countHandOver(cashier, start, handedOver);
    till::recordHandOver(first, cashier, start, handedOver, first.expected(), QString());
    const QString next = till::shiftStart(cashier, now.toString("yyyy-MM-dd HH:mm:ss"));
    EXPECT_EQ(next, handedOver);
    const till::HandOverCount second = till::countHandOver(cashier, next, end());
    EXPECT_DOUBLE_EQ(first.sales, 150);
    EXPECT_DOUBLE_EQ(second.sales, 7);
    EXPECT_DOUBLE_EQ(first.cashIn, 10);
    EXPECT_DOUBLE_EQ(second.cashIn, 5);
}

TEST_F(HandOver, AChangedPeriodRecountsButKeepsTheTypedAmount) {
    auto* form = ui::FormRegistry::instance().formAs<till::TF_Posxs_Hb>("TF_Posxs_Hb");
    business::DialogScope scope{{&business::Session::dialogKey, start}};
    form->runActivation();
    ASSERT_DOUBLE_EQ(form->tsjje->value(), 110);
    // The cashier counted 95, then moved the start after the shift's takings.
    form->tsjje->setValue(95);
    const QDateTime later = now.addSecs(-1800);
    form->tstime->setTime(later.time());
    form->tsdate->setDate(later.date());
    EXPECT_EQ(form->figures.value("jb_yjje")->text(), "0.00");
    EXPECT_DOUBLE_EQ(form->tsjje->value(), 95);

    // After F3 the proposal is the count again, and an untouched proposal follows the period.
    form->btnJbtjClick();
    EXPECT_DOUBLE_EQ(form->tsjje->value(), 0);
    form->tsdate->setDate(QDate::fromString(start.left(10), "yyyy-MM-dd"));
    form->tstime->setTime(QTime::fromString(start.mid(11), "HH:mm:ss"));
    EXPECT_EQ(form->figures.value("jb_yjje")->text(), "110.00");
    EXPECT_DOUBLE_EQ(form->tsjje->value(), 110);
}

} // namespace

namespace {

// A second program of the same cashier books a sale while the hand-over asks its question, and
// another while it asks again after counting that one: the count confirmed is no longer the
// shift's, so nothing is stored and the refusal says so.
TEST_F(HandOver, ASaleBookedByAnotherProgramWhileTheQuestionIsOpenStoresNothing) {
    auto* form = ui::FormRegistry::instance().formAs<till::TF_Posxs_Hb>("TF_Posxs_Hb");
    business::DialogScope scope{{&business::Session::dialogKey, start}};
    form->runActivation();
    const auto bookSale = [this](const QString& number) {
        return testing_support::runInSecondProgram(
                   "write",
                   {"insert into jxc_posxsd (gl_djh, pos_xsrq, pos_yfje, pos_sfje, pos_xj, pos_yhk, "
                    "a_name, pos_note) values ('" +
                    number + "', '" + during + "', 5, 5, 5, 0, '" + business::session().a_name + "', '')"})
            .answer;
    };
    QStringList answers;
    messages_.whenAsked([&](const QString&) {
        answers << bookSale("XS66");
        messages_.whenAsked([&](const QString&) { answers << bookSale("XS67"); });
    });
    messages_.answer(true);
    messages_.answer(true);
    messages_.clear();
    form->btnOKClick();
    EXPECT_EQ(answers, QStringList({"ok", "ok"}));
    EXPECT_EQ(value("select count(*) from jxc_poshb"), "0");
    EXPECT_TRUE(business::session().dialogResult.isEmpty());
    EXPECT_TRUE(messages_.texts().contains("交班期间的数据已被其他程序改动，本次交班没有保存，请重新交班！"))
        << messages_.texts().join(" | ").toStdString();
}

} // namespace

namespace {

// The till sells, hands over and ends; a sale is stamped in the hand-over's second; the till
// starts again, sells and hands over: the second shift starts where the first ended, and every
// till sale is in exactly one hand-over.
class HandOverAtTheTill : public testing_support::SalesScreenTest {
protected:
    // Hands over through the screen's 换班; gives the start the form proposed.
    QString handOver() {
        QString proposedStart;
        modals_.onShow("TF_Posxs_Hb", [&](QDialog& dialog) {
            auto& form = static_cast<till::TF_Posxs_Hb&>(dialog);
            form.runActivation();
            proposedStart = form.periodStart();
            messages_.answer(true);
            form.btnOKClick();
        });
        // The till ends after the hand-over.
        messages_.answer(true);
        screen->btnHbClick();
        return proposedStart;
    }
    void startTheTillAgain() {
        ui::FormRegistry::instance().clear();
        till::registerTillForms();
        screen = ui::FormRegistry::instance().formAs<till::TF_PosMainForm>("TF_PosMainForm");
        screen->runActivation();
    }
};

TEST_F(HandOverAtTheTill, ATillRestartedBetweenTwoHandOversCountsEverySaleInOneShift) {
    const QString cashier = business::session().a_name;
    const QString firstSale = sellFourPieces();
    const QString firstStart = handOver();
    ASSERT_EQ(value("select count(*) from jxc_poshb"), "1");
    // Before its first hand-over the cashier's shift starts at the first sale.
    EXPECT_EQ(firstStart, value("select pos_xsrq from jxc_posxsd where gl_djh = ?", {firstSale}));
    const QString firstEnd = value("select jb_endtime from jxc_poshb");
    exec("insert into jxc_posxsd (gl_djh, pos_xsrq, pos_yfje, pos_sfje, pos_xj, pos_yhk, a_name, pos_note) "
         "values ('XS77', ?, 7, 7, 7, 0, ?, '')",
         {firstEnd, cashier});

    startTheTillAgain();
    sellFourPieces();
    // The sales of the moment the count is made in are the next shift's: this one is past them.
    QThread::msleep(1100);
    EXPECT_EQ(handOver(), firstEnd);
    ASSERT_EQ(value("select count(*) from jxc_poshb"), "2");
    EXPECT_EQ(
        value("select count(*) from jxc_posxsd h where coalesce(h.pos_note, '') <> 'gd' and (select "
              "count(*) from jxc_poshb b where b.a_name = h.a_name and h.pos_xsrq >= b.jb_begintime and "
              "h.pos_xsrq < b.jb_endtime) <> 1"),
        "0");
    EXPECT_EQ(value("select count(*) from jxc_posxsd where coalesce(pos_note, '') <> 'gd'"), "3");
    EXPECT_EQ(value("select sum(jb_xsje) from jxc_poshb"),
              value("select sum(pos_yfje) from jxc_posxsd where coalesce(pos_note, '') <> 'gd'"));
}

} // namespace
