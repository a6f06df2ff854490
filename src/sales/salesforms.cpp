#include "sales/salesforms.h"

#include "platform/ui/formregistry.h"
#include "sales/modidatexs.h"
#include "sales/price.h"
#include "sales/spxs.h"
#include "sales/spxs_add.h"
#include "sales/spxs_add2.h"
#include "sales/spxs_import.h"
#include "sales/spxs_sele.h"
#include "sales/spxs_sele2.h"
#include "sales/xshh.h"
#include "sales/xshh_add.h"
#include "sales/xshh_sele.h"
#include "sales/xsth.h"
#include "sales/xsth_add.h"
#include "sales/xsdjcx.h"
#include "sales/xsth_search.h"
#include "sales/xsth_sele.h"
#include "sales/yskgl_sk.h"

namespace sales {

void registerSalesDocumentForms() {
    ui::FormRegistry& registry = ui::FormRegistry::instance();
    // The check confirmation is made anew for each use.
    registry.add<TF_Spxs>("TF_Spxs");
    registry.add<TF_Spxs_Add>("TF_Spxs_Add");
    registry.add<TF_Spxs_Add2>("TF_Spxs_Add2");
    registry.add<TF_Spxs_Sele>("TF_Spxs_Sele");
    registry.add<TF_Spxs_Sele2>("TF_Spxs_Sele2");
    registry.add<TF_Price>("TF_Price");
    registry.add<TF_Spxs_Import>("TF_Spxs_Import");
    registry.add<TF_Xsth>("TF_Xsth");
    registry.add<TF_Xsth_Add>("TF_Xsth_Add");
    registry.add<TF_Xsth_Sele>("TF_Xsth_Sele");
    registry.add<TF_ModiDateXs>("TF_ModiDateXs");
    // The sales document query and its dialogs; the receipt is also opened by the receivables
    // lists of the finance forms.
    registry.add<TF_Xsdjcx>("TF_Xsdjcx");
    registry.add<TF_Xsth_Search>("TF_Xsth_Search");
    registry.add<TF_Xsth_Search_KhSele>("TF_Xsth_Search_KhSele");
    registry.add<TF_Yskgl_Sk>("TF_Yskgl_Sk");
    registry.add<TF_Xshh>("TF_Xshh");
    registry.add<TF_Xshh_Add>("TF_Xshh_Add");
    registry.add<TF_Xshh_Sele>("TF_Xshh_Sele");
}

} // namespace sales
