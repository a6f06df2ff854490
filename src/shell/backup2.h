#pragma once

#include "platform/ui/formbase.h"

class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace shell {

class BackupNote;

// "备份当前数据库": the one-off backup that the setup guide offers. It stores the
// folder and the exit switch with automatic backup off and no days kept.
class TF_Backup2 : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_Backup2(QWidget* parent = nullptr);

    QLineEdit* tPath;
    QPushButton* btnPath;
    QCheckBox* chkExit;
    QProgressBar* ProgressBar1;
    QPushButton* btnOK;
    QPushButton* btnExit;
    BackupNote* note;

public slots:
    void btnOKClick();
    void btnExitClick();
    void btnPathClick();

protected:
    void FormActivate() override;
};

} // namespace shell
