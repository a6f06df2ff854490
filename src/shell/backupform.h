#pragma once

#include "platform/ui/formbase.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QHBoxLayout;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTimer;
class QToolButton;
class QWidget;

namespace shell {

// The note panel of both backup forms ("说明："), opened by the information picture and
// closed by its button or by Esc.
class BackupNote {
public:
    BackupNote(ui::FormBase* form, QWidget* parent);
    QToolButton* imgInfo;
    QFrame* pnlNote;
    QPushButton* btnClose;
    bool isOpen() const;
    void open();
    void close();
    // The form's Esc: closes the note when it is open, else runs exit.
    std::function<void()> escape(std::function<void()> exit);
    // The row of the exit-backup check box with the information picture at its end.
    QHBoxLayout* exitRow(QCheckBox* chkExit);
};

// The row of a path edit and its "..." button.
QHBoxLayout* pathRow(QLineEdit* path, QPushButton* choose);
// Lets the user choose the backup folder into the path edit, starting at the folder it names.
void chooseBackupFolder(QLineEdit* path);

// "备份/恢复数据库": a backup into a chosen folder that also saves the backup
// settings, and a restore of the database in use from a chosen file.
class TF_Backup : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_Backup(QWidget* parent = nullptr);

    QTabWidget* PageControl1;
    QWidget* TabSheet1; // "备份数据"
    QWidget* TabSheet2; // "恢复数据"
    QLineEdit* tPath;
    QPushButton* btnPath;
    QCheckBox* chkAuto;
    QSpinBox* tsj;
    QComboBox* comDays;
    QCheckBox* chkExit;
    QProgressBar* ProgressBar1;
    QLineEdit* tPath1;
    QPushButton* btnPath1;
    QProgressBar* ProgressBar2;
    QPushButton* btnOK;
    QPushButton* btnExit;
    QTimer* Timer1;
    BackupNote* note;

public slots:
    void btnOKClick();
    void btnExitClick();
    void btnPathClick();
    void btnPath1Click();
    void chkAutoClick();
    void TabSheet2Show();
    void Timer1Timer();

protected:
    void FormActivate() override;

private:
    void backupClick();
    void restoreClick();
    QProgressBar* visibleBar() const;
};

} // namespace shell
