#pragma once

namespace shell {

// Adds the administration forms of the back-office program to the form registry: operators
// and roles, the maintenance hub, help, about, tip of the day, notepad, the log viewer and
// the backup forms (Parts 2.105 to 2.107 and 2.109).
void registerMaintenanceForms();

} // namespace shell
