#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QPixmap>

class QTimer;

namespace ui {

// The height of the lower detail panels of a document or query form: fixed while the form is at
// most 650 pixels high, above that the half of what the form has beyond `reserve`, rounded down.
// The grid in such a panel is the panel less its caption strip of 36 pixels.
struct LowerPanelRule {
    int fixedHeight = 245;
    int reserve = 260;
    int panelHeight(int formHeight) const {
        return formHeight <= 650 ? fixedHeight : (formHeight - reserve) / 2;
    }
    int gridHeight(int formHeight) const { return panelHeight(formHeight) - 36; }
};

// A button drawn as a picture (the main window's function buttons), optionally with a text
// under it; it lightens under the mouse and darkens while pressed.
class PictureButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit PictureButton(QWidget* parent = nullptr);
    void setPicture(const QPixmap& picture);
    const QPixmap& picture() const { return picture_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QPixmap picture_;
    bool hovered_ = false;
};

// One pane of a status bar: a framed text; clicking it emits clicked().
class StatusPane : public QLabel {
    Q_OBJECT
public:
    explicit StatusPane(QWidget* parent = nullptr);
    explicit StatusPane(const QString& text, QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// A status pane showing the date and time, updated every second.
class ClockPane : public StatusPane {
    Q_OBJECT
public:
    explicit ClockPane(QWidget* parent = nullptr);

private:
    void tick();
    QTimer* timer_;
};

} // namespace ui
