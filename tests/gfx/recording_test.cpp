/*
 * Checks that recorded drawing can be dumped as text, passed on to a device and replayed with the
 * same pixels. RecordingCanvas wraps a device: drawing calls go into a display list and on to the
 * device, while measurements agree with the device's own. The list can then be replayed onto
 * another canvas, with a frame size mapped to a destination rectangle. Metafiles go through a
 * factory: record a page, draw on its canvas, finish it, then play it scaled into a target.
 */
#include <gtest/gtest.h>

#include "gfx/recording.h"
#include "pixel_helpers.h"

namespace qv::gfx {
namespace {

using testing::At;
using testing::CountChangedOutside;
using testing::CountIn;
using testing::InkBounds;

FontDesc Times(int points, std::uint8_t style = StyleNone) { return testing::Face("Times New Roman", points, style); }

// Draws a little of everything, as a page of the engine would.
void PaintSample(Canvas& c) {
    const Font& f = c.font(Times(12, StyleBold | StyleUnderline));
    // The origin moves the page area 100..160 up to device rows 0..60. It is still set when the
    // function returns; only the clip is undone.
    c.setOrigin({0, 100});
    c.pushClip(Rect{0, 100, 80, 160});
    c.fillRect({0, 100, 80, 110}, PaletteRelative(Rgb(0xFF, 0x80, 0x00)));
    // The quotes and the control character are there for the dump, which has to escape them.
    c.drawText({4, 130}, "Hi \"you\"\x01", f, {colors::Black, colors::Silver, TextAnchor::Baseline, std::nullopt});
    c.drawLine({0, 150}, {40, 150}, Pen{colors::ButtonShadow, 1, PenStyle::Solid});
    const Point tri[] = {{50, 140}, {70, 140}, {60, 155}};
    c.drawPolygon(tri, Pen::none(), Brush::solid(colors::Navy), FillRule::Winding);
    c.drawRectangle({60, 112, 75, 125}, Pen{colors::Black, 2, PenStyle::InsideFrame}, Brush::none());
    c.popClip();
}

TEST(RecordingCanvas, DumpShowsEveryCallCompactly) {
    HeadlessCanvas device({100, 100});
    RecordingCanvas rec(device);
    PaintSample(rec);
    Region region({0, 0, 10, 10});
    region.subtract({0, 0, 10, 5});
    rec.fillRegion(region, colors::Red);
    rec.drawEllipse({1, 2, 3, 4}, Pen{colors::Red, 3, PenStyle::Dash}, Brush::solid(colors::ButtonFace));
    // The bitmaps are temporaries that are gone after this statement, so the recording has to keep
    // for itself what the dump needs from them.
    rec.drawMasked(HeadlessBitmap(PixelBuffer(2, 3)), HeadlessBitmap(PixelBuffer(2, 3)), {0, 0, 2, 3}, {5, 5, 9, 11});
    Palette palette{{colors::Red}};
    rec.selectPalette(&palette);
    rec.selectPalette(nullptr);
    EXPECT_EQ(rec.dump(),
              "origin 0,100\n"
              "clip 0,100,80,160\n"
              "fill 0,100,80,110 pal#FF8000\n"
              "text 4,130 baseline \"Hi \\\"you\\\"\\x01\" Times New Roman/12pt/bu #000000 on #C0C0C0\n"
              "line 0,150 40,150 pen sys16/1/solid\n"
              "polygon 50,140 70,140 60,155 pen none brush #000080 winding\n"
              "rectangle 60,112,75,125 pen #000000/2/insideframe brush none\n"
              "unclip\n"
              "region [0,5,10,10] #FF0000\n"
              "ellipse 1,2,3,4 pen #FF0000/3/dash brush sys15\n"
              "masked 2x3 0,0,2,3 -> 5,5,9,11\n"
              "palette 1\n"
              "palette none\n");
}

TEST(RecordingCanvas, TeeDrawsTheSamePixelsAsTheDeviceAlone) {
    HeadlessCanvas direct({100, 100});
    PaintSample(direct);
    HeadlessCanvas teed({100, 100});
    RecordingCanvas rec(teed);
    PaintSample(rec);
    EXPECT_EQ(teed.pixels(), direct.pixels());
    // Two blank canvases would also be equal; this makes sure the page was really drawn.
    EXPECT_GT(CountIn(direct.pixels(), {0, 0, 100, 100}, colors::Navy), 20);
    // Metrics come from the wrapped device.
    const Font& f = rec.font(Times(12));
    EXPECT_EQ(rec.textWidth(f, "abc"), teed.textWidth(f, "abc"));
    EXPECT_EQ(rec.fitText(f, "abc", 10), teed.fitText(f, "abc", 10));
}

TEST(DisplayList, ReplayAtTheFrameSizeReproducesThePage) {
    HeadlessCanvas direct({100, 100});
    PaintSample(direct);
    HeadlessCanvas device({100, 100});
    RecordingCanvas rec(device);
    PaintSample(rec);
    // A 100x100 frame replayed into a 100x100 rectangle has a scale of 1, so the pixels can be
    // compared exactly.
    HeadlessCanvas replayed({100, 100});
    // The recorded origin (0, 100) is undone by the replay: frame pixel = logical - origin.
    rec.list().replay(replayed, {100, 100}, {0, 0, 100, 100});
    EXPECT_EQ(replayed.pixels(), direct.pixels());
    EXPECT_EQ(replayed.clipBounds(), (Rect{0, 0, 100, 100}));  // clips pushed by the page are gone
}

TEST(DisplayList, BlendedBitmapsKeepTheirAlphaThroughRecordingAndReplay) {
    PixelBuffer image(2, 1);
    image.set(0, 0, 0x80FF0000u);
    image.set(1, 0, 0x00000000u);
    const HeadlessBitmap blend(image, true);
    HeadlessCanvas device({4, 2}, {}, nullptr, colors::Navy);
    RecordingCanvas rec(device);
    rec.drawBlended(blend, {0, 0, 2, 1}, {0, 0, 4, 2});
    // The same pixels without the alpha flag are copied, overwriting the left half of the lower
    // row. The clear black pixel therefore lands at (1, 1) as opaque black, where blending would
    // have kept what was there.
    rec.drawBlended(HeadlessBitmap(image), {0, 0, 2, 1}, {0, 1, 2, 2});
    EXPECT_EQ(rec.dump(), "blended 2x1 0,0,2,1 -> 0,0,4,2\nblended opaque 2x1 0,0,2,1 -> 0,1,2,2\n");
    HeadlessCanvas replayed({4, 2}, {}, nullptr, colors::Navy);
    rec.list().replay(replayed, {4, 2}, {0, 0, 4, 2});
    EXPECT_EQ(replayed.pixels(), device.pixels());
    EXPECT_EQ(replayed.pixels().at(3, 0), PixelFromColor(colors::Navy));  // the clear half
    EXPECT_EQ(replayed.pixels().at(0, 0), 0xFF800040u);                   // half red over navy
    EXPECT_EQ(replayed.pixels().at(1, 1), 0xFF000000u);                   // copied, alpha dropped
}

TEST(HeadlessMetafile, PlaysScaledIntoTheDestinationRectangle) {
    HeadlessMetafileFactory factory;
    auto recorder = factory.record({100, 50}, "Quorvale", "Title", "PRN00001.EMF");
    Canvas& page = recorder->canvas();
    page.setOrigin({0, 1000});  // a later page of a document: its top is document Y 1000
    // Taking off the origin puts this at 10..20 in the frame. In the half-size case below it is
    // then scaled and shifted: 50 + 10 / 2 = 55 and 100 + 10 / 2 = 105.
    page.fillRect({10, 1010, 20, 1020}, colors::Red);
    std::unique_ptr<Metafile> mf = recorder->finish();
    EXPECT_EQ(mf->frameSize(), (Size{100, 50}));
    EXPECT_EQ(mf->creator(), "Quorvale");
    EXPECT_EQ(mf->description(), "Title");

    struct Case {
        Rect dst;
        Rect expected;
    } cases[] = {
        {{0, 0, 100, 50}, {10, 10, 20, 20}},
        {{0, 0, 200, 100}, {20, 20, 40, 40}},
        {{50, 100, 100, 125}, {55, 105, 60, 110}},
    };
    for (const Case& c : cases) {
        HeadlessCanvas target({200, 200});
        target.playMetafile(*mf, c.dst);
        EXPECT_EQ(CountIn(target.pixels(), c.expected, colors::Red), c.expected.width() * c.expected.height());
        EXPECT_EQ(CountChangedOutside(target.pixels(), c.expected, colors::White), 0);
    }
}

TEST(HeadlessMetafile, TextAndPensScaleWithThePage) {
    HeadlessMetafileFactory factory;
    auto recorder = factory.record({200, 100}, "Quorvale", "", "");
    Canvas& page = recorder->canvas();
    page.drawText({10, 10}, "MMMM", page.font(Times(12)),
                  {colors::Black, std::nullopt, TextAnchor::TopLeft, std::nullopt});
    auto mf = recorder->finish();
    // Widths are rounded per character at each font size, so the doubled text is only nearly twice
    // as wide; the tolerances below allow for that.
    HeadlessCanvas normal({400, 200}), doubled({400, 200});
    normal.playMetafile(*mf, {0, 0, 200, 100});
    doubled.playMetafile(*mf, {0, 0, 400, 200});
    Rect a = InkBounds(normal.pixels(), colors::White), b = InkBounds(doubled.pixels(), colors::White);
    // Two empty rectangles would satisfy the three comparisons below.
    ASSERT_FALSE(a.empty());
    EXPECT_NEAR(b.width(), 2 * a.width(), 4);
    EXPECT_NEAR(b.height(), 2 * a.height(), 3);
    EXPECT_NEAR(b.left, 2 * a.left, 2);
}

TEST(HeadlessMetafile, NamedPagesAreKeptAndNestedPlaybackIsRecorded) {
    HeadlessMetafileFactory factory;
    for (int n = 1; n <= 3; ++n) {
        auto r = factory.record({10, 10}, "Quorvale", "Doc", "PRN0000" + std::to_string(n) + ".EMF");
        // The red value carries the page number, so the colour found later tells which page was
        // loaded. The metafile returned by finish is dropped here, yet load finds the page again
        // by its name.
        r->canvas().fillRect({0, 0, 10, 10}, Rgb(n, 0, 0));
        r->finish();
    }
    EXPECT_TRUE(factory.exists("PRN00003.EMF"));
    EXPECT_EQ(factory.load("PRN00004.EMF"), nullptr);
    auto second = factory.load("PRN00002.EMF");
    ASSERT_NE(second, nullptr);
    HeadlessCanvas sheet({20, 10});
    RecordingCanvas rec(sheet);
    // Playback is recorded as one entry and not as the fills inside the page, yet it still reaches
    // the wrapped sheet, in the right half only.
    rec.playMetafile(*second, {10, 0, 20, 10});
    EXPECT_EQ(rec.dump(), "play 10x10 \"Quorvale\" \"Doc\" -> 10,0,20,10\n");
    EXPECT_EQ(At(sheet.pixels(), 15, 5), Rgb(2, 0, 0));
    EXPECT_EQ(At(sheet.pixels(), 5, 5), colors::White);
    EXPECT_TRUE(factory.remove("PRN00002.EMF"));
    EXPECT_FALSE(factory.exists("PRN00002.EMF"));
    // The recorded copy outlives the stored page.
    HeadlessCanvas again({20, 10});
    rec.list().replay(again, {20, 10}, {0, 0, 20, 10});
    EXPECT_EQ(At(again.pixels(), 15, 5), Rgb(2, 0, 0));
}

TEST(HeadlessMetafile, FinishingTwiceIsAnError) {
    HeadlessMetafileFactory factory;
    auto r = factory.record({10, 10}, "a", "b", "");
    r->finish();
    // After the first finish the recorder is spent: both finish and canvas throw, so a page's
    // canvas has to be fetched before that.
    EXPECT_THROW(r->finish(), std::logic_error);
    EXPECT_THROW(r->canvas(), std::logic_error);
}

}  // namespace
}  // namespace qv::gfx
