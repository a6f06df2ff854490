#pragma once

#include <QString>
#include <QWidget>

class QWidget;

namespace ui {

// The controls a calling form hands over to the shared dialogs it opens, each under the form's
// caller tag and the control's role: the handler box, the department box, the note field. A
// shared dialog fills the control registered under the tag it was opened with, so it need not
// know the calling forms; a tag without such a control makes it write nothing.
enum class CallerBox { Handler, Department, Note, CustomerType, SupplierType, SettlementMethod };

void registerCallerBox(const QString& tag, CallerBox role, QWidget* control);
// The control, or nullptr when none was registered or it is gone.
QWidget* callerBox(const QString& tag, CallerBox role);
template <class Control> Control* callerBoxAs(const QString& tag, CallerBox role) {
    return qobject_cast<Control*>(callerBox(tag, role));
}

} // namespace ui
