#pragma once

#include "platform/db/query.h"
#include "platform/ui/formbase.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class Grid;
}

namespace production {

// "添加产品": one product line of a processing order, with the product's materials for the
// quantity, their stock, and the manufacturing order it is made for.
class TF_Cpjg_Sele : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_Cpjg_Sele(QWidget* parent = nullptr);

    // The materials preview for the quantity typed.
    void setPlxx();
    void btnOKClick();
    // A double click on a material row: its bill row changed in the material dialog.
    void gridMaterialsDblClick();

    QLabel* lblCode = nullptr;
    QLabel* lblName = nullptr;
    QLabel* lblSize = nullptr;
    QLabel* lblUnit = nullptr;
    QLabel* lblMaker = nullptr;
    QLabel* lblColour = nullptr;
    QLabel* lblStock = nullptr;
    QLabel* lblRemark = nullptr;
    QLineEdit* tQty = nullptr;  // "生产数量："
    QLabel* lblOrder = nullptr; // "制造单号："
    QLineEdit* tOrder = nullptr;
    ui::Grid* gridMaterials = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;
    db::Query Q_CpplKc{"Q_CpplKc"};

    const QString& product() const { return product_; }

protected:
    void FormActivate() override;

private:
    QString number() const;

    QString mode_;
    QString product_;
    qlonglong id_ = 0;
};

} // namespace production
