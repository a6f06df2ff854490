#pragma once

#include "inventory/stockmaintenance.h"
#include "platform/ui/formbase.h"

class QComboBox;
class QFrame;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace inventory {

// "查找" of the current stock query: a warehouse, a main supplier and a comparison of the stock
// with a quantity, for one query.
class TF_Kccx_Cx : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_Kccx_Cx(QWidget* parent = nullptr);

    // Typing in the supplier box filters the list; choosing takes the supplier.
    void tSupplierChange();
    void chooseSupplier();
    void btnOKClick();
    // What was confirmed.
    CurrentStockFilter filter() const;

    QLineEdit* tSupplier = nullptr; // "供货商："
    // The supplier list with its own "确定" (takes the focused supplier) and "退出" (hides it).
    QFrame* supplierPanel = nullptr;
    QListWidget* lstSupplier = nullptr;
    QPushButton* btnSupplierOK = nullptr;
    QPushButton* btnSupplierExit = nullptr;
    QComboBox* comCk = nullptr;
    QComboBox* comCompare = nullptr; // "库存量："
    QLineEdit* tQuantity = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

protected:
    void FormActivate() override;

private:
    QString supplierCode_;
    bool choosing_ = false;
};

} // namespace inventory
