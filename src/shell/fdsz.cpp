/*
 * Edits the number and name that identify this branch. Each activation loads them through
 * readBranch, and the OK handler hands both texts to saveBranch, which answers with a refusal text
 * or an empty string. The form closes as accepted only after an empty answer.
 */
#include "shell/fdsz.h"

#include "shell/branch.h"

#include "platform/ui/characterfilter.h"
#include "platform/ui/controls.h"
#include "platform/ui/messages.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

TF_Fdsz::TF_Fdsz(QWidget* parent) : ui::FormBase(parent) {
    setObjectName("TF_Fdsz");
    setWindowTitle("分店名设置");
    tsn = ui::makeCodeEdit(this, "tsn", 8);
    tname = ui::makeCodeEdit(this, "tname", 64);
    btnOK = ui::makeButton(this, "确定(F5)", "btnOK");
    btnExit = ui::makeButton(this, "退出(Esc)", "btnExit");

    auto* fields = new QFormLayout;
    fields->addRow("分店编号：", tsn);
    fields->addRow("分店名称：", tname);
    auto* buttons = ui::buttonRow({btnOK, btnExit});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(new QLabel("提示：分店编号不能与其他分店编号重复", this));
    layout->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, &TF_Fdsz::btnOKClick);
    connect(btnExit, &QPushButton::clicked, this, &TF_Fdsz::btnExitClick);
    bindKey(Qt::Key_F5, btnOK);
    bindKey(Qt::Key_Escape, btnExit);
}

void TF_Fdsz::FormActivate() {
    const std::optional<BranchIdentity> branch = readBranch();
    // Without a stored branch both boxes are emptied, so text from an earlier opening does not
    // linger.
    tsn->setText(branch ? branch->number : QString());
    tname->setText(branch ? branch->name : QString());
    tsn->setFocus();
}

void TF_Fdsz::btnOKClick() {
    const QString refusal = saveBranch(tsn->text(), tname->text());
    // A refusal keeps the form open with the typed values, so they can be corrected and sent
    // again.
    if (!refusal.isEmpty()) {
        ui::showInfo(refusal);
        return;
    }
    ui::showInfo("保存成功！");
    closeForm(QDialog::Accepted);
}

void TF_Fdsz::btnExitClick() {
    closeForm();
}

} // namespace shell
