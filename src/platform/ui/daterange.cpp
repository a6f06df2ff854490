/*
 * Turns a shortcut and a day into a pair of dates, and offers the shortcuts beside two date edits.
 * A click on a button or a menu item ends in applyShortcut, which writes both dates and then asks
 * for the search; setRange and resetToOpeningRange write the dates without asking. The list from
 * dateShortcuts fixes the order of the buttons and menu items, and button() relies on that same
 * order to find one.
 */
#include "platform/ui/daterange.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace ui {

const QList<DateShortcut>& dateShortcuts() {
    static const QList<DateShortcut> all = {
        DateShortcut::Today,         DateShortcut::Yesterday, DateShortcut::DayBeforeYesterday,
        DateShortcut::LastSevenDays, DateShortcut::LastMonth, DateShortcut::ThisMonth,
        DateShortcut::PreviousMonth, DateShortcut::AllTime};
    return all;
}

QString captionOf(DateShortcut shortcut) {
    switch (shortcut) {
    case DateShortcut::Today:
        return "今天(&T)";
    case DateShortcut::Yesterday:
        return "昨天(&U)";
    case DateShortcut::DayBeforeYesterday:
        return "前天(&V)";
    case DateShortcut::LastSevenDays:
        return "最近七天(&W)";
    case DateShortcut::LastMonth:
        return "最近一月(&X)";
    case DateShortcut::ThisMonth:
        return "本月(&Y)";
    case DateShortcut::PreviousMonth:
        return "上月(&Z)";
    case DateShortcut::AllTime:
        return "所有时间(&A)";
    }
    return QString();
}

DateRange rangeOf(DateShortcut shortcut, const QDate& today) {
    // Months are counted from the first, a day that every month has. On 31 March of a leap year
    // this gives 1 March and 1 February, so the previous month runs from 1 to 29 February, the day
    // before 1 March.
    const QDate firstOfMonth(today.year(), today.month(), 1);
    const QDate firstOfPrevious = firstOfMonth.addMonths(-1);
    switch (shortcut) {
    case DateShortcut::Today:
        return {today, today};
    case DateShortcut::Yesterday:
        return {today.addDays(-1), today.addDays(-1)};
    case DateShortcut::DayBeforeYesterday:
        return {today.addDays(-2), today.addDays(-2)};
    case DateShortcut::LastSevenDays:
        // Seven days back, with today added: on the 10th this is the 3rd to the 10th, eight dates
        // with both ends counted.
        return {today.addDays(-7), today};
    case DateShortcut::LastMonth:
        return {firstOfPrevious, today};
    case DateShortcut::ThisMonth:
        return {firstOfMonth, today};
    case DateShortcut::PreviousMonth:
        return {firstOfPrevious, firstOfMonth.addDays(-1)};
    case DateShortcut::AllTime:
        return {QDate(2000, 1, 1), QDate(9999, 12, 31)};
    }
    // Reached only by a value outside the enumerators.
    return {today, today};
}

DateRange openingRange(const QDate& today) {
    return rangeOf(DateShortcut::ThisMonth, today);
}

DateRangeBar::DateRangeBar(QWidget* parent, Style style) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto makeEdit = [this](const QString& name) {
        auto* edit = new QDateEdit(this);
        edit->setObjectName(name);
        edit->setDisplayFormat("yyyy-MM-dd");
        edit->setCalendarPopup(true);
        // The edits clamp a date to these limits, so they must enclose the range of AllTime;
        // otherwise the dates read back would differ from those set.
        edit->setDateRange(QDate(1900, 1, 1), QDate(9999, 12, 31));
        return edit;
    };
    begin_ = makeEdit("dateBegin");
    end_ = makeEdit("dateEnd");
    layout->addWidget(new QLabel("从", this));
    layout->addWidget(begin_);
    layout->addWidget(new QLabel("到", this));
    layout->addWidget(end_);
    if (style == Style::Menu) {
        menuButton_ = new QToolButton(this);
        menuButton_->setObjectName("btnMenu1");
        menuButton_->setText("▼");
        menu_ = new QMenu(this);
        menu_->setObjectName("PopupMenu_Date");
        for (DateShortcut shortcut : dateShortcuts())
            connect(menu_->addAction(captionOf(shortcut)), &QAction::triggered, this,
                    [this, shortcut] { applyShortcut(shortcut); });
        // The menu opens with its corner at the lower left of the button; popup returns at once,
        // and the chosen action reports through its own connection.
        connect(menuButton_, &QToolButton::clicked, this,
                [this] { menu_->popup(menuButton_->mapToGlobal(QPoint(0, menuButton_->height()))); });
        layout->addWidget(menuButton_);
    }
    // In the menu style the loop runs over an empty list, so buttons_ stays empty.
    for (DateShortcut shortcut : style == Style::Menu ? QList<DateShortcut>() : dateShortcuts()) {
        auto* button = new QPushButton(captionOf(shortcut), this);
        button->setAutoDefault(false);
        // The button is reached by Tab, but a click on it leaves the focus where it was.
        button->setFocusPolicy(Qt::TabFocus);
        connect(button, &QPushButton::clicked, this, [this, shortcut] { applyShortcut(shortcut); });
        layout->addWidget(button);
        buttons_ << button;
    }
    layout->addStretch(1);
    // Needs both edits in place. No day has been set yet, so the bar opens by the clock; a later
    // setToday leaves the shown dates alone until the range is reset or a shortcut is applied.
    resetToOpeningRange();
}

// An invalid date in today_ means the clock, which is read at each call, so a bar left open past
// midnight uses the new day.
QDate DateRangeBar::today() const {
    return today_.isValid() ? today_ : QDate::currentDate();
}

QDate DateRangeBar::beginDate() const {
    return begin_->date();
}

QDate DateRangeBar::endDate() const {
    return end_->date();
}

// The edits change one after the other: a slot on the begin date's change signal still reads the
// old end date. The order of the two dates is not checked.
void DateRangeBar::setRange(const DateRange& range) {
    begin_->setDate(range.begin);
    end_->setDate(range.end);
}

void DateRangeBar::resetToOpeningRange() {
    setRange(openingRange(today()));
}

QPushButton* DateRangeBar::button(DateShortcut shortcut) const {
    // The position in the list is the button's index; value() gives nullptr when buttons_ has no
    // such entry.
    return buttons_.value(int(dateShortcuts().indexOf(shortcut)));
}

void DateRangeBar::applyShortcut(DateShortcut shortcut) {
    // Both dates are set before the signal, so that a directly connected search reads the new
    // range.
    setRange(rangeOf(shortcut, today()));
    emit searchRequested();
}

} // namespace ui
