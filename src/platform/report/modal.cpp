/*
 * Hands a modal dialog to the installed runner when one is set, and otherwise to the dialog's own
 * exec().
 */
#include "platform/report/modal.h"

#include <QDialog>

namespace report {

namespace {
DialogRunner& installedRunner() {
    static DialogRunner runner;
    return runner;
}
} // namespace

int showDialog(QDialog& dialog) {
    if (installedRunner()) return installedRunner()(dialog);
    return dialog.exec();
}

void setDialogRunner(DialogRunner runner) {
    installedRunner() = std::move(runner);
}

} // namespace report
