// Documents in input/<name>.html against the reviewed dump of their model and its geometry
// in expected/<name>.txt, laid out at 600 pixels on the headless backend. The body face is
// fixed-pitch, as in the other layout tests: every character is 10 pixels wide and a line of
// the 12-point body text is 19 high (16 em + 2 internal + 1 external leading), so every
// number of a dump can be worked out by hand.
#include "dump_format.h"
#include "expected_files.h"
#include "model_dump.h"

#include "gfx/headless.h"
#include "html/parse/parser.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace qv::html {
namespace {

struct Parsed {
    gfx::HeadlessMetrics metrics;
    TSectionList doc{metrics};
    TNameList names;
    ParseResults results;

    explicit Parsed(const std::string& html) {
        doc.FontName = "Courier New";
        ParseHtmlBuffer(doc, names, html.data(), html.size(), results);
    }
    std::string Dump() { return testing::DumpModel(doc, names, results, {.Geometry = true, .Width = 600}); }
};

TEST(LayoutCases, GeometryDumpsMatchTheReviewedOnes) {
    testing::CheckCaseFolder(QV_LAYOUT_CASES_DIR, ".html", [](const testing::CaseInput& c) {
        try {
            return Parsed(c.Text).Dump();
        } catch (const std::exception& e) {
            return std::string("error ") + testing::Quoted(e.what()) + "\n";
        }
    });
}

// The cell boxes of the dump are the ones painting fills: each cell's background covers
// exactly its box, nested cells and spanning cells included.
TEST(LayoutCases, CellBoxesAreWherePaintingFillsThem) {
    const std::string html =
        "<table border cellpadding=3 bgcolor=#ffffff><tr><td bgcolor=#010101>a<td rowspan=2 bgcolor=#020202>b"
        "<tr><td bgcolor=#030303><table cellspacing=0><tr><td bgcolor=#040404>inner</table>"
        "<tr><td colspan=2 valign=middle bgcolor=#050505 height=60>wide</table>";
    Parsed p(html);
    const std::string dump = p.Dump();
    gfx::HeadlessCanvas canvas({600, 400});
    p.doc.Paint(canvas, {0, 0, 600, 400}, 0, 0, 600);

    // The cells' boxes in document order, which is their colours' order.
    std::vector<gfx::Rect> boxes;
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);) {
        int x = 0, y = 0, w = 0, h = 0;
        if (std::sscanf(line.c_str(), " box (%d,%d) %dx%d content", &x, &y, &w, &h) == 4 &&
            line.find("content") != std::string::npos)
            boxes.push_back({x, y, x + w, y + h});
    }
    ASSERT_EQ(boxes.size(), 5u) << dump;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        SCOPED_TRACE(i + 1);
        const auto colour = static_cast<std::uint32_t>((i + 1) * 0x010101);
        gfx::Rect filled{600, 400, 0, 0};
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 600; ++x)
                if ((canvas.pixels().at(x, y) & 0xFFFFFF) == colour)
                    filled = {std::min(filled.left, x), std::min(filled.top, y), std::max(filled.right, x + 1),
                              std::max(filled.bottom, y + 1)};
        // A bordered cell's frame is drawn over its background's edge: the fill shows inside it.
        const int frame = i == 3 ? 0 : 1;
        const gfx::Rect& b = boxes[i];
        EXPECT_EQ(filled.left, b.left + frame) << dump;
        EXPECT_EQ(filled.top, b.top + frame);
        EXPECT_EQ(filled.right, b.right - frame);
        EXPECT_EQ(filled.bottom, b.bottom - frame);
    }
}

}  // namespace
}  // namespace qv::html
