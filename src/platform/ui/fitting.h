#pragma once

#include <QScrollArea>

namespace ui {

// A frameless scroll area that asks for its whole page (and room for a scroll bar), so that a
// form lays out at its natural size when the screen allows and scrolls only when it does not.
class FittingScrollArea : public QScrollArea {
public:
    explicit FittingScrollArea(QWidget* parent = nullptr);
    QSize sizeHint() const override;
};

// True when the form's layout did not fit into the area it was fitted into even at its smallest,
// so that the form base moved the whole content into a scroll area.
bool scrollsWhole(const QWidget& form);

} // namespace ui
