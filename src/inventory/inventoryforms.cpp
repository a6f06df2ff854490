#include "inventory/inventoryforms.h"

#include "inventory/kcbj.h"
#include "inventory/kccb.h"
#include "inventory/kccx2.h"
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
    registry.add<TF_Kccb>("TF_Kccb");
    registry.add<TF_Kcbj>("TF_Kcbj");
    registry.add<TF_Kcbj_Modi>("TF_Kcbj_Modi");
    registry.add<TF_Kccx2>("TF_Kccx2");
}

} // namespace inventory
