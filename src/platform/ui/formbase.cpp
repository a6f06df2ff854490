#include "platform/ui/formbase.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>

namespace ui {

namespace {
ColumnLength& lengthSource() {
    static ColumnLength source;
    return source;
}
} // namespace

void installColumnLength(ColumnLength source) {
    lengthSource() = std::move(source);
}

int columnLength(const QString& table, const QString& column) {
    return lengthSource() ? lengthSource()(table, column) : 0;
}

FormBase::FormBase(QWidget* parent, Kind kind) : QDialog(parent), kind_(kind) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    bindKey(Qt::Key_Escape, [this] { closeForm(); });
}

QShortcut* FormBase::shortcutFor(int key) {
    auto found = shortcuts_.find(key);
    if (found != shortcuts_.end()) return found.value();
    auto* shortcut = new QShortcut(QKeySequence(key), this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [this, key] { pressKey(key); });
    shortcuts_.insert(key, shortcut);
    return shortcut;
}

void FormBase::bindKey(int key, QAbstractButton* button) {
    QPointer<QAbstractButton> guarded(button);
    bindKey(key, [guarded] {
        if (guarded && guarded->isEnabled() && guarded->isVisibleTo(guarded->window())) guarded->click();
    });
}

void FormBase::bindKey(int key, std::function<void()> action) {
    actions_.insert(key, std::move(action));
    shortcutFor(key);
}

bool FormBase::pressKey(int key) {
    auto found = actions_.find(key);
    if (found == actions_.end()) return false;
    if (found.value()) found.value()();
    return true;
}

void FormBase::closeForm(int result) {
    done(result);
}

void FormBase::runActivation() {
    FormActivate();
}

void FormBase::done(int result) {
    if (!FormCloseQuery()) return;
    FormClose();
    QDialog::done(result);
}

void FormBase::storesInto(QLineEdit* edit, const QString& table, const QString& column) {
    const int length = columnLength(table, column);
    if (edit && length > 0) edit->setMaxLength(length);
}

void FormBase::fitInto(const QRect& area) {
    if (!askedSize_.isValid()) askedSize_ = testAttribute(Qt::WA_Resized) ? size() : sizeHint();
    // The window manager's frame is known once the window is mapped; before that a title bar's
    // height is kept free.
    QSize frame = frameGeometry().size() - size();
    if (frame.isEmpty() && isWindow() && !windowFlags().testFlag(Qt::FramelessWindowHint))
        frame = QSize(0, 32);
    const QSize room = area.size() - frame;
    const QSize wanted = askedSize_.boundedTo(room).expandedTo(minimumSizeHint());
    if (wanted != size()) resize(wanted);
    QRect placed = frameGeometry();
    if (placed.right() > area.right()) placed.moveRight(area.right());
    if (placed.bottom() > area.bottom()) placed.moveBottom(area.bottom());
    if (placed.left() < area.left()) placed.moveLeft(area.left());
    if (placed.top() < area.top()) placed.moveTop(area.top());
    if (placed.topLeft() != frameGeometry().topLeft()) move(placed.topLeft());
}

void FormBase::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous() && isWindow())
        if (QScreen* shown = screen()) fitInto(shown->availableGeometry());
    if (!event->spontaneous()) FormActivate();
}

void FormBase::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && event->modifiers() == Qt::NoModifier) {
        if (kind_ == Kind::Dialog) focusNextChild();
        event->accept();
        return;
    }
    // Esc is a bound key; QDialog's own Esc handling would close past the binding.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void FormBase::closeEvent(QCloseEvent* event) {
    // done() asks FormCloseQuery, runs FormClose and hides; close() thus works like closeForm(),
    // also while a test drives the form without showing it.
    event->ignore();
    done(QDialog::Rejected);
}

} // namespace ui
