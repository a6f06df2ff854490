#pragma once

#include "production/stagedproducts.h"

#include <QString>

class QPushButton;
class QRadioButton;

namespace outsourcing {

// The columns of the bill of materials below the product pickers of the outsourced orders and
// their receipts.
QList<forms::ColumnSpec> billColumns();

// "添加加工产品": picks the products of the order under entry; each is entered in the line
// editor, staged with its materials, and written to the order on confirmation.
class TF_Wfjg_Add : public production::StagedProductsPicker {
    Q_OBJECT
public:
    explicit TF_Wfjg_Add(QWidget* parent = nullptr);

    void btnSeleClick();
    void btnOKClick() override;
    void rAllClick();
    const QString& number() const { return number_; }

    QRadioButton* rAll = nullptr; // "成品和半成品"
    QRadioButton* rCp = nullptr;  // "成品"
    QRadioButton* rBcp = nullptr; // "半成品"
    QPushButton* btnSele = nullptr;

protected:
    void FormActivate() override;

private:
    QString chosenType() const;
    void setListSource() override;

    QString number_;
};

} // namespace outsourcing
