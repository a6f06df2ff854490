#pragma once

#include "forms/advancedsearch.h"

class QComboBox;

namespace outsourcing {

// "高级查询" of the production query's receipts and requisitions: period, warehouse, operator,
// department, handler and goods class. "查询(F5)" hands them back as the advanced search does.
class TF_Cpjgcx_Cx : public forms::AdvancedSearchDialog {
    Q_OBJECT
public:
    TF_Cpjgcx_Cx();

    QComboBox* comDept = nullptr;
    QComboBox* comUser = nullptr;

protected:
    void FormActivate() override;
};

} // namespace outsourcing
