#pragma once

#include "platform/ui/messages.h"

#include <QList>
#include <QString>

namespace testing_support {

// Answers questions in the order given (No once the script runs out) and records every text.
class ScriptedMessages : public ui::MessageSink {
public:
    struct Shown {
        ui::MessageKind kind;
        QString title;
        QString text;
    };

    ScriptedMessages();
    ~ScriptedMessages() override;

    void answer(bool yes) { answers_.append(yes); }
    bool show(ui::MessageKind kind, const QString& title, const QString& text) override;

    const QList<Shown>& shown() const { return shown_; }
    QStringList texts() const;
    void clear() { shown_.clear(); }

private:
    ui::MessageSink* previous_;
    QList<bool> answers_;
    QList<Shown> shown_;
};

} // namespace testing_support
