/*
 * Records each prompt with its kind and answers questions from a queue the test has filled. The
 * constructor installs the object and the destructor puts the previous prompts back, so nested
 * objects must go in reverse order.
 */
#include "support/scriptedprompts.h"

#include <gtest/gtest.h>
#include <utility>

namespace testing_support {

ScriptedPrompts::ScriptedPrompts() : previous_(business::installPrompts(this)) {}

ScriptedPrompts::~ScriptedPrompts() {
    business::installPrompts(previous_);
}

void ScriptedPrompts::inform(const QString& text) {
    shown_.append({ui::MessageKind::Info, text});
}

void ScriptedPrompts::refuse(const QString& text) {
    shown_.append({ui::MessageKind::Refusal, text});
}

bool ScriptedPrompts::ask(const QString& text) {
    shown_.append({ui::MessageKind::Question, text});
    // Emptied before the call, so a question inside the action does not start it again.
    if (whenAsked_) std::exchange(whenAsked_, {})(text);
    if (answers_.isEmpty()) {
        ADD_FAILURE() << "unanswered question: " << text.toStdString();
        return false;
    }
    return answers_.takeFirst();
}

QStringList ScriptedPrompts::texts() const {
    QStringList list;
    for (const Shown& s : shown_)
        list << s.text;
    return list;
}

} // namespace testing_support
