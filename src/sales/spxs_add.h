#pragma once

#include "forms/workingrows.h"
#include "sales/spxs.h"

class QCheckBox;
class QPushButton;

namespace ui {
class CurrencyEdit;
}

namespace sales {

// The goods picker of the sales document ("增加商品(商品销售)"): goods searched, picked one by one
// through the line editor or many at once at the default quantity, and handed to the document
// under entry ("spxs") or to the pending document chosen ("spxssh").
class TF_Spxs_Add : public forms::WorkingRowsPicker {
    Q_OBJECT
public:
    TF_Spxs_Add();

    // The working row the line editor rewrites in mode "spxs_modi"; 0 with none.
    qlonglong rowUnderEdit() const { return rowUnderEdit_; }
    const SalesTarget& target() const { return target_; }

    // Handlers named as the dialog names them.
    void cxPageChange();
    void hcjSx();
    void btnSeleClick();
    void AutoSelect();
    // Appends one working row at the default values for the goods, with its listed stock
    // (duplicates and shortages as the run's answers say).
    void AddGoods(const QString& goods, double listedStock);
    void btnRDelAllClick();

    ui::CurrencyEdit* tsl = nullptr;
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

private:
    enum class Stock { Unasked, Refused, Accepted };
    bool isDuplicate(const QString& goods) const;
    void openLineEditorFor(const QString& mode, const QString& goods);

    SalesTarget target_;
    Stock stock_ = Stock::Unasked;
    qlonglong rowUnderEdit_ = 0;
    bool doubleClicked_ = false;
};

// The sales form, when it was made.
TF_Spxs* salesForm();

} // namespace sales
