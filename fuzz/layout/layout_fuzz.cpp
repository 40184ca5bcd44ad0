// Documents built from arbitrary bytes (each byte picks a building step, the next ones its
// arguments: text, fonts, links, breaks with CLEAR, lists, pre-formatted lines, rules,
// images and controls of any size and placement, tables with hostile attributes, nesting),
// then laid out at two widths, painted on screen and paged as for printing, hit-tested and
// searched. Everything must stay in bounds: positions cover every character once, painting
// the pages ends, and no step crashes or trips the sanitizers.
#include "gfx/headless.h"
#include "gfx/recording.h"
#include "html/paint/paged_render.h"
#include "model_builder.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace qv::html;
using namespace qv::html::testing;
namespace gfx = qv::gfx;

namespace {

struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool more() const { return at < size; }
    std::uint8_t byte() { return at < size ? data[at++] : 0; }
    int number() { return byte() & 15; }
    std::string value() {
        static const char* const kValues[] = {"0",   "1",          "2",       "-5",        "3", "50",
                                              "200", "100000",     "1000000", "999999999", "7", "30%",
                                              "70%", "999999999%", "-30",     "1000"};
        return kValues[byte() & 15];
    }
    std::string text() {
        static const char* const kWords[] = {
            "a", "word ", " ", "longerwordwithoutspaces", "  ", "\xA0", "\4", "\2", "x y z ", "\t", "W", "iii "};
        std::string s;
        int n = byte() & 7;
        for (int i = 0; i <= n; ++i) s += kWords[byte() % 12];
        return s;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    gfx::HeadlessMetrics metrics;
    TSectionList doc(metrics);
    doc.FontName = (size > 0 && data[0] & 1) ? "Courier New" : "Times New Roman";
    Reader in{data, size};
    {
        ModelBuilder b(doc);
        int steps = 0;
        while (in.more() && ++steps < 400) {
            switch (in.byte() % 22) {
                case 0:
                case 1:
                case 2: b.Text(in.text()); break;
                case 3: b.Paragraph(in.byte() % 4); break;
                case 4: b.Break(in.byte() & 1 ? "all" : in.byte() & 1 ? "left" : "right"); break;
                case 5: b.Font(in.byte() & 1 ? "Arial" : "Courier New", 4 + in.byte() % 30, in.byte() & 15); break;
                case 6: b.Link("u" + std::to_string(in.byte())); break;
                case 7: b.EndLink(); break;
                case 8: b.OpenList("*d1aAiI"[in.byte() % 7], in.number() - 3, in.byte() & 1); break;
                case 9: b.Item(); break;
                case 10: b.CloseList(); break;
                case 11: b.Pre({in.text(), "", in.text()}); break;
                case 12: b.Rule(Attrs({{attrSize, in.value()}, {attrWidth, in.value()}})); break;
                case 13: {
                    auto& image = b.Image(in.byte() % 120, in.byte() % 120,
                                          static_cast<ImagePlacement>(in.byte() % 5));
                    image.PercentWidth = in.byte() & 1 ? in.byte() % 120 : 0;
                    image.SideSpace = in.byte() % 21;
                    break;
                }
                case 14: b.Control(in.byte() % 80, in.byte() % 40, in.byte() & 1); break;
                case 15:
                    b.Table(Attrs({{attrBorder, in.value()},
                                   {attrCellpadding, in.value()},
                                   {attrCellspacing, in.value()},
                                   {attrWidth, in.value()},
                                   {attrAlign, in.byte() & 1 ? "left" : "center"}}));
                    break;
                case 16:
                    if (b.Depth()) b.Row();
                    break;
                case 17:
                    if (b.Depth())
                        b.Cell(Attrs({{attrColspan, in.value()},
                                      {attrRowspan, in.value()},
                                      {attrWidth, in.value()},
                                      {attrHeight, in.value()}}),
                               in.byte() % 3);
                    break;
                case 18:
                    if (b.Depth()) b.Caption(in.byte() & 1);
                    break;
                case 19:
                    if (b.Depth()) b.EndTable();
                    break;
                case 20: b.PageBreak(); break;
                case 21: b.Heading(1 + in.byte() % 7, in.text()); break;
            }
        }
        b.Finish();
    }
    for (int width : {300, 41}) {
        int height = doc.LayoutDocument(metrics, 8, width);
        if (height < 0) std::abort();
    }
    // Every position belongs to exactly one character.
    for (int p = 0; p < doc.PosCount; ++p) {
        char ch = 0;
        TSection* block = nullptr;
        if (!doc.CharAt(p, ch, block)) std::abort();
    }
    gfx::HeadlessCanvas target({320, 200});
    gfx::RecordingCanvas canvas(target);
    doc.SelStart = 1;
    doc.SelEnd = doc.PosCount / 2 + 1;
    doc.Paint(canvas, {0, 0, 320, 200}, 8, 8, 2000);
    (void)doc.SelectionLength();
    for (int y = -5; y < 300; y += 37)
        for (int x = -5; x < 330; x += 41) {
            LinkHit hit;
            doc.LinkAt(metrics, x, y, hit);
            CaretInfo caret;
            int pos = doc.PositionAt(metrics, x, y, caret);
            gfx::Point at;
            if (pos >= 0) doc.PositionToPoint(metrics, pos, at);
        }
    (void)doc.FindText(0, "word", false);
    // Paged: every page ends below where it started, and the pages run out.
    gfx::HeadlessMetafileFactory pages;
    PageSetup setup;
    setup.Width = 300;
    setup.Height = 120;
    setup.Folder = "F:\\";
    setup.ToPage = 10000;
    const PagedResult paged = PagedRenderer(pages).Render(doc, setup);
    if (paged.Truncated) std::abort();
    // A document of no height still makes its one (empty) page.
    for (const PageBox& box : paged.Pages)
        if (box.Bottom <= box.Top && paged.DocumentHeight > 0) std::abort();
    return 0;
}
