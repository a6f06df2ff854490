#include "till/tillforms.h"

#include "platform/ui/formregistry.h"

namespace till {

void registerTillForms() {
    [[maybe_unused]] ui::FormRegistry& registry = ui::FormRegistry::instance();
}

} // namespace till
