#include "inventory/inventoryforms.h"

#include "platform/ui/formregistry.h"

namespace inventory {

void registerInventoryForms() {
    [[maybe_unused]] ui::FormRegistry& registry = ui::FormRegistry::instance();
}

} // namespace inventory
