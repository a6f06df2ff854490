/*
 * Checks the arithmetic behind one document line: quantity, price, tax, discount and total. The
 * first table changes one field of an entry, calls the matching edit method and compares the four
 * values that depend on each other. The second turns a finished entry into the values to be
 * stored, where prices are rounded first and amounts are built from the rounded prices. The last
 * test covers the price comparison.
 */
#include "forms/lineeditor.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using forms::LineEditor;
using forms::LineEntry;
using forms::LineRounding;
using forms::LineValues;

// Two amount places; totals rounded to two places only where a case says so.
LineEditor editorWith(const LineEntry& entry, bool roundTotals = false, int amountPlaces = 2) {
    LineEditor editor(LineRounding{amountPlaces, roundTotals, 2});
    editor.entry = entry;
    return editor;
}

// One edit: the entry as it stands once the field has been typed, the call that reacts to it, and
// the four values expected afterwards.
struct EditCase {
    std::string name;
    LineEntry entry;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*edit)(LineEditor&);
    double price;
    double taxIncludedPrice;
    double discount;
    double total;
};

TEST(LineEditorMaths, EachEditRecomputesWhatFollowsFromIt) {
    // Worked through: 10 with 13% tax gives 11.3, and two of them 22.6. A typed 10 at 25% goes
    // back to 10 / 1.25 = 8. A negative rate counts as no tax. A typed total of 18 over 4 * 5
    // gives discount 0.9. When the price follows instead, 50 / 4 = 12.5 with tax and 12.5 / 1.25 =
    // 10 without. With quantity 0 there is nothing to divide by, so the typed total stays and the
    // prices are left alone.
    const std::vector<EditCase> cases = {
        {"price with 13% tax",
         {.quantity = 2, .price = 10, .taxRate = 13},
         [](LineEditor& e) { e.priceChanged(); },
         10,
         11.3,
         1,
         22.6},
        {"tax rate 0 makes both prices equal",
         {.quantity = 3, .price = 4, .taxRate = 0},
         [](LineEditor& e) { e.taxRateChanged(); },
         4,
         4,
         1,
         12},
        {"tax-included price typed",
         {.quantity = 1, .taxRate = 25, .taxIncludedPrice = 10},
         [](LineEditor& e) { e.taxIncludedPriceTyped(); },
         8,
         10,
         1,
         10},
        {"tax-included price with no tax",
         {.quantity = 2, .taxRate = -1, .taxIncludedPrice = 7},
         [](LineEditor& e) { e.taxIncludedPriceTyped(); },
         7,
         7,
         1,
         14},
        {"discount",
         {.quantity = 4, .price = 5, .discount = 0.8, .taxIncludedPrice = 5},
         [](LineEditor& e) { e.discountChanged(); },
         5,
         5,
         0.8,
         16},
        {"total typed, discount follows",
         {.quantity = 4, .price = 5, .taxIncludedPrice = 5, .total = 18},
         [](LineEditor& e) { e.totalTyped(true); },
         5,
         5,
         0.9,
         18},
        {"total typed, price follows",
         {.quantity = 4, .price = 5, .taxRate = 25, .taxIncludedPrice = 6.25, .total = 50},
         [](LineEditor& e) { e.totalTyped(false); },
         10,
         12.5,
         1,
         50},
        {"total typed with quantity 0 changes nothing",
         {.quantity = 0, .price = 5, .taxIncludedPrice = 5, .total = 9},
         [](LineEditor& e) { e.totalTyped(false); },
         5,
         5,
         1,
         9},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        LineEditor editor = editorWith(c.entry);
        c.edit(editor);
        EXPECT_DOUBLE_EQ(editor.entry.price, c.price);
        EXPECT_DOUBLE_EQ(editor.entry.taxIncludedPrice, c.taxIncludedPrice);
        EXPECT_DOUBLE_EQ(editor.entry.discount, c.discount);
        EXPECT_DOUBLE_EQ(editor.entry.total, c.total);
    }
}

struct ConfirmCase {
    std::string name;
    LineEntry entry;
    // AsEntered keeps the total found in the entry; Computed works it out from the rounded prices,
    // which is why those cases give no total.
    LineEditor::Total total;
    bool roundTotals;
    LineValues expected;
};

