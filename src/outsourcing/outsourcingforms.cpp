#include "outsourcing/outsourcingforms.h"

#include "outsourcing/cpzz.h"
#include "platform/ui/formregistry.h"

namespace outsourcing {

void registerOutsourcingForms() {
    ui::FormRegistry& registry = ui::FormRegistry::instance();
    registry.add<TF_Cpzz>("TF_Cpzz");
}

} // namespace outsourcing
