#pragma once

#include <QString>
#include <initializer_list>

class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class QWidget;

namespace ui {

// A named button of a form. It never becomes the dialog's default button: Enter moves to the
// next control and the keys of the form base press the buttons.
QPushButton* makeButton(QWidget* parent, const QString& caption, const char* objectName);

// A named button that opens its menu (a drop-down of commands); the screen fills button->menu().
QToolButton* makeMenuButton(QWidget* parent, const QString& caption, const char* objectName);

// A named text field for codes, names and searches: at most maxLength characters, and the
// characters that codes refuse are dropped as they are typed.
QLineEdit* makeCodeEdit(QWidget* parent, const char* objectName, int maxLength);

// A page that may be taller or wider than a small screen allows, in a frameless scroll area
// that takes over its parent: put the area where the page would go (a tab, a layout).
QScrollArea* scrollingPage(QWidget* page);

// The row of a dialog's buttons, right-aligned.
QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons);

} // namespace ui
