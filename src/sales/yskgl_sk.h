#pragma once

#include "forms/documentmoney.h"

namespace sales {

// The receipt against one checked sale, exchange or customer return ("单据收款"): the document
// in dialogKey, the amount still open proposed; "保存(F5)" records the receipt (posted at once
// when documents are checked on saving) and hands the amount back in dialogResult. The sales
// document query and the finance lists open it.
class TF_Yskgl_Sk : public forms::DocumentMoneyDialog {
    Q_OBJECT
public:
    TF_Yskgl_Sk();

    void btnSaveClick() { save(); }
};

} // namespace sales
