#pragma once

namespace shell {

// Registers the start-up forms both programs share: login, till login, lock, password change, skin.
void registerCoreShellForms();

} // namespace shell
