#pragma once

#include "forms/lineeditor.h"
#include "platform/db/query.h"
#include "platform/ui/formbase.h"
#include "sales/spxs.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace ui {
class CurrencyEdit;
class Grid;
} // namespace ui

namespace sales {

// The sales line editor ("商品信息(商品销售)"): one sold line's unit, price, discount, tax,
// quantity, total, cost, order number and note, with the goods' stock, the customer's last
// purchases of it and the customer's quotations. Its mode (dialogMode) says what it edits:
// "spxs_add" a new working row of the picker, "spxs_modi" one of them, "spxs" a line of the
// document under entry, "spxs_modish" a line of the chosen pending document.
class TF_Spxs_Sele : public ui::FormBase {
    Q_OBJECT
public:
    TF_Spxs_Sele();

    void btnOKClick();
    void btnSpsjClick();
    void comDwChange();
    void setZje();

    QLabel* gsn = nullptr;
    QLabel* gname = nullptr;
    QLabel* ggname = nullptr;
    QLabel* dwname = nullptr;
    QLabel* gsccs = nullptr;
    QLabel* colorname = nullptr;
    QLabel* gkc = nullptr;
    QLabel* gbz = nullptr;
    QComboBox* comDw = nullptr;
    ui::CurrencyEdit* tgsj = nullptr;
    QPushButton* btnSpsj = nullptr;
    ui::CurrencyEdit* tdzl = nullptr;
    QLabel* lzhj = nullptr;
    ui::CurrencyEdit* tsl = nullptr;
    ui::CurrencyEdit* tzje = nullptr;
    ui::CurrencyEdit* ttax = nullptr;
    ui::CurrencyEdit* ttaxdj = nullptr;
    ui::CurrencyEdit* tlsj = nullptr;
    QLineEdit* tddh = nullptr;
    QLineEdit* tbz = nullptr;
    QLabel* Lcbj = nullptr;
    ui::CurrencyEdit* tcbj = nullptr;
    QTabWidget* cxPage = nullptr;
    ui::Grid* gridHistory = nullptr;
    ui::Grid* gridQuotes = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    db::Query Q_XsLs{"Q_XsLs"};
    db::Query Q_Khbj{"Q_Khbj"};

protected:
    void FormActivate() override;
    void FormClose() override;

private:
    enum class Edited { Quantity, Price, Discount, TaxRate, TaxIncludedPrice, Total, Cost };
    void edited(Edited what);
    void readBoxes();
    void showEntry(Edited typed);
    void loadRow();
    void historyChosen(int row);
    void quoteChosen(int row);

    forms::LineEditor maths_;
    QString mode_;
    QString goods_;
    SalesTarget target_;
    double baseCost_ = 0;
    bool filling_ = false;
};

} // namespace sales
