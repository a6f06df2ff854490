#pragma once

#include <QDialog>
#include <QHash>
#include <functional>

class QAbstractButton;
class QLineEdit;
class QShortcut;

namespace ui {

// The number of characters a text column stores (0 when the column is not text or unknown).
// The data layer's table layouts answer; the program installs them before forms are made.
using ColumnLength = std::function<int(const QString& table, const QString& column)>;
void installColumnLength(ColumnLength source);
int columnLength(const QString& table, const QString& column);

// The base of every form of both programs: a dialog that is made once, kept, and shown
// modally through showModal.
//
// Keys: each bound key clicks its button (when the button is enabled and visible) or runs its
// action, before the focused control sees it. Esc closes the form until it is bound to
// something else (bind it to an empty action to make Esc do nothing); while a list is open over
// the form (a combo's drop-down, a completer's list, a calendar, a menu) Esc closes the list
// alone. In a dialog Enter moves to the next control; in a list form it does nothing of its own.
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

    // Keeps the form inside an area of the screen: the size the form asks for (its layout's,
    // or what it asked with resize) is bounded by the area, the form's tall pages scroll, and
    // the form moves inside the area. Showing the form fits it into its screen's free area.
    void fitInto(const QRect& area);

    // The text box stores into the column: it takes at most what the column holds (from the
    // table layouts, through the installed column-length source).
    void storesInto(QLineEdit* edit, const QString& table, const QString& column);

protected:
    virtual void FormActivate() {}
    // Runs after FormActivate, once the form shows what it was opened with.
    virtual void afterActivation() {}
    virtual bool FormCloseQuery() { return true; }
    virtual void FormClose() {}

    // Fits the shown form into its screen again, asking anew for its layout's size unless it
    // asked with resize: for a form whose activation shows or hides parts of it.
    void refit();

    void setVisible(bool visible) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QShortcut* shortcutFor(int key);

    Kind kind_;
    QSize askedSize_;
    bool askedByLayout_ = false;
    bool shownOnce_ = false;
    QHash<int, std::function<void()>> actions_;
    QHash<int, QShortcut*> shortcuts_;
};

} // namespace ui
