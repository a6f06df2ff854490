/*
 * Sets up the advanced search for returns and its customer picker; the shared base dialogs do the
 * work, configured through constructor arguments.
 */
#include "sales/xsth_search.h"

namespace sales {

TF_Xsth_Search::TF_Xsth_Search() : forms::AdvancedSearchDialog("客户名称：", "tkh", "TF_Xsth_Search_KhSele") {
    setObjectName("TF_Xsth_Search");
    tkh = partnerBox;
    btnGhs = btnPartner;
}

TF_Xsth_Search_KhSele::TF_Xsth_Search_KhSele()
    : forms::AdvancedSearchPartnerPicker(true, "TF_Xsth_Search", "RzPanelKh") {
    setObjectName("TF_Xsth_Search_KhSele");
}

} // namespace sales
