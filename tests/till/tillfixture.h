#pragma once

#include "support/servicestesting.h"

#include <QString>

namespace testing_support {

// A fresh database with the operator logged in, the till parameters read, the main warehouse
// W1 made the till's warehouse, and helpers for goods with stock.
class TillTest : public ServicesTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Goods with its own bar code, sale price, cost and stock in warehouse W1 ("100001").
    void addGoods(const QString& code, const QString& name, const QString& barcode, double price, double cost,
                  double stock, const QString& unit = "个");
    void addUnit(const QString& goods, const QString& unit, const QString& barcode, double factor,
                 double price);
    void addExtraBarcode(const QString& goods, const QString& barcode);
    void setSetting(const QString& column, const QString& value);
    void setTillParameter(const QString& column, const QVariant& value);
    // Reads the settings and till parameters into memory again.
    void reloadParameters();

    static constexpr const char* warehouse = "100001";
};

} // namespace testing_support
