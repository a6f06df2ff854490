#pragma once

#include "platform/ui/formbase.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace shell {

// "修改密码": the current operator changes the own password.
class TF_PwdModi : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_PwdModi(QWidget* parent = nullptr);

    QLabel* aname;
    QLineEdit* tOldPwd;
    QLineEdit* tnewpwd;
    QLineEdit* tnewpwd2;
    QPushButton* btnOK;
    QPushButton* btnExit;

public slots:
    void btnOKClick();
    void btnExitClick();

protected:
    void FormActivate() override;
};

} // namespace shell
