#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace ui {

// Every message box and question of both programs goes through these functions.
// Information, refusals and errors are titled "系统提示" with one OK; questions are titled
// "信息提醒" with Yes and No, and No (or closing the box) answers false.
enum class MessageKind { Info, Refusal, Plain, Question };

void showInfo(const QString& text);
void showRefusal(const QString& text);
void showPlain(const QString& text); // no icon
bool askYesNo(const QString& text);

// A question with Yes, No and Cancel, titled "信息提醒"; closing the box answers Cancel.
enum class Answer { Yes, No, Cancel };
Answer askYesNoCancel(const QString& text);
// The question of a form closing with what is not yet written ("当前单据还未保存，是否保存？"):
// Yes runs save and the form closes when it returns true (a refused save keeps it open, with
// nothing lost); No runs discard and the form closes; Cancel keeps it open. Returns whether the
// form may close.
bool mayCloseUnsaved(const QString& question, const std::function<bool()>& save,
                     const std::function<void()>& discard);

// A masked line for a secret (a key), titled "信息提醒" with OK and Cancel: what was typed, or
// nothing when cancelled. What is typed is never shown, logged or kept.
std::optional<QString> askSecret(const QString& text);

QString titleOf(MessageKind kind);

// The width a box keeps beside its title's text for the title bar's icon and buttons.
inline constexpr int titleBarAllowance = 160;

// Where messages go instead of boxes (tests install a script). nullptr restores the boxes.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    // Returns the answer to a question; ignored for the other kinds.
    virtual bool show(MessageKind kind, const QString& title, const QString& text) = 0;
    // A question that can also be cancelled; a sink that knows only Yes and No answers those.
    virtual Answer showYesNoCancel(const QString& title, const QString& text) {
        return show(MessageKind::Question, title, text) ? Answer::Yes : Answer::No;
    }
    // A secret asked for; a sink that knows no secrets cancels.
    virtual std::optional<QString> askSecret(const QString& title, const QString& text) {
        show(MessageKind::Question, title, text);
        return std::nullopt;
    }
};
void installMessageSink(MessageSink* sink);
MessageSink* installedMessageSink();

} // namespace ui
