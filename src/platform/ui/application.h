#pragma once

#include <QApplication>
#include <exception>
#include <functional>

namespace ui {

// The application object of both programs: an error that no handler caught, also one thrown
// inside a slot or an event handler, reaches the installed error handler instead of ending
// the program.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Loads Qt's Chinese translation for its own dialogs; false when it is not installed.
bool installSystemTranslation(QCoreApplication& application);

using ErrorHandler = std::function<void(const std::exception&)>;
void setErrorHandler(ErrorHandler handler);
// Passes an error to the installed handler (or prints it when none is installed).
void handleError(const std::exception& error);

} // namespace ui
