#pragma once

namespace statistics {

// Adds the statistics forms to the form registry; the program calls it at start.
void registerStatisticsForms();

} // namespace statistics
