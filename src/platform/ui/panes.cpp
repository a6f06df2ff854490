/*
 * Small widgets for the main window and status bars: a button painted from a picture, a clickable
 * framed label and a clock built on that label. The button repaints itself when its picture or
 * hover state changes, and the clock rewrites its text from a timer.
 */
#include "platform/ui/panes.h"

#include <QDateTime>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace ui {

PictureButton::PictureButton(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void PictureButton::setPicture(const QPixmap& picture) {
    picture_ = picture;
    // The size hint depends on the picture, so the layout has to ask for it again.
    updateGeometry();
    update();
}

QSize PictureButton::sizeHint() const {
    // Without a picture 64 by 64 is assumed. A caption adds its line height plus 4 and may widen
    // the button: a 48 by 48 picture with a 16 pixel font asks for a height of 68.
    QSize size = picture_.isNull() ? QSize(64, 64) : picture_.deviceIndependentSize().toSize();
    if (!text().isEmpty()) size += QSize(0, fontMetrics().height() + 4);
    return size.expandedTo(QSize(fontMetrics().horizontalAdvance(text()) + 8, 0));
}

// The caption strip is taken off the bottom first and the picture fitted into the rest. The hover
// and pressed tints cover the whole button, so the caption is drawn last to stay untinted.
void PictureButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QRect area = rect();
    QRect textArea;
    if (!text().isEmpty()) {
        const int textHeight = fontMetrics().height() + 4;
        textArea = QRect(0, height() - textHeight, width(), textHeight);
        area.setBottom(textArea.top() - 1);
    }
    if (!picture_.isNull()) {
        const QSize fitted = picture_.size().scaled(area.size(), Qt::KeepAspectRatio);
        const QRect target(area.center() - QPoint(fitted.width() / 2, fitted.height() / 2), fitted);
        painter.setOpacity(isEnabled() ? 1.0 : 0.4);
        painter.drawPixmap(target.translated(isDown() ? QPoint(1, 1) : QPoint()), picture_);
        painter.setOpacity(1.0);
    }
    if (hovered_ && isEnabled()) painter.fillRect(rect(), QColor(255, 255, 255, isDown() ? 0 : 40));
    if (isDown()) painter.fillRect(rect(), QColor(0, 0, 0, 40));
    if (!textArea.isNull()) {
        // The caption lies on the parent's background, not on a button face.
        painter.setPen(
            palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        painter.drawText(textArea, Qt::AlignCenter, text());
    }
}

void PictureButton::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void PictureButton::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

StatusPane::StatusPane(QWidget* parent) : StatusPane(QString(), parent) {}

StatusPane::StatusPane(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setMargin(2);
}

void StatusPane::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing outside the pane cancels the click, as with an ordinary button.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
    QLabel::mouseReleaseEvent(event);
}

ClockPane::ClockPane(QWidget* parent) : StatusPane(parent), timer_(new QTimer(this)) {
    connect(timer_, &QTimer::timeout, this, [this] { tick(); });
    timer_->start(1000);
    // Fills in the time at once; the first timeout comes a second later.
    tick();
}

void ClockPane::tick() {
    setText(QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss"));
}

} // namespace ui
