#pragma once

namespace forms {

// The settings that round a goods line: prices and unit amounts to the amount places
// (cs_xsws); amounts, tax amounts, totals and total costs to the total places (cs_jews) only
// while "合计金额保留" (cs_zjews) is on.
struct LineRounding {
    int amountPlaces = 2;
    bool roundTotals = false;
    int totalPlaces = 2;
    // The settings in memory.
    static LineRounding current();
};

// What the boxes of a line editor hold.
struct LineEntry {
    double quantity = 1;
    double price = 0;            // before tax
    double discount = 1;         // rate: 1 no discount, 0.8 twenty percent off
    double taxRate = 0;          // percent
    double taxIncludedPrice = 0; // price × (1 + tax rate / 100)
    double total = 0;
    double factor = 1;   // base units in one unit of the line
    double unitCost = 0; // cost of one unit of the line
};

// The values a confirmed line is written with.
struct LineValues {
    double price = 0;
    double taxIncludedPrice = 0;
    double quantity = 0;
    double discount = 1;
    double taxRate = 0;
    double amount = 0;    // before tax: quantity × price × discount
    double taxAmount = 0; // quantity × (tax-included price − price) × discount
    double total = 0;
    double baseQuantity = 0; // quantity × factor
    double unitCost = 0;
    double totalCost = 0; // quantity × unit cost
};

// A line that gives goods out and takes goods back at once (an exchange), in the base unit.
struct ExchangeLine {
    double quantityOut = 0;
    double priceOut = 0;
    double quantityBack = 0;
    double priceBack = 0;
    double unitCost = 0;
    // Worked out by LineEditor::exchanged.
    double total = 0;     // quantity out × price out − quantity back × price back
    double totalCost = 0; // (quantity out − quantity back) × unit cost
};

// The maths every line editor shares: the recalculation while the operator edits and the
// values of the confirmed line. A value that a recalculation sets starts no other, so each
// handler below is what one edit does.
class LineEditor {
public:
    explicit LineEditor(LineRounding rounding = LineRounding::current()) : rounding_(rounding) {}

    LineEntry entry;

    // The total of the boxes: tax-included price × discount × quantity (rounded as a total).
    double computedTotal() const;
    // The price after discount that the sales editors show ("折后价").
    double discountedPrice() const { return entry.discount * entry.price; }

    void quantityChanged();
    void discountChanged();
    // The price was typed or set (a quotation, a unit's own price): the tax-included price
    // follows it, then the total.
    void priceChanged();
    void taxRateChanged() { priceChanged(); }
    // The tax-included price was typed: the price follows it back.
    void taxIncludedPriceTyped();
    // The total was typed and stays as typed. With the discount switch on (cs_jhzk) the discount
    // follows it (quantity and tax-included price not 0); otherwise the price does (quantity not 0).
    void totalTyped(bool discountFollows);

    // Whether the confirmed total is the total box (typed totals stay) or computed afresh.
    enum class Total { AsEntered, Computed };
    // The confirmed line. A total above 0 with a price of 0 first gives the price: total /
    // quantity, no discount, no tax. Prices are rounded to the amount places, then the amounts
    // follow from the rounded prices.
    LineValues confirmed(Total total) const;

    // The exchange line with its prices rounded to the amount places and its total and total
    // cost worked out from them (rounded as totals).
    ExchangeLine exchanged(ExchangeLine line) const;

    // a < b once both are rounded to two places (the sales editors' price questions).
    static bool lowerAtTwoPlaces(double a, double b);

private:
    double roundTotal(double value) const;
    LineRounding rounding_;
};

} // namespace forms
