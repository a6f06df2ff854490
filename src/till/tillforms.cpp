/*
 * Registers the till's form classes under their names as text; the compiler does not compare the
 * string with the template type, so the two must be kept in step by hand when a form is added or
 * renamed.
 */
#include "till/tillforms.h"

#include "platform/ui/formregistry.h"
#include "till/dhzp.h"
#include "till/poskey.h"
#include "till/posmainform.h"
#include "till/posprinset.h"
#include "till/posxs_dyxp.h"
#include "till/posxs_fk.h"
#include "till/posxs_hb.h"
#include "till/posxs_jg.h"
#include "till/posxs_rk.h"
#include "till/posxs_syymx.h"
#include "till/posxs_th.h"

namespace till {

void registerTillForms() {
    ui::FormRegistry& registry = ui::FormRegistry::instance();
    registry.add<TF_PosMainForm>("TF_PosMainForm");
    registry.add<TF_PosKey>("TF_PosKey");
    registry.add<TF_Posxs_Fk>("TF_Posxs_Fk");
    registry.add<TF_Posxs_Jg>("TF_Posxs_Jg");
    registry.add<TF_Posxs_Hb>("TF_Posxs_Hb");
    registry.add<TF_Posxs_Rk>("TF_Posxs_Rk");
    registry.add<TF_Posxs_Ck>("TF_Posxs_Ck");
    registry.add<TF_Posxs_Syymx>("TF_Posxs_Syymx");
    registry.add<TF_PosPrinSet>("TF_PosPrinSet");
    registry.add<TF_Posxs_Dyxp>("TF_Posxs_Dyxp");
    registry.add<TF_Posxs_Th>("TF_Posxs_Th");
    // Declared in posxs_th.h beside TF_Posxs_Th, so it needs no include of its own.
    registry.add<TF_Posxs_Thje>("TF_Posxs_Thje");
    registry.add<TF_Dhzp>("TF_Dhzp");
}

} // namespace till
