#pragma once

#include "platform/ui/formbase.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace shell {

// The screen lock: it closes only when the current operator's password is typed.
class TF_Xtsd : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_Xtsd(QWidget* parent = nullptr);

    QLabel* Image1;
    QLabel* lAdmin;
    QLineEdit* tpwd;
    QPushButton* btnOK;

public slots:
    void btnOKClick();

protected:
    void FormActivate() override;
    bool FormCloseQuery() override;

private:
    bool unlocked_ = false;
};

} // namespace shell
