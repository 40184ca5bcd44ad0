// Documents laid out with GDI's metrics and painted onto a GDI memory surface through a
// canvas that records as it draws. Font rasterisers differ between machines, so nothing is
// compared with a stored picture: every recorded text box must hold ink, and every inked
// pixel must lie inside something that was drawn (a text box or a shape, with a pixel of
// slack for antialiasing), so text painted in the wrong place or not at all is caught.
#include <gtest/gtest.h>

#include <functional>

#include "../../win_gdi/surface.h"
#include "gfx/recording.h"
#include "html/layout/tables.h"
#include "model_builder.h"
#include "win/gdi/gdi_canvas.h"

namespace {

using namespace qv::html;
using namespace qv::html::testing;
namespace gfx = qv::gfx;
using qv::win::gdi::GdiCanvas;
using qv::win::gdi::GdiFontSource;
using qv::win::gdi::testing::Surface;

// The surface is larger than the column: layout gets 8 pixels less on each side, so 584 of the
// 600.
constexpr int kWidth = 600, kHeight = 500;

// The misses are counted rather than reported at once, so that one run of a case shows every kind
// of error together.
struct Result {
    int textBoxes = 0;
    int emptyBoxes = 0;
    int strayPixels = 0;
    int misplaced = 0;  // text not on the baseline of a laid-out line, or outside its span
    int height = 0;
};

// Where layout put each line: its baseline and horizontal span, as painted.
struct LineSpan {
    int baseline, left, right;
};

// Tables are followed recursively through their caption and cells, so nested text is gathered into
// the same list. A missing caption and a slot without a cell are passed over.
void CollectLines(gfx::TextMetrics& metrics, const TCell& cell, std::vector<LineSpan>& out) {
    for (const auto& s : cell) {
        if (auto* block = dynamic_cast<const TSection*>(s.get())) {
            // The document is painted where it was laid out: a block's lines start at its TopY.
            int top = block->TopY;
            for (const auto& line : block->Lines) {
                const int lineTop = top;
                // The position moves on before empty lines are skipped; otherwise the lines below
                // an empty one would be placed too high.
                top += line.Advance();
                if (line.Count == 0) continue;
                int w = block->RunWidth(metrics, line.Start, line.Count, false);
                const int x = block->PaintedX(line);
                // The baseline is the line's top plus the gap and text height, less the descent. A
                // line at 8 with no gap, 19 high and with a descent of 4, has its baseline at 23.
                out.push_back({lineTop + line.GapAbove + line.TextHeight - line.Descent, x, x + w});
            }
        } else if (auto* table = dynamic_cast<const ThtmlTable*>(s.get())) {
            if (table->CaptionCell()) CollectLines(metrics, *table->CaptionCell(), out);
            for (const auto& row : table->Rows)
                for (const auto& slot : row)
                    if (slot->Cell) CollectLines(metrics, *slot->Cell, out);
        }
    }
}

Result LayOutAndPaint(const std::function<void(ModelBuilder&)>& build) {
    GdiFontSource fonts;
    Surface surface(kWidth, kHeight);
    GdiCanvas gdi(surface.dc(), fonts);
    // The recorder passes each call on to GDI, so the list of operations and the pixels describe
    // the same painting.
    gfx::RecordingCanvas canvas(gdi);
    TSectionList doc(gdi);
    doc.FontName = "Times New Roman";
    doc.PreFontName = "Courier New";
    {
        ModelBuilder b(doc);
        build(b);
        b.Finish();
    }
    Result r;
    // The starting height of 8 matches the offset used for painting; CollectLines depends on this
    // when it compares TopY with painted positions.
    r.height = doc.LayoutDocument(gdi, 8, kWidth - 16);
    doc.Paint(canvas, {0, 0, kWidth, kHeight}, 8, 8, 2000);
    const gfx::PixelBuffer px = surface.pixels();
    std::vector<LineSpan> lines;
    CollectLines(gdi, doc, lines);

    std::vector<gfx::Rect> allowed;
    auto inflate = [](gfx::Rect b, int d) { return gfx::Rect{b.left - d, b.top - d, b.right + d, b.bottom + d}; };
    for (const auto& e : canvas.list().entries()) {
        switch (e.op) {
            case gfx::DisplayOp::Text: {
                const gfx::Font& f = gdi.font(e.font);
                const auto& m = f.metrics();
                const gfx::Point at = e.points[0];
                // Text is recorded at its baseline, so the box reaches up by the ascent and down
                // by the descent.
                gfx::Rect box{at.x, at.y - m.ascent, at.x + gdi.textWidth(f, e.text), at.y + m.descent};
                if (e.textDraw.clip) box = box.intersect(*e.textDraw.clip);
                // The box is allowed before the checks for blank text below, which leave the case
                // early. Text gets two pixels of slack and shapes one.
                allowed.push_back(inflate(box, 2));
                bool onALine = false;
                for (const auto& l : lines)
                    // List markers stand left of their line; everything else within it.
                    if (at.y == l.baseline && at.x >= l.left - 60 && at.x < l.right) onALine = true;
                if (!onALine) ++r.misplaced;
                bool blank = e.text.find_first_not_of(' ') == std::string::npos;
                // Spaces and text clipped away entirely leave no ink, so they must not count as
                // boxes that should hold some.
                if (blank || box.empty()) break;
                ++r.textBoxes;
                int ink = 0;
                // The box may stick out of the surface, so the loops are held to the pixels that
                // exist.
                for (int y = std::max(box.top, 0); y < std::min(box.bottom, kHeight); ++y)
                    for (int x = std::max(box.left, 0); x < std::min(box.right, kWidth); ++x)
                        if (gfx::ColorOfPixel(px.at(x, y)) != gfx::colors::White) ++ink;
                if (ink == 0) ++r.emptyBoxes;
                break;
            }
            case gfx::DisplayOp::FillRect:
            case gfx::DisplayOp::Ellipse:
            case gfx::DisplayOp::Rectangle: allowed.push_back(inflate(e.rect, 1)); break;
            case gfx::DisplayOp::Line:
            case gfx::DisplayOp::Polyline: {
                // The box grows from the first point. A level line has no height at all, and only
                // the extra pixel around it makes room for its ink.
                gfx::Rect b{e.points[0].x, e.points[0].y, e.points[0].x, e.points[0].y};
                for (const auto& p : e.points)
                    b = {std::min(b.left, p.x), std::min(b.top, p.y), std::max(b.right, p.x),
                         std::max(b.bottom, p.y)};
                allowed.push_back(inflate(b, 1));
                break;
            }
            case gfx::DisplayOp::FillRegion:
                // A region need not be a rectangle, so it is allowed pixel by pixel; its bounding
                // box would hide stray ink in the corners.
                for (int y = 0; y < kHeight; ++y)
                    for (int x = 0; x < kWidth; ++x)
                        if (e.region.contains({x, y})) allowed.push_back({x, y, x + 1, y + 1});
                break;
            // Other operations allow nothing, so ink they left outside the boxes would count as
            // stray.
            default: break;
        }
    }
    // This pass has to wait until all operations are gathered, since a pixel may belong to
    // something drawn late in the list.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            if (gfx::ColorOfPixel(px.at(x, y)) == gfx::colors::White) continue;
            bool inside = false;
            for (const auto& a : allowed)
                if (a.contains({x, y})) {
                    inside = true;
                    break;
                }
            if (!inside) ++r.strayPixels;
        }
    return r;
}

