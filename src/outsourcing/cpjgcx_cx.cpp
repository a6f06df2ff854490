/*
 * Adds a department box and a handler box to the advanced search dialog and refills both each time
 * FormActivate runs.
 */
#include "outsourcing/cpjgcx_cx.h"

#include "forms/combofill.h"

#include <QComboBox>

namespace outsourcing {

TF_Cpjgcx_Cx::TF_Cpjgcx_Cx() : forms::AdvancedSearchDialog(QString(), "tkey", QString()) {
    setObjectName("TF_Cpjgcx_Cx");
    comDept = new QComboBox(this);
    comDept->setObjectName("comDept");
    addRow("部门名称：", comDept);
    comUser = new QComboBox(this);
    comUser->setObjectName("comUser");
    addRow("经办人：", comUser);
}

void TF_Cpjgcx_Cx::FormActivate() {
    forms::AdvancedSearchDialog::FormActivate();
    forms::fillCxComboAll(comDept, "jxc_dept", "de_name", "所有部门", "id", "de_sn");
    // The first entry is selected again after every fill, so a choice made earlier does not
    // survive activation.
    comDept->setCurrentIndex(0);
    forms::fillCxComboAll(comUser, "jxc_user", "u_name", "所有经办人", "id", "u_sn");
    comUser->setCurrentIndex(0);
}

} // namespace outsourcing
