/*
 * Supplies the employee list for picking a handler and puts the picked one into the box of the
 * calling document form. A form is known by its tag, which a fixed table maps to a business area;
 * the area then decides which employees fill the box. A tag missing from the table is turned down
 * before the box is touched.
 */
#include "masterdata/handlerpicker.h"

#include "business/combos.h"
#include "business/systemparams.h"
#include "forms/combofill.h"

#include <QComboBox>

namespace masterdata {

namespace {

enum class Area { Purchasing, Stock, Sales };

struct HandlerCaller {
    const char* tag;
    Area area;
};

// A new document form needs a row here, or isHandlerCaller and refillHandlerBox both reject its
// tag.
const HandlerCaller handlerCallers[] = {
    {"jh", Area::Purchasing},
    {"th", Area::Purchasing},
    {"xs", Area::Sales},
    {"xsth", Area::Sales},
    {"kcdb", Area::Stock},
    {"bsby", Area::Stock},
    {"kcpd", Area::Stock},
    {"cgrk", Area::Purchasing},
    {"spck", Area::Sales},
    {"cpjg", Area::Purchasing},
    {"cprk", Area::Purchasing},
    {"scrk", Area::Purchasing},
    {"sctk", Area::Purchasing},
    {"bmly", Area::Purchasing},
    {"bmth", Area::Purchasing},
    {"wfjg", Area::Purchasing},
    {"wfsh", Area::Purchasing},
    {"wftz", Area::Purchasing},
    // The split and bundle form names a stock handler too.
    {"cfkb", Area::Stock},
};

// The comparison is case-sensitive, and the pointer stays valid because the table is static.
const HandlerCaller* callerOf(const QString& tag) {
    for (const HandlerCaller& caller : handlerCallers)
        if (tag == caller.tag) return &caller;
    return nullptr;
}

} // namespace

db::Statement handlerListSelect() {
    db::Statement select("select * from jxc_user where u_jy = 0");
    if (business::warehouseBindingApplies()) business::addWarehouseBinding(select, "ck_sn");
    // The ordering is appended last, since SQL accepts no further condition after it.
    select.sql += " order by id";
    return select;
}

const QStringList& handlerKeywordFields() {
    static const QStringList fields{"u_name", "u_jm", "u_duty", "u_tele", "u_address"};
    return fields;
}

bool isHandlerCaller(const QString& tag) {
    return callerOf(tag) != nullptr;
}

bool refillHandlerBox(QComboBox* box, const QString& tag, const QString& pickedName) {
    const HandlerCaller* caller = callerOf(tag);
    if (!caller || !box) return false;
    // This branch does not use pickedName; an empty box is left without setting an index.
    if (caller->area == Area::Sales && business::systemParams().cs_xsyh == "1") {
        forms::fillSalesmanCombo(box, "u_name", "u_sn", QString());
        if (box->count() > 0) box->setCurrentIndex(0);
        return true;
    }
    // For example, "kcdb" is in the stock area and reads u_kc, while "xs" reads u_xs when cs_xsyh
    // is not "1".
    const char* column = caller->area == Area::Purchasing ? "u_cg"
                         : caller->area == Area::Stock    ? "u_kc"
                                                          : "u_xs";
    forms::fillUserCombo(box, column, QString());
    // findText gives -1 for a name not in the box, and that index clears the selection.
    box->setCurrentIndex(box->findText(pickedName));
    return true;
}

} // namespace masterdata
