#pragma once

#include "forms/workingrows.h"
#include "production/cprk.h"

class QPushButton;

namespace production {

struct ReceiptSource;

// "添加商品": the picker of a processed-product receipt. It lists the warehouse's product lines
// of checked processing orders that still have something to receive; each chosen line is staged
// in the operator's jxc_tempspxf rows (through the line editor, or at once by a double click with
// "选择商品时，双击商品可以自动选择" on) and handed on confirmation to the receipt under entry
// ("scrk") or to the selected pending receipt ("scrk_wsh").
class TF_Cprk_Add : public forms::WorkingRowsPicker {
    Q_OBJECT
public:
    TF_Cprk_Add();

    // "加入所选商品" (F8).
    void btnSeleClick();
    // A double click with the setting on: the focused line staged with what it has left.
    void AutoSelect();
    // "整单入库": the focused line's order, whole, into the receipt under entry.
    void btnZdrkClick();

    const ReceiptTarget& target() const { return target_; }

    QPushButton* btnSele = nullptr;
    QPushButton* btnZdrk = nullptr;
    QPushButton* btnModi = nullptr;
    QPushButton* btnDel = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void FormActivate() override;
    void pickRows(const QList<int>& rows) override;
    void changeWorkingRow(int row) override;
    void deleteWorkingRow(int row) override;
    void copyPicks() override;
    db::Statement workingRowsStatement() const override;

private:
    TF_Cprk* callerForm() const;
    ReceiptSource sourceOfRow(int row) const;
    // The two refusals of a line staged or on the receipt already; true when it may be added.
    bool mayAdd(const ReceiptSource& source);
    void showWholeOrder();

    QString tag_;
    ReceiptTarget target_;
    bool doubleClicked_ = false;
};

} // namespace production
