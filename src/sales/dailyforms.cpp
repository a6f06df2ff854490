/*
 * Enters the form classes in the registry under string keys equal to their class names. Forms are
 * opened and found by that text, so a misspelt key compiles and shows up only at run time.
 */
#include "sales/dailyforms.h"

#include "platform/ui/formregistry.h"
#include "sales/bjgl.h"
#include "sales/bjgl_add.h"
#include "sales/bjgl_cx.h"
#include "sales/bjgl_modi.h"
#include "sales/bjgl_sele.h"
#include "sales/khlx.h"
#include "sales/khzhgl.h"
#include "sales/ywygl.h"
#include "sales/ywyrz.h"

namespace sales {

// Each add names a concrete class, so a new form needs both its header included above and a line
// here.
void registerDailyForms() {
    ui::FormRegistry& registry = ui::FormRegistry::instance();
    registry.add<TF_Bjgl>("TF_Bjgl");
    registry.add<TF_Bjgl_Add>("TF_Bjgl_Add");
    registry.add<TF_Bjgl_Add2>("TF_Bjgl_Add2");
    registry.add<TF_Bjgl_Sele>("TF_Bjgl_Sele");
    registry.add<TF_Bjgl_Modi>("TF_Bjgl_Modi");
    registry.add<TF_Bjgl_Cx>("TF_Bjgl_Cx");
    registry.add<TF_Khzhgl>("TF_Khzhgl");
    registry.add<TF_Khlx_Add>("TF_Khlx_Add");
    registry.add<TF_Khlx_Modi>("TF_Khlx_Modi");
    registry.add<TF_Ywygl>("TF_Ywygl");
    registry.add<TF_Ywyrz_Add>("TF_Ywyrz_Add");
    registry.add<TF_Ywyrz_Modi>("TF_Ywyrz_Modi");
}

} // namespace sales