TEST(LayoutOnGdi, TextBoxesHoldInkAndNothingElseIsInked) {
    struct Case {
        const char* name;
        std::function<void(ModelBuilder&)> build;
        int minBoxes;
    };
    // The box counts are lower bounds, as wrapping depends on the machine's fonts. The list case
    // has four pieces of text and at least one marker, making 5; the table case has four cells and
    // four pre-formatted lines, making 8.
    const Case cases[] = {
        {"wrapped paragraphs",
         [](ModelBuilder& b) {
             for (int i = 0; i < 4; ++i)
                 b.Paragraph(i % 3 + 1)
                     .Text(
                         "The quick brown fox jumps over the lazy dog while the viewer lays the text out in lines. ")
                     .Text("Each paragraph holds more words than one line of the page can take. ");
         },
         8},
        {"lists and a link",
         [](ModelBuilder& b) {
             b.OpenList('*').Item().Text("first bullet").Item().Text("second bullet").CloseList();
             b.OpenList('1').Item().Text("numbered ").Link("page.htm").Text("link").EndLink().CloseList();
         },
         5},
        {"a bordered table and pre-formatted text",
         [](ModelBuilder& b) {
             b.Table(Attrs({{attrBorder, "1"}, {attrCellpadding, "4"}}));
             b.Row().Cell().Text("north west").Cell().Text("north east");
             b.Row().Cell().Text("south west").Cell().Font("Arial", 14, gfx::StyleBold).Text("south east");
             b.EndTable();
             b.Pre({"  int main()", "  {", "      return 0;", "  }"});
         },
         8},
    };
    for (const auto& c : cases) {
        Result r = LayOutAndPaint(c.build);
        EXPECT_GT(r.height, 0) << c.name;
        EXPECT_GE(r.textBoxes, c.minBoxes) << c.name;
        EXPECT_EQ(r.emptyBoxes, 0) << c.name;
        EXPECT_EQ(r.strayPixels, 0) << c.name;
        EXPECT_EQ(r.misplaced, 0) << c.name;
    }
}

TEST(LayoutOnGdi, LinesBreakWithinTheWidth) {
    GdiFontSource fonts;
    Surface surface(200, 100);
    GdiCanvas gdi(surface.dc(), fonts);
    TSectionList doc(gdi);
    doc.FontName = "Arial";
    {
        ModelBuilder b(doc);
        b.Text("several short words that need more than one line of this narrow column");
        b.Finish();
    }
    // The column is narrower than the surface, so the limit tested is the layout width of 150 and
    // not the edge of the 200-pixel bitmap.
    doc.LayoutDocument(gdi, 0, 150);
    const auto& block = dynamic_cast<TSection&>(doc[0]);
    ASSERT_GT(block.Lines.size(), 2u);
    for (const auto& line : block.Lines) {
        int w = block.RunWidth(gdi, line.Start, line.Count, true);
        EXPECT_LE(w, 150);
        // This holds for the last line too, so the text must not end in a very short word on its
        // own.
        EXPECT_GT(w, 40);  // no line is left nearly empty
    }
}

}  // namespace
