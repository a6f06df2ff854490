/*
 * Tests that rounding first moves a value slightly upwards and then rounds halves away from zero,
 * and that quantities, amounts and totals take their places from the global system parameters.
 */
#include "business/rounding.h"

#include <gtest/gtest.h>

namespace {

TEST(Rounding, AddsTheNudgeThenRoundsHalfAwayFromZero) {
    struct Case {
        double value;
        int places;
        double expected;
    };
    // The nudge lifts 2.675, stored just below its written value, to 2.68. It also pulls negative
    // halves towards zero: -2.675 gives -2.67 and -0.5 gives 0.
    const Case cases[] = {
        {2.675, 2, 2.68},    {1.005, 2, 1.01},
        {0.5, 0, 1},         {1.5, 0, 2},
        {2.5, 0, 3},         {-0.5, 0, 0},
        {-1.5, 0, -1},       {-2.675, 2, -2.67},
        {12.3449, 2, 12.34}, {123456789.125, 2, 123456789.13},
        {0.0000004, 6, 0},   {0.0000005, 6, 0.000001},
        {7, 3, 7},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(business::roundTo(c.value, c.places), c.expected) << c.value << " at " << c.places;
}

} // namespace

#include "business/systemparams.h"

namespace {

TEST(Rounding, AtTheParameterPlaces) {
    business::SystemParams& p = business::systemParams();
    // The parameters are global, so they are put back at the end for the tests that follow.
    const business::SystemParams saved = p;
    p.cs_cbjs = 3;
    p.cs_xsws = 2;
    p.cs_jews = "1";
    p.cs_zjews = "False";
    EXPECT_DOUBLE_EQ(business::roundQuantity(1.23456), 1.235);
    EXPECT_DOUBLE_EQ(business::roundAmount(2.675), 2.68);
    EXPECT_DOUBLE_EQ(business::roundTotal(2.675), 2.68);
    // Totals now use cs_jews, 1 place, instead of the 2 of cs_xsws.
    p.cs_zjews = "True";
    EXPECT_EQ(business::totalPlaces(), 1);
    EXPECT_DOUBLE_EQ(business::roundTotal(2.65), 2.7);
    EXPECT_DOUBLE_EQ(business::roundTotal(-2.65), -2.6);
    p = saved;
}

} // namespace
