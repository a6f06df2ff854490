/*
 * Ties form names to their classes so that the loan and repair forms can be opened by name alone.
 * registerSalesForms calls this with the other sales registrations; each string must match the
 * name callers pass to openForm, here spelled like the class.
 */
#include "sales/loanforms.h"

#include "platform/ui/formregistry.h"
#include "sales/fcwxgl.h"
#include "sales/khjhgl.h"
#include "sales/khjhgl_add.h"
#include "sales/khjhgl_hh.h"
#include "sales/khjhgl_hh_sele.h"
#include "sales/khjhgl_sele.h"
#include "sales/khjhgl_xs.h"

namespace sales {

void registerLoanForms() {
    ui::FormRegistry& registry = ui::FormRegistry::instance();
    registry.add<TF_Khjhgl>("TF_Khjhgl");
    registry.add<TF_Khjhgl_Add>("TF_Khjhgl_Add");
    registry.add<TF_Khjhgl_Sele>("TF_Khjhgl_Sele");
    registry.add<TF_Khjhgl_Hh>("TF_Khjhgl_Hh");
    registry.add<TF_Khjhgl_Hh_Sele>("TF_Khjhgl_Hh_Sele");
    registry.add<TF_Khjhgl_Xs>("TF_Khjhgl_Xs");
    registry.add<TF_Fcwxgl>("TF_Fcwxgl");
    registry.add<TF_Fcwxgl_Add>("TF_Fcwxgl_Add");
    registry.add<TF_Fcwxgl_Modi>("TF_Fcwxgl_Modi");
    registry.add<TF_Fcwxgl_Back>("TF_Fcwxgl_Back");
}

} // namespace sales
