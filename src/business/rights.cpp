/*
 * Decides what an operator may do from per-module flag strings on the role row, and which
 * warehouses list the operator. Module and column names become part of the SQL text, where they
 * cannot be bound, so each must first pass a fixed list or a usage error is thrown.
 */
#include "business/rights.h"

#include "business/session.h"
#include "business/systemparams.h"
#include "platform/db/error.h"
#include "platform/db/like.h"
#include "schema/datamodule.h"

#include <QDateTime>
#include <QStringList>

namespace business {

namespace {

const QString administratorRole = "100001";

const QString& requireModule(const QString& module) {
    static const QStringList modules = {"cggl", "xsgl", "scjg", "scjh", "kcgl",
                                        "wlzk", "tjgl", "rcgl", "qtcz"};
    if (!modules.contains(module))
        throw db::DbError(db::DbError::Kind::Usage, "not a rights module: " + module);
    return module;
}

// Positions count from 1: in "101", position 3 reads index 2 and grants. Position 0, one past the
// end or an empty string denies.
bool rightAt(const QString& rights, int position) {
    return position >= 1 && position <= rights.size() && rights.at(position - 1) == '1';
}

} // namespace

db::Statement warehouseListsOperator(const QString& listColumn) {
    static const QStringList columns = {"ck_asn", "c.ck_asn", "ck.ck_asn", "w.ck_asn"};
    if (!columns.contains(listColumn))
        throw db::DbError(db::DbError::Kind::Usage, "not a warehouse list column: " + listColumn);
    const QString number = session().a_sn;
    // An empty number would match the empty item of a list's trailing comma.
    if (number.isEmpty()) return db::Statement("1 = 0");
    // Commas around both sides match whole items only: number 12 is found in "112,12" but not in
    // "112".
    return db::Statement(QString("(',' || coalesce(%1, '') || ',') like ? escape '\\'").arg(listColumn),
                         {"%," + db::escapeLike(number) + ",%"});
}

bool operatorHasWarehouse() {
    db::Statement select = warehouseListsOperator();
    select.sql = "select ck_sn from jxc_ckxx where " + select.sql + " limit 1";
    return !schema::database().select(select).isEmpty();
}

bool hasRight(const QString& module, int position) {
    requireModule(module);
    const Session& s = session();
    // With this parameter on, an operator outside the administrator role who has no warehouse
    // loses every right, whatever the role's flags say.
    if (systemParams().cs_cgyh == "1" && s.r_sn != administratorRole && !operatorHasWarehouse()) return false;
    const QString rights = schema::getValue(db::Statement(
        QString("select %1 from jxc_role where r_sn = ? order by id limit 1").arg(module), {s.r_sn}));
    return rightAt(rights, position);
}

// Looks the role up by operator name and, unlike hasRight, skips the warehouse test; among
// duplicate names the lowest id decides.
bool hasRightOf(const QString& module, int position, const QString& operatorName) {
    requireModule(module);
    const QString rights = schema::getValue(db::Statement(
        QString("select r.%1 from jxc_admin a join jxc_role r on r.r_sn = a.r_sn where a.a_name = ? "
                "order by a.id, r.id limit 1")
            .arg(module),
        {operatorName}));
    return rightAt(rights, position);
}

QString billDateChangeRefusal() {
    // A derived right: taken at the parameter load, as the forms' commands follow it.
    return systemParams().canChangeBillDate ? QString() : QString("您没有权限进行更改单据日期！");
}

} // namespace business
