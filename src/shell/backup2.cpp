/*
 * Edits the stored backup folder and the backup-on-exit switch, and makes a backup at once on
 * confirmation. Activation fills the fields from the first row of jxc_backup. Confirming replaces
 * the table's content with one new row and then calls backupCurrentDatabase for the same folder.
 * The settings are committed before the copy starts, so they stay saved even when the backup
 * fails.
 */
#include "shell/backup2.h"

#include "shell/backup.h"
#include "shell/backupform.h"

#include "business/systemparams.h"
#include "platform/db/transaction.h"
#include "platform/ui/controls.h"
#include "platform/ui/messages.h"
#include "schema/datamodule.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace shell {

TF_Backup2::TF_Backup2(QWidget* parent) : ui::FormBase(parent) {
    setObjectName("TF_Backup2");
    setWindowTitle("备份当前数据库");
    resize(480, 240);
    auto* page = new QGroupBox("备份数据", this);
    tPath = new QLineEdit(page);
    tPath->setObjectName("tPath");
    btnPath = new QPushButton("...", page);
    btnPath->setObjectName("btnPath");
    chkExit = new QCheckBox("系统退出时自动备份", page);
    chkExit->setObjectName("chkExit");
    ProgressBar1 = new QProgressBar(page);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setRange(0, 100);
    note = new BackupNote(this, page);
    btnOK = new QPushButton("确定(F5)", this);
    btnOK->setObjectName("btnOK");
    btnExit = new QPushButton("退出(Esc)", this);
    btnExit->setObjectName("btnExit");
    // Qt lets Enter click an auto-default button in a dialog; switching it off keeps Enter in the
    // path field from starting a backup or closing the form.
    for (QPushButton* b : {btnPath, btnOK, btnExit})
        b->setAutoDefault(false);

    auto* grid = new QGridLayout(page);
    grid->addWidget(new QLabel("备份路径：", page), 0, 0);
    grid->addLayout(pathRow(tPath, btnPath), 0, 1);
    grid->addLayout(note->exitRow(chkExit), 1, 1);
    grid->addWidget(new QLabel("备份进度：", page), 2, 0);
    grid->addWidget(ProgressBar1, 2, 1);
    auto* buttons = ui::buttonRow({btnOK, btnExit});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(page, 1);
    layout->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, &TF_Backup2::btnOKClick);
    connect(btnExit, &QPushButton::clicked, this, &TF_Backup2::btnExitClick);
    connect(btnPath, &QPushButton::clicked, this, &TF_Backup2::btnPathClick);
    bindKey(Qt::Key_F5, btnOK);
    // Escape goes through the note, which is handed the close action, while the exit button calls
    // btnExitClick directly.
    bindKey(Qt::Key_Escape, note->escape([this] { btnExitClick(); }));
}

void TF_Backup2::FormActivate() {
    // The fields are reset before the read, so with no stored row the form shows an empty path and
    // an unticked box instead of what was typed last time.
    note->close();
    tPath->clear();
    chkExit->setChecked(false);
    ProgressBar1->setValue(0);
    // Takes the row with the lowest id, the same one the timed backup reads its folder from.
    db::ResultSet row =
        schema::database().select("select back_path, back_exit from jxc_backup order by id limit 1");
    if (!row.isEmpty()) {
        row.first();
        tPath->setText(row.text("back_path"));
        chkExit->setChecked(business::isOn(row.text("back_exit")));
    }
}

void TF_Backup2::btnPathClick() {
    chooseBackupFolder(tPath);
}

void TF_Backup2::btnOKClick() {
    // Trimmed first, so a path of blanks alone is refused and nothing is stored.
    const QString path = tPath->text().trimmed();
    if (path.isEmpty()) {
        ui::showRefusal("备份路径必须填写！");
        return;
    }
    {
        // Delete and insert share one transaction, so other connections do not see the table
        // without its row. The block ends before the backup begins, which keeps the copy outside
        // this transaction.
        db::Transaction tx(schema::database());
        schema::execSQL("delete from jxc_backup");
        // Each confirmation stores back_days as 0, and with that value deleteBackupFiles returns
        // without removing old backups.
        schema::execSQL(
            {"insert into jxc_backup (back_auto, back_days, back_path, back_exit) values (0, 0, ?, ?)",
             {path, chkExit->isChecked() ? 1 : 0}});
        tx.commit();
    }
    try {
        // A folder that does not exist raises BackupError here; the refusal is shown and the form
        // stays open for another path.
        backupCurrentDatabase(withTrailingSeparator(path));
    } catch (const BackupError& error) {
        ui::showRefusal(error.message());
        return;
    }
    ui::showInfo("备份完成！");
}

void TF_Backup2::btnExitClick() {
    closeForm();
}

} // namespace shell
