/*
 * Builds a form for one record from declared fields and moves values between its widgets and a
 * record keyed by column. addField() makes the widget for the declared kind, puts it into the
 * current form column and keeps the pair in fields_, which loading, reading, clearing, checking
 * and the search conditions walk in order of declaration. startGroup(), addGroup() and
 * addFieldColumn() move the place where the next field goes, so the layout follows the order of
 * the calls. OK checks the required fields before acceptRecord(); done() compares the widgets with
 * the snapshot taken on activation and asks before typed changes are lost.
 */
#include "platform/ui/recorddialog.h"

#include "platform/db/like.h"
#include "platform/ui/characterfilter.h"
#include "platform/ui/checktree.h"
#include "platform/ui/combo.h"
#include "platform/ui/controls.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/fitting.h"
#include "platform/ui/messages.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace ui {

using FieldKind = RecordField::Kind;

namespace {
RecordField made(FieldKind kind, const QString& label, const char* name, const QString& column) {
    RecordField field;
    field.kind = kind;
    field.label = label;
    field.objectName = name;
    field.column = column;
    return field;
}
// Tells when the page of fields asks for more room than its area shows (a panel of the page
// shown, rows added), so that the dialog grows rather than scrolling its fields.
class PageGrowth : public QObject {
public:
    // The filter sits on the area's widget, so setWidget() must have run before. As a child of the
    // area, this object is deleted with it.
    PageGrowth(FittingScrollArea* area, std::function<void()> grow)
        : QObject(area), area_(area), grow_(std::move(grow)) {
        area->widget()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::LayoutRequest && !pending_ && area_->isVisible()) {
            pending_ = true;
            // Queued, so that the size hint is read after the layout request has been dealt with.
            // pending_ merges the requests that arrive before the queued call runs; it is cleared
            // before grow_(), so that requests caused by the growing are seen again.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    pending_ = false;
                    const QSize wanted = area_->widget()->sizeHint();
                    const QSize shown = area_->viewport()->size();
                    if (area_->isVisible() &&
                        (wanted.width() > shown.width() || wanted.height() > shown.height()))
                        grow_();
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    FittingScrollArea* area_;
    std::function<void()> grow_;
    bool pending_ = false;
};

} // namespace

RecordField RecordField::text(const QString& label, const char* name, const QString& column, int length) {
    RecordField field = made(FieldKind::Text, label, name, column);
    field.length = length;
    return field;
}
RecordField RecordField::password(const QString& label, const char* name, const QString& column, int length) {
    RecordField field = made(FieldKind::Password, label, name, column);
    field.length = length;
    return field;
}
RecordField RecordField::number(const QString& label, const char* name, const QString& column, int decimals,
                                const QString& format, int length) {
    RecordField field = made(FieldKind::Number, label, name, column);
    field.decimals = decimals;
    field.format = format;
    field.length = length;
    return field;
}
RecordField RecordField::choice(const QString& label, const char* name, const QString& column) {
    return made(FieldKind::Choice, label, name, column);
}
RecordField RecordField::check(const QString& label, const char* name, const QString& column) {
    return made(FieldKind::Check, label, name, column);
}
RecordField RecordField::tree(const QString& label, const char* name, const QString& column) {
    return made(FieldKind::Tree, label, name, column);
}
RecordField RecordField::date(const QString& label, const char* name, const QString& column) {
    return made(FieldKind::Date, label, name, column);
}
RecordField RecordField::memo(const QString& label, const char* name, const QString& column) {
    return made(FieldKind::Memo, label, name, column);
}

// The order of the steps matters: the page must be in the area before PageGrowth asks for
// area_->widget(), and groupColumn_ must exist before startGroup() puts the first group into it.
// The finished dialog has one group with one field column and can take fields at once.
RecordDialog::RecordDialog(QWidget* parent, const char* objectName, const QString& caption,
                           const QString& groupCaption)
    : FormBase(parent) {
    setObjectName(objectName);
    setWindowTitle(caption);
    page_ = new QWidget;
    page_->setObjectName("fieldsPage");
    groupColumns_ = new QHBoxLayout(page_);
    groupColumns_->setContentsMargins(0, 0, 0, 0);
    area_ = new FittingScrollArea(this);
    area_->setObjectName("fieldsArea");
    area_->setWidget(page_);
    new PageGrowth(area_, [this] { refit(); });
    groupColumn_ = new QVBoxLayout;
    groupColumns_->addLayout(groupColumn_, 1);
    startGroup(groupCaption);
    ok_ = makeButton(this, "确定(F5)", "btnOK");
    exit_ = makeButton(this, "取消(Esc)", "btnExit");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(area_, 1);
    layout->addLayout(buttonRow({ok_, exit_}));
    connect(ok_, &QPushButton::clicked, this, &RecordDialog::btnOKClick);
    connect(exit_, &QPushButton::clicked, this, &RecordDialog::btnExitClick);
    bindKey(Qt::Key_F5, ok_);
    bindKey(Qt::Key_Escape, exit_);
}

// Points group_, fieldColumns_ and form_ at the new group, so addField() and addFieldColumn() work
// on it from here on and no longer on the groups before.
void RecordDialog::startGroup(const QString& caption) {
    group_ = new QGroupBox(caption, page_);
    fieldColumns_ = new QHBoxLayout(group_);
    groupColumn_->addWidget(group_, 1);
    addFieldColumn();
}

// The next fields go into this column, beside the earlier ones of the group. forms_ keeps each
// form because placeBeside() and labelOf() have to search them for a field.
QFormLayout* RecordDialog::addFieldColumn() {
    form_ = new QFormLayout;
    fieldColumns_->addLayout(form_, 1);
    forms_.append(form_);
    return form_;
}

// Beside opens a new column of groups, and later groups placed otherwise then go under this one;
// without it the group goes under the last one of the current column.
QGroupBox* RecordDialog::addGroup(const QString& caption, Place place) {
    if (place == Place::Beside) {
        groupColumn_ = new QVBoxLayout;
        groupColumns_->addLayout(groupColumn_, 1);
    }
    startGroup(caption);
    return group_;
}

// Wraps the field and extra in a holder that takes over the field's cell. An unknown name does
// nothing, and extra then keeps the parent it had. fields_ still points at the field's own widget,
// so loading and reading go on as before.
void RecordDialog::placeBeside(const QString& objectName, QWidget* extra) {
    QWidget* widget = field(objectName);
    if (!widget) return;
    for (QFormLayout* form : forms_) {
        int row = -1;
        QFormLayout::ItemRole role;
        form->getWidgetPosition(widget, &row, &role);
        if (row < 0) continue;
        auto* holder = new QWidget(form->parentWidget());
        auto* line = new QHBoxLayout(holder);
        line->setContentsMargins(0, 0, 0, 0);
        // The cell has to be emptied first, as QFormLayout does not put a widget into an occupied
        // one. The row itself stays, so its index still holds for setWidget().
        form->removeWidget(widget);
        line->addWidget(widget, 1);
        line->addWidget(extra);
        form->setWidget(row, role, holder);
        return;
    }
}

void RecordDialog::setButtons(const QString& okCaption, const char* okName, const QString& exitCaption,
                              const char* exitName) {
    ok_->setText(okCaption);
    ok_->setObjectName(okName);
    exit_->setText(exitCaption);
    exit_->setObjectName(exitName);
}

// The kind fixes the widget's class, and clearFields(), loadValues() and valueOf() cast by the
// kind without testing. A new kind, or another class for a kind, has to be changed in all of them
// together.
QWidget* RecordDialog::addField(const RecordField& declared) {
    QWidget* widget = nullptr;
    switch (declared.kind) {
    case FieldKind::Text:
    case FieldKind::Password: {
        auto* edit = new QLineEdit(group_);
        if (declared.length > 0) edit->setMaxLength(declared.length);
        // A box that takes a code of 13 digits (a bar code) shows one whole.
        if (declared.length == 0 || declared.length >= 13)
            edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QString(13, '8')) + 16);
        if (declared.filtered) installCharacterFilter(edit);
        if (declared.kind == FieldKind::Password) edit->setEchoMode(QLineEdit::Password);
        widget = edit;
        break;
    }
    case FieldKind::Number: {
        auto* edit = new CurrencyEdit(group_);
        edit->setDecimalPlaces(declared.decimals);
        if (!declared.format.isEmpty()) edit->setDisplayFormat(declared.format);
        if (declared.length > 0) edit->setMaxLength(declared.length);
        widget = edit;
        break;
    }
    case FieldKind::Choice:
        widget = new QComboBox(group_);
        break;
    case FieldKind::Check:
        widget = new QCheckBox(declared.label, group_);
        break;
    case FieldKind::Tree: {
        auto* tree = new CheckTree(group_);
        tree->setHeaderHidden(true);
        widget = tree;
        break;
    }
    case FieldKind::Date: {
        auto* edit = new QDateEdit(QDate::currentDate(), group_);
        edit->setDisplayFormat("yyyy-MM-dd");
        edit->setCalendarPopup(true);
        widget = edit;
        break;
    }
    case FieldKind::Memo:
        widget = new QPlainTextEdit(group_);
        break;
    }
    widget->setObjectName(declared.objectName);
    // These two span the whole row: the check box carries its caption itself and the tree shows
    // none, so labelOf() answers nullptr for them.
    if (declared.kind == FieldKind::Check || declared.kind == FieldKind::Tree)
        form_->addRow(widget);
    else
        form_->addRow(declared.label, widget);
    fields_.append({declared, widget});
    return widget;
}

