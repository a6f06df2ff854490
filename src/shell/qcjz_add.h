#pragma once

#include "platform/ui/formbase.h"

class QLabel;
class QPushButton;

namespace ui {
class CurrencyEdit;
}

namespace shell {

// "库存商品期初建帐": the quantity and cost of one opening-stock entry, new or changed.
class TF_Qcjz_Add : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_Qcjz_Add(QWidget* parent = nullptr);

    QLabel* gsn;
    QLabel* gname;
    QLabel* dwname;
    QLabel* ckname;
    ui::CurrencyEdit* tsl;
    ui::CurrencyEdit* tcbj;
    QPushButton* btnOK;
    QPushButton* btnExit;

    // Set by the list form before each showing: "1" a new entry, "2" a change, and for a
    // change the quantity and cost before it.
    QString btnFlag;
    QString oldSl;
    QString OldCbj;
    QString warehouseCode;

    void saveValue();

public slots:
    void btnOKClick();
    void btnExitClick();

protected:
    void FormActivate() override;
};

} // namespace shell
