#include "support/scriptedmessages.h"

namespace testing_support {

ScriptedMessages::ScriptedMessages() : previous_(ui::installedMessageSink()) {
    ui::installMessageSink(this);
}

ScriptedMessages::~ScriptedMessages() {
    ui::installMessageSink(previous_);
}

bool ScriptedMessages::show(ui::MessageKind kind, const QString& title, const QString& text) {
    shown_.append({kind, title, text});
    if (kind != ui::MessageKind::Question) return true;
    return answers_.isEmpty() ? false : answers_.takeFirst();
}

QStringList ScriptedMessages::texts() const {
    QStringList all;
    for (const Shown& s : shown_)
        all << s.text;
    return all;
}

} // namespace testing_support
