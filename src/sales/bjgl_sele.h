#pragma once

#include "platform/ui/recorddialog.h"

namespace sales {

// "报价商品信息": the goods (dialogKey) with its preset prices and a price box whose label the
// opener names in dialogRef ("我方报价：" or "供货商报价："). The two dialogs below differ in
// what the price starts at and where F5 writes it.
class QuotedPriceDialog : public ui::RecordDialog {
    Q_OBJECT
public:
    QuotedPriceDialog(QWidget* parent, const char* objectName);

    ui::CurrencyEdit* tbj = nullptr;

protected:
    // Shows the goods and its prices; false when the goods is not there.
    bool showGoods(const QString& goodsCode);
    void FormActivate() override;
    virtual double startingPrice() const = 0;

    QString goodsCode_;
    double presetSalePrice_ = 0;
};

// Adds a picked goods item as one staged line at the price typed.
class TF_Bjgl_Sele : public QuotedPriceDialog {
    Q_OBJECT
public:
    explicit TF_Bjgl_Sele(QWidget* parent = nullptr);

protected:
    void FormActivate() override;
    double startingPrice() const override { return presetSalePrice_; }
    bool acceptRecord() override;
};

} // namespace sales
