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

// Called first in main, before the application object. A start that cannot go on ends with a
// line on the error output that says why, and the exit code 1, never an abort: no display to
// show the windows on (then it returns false, and main ends), a display that does not answer
// (after a few tries: on a loaded machine a display may refuse a connection now and then), a
// fatal message of Qt, an error that no handler caught. `program` names the program in the line.
bool prepareStart(const char* program, char** argv);

// Loads Qt's Chinese translation for its own dialogs; false when it is not installed.
bool installSystemTranslation(QCoreApplication& application);

using ErrorHandler = std::function<void(const std::exception&)>;
void setErrorHandler(ErrorHandler handler);
// Passes an error to the installed handler (or prints it when none is installed).
void handleError(const std::exception& error);

} // namespace ui
