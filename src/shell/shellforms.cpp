/*
 * Gathers the registration of the shell's forms into one call: core forms and the start restore
 * first, then two forms added here directly, then the settings, administration and maintenance
 * groups.
 */
#include "shell/shellforms.h"

#include "shell/adminforms.h"
#include "shell/backup.h"
#include "shell/bbsj.h"
#include "shell/coreforms.h"
#include "shell/maintenanceforms.h"
#include "shell/settingsforms.h"
#include "shell/tmdy.h"

#include "platform/ui/formregistry.h"

namespace shell {

void registerShellForms() {
    registerCoreShellForms();
    installStartRestore();
    ui::FormRegistry& registry = ui::FormRegistry::instance();
    registry.add<TF_Bbsj>("TF_Bbsj");
    registry.add<TF_Tmdy>("TF_Tmdy");
    registerSettingsForms();
    registerAdministrationForms();
    registerMaintenanceForms();
}

} // namespace shell
