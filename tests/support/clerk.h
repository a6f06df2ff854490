#pragma once

#include "business/session.h"
#include "schema/datamodule.h"

#include <QComboBox>
#include <QStringList>

namespace testing_support {

// Logs in the clerk "李四" (operator 100002) of a role outside the administrator's that holds the
// administrator's rights, beside the shipped operator "admin".
inline void logInAsClerk() {
    db::Connection& database = schema::database();
    database.exec(db::Statement(
        "insert into jxc_role (r_sn, r_name, cggl, xsgl, scjg, scjh, kcgl, wlzk, tjgl, rcgl, qtcz) select "
        "'100099', '业务员', cggl, xsgl, scjg, scjh, kcgl, wlzk, tjgl, rcgl, qtcz from jxc_role where "
        "r_sn = '100001'"));
    database.exec(
        db::Statement("insert into jxc_admin (a_sn, a_name, r_sn) values ('100002', '李四', '100099')"));
    business::Session& session = business::session();
    session.a_sn = "100002";
    session.a_name = "李四";
    session.r_sn = "100099";
}

inline QStringList itemsOf(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

} // namespace testing_support
