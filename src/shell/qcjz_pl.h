#pragma once

#include "platform/ui/formbase.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace ui {
class CurrencyEdit;
}

namespace shell {

// "批量建账": enters every goods not yet in the warehouse at its preset purchase price.
class TF_Qcjz_Pl : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_Qcjz_Pl(QWidget* parent = nullptr);

    QLabel* lclass;
    QLabel* ckname;
    ui::CurrencyEdit* tsl;
    QComboBox* comFw;
    QPushButton* btnOK;
    QPushButton* btnExit;

    // Set by the list form before each showing; the goods is cleared when the dialog closes.
    QString goodsCode;
    QString warehouseCode;
    int entered = 0;

public slots:
    void btnOKClick();
    void btnExitClick();

protected:
    void FormActivate() override;
    void FormClose() override;
};

} // namespace shell
