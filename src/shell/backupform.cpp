/*
 * Runs the backup and restore form, and supplies the note panel, the path row and the folder
 * chooser as separate pieces. FormActivate fills the backup tab from jxc_backup, and btnOKClick
 * then goes to backupClick or restoreClick by the tab in front. A backup stores its settings
 * first, hands them to the running program and only then calls backupCurrentDatabase; a restore
 * checks the file and asks for consent before restoreDatabase is called. Both tabs share Timer1,
 * which moves the visible bar by fixed steps, so a bar shows elapsed ticks and not the amount of
 * data copied.
 */
#include "shell/backupform.h"

#include "shell/backup.h"

#include "business/systemparams.h"
#include "platform/db/error.h"
#include "platform/db/transaction.h"
#include "platform/os/installsettings.h"
#include "platform/ui/controls.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/messages.h"
#include "schema/datamodule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace shell {

namespace {

// The key named is the one the backups of this installation are made under: the database's own
// key on the file, the installation's backup key on a server.
QString noteText() {
    return QString(
               "说明：\n"
               "1、自动备份的间隔按本软件的运行时间计算：软件启动后每运行满设定的小时数备份一次；"
               "软件重新启动后重新从零开始计时。\n"
               "2、备份文件以“Brenmoor”加备份时间命名，扩展名为 .DAT，用本安装自己的密钥加密（设置文件 "
               "settings.ini 中[database]的 %1 项，每个安装各不相同）：在其他电脑或安装上恢复时需要输入它，"
               "请妥善记下并保管（没有它，备份在其他安装上无法恢复）；备份文件只有本机的所有者可以读取。"
               "备份完成前会检查备份文件能否打开。\n"
               "3、只有在备份目录中、按上述方式命名的备份文件才会按“保留最近”的天数自动删除。")
        .arg(os::InstallSettings::backupKeyEntry());
}

} // namespace

// Both lambdas capture this, so the note must live as long as its buttons can be clicked. The form
// is the context object of the connections, which therefore end with the form.
BackupNote::BackupNote(ui::FormBase* form, QWidget* parent) {
    imgInfo = new QToolButton(parent);
    imgInfo->setObjectName("imgInfo");
    imgInfo->setIcon(form->style()->standardIcon(QStyle::SP_MessageBoxInformation));
    imgInfo->setToolTip("说明");
    pnlNote = new QFrame(form);
    pnlNote->setObjectName("pnlNote");
    pnlNote->setFrameShape(QFrame::Box);
    pnlNote->setAutoFillBackground(true);
    // The text is built once, here, so the key entry it names is the one that applied when the
    // form was constructed.
    auto* text = new QLabel(noteText(), pnlNote);
    text->setWordWrap(true);
    btnClose = ui::makeButton(pnlNote, "关闭(Esc)", "btnClose");
    auto* layout = new QVBoxLayout(pnlNote);
    layout->addWidget(text);
    layout->addWidget(btnClose, 0, Qt::AlignRight);
    pnlNote->hide();
    QObject::connect(imgInfo, &QToolButton::clicked, form, [this] { open(); });
    QObject::connect(btnClose, &QPushButton::clicked, form, [this] { close(); });
}

// isHidden() reports the panel's own hide or show state. isVisible() would also be false while the
// form itself is not on screen.
bool BackupNote::isOpen() const {
    return !pnlNote->isHidden();
}

// The size is taken from the form at each opening and does not follow a later resize. A form of
// 520 x 330 gives a panel of 480 x 290; a very small form still gets 300 x 160. raise() is needed
// because widgets created after the panel, such as the OK and exit buttons, would otherwise lie
// over it.
void BackupNote::open() {
    QWidget* form = pnlNote->parentWidget();
    pnlNote->setGeometry(20, 20, qMax(300, form->width() - 40), qMax(160, form->height() - 40));
    pnlNote->show();
    pnlNote->raise();
}

void BackupNote::close() {
    pnlNote->hide();
}

