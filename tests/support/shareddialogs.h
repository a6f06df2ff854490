#pragma once

// The shared dialogs a document form opens from its own buttons, driven as a clerk would: the
// handler picker and the common note texts. For the test programs that link the master data.

#include "business/session.h"
#include "forms/documentform.h"
#include "masterdata/djbz.h"
#include "masterdata/user2.h"
#include "support/scriptedmessages.h"

#include <QPushButton>

namespace testing_support {

// What the form's dialog was opened with and whether the form got its answer.
struct SharedDialogUse {
    QString tag;   // pickerCaller while the dialog was open
    bool answered; // the dialog found the row to confirm
};

// Presses the form's handler button and confirms the picker on the employee of the code.
inline SharedDialogUse pickHandler(ScriptedModals& modals, forms::DocumentForm& form,
                                   const QString& employeeCode) {
    SharedDialogUse use{QString(), false};
    modals.onShow("TF_User2", [&use, employeeCode](QDialog& dialog) {
        auto& picker = static_cast<masterdata::TF_User2&>(dialog);
        use.tag = business::session().pickerCaller;
        use.answered = picker.refocus("u_sn", employeeCode);
        if (use.answered) picker.btnOKClick();
    });
    form.btnUser->click();
    return use;
}

// Presses the form's note button and confirms the first preset note text.
inline SharedDialogUse takeNote(ScriptedModals& modals, forms::DocumentForm& form) {
    SharedDialogUse use{QString(), false};
    modals.onShow("TF_Djbz", [&use](QDialog& dialog) {
        auto& notes = static_cast<masterdata::TF_Djbz&>(dialog);
        use.tag = business::session().pickerCaller;
        use.answered = true;
        notes.btnOKClick();
    });
    form.btnDjbz->click();
    return use;
}

} // namespace testing_support
