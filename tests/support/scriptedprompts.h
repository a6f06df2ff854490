#pragma once

#include "business/prompts.h"
#include "platform/ui/messages.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace testing_support {

// Stands in for the operator wherever a rule speaks through the prompts seam: answers questions
// in the order given and records every text, with the kind of box the programs would show. A
// question with no answer left fails the test (and is answered No).
class ScriptedPrompts : public business::Prompts {
public:
    struct Shown {
        ui::MessageKind kind;
        QString text;
    };

    ScriptedPrompts();
    ~ScriptedPrompts() override;

    void answer(bool yes) { answers_.append(yes); }
    // Runs once, when the next question is shown and before it is answered: a second program's
    // action that happens while the operator reads the question.
    void whenAsked(std::function<void(const QString& question)> action) { whenAsked_ = std::move(action); }
    void inform(const QString& text) override;
    void refuse(const QString& text) override;
    bool ask(const QString& text) override;

    const QList<Shown>& shown() const { return shown_; }
    QStringList texts() const;
    void clear() { shown_.clear(); }
    int unansweredCount() const { return int(answers_.size()); }

private:
    business::Prompts* previous_;
    QList<bool> answers_;
    std::function<void(const QString&)> whenAsked_;
    QList<Shown> shown_;
};

} // namespace testing_support
