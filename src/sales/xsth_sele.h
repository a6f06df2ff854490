#pragma once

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

// The return line editor ("商品信息(销售退货)"): one returned line's unit, price, discount, tax,
// quantity, retail price and note; OK works out its amounts and cost. Modes (dialogMode):
// "xsth_add" a new working row of the picker, "xsth_modi" one of them, "xsth" a line of the
// return under entry, "xsth_modish" a line of the chosen pending return.
class TF_Xsth_Sele : public ui::FormBase {
    Q_OBJECT
public:
    TF_Xsth_Sele();

    void btnOKClick();
    void btnSpsjClick();
    void comDwChange();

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
    ui::CurrencyEdit* tsl = nullptr;
    ui::CurrencyEdit* ttax = nullptr;
    ui::CurrencyEdit* ttaxdj = nullptr;
    ui::CurrencyEdit* tlsj = nullptr;
    ui::CurrencyEdit* tdzl = nullptr;
    QLineEdit* tnote = nullptr;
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
    void priceChanged();
    QString mode_;
    QString goods_;
    SalesTarget target_;
    bool filling_ = false;
};

} // namespace sales
