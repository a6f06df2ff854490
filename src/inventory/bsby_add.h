#pragma once

#include "forms/workingrows.h"
#include "inventory/bsby.h"

class QPushButton;

namespace inventory {

// "增加商品(商品报损)" / "增加商品(商品报溢)": lists the goods held in the document's warehouse,
// stages the picked ones with their quantities in the operator's working rows and, on OK, writes
// them as lines of the document at the warehouse's moving-average cost.
class TF_Bsby_Add : public forms::WorkingRowsPicker {
    Q_OBJECT
public:
    explicit TF_Bsby_Add(QWidget* parent = nullptr);

    // The key filter, as the key field runs it.
    void hcjSx() { requery(); }
    // "加入所选商品": the line editor for the focused goods.
    void btnSeleClick();
    // A double click with "选择商品时，双击商品可以自动选择" on: the goods staged at once, quantity 1.
    void AutoSelect(int row);
    void btnOKClick() { acceptPicks(); }
    const AdjustmentTarget& target() const { return target_; }

    QPushButton* btnSele = nullptr;
    QPushButton* btnModi = nullptr;
    QPushButton* btnDel = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void FormActivate() override;
    void pickRows(const QList<int>& rows) override;
    void changeWorkingRow(int row) override;
    void acceptPicks() override;
    void copyPicks() override;
    db::Statement workingRowsStatement() const override;

private:
    void openEditor(const QString& mode, const QString& key);

    AdjustmentTarget target_;
    bool doubleClicked_ = false;
};

} // namespace inventory
