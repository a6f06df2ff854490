#pragma once

#include "forms/queryform.h"

class QCheckBox;

namespace inventory {

// The simple stock query: per goods the physical stock in one warehouse or summed over all.
// The statement is the warehouse code ("-1" or empty: all), the class prefix, the key, and the
// two switches; goods without a stock row, and the reserved goods, are never listed.
db::Statement simpleStockStatement(const QString& warehouse, const QString& classCode, const QString& key,
                                   bool withoutZero, bool withDisabled);

// "库存查询".
class TF_Kccx2 : public forms::QueryForm {
    Q_OBJECT
public:
    explicit TF_Kccx2(QWidget* parent = nullptr);

    void btnCx1Click() { search(0); }

    ui::Grid* cxGrid = nullptr;
    QLineEdit* tkey = nullptr;
    QCheckBox* chkNoZero = nullptr;   // "不显示库存为零的商品"
    QCheckBox* chkDisabled = nullptr; // "显示禁用商品"

protected:
    void activated() override;
    QList<QPair<QString, QString>> reportVariables(int index) override;
};

} // namespace inventory
