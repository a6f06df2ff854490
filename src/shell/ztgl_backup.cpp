/*
 * Shows one account set, lets the user choose a path and copies the set's database to it or
 * restores the database from it. The base dialog takes the database name and set name from the
 * list's current row on activation; the derived dialogs supply the path chooser and the work
 * behind OK. A failed backup or restore stops the progress timer, shows the message and leaves the
 * dialog open for another try, while success closes it as accepted.
 */
#include "shell/ztgl_backup.h"

#include "shell/accountsets.h"

#include "business/session.h"
#include "platform/db/error.h"
#include "platform/ui/controls.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/messages.h"
#include "schema/datamodule.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace shell {

AccountSetFileDialog::AccountSetFileDialog(const QString& objectName, const QString& caption,
                                           const QString& pathLabel, QWidget* parent)
    : ui::FormBase(parent) {
    setObjectName(objectName);
    setWindowTitle(caption);
    auto* info = new QGroupBox("帐套信息", this);
    lname = new QLabel(info);
    lname->setObjectName("lname");
    lnote = new QLabel(info);
    lnote->setObjectName("lnote");
    auto* infoLayout = new QFormLayout(info);
    infoLayout->addRow("帐套名称：", lname);
    infoLayout->addRow("帐套备注：", lnote);
    tpath = new QLineEdit(this);
    tpath->setObjectName("tpath");
    // The path comes from the chooser behind btnPath and cannot be typed.
    tpath->setReadOnly(true);
    btnPath = ui::makeButton(this, "...", "btnPath");
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setRange(0, 100);
    Timer1 = new QTimer(this);
    Timer1->setInterval(100);
    btnOK = ui::makeButton(this, "确定(F5)", "btnOK");
    btnExit = ui::makeButton(this, "退出(Esc)", "btnExit");

    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(tpath, 1);
    pathRow->addWidget(btnPath);
    auto* fields = new QFormLayout;
    fields->addRow(pathLabel, pathRow);
    fields->addRow("备份进度：", ProgressBar1);
    auto* buttons = ui::buttonRow({btnOK, btnExit});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(info);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    // btnOKClick and btnPathClick are pure virtual here. A connection through the base member
    // pointer still dispatches virtually, so the derived dialog's version runs and need not be
    // connected again.
    connect(btnOK, &QPushButton::clicked, this, &AccountSetFileDialog::btnOKClick);
    connect(btnPath, &QPushButton::clicked, this, &AccountSetFileDialog::btnPathClick);
    connect(btnExit, &QPushButton::clicked, this, &AccountSetFileDialog::btnExitClick);
    connect(Timer1, &QTimer::timeout, this, &AccountSetFileDialog::Timer1Timer);
    bindKey(Qt::Key_F5, btnOK);
    bindKey(Qt::Key_Escape, btnExit);
}

// Must run before OK, since the derived dialogs work with the fileName_ and setName_ copied here.
// Path and bar are reset so that an earlier run does not show.
void AccountSetFileDialog::FormActivate() {
    const db::Query& list = schema::F_DataModule->QueryXtzt;
    fileName_ = list.text("zt_dbname");
    setName_ = list.text("zt_name");
    tpath->clear();
    ProgressBar1->setValue(0);
    lname->setText(setName_);
    lnote->setText(list.text("zt_note"));
}

// Moves the bar by elapsed time, not by the data copied: 20 for each 100 ms tick gives 20, 40, 60,
// 80, 100, so it is full after five ticks and the timer then stops itself.
void AccountSetFileDialog::Timer1Timer() {
    ProgressBar1->setValue(qMin(100, ProgressBar1->value() + 20));
    if (ProgressBar1->value() >= 100) Timer1->stop();
}

void AccountSetFileDialog::btnExitClick() {
    // The timer belongs to the dialog and would go on ticking after a close in mid-run.
    Timer1->stop();
    closeForm();
}

TF_Ztgl_BackUp::TF_Ztgl_BackUp(QWidget* parent)
    : AccountSetFileDialog("TF_Ztgl_BackUp", "帐套数据备份到文件", "备份位置：", parent) {}

void TF_Ztgl_BackUp::btnPathClick() {
    const QString folder = ui::chooseFolder("选择备份目录");
    // An empty result keeps the folder chosen before.
    if (!folder.isEmpty()) tpath->setText(folder);
}

void TF_Ztgl_BackUp::btnOKClick() {
    if (tpath->text().trimmed().isEmpty()) {
        ui::showRefusal("备份路径必须填写！");
        return;
    }
    // Ticks are delivered by the event loop, so the bar stands still during the call below unless
    // that call processes events itself.
    Timer1->start();
    try {
        backupAccountSet(fileName_, setName_, tpath->text().trimmed());
    } catch (const db::DbError& error) {
        // Without the stop the bar would run on to 100 behind the message of a failed backup.
        Timer1->stop();
        ui::showRefusal(error.message());
        return;
    } catch (const AccountSetError& error) {
        Timer1->stop();
        ui::showRefusal(QString::fromUtf8(error.what()));
        return;
    }
    ui::showInfo("备份完成！");
    closeForm(QDialog::Accepted);
}

TF_Ztgl_Restore::TF_Ztgl_Restore(QWidget* parent)
    : AccountSetFileDialog("TF_Ztgl_Restore", "从备份文件恢复帐套数据", "恢复位置：", parent) {}

void TF_Ztgl_Restore::btnPathClick() {
    const QString file = ui::chooseOpenFile("打开", QString());
    // Here the path is a single backup file, where the backup dialog takes a folder.
    if (!file.isEmpty()) tpath->setText(file);
}

void TF_Ztgl_Restore::btnOKClick() {
    if (tpath->text().trimmed().isEmpty()) {
        ui::showRefusal("恢复路径必须填写！");
        return;
    }
    Timer1->start();
    try {
        // Only the database name is needed: the file at the path is restored into the set shown in
        // the dialog.
        restoreAccountSet(fileName_, tpath->text().trimmed());
    } catch (const db::DbError& error) {
        Timer1->stop();
        ui::showRefusal(error.message());
        return;
    } catch (const AccountSetError& error) {
        Timer1->stop();
        ui::showRefusal(QString::fromUtf8(error.what()));
        return;
    }
    // Reached only when the restore succeeded, as both handlers return. An empty currentDbFile
    // means jxc.mdb, the same fallback the list uses when it closes.
    const QString current = business::session().currentDbFile;
    schema::connectDatabase(current.isEmpty() ? QString("jxc.mdb") : current);
    ui::showInfo("恢复完成！");
    closeForm(QDialog::Accepted);
}

} // namespace shell
