/*
 * Ties the form classes of the master data to the names they are opened by. One function,
 * registerMasterDataForms(), fetches the single registry and adds the classes group by group, with
 * the class as template argument and a string as its name. Code elsewhere then needs the string
 * alone: PartnerDialog, for instance, passes "TF_Zone" to ui::openForm() without including that
 * form's header. The includes above the function are there because a template argument must be a
 * known type.
 */
#include "masterdata/masterdataforms.h"

#include "masterdata/ckgl.h"
#include "masterdata/dept.h"
#include "masterdata/djbz.h"
#include "masterdata/ghszhgl.h"
#include "masterdata/goodsdialog.h"
#include "masterdata/kdddy.h"
#include "masterdata/kdddy_sele.h"
#include "masterdata/kdgs.h"
#include "masterdata/partnerdialog.h"
#include "masterdata/partnerlist.h"
#include "masterdata/partnerlistforms.h"
#include "masterdata/picklistforms.h"
#include "masterdata/spxxgl.h"
#include "masterdata/spxxgl_dw.h"
#include "masterdata/spxxgl_import.h"
#include "masterdata/spxxgl_importfzdw.h"
#include "masterdata/spxxgl_pfj.h"
#include "masterdata/spxxgl_pic.h"
#include "masterdata/user.h"
#include "masterdata/user2.h"

#include "platform/ui/formregistry.h"

namespace masterdata {

// Class and string are spelled alike in each line, but the compiler checks the class alone. After
// a rename, the string here and the strings given to ui::openForm() have to be changed by hand, or
// the form is no longer found under its name.
void registerMasterDataForms() {
    ui::FormRegistry& registry = ui::FormRegistry::instance();
    // Goods.
    registry.add<TF_Spxxgl>("TF_Spxxgl");
    registry.add<TF_Spxxgl_Add>("TF_Spxxgl_Add");
    registry.add<TF_Spxxgl_Modi>("TF_Spxxgl_Modi");
    registry.add<TF_Spxxgl_Dw>("TF_Spxxgl_Dw");
    registry.add<TF_Spxxgl_Tm>("TF_Spxxgl_Tm");
    registry.add<TF_Spxxgl_Pfj>("TF_Spxxgl_Pfj");
    registry.add<TF_Spxxgl_JmModi>("TF_Spxxgl_JmModi");
    registry.add<TF_Spxxgl_Pic>("TF_Spxxgl_Pic");
    registry.add<TF_Spxxgl_Pic2>("TF_Spxxgl_Pic2");
    // The pick lists of the goods dialogs.
    registry.add<TF_Color>("TF_Color");
    registry.add<TF_Color_Add>("TF_Color_Add");
    registry.add<TF_Dwgl>("TF_Dwgl");
    registry.add<TF_Dwgl_Add>("TF_Dwgl_Add");
    registry.add<TF_Ggxh>("TF_Ggxh");
    registry.add<TF_Ggxh_Add>("TF_Ggxh_Add");
    // Mind the capitals: this name has "HJ", the dialog after it "Hj".
    registry.add<TF_HJxx>("TF_HJxx");
    registry.add<TF_Hjxx_Add>("TF_Hjxx_Add");
    // The shared dialogs of the document forms.
    registry.add<TF_User2>("TF_User2");
    registry.add<TF_Dept>("TF_Dept");
    registry.add<TF_Dept_Sele>("TF_Dept_Sele");
    registry.add<TF_Djbz>("TF_Djbz");
    registry.add<TF_Djbz_Add>("TF_Djbz_Add");
    // Customers and suppliers.
    registry.add<TF_Khgl>("TF_Khgl");
    registry.add<TF_Khgl_Search>("TF_Khgl_Search");
    // The add and modify classes for customers and suppliers are thin subclasses of PartnerDialog
    // that differ in side, mode, object name and caption.
    registry.add<TF_Khgl_Add>("TF_Khgl_Add");
    registry.add<TF_Khgl_Modi>("TF_Khgl_Modi");
    registry.add<TF_Ghsgl>("TF_Ghsgl");
    registry.add<TF_Ghsgl_Search>("TF_Ghsgl_Search");
    registry.add<TF_Ghsgl_Add>("TF_Ghsgl_Add");
    registry.add<TF_Ghsgl_Modi>("TF_Ghsgl_Modi");
    registry.add<TF_Ghsgl_Jm>("TF_Ghsgl_Jm");
    registry.add<TF_Ghsgl_Copy>("TF_Ghsgl_Copy");
    // PartnerDialog opens four of these lists by name: the two type lists, TF_Zone and
    // TF_Ghsgl_Jsfs.
    registry.add<TF_Khgl_Type>("TF_Khgl_Type");
    registry.add<TF_Khgl_Type_Sele>("TF_Khgl_Type_Sele");
    registry.add<TF_Ghsgl_Type>("TF_Ghsgl_Type");
    registry.add<TF_Zone>("TF_Zone");
    registry.add<TF_Ghsgl_Jsfs>("TF_Ghsgl_Jsfs");
    // Warehouses and employees.
    registry.add<TF_Ckgl>("TF_Ckgl");
    registry.add<TF_Ckgl_Add>("TF_Ckgl_Add");
    registry.add<TF_Ckgl_Modi>("TF_Ckgl_Modi");
    registry.add<TF_Ckgl_Search>("TF_Ckgl_Search");
    registry.add<TF_User>("TF_User");
    registry.add<TF_User_Add>("TF_User_Add");
    registry.add<TF_User_Modi>("TF_User_Modi");
    registry.add<TF_User_Search>("TF_User_Search");
    // The workbook imports.
    registry.add<TF_Spxxgl_Import>("TF_Spxxgl_Import");
    registry.add<TF_Spxxgl_ImportFzdw>("TF_Spxxgl_ImportFzdw");
    registry.add<TF_Khgl_Import>("TF_Khgl_Import");
    registry.add<TF_Ghsgl_Import>("TF_Ghsgl_Import");
    // The supplier overview.
    registry.add<TF_GhsZhgl>("TF_GhsZhgl");
    registry.add<TF_Ghslx_Add>("TF_Ghslx_Add");
    registry.add<TF_Ghslx_Modi>("TF_Ghslx_Modi");
    // Express companies and waybills.
    registry.add<TF_Kdgs>("TF_Kdgs");
    registry.add<TF_Kdgs_Add>("TF_Kdgs_Add");
    registry.add<TF_Kdddy_Sele>("TF_Kdddy_Sele");
    registry.add<TF_Kdddy>("TF_Kdddy");
}

} // namespace masterdata
