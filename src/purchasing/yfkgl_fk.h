#pragma once

#include "platform/ui/formbase.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class CurrencyEdit;
}

namespace purchasing {

// The payment against one checked purchase or return ("单据付款"): the document in dialogKey,
// the amount still open proposed; "保存(F5)" records the payment (posted at once when documents
// are checked on saving) and hands the amount back in dialogResult.
class TF_Yfkgl_Fk : public ui::FormBase {
    Q_OBJECT
public:
    TF_Yfkgl_Fk();

    void btnOKClick();

    QLabel* ghsname = nullptr;
    QLabel* kh_ye = nullptr;
    QLabel* gldjh = nullptr;
    QDateEdit* dateCg = nullptr;
    ui::CurrencyEdit* tyfje = nullptr;
    ui::CurrencyEdit* tsfje = nullptr;
    ui::CurrencyEdit* thkje = nullptr;
    ui::CurrencyEdit* tje = nullptr;
    QComboBox* comUser = nullptr;
    QComboBox* comYhzh = nullptr;
    QLineEdit* tnote = nullptr;
    QCheckBox* chkQk = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

protected:
    void FormActivate() override;

private:
    void proposeOpenAmount();
    QString number_;
};

} // namespace purchasing
