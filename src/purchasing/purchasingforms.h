#pragma once

namespace purchasing {

// Adds the purchase forms to the form registry; the program calls it at start.
void registerPurchasingForms();

} // namespace purchasing
