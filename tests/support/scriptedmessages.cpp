/*
 * Stands in for the message boxes, modal dialogs and file choosers of the user interface. Each
 * object installs itself or its hook when made and puts the previous one back when destroyed, so
 * nested objects must go in the reverse order of their making. Calls are recorded first and then
 * answered from queues the test has filled; an empty queue reports a test failure and returns a No
 * or a cancel, so the test goes on.
 */
#include "support/scriptedmessages.h"

#include "platform/ui/modal.h"

#include <QDialog>
#include <gtest/gtest.h>
#include <utility>

namespace testing_support {

ScriptedMessages::ScriptedMessages() : previous_(ui::installedMessageSink()) {
    ui::installMessageSink(this);
}

ScriptedMessages::~ScriptedMessages() {
    ui::installMessageSink(previous_);
}

bool ScriptedMessages::show(ui::MessageKind kind, const QString& title, const QString& text) {
    shown_.append({kind, title, text});
    // Other kinds return true without using up a queued answer.
    if (kind != ui::MessageKind::Question) return true;
    return next(text) == ui::Answer::Yes;
}

ui::Answer ScriptedMessages::showYesNoCancel(const QString& title, const QString& text) {
    shown_.append({ui::MessageKind::Question, title, text});
    return next(text);
}

std::optional<QString> ScriptedMessages::askSecret(const QString& title, const QString& text) {
    shown_.append({ui::MessageKind::Question, title, text});
    // Secrets have a queue of their own, and whenAsked_ is not run for them. A queued empty
    // optional cancels without a failure; only an empty queue reports one.
    if (secrets_.isEmpty()) {
        ADD_FAILURE() << "unexpected request for a secret: " << text.toStdString();
        return std::nullopt;
    }
    return secrets_.takeFirst();
}

ui::Answer ScriptedMessages::next(const QString& text) {
    // The action is moved out before it runs, so a question raised inside it does not start it
    // again. It runs before the queue is looked at and can still add the answer.
    if (whenAsked_) std::exchange(whenAsked_, {})(text);
    if (answers_.isEmpty()) {
        ADD_FAILURE() << "unexpected question: " << text.toStdString();
        return ui::Answer::No;
    }
    return answers_.takeFirst();
}

QStringList ScriptedMessages::texts() const {
    QStringList all;
    for (const Shown& s : shown_)
        all << s.text;
    return all;
}

ScriptedModals::ScriptedModals()
    : previous_(ui::installModalHook([this](QDialog& dialog) { run(dialog); })) {}

ScriptedModals::~ScriptedModals() {
    ui::installModalHook(previous_);
}

QString ScriptedModals::nameOf(const QDialog& dialog) {
    // A class "forms::OrderForm" gives "OrderForm". The name comes from the meta-object, so a
    // dialog class without Q_OBJECT appears under its nearest base that has it.
    const QString name = QString::fromLatin1(dialog.metaObject()->className());
    const int colon = int(name.lastIndexOf("::"));
    return colon < 0 ? name : name.mid(colon + 2);
}

void ScriptedModals::onShow(const QString& className, Callback callback) {
    callbacks_.append({className, std::move(callback)});
}

void ScriptedModals::run(QDialog& dialog) {
    const QString name = nameOf(dialog);
    shown_ << name;
    for (int i = 0; i < callbacks_.size(); ++i)
        if (callbacks_.at(i).first == name) {
            // Taken off the list before it runs, because the callback may open another dialog and
            // re-enter run(), or add callbacks.
            const Callback callback = callbacks_.takeAt(i).second;
            callback(dialog);
            return;
        }
}

ScriptedFiles::ScriptedFiles() : previous_(ui::installFileChooser(this)) {}

ScriptedFiles::~ScriptedFiles() {
    ui::installFileChooser(previous_);
}

QString ScriptedFiles::choose(Kind, const QString& caption, const QString& suggestion) {
    captions_ << caption;
    suggestions_ << suggestion;
    if (answers_.isEmpty()) {
        ADD_FAILURE() << "unexpected file chooser: " << caption.toStdString();
        return QString();
    }
    return answers_.takeFirst();
}

} // namespace testing_support
