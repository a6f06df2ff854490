#include "shell/admin_add.h"

#include "shell/operators.h"

#include "platform/ui/combo.h"
#include "platform/ui/controls.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/messages.h"
#include "schema/datamodule.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

OperatorDialog::OperatorDialog(const char* objectName, const QString& caption, QWidget* parent)
    : ui::FormBase(parent) {
    setObjectName(objectName);
    setWindowTitle(caption);
    auto* group = new QGroupBox("操作员信息", this);
    tname = new QLineEdit(group);
    tname->setObjectName("tname");
    tname->setMaxLength(16);
    comRole = new QComboBox(group);
    comRole->setObjectName("comRole");
    tpwd = new QLineEdit(group);
    tpwd->setObjectName("tpwd");
    tpwd1 = new QLineEdit(group);
    tpwd1->setObjectName("tpwd1");
    for (QLineEdit* edit : {tpwd, tpwd1}) {
        edit->setMaxLength(16);
        edit->setEchoMode(QLineEdit::Password);
    }
    tzreoje = new ui::CurrencyEdit(group);
    tzreoje->setObjectName("tzreoje");
    tzreoje->setDecimalPlaces(2);
    tzreoje->setDisplayFormat("￥,0.00;￥-,0.00");
    tzreoje->setMaxLength(6);
    btnOK = new QPushButton("确定(F5)", this);
    btnOK->setObjectName("btnOK");
    btnExit = new QPushButton("取消(Esc)", this);
    btnExit->setObjectName("btnExit");
    for (QPushButton* b : {btnOK, btnExit})
        b->setAutoDefault(false);

    auto* fields = new QFormLayout(group);
    fields->addRow("用户名称：", tname);
    fields->addRow("所属角色：", comRole);
    fields->addRow("用户密码：", tpwd);
    fields->addRow("验证密码：", tpwd1);
    fields->addRow("抹零金额：", tzreoje);
    auto* buttons = ui::buttonRow({btnOK, btnExit});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, &OperatorDialog::btnOKClick);
    connect(btnExit, &QPushButton::clicked, this, &OperatorDialog::btnExitClick);
    bindKey(Qt::Key_F5, btnOK);
    bindKey(Qt::Key_Escape, btnExit);
}

void OperatorDialog::fillRoles() {
    comRole->clear();
    db::ResultSet roles =
        schema::F_DataModule->ADOConn.select("select r_sn, r_name from jxc_role order by id");
    for (roles.first(); !roles.eof(); roles.next())
        ui::addComboItem(comRole, roles.text("r_name"), roles.text("r_sn"));
}

OperatorInput OperatorDialog::typed() const {
    OperatorInput input;
    input.name = tname->text();
    input.roleSn = ui::comboCode(comRole);
    input.password = tpwd->text();
    input.verification = tpwd1->text();
    input.zreoje = tzreoje->value();
    return input;
}

void OperatorDialog::btnExitClick() {
    closeForm();
}

TF_Admin_Add::TF_Admin_Add(QWidget* parent) : OperatorDialog("TF_Admin_Add", "增加操作员", parent) {}

void TF_Admin_Add::FormActivate() {
    tname->clear();
    fillRoles();
    comRole->setCurrentIndex(comRole->count() > 0 ? 0 : -1);
    comRole->setEnabled(true);
    tpwd->clear();
    tpwd1->clear();
    tzreoje->setValue(0);
    tname->setFocus();
}

void TF_Admin_Add::btnOKClick() {
    try {
        addOperator(typed());
    } catch (const Refusal& refusal) {
        ui::showRefusal(refusal.message());
        return;
    }
    closeForm(QDialog::Accepted);
}

} // namespace shell
