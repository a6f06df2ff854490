/*
 * Shows messages and questions, and turns the user's choice into a plain result. Each request
 * tries three routes in order: an installed sink, a warning in the log when no QApplication
 * exists, and last a modal box. The log route gives the cautious answer to a question: No, Cancel
 * or no value. The sink is one pointer shared by all the functions here.
 */
#include "platform/ui/messages.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace ui {

namespace {
// Not owned: whoever installs a sink keeps it alive until another one or nullptr takes its place.
MessageSink* sink = nullptr;

// A box with a short text is narrower than its title needs, and the window manager cuts the
// title ("系…"). The box takes the title's width plus room for the title bar's own buttons.
// Setting the icon or the buttons lays the box out anew, so this comes last.
void widenForTitle(QMessageBox& box) {
    const int wanted = box.fontMetrics().horizontalAdvance(box.windowTitle()) + titleBarAllowance;
    // QMessageBox sizes itself from its grid layout, so a minimum width on the box would not hold.
    // An empty spacer in a new last row, spanning all columns, forces the width instead: a title
    // 60 pixels wide gives 60 + 160 = 220.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
                      grid->rowCount(), 0, 1, grid->columnCount());
    else
        box.setMinimumWidth(wanted);
}

// Returns true only for Yes when the kind is a question. The other kinds return true once their
// box is closed, a value their callers drop.
bool present(MessageKind kind, const QString& text) {
    const QString title = titleOf(kind);
    if (sink) return sink->show(kind, title, text);
    // Widgets need a QApplication; with a bare QCoreApplication, or none at all, the cast gives
    // null and the text goes to the log.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        qWarning("%s: %s", qPrintable(title), qPrintable(text));
        return false;
    }
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(title);
    box.setText(text);
    switch (kind) {
    case MessageKind::Info:
        box.setIcon(QMessageBox::Information);
        break;
    case MessageKind::Refusal:
        box.setIcon(QMessageBox::Warning);
        break;
    case MessageKind::Plain:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case MessageKind::Question:
        box.setIcon(QMessageBox::Question);
        // The buttons must be set before button() is called, since it returns null for a button
        // the box does not have.
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.button(QMessageBox::Yes)->setText("是(&Y)");
        box.button(QMessageBox::No)->setText("否(&N)");
        // No is both the default and the escape button, so a stray Enter or Esc does not confirm
        // anything.
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        widenForTitle(box);
        // Questions return here; the other kinds leave the switch and share the single OK button
        // below.
        return box.exec() == QMessageBox::Yes;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.button(QMessageBox::Ok)->setText("确定");
    widenForTitle(box);
    box.exec();
    return true;
}
} // namespace

QString titleOf(MessageKind kind) {
    return kind == MessageKind::Question ? "信息提醒" : "系统提示";
}

void showInfo(const QString& text) {
    present(MessageKind::Info, text);
}
void showRefusal(const QString& text) {
    present(MessageKind::Refusal, text);
}
void showPlain(const QString& text) {
    present(MessageKind::Plain, text);
}
bool askYesNo(const QString& text) {
    return present(MessageKind::Question, text);
}

Answer askYesNoCancel(const QString& text) {
    const QString title = titleOf(MessageKind::Question);
    if (sink) return sink->showYesNoCancel(title, text);
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        qWarning("%s: %s", qPrintable(title), qPrintable(text));
        // Cancel makes mayCloseUnsaved keep the form open, so nothing is saved or discarded
        // without an answer.
        return Answer::Cancel;
    }
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(title);
    box.setText(text);
    box.setIcon(QMessageBox::Question);
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    box.button(QMessageBox::Yes)->setText("是(&Y)");
    box.button(QMessageBox::No)->setText("否(&N)");
    box.button(QMessageBox::Cancel)->setText("取消");
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    const int pressed = box.exec();
    // Any result other than Yes or No counts as Cancel.
    return pressed == QMessageBox::Yes  ? Answer::Yes
           : pressed == QMessageBox::No ? Answer::No
                                        : Answer::Cancel;
}

// Separates cancelling from an empty entry: Cancel or closing gives nullopt, while OK on an empty
// line gives an empty string. The text is returned exactly as typed, without trimming. Only the
// prompt goes to the log, and only when there is no QApplication.
std::optional<QString> askSecret(const QString& text) {
    const QString title = titleOf(MessageKind::Question);
    if (sink) return sink->askSecret(title, text);
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        qWarning("%s: %s", qPrintable(title), qPrintable(text));
        return std::nullopt;
    }
    QDialog box(QApplication::activeWindow());
    box.setWindowTitle(title);
    auto* label = new QLabel(text, &box);
    label->setWordWrap(true);
    auto* line = new QLineEdit(&box);
    line->setEchoMode(QLineEdit::Password);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &box);
    buttons->button(QDialogButtonBox::Ok)->setText("确定");
    buttons->button(QDialogButtonBox::Cancel)->setText("取消");
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
    auto* layout = new QVBoxLayout(&box);
    layout->addWidget(label);
    layout->addWidget(line);
    layout->addWidget(buttons);
    // A plain QDialog respects its minimum width, so the spacer used for message boxes is not
    // needed here.
    box.setMinimumWidth(box.fontMetrics().horizontalAdvance(title) + titleBarAllowance);
    if (box.exec() != QDialog::Accepted) return std::nullopt;
    return line->text();
}

// Runs at most one of the two callbacks, and neither on Cancel. Both must be callable: an empty
// std::function throws when its branch is reached.
bool mayCloseUnsaved(const QString& question, const std::function<bool()>& save,
                     const std::function<void()>& discard) {
    switch (askYesNoCancel(question)) {
    case Answer::Yes:
        return save();
    case Answer::No:
        discard();
        return true;
    case Answer::Cancel:
        return false;
    }
    // Reached only by a value outside the enum; the form then stays open.
    return false;
}

void installMessageSink(MessageSink* newSink) {
    sink = newSink;
}
// Lets a caller remember the present sink and put it back after installing its own.
MessageSink* installedMessageSink() {
    return sink;
}

} // namespace ui
