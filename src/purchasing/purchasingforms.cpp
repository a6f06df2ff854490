#include "purchasing/purchasingforms.h"

#include "platform/ui/formregistry.h"

namespace purchasing {

void registerPurchasingForms() {
    [[maybe_unused]] ui::FormRegistry& registry = ui::FormRegistry::instance();
}

} // namespace purchasing
