/*
 * Checks the pure arithmetic behind a print preview: where one or two sheets lie in a box, how
 * wide their border is, and where the zoom and paging buttons lead. ArrangeSheets takes the
 * earlier arrangement as its last argument and falls back on its left edge when the sheets do not
 * fit, so the result can depend on the previous call. In each arrangement the right sheet has the
 * left one's size and begins where that one ends, in one-page mode too. Scaled sizes round halves
 * to the even neighbour.
 */
#include "print/core/preview_layout.h"

#include <gtest/gtest.h>

#include <climits>

namespace qv::print {
namespace {

constexpr SheetArrangement kNone{};

// One page is centred by half the spare width: (1000 - 620) / 2 = 190. Two pages start one sheet
// width left of the middle: 500 - 310 = 190. The 10 % case scales 3 to 0.3, which rounds to 0 and
// is raised to 1.
TEST(PreviewLayout, PercentagesScaleThePageAndCentreWhatFits) {
    const struct {
        int zoom;
        bool onePage;
        int pageWidth, pageHeight, boxWidth, boxHeight;
        SheetArrangement expected;
    } cases[] = {
        // 100 % of a 620 x 877 page in a 1000-wide box: one page centred.
        {3, true, 620, 877, 1000, 700, {{190, 620, 877}, {810, 620, 877}}},
        // Two pages side by side meet in the middle of the box.
        {5, false, 620, 877, 1000, 700, {{190, 310, 438}, {500, 310, 438}}},
        // 75 % of 621: 465.75 rounds to 466; 25 % of 6: 1.5 rounds to the even 2.
        {4, true, 621, 10, 2000, 700, {{767, 466, 8}, {1233, 466, 8}}},
        {6, true, 6, 6, 100, 100, {{49, 2, 2}, {51, 2, 2}}},
        // 10 % of a tiny page is still a pixel.
        {7, true, 3, 3, 100, 100, {{49, 1, 1}, {50, 1, 1}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ArrangeSheets(c.zoom, c.onePage, c.pageWidth, c.pageHeight, c.boxWidth, c.boxHeight, kNone),
                  c.expected)
            << "zoom " << c.zoom << (c.onePage ? " one page" : " two pages");
    }
}

// Only the earlier left edge survives: the right sheet moves to 37 + 1550 = 1587 and its old 137
// is dropped. In the 2000-wide box a single sheet would fit, but the pair needs 3100, so the edge
// stays there as well.
TEST(PreviewLayout, SheetsWiderThanTheBoxKeepTheirLeftEdges) {
    const SheetArrangement before{{37, 100, 100}, {137, 100, 100}};
    // 250 % of 620 is 1550, wider than the box in either mode.
    EXPECT_EQ(ArrangeSheets(0, true, 620, 877, 1000, 700, before),
              (SheetArrangement{{37, 1550, 2192}, {1587, 1550, 2192}}));
    EXPECT_EQ(ArrangeSheets(0, false, 620, 877, 2000, 700, before),
              (SheetArrangement{{37, 1550, 2192}, {1587, 1550, 2192}}));
}

// The side that is fitted comes first and the other follows from the page's proportions: 940 x 877
// / 620 = 1329.6, so 1330, and 660 x 620 / 877 = 466.6, so 467. Centring cuts the half pixel:
// (1000 - 467) / 2 gives 266.
TEST(PreviewLayout, FittedChoices) {
    // Page Width, one page: 60 narrower than the box, the page's proportions kept.
    EXPECT_EQ(ArrangeSheets(kZoomPageWidth, true, 620, 877, 1000, 700, kNone),
              (SheetArrangement{{30, 940, 1330}, {970, 940, 1330}}));
    // Page Width, two pages: each half 60 narrower than half the box.
    EXPECT_EQ(ArrangeSheets(kZoomPageWidth, false, 620, 877, 1000, 700, kNone),
              (SheetArrangement{{60, 440, 622}, {500, 440, 622}}));
    // Whole Page: 40 lower than the box.
    EXPECT_EQ(ArrangeSheets(kZoomWholePage, true, 620, 877, 1000, 700, kNone),
              (SheetArrangement{{266, 467, 660}, {733, 467, 660}}));
    EXPECT_EQ(ArrangeSheets(kZoomWholePage, false, 620, 877, 1000, 700, kNone),
              (SheetArrangement{{33, 467, 660}, {500, 467, 660}}));
    // An index outside the list is Whole Page.
    EXPECT_EQ(ArrangeSheets(42, true, 620, 877, 1000, 700, kNone),
              ArrangeSheets(kZoomWholePage, true, 620, 877, 1000, 700, kNone));
}

// A zero page side would be a divisor when fitting, a box smaller than the 60 or 40 taken off
// leaves a negative size, and 250 % of INT_MAX does not fit an int. Only the lower bound and equal
// widths are checked, not exact sizes.
TEST(PreviewLayout, DegenerateSizesGiveSheetsOfAtLeastAPixel) {
    const struct {
        int zoom, pageWidth, pageHeight, boxWidth, boxHeight;
    } cases[] = {
        {kZoomPageWidth, 0, 877, 1000, 700}, {kZoomWholePage, 620, 0, 1000, 700},  {kZoomPageWidth, 620, 877, 0, 0},
        {kZoomWholePage, 620, 877, 10, 10},  {kZoomPageWidth, 1, INT_MAX, 50, 50}, {0, INT_MAX, INT_MAX, 50, 50},
        {kZoomWholePage, -5, -5, -5, -5},
    };
    for (const auto& c : cases) {
        for (bool onePage : {true, false}) {
            const SheetArrangement a = ArrangeSheets(c.zoom, onePage, c.pageWidth, c.pageHeight, c.boxWidth,
                                                     c.boxHeight, kNone);
            EXPECT_GE(a.left.width, 1) << c.zoom << " " << c.pageWidth << "x" << c.pageHeight;
            EXPECT_GE(a.left.height, 1) << c.zoom << " " << c.pageWidth << "x" << c.pageHeight;
            EXPECT_EQ(a.right.width, a.left.width);
        }
    }
}

TEST(PreviewLayout, SheetBorderIsATenth) {
    EXPECT_EQ(SheetBorder(620), 62);
    EXPECT_EQ(SheetBorder(625), 62);  // 62.5 to the even neighbour
    EXPECT_EQ(SheetBorder(635), 64);  // 63.5 likewise
    EXPECT_EQ(SheetBorder(4), 0);
    EXPECT_EQ(SheetBorder(0), 0);
    EXPECT_EQ(SheetBorder(-3), 0);
}

// ZoomInIndex goes one down the list and ZoomOutIndex one up, and past either end they reach a
// fitted choice. From a fitted choice or an index outside the list they step as if from index 3,
// 100 %, which gives 4 and 2.
TEST(PreviewLayout, ZoomButtonsStepThroughTheList) {
    const struct {
        int from, zoomIn, zoomOut;
    } cases[] = {
        {kZoomWholePage, 4, 2},
        {kZoomPageWidth, 4, 2},
        {0, 1, kZoomWholePage},
        {3, 4, 2},
        {7, kZoomPageWidth, 6},
        {-1, 4, 2},
        {99, 4, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZoomInIndex(c.from), c.zoomIn) << c.from;
        EXPECT_EQ(ZoomOutIndex(c.from), c.zoomOut) << c.from;
    }
    EXPECT_STREQ(kZoomTexts[ZoomInIndex(kZoomWholePage)], "75%");
    EXPECT_STREQ(kZoomTexts[ZoomOutIndex(kZoomWholePage)], "150%");
}

// Two-page mode moves by two. The next page must exist, or the current one stays: from 7 of 8 the
// step to 9 is refused, and from 2 of 3 the step to 4. Going back stops at 1, so 2 leads to 1, not
// 0.
TEST(PreviewLayout, Paging) {
    const struct {
        int current;
        bool onePage;
        int count, previous, next;
    } cases[] = {
        {1, true, 3, 1, 2},  {3, true, 3, 2, 3},  {2, true, 3, 1, 3},  {1, true, 1, 1, 1},
        {1, false, 3, 1, 3}, {3, false, 3, 1, 3}, {2, false, 3, 1, 2}, {5, false, 8, 3, 7},
        {7, false, 8, 5, 7}, {1, false, 2, 1, 1}, {1, false, 1, 1, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PreviousPage(c.current, c.onePage), c.previous) << c.current << "/" << c.count;
        EXPECT_EQ(NextPage(c.current, c.onePage, c.count), c.next) << c.current << "/" << c.count;
    }
}

}  // namespace
}  // namespace qv::print
