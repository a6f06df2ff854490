#include "platform/ui/application.h"

#include <QDebug>

namespace ui {

namespace {
ErrorHandler& installed() {
    static ErrorHandler handler;
    return handler;
}

class UnknownError : public std::exception {
public:
    const char* what() const noexcept override { return "unknown error"; }
};
} // namespace

void setErrorHandler(ErrorHandler handler) {
    installed() = std::move(handler);
}

void handleError(const std::exception& error) {
    if (installed())
        installed()(error);
    else
        qWarning() << "unhandled error:" << error.what();
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        handleError(error);
    } catch (...) {
        handleError(UnknownError());
    }
    return false;
}

} // namespace ui
