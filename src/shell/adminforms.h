#pragma once

namespace shell {

// Adds the administration forms of the maintenance hub to the form registry: opening stock,
// reminders, the branch identity and export, and gifts.
void registerAdministrationForms();

} // namespace shell
