#include "base/muldiv.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

struct Case {
    int a, b, c, expected;
};

TEST(MulDiv, RoundsHalvesAwayFromZeroAndReportsFailureAsMinusOne) {
    const Case cases[] = {
        {10, 10, 12, 8},   // 8.33
        {18, 3, 4, 14},    // 13.5 rounds up
        {-18, 3, 4, -14},  // -13.5 rounds away from zero
        {18, -3, 4, -14},
        {-18, -3, -4, -14},                    // sign of the result from all three
        {5, 1, 2, 3},                          // 2.5
        {7, 1, 3, 2},                          // 2.33
        {8, 1, 3, 3},                          // 2.67
        {1, 1, 0, -1},                         // division by zero
        {INT_MAX, 2, 1, -1},                   // too large for 32 bits
        {INT_MIN, 1, 1, -1},                   // the platform refuses INT_MIN too
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX},  // the 64-bit intermediate
        {-INT_MAX, 1, 1, -INT_MAX},
        {0, 123, 7, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qv::MulDiv(c.a, c.b, c.c), c.expected) << c.a << " * " << c.b << " / " << c.c;
}

}  // namespace
