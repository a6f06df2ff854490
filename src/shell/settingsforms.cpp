/*
 * Registers the settings, account set and related forms under their class names. Code that opens a
 * form by text, such as openForm("TF_Guide") in the help window, relies on these exact strings, so
 * a renamed class needs its callers changed too.
 */
#include "shell/settingsforms.h"

#include "shell/guide.h"
#include "shell/nzjs.h"
#include "shell/sjql.h"
#include "shell/xtcs.h"
#include "shell/ztgl.h"
#include "shell/ztgl_add.h"
#include "shell/ztgl_backup.h"

#include "platform/ui/formregistry.h"

namespace shell {

void registerSettingsForms() {
    ui::FormRegistry& registry = ui::FormRegistry::instance();
    registry.add<TF_Xtcs>("TF_Xtcs");
    registry.add<TF_Nzjs>("TF_Nzjs");
    registry.add<TF_Guide>("TF_Guide");
    registry.add<TF_Sjql>("TF_Sjql");
    registry.add<TF_Ztgl>("TF_Ztgl");
    registry.add<TF_Ztgl_Add>("TF_Ztgl_Add");
    registry.add<TF_Ztgl_Modi>("TF_Ztgl_Modi");
    registry.add<TF_Ztgl_BackUp>("TF_Ztgl_BackUp");
    registry.add<TF_Ztgl_Restore>("TF_Ztgl_Restore");
}

} // namespace shell
