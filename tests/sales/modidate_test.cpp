/*
 * Checks how changing the date in the dialog renumbers a DB document, and how a refused or failed
 * change is undone. Each test starts from a dialog activated with a date ten days back and that
 * day's first number. Setting the date runs the whole reaction at once, so number, messages and
 * errors can be read straight afterwards.
 */
#include "business/session.h"
#include "platform/ui/application.h"
#include "sales/modidate.h"
#include "support/fixture.h"

#include <QDate>
#include <QDateEdit>
#include <QLabel>

namespace {

const QString format = "yyyy-MM-dd";

class DateChangeTest : public testing_support::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // Ten days back leaves room to move a few days on without passing today, which would raise
        // the question about a later date.
        third_ = QDate::currentDate().addDays(-10);
        number_ = "DB" + third_.toString("yyMMdd") + "10001";
        ui::setErrorHandler([this](const std::exception& error) { errors_.append(error.what()); });
        dialog_.gldjh->setText(number_);
        dialog_.dateCg->setDate(third_);
        // Activation comes after number and date are filled in, since it is this pair that a
        // refused or failed change returns to.
        dialog_.runActivation();
    }
    void TearDown() override {
        // The handler captures this fixture, so it is removed before the fixture goes away.
        ui::setErrorHandler({});
        DatabaseTest::TearDown();
    }
    void addLine(const QString& number) {
        connection().exec(db::Statement("insert into jxc_dbsp (gl_djh) values (?)", {number}));
    }
    QString shownDate() const { return dialog_.dateCg->date().toString(format); }

    QDate third_;
    QString number_;
    QStringList errors_;
    sales::TF_ModiDate dialog_;
};

TEST_F(DateChangeTest, ANewDateProposesThatDaysNextNumberAndTheFirstDateGivesTheOwnNumberBack) {
    const QDate fifth = third_.addDays(2);
    // The own number is already stored, so counting that day again would propose 10002; going back
    // to the first date must give 10001 instead. The other day holds 10001, hence 10002 there.
    addLine(number_);
    addLine("DB" + fifth.toString("yyMMdd") + "10001");
    dialog_.dateCg->setDate(fifth);
    EXPECT_EQ(dialog_.gldjh->text(), "DB" + fifth.toString("yyMMdd") + "10002");
    dialog_.dateCg->setDate(third_);
    EXPECT_EQ(dialog_.gldjh->text(), number_);
    EXPECT_TRUE(messages_.texts().isEmpty());
}

TEST_F(DateChangeTest, ALaterDateThanTodayAskedNoKeepsTheRememberedDateAndNumber) {
    const QDate later = QDate::currentDate().addDays(3);
    messages_.answer(false);
    dialog_.dateCg->setDate(later);
    ASSERT_EQ(messages_.texts().size(), 1);
    EXPECT_EQ(messages_.texts()[0], "您选择的日期：" + later.toString(format) +
                                        "，\r\n\r\n大于计算机的当前日期：" +
                                        QDate::currentDate().toString(format) + "，\r\n\r\n确认继续吗？");
    EXPECT_EQ(shownDate(), third_.toString(format));
    EXPECT_EQ(dialog_.gldjh->text(), number_);

    // Confirmed this time; no document exists for that day, so its numbering begins at 10001.
    messages_.answer(true);
    dialog_.dateCg->setDate(later);
    EXPECT_EQ(dialog_.gldjh->text(), "DB" + later.toString("yyMMdd") + "10001");
}

TEST_F(DateChangeTest, ANumberOfAnotherKindKeepsItsNumber) {
    dialog_.gldjh->setText("XH" + third_.toString("yyMMdd") + "10003");
    // Activated again so that the dialog takes up the XH number in place of the one from SetUp.
    dialog_.runActivation();
    dialog_.dateCg->setDate(third_.addDays(1));
    EXPECT_EQ(dialog_.gldjh->text(), "XH" + third_.toString("yyMMdd") + "10003");
}

TEST_F(DateChangeTest, ARenumberingThatFailsIsShownAndPutsTheDateAndNumberBack) {
    // Without the table the next number cannot be looked up, which forces the failure.
    connection().exec(db::Statement("drop table jxc_dbsp", {}));
    dialog_.dateCg->setDate(third_.addDays(2));
    ASSERT_EQ(errors_.size(), 1);
    EXPECT_EQ(shownDate(), third_.toString(format));
    EXPECT_EQ(dialog_.gldjh->text(), number_);
}

TEST_F(DateChangeTest, SaveAcceptsAndEscGivesNoResult) {
    EXPECT_TRUE(dialog_.pressKey(Qt::Key_F5));
    EXPECT_EQ(dialog_.result(), QDialog::Accepted);
    EXPECT_EQ(business::session().dateDialogCaller, "1");
    // Cleared by hand so that the check after Esc shows that leaving this way does not set the
    // mark again.
    business::session().dateDialogCaller.clear();
    dialog_.runActivation();
    dialog_.dateCg->setDate(third_.addDays(1));
    EXPECT_TRUE(dialog_.pressKey(Qt::Key_Escape));
    EXPECT_EQ(dialog_.result(), QDialog::Rejected);
    EXPECT_TRUE(business::session().dateDialogCaller.isEmpty());
}

} // namespace
