#pragma once

#include "forms/checkconfirm.h"

class QLabel;

namespace purchasing {

// The check confirmation of a pending purchase return ("单据审核确认"): the refund received,
// the receiving account and the note confirmed or changed, then the return posted. The amounts
// are shown positive although the return stores them negated.
class TF_Cgth_Check : public forms::CheckConfirm {
    Q_OBJECT
public:
    explicit TF_Cgth_Check(QWidget* parent = nullptr);

    // "审核通过(F5)".
    void saveCheckedValueTab2() { saveCheckedValue(); }

    QLabel* sh_rq = nullptr;
    QLabel* u_name = nullptr;
    QLabel* sh_yfje = nullptr;
    QLabel* ghs_name = nullptr;
    QLabel* ck_name = nullptr;
    QLabel* a_name = nullptr;
    QLabel* lblSettlement = nullptr;

protected:
    void fillFromHeader(qlonglong headerId) override;
    void writeConfirmedValues(const QString& number) override;
};

} // namespace purchasing
