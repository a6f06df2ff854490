#pragma once

#include "platform/db/query.h"
#include "platform/ui/formbase.h"
#include "sales/spxs.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace ui {
class CurrencyEdit;
class Grid;
} // namespace ui

namespace sales {

// The gift line editor ("商品信息(商品赠送)"): the quantity and note of a free line, which carries
// its cost but no price. Its modes are those of the sales line editor.
class TF_Spxs_Sele2 : public ui::FormBase {
    Q_OBJECT
public:
    TF_Spxs_Sele2();

    void btnOKClick();

    QLabel* gsn = nullptr;
    QLabel* gname = nullptr;
    QLabel* ggname = nullptr;
    QLabel* dwname = nullptr;
    QLabel* gsccs = nullptr;
    QLabel* colorname = nullptr;
    QLabel* gkc = nullptr;
    QLabel* gbz = nullptr;
    ui::CurrencyEdit* tsl = nullptr;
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
    QString mode_;
    QString goods_;
    SalesTarget target_;
};

} // namespace sales
