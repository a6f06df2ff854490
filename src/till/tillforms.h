#pragma once

namespace till {

// Adds the till's forms to the form registry; the program calls it at start.
void registerTillForms();

} // namespace till
