/*
 * Lets the operator choose a period and a folder, then has exportBranchWorkbook write the branch's
 * data there. The constructor builds the controls and ties F5 and Esc to the buttons, while
 * FormActivate reads the branch and sets the starting values. Without a branch record, OK and
 * browse are disabled. The OK handler passes the inputs on, moves the progress bar from the
 * export's callback and closes the form once the export returns.
 */
#include "shell/fdexport.h"

#include "shell/branch.h"

#include "platform/os/programfolder.h"
#include "platform/ui/controls.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/messages.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

TF_FdExport::TF_FdExport(QWidget* parent) : ui::FormBase(parent) {
    setObjectName("TF_FdExport");
    setWindowTitle("数据导出");
    tdate1 = new QDateEdit(this);
    tdate1->setObjectName("tdate1");
    tdate1->setCalendarPopup(true);
    tdate1->setDisplayFormat("yyyy-MM-dd");
    tdate2 = new QDateEdit(this);
    tdate2->setObjectName("tdate2");
    tdate2->setCalendarPopup(true);
    tdate2->setDisplayFormat("yyyy-MM-dd");
    Ldcrq = new QLabel(this);
    Ldcrq->setObjectName("Ldcrq");
    tpath = new QLineEdit(this);
    tpath->setObjectName("tpath");
    btnBrowse = ui::makeButton(this, "浏览", "btnBrowse");
    progressBar = new QProgressBar(this);
    progressBar->setObjectName("progressBar");
    // The callback's percentages go to the bar unscaled, so its range has to be 0 to 100.
    progressBar->setRange(0, 100);
    btnOK = ui::makeButton(this, "确定(F5)", "btnOK");
    btnExit = ui::makeButton(this, "退出(Esc)", "btnExit");

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel("导出时间：", this), 0, 0);
    auto* dates = new QHBoxLayout;
    dates->addWidget(tdate1);
    dates->addWidget(new QLabel("至", this));
    dates->addWidget(tdate2);
    grid->addLayout(dates, 0, 1);
    grid->addWidget(Ldcrq, 1, 1);
    grid->addWidget(new QLabel("导出路径：", this), 2, 0);
    auto* path = new QHBoxLayout;
    path->addWidget(tpath, 1);
    path->addWidget(btnBrowse);
    grid->addLayout(path, 2, 1);
    grid->addWidget(new QLabel("导出进度：", this), 3, 0);
    grid->addWidget(progressBar, 3, 1);
    auto* buttons = ui::buttonRow({btnOK, btnExit});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(btnBrowse, &QPushButton::clicked, this, &TF_FdExport::btnBrowseClick);
    connect(btnOK, &QPushButton::clicked, this, &TF_FdExport::btnOKClick);
    connect(btnExit, &QPushButton::clicked, this, &TF_FdExport::btnExitClick);
    bindKey(Qt::Key_F5, btnOK);
    bindKey(Qt::Key_Escape, btnExit);
}

void TF_FdExport::FormActivate() {
    const std::optional<BranchIdentity> branch = readBranch();
    // Set on each activation, so the buttons come back once a branch has been stored.
    btnOK->setEnabled(branch.has_value());
    btnBrowse->setEnabled(branch.has_value());
    if (!branch) {
        ui::showInfo("分店信息不存在，不能导出！");
        return;
    }
    Ldcrq->setText("最后一次导出时间为：" + branch->lastExport);
    setWindowTitle("数据导出(分店编号:" + branch->number + "分店名称:" + branch->name + ")");
    // Both ends start at today, so an unchanged form asks for a single day.
    tdate1->setDate(QDate::currentDate());
    tdate2->setDate(QDate::currentDate());
    tpath->setText(os::programFolder());
    progressBar->setValue(0);
}

void TF_FdExport::btnBrowseClick() {
    const QString folder = ui::chooseFolder("选择导出路径", tpath->text());
    // An empty result leaves the path already in the box as it is.
    if (!folder.isEmpty()) tpath->setText(folder);
}

void TF_FdExport::btnOKClick() {
    if (tpath->text().trimmed().isEmpty()) {
        ui::showInfo("导出路径不能为空，请重新输入！");
        return;
    }
    // Back to zero before each run, since an earlier attempt may have left the bar part way.
    progressBar->setValue(0);
    // The lambda uses this form's progress bar, so the form must outlive the call. If the export
    // throws, neither the message nor the closing below is reached.
    exportBranchWorkbook(tpath->text().trimmed(), tdate1->date(), tdate2->date(),
                         [this](int percent) { progressBar->setValue(percent); });
    ui::showInfo("备份完成！");
    closeForm(QDialog::Accepted);
}

void TF_FdExport::btnExitClick() {
    closeForm();
}

} // namespace shell