// Object names win over columns, because the first pass goes through all fields before the second
// begins. If an earlier field has the column "code" and a later one is named "code", the later one
// is found. Among equal names the first declared counts.
const RecordDialog::Declared* RecordDialog::declared(const QString& name) const {
    for (const Declared& each : fields_)
        if (QString::fromUtf8(each.field.objectName) == name) return &each;
    for (const Declared& each : fields_)
        if (each.field.column == name) return &each;
    return nullptr;
}

QWidget* RecordDialog::field(const QString& objectName) const {
    const Declared* found = declared(objectName);
    return found ? found->widget : nullptr;
}
// These typed getters answer nullptr for an unknown name and also for a field whose widget is of
// another class.
QLineEdit* RecordDialog::textField(const QString& objectName) const {
    return qobject_cast<QLineEdit*>(field(objectName));
}
CurrencyEdit* RecordDialog::numberField(const QString& objectName) const {
    return qobject_cast<CurrencyEdit*>(field(objectName));
}
QPlainTextEdit* RecordDialog::memoField(const QString& objectName) const {
    return qobject_cast<QPlainTextEdit*>(field(objectName));
}
QComboBox* RecordDialog::choiceField(const QString& objectName) const {
    return qobject_cast<QComboBox*>(field(objectName));
}
QCheckBox* RecordDialog::checkField(const QString& objectName) const {
    return qobject_cast<QCheckBox*>(field(objectName));
}
CheckTree* RecordDialog::treeField(const QString& objectName) const {
    return qobject_cast<CheckTree*>(field(objectName));
}

