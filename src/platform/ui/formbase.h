#pragma once

#include <QDialog>
#include <QHash>
#include <functional>

class QAbstractButton;
class QShortcut;

namespace ui {

// The base of every form of both programs: a dialog that is made once, kept, and shown
// modally through showModal.
//
// Keys: each bound key clicks its button (when the button is enabled and visible) or runs its
// action, before the focused control sees it. Esc closes the form until it is bound to
// something else (bind it to an empty action to make Esc do nothing). In a dialog Enter moves
// to the next control; in a list form it does nothing of its own.
//
// Handlers named as the forms name them: FormActivate runs each time the form is shown,
// FormCloseQuery may refuse a close, FormClose runs when the form closes.
class FormBase : public QDialog {
    Q_OBJECT
public:
    enum class Kind { Dialog, List };

    explicit FormBase(QWidget* parent = nullptr, Kind kind = Kind::Dialog);

    Kind formKind() const { return kind_; }
    void setFormKind(Kind kind) { kind_ = kind; }

    void bindKey(int key, QAbstractButton* button);
    void bindKey(int key, std::function<void()> action);
    // Presses a bound key as the user would; false when the key is not bound.
    bool pressKey(int key);

    // Closes the form with a result (Rejected unless said otherwise).
    void closeForm(int result = QDialog::Rejected);

    // Runs FormActivate; showModal calls it when tests replace the modal loop.
    void runActivation();

    void done(int result) override;

protected:
    virtual void FormActivate() {}
    virtual bool FormCloseQuery() { return true; }
    virtual void FormClose() {}

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QShortcut* shortcutFor(int key);

    Kind kind_;
    QHash<int, std::function<void()>> actions_;
    QHash<int, QShortcut*> shortcuts_;
};

} // namespace ui
