#pragma once

#include "platform/ui/formbase.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace ui {
class CurrencyEdit;
}

namespace shell {

struct OperatorInput;

// The controls of both operator dialogs (group "操作员信息").
class OperatorDialog : public ui::FormBase {
    Q_OBJECT
public:
    OperatorDialog(const char* objectName, const QString& caption, QWidget* parent);

    QLineEdit* tname;
    QComboBox* comRole;
    QLineEdit* tpwd;
    QLineEdit* tpwd1;
    ui::CurrencyEdit* tzreoje;
    QPushButton* btnOK;
    QPushButton* btnExit;

public slots:
    virtual void btnOKClick() = 0;
    void btnExitClick();

protected:
    // Fills the role list with the role names in id order, each with its r_sn.
    void fillRoles();
    OperatorInput typed() const;
};

// "增加操作员".
class TF_Admin_Add : public OperatorDialog {
    Q_OBJECT
public:
    explicit TF_Admin_Add(QWidget* parent = nullptr);

public slots:
    void btnOKClick() override;

protected:
    void FormActivate() override;
};

} // namespace shell
