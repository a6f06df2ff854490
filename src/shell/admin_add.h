#pragma once

#include "platform/ui/recorddialog.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace ui {
class CurrencyEdit;
}

namespace shell {

struct OperatorInput;

// The fields of both operator dialogs (group "操作员信息").
class OperatorDialog : public ui::RecordDialog {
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

protected:
    // Fills the role list with the role names in id order, each with its r_sn.
    void fillRoles();
    OperatorInput typed() const;
    // Runs the rule, showing its refusal; true when it went through.
    bool written(const std::function<void()>& rule);
};

// "增加操作员".
class TF_Admin_Add : public OperatorDialog {
    Q_OBJECT
public:
    explicit TF_Admin_Add(QWidget* parent = nullptr);

protected:
    void FormActivate() override;
    bool acceptRecord() override;
};

} // namespace shell
