#pragma once

#include "forms/queryform.h"

namespace inventory {

// "单据查询": the checked documents of every goods kind in one list, the goods lines of the one
// chosen and its preview through its kind's template.
class TF_Djcx : public forms::QueryForm {
    Q_OBJECT
public:
    explicit TF_Djcx(QWidget* parent = nullptr);

    void setInitValue() { search(0); }
    void setDjDetail();
    void btnChakan2Click() { btnViewClick(); }

    ui::Grid* cxGrid = nullptr;
    ui::Grid* cxGridLines = nullptr;
    QLineEdit* tkey = nullptr;

protected:
    void searched(int index) override;
    void viewDocument(const QString& number) override;
};

} // namespace inventory
