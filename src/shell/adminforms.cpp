/*
 * Puts ten administration form classes into the one shared form registry, each under a text key
 * equal to its class name.
 */
#include "shell/adminforms.h"

#include "shell/fdexport.h"
#include "shell/fdsz.h"
#include "shell/qcjz.h"
#include "shell/qcjz_add.h"
#include "shell/qcjz_pl.h"
#include "shell/sjtx.h"
#include "shell/sjtxgl.h"
#include "shell/zpgl2.h"
#include "shell/zpgl2_add.h"

#include "platform/ui/formregistry.h"

namespace shell {

void registerAdministrationForms() {
    ui::FormRegistry& registry = ui::FormRegistry::instance();
    // The compiler does not compare the key with the template argument, so renaming a class leaves
    // its text key as it was; change both together.
    registry.add<TF_Qcjz>("TF_Qcjz");
    registry.add<TF_Qcjz_Add>("TF_Qcjz_Add");
    registry.add<TF_Qcjz_Pl>("TF_Qcjz_Pl");
    registry.add<TF_Fdsz>("TF_Fdsz");
    registry.add<TF_FdExport>("TF_FdExport");
    registry.add<TF_Sjtx>("TF_Sjtx");
    registry.add<TF_Sjtxgl_Add>("TF_Sjtxgl_Add");
    registry.add<TF_Sjtxgl_Modi>("TF_Sjtxgl_Modi");
    registry.add<TF_Zpgl2>("TF_Zpgl2");
    registry.add<TF_Zpgl2_Add>("TF_Zpgl2_Add");
}

} // namespace shell
