#pragma once

#include "finance/mobilepayments.h"
#include "forms/queryform.h"

class QComboBox;
class QPushButton;

namespace finance {

// "微信支付宝业务查询": the stored replies of the payment gateway by period, number or
// operator and wallet kind; prints, exports and deletes single rows.
class TF_Wxcx : public forms::QueryForm {
    Q_OBJECT
public:
    explicit TF_Wxcx(QWidget* parent = nullptr);

    QComboBox* comFkfs;
    QPushButton* btn_Dele;
    ui::Grid* cxGrid;

    WalletKind walletKind() const;

public slots:
    void btn_DeleClick();

protected:
    QList<QPair<QString, QString>> reportVariables(int index) override;
    void activated() override;
};

// Adds the finance forms built so far to the form registry.
void registerFinanceForms();

} // namespace finance
