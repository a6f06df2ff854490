#pragma once

#include "forms/checkconfirm.h"

class QLabel;

namespace ui {
class CurrencyEdit;
}

namespace sales {

// The check confirmation of a pending sale ("单据审核确认"): the amount received, the
// settlement, the receiving account and the note confirmed or changed, then the document posted.
class TF_Spxs_Check : public forms::CheckConfirm {
    Q_OBJECT
public:
    explicit TF_Spxs_Check(QWidget* parent = nullptr);

    // "审核通过(F5)".
    void saveCheckedValueTab2() { saveCheckedValue(); }

    QLabel* kh_name = nullptr;
    QLabel* ls_xsrq = nullptr;
    QLabel* ck_name = nullptr;
    QLabel* u_name = nullptr;
    QLabel* a_name = nullptr;
    QLabel* ls_yfje = nullptr;
    QLabel* gl_djh2 = nullptr;
    // The received amount (the frame's paid box).
    ui::CurrencyEdit* tssje = nullptr;

protected:
    void fillFromHeader(qlonglong headerId) override;
    bool confirmQuestions() override;
    void writeConfirmedValues(const QString& number) override;
};

} // namespace sales
