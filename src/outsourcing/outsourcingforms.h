#pragma once

namespace outsourcing {

// Adds the outsourced processing forms to the form registry; the program calls it at start.
void registerOutsourcingForms();

} // namespace outsourcing
