#pragma once

#include "platform/ui/formbase.h"

#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace inventory {

// "商品信息(库存调拨)": one transfer line's unit, quantity and price. The mode (dialogMode) says
// which row it edits: "kcdb" a line of the entry tab, "modish" a line of the selected pending
// transfer (both by id in dialogKey), "kcdb_add" a new staged row of the goods in dialogKey,
// "kcdb_modi" a staged row by id.
class TF_Kcdb_Sele : public ui::FormBase {
    Q_OBJECT
public:
    explicit TF_Kcdb_Sele(QWidget* parent = nullptr);

    void comDwChange();
    void btnOKClick();

    QLabel* lblGoods = nullptr;
    QLabel* lblName = nullptr;
    QLabel* lblSize = nullptr;
    QLabel* lblUnit = nullptr;
    QLabel* lblMaker = nullptr;
    QLabel* lblColour = nullptr;
    QLabel* lblNote = nullptr;
    QLabel* lblStock = nullptr;
    QLabel* lblDw = nullptr;
    QComboBox* comDw = nullptr;
    QLabel* lblPrice = nullptr;
    QLineEdit* tPrice = nullptr;
    QLabel* lblSalePrice = nullptr;
    QLineEdit* tSalePrice = nullptr;
    QLineEdit* tQty = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

protected:
    void FormActivate() override;

private:
    double factor() const;
    void loadGoods();

    QString mode_;
    QString key_;
    QString goods_;
    QString number_; // the transfer of a line edited
    QString warehouse_;
    QString date_;
    bool filling_ = false;
};

} // namespace inventory