// The returned function keeps a pointer to this note and its own copy of exit. With the note open,
// the first Esc only hides it and the second one runs exit.
std::function<void()> BackupNote::escape(std::function<void()> exit) {
    return [this, exit = std::move(exit)] {
        if (isOpen())
            close();
        else
            exit();
    };
}

QHBoxLayout* BackupNote::exitRow(QCheckBox* chkExit) {
    auto* row = new QHBoxLayout;
    row->addWidget(chkExit);
    row->addStretch();
    row->addWidget(imgInfo);
    return row;
}

QHBoxLayout* pathRow(QLineEdit* path, QPushButton* choose) {
    auto* row = new QHBoxLayout;
    row->addWidget(path, 1);
    row->addWidget(choose);
    return row;
}

// An empty result from the dialog leaves the edit as it was.
void chooseBackupFolder(QLineEdit* path) {
    const QString folder = ui::chooseFolder("选择备份目录", path->text().trimmed());
    if (!folder.isEmpty()) path->setText(QDir::toNativeSeparators(folder));
}

// Creation order matters here: note must exist before exitRow and escape are called on it, and the
// signals are connected last, so that filling the tabs and the lists runs no slot.
TF_Backup::TF_Backup(QWidget* parent) : ui::FormBase(parent) {
    setObjectName("TF_Backup");
    setWindowTitle("备份/恢复数据库");
    resize(520, 330);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName("TabSheet1");
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName("TabSheet2");
    PageControl1->addTab(TabSheet1, "备份数据");
    PageControl1->addTab(TabSheet2, "恢复数据");

    tPath = new QLineEdit(TabSheet1);
    tPath->setObjectName("tPath");
    btnPath = ui::makeButton(TabSheet1, "...", "btnPath");
    chkAuto = new QCheckBox("自动备份", TabSheet1);
    chkAuto->setObjectName("chkAuto");
    tsj = new QSpinBox(TabSheet1);
    tsj->setObjectName("tsj");
    tsj->setRange(1, 24);
    tsj->setValue(1);
    comDays = new QComboBox(TabSheet1);
    comDays->setObjectName("comDays");
    // FormActivate looks a stored number of days up by these texts and falls back to index 1, so
    // "7" has to stay in second place or the default changes.
    comDays->addItems({"5", "7", "10", "15"});
    comDays->setCurrentIndex(1);
    chkExit = new QCheckBox("系统退出时自动备份", TabSheet1);
    chkExit->setObjectName("chkExit");
    ProgressBar1 = new QProgressBar(TabSheet1);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setRange(0, 100);
    note = new BackupNote(this, TabSheet1);

    auto* backupGrid = new QGridLayout(TabSheet1);
    backupGrid->addWidget(new QLabel("备份路径：", TabSheet1), 0, 0);
    backupGrid->addLayout(pathRow(tPath, btnPath), 0, 1);
    auto* autoRow = new QHBoxLayout;
    autoRow->addWidget(chkAuto);
    autoRow->addWidget(new QLabel("每隔", TabSheet1));
    autoRow->addWidget(tsj);
    autoRow->addWidget(new QLabel("小时备份一次", TabSheet1));
    autoRow->addStretch();
    backupGrid->addLayout(autoRow, 1, 1);
    auto* daysRow = new QHBoxLayout;
    daysRow->addWidget(new QLabel("保留最近：", TabSheet1));
    daysRow->addWidget(comDays);
    daysRow->addWidget(new QLabel("天的备份", TabSheet1));
    daysRow->addStretch();
    backupGrid->addLayout(daysRow, 2, 1);
    backupGrid->addLayout(note->exitRow(chkExit), 3, 1);
    backupGrid->addWidget(new QLabel("备份进度：", TabSheet1), 4, 0);
    backupGrid->addWidget(ProgressBar1, 4, 1);
    backupGrid->setRowStretch(5, 1);

    tPath1 = new QLineEdit(TabSheet2);
    tPath1->setObjectName("tPath1");
    btnPath1 = ui::makeButton(TabSheet2, "...", "btnPath1");
    ProgressBar2 = new QProgressBar(TabSheet2);
    ProgressBar2->setObjectName("ProgressBar2");
    ProgressBar2->setRange(0, 100);
    auto* restoreGrid = new QGridLayout(TabSheet2);
    restoreGrid->addWidget(new QLabel("恢复文件：", TabSheet2), 0, 0);
    restoreGrid->addLayout(pathRow(tPath1, btnPath1), 0, 1);
    restoreGrid->addWidget(new QLabel("恢复进度：", TabSheet2), 1, 0);
    restoreGrid->addWidget(ProgressBar2, 1, 1);
    restoreGrid->setRowStretch(2, 1);

    btnOK = ui::makeButton(this, "确定(F5)", "btnOK");
    btnExit = ui::makeButton(this, "退出(Esc)", "btnExit");
    auto* buttons = ui::buttonRow({btnOK, btnExit});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(100);

    connect(btnOK, &QPushButton::clicked, this, &TF_Backup::btnOKClick);
    connect(btnExit, &QPushButton::clicked, this, &TF_Backup::btnExitClick);
    connect(btnPath, &QPushButton::clicked, this, &TF_Backup::btnPathClick);
    connect(btnPath1, &QPushButton::clicked, this, &TF_Backup::btnPath1Click);
    connect(chkAuto, &QCheckBox::toggled, this, &TF_Backup::chkAutoClick);
    // Each switch to the restore tab empties its path and bar, so a file chosen earlier must be
    // chosen again. Index 1 is the position given by the second addTab call.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1) TabSheet2Show();
    });
    connect(Timer1, &QTimer::timeout, this, &TF_Backup::Timer1Timer);
    bindKey(Qt::Key_F5, btnOK);
    bindKey(Qt::Key_Escape, note->escape([this] { btnExitClick(); }));
}

