/*
 * Gives the text boxes a source of column lengths and ties five form classes to the names by which
 * they are opened.
 */
#include "shell/coreforms.h"

#include "shell/login.h"
#include "shell/posxs_login.h"
#include "shell/pwdmodi.h"
#include "shell/skin.h"
#include "shell/xtsd.h"

#include "platform/ui/formbase.h"
#include "platform/ui/formregistry.h"
#include "schema/tablelayouts.h"

namespace shell {

void registerCoreShellForms() {
    // Text boxes take at most what their columns store.
    ui::installColumnLength(&schema::textLength);
    ui::FormRegistry& registry = ui::FormRegistry::instance();
    // The string is the lookup key: tillLogin asks the registry for "TF_Login" in this spelling.
    registry.add<TF_Login>("TF_Login");
    registry.add<TF_Xtsd>("TF_Xtsd");
    registry.add<TF_Posxs_Login>("TF_Posxs_Login");
    registry.add<TF_PwdModi>("TF_PwdModi");
    registry.add<TF_Skin>("TF_Skin");
}

} // namespace shell
