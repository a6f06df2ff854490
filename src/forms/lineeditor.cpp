#include "forms/lineeditor.h"

#include "business/rounding.h"
#include "business/systemparams.h"

namespace forms {

LineRounding LineRounding::current() {
    const business::SystemParams& params = business::systemParams();
    return {params.cs_xsws, business::isOn(params.cs_zjews), params.cs_jews.toInt()};
}

double LineEditor::roundTotal(double value) const {
    return rounding_.roundTotals ? business::roundTo(value, rounding_.totalPlaces) : value;
}

double LineEditor::computedTotal() const {
    return roundTotal(entry.taxIncludedPrice * entry.discount * entry.quantity);
}

void LineEditor::quantityChanged() {
    entry.total = computedTotal();
}

void LineEditor::discountChanged() {
    entry.total = computedTotal();
}

void LineEditor::priceChanged() {
    entry.taxIncludedPrice = (1 + entry.taxRate / 100) * entry.price;
    entry.total = computedTotal();
}

void LineEditor::taxIncludedPriceTyped() {
    entry.price =
        entry.taxRate <= 0 ? entry.taxIncludedPrice : entry.taxIncludedPrice / (1 + entry.taxRate / 100);
    entry.total = computedTotal();
}

void LineEditor::totalTyped(bool discountFollows) {
    if (discountFollows) {
        if (entry.quantity != 0 && entry.taxIncludedPrice != 0)
            entry.discount = entry.total / (entry.taxIncludedPrice * entry.quantity);
    } else if (entry.quantity != 0) {
        entry.price = entry.total / entry.quantity / (1 + entry.taxRate / 100);
        entry.taxIncludedPrice = (1 + entry.taxRate / 100) * entry.price;
    }
}

LineValues LineEditor::confirmed(Total total) const {
    LineEntry e = entry;
    if (e.total > 0 && e.price == 0 && e.quantity != 0) {
        e.discount = 1;
        e.taxRate = 0;
        e.price = e.total / e.quantity;
        e.taxIncludedPrice = e.price;
    }
    LineValues v;
    v.price = business::roundTo(e.price, rounding_.amountPlaces);
    v.taxIncludedPrice = business::roundTo(e.taxIncludedPrice, rounding_.amountPlaces);
    v.quantity = e.quantity;
    v.discount = e.discount;
    v.taxRate = e.taxRate;
    v.amount = roundTotal(e.discount * e.quantity * v.price);
    v.taxAmount = roundTotal(e.discount * e.quantity * (v.taxIncludedPrice - v.price));
    v.total = total == Total::AsEntered ? e.total : roundTotal(e.quantity * v.taxIncludedPrice * e.discount);
    v.baseQuantity = e.quantity * e.factor;
    v.unitCost = e.unitCost;
    v.totalCost = roundTotal(e.quantity * e.unitCost);
    return v;
}

ExchangeLine LineEditor::exchanged(ExchangeLine line) const {
    line.priceOut = business::roundTo(line.priceOut, rounding_.amountPlaces);
    line.priceBack = business::roundTo(line.priceBack, rounding_.amountPlaces);
    line.total = roundTotal(line.quantityOut * line.priceOut - line.quantityBack * line.priceBack);
    line.totalCost = roundTotal((line.quantityOut - line.quantityBack) * line.unitCost);
    return line;
}

bool LineEditor::lowerAtTwoPlaces(double a, double b) {
    return business::roundTo(a, 2) < business::roundTo(b, 2);
}

} // namespace forms