QLabel* RecordDialog::labelOf(const QString& objectName) const {
    QWidget* widget = field(objectName);
    if (!widget) return nullptr;
    for (QFormLayout* form : forms_)
        if (QWidget* label = form->labelForField(widget)) return qobject_cast<QLabel*>(label);
    return nullptr;
}

void RecordDialog::clearFields() {
    for (const Declared& each : fields_) {
        switch (each.field.kind) {
        case FieldKind::Text:
        case FieldKind::Password:
            static_cast<QLineEdit*>(each.widget)->clear();
            break;
        case FieldKind::Number:
            static_cast<CurrencyEdit*>(each.widget)->setValue(0);
            break;
        case FieldKind::Choice: {
            auto* combo = static_cast<QComboBox*>(each.widget);
            combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
            break;
        }
        case FieldKind::Check:
            static_cast<QCheckBox*>(each.widget)->setChecked(false);
            break;
        case FieldKind::Tree:
            static_cast<CheckTree*>(each.widget)->setAllChecked(false);
            break;
        case FieldKind::Date:
            static_cast<QDateEdit*>(each.widget)->setDate(QDate::currentDate());
            break;
        case FieldKind::Memo:
            static_cast<QPlainTextEdit*>(each.widget)->clear();
            break;
        }
    }
}

