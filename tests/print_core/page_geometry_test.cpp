/*
 * Checks the arithmetic that turns a printer page, a screen resolution and margins in centimetres
 * into content sizes in screen and printer pixels. The good inputs sit in kCases with their seven
 * expected values; the refused ones are listed with the message that the thrown Exception must
 * carry. Margins count from the paper's edge, while the printer can only start at its offset, so
 * most of the numbers depend on which of the two is larger. All conversions are cut or rounded in
 * a fixed way, and the cases are chosen so that a change of rounding shows up as a difference of
 * one pixel.
 */
#include "print/core/page_geometry.h"

#include "base/errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace qv::print {
namespace {

// The 1.5 cm at the top is 177 pixels at 300 dpi, so A4 keeps 3508 - 177 - 23 = 3308 printer
// pixels of height, which is 1058.56 and so 1059 on a 96 dpi screen.
const PrintMargins kPortrait{0.2, 0.2, 1.5, 0.2};  // left, right, top, bottom
const PrintMargins kLandscape{0.2, 1.5, 1.5, 0.2};
// The wide right margin leaves the content on the left part of a landscape sheet.
const PrintMargins kBooklet{0.2, 15.0, 1.5, 0.2};

// One good input and its results. The initialisers are positional, so a new field in the middle
// would shift the values of every case.
struct Case {
    const char* name;
    PrinterPage printer;
    int screen;
    PrintMargins margins;
    // In screen pixels, taken off the width twice and off the height not at all: with 10 the first
    // case loses 20 from 779 and keeps its full height of 1059.
    int marginWidth;
    // Width, Height, Left, FullWidth, FullHeight, DeviceWidth, DeviceHeight
    int expected[7];
};

// Worked through by hand for the first: L = trunc(0.2 / 2.54 x 300) - 50 = -27, the right
// strip 2480 - 2380 - 50 = 50, so WD = 2380 + 27 + 27 = 2434 (the paper less 2 x 23) and
// Wc = round(2434 x 96 / 300) - 20 = 759.
const Case kCases[] = {
    {"A4 300 dpi portrait",
     {2480, 3508, 50, 50, 2380, 3408, 300, 300, false},
     96,
     kPortrait,
     10,
     {759, 1059, 0, 762, 1091, 2434, 3308}},
    {"A4 600 dpi portrait",
     {4961, 7016, 100, 100, 4761, 6816, 600, 600, false},
     96,
     kPortrait,
     10,
     {759, 1058, 0, 762, 1091, 4867, 6615}},
    {"A4 600 dpi landscape",
     {7016, 4961, 100, 100, 6816, 4761, 600, 600, true},
     96,
     kLandscape,
     10,
     {1038, 730, 0, 1091, 762, 6615, 4560}},
    {"Letter 300 dpi portrait",
     {2550, 3300, 75, 75, 2400, 3150, 300, 300, false},
     96,
     kPortrait,
     10,
     {781, 992, 0, 768, 1008, 2504, 3100}},
    // The paper less 15.2 cm: 3300 - 23 - 1771.
    {"Letter 300 dpi booklet",
     {3300, 2550, 75, 75, 3150, 2400, 300, 300, true},
     96,
     kBooklet,
     10,
     {462, 752, 0, 1008, 768, 1506, 2350}},
    // No physical size or offset: the printable page is the paper.
    {"Letter 600 dpi, no escapes",
     {-1, -1, 0, 0, 5100, 6600, 600, 600, false},
     96,
     kPortrait,
     10,
     {781, 992, 8, 816, 1056, 5006, 6199}},
    // 2 cm is 236 pixels, 186 past the offset: the left edge moves in.
    {"A4 300 dpi, margins past the offset",
     {2480, 3508, 50, 50, 2380, 3408, 300, 300, false},
     96,
     {2, 2, 2, 2},
     0,
     {643, 972, 60, 762, 1091, 2008, 3036}},
    {"different resolutions across and down",
     {2480, 7016, 50, 100, 2380, 6816, 300, 600, false},
     120,
     {1, 1, 1, 1},
     8,
     {882, 1309, 27, 952, 1363, 2244, 6544}},
    // Halves round up: 2435 x 150 / 300 = 1217.5; 3001 -> 1500.5.
    {"halves round away from zero",
     {-1, -1, 0, 0, 2435, 3001, 300, 300, false},
     150,
     {0, 0, 0, 0},
     0,
     {1218, 1501, 0, 1218, 1501, 2435, 3001}},
    // Margins are cut, not rounded: 1 cm at 300 dpi is 118.11 -> 118 (LM 59); the rest
    // 2317 -> 1158.5 -> 1159.
    {"margins cut toward zero",
     {-1, -1, 0, 0, 2435, 3001, 300, 300, false},
     150,
     {1, 0, 0, 0},
     0,
     {1159, 1501, 59, 1218, 1501, 2317, 3001}},
};

// Beyond the seven sizes this pins the settings list: its order, and that it carries the printable
// size in printer pixels, untouched by the margins.
TEST(PageGeometry, FromPrinterToPageSetup) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const PageGeometry g = ComputePageGeometry(c.printer, c.screen, c.margins, c.marginWidth);
        // The order here must be that of Case::expected, since the two arrays are compared by
        // index; "value 2" in a failure is Left.
        const int got[7] = {g.Width, g.Height, g.Left, g.FullWidth, g.FullHeight, g.DeviceWidth, g.DeviceHeight};
        for (int i = 0; i < 7; ++i) EXPECT_EQ(got[i], c.expected[i]) << "value " << i;
        ASSERT_EQ(g.Settings.size(), 3u);
        EXPECT_EQ(g.Settings[0],
                  (std::pair<std::string, std::string>{"PageHeight", std::to_string(c.printer.PrintableHeight)}));
        EXPECT_EQ(g.Settings[1],
                  (std::pair<std::string, std::string>{"PageWidth", std::to_string(c.printer.PrintableWidth)}));
        EXPECT_EQ(g.Settings[2], (std::pair<std::string, std::string>{
                                     "Orientation", c.printer.Landscape ? "Landscape" : "Portrait"}));
    }
}

