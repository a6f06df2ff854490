#pragma once

#include "platform/ui/filedialogs.h"
#include "platform/ui/messages.h"
#include "platform/ui/modal.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QDialog;

namespace testing_support {

// Answers questions in the order given and records every text. A question with no answer left
// fails the test (and is answered No).
class ScriptedMessages : public ui::MessageSink {
public:
    struct Shown {
        ui::MessageKind kind;
        QString title;
        QString text;
    };

    ScriptedMessages();
    ~ScriptedMessages() override;

    void answer(bool yes) { answers_.append(yes ? ui::Answer::Yes : ui::Answer::No); }
    // For a question that offers Cancel as well; a Yes/No question takes Cancel as No.
    void answer(ui::Answer answer) { answers_.append(answer); }
    // Runs once, when the next question is shown and before it is answered: a second program's
    // action that happens while the operator reads the question.
    void whenAsked(std::function<void(const QString& question)> action) { whenAsked_ = std::move(action); }
    bool show(ui::MessageKind kind, const QString& title, const QString& text) override;
    ui::Answer showYesNoCancel(const QString& title, const QString& text) override;
    // The secrets typed at the next askSecret, in order; an empty optional cancels. The texts
    // record the question only.
    void answerSecret(const std::optional<QString>& typed) { secrets_.append(typed); }
    std::optional<QString> askSecret(const QString& title, const QString& text) override;

    const QList<Shown>& shown() const { return shown_; }
    QStringList texts() const;
    void clear() { shown_.clear(); }
    int unansweredCount() const { return int(answers_.size()); }

private:
    ui::MessageSink* previous_;
    ui::Answer next(const QString& text);

    QList<ui::Answer> answers_;
    QList<std::optional<QString>> secrets_;
    QList<Shown> shown_;
    std::function<void(const QString&)> whenAsked_;
};

// Stands in for the modal loop: records the class name of every form shown (without its
// namespace) and runs the callback given for it, once per showing in the order given. A form
// without a callback is only recorded and closes with its current result.
class ScriptedModals {
public:
    using Callback = std::function<void(QDialog&)>;

    ScriptedModals();
    ~ScriptedModals();

    void onShow(const QString& className, Callback callback);
    const QStringList& shown() const { return shown_; }
    void clear() { shown_.clear(); }

    static QString nameOf(const QDialog& dialog);

private:
    void run(QDialog& dialog);

    ui::ModalHook previous_;
    QList<QPair<QString, Callback>> callbacks_;
    QStringList shown_;
};

// Answers the file and folder choosers in order with the paths given; a chooser with no path
// left fails the test (and is cancelled).
class ScriptedFiles : public ui::FileChooser {
public:
    ScriptedFiles();
    ~ScriptedFiles() override;

    void answer(const QString& path) { answers_.append(path); }
    QString choose(Kind kind, const QString& caption, const QString& suggestion) override;
    const QStringList& captions() const { return captions_; }
    const QStringList& suggestions() const { return suggestions_; }

private:
    ui::FileChooser* previous_;
    QStringList answers_;
    QStringList captions_;
    QStringList suggestions_;
};

} // namespace testing_support
