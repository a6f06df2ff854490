#pragma once

#include "forms/checkconfirm.h"

class QLabel;

namespace ui {
class CurrencyEdit;
}

namespace sales {

// The check confirmation of a pending customer return ("单据审核确认"): the refund paid at once,
// the paying account and the note confirmed or changed, then the return posted.
class TF_Xsth_Check : public forms::CheckConfirm {
    Q_OBJECT
public:
    explicit TF_Xsth_Check(QWidget* parent = nullptr);

    QLabel* sh_rq = nullptr;
    QLabel* u_name = nullptr;
    QLabel* sh_yfje = nullptr;
    QLabel* ghs_name = nullptr;
    QLabel* ck_name = nullptr;
    QLabel* a_name = nullptr;
    ui::CurrencyEdit* tssje = nullptr;

protected:
    void fillFromHeader(qlonglong headerId) override;
    void writeConfirmedValues(const QString& number) override;
};

} // namespace sales