// The minimum itself is still allowed. The refusals below use one pixel less in each direction, so
// together they fix the limit as inclusive.
TEST(PageGeometry, TheSmallestContentAreaIsAccepted) {
    // One screen pixel per printer pixel, no margins: the content is the printable page.
    const PageGeometry g = ComputePageGeometry({-1, -1, 0, 0, kMinContentWidth, kMinContentHeight, 96, 96}, 96,
                                               {0, 0, 0, 0}, 0);
    EXPECT_EQ(g.Width, kMinContentWidth);
    EXPECT_EQ(g.Height, kMinContentHeight);
}

// Margins that are too large, a printer or screen that makes no sense, and a margin that is no
// usable number each have their own message. Two margins of 10.5 cm are 1240 pixels each at 300
// dpi, which leaves 2480 - 2480 = 0 and is refused. The viewer's margin of 31 takes 62 from a
// width of 100, and the remaining 38 is too narrow.
TEST(PageGeometry, BadInputIsRefusedWithItsMessage) {
    const PrinterPage a4{2480, 3508, 50, 50, 2380, 3408, 300, 300, false};
    // NaN compares false with everything, so a test for "less than zero" alone would let it
    // through; it needs a check of its own.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Infinity must be reported as a bad margin, while the finite 1e300 counts as too large.
    // Neither fits an int, and converting such a double is undefined in C++, so both have to be
    // caught before the conversion.
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        PrinterPage printer;
        int screen;
        PrintMargins margins;
        int marginWidth;
        const char* message;
    } cases[] = {
        {"left and right wider than the paper", a4, 96, {11, 10, 1, 1}, 0, kMarginsTooLarge},
        {"top and bottom taller than the paper", a4, 96, {1, 1, 20, 10}, 0, kMarginsTooLarge},
        {"exactly the paper's width", a4, 96, {10.5, 10.5, 1, 1}, 0, kMarginsTooLarge},
        {"a margin of a kilometre", a4, 96, {1e5, 1, 1, 1}, 0, kMarginsTooLarge},
        {"a margin beyond any integer", a4, 96, {1, 1, 1e300, 1}, 0, kMarginsTooLarge},
        {"room left, but under the minimum width",
         {-1, -1, 0, 0, kMinContentWidth - 1, 500, 96, 96},
         96,
         {0, 0, 0, 0},
         0,
         kMarginsTooLarge},
        {"room left, but under the minimum height",
         {-1, -1, 0, 0, 500, kMinContentHeight - 1, 96, 96},
         96,
         {0, 0, 0, 0},
         0,
         kMarginsTooLarge},
        {"the viewer's margin takes the rest",
         {-1, -1, 0, 0, 100, 500, 96, 96},
         96,
         {0, 0, 0, 0},
         31,
         kMarginsTooLarge},
        {"no horizontal resolution", {2480, 3508, 50, 50, 2380, 3408, 0, 300}, 96, kPortrait, 0, kBadPrinterPage},
        {"no vertical resolution", {2480, 3508, 50, 50, 2380, 3408, 300, -300}, 96, kPortrait, 0, kBadPrinterPage},
        {"no screen resolution", a4, 0, kPortrait, 0, kBadPrinterPage},
        {"no printable width", {2480, 3508, 50, 50, 0, 3408, 300, 300}, 96, kPortrait, 0, kBadPrinterPage},
        {"no printable height", {2480, 3508, 50, 50, 2380, -1, 300, 300}, 96, kPortrait, 0, kBadPrinterPage},
        {"a negative offset", {2480, 3508, -50, 50, 2380, 3408, 300, 300}, 96, kPortrait, 0, kBadPrinterPage},
        {"a negative margin", a4, 96, {0.2, -0.2, 1.5, 0.2}, 0, kBadMargin},
        {"a margin that is not a number", a4, 96, {0.2, 0.2, nan, 0.2}, 0, kBadMargin},
        {"an infinite margin", a4, 96, {0.2, 0.2, 1.5, inf}, 0, kBadMargin},
        {"a negative viewer margin", a4, 96, kPortrait, -1, kBadMargin},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            ComputePageGeometry(c.printer, c.screen, c.margins, c.marginWidth);
            // Reached only if nothing was thrown. ADD_FAILURE records the failure and goes on, so
            // the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
}

}  // namespace
}  // namespace qv::print
