#include "forms/documentframe.h"

#include <QDateEdit>
#include <QMenu>
#include <QToolButton>

namespace forms {

const char* const documentDateFormat = "yyyy-MM-dd";

QString documentDateText(const QDate& date) {
    return date.toString(documentDateFormat);
}

QToolButton* makeMenuButton(QWidget* parent, const QString& caption, const char* objectName) {
    auto* button = new QToolButton(parent);
    button->setText(caption);
    button->setObjectName(objectName);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setMenu(new QMenu(button));
    return button;
}

QDateEdit* makeDocumentDateEdit(QWidget* parent, const char* objectName) {
    auto* edit = new QDateEdit(parent);
    edit->setObjectName(objectName);
    edit->setDisplayFormat(documentDateFormat);
    edit->setCalendarPopup(true);
    return edit;
}

} // namespace forms
