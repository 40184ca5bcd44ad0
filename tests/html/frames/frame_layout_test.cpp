// Frame-set arithmetic: sizes from ROWS/COLS, placement, border picking and dragging.
#include "html/viewer/frame_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace qv::html;

std::string Join(const auto& values) {
    std::string s;
    for (auto v : values) {
        if (!s.empty()) s += ',';
        s += std::to_string(v);
    }
    return s;
}

TEST(FrameLayout, ComputesSizesAndPlacesChildren) {
    struct Case {
        const char* dims;
        int extent;
        const char* sizes;
        int total;
        const char* lines;
    } cases[] = {
        {"100,*,2*", 400, "100,100,200", 400, "0,100,200,400"},
        {"50%,*", 400, "200,200", 400, "0,200,400"},
        {"300,300", 400, "200,200", 400, "0,200,400"},           // pixels that do not fit shrink
        {"10%,10%", 500, "50,50", 100, "0,250,500"},             // stretched when placed
        {"100,50%,*", 300, "100,150,50", 300, "0,100,250,300"},  // percent of the whole extent
        {"100,80%,*", 300, "100,200,0", 300, "0,100,300,300"},   // percent capped at what is left
        {"*,*,*", 100, "33,33,33", 99, "0,33,66,99"},            // whole units, rounded down
        {"2*,1*", 10, "6,3", 9, "0,6,9"},                        // the last pixel stays empty
        {"100,*", 100, "100,0", 100, "0,100,100"},               // nothing left for the rest
        {"100,*", 0, "0,0", 0, "0,0,0"},                         // zero extent: no division
        {"*,*", 0, "0,0", 0, "0,0,0"},
        {"20%,*", -50, "0,0", 0, "0,0,0"},  // a negative extent is none
        {"5000,5000,5000,5000,5000,5000,5000", 32000, "4571,4571,4571,4571,4571,4571,4571", 31997, ""},
        {"*", 40000, "32767", 32767, "0,40000"},  // sizes are 16 bits, saturated
    };
    for (const Case& c : cases) {
        const FrameSizes sizes = ComputeFrameSizes(ReadFrameDimensions(c.dims), c.extent);
        EXPECT_EQ(Join(sizes.Sizes), c.sizes) << c.dims << " in " << c.extent;
        EXPECT_EQ(sizes.Total, c.total) << c.dims << " in " << c.extent;
        const std::string lines = c.lines;
        if (lines.empty()) continue;
        EXPECT_EQ(Join(PlaceFrameLines(sizes, c.extent)), lines) << c.dims << " in " << c.extent;
    }
}

TEST(FrameLayout, DragKeepsTheTotalAndItsProportions) {
    FrameSizes sizes = ComputeFrameSizes(ReadFrameDimensions("10%,10%"), 500);  // 50,50 of 100
    std::vector<int> lines = PlaceFrameLines(sizes, 500);                       // 0,250,500
    lines[1] = ClampDraggedLine(lines, 1, 100);
    SizesFromLines(sizes, lines);
    EXPECT_EQ(Join(sizes.Sizes), "20,80");
    EXPECT_EQ(sizes.Total, 100);
    EXPECT_EQ(Join(PlaceFrameLines(sizes, 1000)), "0,200,1000");  // a later resize keeps 1:4

    // A set whose lines all sit at 0 keeps its sizes rather than dividing by zero.
    FrameSizes flat = ComputeFrameSizes(ReadFrameDimensions("*,*"), 0);
    SizesFromLines(flat, {0, 0, 0});
    EXPECT_EQ(Join(flat.Sizes), "0,0");
}

TEST(FrameLayout, DraggedLinesStayBetweenTheirNeighbours) {
    const std::vector<int> lines = {0, 100, 200, 300};
    struct Case {
        int border, position, expected;
    } cases[] = {
        {1, 50, 50}, {1, -20, 1}, {1, 0, 1}, {1, 250, 199}, {2, 150, 150}, {2, 100, 101}, {2, 400, 299},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClampDraggedLine(lines, c.border, c.position), c.expected) << c.border << " to " << c.position;
    EXPECT_EQ(ClampDraggedLine({0, 5, 6, 7}, 2, 0), 6);  // no room: stays
}

TEST(FrameLayout, PicksTheNearestBorderThatMayMove) {
    const std::vector<int> lines = {0, 100, 110, 300};
    struct Case {
        int position, border, distance;
        bool hot;
    } cases[] = {
        {98, 1, 2, true},    {105, 1, 5, false},  // as far from both: the earlier, since 105 lies before 110; too far
        {104, 1, 4, true},   {108, 2, 2, false},  // border 2 is fixed
        {200, 2, 90, false},
    };
    const std::vector<bool> fixedBorders = {false, false, true, true};
    for (const Case& c : cases) {
        const NearBorder near = NearestBorder(lines, c.position);
        EXPECT_EQ(near.Border, c.border) << c.position;
        EXPECT_EQ(near.Distance, c.distance) << c.position;
        EXPECT_EQ(IsHotBorder(near, fixedBorders), c.hot) << c.position;
    }
    // Equal distance: the later border wins only at or after it.
    EXPECT_EQ(NearestBorder({0, 10, 14, 30}, 12).Border, 1);
    EXPECT_EQ(NearestBorder({0, 50, 50, 100}, 50).Border, 2);
    EXPECT_EQ(NearestBorder({0, 100}, 50).Border, 0);  // one child: no border
}

TEST(FrameLayout, NoResizeFixesBothNeighbouringBorders) {
    EXPECT_EQ(Join(FixedBordersOf({false, true, false})), "0,1,1,0");
    EXPECT_EQ(Join(FixedBordersOf({true, false, false, true})), "1,1,0,1,1");
    EXPECT_EQ(Join(FixedBordersOf({})), "0");
}

TEST(FrameLayout, CountsFramesAgainstTheViewersLimit) {
    FrameCountLimit limit(10);
    EXPECT_TRUE(limit.Reserve(6));
    EXPECT_FALSE(limit.Reserve(5));  // refused whole, nothing taken
    EXPECT_EQ(limit.Used(), 6);
    EXPECT_TRUE(limit.Reserve(4));
    EXPECT_FALSE(limit.Reserve(1));
    EXPECT_FALSE(limit.Reserve(-1));
    limit.Release(7);
    EXPECT_EQ(limit.Used(), 3);
    limit.Release(50);
    EXPECT_EQ(limit.Used(), 0);

    // A page whose frames each load the page again: every load takes its frames, so the
    // tree stops growing at the viewer's bound.
    const std::string page =
        "<frameset cols='*,*,*'><frame src=self.htm><frame src=self.htm><frame src=self.htm></frameset>";
    const FrameDocument doc = ReadFrameDocument(FrameSource::Buffer(page.data(), page.size()));
    ASSERT_EQ(CountDescribedItems(doc.Master), 3);
    FrameCountLimit viewer;
    int loads = 0;
    while (viewer.Reserve(CountDescribedItems(doc.Master))) ++loads;
    EXPECT_EQ(loads, kMaxFramesPerViewer / 3);
}

}  // namespace
