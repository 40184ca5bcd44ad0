// Where painting puts the runs of a long paragraph with font changes, on the headless
// backend: every stretch drawn must start where the line's measured widths put its first
// character, also where a selection cuts a run with an overhang (italics) into pieces.
// The headless rasteriser draws from the very advances that measure, so a backend whose
// glyphs step otherwise is tried on GDI (tests/html/layout_gdi); this guards the engine's
// half: that painting walks a line with the widths layout measured.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/headless.h"
#include "gfx/recording.h"
#include "html/layout/name_list.h"
#include "html/layout/section_list.h"
#include "html/layout/sections.h"
#include "html/parse/parser.h"

namespace {

using namespace qv::html;
namespace gfx = qv::gfx;

const char kDocument[] =
    "<p>The standards-based, open source printing system developed by <a href=\"x.htm\">OpenPrinting</a> "
    "for Linux and other Unix-like operating systems. The system uses <b>bold words</b> and <i>italic "
    "words that run on for a while</i>, <code>code words</code> and <tt>typewriter</tt> text in a long "
    "line, more text with a <a href=\"y.htm\">second link</a> after it. It is <a href=\"z.htm\">freeware</a> "
    "and its <b><i>bold italic</i></b> runs, <u>underlined</u> words and a <a href=\"w.htm\"><b>bold "
    "link</b></a> close the paragraph, whose last words are plain.</p>";

struct Start {
    int x, baseline;
};

TEST(RunPlacement, EveryStretchStartsWhereTheMeasuredWidthsPutIt) {
    for (int width : {180, 257, 333, 480, 2000}) {
        for (bool selected : {false, true}) {
            SCOPED_TRACE("width " + std::to_string(width) + (selected ? ", with a selection" : ""));
            gfx::HeadlessMetrics metrics;
            TSectionList doc(metrics);
            TNameList names;
            ParseResults results;
            ParseHtmlBuffer(doc, names, kDocument, sizeof kDocument - 1, results);
            doc.LayoutDocument(metrics, 8, width);
            if (selected) {
                // From inside the italic run to inside the bold italic one.
                doc.SelStart = 200;
                doc.SelEnd = 330;
            }
            gfx::HeadlessCanvas target({width + 16, 600});
            gfx::RecordingCanvas canvas(target);
            doc.Paint(canvas, {0, 0, width + 16, 600}, 8, 8, 2000);

            std::vector<Start> starts;  // where each character's stretch would be drawn from
            for (const auto& s : doc) {
                const auto* block = dynamic_cast<const TSection*>(s.get());
                if (!block) continue;
                int top = block->TopY;
                for (const LineRec& line : block->Lines) {
                    const int baseline = top + line.GapAbove + line.TextHeight - line.Descent;
                    top += line.Advance();
                    for (int i = line.Start; i < line.Start + line.Count; ++i) {
                        const TRun run = doc.FontTable.Run(*block->Fonts.RunAt(i));
                        starts.push_back({block->PaintedX(line) +
                                              block->RunWidth(metrics, line.Start, i - line.Start, false) -
                                              run.Overhang() / 2,
                                          baseline});
                    }
                }
            }
            ASSERT_GT(starts.size(), 400u);
            std::size_t next = 0, stretches = 0, italics = 0;
            for (const auto& e : canvas.list().entries()) {
                if (e.op != gfx::DisplayOp::Text) continue;
                ASSERT_LT(next, starts.size());
                EXPECT_EQ(e.points[0].x, starts[next].x) << "\"" << e.text << "\"";
                EXPECT_EQ(e.points[0].y, starts[next].baseline) << "\"" << e.text << "\"";
                next += e.text.size();
                ++stretches;
                italics += e.font.italic();
            }
            EXPECT_EQ(next, starts.size());  // every character was drawn, once
            EXPECT_GT(stretches, 15u);
            EXPECT_GT(italics, 1u);
        }
    }
}

}  // namespace
