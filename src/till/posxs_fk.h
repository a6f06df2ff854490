#pragma once

#include "platform/ui/formbase.h"
#include "till/checkout.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace ui {
class CurrencyEdit;
}

namespace till {

class TF_PosMainForm;

// "付款": the payment of the sale on the sales screen, split over cash, bank card, WeChat and
// Alipay, with round-off and change; 确定(F5) books it.
class TF_Posxs_Fk : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_Posxs_Fk(QWidget* parent = nullptr);

    QLabel* yfje;
    ui::CurrencyEdit* tfkje;
    ui::CurrencyEdit* tyhk;
    ui::CurrencyEdit* twxje;
    ui::CurrencyEdit* tzfbje;
    ui::CurrencyEdit* tmlje;
    ui::CurrencyEdit* tzlje;
    QCheckBox* chkXp;
    QSpinBox* txp;
    QPushButton* btnSave;
    QPushButton* btnExit;

    // Set by the checkout key of the sales screen; only then does 确定 book.
    bool openedByCheckout = false;
    // True after a sale was booked in this showing.
    bool committed() const { return committed_; }
    // The payment as the fields hold it.
    Payment payment() const;

public slots:
    void tfkjePropertiesChange();
    void tmljeKeyUp();
    void btnSaveClick();

protected:
    void FormActivate() override;

private:
    TF_PosMainForm* screen() const;
    double due_ = 0;
    double limit_ = 0;
    bool suspended_ = false;
    bool committed_ = false;
};

} // namespace till
