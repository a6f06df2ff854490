#include "till/tillforms.h"

#include "platform/ui/formregistry.h"
#include "till/poskey.h"
#include "till/posmainform.h"

namespace till {

void registerTillForms() {
    ui::FormRegistry& registry = ui::FormRegistry::instance();
    registry.add<TF_PosMainForm>("TF_PosMainForm");
    registry.add<TF_PosKey>("TF_PosKey");
}

} // namespace till
