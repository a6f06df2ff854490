#pragma once

#include "platform/db/resultset.h"
#include "platform/ui/listform.h"
#include "production/billofmaterials.h"

class QLabel;
class QMenu;
class QRadioButton;

namespace ui {
class Grid;
}

namespace production {

// "产品配料": the products and semi-finished goods (or the raw materials to decompose), with the
// bill of materials of the chosen one below.
class TF_Cppl : public ui::ListForm {
    Q_OBJECT
public:
    explicit TF_Cppl(QWidget* parent = nullptr);

    void search() override;
    // The bill of the focused product.
    void showBill();
    QString focusedProduct() const;
    void btnAddClick();
    void btnModiClick();
    void btnDelClick();
    void btnImportClick();
    void btnExportBillClick();
    void btnExportAllClick();
    void btnPrintClick();
    ProductTypes chosenTypes() const;

    QRadioButton* rbAll = nullptr;  // "成品和半成品"
    QRadioButton* rbCp = nullptr;   // "成品"
    QRadioButton* rbBcp = nullptr;  // "半成品"
    QRadioButton* rbYlfj = nullptr; // "原料分解"
    QLabel* lblBill = nullptr;      // "<name> 的配料信息"
    ui::Grid* gridBill = nullptr;
    QMenu* billMenu = nullptr; // the bill's right-click menu: "修改(&Z)"
    db::ResultSet Q_Products;
    db::ResultSet Q_Bill;

protected:
    void FormActivate() override;
};

} // namespace production
