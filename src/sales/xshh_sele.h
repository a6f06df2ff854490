#pragma once

#include "platform/db/query.h"
#include "platform/ui/formbase.h"
#include "sales/spxs.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class CurrencyEdit;
class Grid;
} // namespace ui

namespace sales {

// The exchange line editor ("商品信息(商品销售)"): the quantity given out and the quantity taken
// back of one goods, with a price each; OK costs the line at the warehouse's current cost.
// Modes (dialogMode): "spxs_add" a new working row of the picker, "spxs_modi" one of them,
// "spxs" a line of the exchange under entry, "spxs_modish" a line of the chosen pending one.
class TF_Xshh_Sele : public ui::FormBase {
    Q_OBJECT
public:
    TF_Xshh_Sele();

    void btnOKClick();
    // A double click on the history: its price and quantity become those given out.
    void historyChosen(int row);

    QLabel* gsn = nullptr;
    QLabel* gname = nullptr;
    QLabel* ggname = nullptr;
    QLabel* dwname = nullptr;
    QLabel* gsccs = nullptr;
    QLabel* colorname = nullptr;
    QLabel* gbz = nullptr;
    QLabel* gkc = nullptr;
    ui::CurrencyEdit* tsl = nullptr;
    ui::CurrencyEdit* tgsj = nullptr;
    ui::CurrencyEdit* tsl2 = nullptr;
    ui::CurrencyEdit* tgsj2 = nullptr;
    QLineEdit* tbz = nullptr;
    ui::Grid* gridHistory = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    db::Query Q_XsLs{"Q_XsLs"};

protected:
    void FormActivate() override;
    void FormClose() override;

private:
    QString mode_;
    QString goods_;
    SalesTarget target_;
};

} // namespace sales
