#include "platform/ui/formbase.h"

#include "platform/ui/captions.h"
#include "platform/ui/fitting.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace ui {

namespace {
ColumnLength& lengthSource() {
    static ColumnLength source;
    return source;
}

const char* const wholeScrollName = "formScroll";

// Moves the form's layout, with the widgets it holds, into a scrolling page.
void scrollWhole(QWidget& form) {
    QLayout* content = form.layout();
    if (!content || scrollsWhole(form)) return;
    auto* page = new QWidget;
    page->setObjectName("formPage");
    page->setLayout(content);
    auto* area = new FittingScrollArea(&form);
    area->setObjectName(wholeScrollName);
    area->setWidget(page);
    auto* outer = new QVBoxLayout(&form);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(area);
    outer->activate();
}

// Keeps a shown form inside the area it was fitted into: once the window manager's frame is known
// (its title bar and borders), and whenever the form grows past the area (a page of its tabs
// asks for more room than the page before).
class AreaKeeper : public QObject {
public:
    explicit AreaKeeper(FormBase* form) : QObject(form), form_(form) {
        form->installEventFilter(this);
        // The frame comes with no event of the form's own: it is looked at for a while after
        // each showing.
        watch_.setInterval(10);
        connect(&watch_, &QTimer::timeout, this, [this] {
            if (++ticks_ >= 60 || !form_->isVisible()) watch_.stop();
            keepInside();
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == form_ && event->type() == QEvent::Show && form_->isWindow()) {
            ticks_ = 0;
            watch_.start();
        }
        if (watched == form_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
            keepInside();
        return false;
    }

private:
    void keepInside() {
        if (pending_ || !form_->isVisible() || !form_->isWindow()) return;
        // A maximized form is the window manager's to place.
        if (form_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return;
        if (!area_.isValid() || area_.contains(form_->frameGeometry())) return;
        pending_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (form_->isVisible() && area_.isValid()) form_->fitInto(area_);
                pending_ = false;
            },
            Qt::QueuedConnection);
    }

public:
    // The area the form was fitted into last (its screen's free area when shown).
    QRect area_;
    // Where the form's middle goes: the middle of the window it opened over.
    QPoint middle_;

private:
    FormBase* form_;
    QTimer watch_;
    int ticks_ = 0;
    bool pending_ = false;
};

// Esc belongs to a list open over a form (a combo's drop-down, a completer's list, a calendar, a
// menu). The list closes itself on the key's shortcut check (a combo's drop-down does), without
// claiming the key; Qt would then run the form's Esc, a window shortcut, and close the form under
// the list with what was typed. The check is passed on as it comes, and the key claimed after.
class ListsKeepEscape : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (passing_ || event->type() != QEvent::ShortcutOverride || !QApplication::activePopupWidget() ||
            static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape)
            return QObject::eventFilter(watched, event);
        passing_ = true;
        QCoreApplication::sendEvent(watched, event);
        passing_ = false;
        event->accept();
        return true;
    }

private:
    bool passing_ = false;
};

void keepEscapeForOpenLists() {
    static QPointer<ListsKeepEscape> installed;
    if (installed || !qApp) return;
    installed = new ListsKeepEscape(qApp);
    qApp->installEventFilter(installed);
}

// The window a form opens over: its parent's, else the window active as it opens; none for the
// form itself or a window out of sight.
QRect openerFrame(const QWidget& form) {
    QWidget* opener = form.parentWidget() ? form.parentWidget()->window() : QApplication::activeWindow();
    if (!opener || opener == &form || !opener->isVisible() || opener->isMinimized()) return QRect();
    return opener->frameGeometry();
}

// Fits the form into the area with its middle where it belongs.
void placeInTheMiddle(FormBase& form, const QRect& area) {
    form.fitInto(area);
    if (form.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return;
    auto* keeper = form.findChild<AreaKeeper*>(QString(), Qt::FindDirectChildrenOnly);
    QRect placed = form.frameGeometry();
    placed.moveCenter(keeper && !keeper->middle_.isNull() ? keeper->middle_ : area.center());
    form.move(placed.topLeft());
    form.fitInto(area);
}

} // namespace

