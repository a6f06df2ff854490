#pragma once

#include "forms/lineeditor.h"
#include "platform/db/query.h"
#include "platform/ui/formbase.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace ui {
class CurrencyEdit;
class Grid;
} // namespace ui

namespace purchasing {

// The return line editor ("商品信息(采购退货)"): one line's unit, quantity, prices, discount,
// tax and note, with the goods' stock in the return's warehouse, its purchase history and the
// supplier's quotations. Its mode (dialogMode): "cgth" a line of the return under entry,
// "cgth_add" a new working row of the picker, "cgth_modi" one of them, "cgth_modish" a line of
// the chosen pending return. A quantity above the stock is refused, or asked about when
// negative stock is allowed.
class TF_Cgth_Sele : public ui::FormBase {
    Q_OBJECT
public:
    TF_Cgth_Sele();

    void btnOKClick();

    QLabel* gsn = nullptr;
    QLabel* gname = nullptr;
    QLabel* ggname = nullptr;
    QLabel* dwname = nullptr;
    QLabel* colorname = nullptr;
    QLabel* gsccs = nullptr;
    QLabel* gkc = nullptr;
    QLabel* gbz = nullptr;
    ui::CurrencyEdit* tgpjjj = nullptr;
    ui::CurrencyEdit* tsl = nullptr;
    QComboBox* comDw = nullptr;
    ui::CurrencyEdit* tdzl = nullptr;
    ui::CurrencyEdit* ttax = nullptr;
    ui::CurrencyEdit* ttaxdj = nullptr;
    QLineEdit* tnote = nullptr;
    QTabWidget* tabs = nullptr;
    ui::Grid* gridHistory = nullptr;
    ui::Grid* gridQuotes = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;
    db::Query Q_JhLs{"Q_JhLs"};
    db::Query Q_Zjbj{"Q_Zjbj"};

protected:
    void FormActivate() override;
    void FormClose() override;

private:
    enum class Edited { Quantity, Price, Discount, TaxRate, TaxIncludedPrice, Unit };
    void edited(Edited what);
    void readBoxes();
    void showEntry(Edited typed);
    void takeRow(double price, double quantity, bool withQuantity);
    void loadRow();

    forms::LineEditor maths_;
    QString mode_;
    QString goods_;
    QString warehouse_;
    QString supplier_;
    QString pendingNumber_;
    double stock_ = 0;
    double lastQuantity_ = 1;
    bool filling_ = false;
};

} // namespace purchasing
