#pragma once

#include "forms/workingrows.h"
#include "sales/spxs.h"

class QPushButton;

namespace sales {

// The goods picker of a customer return ("增加商品(销售退货)"): no stock or duplicate test, as
// the goods come back; with "销售退货时只能退向该客户销售过的商品" (cs_xt) only what the customer
// bought from the warehouse is offered.
class TF_Xsth_Add : public forms::WorkingRowsPicker {
    Q_OBJECT
public:
    TF_Xsth_Add();

    qlonglong rowUnderEdit() const { return rowUnderEdit_; }
    const SalesTarget& target() const { return target_; }

    void cxPageChange();
    void btnSeleClick();
    void AutoSelect();
    void AddGoods(const QString& goods);

    QPushButton* btnSele = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnModi = nullptr;
    QPushButton* btnDel = nullptr;

protected:
    void FormActivate() override;
    void pickRows(const QList<int>& rows) override;
    void changeWorkingRow(int row) override;
    void copyPicks() override;

private:
    void openLineEditorFor(const QString& mode, const QString& goods);

    SalesTarget target_;
    qlonglong rowUnderEdit_ = 0;
    bool doubleClicked_ = false;
};

} // namespace sales
