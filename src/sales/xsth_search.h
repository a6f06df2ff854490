#pragma once

#include "forms/advancedsearch.h"

namespace sales {

// The advanced search of the sales document query ("高级查询"): a customer (the query's
// keyword), a period, a warehouse, an operator and a goods class.
class TF_Xsth_Search : public forms::AdvancedSearchDialog {
    Q_OBJECT
public:
    TF_Xsth_Search();

    void btnGhsClick() { btnPartnerClick(); }

    QLineEdit* tkh = nullptr;
    QPushButton* btnGhs = nullptr;
};

// The customer picker of the advanced search.
class TF_Xsth_Search_KhSele : public forms::AdvancedSearchPartnerPicker {
    Q_OBJECT
public:
    TF_Xsth_Search_KhSele();
};

} // namespace sales
