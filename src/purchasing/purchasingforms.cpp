#include "purchasing/purchasingforms.h"

#include "platform/ui/formregistry.h"
#include "purchasing/cgjh.h"
#include "purchasing/cgjh_add.h"
#include "purchasing/cgjh_import.h"
#include "purchasing/cgjh_sele.h"

namespace purchasing {

void registerPurchasingForms() {
    ui::FormRegistry& registry = ui::FormRegistry::instance();
    // The purchase document and its dialogs; the check confirmation is made anew for each use.
    registry.add<TF_Cgjh>("TF_Cgjh");
    registry.add<TF_Cgjh_Add>("TF_Cgjh_Add");
    registry.add<TF_Cgjh_Sele>("TF_Cgjh_Sele");
    registry.add<TF_Cgjh_Import>("TF_Cgjh_Import");
}

} // namespace purchasing
