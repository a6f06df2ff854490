#pragma once

#include "platform/ui/formbase.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace shell {

// The supervisor's consent that the till asks before a return, a cash-in or a cash-out: an
// operator other than the cashier, holding the right the action needs, types the own password.
// The caller sets the caption in dialogExtra ("退货-柜长授权", "入款-柜长授权", "出款-柜长授权");
// a granted consent leaves dialogResult "1" and the supervisor's name in dialogRef.
class TF_Posxs_Login : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_Posxs_Login(QWidget* parent = nullptr);

    void btnOKClick();
    void btnCancelClick();

    QComboBox* comAdmin = nullptr;
    QLineEdit* tpwd = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void FormActivate() override;
};

} // namespace shell
