#pragma once

#include <functional>

class QDialog;

namespace ui {

// The one place where a modal form is shown. Returns the dialog's result.
// A FormBase gets its FormActivate each time it is shown this way.
int showModal(QDialog& dialog);

// Tests replace the modal loop: the hook is called instead (it may drive the dialog's handlers
// and close it) and showModal returns the dialog's result afterwards. An empty hook restores
// the real loop. Returns the hook it replaces.
using ModalHook = std::function<void(QDialog&)>;
ModalHook installModalHook(ModalHook hook);
bool modalHookInstalled();

} // namespace ui
