#include "statistics/statisticsforms.h"

#include "platform/ui/formregistry.h"

namespace statistics {

void registerStatisticsForms() {
    [[maybe_unused]] ui::FormRegistry& registry = ui::FormRegistry::instance();
}

} // namespace statistics
