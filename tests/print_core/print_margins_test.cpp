/*
 * Checks the margins for both orientations with both styles, and how a stored text turns into a
 * style, each from a small table of cases.
 */
#include "print/core/print_margins.h"

#include <gtest/gtest.h>

namespace qv::print {
namespace {

TEST(PrintMargins, ByOrientationAndStyle) {
    const struct {
        bool landscape;
        PrintStyle style;
        double left, top, bottom, right;
    } cases[] = {
        {false, PrintStyle::Normal, 0.2, 1.5, 0.2, 0.2},
        {false, PrintStyle::Booklet, 0.2, 1.5, 0.2, 0.2},
        {true, PrintStyle::Normal, 0.2, 1.5, 0.2, 1.5},
        {true, PrintStyle::Booklet, 0.2, 1.5, 0.2, 15.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.landscape << " " << int(c.style));
        PrintMargins m = PrintMarginsFor(c.landscape, c.style);
        // EXPECT_EQ compares doubles exactly, so a margin that is off by one rounding step fails
        // as well.
        EXPECT_EQ(m.Left, c.left);
        EXPECT_EQ(m.Top, c.top);
        EXPECT_EQ(m.Bottom, c.bottom);
        EXPECT_EQ(m.Right, c.right);
    }
}

TEST(PrintMargins, TheStoredStyleText) {
    const struct {
        const char* text;
        PrintStyle style;
    } cases[] = {{"Normal", PrintStyle::Normal},
                 {"Booklet", PrintStyle::Booklet},
                 {"", PrintStyle::Booklet},
                 {"normal", PrintStyle::Booklet}};
    // Case matters: "normal" is expected to read as Booklet, not as Normal.
    for (const auto& c : cases) EXPECT_EQ(PrintStyleOf(c.text), c.style) << '"' << c.text << '"';
}

}  // namespace
}  // namespace qv::print
