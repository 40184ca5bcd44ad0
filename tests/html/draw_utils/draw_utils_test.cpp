/*
 * Checks drawing code by recording it instead of looking at pixels. Each frame test puts a
 * recording canvas over a headless device, makes one call and compares the canvas's text dump with
 * an exact string, so the order, coordinates, pens and fills all count. The wrapping test reads
 * the recorded entries back as lines through a helper, and the width test needs only headless
 * metrics. Expected positions are computed from the font's own height and widths, so they do not
 * depend on particular font sizes.
 */
#include "html/paint/draw_utils.h"
#include "html/layout/fonts.h"
#include "html/markup/colors.h"

#include "gfx/headless.h"
#include "gfx/recording.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace qv::html;
namespace gfx = qv::gfx;

// One bit per pixel stands for a monochrome device and 32 for a colour one; printing is a separate
// flag, so the tests can combine the two freely.
gfx::DeviceCaps Caps(bool monochrome, bool printing = false) {
    gfx::DeviceCaps caps;
    caps.bitsPerPixel = monochrome ? 1 : 32;
    caps.printing = printing;
    return caps;
}

TEST(FormControlFrame, EdgesByRaisedAndDevice) {
    struct Case {
        bool monochrome;
        bool raised;
        const char* expected;
    };
    // The frame is asked for as 10,10 to 50,30 but drawn to 49,29, because right and bottom are
    // exclusive here. Raising swaps the two pens between the upper-left and lower-right edges; the
    // monochrome case uses a black pen of width 1 on both instead of width 2.
    const Case cases[] = {
        {false, false,
         "fill 10,10,49,29 #FFFFFF\n"
         "polyline 10,29 10,10 49,10 pen sys16/2/insideframe\n"
         "polyline 49,10 49,29 10,29 pen #C0C0C0/2/insideframe\n"},
        {false, true,
         "fill 10,10,49,29 #FFFFFF\n"
         "polyline 10,29 10,10 49,10 pen #C0C0C0/2/insideframe\n"
         "polyline 49,10 49,29 10,29 pen sys16/2/insideframe\n"},
        {true, true,
         "fill 10,10,49,29 #FFFFFF\n"
         "polyline 10,29 10,10 49,10 pen #000000/1/insideframe\n"
         "polyline 49,10 49,29 10,29 pen #000000/1/insideframe\n"},
    };
    for (const auto& c : cases) {
        gfx::HeadlessCanvas device({100, 100}, Caps(c.monochrome));
        gfx::RecordingCanvas canvas(device);
        DrawFormControlFrame(canvas, 10, 10, 50, 30, c.raised);
        EXPECT_EQ(canvas.dump(), c.expected) << "mono " << c.monochrome << " raised " << c.raised;
    }
}

// Here the corners are used as given: 5,6 to 40,30 is drawn to 40 and 30, unlike the form control
// frame, which stops one pixel short.
TEST(ThreeDFrame, LightEdgesAreNeverWhiteOnWhite) {
    struct Case {
        const char* name;
        TFrameBackground list;
        bool monochrome;
        bool raised;
        const char* upper;  // left and top edges
        const char* lower;  // right and bottom edges
    };
    // The light edge is sys20 on navy but #C0C0C0 where the background is white, is the window
    // colour or is printed in colour. The first case adds the palette flag to white, which must
    // still count as white. Black pens need both printing and a 1-bit device; either alone is not
    // enough.
    const Case cases[] = {
        {"sunken on white", {false, gfx::colors::White | kPaletteRelative}, false, false, "sys16", "#C0C0C0"},
        {"raised on white", {false, gfx::colors::White}, false, true, "#C0C0C0", "sys16"},
        {"raised on the window colour", {false, gfx::colors::Window}, false, true, "#C0C0C0", "sys16"},
        {"raised on navy", {false, gfx::colors::Navy}, false, true, "sys20", "sys16"},
        {"sunken on navy", {false, gfx::colors::Navy}, false, false, "sys16", "sys20"},
        {"printed in colour counts as light", {true, gfx::colors::Navy}, false, true, "#C0C0C0", "sys16"},
        {"printed on a 1-bit device", {true, gfx::colors::Navy}, true, false, "#000000", "#000000"},
        {"a 1-bit screen is not monochrome drawing", {false, gfx::colors::Navy}, true, false, "sys16", "sys20"},
    };
    for (const auto& c : cases) {
        // The device's printing flag follows the list's, so the two agree in every case.
        gfx::HeadlessCanvas device({100, 100}, Caps(c.monochrome, c.list.Printing));
        gfx::RecordingCanvas canvas(device);
        Draw3DFrame(c.list, canvas, 5, 6, 40, 30, c.raised);
        const std::string expected = std::string("polyline 5,30 5,6 40,6 pen ") + c.upper +
                                     "/1/solid\npolyline 40,6 40,30 5,30 pen " + c.lower + "/1/solid\n";
        EXPECT_EQ(canvas.dump(), expected) << c.name;
    }
}