// A field without a column, or whose column the record lacks, keeps what it shows. Call
// clearFields() first where values of an earlier record must not stay.
void RecordDialog::loadValues(const RecordValues& record) {
    for (const Declared& each : fields_) {
        if (each.field.column.isEmpty() || !record.contains(each.field.column)) continue;
        const QVariant value = record.value(each.field.column);
        switch (each.field.kind) {
        case FieldKind::Text:
        case FieldKind::Password:
            static_cast<QLineEdit*>(each.widget)->setText(value.toString());
            break;
        case FieldKind::Number:
            static_cast<CurrencyEdit*>(each.widget)->setValue(value.toDouble());
            break;
        case FieldKind::Choice:
            selectComboCode(static_cast<QComboBox*>(each.widget), value.toString());
            break;
        case FieldKind::Check: {
            const QString text = value.toString();
            // Empty text, which a null value gives, "0" and "False" in any case clear the tick.
            // Anything else sets it, such as "1", "True" or "2".
            static_cast<QCheckBox*>(each.widget)
                ->setChecked(!text.isEmpty() && text != "0" &&
                             text.compare("False", Qt::CaseInsensitive) != 0);
            break;
        }
        case FieldKind::Tree: {
            auto* tree = static_cast<CheckTree*>(each.widget);
            // The loop below only adds ticks, so those of an earlier record have to go first.
            tree->setAllChecked(false);
            for (const QString& code : value.toStringList())
                tree->setCodeChecked(code, true);
            break;
        }
        case FieldKind::Date:
            static_cast<QDateEdit*>(each.widget)->setDate(value.toDate());
            break;
        case FieldKind::Memo:
            static_cast<QPlainTextEdit*>(each.widget)->setPlainText(value.toString());
            break;
        }
    }
}

// The type of the result follows the kind, for example a bool for a check box and a list of codes
// for a tree. Text and memo are trimmed, while a password comes back exactly as typed, spaces
// included.
QVariant RecordDialog::valueOf(const Declared& each) const {
    switch (each.field.kind) {
    case FieldKind::Text:
        return static_cast<QLineEdit*>(each.widget)->text().trimmed();
    case FieldKind::Password:
        return static_cast<QLineEdit*>(each.widget)->text();
    case FieldKind::Number:
        return static_cast<CurrencyEdit*>(each.widget)->value();
    case FieldKind::Choice:
        return comboCode(static_cast<QComboBox*>(each.widget));
    case FieldKind::Check:
        return static_cast<QCheckBox*>(each.widget)->isChecked();
    case FieldKind::Tree:
        return static_cast<CheckTree*>(each.widget)->checkedCodes();
    case FieldKind::Date:
        return static_cast<QDateEdit*>(each.widget)->date();
    case FieldKind::Memo:
        return static_cast<QPlainTextEdit*>(each.widget)->toPlainText().trimmed();
    }
    return QVariant();
}

RecordValues RecordDialog::values() const {
    RecordValues record;
    for (const Declared& each : fields_)
        if (!each.field.column.isEmpty()) record.insert(each.field.column, valueOf(each));
    return record;
}

QVariant RecordDialog::value(const QString& column) const {
    const Declared* found = declared(column);
    return found ? valueOf(*found) : QVariant();
}

// Zero counts as empty for a number and no tick for a check box, so a required number cannot be 0
// and a required box must be ticked. A password of blanks alone is empty here, although valueOf()
// returns the blanks.
bool RecordDialog::isEmpty(const Declared& each) const {
    const QVariant value = valueOf(each);
    switch (each.field.kind) {
    case FieldKind::Text:
    case FieldKind::Password:
    case FieldKind::Choice:
    case FieldKind::Memo:
        return value.toString().trimmed().isEmpty();
    case FieldKind::Number:
        return value.toDouble() == 0;
    case FieldKind::Check:
        return !value.toBool();
    case FieldKind::Tree:
        return value.toStringList().isEmpty();
    case FieldKind::Date:
        return !value.toDate().isValid();
    }
    return true;
}