bool scrollsWhole(const QWidget& form) {
    return form.findChild<QScrollArea*>(wholeScrollName, Qt::FindDirectChildrenOnly) != nullptr;
}

void installColumnLength(ColumnLength source) {
    lengthSource() = std::move(source);
}

int columnLength(const QString& table, const QString& column) {
    return lengthSource() ? lengthSource()(table, column) : 0;
}

FittingScrollArea::FittingScrollArea(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
}

QSize FittingScrollArea::sizeHint() const {
    if (!widget()) return QScrollArea::sizeHint();
    // Room for both scroll bars: a bar that appears on a narrow screen covers no field.
    const int frame = 2 * frameWidth();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return widget()->sizeHint() + QSize(frame + bar, frame + bar);
}

FormBase::FormBase(QWidget* parent, Kind kind) : QDialog(parent), kind_(kind) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    new AreaKeeper(this);
    keepEscapeForOpenLists();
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
    bindCaptions(this);
    FormActivate();
    afterActivation();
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
    if (auto* keeper = findChild<AreaKeeper*>(QString(), Qt::FindDirectChildrenOnly)) keeper->area_ = area;
    // Pages filled after they were laid out (a scrolling page's groups) tell their new size
    // through posted layout requests: the size asked for counts them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (!askedSize_.isValid()) {
        if (!shownOnce_) askedByLayout_ = !testAttribute(Qt::WA_Resized);
        askedSize_ = askedByLayout_ ? sizeHint() : size();
    }
    // The window manager's frame is known once the window is mapped; before that a title bar's
    // height is kept free.
    QSize frame = frameGeometry().size() - size();
    if (frame.isEmpty() && isWindow() && !windowFlags().testFlag(Qt::FramelessWindowHint))
        frame = QSize(0, 32);
    const QSize room = area.size() - frame;
    // A form whose layout cannot shrink into the room scrolls as a whole rather than growing
    // past the screen's edge.
    const QSize least = minimumSizeHint();
    if (least.width() > room.width() || least.height() > room.height()) scrollWhole(*this);
    const QSize wanted = askedSize_.boundedTo(room).expandedTo(minimumSizeHint()).boundedTo(room);
    if (wanted != size()) resize(wanted);
    QRect placed = frameGeometry();
    if (placed.right() > area.right()) placed.moveRight(area.right());
    if (placed.bottom() > area.bottom()) placed.moveBottom(area.bottom());
    if (placed.left() < area.left()) placed.moveLeft(area.left());
    if (placed.top() < area.top()) placed.moveTop(area.top());
    if (placed.topLeft() != frameGeometry().topLeft()) move(placed.topLeft());
}

void FormBase::setVisible(bool visible) {
    // Showing a window that was never resized sizes it to its layout: whether the form asked
    // with resize is known only before that.
    if (visible && !shownOnce_) {
        shownOnce_ = true;
        askedByLayout_ = !testAttribute(Qt::WA_Resized);
    }
    QDialog::setVisible(visible);
}

void FormBase::refit() {
    if (!isVisible() || !isWindow()) return;
    if (askedByLayout_) askedSize_ = QSize();
    // A scrolling page that changed asks its area for its new size only when told.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (FittingScrollArea* area : findChildren<FittingScrollArea*>())
        area->updateGeometry();
    QScreen* shown = screen();
    if (!shown) return;
    // Placed anew in the middle: the size it was placed with has changed.
    placeInTheMiddle(*this, shown->availableGeometry());
}

void FormBase::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Before the activation shows or hides fields: their captions follow them.
    if (!event->spontaneous()) bindCaptions(this);
    // Each showing opens in the middle of the window it opens over (of the screen when none), as
    // large as it asks and inside the screen's free area.
    if (!event->spontaneous() && isWindow())
        if (QScreen* shown = screen()) {
            const QRect opener = openerFrame(*this);
            if (auto* keeper = findChild<AreaKeeper*>(QString(), Qt::FindDirectChildrenOnly))
                keeper->middle_ = opener.isValid() ? opener.center() : QPoint();
            placeInTheMiddle(*this, shown->availableGeometry());
        }
    if (!event->spontaneous()) {
        FormActivate();
        afterActivation();
    }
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
