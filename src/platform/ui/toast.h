#pragma once

#include <QElapsedTimer>
#include <QRect>
#include <QWidget>

class QLabel;
class QTimer;

namespace ui {

// A notice that rises 100 pixels at the bottom right of the work area (the screen without the
// task bar), rests, sinks out of sight and closes; it takes no input.
class Toast : public QWidget {
    Q_OBJECT
public:
    enum class Phase { Hidden, Rising, Resting, Sinking };

    explicit Toast(QWidget* parent = nullptr);

    void showMessage(const QString& text);
    QLabel* label() const { return label_; }
    Phase phase() const { return phase_; }

    // The rest lasts until more than two whole seconds have passed (3000 ms).
    void setRestMilliseconds(int milliseconds) { restMs_ = milliseconds; }
    // The area it moves in; the primary screen's available area unless set.
    void setWorkArea(const QRect& area) { workArea_ = area; }
    QRect workArea() const;

signals:
    void finished();

private:
    void step();
    void placeAt(int top);

    QLabel* label_;
    QTimer* timer_;
    QElapsedTimer rest_;
    Phase phase_ = Phase::Hidden;
    int restMs_ = 3000;
    int speed_ = 2;
    QRect workArea_;
};

} // namespace ui
