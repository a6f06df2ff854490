/*
 * Loads the operator on the current row of Q_Admin when the dialog is activated, then passes the
 * edited fields to modifyOperator on acceptance, with id_ carrying the choice from one step to the
 * other.
 */
#include "shell/admin_modi.h"

#include "shell/operators.h"

#include "schema/datamodule.h"

#include <QComboBox>
#include <QLineEdit>

namespace shell {

TF_Admin_Modi::TF_Admin_Modi(QWidget* parent) : OperatorDialog("TF_Admin_Modi", "修改操作员", parent) {
    setMode(Mode::Modify);
}

void TF_Admin_Modi::FormActivate() {
    fillRoles();
    tpwd->clear();
    tpwd1->clear();
    // Cleared before the early return below, so an empty list leaves 0 and acceptRecord refuses
    // instead of changing the operator of an earlier activation.
    id_ = 0;
    db::Query& list = schema::F_DataModule->query("Q_Admin");
    if (!list.isOpen() || list.isEmpty() || list.eof()) return;
    id_ = list.value("id").toLongLong();
    db::ResultSet row =
        schema::database().select({"select a_sn, a_name, r_sn, a_zreoje from jxc_admin where id = ?", {id_}});
    if (row.isEmpty()) return;
    row.first();
    loadValues(
        {{"a_name", row.text("a_name")}, {"r_sn", row.text("r_sn")}, {"a_zreoje", row.number("a_zreoje")}});
    // Set both ways on each load, so the role becomes editable again after the built-in operator
    // was shown.
    comRole->setEnabled(row.text("a_sn") != builtInNumber);
    tname->setFocus();
}

bool TF_Admin_Modi::acceptRecord() {
    if (id_ == 0) return false;
    return written([this] { modifyOperator(id_, typed()); });
}

} // namespace shell
