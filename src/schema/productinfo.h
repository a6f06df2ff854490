#pragma once

#include <QString>

namespace schema {

// The six texts that name the product and its maker; set once at start-up.
struct ProductInfo {
    QString webAddress;
    QString telephone;
    QString companyName;
    QString productName;
    QString brand;
    QString version;
};

void setProductInfo();
const ProductInfo& productInfo();

} // namespace schema
