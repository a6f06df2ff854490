#pragma once

#include "forms/workingrows.h"
#include "production/scrk.h"

class QPushButton;

namespace production {

// "添加商品": the goods picker of production receipts and returns. Goods are staged in the
// operator's jxc_tempspxf rows, one at a time through the line editor or many at once at their
// average cost, and handed on confirmation to the document under entry ("scrk", "sctk") or to
// the selected pending document ("scrk_wsh", "sctk_wsh").
class TF_Scrk_Add : public forms::WorkingRowsPicker {
    Q_OBJECT
public:
    TF_Scrk_Add();

    // "加入所选商品" (F8).
    void btnSeleClick();
    // A double click with "选择商品时，双击商品可以自动选择" on: the focused goods staged at once.
    void AutoSelect();
    // Stages one goods at its average cost, quantity 1.
    void stageGoods(const QString& goods);
    void btnRDelAllClick();

    const ProductionTarget& target() const { return target_; }
    const QString& callerTag() const { return tag_; }

    QPushButton* btnSele = nullptr;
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
    TF_Scrk* callerForm() const;
    void openEditor(const QString& mode, const QString& key);

    QString tag_;
    ProductionTarget target_;
    bool doubleClicked_ = false;
};

} // namespace production
