/*
 * Pins down how a scale's barcode becomes a sale line, using fixed inputs and hand-worked results.
 * The tests follow the steps in order: reading one digit field with its decimals, turning fields
 * into quantity, price and amount for each kind, and cutting a whole code into its fields. No test
 * depends on another.
 */
#include "till/weighcode.h"

#include <gtest/gtest.h>

namespace {

using till::decodeScaleCode;
using till::ScaleCode;
using till::scaleCodeOf;

TEST(WeighCode, FieldsReadWithTheirDecimals) {
    // The last digits are the decimals: 1250 with 3 decimals is 1250 / 1000 = 1.25. Empty text and
    // text with a letter in it both read as 0.
    EXPECT_DOUBLE_EQ(till::getSubStr("01250", 3), 1.25);
    EXPECT_DOUBLE_EQ(till::getSubStr("01200", 2), 12.0);
    EXPECT_DOUBLE_EQ(till::getSubStr("01250", 0), 1250.0);
    EXPECT_DOUBLE_EQ(till::getSubStr("", 2), 0.0);
    EXPECT_DOUBLE_EQ(till::getSubStr("0A2B0", 2), 0.0);
}

TEST(WeighCode, KindsGiveQuantityPriceAndAmount) {
    struct Case {
        int kind;
        QString first;
        QString second;
        till::ScaleDecimals decimals;
        double goodsPrice;
        double quantity;
        double price;
        double amount;
    };
    // Kind 2 divides the amount by the goods price, 12.00 / 8 = 1.5, and falls back to quantity 1
    // when that price is 0. Kind 5 divides 10.00 by 0.300 and expects 33.333, so the price is
    // rounded to three decimals; with a zero quantity the price is the amount itself.
    const Case cases[] = {
        {1, "01250", "", {3, 2, 2}, 20.0, 1.25, 20.0, 25.0},
        {2, "01200", "", {2, 2, 2}, 8.0, 1.5, 8.0, 12.0},
        {2, "01200", "", {2, 2, 2}, 0.0, 1.0, 0.0, 12.0},
        {3, "00750", "01500", {3, 2, 2}, 9.0, 0.75, 20.0, 15.0},
        {4, "00500", "00800", {3, 2, 2}, 9.0, 0.5, 8.0, 4.0},
        {5, "01000", "00300", {3, 2, 2}, 9.0, 0.3, 33.333, 10.0},
        {5, "01000", "00000", {3, 2, 2}, 9.0, 0.0, 10.0, 10.0},
        {6, "01500", "02000", {3, 2, 2}, 9.0, 2.0, 15.0, 30.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("kind %1 %2 %3").arg(c.kind).arg(c.first, c.second).toStdString());
        const till::ScaleLine line =
            decodeScaleCode({"10025", c.first, c.second}, c.kind, c.decimals, c.goodsPrice);
        EXPECT_NEAR(line.quantity, c.quantity, 1e-9);
        EXPECT_NEAR(line.price, c.price, 1e-9);
        EXPECT_NEAR(line.amount, c.amount, 1e-9);
    }
}

TEST(WeighCode, OnlyScaleCodesOfThePrefixesAreTakenApart) {
    // The 13 characters split as 24, 10025, 01250 and a final 7; the 18-character code below has a
    // second five-digit field before its last digit.
    const auto parts = scaleCodeOf("2410025012507", 1, "24", "25");
    ASSERT_TRUE(parts.has_value());
    EXPECT_EQ(parts->goodsBarcode, "10025");
    EXPECT_EQ(parts->first, "01250");
    EXPECT_TRUE(parts->second.isEmpty());
    const auto longCode = scaleCodeOf("250002500750015009", 3, "24", "25");
    ASSERT_TRUE(longCode.has_value());
    EXPECT_EQ(longCode->first, "00750");
    EXPECT_EQ(longCode->second, "01500");

    EXPECT_FALSE(scaleCodeOf("6901234567892", 1, "24", "25").has_value()); // another prefix
    EXPECT_FALSE(scaleCodeOf("2410025012507", 0, "24", "25").has_value()); // no scale codes
    EXPECT_FALSE(scaleCodeOf("24100250125", 1, "24", "25").has_value());   // neither 13 nor 18
}

} // namespace
