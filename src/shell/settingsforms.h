#pragma once

namespace shell {

// Adds the forms of the system settings, account sets, setup guide, data clean-up and
// year-end close to the form registry.
void registerSettingsForms();

} // namespace shell
