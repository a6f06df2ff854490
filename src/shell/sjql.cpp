/*
 * Wipes the business data of the database in use after two pages of choices on one form. The first
 * page asks whether the user goes on by hand or is led by the setup guide, the second whether
 * basic records are kept. FormActivate puts both pages back to their starting state, and
 * btnOK1Click shows the second page or hands over to TF_Guide. btnOK2Click then takes the backup
 * offer, the last question and the deletion in that order.
 */
#include "shell/sjql.h"

#include "shell/accountsets.h"
#include "shell/backup.h"

#include "business/datareset.h"
#include "business/refusal.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "platform/db/error.h"
#include "platform/os/programfolder.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/messages.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace shell {

namespace {
// Qt makes radio buttons exclude one another among siblings of the same parent, so the parent
// passed here decides which choices form a pair. Each page passes its own group box.
QRadioButton* makeChoice(QWidget* parent, const char* name, const char* caption) {
    auto* choice = new QRadioButton(QString::fromUtf8(caption), parent);
    choice->setObjectName(name);
    return choice;
}
} // namespace

TF_Sjql::TF_Sjql(QWidget* parent) : ui::FormBase(parent) {
    setObjectName("TF_Sjql");
    setWindowTitle("软件数据清理(系统初始化)");

    page1 = new QWidget(this);
    page1->setObjectName("page1");
    auto* way1 = new QGroupBox("操作方式选择", page1);
    auto* way1Layout = new QVBoxLayout(way1);
    rbManual = makeChoice(way1, "rbManual", "我对软件很熟悉，直接进入数据清理界面，手动处理。");
    rbGuide = makeChoice(way1, "rbGuide", "我对软件不是特别了解，打开使用向导按步骤进行。");
    way1Layout->addWidget(rbManual);
    way1Layout->addWidget(rbGuide);
    btnOK1 = ui::makeButton(page1, "确定(F5)", "btnOK1");
    btnExit1 = ui::makeButton(page1, "退出(Esc)", "btnExit1");
    auto* page1Layout = new QVBoxLayout(page1);
    page1Layout->addWidget(
        new QLabel("说明：系统初始化将清除当前数据库中的营业数据。熟悉软件的用户可以直接清理数据，"
                   "其他用户请按使用向导的步骤进行。",
                   page1));
    page1Layout->addWidget(way1);
    auto* buttons1 = ui::buttonRow({btnOK1, btnExit1});
    page1Layout->addLayout(buttons1);

    page2 = new QWidget(this);
    page2->setObjectName("page2");
    auto* way2 = new QGroupBox("操作方式选择", page2);
    auto* way2Layout = new QVBoxLayout(way2);
    rbKeepBasic = makeChoice(way2, "rbKeepBasic", "保留基本信息");
    rbDeleteAll = makeChoice(way2, "rbDeleteAll", "删除所有数据(admin密码为空)");
    way2Layout->addWidget(rbKeepBasic);
    way2Layout->addWidget(rbDeleteAll);
    btnOK2 = ui::makeButton(page2, "确定(F6)", "btnOK2");
    btnExit2 = ui::makeButton(page2, "退出(Esc)", "btnExit2");
    auto* page2Layout = new QVBoxLayout(page2);
    page2Layout->addWidget(new QLabel("提示：", page2));
    page2Layout->addWidget(new QLabel("1：系统初始化将删除所有营业数据；", page2));
    page2Layout->addWidget(new QLabel("2：数据删除后将不可恢复；", page2));
    page2Layout->addWidget(new QLabel("3：保留基本信息时保留商品、操作员、员工、仓库等基本信息，库存清零；"
                                      "供货商、客户及其类别、地区和会员信息也将被清除。",
                                      page2));
    page2Layout->addWidget(way2);
    auto* buttons2 = ui::buttonRow({btnOK2, btnExit2});
    page2Layout->addLayout(buttons2);

    // Both pages stay in this one layout. A hidden widget takes no room in it, so changing pages
    // is a swap of visibility.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(page1);
    layout->addWidget(page2);

    connect(btnOK1, &QPushButton::clicked, this, &TF_Sjql::btnOK1Click);
    connect(btnOK2, &QPushButton::clicked, this, &TF_Sjql::btnOK2Click);
    connect(btnExit1, &QPushButton::clicked, this, &TF_Sjql::btnExitClick);
    connect(btnExit2, &QPushButton::clicked, this, &TF_Sjql::btnExitClick);
    // Each key works only while its page is shown: a bound key clicks a visible button only.
    bindKey(Qt::Key_F5, btnOK1);
    bindKey(Qt::Key_F6, btnOK2);
}

void TF_Sjql::FormActivate() {
    page1->setVisible(true);
    page2->setVisible(false);
    // Checking one button of a pair unchecks the other, so this brings back the milder choice on
    // both pages, whatever was picked the last time.
    rbGuide->setChecked(true);
    rbKeepBasic->setChecked(true);
}

void TF_Sjql::btnOK1Click() {
    if (rbManual->isChecked()) {
        page1->setVisible(false);
        page2->setVisible(true);
        return;
    }
    // The form leaves the screen before the guide opens, so the two are not seen together, and it
    // is closed once openForm returns.
    hide();
    ui::openForm("TF_Guide");
    closeForm();
}

bool TF_Sjql::backup() {
    // A copy into the program folder with the message that says where.
    return !cleanUpBackup().isEmpty();
}

// A failed backup and a refusal leave the form open, while a no to the deletion question closes
// it. Declining the backup is no reason to stop: the && then skips backup() and the deletion
// question follows.
void TF_Sjql::btnOK2Click() {
    // Deleting after a backup that failed would leave no way back, so a failed backup stops here.
    if (ui::askYesNo("系统初始化之前建议先备份数据库，现在是否备份数据库？") && !backup()) return;
    if (!ui::askYesNo("是否要删除所有营业数据？")) {
        closeForm();
        return;
    }
    try {
        if (rbKeepBasic->isChecked())
            business::resetAllData();
        else
            business::createAllTables();
    } catch (const business::Refusal& refusal) {
        // Another workstation is working: nothing was deleted, the form stays for a later try.
        ui::showRefusal(refusal.message());
        return;
    }
    // Reached only when the chosen deletion has returned without an exception, so the message and
    // the Accepted result stand for data that was really cleared.
    ui::showInfo("删除完成！");
    closeForm(QDialog::Accepted);
}

void TF_Sjql::btnExitClick() {
    closeForm();
}

} // namespace shell