// Puts the form back to its defaults before reading the stored row, so that nothing from an
// earlier visit remains in the path or the check boxes. The hours and days are overwritten only
// when a row is found.
void TF_Backup::FormActivate() {
    PageControl1->setCurrentIndex(0);
    note->close();
    tPath->clear();
    chkAuto->setChecked(false);
    chkExit->setChecked(false);
    tsj->setEnabled(false);
    Timer1->stop();
    Timer1->setInterval(100);
    ProgressBar1->setValue(0);
    // Declared outside the try block so that a failed read leaves it empty and the code below
    // treats it like a table without settings.
    db::ResultSet row;
    try {
        row = schema::database().select(
            "select back_auto, back_sj, back_days, back_path, back_exit from jxc_backup order by id limit 1");
    } catch (const db::DbError&) {
        // A damaged database may not read its settings: the form still restores it.
    }
    if (!row.isEmpty()) {
        row.first();
        tPath->setText(row.text("back_path"));
        chkAuto->setChecked(business::isOn(row.text("back_auto")));
        chkExit->setChecked(business::isOn(row.text("back_exit")));
        // Text that is not a number converts to 0 and becomes 1; a stored 30 becomes 24.
        tsj->setValue(qBound(1, row.text("back_sj").toInt(), 24));
        const int days = comDays->findText(row.text("back_days"));
        comDays->setCurrentIndex(days >= 0 ? days : 1);
    }
    // toggled is emitted only when the check state changes, so the hours box is set explicitly to
    // match whatever state the box ended in.
    tsj->setEnabled(chkAuto->isChecked());
}

void TF_Backup::chkAutoClick() {
    tsj->setEnabled(chkAuto->isChecked());
}

void TF_Backup::TabSheet2Show() {
    tPath1->clear();
    ProgressBar2->setValue(0);
}

void TF_Backup::btnPathClick() {
    chooseBackupFolder(tPath);
}

void TF_Backup::btnPath1Click() {
    const QString file = ui::chooseOpenFile("恢复文件", QString(), tPath->text().trimmed());
    if (!file.isEmpty()) tPath1->setText(QDir::toNativeSeparators(file));
}

