#pragma once

#include <QString>

// Opening a form by its class name, for code that knows no widget (the data module's error
// handler); the registry itself is in formregistry.h.
namespace ui {

// Shows the named form modally and returns its result. A form that is not there or fails to
// open is reported through the application's error handler, and -1 is returned.
int openForm(const QString& className);

// Whether a form of that class name is registered in this program.
bool hasForm(const QString& className);

} // namespace ui
