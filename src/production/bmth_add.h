#pragma once

#include "forms/workingrows.h"
#include "production/bmly.h"

class QPushButton;

namespace production {

// "退回商品添加" ("报废商品添加" for a pending scrap): the return picker. It lists the lines of
// checked requisitions of the return's warehouse and department that still have goods out;
// lines are staged in the operator's jxc_tempspxf rows with what is left of them (the
// requisition line's id in ghs_sn, its number in t_zp) and handed on confirmation to the return
// under entry ("bmth") or the selected pending document ("bmthsh").
class TF_Bmth_Add : public forms::WorkingRowsPicker {
    Q_OBJECT
public:
    TF_Bmth_Add();

    // "加入所选商品" (F8).
    void btnSeleClick();
    void AutoSelect();
    // Stages what is left of one requisition line, no question asked.
    void stageLine(qlonglong requisitionLine);
    // "整单退回": the whole outstanding part of the focused line's requisition into the return
    // under entry; the picker closes.
    void btnZdthClick();
    void btnRDelAllClick();

    const RequisitionTarget& target() const { return target_; }

    QPushButton* btnSele = nullptr;
    QPushButton* btnZdth = nullptr;
    QPushButton* btnModi = nullptr;
    QPushButton* btnDel = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void FormActivate() override;
    void pickRows(const QList<int>& rows) override;
    void changeWorkingRow(int row) override;
    void copyPicks() override;
    db::Statement workingRowsStatement() const override;

private:
    TF_Bmly* callerForm() const;
    void openEditor(const QString& mode, const QString& key, const QString& row);

    QString tag_;
    RequisitionTarget target_;
    bool doubleClicked_ = false;
};

} // namespace production
