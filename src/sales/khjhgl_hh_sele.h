#pragma once

#include "platform/ui/formbase.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace ui {
class CurrencyEdit;
}

namespace sales {

// "商品信息(商品借货)" of a return: one staged return line (dialogKey its id) with its quantity,
// days, rent and deposit refund.
class TF_Khjhgl_Hh_Sele : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_Khjhgl_Hh_Sele(QWidget* parent = nullptr);

    void btnOKClick();
    // A changed quantity recomputes the rent total and the refund.
    void quantityChanged();

    QLabel* lblGoods = nullptr;
    QLabel* lblLoaned = nullptr;
    ui::CurrencyEdit* tqcyj = nullptr; // "期初押金："
    ui::CurrencyEdit* tyyyj = nullptr; // "已用押金："
    ui::CurrencyEdit* tkyyj = nullptr; // "可用押金："
    ui::CurrencyEdit* tsl = nullptr;
    ui::CurrencyEdit* tzj = nullptr;
    ui::CurrencyEdit* tts = nullptr;
    ui::CurrencyEdit* tzzj = nullptr;
    ui::CurrencyEdit* tthyj = nullptr;
    QComboBox* comZh = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

protected:
    void FormActivate() override;

private:
    qlonglong id_ = 0;
};

} // namespace sales
