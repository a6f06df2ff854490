#include "platform/ui/application.h"

#include <QDebug>
#include <QLibraryInfo>
#include <QTranslator>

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

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    installSystemTranslation(*this);
}

bool installSystemTranslation(QCoreApplication& application) {
    // Qt's own dialogs (open, save, folder, print) speak the program's language.
    auto* translator = new QTranslator(&application);
    if (translator->load("qtbase_zh_CN", QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(translator))
        return true;
    qWarning("Qt's Chinese translation (qtbase_zh_CN) is not installed; system dialogs stay in English");
    delete translator;
    return false;
}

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
