#include "print/core/booklet.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qv::print {
namespace {

// Reads a printed stack as a saddle-stitched booklet: sheet 1 outermost, each inner side
// printed on the back of its outer side (turned over about the fold, so the inner side's
// left half lies behind the outer side's right half). Opening the booklet and turning its
// leaves gives, going in, each sheet's outer right and inner left; coming out again from
// the middle, each sheet's inner right and outer left.
std::vector<int> ReadFolded(const BookletPlan& plan) {
    std::vector<int> order;
    const auto sheets = static_cast<int>(plan.firstPass.size());
    const auto inner = [&](int k) { return plan.secondPass.empty() ? SheetSide{} : plan.secondPass[k]; };
    for (int k = 0; k < sheets; ++k) {
        order.push_back(plan.firstPass[k].right);
        order.push_back(inner(k).left);
    }
    for (int k = sheets - 1; k >= 0; --k) {
        order.push_back(inner(k).right);
        order.push_back(plan.firstPass[k].left);
    }
    return order;
}

TEST(Booklet, FoldedSheetsReadInOrderForEveryPageCount) {
    for (int n = 1; n <= 13; ++n) {
        const BookletPlan plan = PlanBooklet(n);
        const int sheets = (n + 3) / 4;
        EXPECT_EQ(plan.pageCount, n);
        EXPECT_EQ(plan.sheets, sheets) << n;
        ASSERT_EQ(plan.firstPass.size(), static_cast<std::size_t>(sheets)) << n;
        ASSERT_EQ(plan.secondPass.size(), n >= 2 ? static_cast<std::size_t>(sheets) : 0u) << n;
        const std::vector<int> read = ReadFolded(plan);
        std::vector<int> printed;
        std::copy_if(read.begin(), read.end(), std::back_inserter(printed), [](int p) { return p != 0; });
        std::vector<int> expected(static_cast<std::size_t>(n));
        for (int p = 1; p <= n; ++p) expected[static_cast<std::size_t>(p - 1)] = p;
        EXPECT_EQ(printed, expected) << n << " pages";
        // Blank halves only at the back of the booklet: page i of the folded booklet is i
        // while it exists.
        for (std::size_t i = 0; i < read.size(); ++i)
            EXPECT_EQ(read[i], static_cast<int>(i) + 1 <= n ? static_cast<int>(i) + 1 : 0)
                << n << " pages, leaf " << i;
    }
}

TEST(Booklet, PassContents) {
    const struct {
        int pages;
        std::vector<SheetSide> first, second;
    } cases[] = {
        {1, {{0, 1}}, {}},  // one half-printed side, no second pass
        {2, {{0, 1}}, {{2, 0}}},
        {4, {{4, 1}}, {{2, 3}}},
        {5, {{0, 1}, {0, 3}}, {{2, 0}, {4, 5}}},
        {8, {{8, 1}, {6, 3}}, {{2, 7}, {4, 5}}},
        {13, {{0, 1}, {0, 3}, {12, 5}, {10, 7}}, {{2, 0}, {4, 13}, {6, 11}, {8, 9}}},
    };
    for (const auto& c : cases) {
        const BookletPlan plan = PlanBooklet(c.pages);
        EXPECT_EQ(plan.firstPass, c.first) << c.pages << " pages";
        EXPECT_EQ(plan.secondPass, c.second) << c.pages << " pages";
    }
}

TEST(Booklet, TurnOverPromptListsOnlySheetsThatExist) {
    const struct {
        int pages;
        std::vector<TurnOverRow> rows;
    } cases[] = {
        {1, {}},
        {2, {{{2, 0}, {0, 1}}}},
        {3, {{{2, 3}, {0, 1}}}},
        {4, {{{2, 3}, {4, 1}}}},
        {5, {{{2, 0}, {0, 1}}, {{4, 5}, {0, 3}}}},
        {8, {{{2, 7}, {8, 1}}, {{4, 5}, {6, 3}}}},
        {13, {{{2, 0}, {0, 1}}, {{4, 13}, {0, 3}}}},
    };
    for (const auto& c : cases) EXPECT_EQ(PlanBooklet(c.pages).turnOver, c.rows) << c.pages << " pages";
    EXPECT_EQ(TurnOverField(7), "7");
    EXPECT_EQ(TurnOverField(0), "");  // a blank half shows an empty field, not a page that is not there
}

TEST(Booklet, NoTurnOverAfterAnAbortOrForOnePage) {
    EXPECT_TRUE(TurnOverFollows(PlanBooklet(2), false));
    EXPECT_FALSE(TurnOverFollows(PlanBooklet(2), true));
    EXPECT_FALSE(TurnOverFollows(PlanBooklet(13), true));
    EXPECT_FALSE(TurnOverFollows(PlanBooklet(1), false));
    EXPECT_FALSE(TurnOverFollows(PlanBooklet(0), false));
}

TEST(Booklet, NoPagesGiveNoSheets) {
    for (int n : {0, -1, -100000}) {
        const BookletPlan plan = PlanBooklet(n);
        EXPECT_EQ(plan.sheets, 0) << n;
        EXPECT_TRUE(plan.firstPass.empty() && plan.secondPass.empty() && plan.turnOver.empty()) << n;
    }
}

}  // namespace
}  // namespace qv::print
