#pragma once

#include "forms/workingrows.h"
#include "sales/spxs.h"

class QCheckBox;
class QPushButton;

namespace sales {

// The goods picker of a goods exchange ("增加商品(商品销售)"): one goods at a time through the
// line editor into the operator's working rows (jxc_tempspxf), handed to the exchange under
// entry ("spxs") or to the pending exchange chosen ("spxssh").
class TF_Xshh_Add : public forms::WorkingRowsPicker {
    Q_OBJECT
public:
    TF_Xshh_Add();

    // The working row the line editor rewrites in mode "spxs_modi"; 0 with none.
    qlonglong rowUnderEdit() const { return rowUnderEdit_; }
    const SalesTarget& target() const { return target_; }

    void cxPageChange();
    void btnSeleClick();

    QCheckBox* chkKh = nullptr;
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
    db::Statement workingRowsStatement() const override;

private:
    bool isDuplicate(const QString& goods) const;
    void openLineEditorFor(const QString& mode, const QString& goods);

    SalesTarget target_;
    qlonglong rowUnderEdit_ = 0;
};

// The picker, when it was made.
TF_Xshh_Add* exchangePicker();

} // namespace sales
