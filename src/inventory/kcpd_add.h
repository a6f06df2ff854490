#pragma once

#include "forms/workingrows.h"
#include "inventory/kcpd.h"

class QPushButton;

namespace inventory {

// "盘点商品添加": picks goods stocked in the counted warehouse and stages them, each with its
// count, the stock and the cost it is counted against; OK writes them as lines of the count.
class TF_Kcpd_Add : public forms::WorkingRowsPicker {
    Q_OBJECT
public:
    explicit TF_Kcpd_Add(QWidget* parent = nullptr);

    // "加入所选商品": several rows are staged at count = stock, one opens the line dialog.
    void btnAddSelectedClick();
    void btnDelAllClick() { deleteAllWorkingRows(); }
    const CountTarget& target() const { return target_; }

    QPushButton* btnAddSelected = nullptr;
    QPushButton* btnModi = nullptr;
    QPushButton* btnDel = nullptr;
    QPushButton* btnDelAll = nullptr;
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
    // Whether the goods is staged already or a line of the target; says so once per run.
    bool alreadyAdded(const QString& goods, bool& told);
    void quickAdd(const QList<int>& rows);
    void openEditor(const QString& mode, const QString& key);

    CountTarget target_;
    bool doubleClicked_ = false;
};

} // namespace inventory
