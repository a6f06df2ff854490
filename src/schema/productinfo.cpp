/*
 * Keeps one ProductInfo for the program: setProductInfo fills it and productInfo lends it out
 * read-only, so its texts are empty until setProductInfo has run.
 */
#include "schema/productinfo.h"

namespace schema {

namespace {
ProductInfo& values() {
    static ProductInfo info;
    return info;
}
} // namespace

void setProductInfo() {
    ProductInfo& info = values();
    info.brand = "Halvik";
    info.version = "2018V2";
    info.productName = info.brand + "软件";
    info.companyName = "Halvik软件科技有限公司";
    info.telephone = "400-820-7315";
    info.webAddress = "https://halvik.example";
}

const ProductInfo& productInfo() {
    return values();
}

} // namespace schema
