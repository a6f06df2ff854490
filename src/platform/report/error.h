#pragma once

#include <QString>
#include <stdexcept>

namespace report {

// A template that cannot be read or a name that leads outside report/; it reaches the
// application's error handler like any other error.
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

} // namespace report
