#include "shell/shellforms.h"

#include "shell/adminforms.h"
#include "shell/bbsj.h"
#include "shell/login.h"
#include "shell/maintenanceforms.h"
#include "shell/posxs_login.h"
#include "shell/pwdmodi.h"
#include "shell/settingsforms.h"
#include "shell/skin.h"
#include "shell/tmdy.h"
#include "shell/xtsd.h"

#include "platform/ui/formbase.h"
#include "platform/ui/formregistry.h"
#include "schema/tablelayouts.h"

namespace shell {

void registerShellForms() {
    // Text boxes take at most what their columns store.
    ui::installColumnLength(&schema::textLength);
    ui::FormRegistry& registry = ui::FormRegistry::instance();
    registry.add<TF_Login>("TF_Login");
    registry.add<TF_Xtsd>("TF_Xtsd");
    registry.add<TF_Posxs_Login>("TF_Posxs_Login");
    registry.add<TF_PwdModi>("TF_PwdModi");
    registry.add<TF_Skin>("TF_Skin");
    registry.add<TF_Bbsj>("TF_Bbsj");
    registry.add<TF_Tmdy>("TF_Tmdy");
    registerSettingsForms();
    registerAdministrationForms();
    registerMaintenanceForms();
}

} // namespace shell
