#include "outsourcing/outsourcingforms.h"

#include "platform/ui/formregistry.h"

namespace outsourcing {

void registerOutsourcingForms() {
    [[maybe_unused]] ui::FormRegistry& registry = ui::FormRegistry::instance();
}

} // namespace outsourcing
