#pragma once

#include <QList>

class QLabel;
class QWidget;

namespace ui {

// A caption belongs to its field: once bound, hiding, showing, disabling or enabling the field
// does the same to its caption, so that no caption stands beside an empty place.
//
// The captions are found in the layouts under the widget: a form layout's row label (its field
// the row's widget, or every widget of the row's layout), a caption in a grid layout and the
// cell to its right, a caption ending in "：" in a row and the widget after it, and a unit ("%",
// "元", or a hint) after the box it qualifies. A label's buddy, where set, is its field. Binding twice
// binds once; a caption whose field is hidden when it is bound is hidden.
void bindCaptions(QWidget* root);

// The fields a caption is bound to (empty when it is no bound caption); it is shown while one of
// them is.
QList<QWidget*> captionFields(const QLabel* caption);

// Whether a label reads as a caption: text ending as one ("供  货  商："), or a static text of no
// name (a unit "%", a hint); a named label is one the screen fills, a field.
bool isCaption(const QLabel* label);

} // namespace ui
