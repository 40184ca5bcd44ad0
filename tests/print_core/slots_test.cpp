#include "print/core/slots.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace qv::print {
namespace {

TEST(Slots, UnitIsASixthOfAnInch) {
    EXPECT_EQ(SlotUnit(300), 50);
    EXPECT_EQ(SlotUnit(600), 100);
    EXPECT_EQ(SlotUnit(96), 16);
    EXPECT_EQ(SlotUnit(203), 34);  // 33.83, rounded
    EXPECT_EQ(SlotUnit(0), 0);
}

TEST(Slots, RectanglesOfBothStyles) {
    // 600 dpi landscape: c = 100.
    EXPECT_EQ(SlotRect(Slot::BookletLeft, 7000, 4900, 600), (PrintRect{200, 200, 3300, 4700}));
    EXPECT_EQ(SlotRect(Slot::BookletRight, 7000, 4900, 600), (PrintRect{3900, 200, 7000, 4700}));
    EXPECT_EQ(SlotRect(Slot::WholeSheet, 4900, 7000, 600), (PrintRect{200, 200, 4700, 6800}));
    // An odd width: both halves stay equally wide, the right one ends at 2 x Half.
    const PrintRect left = SlotRect(Slot::BookletLeft, 7001, 4900, 600);
    const PrintRect right = SlotRect(Slot::BookletRight, 7001, 4900, 600);
    EXPECT_EQ(left.Width(), right.Width());
    EXPECT_EQ(right.left - left.right, 600);
    EXPECT_EQ(right.right, 7000);
}

TEST(Slots, APageKeepsItsAspectRatio) {
    const PrintRect slots[] = {
        SlotRect(Slot::BookletLeft, 7000, 4900, 600),
        SlotRect(Slot::BookletRight, 7000, 4900, 600),
        SlotRect(Slot::WholeSheet, 4900, 7000, 600),
        SlotRect(Slot::WholeSheet, 7000, 4900, 600),
    };
    const struct {
        int width, height;
    } pictures[] = {{100, 100}, {620, 877}, {877, 620}, {2000, 100}, {1, 1000}, {3100, 4500}, {20000, 19999}};
    for (const PrintRect& slot : slots)
        for (const auto& p : pictures) {
            const auto fitted = FitPage(slot, p.width, p.height);
            ASSERT_TRUE(fitted) << p.width << "x" << p.height;
            const PrintRect& r = *fitted;
            // Inside the slot, touching it on both sides across one of its dimensions.
            EXPECT_GE(r.left, slot.left);
            EXPECT_LE(r.right, slot.right);
            EXPECT_EQ(r.top, slot.top);
            EXPECT_LE(r.bottom, slot.bottom);
            EXPECT_TRUE(r.Width() == slot.Width() || r.Height() == slot.Height());
            // Centred across, off by at most the rounding of an odd leftover.
            EXPECT_LE(std::abs((r.left - slot.left) - (slot.right - r.right)), 1);
            // One scale for both sides: the rounded side is off by at most half a pixel.
            const long long cross = static_cast<long long>(r.Width()) * p.height -
                                    static_cast<long long>(r.Height()) * p.width;
            EXPECT_LE(std::llabs(cross) * 2, std::max(p.width, p.height)) << p.width << "x" << p.height;
        }
}

TEST(Slots, ASquareStaysSquare) {
    const PrintRect booklet = SlotRect(Slot::BookletLeft, 7000, 4900, 600);  // 3100 x 4500
    EXPECT_EQ(FitPage(booklet, 500, 500), (PrintRect{200, 200, 3300, 3300}));
    const PrintRect normal = SlotRect(Slot::WholeSheet, 7000, 4900, 600);  // 6600 x 4500
    EXPECT_EQ(FitPage(normal, 640, 640), (PrintRect{1250, 200, 5750, 4700}));
    // A screen page (620 wide) in a booklet half: the width limits, height in proportion.
    EXPECT_EQ(FitPage(booklet, 620, 877), (PrintRect{200, 200, 3300, 4585}));
}

TEST(Slots, NothingToFit) {
    const PrintRect slot{200, 200, 3300, 4700};
    EXPECT_FALSE(FitPage(slot, 0, 100));
    EXPECT_FALSE(FitPage(slot, 100, -1));
    EXPECT_FALSE(FitPage({10, 10, 10, 50}, 100, 100));
    // A sheet smaller than its margins gives a slot turned inside out.
    EXPECT_FALSE(FitPage(SlotRect(Slot::WholeSheet, 300, 300, 600), 100, 100));
    // A hair of a picture that would round to no height at all.
    EXPECT_FALSE(FitPage({0, 0, 100, 100}, 1000000, 1));
}

}  // namespace
}  // namespace qv::print
