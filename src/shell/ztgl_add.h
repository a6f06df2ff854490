#pragma once

#include "platform/ui/formbase.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace shell {

// The fields shared by the add and modify dialogs of an account set.
class AccountSetDialog : public ui::FormBase {
    Q_OBJECT
public:
    explicit AccountSetDialog(const QString& objectName, const QString& caption, QWidget* parent = nullptr);

    QLineEdit* tname;
    QLineEdit* tnote;
    QCheckBox* chkDefault;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    // Saves; false when refused (the dialog stays open).
    virtual bool saveValue() = 0;

public slots:
    void btnOKClick();
    void btnCancelClick();

protected:
    bool nameGiven();
};

// "建立新帐套"
class TF_Ztgl_Add : public AccountSetDialog {
    Q_OBJECT
public:
    explicit TF_Ztgl_Add(QWidget* parent = nullptr);
    bool saveValue() override;

protected:
    void FormActivate() override;
};

// "修改帐套": the current row of the list.
class TF_Ztgl_Modi : public AccountSetDialog {
    Q_OBJECT
public:
    explicit TF_Ztgl_Modi(QWidget* parent = nullptr);
    bool saveValue() override;

protected:
    void FormActivate() override;

private:
    qint64 id_ = 0;
};

} // namespace shell
