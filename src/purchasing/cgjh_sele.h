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

// The purchase line editor ("商品信息(采购进货)"): one line's unit, quantity, prices, discount,
// tax, total and note, with the goods' data, its purchase history and the supplier's quotations.
// Its mode (dialogMode) says what it edits: "cgjh_new" a new line of the document under entry,
// "cgjh" one of its lines, "cgjh_add" a new working row of the picker, "cgjh_modi" one of them,
// "cgjh_modish" a line of the chosen pending document.
class TF_Cgjh_Sele : public ui::FormBase {
    Q_OBJECT
public:
    TF_Cgjh_Sele();

    void btnOKClick();
    void setZje();

    QLabel* gsn = nullptr;
    QLabel* gname = nullptr;
    QLabel* ggname = nullptr;
    QLabel* dwname = nullptr;
    QLabel* colorname = nullptr;
    QLabel* gsccs = nullptr;
    QLabel* gbz = nullptr;
    QLabel* gkc = nullptr;
    QLabel* gscjj = nullptr;
    QComboBox* comDw = nullptr;
    ui::CurrencyEdit* tsl = nullptr;
    ui::CurrencyEdit* tgpjjj = nullptr;
    ui::CurrencyEdit* tdzl = nullptr;
    ui::CurrencyEdit* ttax = nullptr;
    ui::CurrencyEdit* ttaxdj = nullptr;
    ui::CurrencyEdit* tzje = nullptr;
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
    enum class Edited { Quantity, Price, Discount, TaxRate, TaxIncludedPrice, Total, Unit };
    void edited(Edited what);
    void readBoxes();
    void showEntry(Edited typed);
    void quoteChosen(int row);
    void loadRow();

    forms::LineEditor maths_;
    QString mode_;
    QString goods_;
    QString warehouse_;
    QString supplier_;
    QString pendingNumber_;
    double lastQuantity_ = 1;
    bool filling_ = false;
};

} // namespace purchasing
