#pragma once

#include "forms/documentmoney.h"

namespace purchasing {

// The payment against one checked purchase or return ("单据付款"): the document in dialogKey,
// the amount still open proposed; "保存(F5)" records the payment (posted at once when documents
// are checked on saving) and hands the amount back in dialogResult.
class TF_Yfkgl_Fk : public forms::DocumentMoneyDialog {
    Q_OBJECT
public:
    TF_Yfkgl_Fk();

    void btnOKClick() { save(); }
};

} // namespace purchasing
