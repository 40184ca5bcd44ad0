/*
 * Draws on small in-memory canvases and compares the resulting pixels with figures worked out by
 * hand. The usual path is to construct a HeadlessCanvas, set an origin or clip if needed, issue
 * drawing calls, then read the buffer from pixels() through the counting helpers. A count inside
 * the expected area paired with a count of changed pixels outside it shows both gaps and spills.
 * The buffer reference is often taken once and read again after later drawing, so pixels() has to
 * give a live view and not a snapshot.
 */
#include <gtest/gtest.h>

#include "gfx/headless.h"
#include "pixel_helpers.h"

namespace qv::gfx {
namespace {

using testing::At;
using testing::CountChangedOutside;
using testing::CountIn;
using testing::InkBounds;

FontDesc Arial(int points, std::uint8_t style = StyleNone) { return testing::Face("Arial", points, style); }

// A device pixel is the logical one minus the origin, and the clip is shifted the same way. In the
// fourth case the origin (5, 5) turns the fill 10..20 into 5..15 and the clip 15..40 into 10..35,
// and their overlap is 10..15 on both axes.
TEST(HeadlessCanvas, FillsLandInsideTheRectangleAfterOriginAndClip) {
    struct Case {
        Point origin;
        std::optional<Rect> clip;  // logical
        Rect fill;                 // logical
        Rect expected;             // device pixels that change
    } cases[] = {
        {{0, 0}, std::nullopt, {10, 10, 20, 15}, {10, 10, 20, 15}},
        {{0, 100}, std::nullopt, {10, 110, 20, 115}, {10, 10, 20, 15}},  // page origin moved down
        {{0, 0}, Rect{15, 0, 40, 12}, {10, 10, 20, 15}, {15, 10, 20, 12}},
        {{5, 5}, Rect{15, 15, 40, 40}, {10, 10, 20, 20}, {10, 10, 15, 15}},  // clip taken in logical units
        {{0, 0}, std::nullopt, {-5, -5, 3, 3}, {0, 0, 3, 3}},                // off the device
        {{0, 0}, Rect{30, 30, 35, 35}, {10, 10, 20, 15}, {}},
    };
    for (const Case& c : cases) {
        HeadlessCanvas canvas({40, 40});
        canvas.setOrigin(c.origin);
        if (c.clip) canvas.pushClip(*c.clip);
        canvas.fillRect(c.fill, colors::Red);
        const PixelBuffer& px = canvas.pixels();
        // Matching the full area proves there are no gaps and the next check proves there is no
        // spill, so together they fix the exact shape. In the last case the expected area is
        // empty: this line compares 0 with 0 and the next one does the work.
        EXPECT_EQ(CountIn(px, c.expected, colors::Red), c.expected.width() * c.expected.height());
        EXPECT_EQ(CountChangedOutside(px, c.expected, colors::White), 0);
    }
}

TEST(HeadlessCanvas, ClipStackIntersectsAndPops) {
    HeadlessCanvas canvas({50, 50});
    canvas.pushClip(Rect{0, 0, 30, 30});
    canvas.pushClip(Rect{10, 10, 50, 50});
    EXPECT_EQ(canvas.clipBounds(), (Rect{10, 10, 30, 30}));
    canvas.popClip();
    EXPECT_EQ(canvas.clipBounds(), (Rect{0, 0, 30, 30}));
    canvas.popClip();
    canvas.popClip();  // one pop too many is harmless
    EXPECT_EQ(canvas.clipBounds(), (Rect{0, 0, 50, 50}));

    Region withHole({0, 0, 20, 20});
    withHole.subtract({5, 5, 15, 15});
    {
        // The inner block ends the scope, and with it the region clip, before the red pixel is
        // drawn. That pixel at (40, 40) lies outside the 20x20 region and could not appear while
        // the clip was still in force.
        ClipScope scope(canvas, withHole);
        canvas.fillRect({0, 0, 50, 50}, colors::Navy);
    }
    canvas.fillRect({40, 40, 41, 41}, colors::Red);  // the scope ended: no clip now
    const PixelBuffer& px = canvas.pixels();
    EXPECT_EQ(CountIn(px, {0, 0, 50, 50}, colors::Navy), 400 - 100);
    EXPECT_EQ(At(px, 10, 10), colors::White);
    EXPECT_EQ(At(px, 40, 40), colors::Red);
}

TEST(HeadlessCanvas, TextInkStaysInsideItsMeasuredBox) {
    struct Case {
        FontDesc font;
        TextAnchor anchor;
        std::optional<Color> background;
    } cases[] = {
        {Arial(12), TextAnchor::TopLeft, std::nullopt},
        {Arial(12, StyleBold | StyleUnderline), TextAnchor::Baseline, std::nullopt},
        {Arial(20, StyleItalic | StyleStrikeOut), TextAnchor::TopLeft, colors::Silver},
    };
    for (const Case& c : cases) {
        HeadlessCanvas canvas({300, 100});
        const Font& f = canvas.font(c.font);
        const std::string text = "Quorvale text";
        const Point at{20, 40};
        canvas.drawText(at, text, f, {colors::Black, c.background, c.anchor, std::nullopt});
        // For a baseline anchor at.y names the baseline, so the box starts one ascent higher: an
        // ascent of 14 would put the top at 40 - 14 = 26. For TopLeft at.y is already the top.
        const int top = c.anchor == TextAnchor::Baseline ? at.y - f.metrics().ascent : at.y;
        const Rect box{at.x, top, at.x + canvas.textWidth(f, text), top + f.metrics().height};
        const PixelBuffer& px = canvas.pixels();
        EXPECT_GT(CountIn(px, box, colors::Black), 0);
        EXPECT_EQ(CountChangedOutside(px, box, colors::White), 0);
        // Only with a background can the box be compared exactly. Bare glyphs need not touch the
        // edges of their cells, so the other cases just ask for some ink inside and none outside.
        if (c.background) {
            Rect ink = InkBounds(px, colors::White);
            EXPECT_EQ(ink, box);  // the opaque background covers exactly the text cells
        }
    }
}

TEST(HeadlessCanvas, TextClipRectangleCutsGlyphs) {
    HeadlessCanvas canvas({200, 50});
    const Font& f = canvas.font(Arial(12));
    canvas.drawText({0, 0}, "WWWWWWWWWW", f, {colors::Black, std::nullopt, TextAnchor::TopLeft, Rect{0, 0, 25, 50}});
    EXPECT_LE(InkBounds(canvas.pixels(), colors::White).right, 25);
    // Guards the check above, which a blank canvas would pass because InkBounds then returns an
    // empty rectangle.
    EXPECT_GT(CountIn(canvas.pixels(), {0, 0, 25, 50}, colors::Black), 0);
}

TEST(HeadlessCanvas, LinesAndRectanglesFollowThePlatformPixelRules) {
    HeadlessCanvas canvas({40, 40});
    canvas.drawLine({2, 2}, {10, 2}, Pen{colors::Red});
    const PixelBuffer& px = canvas.pixels();
    EXPECT_EQ(CountIn(px, {2, 2, 10, 3}, colors::Red), 8);
    EXPECT_EQ(At(px, 10, 2), colors::White);  // the end point is left out

    // InsideFrame keeps the two pen pixels within the box: columns 10, 11 and 18, 19 are frame, so
    // the brush is left with 12..18 on both axes, 6 * 6 = 36 pixels. Column 20 is the exclusive
    // edge and stays white.
    canvas.drawRectangle({10, 10, 20, 20}, Pen{colors::Black, 2, PenStyle::InsideFrame}, Brush::solid(colors::Red));
    EXPECT_EQ(At(px, 10, 10), colors::Black);
    EXPECT_EQ(At(px, 19, 19), colors::Black);
    EXPECT_EQ(At(px, 11, 15), colors::Black);
    EXPECT_EQ(At(px, 12, 12), colors::Red);
    EXPECT_EQ(At(px, 20, 15), colors::White);
    EXPECT_EQ(CountIn(px, {12, 12, 18, 18}, colors::Red), 36);

    canvas.drawRectangle({25, 25, 30, 30}, Pen::none(), Brush::solid(colors::Navy));
    EXPECT_EQ(CountIn(px, {25, 25, 30, 30}, colors::Navy), 16);  // without a pen: one row and column less

    Point line[] = {{0, 35}, {39, 35}};
    canvas.drawPolyline(line, Pen{colors::Black, 1, PenStyle::Dot});
    // The row holds 39 candidate pixels. The loose limits leave the exact dot pattern open and
    // rule out a line that is nearly empty or drawn solid, which would count 39.
    int dots = CountIn(px, {0, 35, 39, 36}, colors::Black);
    EXPECT_GT(dots, 10);
    EXPECT_LT(dots, 30);
}

TEST(HeadlessCanvas, PolygonFillRulesAndEllipses) {
    // A five-pointed star drawn in one stroke: its centre is inside by the winding rule
    // and outside by the alternate rule.
    const Point star[] = {{50, 5}, {79, 95}, {2, 40}, {98, 40}, {21, 95}};
    for (FillRule rule : {FillRule::Alternate, FillRule::Winding}) {
        HeadlessCanvas canvas({100, 100});
        canvas.drawPolygon(star, Pen::none(), Brush::solid(colors::Red), rule);
        const PixelBuffer& px = canvas.pixels();
        EXPECT_EQ(At(px, 50, 55) == colors::Red, rule == FillRule::Winding);
        EXPECT_EQ(At(px, 50, 15), colors::Red);  // the top point
        EXPECT_EQ(At(px, 5, 90), colors::White);
    }
    HeadlessCanvas canvas({40, 40});
    canvas.drawEllipse({10, 10, 30, 30}, Pen{colors::Black}, Brush::solid(colors::Red));
    const PixelBuffer& px = canvas.pixels();
    EXPECT_EQ(At(px, 20, 20), colors::Red);
    EXPECT_EQ(At(px, 10, 20), colors::Black);
    EXPECT_EQ(At(px, 11, 11), colors::White);  // corner of the box, outside the circle
    EXPECT_EQ(CountChangedOutside(px, {10, 10, 30, 30}, colors::White), 0);
}

TEST(HeadlessCanvas, BitmapsStretchAndCombine) {
    PixelBuffer two(2, 2);
    two.set(0, 0, PixelFromColor(colors::Red));
    two.set(1, 0, PixelFromColor(colors::Blue));
    two.set(0, 1, PixelFromColor(colors::Black));
    two.set(1, 1, PixelFromColor(colors::White));
    HeadlessBitmap bitmap(two);
    HeadlessCanvas canvas({10, 10});
    canvas.drawBitmap(bitmap, {0, 0, 2, 2}, {2, 2, 6, 6}, RasterOp::Copy);
    const PixelBuffer& px = canvas.pixels();
    EXPECT_EQ(CountIn(px, {2, 2, 4, 4}, colors::Red), 4);
    EXPECT_EQ(CountIn(px, {4, 2, 6, 4}, colors::Blue), 4);
    EXPECT_EQ(CountIn(px, {2, 4, 4, 6}, colors::Black), 4);
    EXPECT_EQ(CountChangedOutside(px, {2, 2, 6, 6}, colors::White), 0);

    struct Op {
        RasterOp op;
        Color expected;
    } ops[] = {
        {RasterOp::Copy, Rgb(0x0F, 0xF0, 0x33)},
        {RasterOp::And, Rgb(0x0F & 0x3C, 0xF0 & 0x3C, 0x33 & 0x3C)},
        {RasterOp::Or, Rgb(0x0F | 0x3C, 0xF0 | 0x3C, 0x33 | 0x3C)},
        {RasterOp::Xor, Rgb(0x0F ^ 0x3C, 0xF0 ^ 0x3C, 0x33 ^ 0x3C)},
    };
    for (const Op& o : ops) {
        // The fourth argument is the background, which serves here as the destination operand
        // 0x3C. Each operation gets a new canvas so that it does not combine with the previous
        // result. For the red channel And gives 0x0F & 0x3C = 0x0C, Or gives 0x3F and Xor gives
        // 0x33.
        HeadlessCanvas c({1, 1}, {}, nullptr, Rgb(0x3C, 0x3C, 0x3C));
        HeadlessBitmap one(PixelBuffer(1, 1, PixelFromColor(Rgb(0x0F, 0xF0, 0x33))));
        c.drawBitmap(one, {0, 0, 1, 1}, {0, 0, 1, 1}, o.op);
        EXPECT_EQ(At(c.pixels(), 0, 0), o.expected) << static_cast<int>(o.op);
    }
}

TEST(HeadlessCanvas, MaskedBlitLeavesTransparentPixelsUntouched) {
    PixelBuffer image(4, 4, PixelFromColor(colors::Red));
    PixelBuffer keyed = image;
    keyed.fill({0, 0, 2, 4}, PixelFromColor(colors::Blue));  // the left half is the key colour
    HeadlessBitmap picture(keyed);
    // The mask is white where the key colour stood, and white lets the destination show through.
    // The picture keeps its blue pixels, so a mask applied the wrong way round would put blue on
    // the left and leave silver on the right.
    HeadlessBitmap mask(keyed.maskWhereColor(colors::Blue));
    HeadlessCanvas canvas({8, 8}, {}, nullptr, colors::Silver);
    canvas.drawMasked(picture, mask, {0, 0, 4, 4}, {0, 0, 8, 8});  // stretched twice
    const PixelBuffer& px = canvas.pixels();
    EXPECT_EQ(CountIn(px, {0, 0, 4, 8}, colors::Silver), 32);
    EXPECT_EQ(CountIn(px, {4, 0, 8, 8}, colors::Red), 32);
}

TEST(HeadlessCanvas, BlendedBitmapsMixWithTheDestinationAndPrintersCut) {
    // Opaque red, clear, a quarter, half and three quarters of blue.
    PixelBuffer image(5, 1);
    const Pixel row[] = {0xFFFF0000u, 0x00FF0000u, 0x400000FFu, 0x800000FFu, 0xC00000FFu};
    for (int x = 0; x < 5; ++x) image.set(x, 0, row[x]);
    // Both bitmaps hold the same pixels and differ only in the alpha flag. The table below keeps
    // references to them, so they must live as long as it does.
    const HeadlessBitmap blend(image, true), plain(image);
    struct Case {
        const char* what;
        const Bitmap& bitmap;
        bool printing;
        Pixel expected[5];
    } cases[] = {
        {"blended on a screen", blend, false, {0xFFFF0000u, 0xFFFFFFFFu, 0xFFBFBFFFu, 0xFF7F7FFFu, 0xFF3F3FFFu}},
        {"cut at half on a printer", blend, true, {0xFFFF0000u, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFF0000FFu, 0xFF0000FFu}},
        {"a bitmap without alpha is copied",
         plain,
         false,
         {0xFFFF0000u, 0xFFFF0000u, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu}},
    };
    for (const Case& c : cases) {
        DeviceCaps caps;
        // Printing is the one capability that varies. On a screen, blue at alpha 0x40 over white
        // gives red and green (255 * 191 + 127) / 255 = 191 = 0xBF. On a printer the same pixel
        // falls below half and leaves white, while 0x80 already counts as opaque.
        caps.printing = c.printing;
        HeadlessCanvas canvas({10, 2}, caps, nullptr, colors::White);
        canvas.drawBlended(c.bitmap, {0, 0, 5, 1}, {0, 0, 10, 2});  // stretched twice each way
        for (int x = 0; x < 10; ++x)
            for (int y = 0; y < 2; ++y)
                EXPECT_EQ(canvas.pixels().at(x, y), c.expected[x / 2]) << c.what << " at " << x << "," << y;
    }
}

// Coordinates from damaged documents: far-away shapes are clipped, never walked pixel by
// pixel across the number range, and no arithmetic overflows (the sanitizer run checks).
TEST(HeadlessCanvas, ExtremeCoordinatesAreClippedNotWalked) {
    // Close to the int limit of 2147483647, so one such value fits but a width of Big - (-Big) =
    // 4000000000 does not. Differences between these coordinates need a wider type or clipping
    // first.
    constexpr int Big = 2000000000;
    HeadlessCanvas canvas({20, 20});
    canvas.setOrigin({-Big, Big});
    canvas.setOrigin({0, 0});
    canvas.drawLine({-Big, 5}, {Big, 5}, Pen{colors::Red});
    const PixelBuffer& px = canvas.pixels();
    EXPECT_EQ(CountIn(px, {0, 5, 20, 6}, colors::Red), 20);
    canvas.drawLine({-Big, -Big}, {Big, Big}, Pen{colors::Navy, 3, PenStyle::Solid});
    EXPECT_EQ(At(px, 10, 10), colors::Navy);
    canvas.fillRect({-Big, 15, Big, 16}, colors::Black);
    EXPECT_EQ(CountIn(px, {0, 15, 20, 16}, colors::Black), 20);
    const Point huge[] = {{-Big, -Big}, {Big, -Big}, {Big, Big}, {-Big, Big}};
    canvas.drawPolygon(huge, Pen::none(), Brush::solid(colors::Silver), FillRule::Winding);
    EXPECT_EQ(CountIn(px, {0, 0, 20, 20}, colors::Silver), 400);
    // These two outlines and the two texts below have no pixel check of their own: the test asks
    // that the calls come back without overflow. What they leave on the canvas does not matter,
    // because the stretched bitmap is then drawn over all of it.
    canvas.drawEllipse({-Big, -Big, Big, Big}, Pen{colors::Red, 1000000, PenStyle::Solid}, Brush::none());
    canvas.drawRectangle({-Big, -Big, Big, Big}, Pen{colors::Red, Big, PenStyle::Solid}, Brush::none());
    canvas.drawText({Big, Big}, "far away", canvas.font(FontDesc{"Arial", 12}), {});
    canvas.drawText({-Big, 0}, std::string(100000, 'W'), canvas.font(FontDesc{"Arial", 12}), {});
    HeadlessBitmap one(PixelBuffer(1, 1, PixelFromColor(colors::Blue)));
    canvas.drawBitmap(one, {0, 0, 1, 1}, {-Big, -Big, Big, Big}, RasterOp::Copy);
    EXPECT_EQ(At(px, 3, 3), colors::Blue);
    // The hole at 0..10 keeps the blue left by the bitmap, so the two checks below depend on the
    // bitmap having been drawn first.
    Region r({-Big, -Big, Big, Big});
    r.subtract({0, 0, 10, 10});
    canvas.fillRegion(r, colors::Red);
    EXPECT_EQ(At(px, 15, 15), colors::Red);
    EXPECT_EQ(At(px, 5, 5), colors::Blue);
}

TEST(HeadlessCanvas, DeviceFactsAndColours) {
    DeviceCaps mono;
    mono.bitsPerPixel = 1;
    mono.printing = true;
    HeadlessCanvas printer({10, 10}, mono);
    EXPECT_TRUE(printer.caps().monochrome());
    EXPECT_TRUE(printer.caps().printing);
    EXPECT_EQ(printer.caps().size, (Size{10, 10}));
    EXPECT_FALSE(HeadlessCanvas({1, 1}).caps().monochrome());
    EXPECT_EQ(printer.resolve(colors::ButtonFace), colors::Silver);
    EXPECT_EQ(printer.resolve(colors::Window), colors::White);
    EXPECT_EQ(printer.resolve(PaletteRelative(Rgb(1, 2, 3))), Rgb(1, 2, 3));
    // The device reports one bit per pixel, yet the buffer keeps the resolved gray: the fill is
    // not reduced to black or white.
    printer.fillRect({0, 0, 10, 10}, colors::ButtonShadow);
    EXPECT_EQ(At(printer.pixels(), 5, 5), colors::Gray);
    Palette palette{{colors::Red, colors::Blue}};
    {
        PaletteScope scope(printer, &palette);
        EXPECT_EQ(printer.palette(), &palette);
    }
    EXPECT_EQ(printer.palette(), nullptr);
}

}  // namespace
}  // namespace qv::gfx
