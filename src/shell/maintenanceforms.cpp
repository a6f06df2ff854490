/*
 * Enters the administration form classes in the shared form registry that instance() returns, each
 * under its class name as text, so that a form can be found by that name.
 */
#include "shell/maintenanceforms.h"

#include "shell/about.h"
#include "shell/admin.h"
#include "shell/admin_add.h"
#include "shell/admin_modi.h"
#include "shell/backup2.h"
#include "shell/backupform.h"
#include "shell/bqjl.h"
#include "shell/mryt.h"
#include "shell/rjbz.h"
#include "shell/role.h"
#include "shell/role_add.h"
#include "shell/viewlog.h"
#include "shell/xtwh.h"

#include "platform/ui/formregistry.h"

namespace shell {

void registerMaintenanceForms() {
    ui::FormRegistry& registry = ui::FormRegistry::instance();
    // The compiler does not check the text key against the template argument, so renaming a class
    // means changing both here.
    registry.add<TF_Admin>("TF_Admin");
    registry.add<TF_Admin_Add>("TF_Admin_Add");
    registry.add<TF_Admin_Modi>("TF_Admin_Modi");
    registry.add<TF_Role>("TF_Role");
    registry.add<TF_Role_Add>("TF_Role_Add");
    registry.add<TF_Xtwh>("TF_Xtwh");
    registry.add<TF_Rjbz>("TF_Rjbz");
    registry.add<TF_About>("TF_About");
    registry.add<TF_Mryt>("TF_Mryt");
    registry.add<TF_Bqjl>("TF_Bqjl");
    registry.add<TF_ViewLog>("TF_ViewLog");
    registry.add<TF_Backup>("TF_Backup");
    registry.add<TF_Backup2>("TF_Backup2");
}

} // namespace shell