struct Line {
    std::string text;
    int x, y;
};

// Draws one text into the box and returns what was recorded, one entry per line with its first
// point. The checks inside are EXPECT because gtest's ASSERT macros return without a value and so
// cannot be used in a function that returns a vector.
std::vector<Line> Wrapped(gfx::RecordingCanvas& canvas, const gfx::Font& font, const gfx::Rect& box,
                          const std::string& text) {
    // Without this, entries from an earlier call on the same canvas would be counted as lines of
    // this one.
    canvas.clear();
    DrawWrappedText(canvas, font, gfx::colors::Black, box.left, box.top, box.right, box.bottom, text);
    std::vector<Line> lines;
    for (const auto& e : canvas.list().entries()) {
        EXPECT_EQ(e.op, gfx::DisplayOp::Text);
        EXPECT_TRUE(e.textDraw.clip && *e.textDraw.clip == box) << "every line is clipped to the box";
        lines.push_back({e.text, e.points.at(0).x, e.points.at(0).y});
    }
    return lines;
}

TEST(WrappedText, BreaksAtBlanksAndStopsAtTheBottom) {
    gfx::HeadlessCanvas device({300, 300});
    gfx::RecordingCanvas canvas(device);
    const gfx::Font& font = canvas.font({kAltTextFace, kAltTextPoints});
    const int lh = font.metrics().height;
    // The width includes the trailing blank, so a box this wide holds "alpha beta " exactly and
    // "gamma" has to wrap.
    const int w = canvas.textWidth(font, "alpha beta ");

    // Leading blanks vanish, runs of blanks shrink to one, and each word keeps one blank after it.
    // The box starts at 10,20, so the second line must stand at 20 plus one line height.
    auto lines = Wrapped(canvas, font, {10, 20, 10 + w, 20 + 10 * lh}, "  alpha   beta gamma ");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "alpha beta ");
    EXPECT_EQ(lines[0].x, 10);
    EXPECT_EQ(lines[0].y, 20);
    EXPECT_EQ(lines[1].text, "gamma ");
    EXPECT_EQ(lines[1].y, 20 + lh);

    // A word wider than the box stands alone on its line, clipped.
    lines = Wrapped(canvas, font, {0, 0, w, 10 * lh}, "a incomprehensibilities b");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "a ");
    EXPECT_EQ(lines[1].text, "incomprehensibilities ");
    EXPECT_EQ(lines[2].text, "b ");
    EXPECT_EQ(lines[2].y, 2 * lh);

    // Room for two lines: the third is not drawn; room for none: nothing is.
    lines = Wrapped(canvas, font, {0, 0, w, 2 * lh + lh / 2}, "one two three four five six seven eight");
    EXPECT_EQ(lines.size(), 2u);
    for (const auto& l : lines) EXPECT_LE(l.y + lh, 2 * lh + lh / 2);
    // One pixel less than a line height already leaves no room for the first line.
    EXPECT_TRUE(Wrapped(canvas, font, {0, 0, w, lh - 1}, "one").empty());
    EXPECT_TRUE(Wrapped(canvas, font, {0, 0, w, 100}, "   ").empty());
}

TEST(TextWidth, CountsOnlyTheFirstCharacters) {
    gfx::HeadlessMetrics metrics;
    const gfx::Font& font = metrics.font({"Arial", 10});
    // The count limits the characters measured: 3 of "abcdef" measures "abc", 10 of "abc" stops at
    // the end of the text, and zero or a negative count gives width 0.
    EXPECT_EQ(TextWidth(metrics, font, "abcdef", 3), metrics.textWidth(font, "abc"));
    EXPECT_EQ(TextWidth(metrics, font, "abc", 10), metrics.textWidth(font, "abc"));
    EXPECT_EQ(TextWidth(metrics, font, "abc", 0), 0);
    EXPECT_EQ(TextWidth(metrics, font, "abc", -4), 0);
}

}  // namespace
