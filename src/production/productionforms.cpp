/*
 * Ties the production form classes to the text names the form registry holds them under, by
 * filling the one registry instance in a single function. A form here becomes known by name only
 * through its own add call, so a new one needs its header among the includes and a line in the
 * list.
 */
#include "production/productionforms.h"

#include "platform/ui/formregistry.h"
#include "production/bmly.h"
#include "production/bmly_add.h"
#include "production/bmly_sele.h"
#include "production/bmth.h"
#include "production/bmth_add.h"
#include "production/bmth_sele.h"
#include "production/cpjg.h"
#include "production/cpjg_add.h"
#include "production/cpjg_sele.h"
#include "production/cprk.h"
#include "production/cprk_add.h"
#include "production/cprk_sele.h"
#include "production/cppl.h"
#include "production/cppl_add2.h"
#include "production/cppl_import.h"
#include "production/cppl_sele.h"
#include "production/modidately.h"
#include "production/scrk.h"
#include "production/scrk_add.h"
#include "production/scrk_sele.h"

namespace production {

void registerProductionForms() {
    ui::FormRegistry& registry = ui::FormRegistry::instance();
    // The text repeats the class name letter for letter. The compiler checks the template argument
    // but not the string, so renaming a class means changing both by hand.
    registry.add<TF_Cppl>("TF_Cppl");
    registry.add<TF_Cppl_Add2>("TF_Cppl_Add2");
    registry.add<TF_Cppl_Sele>("TF_Cppl_Sele");
    registry.add<TF_Cppl_Import>("TF_Cppl_Import");
    registry.add<TF_Cpjg>("TF_Cpjg");
    registry.add<TF_Cpjg_Add>("TF_Cpjg_Add");
    registry.add<TF_Cpjg_Sele>("TF_Cpjg_Sele");
    registry.add<TF_Cprk>("TF_Cprk");
    registry.add<TF_Cprk_Add>("TF_Cprk_Add");
    registry.add<TF_Cprk_Sele>("TF_Cprk_Sele");
    registry.add<TF_Scrk>("TF_Scrk");
    // No header is included under this form's own name; its declaration comes in through one of
    // the headers above.
    registry.add<TF_Sctk>("TF_Sctk");
    registry.add<TF_Scrk_Add>("TF_Scrk_Add");
    registry.add<TF_Scrk_Sele>("TF_Scrk_Sele");
    registry.add<TF_Bmly>("TF_Bmly");
    registry.add<TF_Bmth>("TF_Bmth");
    registry.add<TF_Bmly_Add>("TF_Bmly_Add");
    registry.add<TF_Bmly_Sele>("TF_Bmly_Sele");
    registry.add<TF_Bmth_Add>("TF_Bmth_Add");
    registry.add<TF_Bmth_Sele>("TF_Bmth_Sele");
    registry.add<TF_ModiDateLy>("TF_ModiDateLy");
}

} // namespace production
