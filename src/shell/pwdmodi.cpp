/*
 * Checks the typed current password against the operator's stored row and, when it matches, stores
 * a new one that was typed twice. Activation puts the session's operator name into aname, and
 * btnOKClick later looks the operator up by that label, so the label decides whose password
 * changes. A refusal returns without closing the form; a stored password closes it as accepted.
 */
#include "shell/pwdmodi.h"

#include "shell/passwords.h"

#include "business/session.h"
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

namespace {
QLineEdit* passwordEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}
} // namespace

TF_PwdModi::TF_PwdModi(QWidget* parent) : ui::FormBase(parent) {
    setObjectName("TF_PwdModi");
    setWindowTitle("修改密码");
    aname = new QLabel(this);
    aname->setObjectName("aname");
    tOldPwd = passwordEdit(this, "tOldPwd");
    tnewpwd = passwordEdit(this, "tnewpwd");
    tnewpwd2 = passwordEdit(this, "tnewpwd2");
    // The filter sits on the two new fields only; tOldPwd takes its text without it.
    ui::installCharacterFilter(tnewpwd);
    ui::installCharacterFilter(tnewpwd2);
    btnOK = ui::makeButton(this, "修改(F5)", "btnOK");
    btnExit = ui::makeButton(this, "退出(Esc)", "btnExit");

    auto* fields = new QFormLayout;
    fields->addRow("操作员：", aname);
    fields->addRow("当前密码：", tOldPwd);
    fields->addRow("新 密  码：", tnewpwd);
    fields->addRow("验证密码：", tnewpwd2);
    auto* buttons = ui::buttonRow({btnOK, btnExit});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, &TF_PwdModi::btnOKClick);
    connect(btnExit, &QPushButton::clicked, this, &TF_PwdModi::btnExitClick);
    bindKey(Qt::Key_F5, btnOK);
    bindKey(Qt::Key_Escape, btnExit);
}

void TF_PwdModi::FormActivate() {
    aname->setText(business::session().a_name);
    // The edits live as long as the form object, so a second showing would otherwise still hold
    // the passwords typed before.
    tOldPwd->clear();
    tnewpwd->clear();
    tnewpwd2->clear();
    tOldPwd->setFocus();
}

void TF_PwdModi::btnOKClick() {
    if (tnewpwd->text().trimmed() != tnewpwd2->text().trimmed()) {
        ui::showRefusal("新密码和验证密码不一致，不能修改密码！");
        return;
    }
    const std::optional<OperatorRow> row = findOperator(aname->text());
    // The row is tested first because an empty optional must not be dereferenced. An unknown name
    // and a wrong password get the same refusal.
    if (!row || !checkPassword(*row, tOldPwd->text())) {
        ui::showRefusal("当前密码错误，不能修改密码！");
        return;
    }
    storePassword(row->a_name, tnewpwd->text());
    ui::showInfo("密码修改成功！");
    closeForm(QDialog::Accepted);
}

void TF_PwdModi::btnExitClick() {
    closeForm();
}

} // namespace shell
