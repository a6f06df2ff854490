#pragma once

#include "platform/ui/formbase.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace ui {
class CurrencyEdit;
}

namespace sales {

// "商品信息(商品借货)": one loan line or pick: quantity, rent per day, deposit and the receiving
// account, priced at the goods' cost in the warehouse at the loan date on every confirmation.
// Modes (dialogMode): "khjh" and "khjh_modish" a loan line (dialogKey its id), "khjh_add" a new
// pick (dialogKey the goods code), "khjh_modi" a pick (dialogKey its id).
class TF_Khjhgl_Sele : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_Khjhgl_Sele(QWidget* parent = nullptr);

    void btnOKClick();

    QLabel* lblGoods = nullptr;
    QLabel* lblStock = nullptr;
    ui::CurrencyEdit* tsl = nullptr;
    ui::CurrencyEdit* tzj = nullptr;
    ui::CurrencyEdit* tyj = nullptr;
    QComboBox* comZh = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

protected:
    void FormActivate() override;

private:
    QString mode_;
    QString key_;
    QString goods_;
    QString number_; // the loan of a line edited
    QString warehouse_;
    QString date_;
};

} // namespace sales
