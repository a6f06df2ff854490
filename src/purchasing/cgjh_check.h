#pragma once

#include "forms/checkconfirm.h"

class QLabel;

namespace purchasing {

// The check confirmation of a pending purchase ("单据审核确认"): the amount paid, the
// settlement, the paying account and the note confirmed or changed, then the document posted.
class TF_Cgjh_Check : public forms::CheckConfirm {
    Q_OBJECT
public:
    explicit TF_Cgjh_Check(QWidget* parent = nullptr);

    // "审核通过(F5)".
    void saveCheckedValueTab2() { saveCheckedValue(); }

    QLabel* sh_rq = nullptr;
    QLabel* u_name = nullptr;
    QLabel* sh_yfje = nullptr;
    QLabel* ghs_name = nullptr;
    QLabel* ck_name = nullptr;
    QLabel* a_name = nullptr;
    QLabel* gl_djh2 = nullptr;

protected:
    void fillFromHeader(qlonglong headerId) override;
    void writeConfirmedValues(const QString& number) override;
};

} // namespace purchasing
