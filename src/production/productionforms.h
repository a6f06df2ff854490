#pragma once

namespace production {

// Adds the production forms to the form registry; the program calls it at start.
void registerProductionForms();

} // namespace production