TEST(LineEditorMaths, TheConfirmedLineFollowsFromTheRoundedPrices) {
    // Factor 12 turns 2 units into a base quantity of 24, while the cost stays 2 * 20 = 40, by the
    // entered unit. With price 0 and total 100, the price becomes 100 / 4 = 25 and neither
    // discount nor tax is applied. 1.005 is held in binary as slightly less, so simple rounding
    // would give 1.00. In the tax case 26.973 + 3.51 = 30.483 stays unrounded. With rounded totals
    // 3 * 3.33 * 0.7 = 6.993 becomes 6.99, and 3 * 1.111 = 3.333 becomes 3.33.
    const std::vector<ConfirmCase> cases = {
        {"auxiliary unit of factor 12",
         {.quantity = 2, .price = 30, .taxIncludedPrice = 30, .total = 60, .factor = 12, .unitCost = 20},
         LineEditor::Total::AsEntered,
         false,
         {.price = 30,
          .taxIncludedPrice = 30,
          .quantity = 2,
          .amount = 60,
          .total = 60,
          .baseQuantity = 24,
          .unitCost = 20,
          .totalCost = 40}},
        {"only a total typed gives the price without tax or discount",
         {.quantity = 4, .price = 0, .discount = 0.5, .taxRate = 13, .total = 100},
         LineEditor::Total::AsEntered,
         false,
         {.price = 25,
          .taxIncludedPrice = 25,
          .quantity = 4,
          .amount = 100,
          .total = 100,
          .baseQuantity = 4}},
        {"1.005 is stored as 1.01",
         {.quantity = 1, .price = 1.005, .taxIncludedPrice = 1.005},
         LineEditor::Total::Computed,
         false,
         {.price = 1.01,
          .taxIncludedPrice = 1.01,
          .quantity = 1,
          .amount = 1.01,
          .total = 1.01,
          .baseQuantity = 1}},
        {"tax and discount, the tax amount from the rounded prices",
         {.quantity = 3, .price = 9.994, .discount = 0.9, .taxRate = 13, .taxIncludedPrice = 11.29322},
         LineEditor::Total::Computed,
         false,
         {.price = 9.99,
          .taxIncludedPrice = 11.29,
          .quantity = 3,
          .discount = 0.9,
          .taxRate = 13,
          .amount = 0.9 * 3 * 9.99,
          .taxAmount = 0.9 * 3 * (11.29 - 9.99),
          .total = 3 * 11.29 * 0.9,
          .baseQuantity = 3}},
        {"totals kept to the total places",
         {.quantity = 3, .price = 3.33, .discount = 0.7, .taxIncludedPrice = 3.33, .unitCost = 1.111},
         LineEditor::Total::Computed,
         true,
         {.price = 3.33,
          .taxIncludedPrice = 3.33,
          .quantity = 3,
          .discount = 0.7,
          .amount = 6.99,
          .taxAmount = 0,
          .total = 6.99,
          .baseQuantity = 3,
          .unitCost = 1.111,
          .totalCost = 3.33}},
    };
    for (const ConfirmCase& c : cases) {
        SCOPED_TRACE(c.name);
        const LineValues v = editorWith(c.entry, c.roundTotals).confirmed(c.total);
        const LineValues& e = c.expected;
        EXPECT_DOUBLE_EQ(v.price, e.price);
        EXPECT_DOUBLE_EQ(v.taxIncludedPrice, e.taxIncludedPrice);
        EXPECT_DOUBLE_EQ(v.quantity, e.quantity);
        EXPECT_DOUBLE_EQ(v.discount, e.discount);
        EXPECT_DOUBLE_EQ(v.taxRate, e.taxRate);
        // Amounts are compared with a tolerance because a product of several doubles depends in
        // its last digits on the order of multiplication.
        EXPECT_NEAR(v.amount, e.amount, 1e-9);
        EXPECT_NEAR(v.taxAmount, e.taxAmount, 1e-9);
        EXPECT_NEAR(v.total, e.total, 1e-9);
        EXPECT_DOUBLE_EQ(v.baseQuantity, e.baseQuantity);
        EXPECT_NEAR(v.totalCost, e.totalCost, 1e-9);
    }
}

TEST(LineEditorMaths, PricesAreComparedAtTwoPlaces) {
    // 9.994 rounds to 9.99 and so is equal, not lower.
    EXPECT_FALSE(LineEditor::lowerAtTwoPlaces(9.994, 9.99));
    EXPECT_TRUE(LineEditor::lowerAtTwoPlaces(9.98, 9.99));
}

} // namespace
