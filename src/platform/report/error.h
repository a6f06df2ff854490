#pragma once

#include "platform/os/usermessage.h"

#include <QString>

namespace report {

// A template that cannot be read, a name that leads outside report/ or a file that could not be
// written; its text is written for the user, and the application's error handler shows it as
// it stands.
class ReportError : public os::UserMessage {
public:
    explicit ReportError(const QString& message) : os::UserMessage(message) {}
};

} // namespace report
