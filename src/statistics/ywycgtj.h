#pragma once

#include "forms/queryform.h"
#include "statistics/goodsstatistics.h"
#include "statistics/spcgtj.h"

class QComboBox;
class QPushButton;

namespace statistics {

// "查找" of the handler purchase statistics: a picked supplier only (a typed text is not used),
// and "付款单" among the kinds, which adds no condition.
class TF_Ywycgtj_Cx : public PurchaseFilterDialog {
    Q_OBJECT
public:
    explicit TF_Ywycgtj_Cx(QWidget* parent = nullptr);
};

// "业务员采购统计": the checked purchases and purchase returns of a period per handler with the
// lines of the focused document, every purchase line, and the totals per goods. The salesman
// overview opens it for one employee, whose name comes in the session's dialogRef.
class TF_Ywycgtj : public forms::QueryForm {
    Q_OBJECT
public:
    explicit TF_Ywycgtj(QWidget* parent = nullptr);

    static constexpr int documentsView = 0;
    static constexpr int goodsView = 1;
    static constexpr int summaryView = 2;

    QComboBox* comUser; // "业务员名称："
    QPushButton* btnCx; // "查找"

    HandlerPurchaseFilter filter() const;
    void btnCxClick();

protected:
    void activated() override;

private:
    QString dialogHandler_, kind_, warehouse_, supplierCode_;
    int lastView_ = 0;
};

} // namespace statistics
