/*
 * Runs a table of format strings and values through ui::formatNumber and compares the text, then
 * checks how many decimals ui::decimalsOfFormat finds.
 */
#include "platform/ui/numberformat.h"

#include <gtest/gtest.h>

namespace {

TEST(NumberFormatTest, SectionsPlaceholdersSeparatorsAndLiterals) {
    struct Case {
        const char* format;
        double value;
        const char* shown;
    };
    // 2.675 is stored slightly below its decimal value, yet 2.68 is expected, so plain binary
    // rounding would fail. 0.001 rounds to zero at two decimals and so takes the third section.
    const Case cases[] = {
        {"￥,0.00;-￥,0.00", 1234.5, "￥1,234.50"},
        {"￥,0.00;-￥,0.00", -1234.5, "-￥1,234.50"},
        {"￥,0.00;￥-,0.00", -3, "￥-3.00"},
        {"#,0.00;-#,0.00", 1234567.891, "1,234,567.89"},
        {"#,0.00;-#,0.00", 0, "0.00"},
        {"#,0;-#,0", 0, "0"},
        {"#,0;-#,0", 999, "999"},
        {"#;-#", 0, ""},
        {"#;-#", -12, "-12"},
        {"#0.00;-#.00", 3, "3.00"},
        {"#0.00;-#.00", -0.5, "-.50"},
        {"#0.000;-#.000", 2.0005, "2.001"}, // half away from zero
        {"0.00", 2.675, "2.68"},
        {"0.00", -2.675, "-2.68"},
        {"0.##", 1.5, "1.5"},
        {"0.##", 2, "2"},
        {"数量：0", 12, "数量：12"},
        {"合计：#,0.00元", 1000, "合计：1,000.00元"},
        {"", 1.25, "1.25"},
        {"0.00;-0.00;\"零\"", 0.001, "零"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::formatNumber(c.value, QString::fromUtf8(c.format)), QString::fromUtf8(c.shown))
            << c.format << " " << c.value;
    // One section's decimals count: 2 here, not 4.
    EXPECT_EQ(ui::decimalsOfFormat("#,0.00;-#,0.00"), 2);
    EXPECT_EQ(ui::decimalsOfFormat("#;-#"), 0);
}

} // namespace
