/*
 * Declares a common dialog for the backup and the restore of one account set, which differ only in
 * their captions and in the two slots they override.
 */
#pragma once

#include "platform/ui/formbase.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;

namespace shell {

// The layout shared by the backup and restore dialogs of one account set.
class AccountSetFileDialog : public ui::FormBase {
    Q_OBJECT
public:
    AccountSetFileDialog(const QString& objectName, const QString& caption, const QString& pathLabel,
                         QWidget* parent = nullptr);

    QLabel* lname;
    QLabel* lnote;
    QLineEdit* tpath;
    QPushButton* btnPath;
    QProgressBar* ProgressBar1;
    // Drives ProgressBar1 through Timer1Timer(); started by OK and stopped on failure, on exit or
    // when the bar is full.
    QTimer* Timer1;
    QPushButton* btnOK;
    QPushButton* btnExit;

public slots:
    // Connected once in the base constructor, so an override needs no connection of its own.
    virtual void btnOKClick() = 0;
    virtual void btnPathClick() = 0;
    void btnExitClick();
    void Timer1Timer();

protected:
    void FormActivate() override;
    // The current row of the list.
    QString fileName_;
    // Shown in the dialog and passed on to the backup; the restore does not use it.
    QString setName_;
};

// "帐套数据备份到文件"
class TF_Ztgl_BackUp : public AccountSetFileDialog {
    Q_OBJECT
public:
    explicit TF_Ztgl_BackUp(QWidget* parent = nullptr);
public slots:
    void btnOKClick() override;
    void btnPathClick() override;
};

// "从备份文件恢复帐套数据"
class TF_Ztgl_Restore : public AccountSetFileDialog {
    Q_OBJECT
public:
    explicit TF_Ztgl_Restore(QWidget* parent = nullptr);
public slots:
    void btnOKClick() override;
    void btnPathClick() override;
};

} // namespace shell
