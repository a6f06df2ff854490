#pragma once

#include "forms/workingrows.h"
#include "sales/spxs.h"

class QPushButton;

namespace sales {

// The gift goods picker ("增加商品(商品赠送)"): goods marked as gifts with a stock row in the
// warehouse, staged through the gift line editor (or at one piece by a double click) and handed
// as free lines to the document under entry ("spxs") or to the pending document chosen ("spxssh").
class TF_Spxs_Add2 : public forms::WorkingRowsPicker {
    Q_OBJECT
public:
    TF_Spxs_Add2();

    qlonglong rowUnderEdit() const { return rowUnderEdit_; }
    const SalesTarget& target() const { return target_; }

    void cxPageChange();
    void btnSeleClick();
    void AutoSelect();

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
    void openGiftEditor(const QString& mode, const QString& goods);

    SalesTarget target_;
    qlonglong rowUnderEdit_ = 0;
    bool doubleClicked_ = false;
};

} // namespace sales
