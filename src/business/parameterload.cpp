/*
 * Fills the shared system parameters: the stored values first, then the operator's rights, and the
 * templates last, from both.
 */
#include "business/rights.h"
#include "business/systemparams.h"

namespace business {

void loadSystemParams() {
    SystemParams& p = systemParams();
    readStoredParams(p);
    p.canSeeCostPrice = hasRight("qtcz", 7);
    p.canChangeBillDate = hasRight("qtcz", 8);
    p.canSeeSalePrice = hasRight("qtcz", 9);
    p.canEditSalesCost = hasRight("xsgl", 17);
    chooseTemplates(p);
}

} // namespace business
