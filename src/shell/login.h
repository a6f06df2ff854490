#pragma once

#include "platform/ui/formbase.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace shell {

// The operator login: at start, for the change of operator (pickerCaller "hb") and in the till
// (loginMode "PosLogin").
class TF_Login : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_Login(QWidget* parent = nullptr);

    QLabel* Image1;
    QComboBox* comAdmin;
    QLineEdit* tpwd;
    QLabel* lMsg;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    bool loginDone() const { return loginDone_; }

public slots:
    void comAdminPropertiesChange();
    void btnOKClick();
    void btnCancelClick();

protected:
    void FormActivate() override;
    void FormClose() override;

private:
    bool loginDone_ = false;
};

// The till program's login: the login in till mode (no log row, parameters or upgrade of its
// own), then the till's own log row "登录POS系统". False when the login was not done.
bool tillLogin();

} // namespace shell
