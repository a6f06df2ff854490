/*
 * Provides the operator dialog's shared parts and the form that adds an operator. On acceptance
 * typed() collects the fields, addOperator applies the rule to them, and written() turns a refusal
 * into a message and a false result.
 */
#include "shell/admin_add.h"

#include "shell/operators.h"

#include "platform/ui/combo.h"
#include "platform/ui/currencyedit.h"
#include "schema/datamodule.h"

#include <QComboBox>
#include <QLineEdit>

namespace shell {

using Field = ui::RecordField;

OperatorDialog::OperatorDialog(const char* objectName, const QString& caption, QWidget* parent)
    : ui::RecordDialog(parent, objectName, caption, "操作员信息") {
    // The rule refuses in its own order (name, role, passwords), so no field is declared required.
    tname = add<QLineEdit>(Field::text("用户名称：", "tname", "a_name", 16));
    comRole = add<QComboBox>(Field::choice("所属角色：", "comRole", "r_sn"));
    tpwd = add<QLineEdit>(Field::password("用户密码：", "tpwd", "a_pwd", 16));
    tpwd1 = add<QLineEdit>(Field::password("验证密码：", "tpwd1", "a_pwd1", 16));
    tzreoje =
        add<ui::CurrencyEdit>(Field::number("抹零金额：", "tzreoje", "a_zreoje", 2, "￥,0.00;￥-,0.00", 6));
    btnOK = okButton();
    btnExit = exitButton();
}

void OperatorDialog::fillRoles() {
    comRole->clear();
    db::ResultSet roles = schema::database().select("select r_sn, r_name from jxc_role order by id");
    // Each entry shows the role's name but carries its r_sn, which typed() reads back through
    // comboCode.
    for (roles.first(); !roles.eof(); roles.next())
        ui::addComboItem(comRole, roles.text("r_name"), roles.text("r_sn"));
}

OperatorInput OperatorDialog::typed() const {
    OperatorInput input;
    input.name = tname->text();
    input.roleSn = ui::comboCode(comRole);
    // Both passwords are handed on as typed and are not compared here; refusing them is left to
    // the rule.
    input.password = tpwd->text();
    input.verification = tpwd1->text();
    input.zreoje = tzreoje->value();
    return input;
}

// Only a business::Refusal is handled here. Any other exception, such as a database error, passes
// on to the caller.
bool OperatorDialog::written(const std::function<void()>& rule) {
    try {
        rule();
    } catch (const business::Refusal& refusal) {
        refuse(refusal.message());
        return false;
    }
    return true;
}

TF_Admin_Add::TF_Admin_Add(QWidget* parent) : OperatorDialog("TF_Admin_Add", "增加操作员", parent) {}

void TF_Admin_Add::FormActivate() {
    // The roles are read again at each activation, and before clearFields, so the clearing works
    // on the finished list.
    fillRoles();
    clearFields();
    comRole->setEnabled(true);
    tname->setFocus();
}

bool TF_Admin_Add::acceptRecord() {
    return written([this] { addOperator(typed()); });
}

} // namespace shell
