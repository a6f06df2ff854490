#pragma once

#include <QDate>
#include <QObject>
#include <QString>

class QDateEdit;

namespace forms {

// "您选择的日期：…大于计算机的当前日期：…确认继续吗？"
QString futureDateQuestion(const QDate& chosen, const QDate& today);

// The question a document date later than today needs: when the operator leaves the date box
// (or the dialog saves) with such a date not accepted before, it asks; No puts the date accepted
// before back. Dates the form sets itself are accepted through accept().
class FutureDateGuard : public QObject {
    Q_OBJECT
public:
    explicit FutureDateGuard(QDateEdit* edit);

    // The date as it stands counts as accepted (after the form filled the box).
    void accept();
    // Asks when needed; false when the operator said No (the accepted date is back).
    bool check();

    // What "today" is (tests set it).
    void setToday(const QDate& today) { today_ = today; }

private:
    QDateEdit* edit_;
    QDate accepted_;
    QDate today_;
};

} // namespace forms
