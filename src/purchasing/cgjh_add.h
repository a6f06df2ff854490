#pragma once

#include "forms/workingrows.h"

class QCheckBox;
class QPushButton;

namespace ui {
class CurrencyEdit;
}

namespace purchasing {

class TF_Cgjh;

// The goods picker of the purchase document ("增加商品(采购进货)"): goods searched, picked one
// by one through the line editor or many at once at the default quantity, and handed to the
// document under entry ("cgjh") or to the pending document chosen ("cgjhsh").
class TF_Cgjh_Add : public forms::WorkingRowsPicker {
    Q_OBJECT
public:
    TF_Cgjh_Add();

    // The query kind last run: "1" all goods, "2" goods with stock rows in the warehouse (of
    // the supplier's checked purchases into it when both boxes are checked), "3" goods of the
    // supplier's checked purchases.
    const QString& queryKind() const { return queryKind_; }
    // The working row the line editor rewrites in mode "cgjh_modi"; 0 with none.
    qlonglong rowUnderEdit() const { return rowUnderEdit_; }
    const QString& warehouse() const { return warehouse_; }
    const QString& supplier() const { return supplier_; }

    // Handlers named as the dialog names them.
    void cxPageChange();
    void hcjSx();
    void btnSeleClick();
    void AutoSelect();
    // Appends one working row at the default values for the goods (duplicates as the run says).
    void AddGoods(const QString& goods);
    void btnAddClick();
    void btnRDelAllClick();

    ui::CurrencyEdit* tsl = nullptr;
    QCheckBox* chkCk = nullptr;
    QCheckBox* chkGhs = nullptr;
    QPushButton* btnSele = nullptr;
    QPushButton* btnAddNew = nullptr;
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
    TF_Cgjh* purchaseForm() const;
    bool isDuplicate(const QString& goods) const;
    QString targetNumber() const;
    void openLineEditorFor(const QString& mode, const QString& goods);

    QString queryKind_ = "1";
    QString warehouse_;
    QString supplier_;
    qlonglong rowUnderEdit_ = 0;
    bool doubleClicked_ = false;
};

} // namespace purchasing
