/*
 * Narrows warehouse boxes and queries to the warehouses an operator is bound to; both ask
 * warehouseBound, so a box and a filtered list follow the same rule.
 */
#include "forms/warehouses.h"
#include "forms/combofill.h"

#include "business/combos.h"
#include "business/rights.h"
#include "business/session.h"
#include "business/systemparams.h"
#include "forms/conditions.h"

#include <QComboBox>

namespace forms {

namespace {
const char* const administratorRole = "100001";
}

bool warehouseBound() {
    return business::isOn(business::systemParams().cs_cgyh) && business::session().r_sn != administratorRole;
}

void fillWarehouseCombo(QComboBox* combo, bool allItem) {
    // Signals stay blocked until the function returns, the selection included, so a caller must
    // itself refresh whatever depends on the chosen warehouse.
    const QSignalBlocker quiet(combo);
    // Under the binding allItem has no effect: the "所有仓库" entry is not offered.
    if (warehouseBound()) {
        db::Statement condition = business::warehouseListsOperator();
        condition.sql = "where " + condition.sql;
        forms::fillCxComboWhere(combo, "jxc_ckxx", "ck_name", QString(), condition, "id", "ck_sn");
    } else {
        forms::fillCxComboAll(combo, "jxc_ckxx", "ck_name", allItem ? "所有仓库" : QString(), "id", "ck_sn");
    }
    if (combo->count() > 0) combo->setCurrentIndex(0);
}

void restrictToOperatorWarehouses(Conditions& conditions, const QString& warehouseColumn) {
    if (!warehouseBound()) return;
    const db::Statement lists = business::warehouseListsOperator("w.ck_asn");
    conditions.add(warehouseColumn + " in (select w.ck_sn from jxc_ckxx w where " + lists.sql + ")",
                   lists.values);
}

} // namespace forms
