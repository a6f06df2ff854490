#pragma once

#include "production/billofmaterials.h"
#include "production/cpjg.h"
#include "production/stagedproducts.h"

class QPushButton;
class QRadioButton;

namespace production {

// "添加加工产品": picks the products of a processing order; each is entered in the line dialog,
// staged with its expanded materials, and written to the order on confirmation.
class TF_Cpjg_Add : public StagedProductsPicker {
    Q_OBJECT
public:
    explicit TF_Cpjg_Add(QWidget* parent = nullptr);

    void btnAddSelectedClick();
    void btnOKClick() override;
    // The radio buttons.
    void typesChanged();
    const ProcessingTarget& target() const { return target_; }

    QRadioButton* rbAll = nullptr;  // "成品和半成品"
    QRadioButton* rbCp = nullptr;   // "成品"
    QRadioButton* rbBcp = nullptr;  // "半成品"
    QRadioButton* rbYlfj = nullptr; // "原料分解"
    QPushButton* btnAddSelected = nullptr;

protected:
    void FormActivate() override;

private:
    ProductTypes chosenTypes() const;
    void setListSource() override;

    ProcessingTarget target_;
};

} // namespace production
