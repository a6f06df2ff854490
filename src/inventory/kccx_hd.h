#pragma once

#include "forms/queryform.h"
#include "inventory/stockmaintenance.h"

class QPushButton;

namespace inventory {

// "库存核对": the pairs whose stock differs from the balance of their stock ledger; from it the
// stock is synchronised or the ledger recalculated.
class TF_kccx_Hd : public forms::QueryForm {
    Q_OBJECT
public:
    explicit TF_kccx_Hd(QWidget* parent = nullptr);

    void btnSearch1Click() { search(0); }
    void btnSyncClick();
    void btnRecalcClick();
    // The list as it was last built.
    QVector<CheckedPair> listedPairs() const;

    ui::Grid* cxGrid = nullptr;
    QLineEdit* tkey = nullptr;
    QPushButton* btnSync = nullptr;   // "库存同步"
    QPushButton* btnRecalc = nullptr; // "重新计算"

protected:
    void activated() override;
    void searched(int index) override;
};

} // namespace inventory
