// Where the characters of a long paragraph with font changes (links, bold, italic, code)
// end up on GDI: on the screen surface, and in the page file of its print copy. Every
// character must stand where the line's measured widths put it: the reference is the same
// layout drawn one character at a time at the X that RunWidth gives, so a rasteriser that
// steps by advances of its own (as Wine's does when it is not told them) shows up as
// glyphs and underlines that differ from the reference.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../win_gdi/surface.h"
#include "html/layout/name_list.h"
#include "html/layout/section_list.h"
#include "html/layout/sections.h"
#include "html/parse/parser.h"
#include "win/gdi/gdi_canvas.h"
#include "win/gdi/gdi_metafile.h"

namespace {

using namespace qv::html;
namespace gfx = qv::gfx;
using qv::win::gdi::GdiCanvas;
using qv::win::gdi::GdiFontSource;
using qv::win::gdi::testing::Surface;

// The paragraph of the report, carried on until it fills several lines at any width
// tried, with every kind of font change in it and runs after long stretches of text.
const char kDocument[] =
    "<p>The standards-based, open source printing system developed by <a href=\"x.htm\">OpenPrinting</a> "
    "for Linux and other Unix-like operating systems. The system uses <b>bold words</b> and <i>italic "
    "words</i>, <code>code words</code> and <tt>typewriter</tt> text in a long line, more text with a "
    "<a href=\"y.htm\">second link</a> after it. It is <a href=\"z.htm\">freeware</a> and its "
    "<b><i>bold italic</i></b> runs, <u>underlined</u> words and a <a href=\"w.htm\"><b>bold link</b></a> "
    "close the paragraph, whose last words are plain.</p>"
    "<p>Short <a href=\"x.htm\">OpenPrinting</a> line.</p>";

constexpr int kMargin = 8;

// One character as layout placed it.
struct Glyph {
    char ch;
    int x, baseline;
    TRun run;
};

std::vector<Glyph> LaidOutGlyphs(gfx::TextMetrics& metrics, const TSectionList& doc) {
    std::vector<Glyph> out;
    for (const auto& s : doc) {
        const auto* block = dynamic_cast<const TSection*>(s.get());
        if (!block) continue;
        int top = block->TopY;
        for (const LineRec& line : block->Lines) {
            const int baseline = top + line.GapAbove + line.TextHeight - line.Descent;
            top += line.Advance();
            for (int i = line.Start; i < line.Start + line.Count; ++i) {
                const TRun run = doc.FontTable.Run(*block->Fonts.RunAt(i));
                const int x = block->PaintedX(line) + block->RunWidth(metrics, line.Start, i - line.Start, false);
                out.push_back({block->Text[static_cast<std::size_t>(i)], x - run.Overhang() / 2, baseline, run});
            }
        }
    }
    return out;
}

void DrawOneByOne(gfx::Canvas& canvas, const std::vector<Glyph>& glyphs) {
    for (const Glyph& g : glyphs) {
        gfx::TextDraw how;
        how.anchor = gfx::TextAnchor::Baseline;
        how.color = g.run.Font().Color();
        canvas.drawText({g.x, g.baseline}, std::string_view(&g.ch, 1), g.run.Realised(), how);
    }
}

int CountDifferent(const gfx::PixelBuffer& a, const gfx::PixelBuffer& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += a.at(x, y) != b.at(x, y);
    return n;
}

struct Loaded {
    explicit Loaded(gfx::TextMetrics& metrics) : doc(metrics) {
        doc.FontSize = 10;  // the default window's size
        ParseResults results;
        ParseHtmlBuffer(doc, names, kDocument, sizeof kDocument - 1, results);
    }
    TSectionList doc;
    TNameList names;
};

TEST(RunPlacementOnGdi, EveryCharacterStandsWhereTheMeasuredWidthsPutIt) {
    constexpr int kHeight = 400;
    GdiFontSource fonts;
    for (int width : {260, 333, 420, 517, 600, 760}) {
        SCOPED_TRACE("window width " + std::to_string(width));
        const int surfaceWidth = width + 2 * kMargin;
        Surface painted(surfaceWidth, kHeight), reference(surfaceWidth, kHeight);
        GdiCanvas canvas(painted.dc(), fonts);
        Loaded loaded(canvas);
        TSectionList& doc = loaded.doc;
        doc.LayoutDocument(canvas, kMargin, width);
        doc.Paint(canvas, {0, 0, surfaceWidth, kHeight}, kMargin, kMargin, 2000);

        const std::vector<Glyph> glyphs = LaidOutGlyphs(canvas, doc);
        int lines = 0;
        for (const auto& s : doc)
            if (auto* block = dynamic_cast<const TSection*>(s.get())) lines += static_cast<int>(block->Lines.size());
        ASSERT_GE(lines, 4) << "the paragraph must fill several lines";
        GdiCanvas one(reference.dc(), fonts);
        DrawOneByOne(one, glyphs);
        EXPECT_EQ(CountDifferent(painted.pixels(), reference.pixels()), 0);
    }
}

// The print copy's page file records every text call with its own advances; playback on
// the printer uses them, so they must be the measured ones too.
struct TextRecord {
    int x, y;
    std::vector<int> advances;
};

int CALLBACK CollectText(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM param) {
    auto& out = *reinterpret_cast<std::vector<TextRecord>*>(param);
    if (record->iType != EMR_EXTTEXTOUTW && record->iType != EMR_EXTTEXTOUTA) return 1;
    const auto* text = reinterpret_cast<const EMREXTTEXTOUTW*>(record);
    TextRecord r{text->emrtext.ptlReference.x, text->emrtext.ptlReference.y, {}};
    const auto* dx = reinterpret_cast<const INT*>(reinterpret_cast<const BYTE*>(record) + text->emrtext.offDx);
    r.advances.assign(dx, dx + text->emrtext.nChars);
    out.push_back(std::move(r));
    return 1;
}

TEST(RunPlacementOnGdi, ThePrintCopysPageFileHoldsTheMeasuredPositions) {
    GdiFontSource fonts;
    Surface screen(8, 8);
    GdiCanvas metrics(screen.dc(), fonts);
    Loaded loaded(metrics);
    for (int width : {300, 640}) {
        SCOPED_TRACE("page width " + std::to_string(width));
        TSectionList copy(loaded.doc, PrintCopyTag{});
        copy.Printing = true;
        const int height = copy.LayoutDocument(metrics, 0, width);
        qv::win::gdi::GdiMetafileFactory factory(fonts);
        auto recorder = factory.record({width, height}, "Quorvale", "page", "");
        copy.PageBottom = height;
        copy.Paint(recorder->canvas(), {0, 0, width, height}, 0, 0, width);
        auto page = recorder->finish();
        auto& gdiPage = static_cast<const qv::win::gdi::GdiMetafile&>(*page);

        std::vector<TextRecord> records;
        EnumEnhMetaFile(nullptr, gdiPage.handle(), &CollectText, &records, nullptr);
        std::vector<std::pair<int, int>> recorded;  // where each character starts, in paint order
        for (const TextRecord& r : records) {
            int x = r.x;
            for (int advance : r.advances) {
                recorded.push_back({x, r.y});
                x += advance;
            }
        }
        std::vector<std::pair<int, int>> expected;
        for (const Glyph& g : LaidOutGlyphs(metrics, copy)) expected.push_back({g.x, g.baseline});
        ASSERT_GT(expected.size(), 300u);
        EXPECT_EQ(recorded, expected);
    }
}

}  // namespace
