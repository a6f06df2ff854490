#pragma once

#include <QString>
#include <initializer_list>

class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace ui {

// A named button of a form. It never becomes the dialog's default button: Enter moves to the
// next control and the keys of the form base press the buttons.
QPushButton* makeButton(QWidget* parent, const QString& caption, const char* objectName);

// A named text field for codes, names and searches: at most maxLength characters, and the
// characters that codes refuse are dropped as they are typed.
QLineEdit* makeCodeEdit(QWidget* parent, const char* objectName, int maxLength);

// The row of a dialog's buttons, right-aligned.
QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons);

} // namespace ui
