#pragma once

#include "forms/workingrows.h"
#include "production/bmly.h"

class QPushButton;

namespace production {

// "领用商品添加": the goods picker of requisitions. The goods stocked in the requisition's
// warehouse are staged in the operator's jxc_tempspxf rows, one at a time through the line
// editor or many at once at quantity 1 and their cost at the document's date, and handed on
// confirmation to the document under entry ("bmly") or to the selected pending one ("bmlysh").
class TF_Bmly_Add : public forms::WorkingRowsPicker {
    Q_OBJECT
public:
    TF_Bmly_Add();

    // "加入所选商品" (F8).
    void btnSeleClick();
    // A double click with "选择商品时，双击商品可以自动选择" on: the focused goods staged at once.
    void AutoSelect();
    // Stages one goods at quantity 1 after the stock question of the run; false when skipped.
    bool stageGoods(const QString& goods, double stock);
    void btnRDelAllClick();

    const RequisitionTarget& target() const { return target_; }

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
    TF_Bmly* callerForm() const;
    void openEditor(const QString& mode, const QString& key);
    // Whether a goods of the stock may be staged: the run's stock question, asked once.
    bool mayStage(double stock);
    void stage(const QString& goods);

    // The stock question's answer in one adding run: asked at the first goods short of stock.
    enum class StockAnswer { Unasked, Skip, Draw };
    StockAnswer answer_ = StockAnswer::Unasked;
    QString tag_;
    RequisitionTarget target_;
    bool doubleClicked_ = false;
};

} // namespace production
