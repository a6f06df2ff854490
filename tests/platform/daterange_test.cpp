/*
 * Checks the date shortcuts at two levels: as a calculation from a given day, and as buttons on
 * the bar that applies them. A table of fixed days goes through rangeOf, then a click is followed
 * to the bar's dates and its search signal. Both tests supply today themselves, so the results do
 * not depend on the clock.
 */
#include "platform/ui/daterange.h"

#include <QDateEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using ui::DateRange;
using ui::DateShortcut;

namespace {

// A text that is no real day gives an invalid QDate, not an error.
QDate d(const char* text) {
    return QDate::fromString(text, "yyyy-MM-dd");
}

TEST(DateShortcutsTest, RangesAcrossMonthAndYearBoundaries) {
    struct Case {
        DateShortcut shortcut;
        const char* today;
        const char* begin;
        const char* end;
    };
    // LastMonth runs from the first of the previous month up to today, PreviousMonth stops at that
    // month's end: on 2024-03-31 they end on 03-31 and 02-29. LastSevenDays goes back seven days,
    // so it spans eight dates counting both ends.
    const Case cases[] = {
        {DateShortcut::Today, "2024-05-17", "2024-05-17", "2024-05-17"},
        {DateShortcut::Yesterday, "2024-03-01", "2024-02-29", "2024-02-29"},
        {DateShortcut::Yesterday, "2024-01-01", "2023-12-31", "2023-12-31"},
        {DateShortcut::DayBeforeYesterday, "2023-03-01", "2023-02-27", "2023-02-27"},
        {DateShortcut::LastSevenDays, "2024-01-03", "2023-12-27", "2024-01-03"},
        {DateShortcut::LastMonth, "2024-01-15", "2023-12-01", "2024-01-15"},
        {DateShortcut::LastMonth, "2024-03-31", "2024-02-01", "2024-03-31"},
        {DateShortcut::ThisMonth, "2024-01-01", "2024-01-01", "2024-01-01"},
        {DateShortcut::ThisMonth, "2024-02-29", "2024-02-01", "2024-02-29"},
        {DateShortcut::PreviousMonth, "2024-01-10", "2023-12-01", "2023-12-31"},
        {DateShortcut::PreviousMonth, "2024-03-31", "2024-02-01", "2024-02-29"},
        {DateShortcut::PreviousMonth, "2023-03-01", "2023-02-01", "2023-02-28"},
        {DateShortcut::AllTime, "2024-05-17", "2000-01-01", "9999-12-31"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::rangeOf(c.shortcut, d(c.today)), (DateRange{d(c.begin), d(c.end)}))
            << ui::captionOf(c.shortcut).toStdString() << " on " << c.today;
    EXPECT_EQ(ui::openingRange(d("2024-01-01")), (DateRange{d("2024-01-01"), d("2024-01-01")}));
}

TEST(DateRangeBarTest, OpensOnThisMonthAndAShortcutSetsBothDatesThenAsksForTheSearch) {
    ui::DateRangeBar bar;
    // The day is set first because the reset derives the range from it.
    bar.setToday(d("2024-01-10"));
    bar.resetToOpeningRange();
    EXPECT_EQ(bar.range(), (DateRange{d("2024-01-01"), d("2024-01-10")}));
    QStringList captions;
    for (DateShortcut shortcut : ui::dateShortcuts())
        captions << bar.button(shortcut)->text();
    EXPECT_EQ(captions, QStringList({"今天(&T)", "昨天(&U)", "前天(&V)", "最近七天(&W)", "最近一月(&X)",
                                     "本月(&Y)", "上月(&Z)", "所有时间(&A)"}));
    int searches = 0;
    QObject::connect(&bar, &ui::DateRangeBar::searchRequested, [&] {
        ++searches;
        // The search runs on the new dates.
        EXPECT_EQ(bar.beginDate(), d("2023-12-01"));
    });
    // The slot runs inside click(), so the count is final on the next line.
    bar.button(DateShortcut::PreviousMonth)->click();
    EXPECT_EQ(searches, 1);
    EXPECT_EQ(bar.endEdit()->date(), d("2023-12-31"));
}

} // namespace
