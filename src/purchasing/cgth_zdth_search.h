#pragma once

#include "forms/advancedsearch.h"

namespace purchasing {

// The advanced query of the purchase and return query ("高级查询"): a supplier (the query's
// keyword), a period, a warehouse, an operator and a goods class.
class TF_Cgth_Zdth_Search : public forms::AdvancedSearchDialog {
    Q_OBJECT
public:
    TF_Cgth_Zdth_Search();

    void btnGhsClick() { btnPartnerClick(); }

    QLineEdit* tghs = nullptr;
    QPushButton* btnGhs = nullptr;
};

// The supplier picker of the advanced query.
class TF_Cgth_Zdth_Search_GhsSele : public forms::AdvancedSearchPartnerPicker {
    Q_OBJECT
public:
    TF_Cgth_Zdth_Search_GhsSele();
};

} // namespace purchasing
