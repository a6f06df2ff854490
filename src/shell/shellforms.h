#pragma once

namespace shell {

// Adds the shell's forms to the form registry: the login, the screen lock, the password
// change and the skin chooser (the forms both programs use).
void registerShellForms();

} // namespace shell
