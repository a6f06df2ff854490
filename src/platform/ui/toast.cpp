/*
 * Slides a small frameless window up from below the work area, holds it and slides it back, all
 * driven by one timer. showMessage sets the start position and phase, and each tick of step either
 * moves the window or checks the rest clock. The end of the sinking stops the timer, hides the
 * window and emits finished.
 */
#include "platform/ui/toast.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace ui {

namespace {
constexpr int riseHeight = 100;
}

Toast::Toast(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      label_(new QLabel(this)), timer_(new QTimer(this)) {
    setObjectName("toast");
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    label_->setObjectName("Label1");
    label_->setWordWrap(true);
    label_->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->addWidget(label_);
    setFixedSize(260, riseHeight); // wholly in sight once it has risen
    // Its own colours, readable under any skin.
    setStyleSheet(
        "QWidget#toast { background: #fffbe6; border: 1px solid #c8a951; } QLabel { color: #3a2a00; }");
    timer_->setInterval(1);
    connect(timer_, &QTimer::timeout, this, [this] { step(); });
}

QRect Toast::workArea() const {
    if (workArea_.isValid()) return workArea_;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) return screen->availableGeometry();
    return QRect(0, 0, 1024, 768);
}

void Toast::placeAt(int top) {
    // QRect::right() is the last pixel inside: for an area 1024 wide from 0 it is 1023, so the 260
    // pixel toast covers 763 to 1022.
    const QRect area = workArea();
    // The right edge stays one pixel inside the work area's right edge.
    move(area.right() - width(), top);
}

// A call during a running notice restarts it from below with the new text, and finished is not
// emitted for the interrupted one.
void Toast::showMessage(const QString& text) {
    label_->setText(text);
    placeAt(workArea().bottom() + 1);
    phase_ = Phase::Rising;
    show();
    raise();
    timer_->start();
}

void Toast::step() {
    const int bottom = workArea().bottom() + 1;
    switch (phase_) {
    case Phase::Rising:
        placeAt(y() - speed_);
        // At 2 pixels a tick the 100 are reached after 50 ticks.
        if (bottom - y() >= riseHeight) {
            phase_ = Phase::Resting;
            rest_.start();
        }
        break;
    case Phase::Resting:
        if (rest_.elapsed() >= restMs_) phase_ = Phase::Sinking;
        break;
    case Phase::Sinking:
        placeAt(y() + speed_);
        if (y() >= bottom) {
            timer_->stop();
            phase_ = Phase::Hidden;
            hide();
            // Emitted last, so a slot that calls showMessage starts a new run that nothing here
            // undoes.
            emit finished();
        }
        break;
    case Phase::Hidden:
        timer_->stop();
        break;
    }
}

} // namespace ui
