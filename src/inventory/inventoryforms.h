#pragma once

namespace inventory {

// Adds the stock forms to the form registry; the program calls it at start.
void registerInventoryForms();

} // namespace inventory
