#pragma once

#include "production/bmly.h"

class QPushButton;

namespace production {

// "部门退回": department returns (LT) against checked requisitions, the requisition form's twin.
// Its pending tab lists the department scraps (LF) that share the tables too, and checks each
// as its own kind; its third tab lists the requisitions that still have goods out.
class TF_Bmth : public TF_Bmly {
    Q_OBJECT
public:
    explicit TF_Bmth(QWidget* parent = nullptr);

    // The check of a scrap: its header marked checked, nothing posted.
    business::CheckResult checkDjBf(const QString& number, qlonglong headerId = 0) {
        return checkDj(number, headerId);
    }
    // "整单退回" of the requisition chosen on the third tab: its outstanding lines become the
    // lines of the return under entry, which takes the requisition's department, warehouse and
    // handler.
    void btnZdthClick();
    // "取消退回": what the chosen requisition still has out is written off as consumed.
    void btnQxthClick();

    QPushButton* btnZdth = nullptr;
    QPushButton* btnQxth = nullptr;
};

} // namespace production
