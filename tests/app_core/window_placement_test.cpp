/*
 * Checks the scaling of sizes designed for 96 dpi and the stored form of the maximised flag.
 * ScaleFrom96 multiplies by dpi / 96 and rounds, and returns the designed size when the dpi is
 * implausible.
 */
#include "app/core/window_placement.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowPlacement, DesignedSizesGrowWithTheScreensResolution) {
    // 57 at 144 dpi is 57 * 144 / 96 = 85.5, giving 86. The upper limit is inclusive: 960 scales,
    // 961 does not.
    struct Case {
        int designed, dpi, expected;
        const char* why;
    } cases[] = {
        {57, 96, 57, "the designed resolution"},
        {57, 120, 71, "71.25 rounds down"},
        {57, 144, 86, "85.5: halves away from zero"},
        {584, 192, 1168, "twice the resolution"},
        {0, 144, 0, "nothing stays nothing"},
        {-8, 144, -12, "offsets scale too"},
        {57, 72, 43, "a coarser screen shrinks"},
        {57, 0, 57, "no answer from the device"},
        {57, -96, 57, "a negative answer"},
        {57, 47, 57, "below any screen"},
        {57, 961, 57, "above any screen"},
        {57, 960, 570, "the finest screen taken"},
    };
    for (const auto& c : cases) EXPECT_EQ(qv::app::ScaleFrom96(c.designed, c.dpi), c.expected) << c.why;
}

TEST(WindowPlacement, OnlyAStoredOneMeansMaximised) {
    struct Case {
        const char* stored;
        bool maximized;
    } cases[] = {{"1", true}, {"0", false}, {"", false}, {" 1", false}, {"true", false}, {"2", false}};
    for (const auto& c : cases) EXPECT_EQ(qv::app::StoredMaximized(c.stored), c.maximized) << '"' << c.stored << '"';
    // What MaximizedValue writes must be read back by StoredMaximized, so the two have to change
    // together.
    EXPECT_TRUE(qv::app::StoredMaximized(qv::app::MaximizedValue(true)));
    EXPECT_FALSE(qv::app::StoredMaximized(qv::app::MaximizedValue(false)));
}

}  // namespace
