#include "shell/admin_modi.h"

#include "shell/operators.h"

#include "platform/ui/combo.h"
#include "platform/ui/currencyedit.h"
#include "platform/ui/messages.h"
#include "schema/datamodule.h"

#include <QComboBox>
#include <QLineEdit>

namespace shell {

TF_Admin_Modi::TF_Admin_Modi(QWidget* parent) : OperatorDialog("TF_Admin_Modi", "修改操作员", parent) {}

void TF_Admin_Modi::FormActivate() {
    fillRoles();
    tpwd->clear();
    tpwd1->clear();
    id_ = 0;
    db::Query& list = schema::F_DataModule->query("Q_Admin");
    if (!list.isOpen() || list.isEmpty() || list.eof()) return;
    id_ = list.value("id").toLongLong();
    db::ResultSet row = schema::F_DataModule->ADOConn.select(
        {"select a_sn, a_name, r_sn, a_zreoje from jxc_admin where id = ?", {id_}});
    if (row.isEmpty()) return;
    row.first();
    tname->setText(row.text("a_name"));
    ui::selectComboCode(comRole, row.text("r_sn"));
    tzreoje->setValue(row.number("a_zreoje"));
    comRole->setEnabled(row.text("a_sn") != builtInNumber);
    tname->setFocus();
}

void TF_Admin_Modi::btnOKClick() {
    if (id_ == 0) return;
    try {
        modifyOperator(id_, typed());
    } catch (const Refusal& refusal) {
        ui::showRefusal(refusal.message());
        return;
    }
    closeForm(QDialog::Accepted);
}

} // namespace shell
