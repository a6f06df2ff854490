#include "inventory/inventoryforms.h"

#include "inventory/kcdb.h"
#include "inventory/kcdb_add.h"
#include "inventory/kcdb_cx.h"
#include "inventory/kcdb_sele.h"
#include "platform/ui/formregistry.h"

namespace inventory {

void registerInventoryForms() {
    ui::FormRegistry& registry = ui::FormRegistry::instance();
    registry.add<TF_Kcdb>("TF_Kcdb");
    registry.add<TF_Kcdb_Add>("TF_Kcdb_Add");
    registry.add<TF_Kcdb_Sele>("TF_Kcdb_Sele");
    registry.add<TF_Kcdb_Cx>("TF_Kcdb_Cx");
}

} // namespace inventory
