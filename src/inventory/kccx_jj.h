#pragma once

#include "platform/ui/formbase.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace inventory {

// "修改当前库存均价": sets the moving-average cost of the goods of dialogKey by hand, in the
// warehouse of dialogExtra ("-1" all of them); dialogRef holds the cost shown.
class TF_Kccx_Jj : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_Kccx_Jj(QWidget* parent = nullptr);

    void btnOKClick();

    QLabel* lblGoods = nullptr;
    QLabel* lblWarehouse = nullptr;
    QLabel* lblCost = nullptr;
    QLineEdit* tCost = nullptr; // "新均价："
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

protected:
    void FormActivate() override;

private:
    QString goods_;
    QString warehouse_;
};

} // namespace inventory
