#pragma once

#include "forms/queryform.h"

class QLineEdit;
class QPushButton;

namespace outsourcing {

// "单据追踪": follows a customer order through production. The first tab lists the checked sales
// documents that carry a manufacturing-order number, with their lines; the second lists, for a
// number or a sales document, every document serving it (its lines, the processing orders and
// their receipts, outsourced processing and receipts, goods issue notes) with its kind and state.
class TF_Cpzz : public forms::QueryForm {
    Q_OBJECT
public:
    explicit TF_Cpzz(QWidget* parent = nullptr);

    static constexpr int ordersView = 0;
    static constexpr int trackingView = 1;

    QLineEdit* tKey;  // the first tab's sales or order number
    QLineEdit* tkey2; // the second tab's
    QPushButton* btn_Ckmx;

    // "查看明细": the focused document's order, tracked on the second tab over the same period.
    void btn_CkmxClick();

protected:
    void resetPeriod(int index) override;
    void activated() override;

private:
    db::Statement orders() const;
    db::Statement lines(int row) const;
    db::Statement tracking() const;
};

} // namespace outsourcing
