/*
 * Keeps one date format for the document forms, so the text made from a date and the editor's
 * display cannot drift apart.
 */
#include "forms/documentframe.h"

#include <QDateEdit>

namespace forms {

const char* const documentDateFormat = "yyyy-MM-dd";

QString documentDateText(const QDate& date) {
    return date.toString(documentDateFormat);
}

QDateEdit* makeDocumentDateEdit(QWidget* parent, const char* objectName) {
    auto* edit = new QDateEdit(parent);
    edit->setObjectName(objectName);
    edit->setDisplayFormat(documentDateFormat);
    edit->setCalendarPopup(true);
    return edit;
}

} // namespace forms
