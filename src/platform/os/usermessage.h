#pragma once

#include <QString>
#include <stdexcept>

namespace os {

// An error whose text is written for the user, such as a refusal or a form that is not there
// yet: the application's error handler shows it as it stands. Other errors carry the engine's
// or the library's own text.
class UserMessage : public std::runtime_error {
public:
    explicit UserMessage(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

} // namespace os
