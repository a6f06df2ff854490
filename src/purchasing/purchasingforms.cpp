#include "purchasing/purchasingforms.h"

#include "platform/ui/formregistry.h"
#include "purchasing/cgjh.h"
#include "purchasing/cgjh_add.h"
#include "purchasing/cgjh_import.h"
#include "purchasing/cgjh_sele.h"
#include "purchasing/cgth.h"
#include "purchasing/cgth_add.h"
#include "purchasing/cgth_sele.h"
#include "purchasing/cgth_zdth_search.h"
#include "purchasing/jthcx.h"
#include "purchasing/modidatejh.h"
#include "purchasing/yfkgl_fk.h"

namespace purchasing {

void registerPurchasingForms() {
    ui::FormRegistry& registry = ui::FormRegistry::instance();
    // The purchase document and its dialogs; the check confirmation is made anew for each use.
    registry.add<TF_Cgjh>("TF_Cgjh");
    registry.add<TF_Cgjh_Add>("TF_Cgjh_Add");
    registry.add<TF_Cgjh_Sele>("TF_Cgjh_Sele");
    registry.add<TF_Cgjh_Import>("TF_Cgjh_Import");
    // The purchase return and its dialogs.
    registry.add<TF_Cgth>("TF_Cgth");
    registry.add<TF_Cgth_Add>("TF_Cgth_Add");
    registry.add<TF_Cgth_Sele>("TF_Cgth_Sele");
    // The purchase and return query and its dialogs; the payment is also opened by the payables
    // lists of the finance forms.
    registry.add<TF_Jthcx>("TF_Jthcx");
    registry.add<TF_Cgth_Zdth_Search>("TF_Cgth_Zdth_Search");
    registry.add<TF_Cgth_Zdth_Search_GhsSele>("TF_Cgth_Zdth_Search_GhsSele");
    registry.add<TF_Yfkgl_Fk>("TF_Yfkgl_Fk");
    registry.add<TF_ModiDateJh>("TF_ModiDateJh");
}

} // namespace purchasing
