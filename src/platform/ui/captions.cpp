/*
 * Walks the layouts under a widget, pairs caption labels with the fields beside them, and watches
 * those fields so that their visibility and enabled state carry over to the label. bindCaptions
 * takes the buddies first and the layouts after them; both go through bind, which skips a label
 * that already has a follower, so the first pairing found wins. The follower lives as a named
 * child of its label, where captionFields finds it again.
 */
#include "platform/ui/captions.h"

#include <QAbstractSpinBox>
#include <QBoxLayout>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace ui {

namespace {

// Follows the fields of one caption; a child of the caption, so it goes with it.
class CaptionFollower : public QObject {
public:
    // The fields are held by weak pointers because one may be destroyed while the caption lives
    // on.
    CaptionFollower(QLabel* caption, const QList<QWidget*>& fields) : QObject(caption), caption_(caption) {
        setObjectName("captionFollower");
        for (QWidget* field : fields) {
            fields_ << field;
            field->installEventFilter(this);
        }
    }

    QList<QWidget*> fields() const {
        QList<QWidget*> alive;
        for (const QPointer<QWidget>& field : fields_)
            if (field) alive << field;
        return alive;
    }

    // The caption is shown, and likewise enabled, when at least one living field is. isHidden and
    // WA_ForceDisabled tell what was set on the field itself, so a form not yet shown or a
    // disabled parent does not count as a hidden or disabled field.
    void follow(bool showing) {
        bool shown = false;
        bool enabled = false;
        for (const QPointer<QWidget>& field : fields_) {
            if (!field) continue;
            shown = shown || !field->isHidden();
            enabled = enabled || !field->testAttribute(Qt::WA_ForceDisabled);
        }
        // With no field left both flags are false, and the caption would be hidden and disabled;
        // it keeps its state instead.
        if (fields().isEmpty()) return;
        // isHidden() == shown means that caption and fields disagree. On binding, showing is false
        // and the caption may only be hidden: one hidden beforehand beside a visible field stays
        // hidden until an event of the field arrives.
        if (caption_->isHidden() == shown && (showing || !shown)) caption_->setVisible(shown);
        if (caption_->testAttribute(Qt::WA_ForceDisabled) == enabled) caption_->setEnabled(enabled);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        // These two come from showing or hiding the field itself, also while its window is not on
        // the screen, so a change made before the form opens is followed too.
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
        case QEvent::EnabledChange:
            follow(true);
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QLabel* caption_;
    QList<QPointer<QWidget>> fields_;
};

// The object name identifies the follower: the class has no Q_OBJECT, so a search by type alone
// would match other QObject children as well.
CaptionFollower* followerOf(const QLabel* caption) {
    return caption ? caption->findChild<CaptionFollower*>("captionFollower", Qt::FindDirectChildrenOnly)
                   : nullptr;
}

// Drops the mnemonic mark and outer blanks, so that "Ta&x: " is read as "Tax:" and still ends as a
// caption.
QString plain(const QString& text) {
    QString shown = text;
    shown.remove('&');
    return shown.trimmed();
}

bool endsAsCaption(const QString& text) {
    const QString shown = plain(text);
    return shown.endsWith(QChar(0xFF1A)) || shown.endsWith(':');
}

// A caption ("税率："), or a static text beside a box (a unit, a hint): a label with text that
// either ends as a caption or has no name of its own (a label a screen fills is named).
QLabel* captionAt(QLayoutItem* item) {
    // The item may be null, as for a form row without a label, and then there is no caption.
    auto* label = item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
    if (!label || plain(label->text()).isEmpty()) return nullptr;
    return endsAsCaption(label->text()) || label->objectName().isEmpty() ? label : nullptr;
}

// The widgets of a layout item that are no captions.
void fieldsOf(QLayoutItem* item, QList<QWidget*>& fields) {
    // Inner layouts are flattened: a row of two edits and an unnamed "%" label yields the two
    // edits. A spacer yields nothing.
    if (!item) return;
    if (QWidget* widget = item->widget()) {
        if (!captionAt(item)) fields << widget;
        return;
    }
    if (QLayout* inner = item->layout())
        for (int i = 0; i < inner->count(); ++i)
            fieldsOf(inner->itemAt(i), fields);
}

bool isEntryBox(const QWidget* widget) {
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const QComboBox*>(widget);
}

void bind(QLabel* caption, const QList<QWidget*>& fields) {
    if (!caption || fields.isEmpty() || followerOf(caption)) return;
    auto* follower = new CaptionFollower(caption, fields);
    // Brings the caption in line at once, since a field hidden before the binding sends no further
    // event.
    follower->follow(false);
}

void bindForm(QFormLayout* form) {
    for (int row = 0; row < form->rowCount(); ++row) {
        QLabel* caption = captionAt(form->itemAt(row, QFormLayout::LabelRole));
        if (!caption) continue;
        QList<QWidget*> fields;
        fieldsOf(form->itemAt(row, QFormLayout::FieldRole), fields);
        bind(caption, fields);
    }
}

// Only a text ending as a caption is bound here; a unit in a grid cell is left alone.
void bindGrid(QGridLayout* grid) {
    for (int i = 0; i < grid->count(); ++i) {
        QLabel* caption = captionAt(grid->itemAt(i));
        if (!caption || !endsAsCaption(caption->text())) continue;
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(i, &row, &column, &rows, &columns);
        QList<QWidget*> fields;
        for (int j = 0; j < grid->count(); ++j) {
            int r = 0, c = 0, rs = 0, cs = 0;
            grid->getItemPosition(j, &r, &c, &rs, &cs);
            // The field must start in the caption's row, right behind its last column: a caption
            // at column 0 spanning two columns takes the item that starts at column 2.
            if (r == row && c == column + columns) fieldsOf(grid->itemAt(j), fields);
        }
        bind(caption, fields);
    }
}

// In a row of "税率：", an edit and "%", the first label binds forward and the last one backward,
// both to the edit. Backward binding needs an entry box directly before the text and is left out
// in vertical boxes, where that box stands above or below the text.
void bindBox(QBoxLayout* box) {
    for (int i = 0; i < box->count(); ++i) {
        QLabel* caption = captionAt(box->itemAt(i));
        if (!caption) continue;
        QList<QWidget*> fields;
        if (endsAsCaption(caption->text())) {
            // The field after the caption; a spacer or another caption there leaves it unbound.
            if (i + 1 < box->count() && !captionAt(box->itemAt(i + 1))) fieldsOf(box->itemAt(i + 1), fields);
        } else if (i > 0 && box->direction() != QBoxLayout::TopToBottom &&
                   box->direction() != QBoxLayout::BottomToTop) {
            // A unit or a hint qualifies the box before it.
            QWidget* before = box->itemAt(i - 1)->widget();
            if (before && isEntryBox(before)) fields << before;
        }
        bind(caption, fields);
    }
}

} // namespace

// The same test as in captionAt, for a label without its layout item; the two must stay in step,
// or buddies and layouts would follow different rules.
bool isCaption(const QLabel* label) {
    return label && !plain(label->text()).isEmpty() &&
           (endsAsCaption(label->text()) || label->objectName().isEmpty());
}

void bindCaptions(QWidget* root) {
    if (!root) return;
    // A label with its buddy set is bound to it before the layouts are read.
    for (QLabel* label : root->findChildren<QLabel*>())
        if (label->buddy() && isCaption(label)) bind(label, {label->buddy()});
    // The search is recursive, so inner layouts come up in their own right: a caption in an inner
    // row, skipped by fieldsOf in the outer layout, is bound when its own row is read.
    QList<QLayout*> layouts = root->findChildren<QLayout*>();
    if (root->layout() && !layouts.contains(root->layout())) layouts.prepend(root->layout());
    for (QLayout* layout : layouts) {
        if (auto* form = qobject_cast<QFormLayout*>(layout))
            bindForm(form);
        else if (auto* grid = qobject_cast<QGridLayout*>(layout))
            bindGrid(grid);
        else if (auto* box = qobject_cast<QBoxLayout*>(layout))
            bindBox(box);
    }
}

QList<QWidget*> captionFields(const QLabel* caption) {
    const CaptionFollower* follower = followerOf(caption);
    return follower ? follower->fields() : QList<QWidget*>();
}

} // namespace ui
