#include "production/productionforms.h"

#include "platform/ui/formregistry.h"

namespace production {

void registerProductionForms() {
    [[maybe_unused]] ui::FormRegistry& registry = ui::FormRegistry::instance();
}

} // namespace production
