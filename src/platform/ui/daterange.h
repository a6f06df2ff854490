#pragma once

#include <QDate>
#include <QWidget>

class QDateEdit;
class QMenu;
class QPushButton;
class QToolButton;

namespace ui {

// The date shortcuts of the list forms.
enum class DateShortcut {
    Today,              // "今天(&T)"
    Yesterday,          // "昨天(&U)"
    DayBeforeYesterday, // "前天(&V)"
    LastSevenDays,      // "最近七天(&W)": seven days ago to today
    LastMonth,          // "最近一月(&X)": the first of the previous month to today
    ThisMonth,          // "本月(&Y)": the first of this month to today
    PreviousMonth,      // "上月(&Z)": the whole previous month
    AllTime             // "所有时间(&A)": 2000-01-01 to 9999-12-31
};

struct DateRange {
    QDate begin;
    QDate end;
    bool operator==(const DateRange&) const = default;
};

const QList<DateShortcut>& dateShortcuts();
QString captionOf(DateShortcut shortcut);
DateRange rangeOf(DateShortcut shortcut, const QDate& today);
// A list form opens on the first of this month to today.
DateRange openingRange(const QDate& today);

// The two dates of a list form with the eight shortcuts, as buttons or as the items of a
// drop-down menu beside the dates. A shortcut sets both dates and then asks for the search.
class DateRangeBar : public QWidget {
    Q_OBJECT
public:
    enum class Style { Buttons, Menu };
    explicit DateRangeBar(QWidget* parent = nullptr, Style style = Style::Buttons);

    QDate beginDate() const;
    QDate endDate() const;
    DateRange range() const { return {beginDate(), endDate()}; }
    void setRange(const DateRange& range);
    // Back to the opening range (list forms call it on activation when they want a fresh start).
    void resetToOpeningRange();

    QDateEdit* beginEdit() const { return begin_; }
    QDateEdit* endEdit() const { return end_; }
    QPushButton* button(DateShortcut shortcut) const;       // nullptr in the menu style
    QToolButton* menuButton() const { return menuButton_; } // nullptr in the button style
    QMenu* shortcutMenu() const { return menu_; }

    // What "today" is for the shortcuts; the clock's date unless set (tests).
    void setToday(const QDate& today) { today_ = today; }
    QDate today() const;

    void applyShortcut(DateShortcut shortcut);

signals:
    void searchRequested();

private:
    QDateEdit* begin_;
    QDateEdit* end_;
    QList<QPushButton*> buttons_;
    QToolButton* menuButton_ = nullptr;
    QMenu* menu_ = nullptr;
    QDate today_;
};

} // namespace ui
