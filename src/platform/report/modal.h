#pragma once

#include <functional>

class QDialog;

namespace report {

// The one place where the report layer shows a dialog modally (preview, designer, the system
// print dialog). Returns the dialog's result code.
int showDialog(QDialog& dialog);

// Tests answer the dialogs instead of a person; an empty function restores real showing.
using DialogRunner = std::function<int(QDialog&)>;
void setDialogRunner(DialogRunner runner);

} // namespace report
