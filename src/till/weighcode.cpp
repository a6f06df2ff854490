/*
 * Takes a scale label's bar code apart and turns it into the quantity, price and amount of a sale
 * line. scaleCodeOf cuts the fields out as text, the caller brings the goods' price, and
 * decodeScaleCode reads the fields in the order the kind gives them. Nothing is kept between the
 * calls.
 */
#include "till/weighcode.h"

#include "business/rounding.h"

namespace till {

double getSubStr(const QString& field, int decimals) {
    // The clamp keeps both parts inside a five-character field: 01250 with 2 decimals reads as
    // 012.50.
    const int places = qBound(0, decimals, 5);
    const QString text = field.left(5 - places) + "." + field.right(places);
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : 0;
}

std::optional<ScaleCode> scaleCodeOf(const QString& code, int kind, const QString& weighedPrefix,
                                     const QString& countedPrefix) {
    if (kind < 1 || kind > 6) return std::nullopt;
    if (code.size() != 13 && code.size() != 18) return std::nullopt;
    const QString prefix = code.left(2);
    const bool weighed = !weighedPrefix.isEmpty() && prefix == weighedPrefix;
    const bool counted = !countedPrefix.isEmpty() && prefix == countedPrefix;
    if (!weighed && !counted) return std::nullopt;
    ScaleCode parts;
    // The code's last character, the 13th or the 18th, is not read.
    parts.goodsBarcode = code.mid(2, 5);
    parts.first = code.mid(7, 5);
    if (code.size() == 18) parts.second = code.mid(12, 5);
    return parts;
}

ScaleLine decodeScaleCode(const ScaleCode& code, int kind, const ScaleDecimals& decimals, double goodsPrice) {
    using business::roundTo;
    ScaleLine line;
    switch (kind) {
    case 1: {
        const double weight = getSubStr(code.first, decimals.weight);
        line = {weight, goodsPrice, weight * goodsPrice};
        break;
    }
    case 2: {
        const double amount = getSubStr(code.first, decimals.amount);
        // The derived quantity is rounded, the label's amount is kept: 10.00 at a price of 3 gives
        // 3.333, although 3.333 times 3 is 9.999.
        line = {goodsPrice > 0 ? roundTo(amount / goodsPrice, 3) : 1.0, goodsPrice, amount};
        break;
    }
    case 3: {
        const double weight = getSubStr(code.first, decimals.weight);
        // A 13-character code leaves second empty, which reads as 0; kinds 3 to 6 then work with
        // that 0.
        const double amount = getSubStr(code.second, decimals.amount);
        line = {weight, weight > 0 ? roundTo(amount / weight, 3) : amount, amount};
        break;
    }
    case 4: {
        const double weight = getSubStr(code.first, decimals.weight);
        const double price = getSubStr(code.second, decimals.unitPrice);
        line = {weight, price, weight * price};
        break;
    }
    case 5: {
        const double amount = getSubStr(code.first, decimals.amount);
        const double weight = getSubStr(code.second, decimals.weight);
        line = {weight, weight > 0 ? roundTo(amount / weight, 3) : amount, amount};
        break;
    }
    case 6: {
        const double price = getSubStr(code.first, decimals.unitPrice);
        const double weight = getSubStr(code.second, decimals.weight);
        line = {weight, price, weight * price};
        break;
    }
    default:
        break;
    }
    return line;
}

} // namespace till
