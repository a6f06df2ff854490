#pragma once

#include "platform/ui/formbase.h"
#include "till/cashrecords.h"

class QLabel;
class QPushButton;

namespace ui {
class CurrencyEdit;
}

namespace till {

// The cash-in and cash-out forms of the till: the amount of one movement of the drawer, written
// with the supervisor who consented (dialogRef, left by the authorisation).
class CashRecordForm : public ui::FormBase {
    Q_OBJECT
public:
    CashRecordForm(QWidget* parent, CashMovement movement, const char* objectName);

    void btnOKClick();
    void btnCancelClick();
    CashMovement movement() const { return movement_; }

    QLabel* lblCashier = nullptr;
    QLabel* lblNumber = nullptr;
    ui::CurrencyEdit* tje = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void FormActivate() override;

private:
    CashMovement movement_;
};

// "入款".
class TF_Posxs_Rk : public CashRecordForm {
    Q_OBJECT
public:
    explicit TF_Posxs_Rk(QWidget* parent = nullptr);
};

// "出款".
class TF_Posxs_Ck : public CashRecordForm {
    Q_OBJECT
public:
    explicit TF_Posxs_Ck(QWidget* parent = nullptr);
};

} // namespace till
