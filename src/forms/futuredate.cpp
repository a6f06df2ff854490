/*
 * Asks before a date later than today is kept in a date box, and remembers the last accepted date
 * so that a No can put it back.
 */
#include "forms/futuredate.h"

#include "platform/ui/messages.h"

#include <QDateEdit>

namespace forms {

QString futureDateQuestion(const QDate& chosen, const QDate& today) {
    return "您选择的日期：" + chosen.toString("yyyy-MM-dd") + "，" + "\r\n\r\n" + "大于计算机的当前日期：" +
           today.toString("yyyy-MM-dd") + "，" + "\r\n\r\n" + "确认继续吗？";
}

FutureDateGuard::FutureDateGuard(QDateEdit* edit) : QObject(edit), edit_(edit), accepted_(edit->date()) {
    connect(edit, &QDateEdit::editingFinished, this, [this] { check(); });
}

void FutureDateGuard::accept() {
    accepted_ = edit_->date();
}

bool FutureDateGuard::check() {
    const QDate today = today_.isValid() ? today_ : QDate::currentDate();
    const QDate chosen = edit_->date();
    // A date up to today also replaces the accepted one, so returning to a future date accepted
    // earlier asks again.
    if (chosen == accepted_ || chosen <= today) {
        accepted_ = chosen;
        return true;
    }
    if (ui::askYesNo(futureDateQuestion(chosen, today))) {
        accepted_ = chosen;
        return true;
    }
    edit_->setDate(accepted_);
    return false;
}

} // namespace forms
