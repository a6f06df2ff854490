/*
 * Fits the shared advanced search dialog and its partner picker out for suppliers, passing
 * captions and object names and keeping the base's partner box and button under local names.
 */
#include "purchasing/cgth_zdth_search.h"

namespace purchasing {

TF_Cgth_Zdth_Search::TF_Cgth_Zdth_Search()
    : forms::AdvancedSearchDialog("供  货  商：", "tghs", "TF_Cgth_Zdth_Search_GhsSele") {
    setObjectName("TF_Cgth_Zdth_Search");
    tghs = partnerBox;
    btnGhs = btnPartner;
}

TF_Cgth_Zdth_Search_GhsSele::TF_Cgth_Zdth_Search_GhsSele()
    : forms::AdvancedSearchPartnerPicker(false, "TF_Cgth_Zdth_Search", "RzPanelGhs") {
    setObjectName("TF_Cgth_Zdth_Search_GhsSele");
}

} // namespace purchasing