// required holds the message itself; a field with none is optional. The first failing field in
// order of declaration gets the focus, which btnOKClick() relies on.
QString RecordDialog::firstRefusal() {
    for (const Declared& each : fields_) {
        if (each.field.required.isEmpty() || !isEmpty(each)) continue;
        each.widget->setFocus();
        return each.field.required;
    }
    return QString();
}

// The focus moves after the message. An empty name is not looked up, as it could match a field
// declared without a column.
void RecordDialog::refuse(const QString& text, const QString& name) {
    showRefusal(text);
    if (QWidget* widget = name.isEmpty() ? nullptr : field(name)) widget->setFocus();
}

// Turns the filled fields into a where text with bound values; an empty field does not narrow the
// search. Fields are joined by "and", the columns of one field by "or": a text on name and code
// plus a ticked box on active give "(lower(name) like ? ... or lower(code) like ? ...) and active
// = 1", with the pattern bound twice. Column names enter the text as they stand; values are bound
// in the order of the question marks.
db::Statement RecordDialog::conditions() const {
    db::Statement where;
    QStringList parts;
    for (const Declared& each : fields_) {
        const RecordField& declared = each.field;
        if (declared.column.isEmpty()) continue;
        const QVariant value = valueOf(each);
        QStringList columns{declared.column};
        columns << declared.alsoColumns;
        QStringList tests;
        switch (declared.kind) {
        case FieldKind::Text:
        case FieldKind::Password: {
            QString text = value.toString().trimmed();
            if (normaliser_) text = normaliser_(text);
            // Inside the switch, continue goes on to the next field, so no empty part gets into
            // parts; break leads to the line that adds the tests.
            if (text.isEmpty()) continue;
            QString pattern = text;
            // The text is lowered here and the column by lower() in the test, so the case of ASCII
            // letters does not matter. Exact keeps the text's case and compares the bare column.
            if (declared.match == RecordField::Match::Contains)
                pattern = db::likeContains(db::lowerAscii(text));
            if (declared.match == RecordField::Match::StartsWith)
                pattern = db::likeStartsWith(db::lowerAscii(text));
            for (const QString& column : columns) {
                tests << (declared.match == RecordField::Match::Exact
                              ? column + " = ?"
                              : "lower(" + column + ") like ? escape '\\'");
                where.bind(pattern);
            }
            break;
        }
        case FieldKind::Choice:
            // An entry with the code -1 adds no test, like one without a code.
            if (value.toString().isEmpty() || value.toString() == "-1") continue;
            for (const QString& column : columns) {
                tests << column + " = ?";
                where.bind(value);
            }
            break;
        case FieldKind::Check:
            // No tick means that both states are wanted, not that the column must be 0.
            if (!value.toBool()) continue;
            for (const QString& column : columns)
                tests << column + " = 1";
            break;
        case FieldKind::Number:
            if (value.toDouble() == 0) continue;
            for (const QString& column : columns) {
                tests << column + " = ?";
                where.bind(value);
            }
            break;
        case FieldKind::Tree: {
            const QStringList codes = value.toStringList();
            if (codes.isEmpty()) continue;
            // One mark per ticked code: three codes give "?, ?, ?". With two columns the codes are
            // bound once for each, six values in all.
            const QString marks = QStringList(codes.size(), "?").join(", ");
            for (const QString& column : columns) {
                tests << column + " in (" + marks + ")";
                for (const QString& code : codes)
                    where.bind(code);
            }
            break;
        }
        case FieldKind::Date:
        case FieldKind::Memo:
            continue;
        }
        // Several tests need the brackets because "and" binds more tightly than "or" in SQL.
        parts << (tests.size() == 1 ? tests.first() : "(" + tests.join(" or ") + ")");
    }
    where.sql = parts.join(" and ");
    // With no field filled the text is empty, so the caller must not put a "where" before it
    // unasked.
    return where;
}

