#include "platform/ui/modal.h"

#include "platform/ui/formbase.h"

#include <QDialog>
#include <utility>

namespace ui {

namespace {
ModalHook& hook() {
    static ModalHook installed;
    return installed;
}
} // namespace

ModalHook installModalHook(ModalHook newHook) {
    return std::exchange(hook(), std::move(newHook));
}

bool modalHookInstalled() {
    return bool(hook());
}

int showModal(QDialog& dialog) {
    dialog.setResult(QDialog::Rejected);
    if (!hook()) return dialog.exec();
    // Without a real show there is no show event, so the activation runs here.
    if (auto* form = qobject_cast<FormBase*>(&dialog)) form->runActivation();
    hook()(dialog);
    return dialog.result();
}

} // namespace ui
