#pragma once

#include "forms/workingrows.h"

class QPushButton;

namespace purchasing {

class TF_Cgth;

// The goods picker of the purchase return ("增加商品(采购退货)"): the goods the return may take
// back (only the supplier's own with "采购退货时只能退该供货商供应的商品", only those in stock
// unless negative stock is allowed), picked one by one through the line editor or many at once,
// and handed to the return under entry ("cgth") or to the pending return chosen ("cgthsh").
class TF_Cgth_Add : public forms::WorkingRowsPicker {
    Q_OBJECT
public:
    TF_Cgth_Add();

    // The answer of one adding run to a goods short of stock.
    enum class Shortage { Unasked, Refused, Accepted };
    Shortage shortageAnswer() const { return shortage_; }
    const QString& warehouse() const { return warehouse_; }
    const QString& supplier() const { return supplier_; }
    // The working row the line editor rewrites in mode "cgth_modi"; 0 with none.
    qlonglong rowUnderEdit() const { return rowUnderEdit_; }

    // Handlers named as the dialog names them.
    void cxPageChange();
    void btnSeleClick();
    // Appends one working row at quantity 1 for the goods with its listed stock; a goods short
    // of stock is asked about once per run.
    void quickAdd(const QString& goods, double stock);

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
    TF_Cgth* returnForm() const;
    void openLineEditorFor(const QString& mode, const QString& goods);

    QString warehouse_;
    QString supplier_;
    QString pendingNumber_;
    Shortage shortage_ = Shortage::Unasked;
    qlonglong rowUnderEdit_ = 0;
    bool doubleClicked_ = false;
};

} // namespace purchasing