void RecordDialog::btnOKClick() {
    const QString refusal = firstRefusal();
    if (!refusal.isEmpty()) {
        // firstRefusal() has just focused the empty field; it is remembered here and focused again
        // after the message.
        QWidget* focused = focusWidget();
        showRefusal(refusal);
        if (focused) focused->setFocus();
        return;
    }
    if (acceptRecord()) closeForm(QDialog::Accepted);
}

void RecordDialog::showEvent(QShowEvent* event) {
    FormBase::showEvent(event);
    // Spontaneous show events come from the window system, as when a minimised window is restored;
    // the size is fitted only when the program shows the dialog.
    if (!event->spontaneous()) refit();
}

void RecordDialog::btnExitClick() {
    closeForm();
}

// Gives the state as a flat list of texts that done() compares by position. It covers child
// widgets of the kinds tested below, including those a screen added without addField(). One added
// after the snapshot makes the lists differ and so counts as typed.
QStringList RecordDialog::typedState() const {
    QStringList state;
    for (const QWidget* widget : findChildren<QWidget*>()) {
        // A combo's, a date's or a grid's own editors stand for their owner's value.
        bool inner = false;
        for (const QWidget* up = widget->parentWidget(); up && up != this && !inner; up = up->parentWidget())
            inner = qobject_cast<const QComboBox*>(up) || qobject_cast<const QAbstractSpinBox*>(up) ||
                    qobject_cast<const QAbstractItemView*>(up);
        if (inner) continue;
        // Asked before QLineEdit, so that a number is compared by its value and not by its
        // display. Seventeen digits tell any two different doubles apart.
        if (auto* number = qobject_cast<const CurrencyEdit*>(widget))
            state << QString::number(number->value(), 'g', 17);
        else if (auto* text = qobject_cast<const QLineEdit*>(widget))
            state << text->text();
        else if (auto* memo = qobject_cast<const QPlainTextEdit*>(widget))
            state << memo->toPlainText();
        else if (auto* list = qobject_cast<const QComboBox*>(widget))
            state << list->currentText();
        else if (auto* date = qobject_cast<const QDateEdit*>(widget))
            state << date->date().toString(Qt::ISODate);
        else if (auto* tree = qobject_cast<const CheckTree*>(widget))
            state << tree->checkedCodes().join(',');
        else if (auto* box = qobject_cast<const QCheckBox*>(widget))
            state << (box->isChecked() ? "1" : "0");
    }
    return state;
}

// Taken on activation, so that values loaded before it do not count as typed.
void RecordDialog::afterActivation() {
    FormBase::afterActivation();
    opened_ = typedState();
}

// Makes the present state the one done() compares with. Before activation there is no snapshot to
// renew, and afterActivation() will take the first.
void RecordDialog::keepAsOpened() {
    if (opened_) opened_ = typedState();
}

// Asks only when the dialog closes without acceptance, is not in search mode, has a snapshot and
// differs from it. Closing before activation therefore asks nothing.
void RecordDialog::done(int result) {
    const bool typed =
        result != QDialog::Accepted && mode_ != Mode::Search && opened_ && *opened_ != typedState();
    if (typed) {
        // Yes is the dialog's own OK, which closes it when the record is taken.
        bool saved = false;
        const bool mayClose = mayCloseUnsaved(
            "当前单据还未保存，是否保存？",
            [this, &saved] {
                // Clears an Accepted left from before, so that one read after the click comes from
                // this click. If OK is disabled, the result stays Rejected and nothing counts as
                // saved.
                setResult(QDialog::Rejected);
                if (ok_->isEnabled()) ok_->click();
                saved = this->result() == QDialog::Accepted;
                return saved;
            },
            [] {});
        // After a save the click has already closed the dialog, so going on would finish it a
        // second time with the rejecting result. If closing is not allowed, the dialog stays open
        // and keeps its snapshot.
        if (saved || !mayClose) return;
    }
    // Dropped before the base class runs, so that a further done() does not ask again.
    opened_.reset();
    FormBase::done(result);
}

} // namespace ui
