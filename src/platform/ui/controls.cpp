/*
 * Builds small widgets that forms share, configured so that the caller only places and connects
 * them. The parent handed in owns the widget, while the button row has no owner until the caller
 * puts it into a layout.
 */
#include "platform/ui/controls.h"

#include "platform/ui/characterfilter.h"
#include "platform/ui/fitting.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

namespace ui {

QPushButton* makeButton(QWidget* parent, const QString& caption, const char* objectName) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    button->setAutoDefault(false);
    return button;
}

QToolButton* makeMenuButton(QWidget* parent, const QString& caption, const char* objectName) {
    auto* button = new QToolButton(parent);
    button->setText(caption);
    button->setObjectName(objectName);
    // A click opens the menu at once, without a delay or a separate arrow.
    button->setPopupMode(QToolButton::InstantPopup);
    button->setMenu(new QMenu(button));
    return button;
}

QLineEdit* makeCodeEdit(QWidget* parent, const char* objectName, int maxLength) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setMaxLength(maxLength);
    installCharacterFilter(edit);
    return edit;
}

QScrollArea* scrollingPage(QWidget* page) {
    // The area must be created before setWidget, which moves the page into it: afterwards the
    // page's former parent could no longer be read from the page.
    auto* area = new FittingScrollArea(page->parentWidget());
    // The name is taken over now, so the page needs its own name first: "pageA" gives
    // "pageAScroll".
    area->setObjectName(page->objectName() + "Scroll");
    area->setWidget(page);
    return area;
}

QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons) {
    auto* row = new QHBoxLayout;
    // The stretch comes first and takes the spare width, which pushes the buttons to the right in
    // the order given.
    row->addStretch();
    for (QPushButton* button : buttons)
        row->addWidget(button);
    return row;
}

} // namespace ui