QProgressBar* TF_Backup::visibleBar() const {
    return PageControl1->currentIndex() == 0 ? ProgressBar1 : ProgressBar2;
}

// From 0 the bar goes 20, 40, 60, 80, 100 and the fifth tick stops the timer, about half a second
// after the start. The ticks need a running event loop, so none arrive while a slot is blocking
// it.
void TF_Backup::Timer1Timer() {
    QProgressBar* bar = visibleBar();
    bar->setValue(qMin(100, bar->value() + 20));
    if (bar->value() >= 100) Timer1->stop();
}

void TF_Backup::btnOKClick() {
    if (PageControl1->currentIndex() == 0)
        backupClick();
    else
        restoreClick();
}

// The settings are committed before the backup is tried, so they stay stored and active even when
// the backup is then refused.
void TF_Backup::backupClick() {
    const QString path = tPath->text().trimmed();
    if (path.isEmpty()) {
        ui::showRefusal("备份路径必须填写！");
        return;
    }
    ProgressBar1->setValue(0);
    Timer1->start();
    {
        // The delete and the insert share one transaction, so the old settings row gives way to
        // the new one in a single commit.
        db::Transaction tx(schema::database());
        schema::execSQL("delete from jxc_backup");
        // The check boxes are stored as 1 or 0. A path of 128 characters is stored, one of 129
        // goes in as null; the backup below uses the full path in either case.
        schema::execSQL({"insert into jxc_backup (back_auto, back_sj, back_days, back_path, back_exit) "
                         "values (?, ?, ?, ?, ?)",
                         {chkAuto->isChecked() ? 1 : 0, tsj->value(), comDays->currentText().toInt(),
                          path.size() <= 128 ? QVariant(path) : QVariant(), chkExit->isChecked() ? 1 : 0}});
        tx.commit();
    }
    // The program works on these values in memory, so they are brought in line with the row just
    // written, and the new interval reaches setBackupTimer without a restart.
    business::SystemParams& params = business::systemParams();
    params.back_exit = chkExit->isChecked() ? "1" : "0";
    params.back_auto = chkAuto->isChecked() ? "1" : "0";
    params.back_sj = tsj->value();
    setBackupTimer(chkAuto->isChecked(), tsj->value());

    const QString folder = withTrailingSeparator(path);
    try {
        backupCurrentDatabase(folder);
    } catch (const BackupError& error) {
        // Stopped before the message appears, because the bar would otherwise run on to 100 behind
        // it.
        Timer1->stop();
        ui::showRefusal(error.message());
        return;
    }
    ui::showInfo("备份完成！");
    // Reached only after a successful backup: a failed one returns above and no older file is
    // deleted.
    deleteBackupFiles(folder);
}

// checkRestoreFile comes before the question, so an unusable file is refused without asking. The
// key it returns must be passed on to restoreDatabase, which also gives back the path of the copy
// made of the previous database.
void TF_Backup::restoreClick() {
    const QString path = tPath1->text().trimmed();
    if (path.isEmpty()) {
        ui::showRefusal("恢复路径必须填写！");
        return;
    }
    QString key;
    try {
        key = checkRestoreFile(path);
    } catch (const BackupError& error) {
        ui::showRefusal(error.message());
        return;
    }
    if (!ui::askYesNo("恢复将用所选备份文件中的数据替换当前数据库中的全部数据，\r\n\r\n"
                      "恢复前会先备份当前数据库。确定要恢复吗？"))
        return;
    ProgressBar2->setValue(0);
    Timer1->start();
    QString kept;
    try {
        kept = restoreDatabase(path, QDateTime::currentDateTime(), key);
    } catch (const BackupError& error) {
        Timer1->stop();
        ui::showRefusal(error.message());
        return;
    }
    ui::showInfo("恢复完成！\r\n\r\n恢复前的数据库已备份在：" + QDir::toNativeSeparators(kept));
}

void TF_Backup::btnExitClick() {
    Timer1->stop();
    closeForm();
}

} // namespace shell
