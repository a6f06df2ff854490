/*
 * Asks a second operator to authorise a return or a till cash record by choosing a name and typing
 * the password. The caller and the form talk through the session: dialogExtra brings the window
 * title, dialogResult and dialogRef carry the consent back. The title also decides which right the
 * chosen operator needs.
 */
#include "shell/posxs_login.h"

#include "business/rights.h"
#include "business/session.h"
#include "platform/ui/controls.h"
#include "platform/ui/messages.h"
#include "schema/datamodule.h"
#include "shell/passwords.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

TF_Posxs_Login::TF_Posxs_Login(QWidget* parent) : ui::FormBase(parent) {
    setObjectName("TF_Posxs_Login");
    setWindowTitle("退货-柜长授权");
    auto* outer = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    comAdmin = new QComboBox(this);
    comAdmin->setObjectName("comAdmin");
    tpwd = new QLineEdit(this);
    tpwd->setObjectName("tpwd");
    tpwd->setEchoMode(QLineEdit::Password);
    fields->addRow("柜长：", comAdmin);
    fields->addRow("密码：", tpwd);
    outer->addLayout(fields);
    auto* buttons = new QHBoxLayout;
    btnOK = ui::makeButton(this, "确定(F5)", "btnOK");
    btnCancel = ui::makeButton(this, "取消(Esc)", "btnCancel");
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    outer->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &TF_Posxs_Login::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TF_Posxs_Login::btnCancelClick);
    // Enter in the password field confirms just like the button and F5.
    connect(tpwd, &QLineEdit::returnPressed, this, &TF_Posxs_Login::btnOKClick);
    bindKey(Qt::Key_F5, btnOK);
}

// Reloads the names and empties the password on activation, so no earlier entry remains. With an
// empty dialogExtra the title stays as it is.
void TF_Posxs_Login::FormActivate() {
    const QString caption = business::session().dialogExtra;
    if (!caption.isEmpty()) setWindowTitle(caption);
    comAdmin->clear();
    const db::ResultSet names =
        schema::database().select(db::Statement("select a_name from jxc_admin order by id"));
    for (int i = 0; i < names.recordCount(); ++i)
        comAdmin->addItem(names.textAt(i, 0));
    comAdmin->setCurrentIndex(comAdmin->count() > 0 ? 0 : -1);
    tpwd->clear();
    tpwd->setFocus();
}

void TF_Posxs_Login::btnOKClick() {
    business::Session& session = business::session();
    const QString name = comAdmin->currentText();
    // A consent the cashier gives to the own return or cash record is none.
    if (name == session.a_name) {
        ui::showRefusal("收银员本人不能授权，请选择其他柜长！");
        return;
    }
    const std::optional<OperatorRow> row = findOperator(name);
    // An unknown name and a wrong password get the same message.
    if (!row || !checkPassword(*row, tpwd->text())) {
        ui::showRefusal("用户密码不正确，请重新输入！");
        tpwd->clear();
        tpwd->setFocus();
        return;
    }
    // Returns need the right to check customer returns, cash records the till-records right.
    const bool forReturn = windowTitle().startsWith("退货");
    const bool allowed =
        forReturn ? business::hasRightOf("xsgl", 8, name) : business::hasRightOf("tjgl", 18, name);
    if (!allowed) {
        ui::showRefusal(name + "没有" + (forReturn ? QString("顾客退货审核") : QString("收银员出入款管理")) +
                        "的权限，不能授权！");
        return;
    }
    // Written before closing, so the caller finds the consent and the authoriser's name once the
    // form is gone.
    session.dialogResult = "1";
    session.dialogRef = name;
    closeForm(QDialog::Accepted);
}

// Closes without writing to dialogResult or dialogRef.
void TF_Posxs_Login::btnCancelClick() {
    closeForm();
}

} // namespace shell
