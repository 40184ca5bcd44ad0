/*
 * Checks how WheelScrollDistance turns wheel deltas into pixels. A positive delta gives a negative
 * distance, which is upwards. Whatever is too small for a whole line or page comes back as
 * Pending, and the caller must hand it in with the next delta.
 */
#include "base/wheel.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

using qv::kWheelPageScroll;
using qv::WheelScrollDistance;

// Each case turns the wheel by the deltas in turn, carrying what is pending from message to
// message as the viewer does, and adds the distances up.
TEST(Wheel, NotchesMoveByTheSystemsLinesAndFineWheelsAddUp) {
    // A notch is 120, so at five lines a notch one line takes 24. A delta of -50 makes two lines
    // of 16 pixels, 32 in all, and leaves -2 pending.
    struct Case {
        std::vector<int> deltas;
        unsigned lines;
        int distance, pending;
        const char* why;
    } cases[] = {
        {{120}, 3, -48, 0, "one notch away from the user: three lines up"},
        {{-120}, 3, 48, 0, "towards the user: down"},
        {{-120, -120}, 1, 32, 0, "one line a notch"},
        {{-240}, 3, 96, 0, "two notches in one message"},
        {{-30, -30, -30, -30}, 3, 48, 0, "quarters of a notch make the same three lines"},
        {{-30}, 3, 0, -30, "too little for a line: it waits"},
        {{-30, 30}, 3, 0, 0, "and back again: nothing moved"},
        {{-50}, 5, 32, -2, "two whole lines of five a notch, the rest kept"},
        {{-120}, 7, 112, 0, "lines that do not divide a notch"},
        {{-120}, 0, 0, 0, "the wheel turned off"},
        {{-120}, kWheelPageScroll, 300, 0, "a page a notch"},
        {{240}, kWheelPageScroll, -600, 0, "two pages up"},
        {{-60}, kWheelPageScroll, 0, -60, "half a page waits"},
        {{-60, -60}, kWheelPageScroll, 300, 0, "and makes a page with the next half"},
        {{INT_MIN}, 3, 858993456, -8, "the largest delta there is, without overflow"},
        {{INT_MAX, INT_MAX}, 4000000000u, INT_MIN, 1, "a huge setting saturates"},
    };
    for (const auto& c : cases) {
        // Wider than int, because two saturated steps add up to more than an int holds; the sum is
        // clamped before it is compared.
        long long distance = 0;
        int pending = 0;
        for (int d : c.deltas) {
            // Lines are 16 pixels high and a page is 300 here.
            auto step = WheelScrollDistance(d, pending, c.lines, 16, 300);
            distance += step.Distance;
            pending = step.Pending;
        }
        if (distance > INT_MAX) distance = INT_MAX;
        if (distance < INT_MIN) distance = INT_MIN;
        EXPECT_EQ(distance, c.distance) << c.why;
        EXPECT_EQ(pending, c.pending) << c.why;
    }
}

TEST(Wheel, APageIsAtLeastOnePixelAndLinesTheirHeight) {
    // A page height of zero or less is treated as one pixel, so the wheel still moves the view.
    EXPECT_EQ(WheelScrollDistance(-120, 0, kWheelPageScroll, 16, 0).Distance, 1);
    EXPECT_EQ(WheelScrollDistance(-120, 0, kWheelPageScroll, 16, -5).Distance, 1);
    EXPECT_EQ(WheelScrollDistance(-120, 0, 3, 20, 300).Distance, 60);
    EXPECT_EQ(WheelScrollDistance(120, 0, 2, 1, 300).Distance, -2);
}

}  // namespace
