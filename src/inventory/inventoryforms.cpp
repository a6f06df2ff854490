/*
 * Ties the window classes of the stock module to the text names by which other code asks for them.
 * Callers give such a name to ui::openForm, or to formAs together with the expected class when
 * they need the window's own methods, as the minimum-stock query does with its change dialog. A
 * new window therefore needs its header included and its name added here before it can be opened
 * by name.
 */
#include "inventory/inventoryforms.h"

#include "inventory/bsby.h"
#include "inventory/bsby_add.h"
#include "inventory/bsby_cx.h"
#include "inventory/bsby_sele.h"
#include "inventory/cfkb.h"
#include "inventory/cfkb_add.h"
#include "inventory/cfkb_cx.h"
#include "inventory/cfkb_sele.h"
#include "inventory/djcx.h"
#include "inventory/kcbj.h"
#include "inventory/kccb.h"
#include "inventory/kccx.h"
#include "inventory/kccx2.h"
#include "inventory/kccx_cx.h"
#include "inventory/kccx_hd.h"
#include "inventory/kccx_jj.h"
#include "inventory/kccx_js.h"
#include "inventory/kccx_tb.h"
#include "inventory/kcdb.h"
#include "inventory/kcdb_add.h"
#include "inventory/kcdb_cx.h"
#include "inventory/kcdb_sele.h"
#include "inventory/kcpd.h"
#include "inventory/kcpd_add.h"
#include "inventory/kcpd_import.h"
#include "inventory/kcpd_sele.h"
#include "inventory/notelines.h"
#include "inventory/notesform.h"
#include "platform/ui/formregistry.h"

namespace inventory {

// The compiler does not compare these names with the callers' strings, so a spelling that differs
// shows only when the window is opened. The template argument has to be the class that formAs
// later asks for under that name.
void registerInventoryForms() {
    ui::FormRegistry& registry = ui::FormRegistry::instance();
    registry.add<TF_Kcdb>("TF_Kcdb");
    registry.add<TF_Kcdb_Add>("TF_Kcdb_Add");
    registry.add<TF_Kcdb_Sele>("TF_Kcdb_Sele");
    registry.add<TF_Kcdb_Cx>("TF_Kcdb_Cx");
    registry.add<TF_Cfkb>("TF_Cfkb");
    registry.add<TF_Cfkb_Add>("TF_Cfkb_Add");
    registry.add<TF_Cfkb_Add2>("TF_Cfkb_Add2");
    registry.add<TF_Cfkb_Sele>("TF_Cfkb_Sele");
    registry.add<TF_Cfkb_Sele2>("TF_Cfkb_Sele2");
    registry.add<TF_Cfkb_Cx>("TF_Cfkb_Cx");
    registry.add<TF_Kcpd>("TF_Kcpd");
    registry.add<TF_Kcpd_Add>("TF_Kcpd_Add");
    registry.add<TF_Kcpd_Sele>("TF_Kcpd_Sele");
    registry.add<TF_Kcpd_Import>("TF_Kcpd_Import");
    registry.add<TF_Kccx>("TF_Kccx");
    registry.add<TF_Kccx_Cx>("TF_Kccx_Cx");
    registry.add<TF_Kccx_Jj>("TF_Kccx_Jj");
    // The stock query opens this one with the same lower-case k, so the two spellings have to
    // change together.
    registry.add<TF_kccx_Hd>("TF_kccx_Hd");
    registry.add<TF_Kccx_Tb>("TF_Kccx_Tb");
    registry.add<TF_Kccx_Js>("TF_Kccx_Js");
    registry.add<TF_Kccb>("TF_Kccb");
    registry.add<TF_Kcbj>("TF_Kcbj");
    registry.add<TF_Kcbj_Modi>("TF_Kcbj_Modi");
    registry.add<TF_Kccx2>("TF_Kccx2");
    registry.add<TF_Djcx>("TF_Djcx");
    registry.add<TF_Bsby>("TF_Bsby");
    registry.add<TF_Bsby_Add>("TF_Bsby_Add");
    registry.add<TF_Bsby_Sele>("TF_Bsby_Sele");
    registry.add<TF_Bsby_Cx>("TF_Bsby_Cx");
    registry.add<TF_Cgrk>("TF_Cgrk");
    registry.add<TF_Spck>("TF_Spck");
    registry.add<TF_Cgrk_Add>("TF_Cgrk_Add");
    registry.add<TF_Spck_Add>("TF_Spck_Add");
    registry.add<TF_Cgrk_Sele>("TF_Cgrk_Sele");
    registry.add<TF_Spck_Sele>("TF_Spck_Sele");
}

} // namespace inventory
