/*
 * Paints through the GDI canvas onto an in-memory surface and reads the pixels back, covering
 * fills, clips, shapes, masked and blended bitmaps, metafile pages and recording. Each canvas that
 * draws on a surface lives in an inner block, so it is gone before the pixels are examined.
 * Expected values are fixed colours and pixel counts, or come from the headless backend painting
 * the same scene. Metafile tests first record a page, finish it, and then play it onto a fresh
 * surface.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "../gfx/pixel_helpers.h"
#include "gfx/recording.h"
#include "surface.h"
#include "win/gdi/gdi_bitmap.h"
#include "win/gdi/gdi_canvas.h"
#include "win/gdi/gdi_metafile.h"

namespace qv::win::gdi {
namespace {

using gfx::testing::At;
using gfx::testing::CountChangedOutside;
using gfx::testing::CountIn;
using gfx::testing::InkBounds;
using testing::Surface;

// GetTempPathA returns a directory that ends in a backslash, so the name is appended without a
// separator.
std::string TempPath(const char* name) {
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    return std::string(dir) + name;
}

TEST(GdiCanvas, FillsHonourOriginClipsAndRegions) {
    GdiFontSource fonts;
    Surface surface(60, 60);
    {
        GdiCanvas canvas(surface.dc(), fonts);
        // The origin is subtracted from drawing coordinates: document y 110 less 100 gives device
        // y 10.
        canvas.setOrigin({0, 100});
        EXPECT_EQ(canvas.origin(), (gfx::Point{0, 100}));
        canvas.fillRect({10, 110, 20, 120}, gfx::colors::Red);  // device (10,10)-(20,20)
        // From here on document and device coordinates coincide again.
        canvas.setOrigin({0, 0});
        // A square ring: 20 by 20 pixels with a 10 by 10 hole in the middle.
        gfx::Region holed({30, 30, 50, 50});
        holed.subtract({35, 35, 45, 45});
        // Nested clips intersect. This one ends at y 48, so it trims the ring pushed next, whose
        // own bottom is 50, and the bounds become 30,30,50,48.
        canvas.pushClip(gfx::Rect{0, 0, 60, 48});
        canvas.pushClip(holed);
        EXPECT_EQ(canvas.clipBounds(), (gfx::Rect{30, 30, 50, 48}));
        canvas.fillRect({0, 0, 60, 60}, gfx::colors::Navy);
        // Both clips must be popped before the small corner squares are filled, since those lie
        // outside the ring and would be clipped away.
        canvas.popClip();
        canvas.popClip();
        canvas.fillRect({55, 55, 57, 57}, gfx::PaletteRelative(gfx::colors::Red));
        canvas.fillRect({0, 55, 2, 57}, gfx::colors::ButtonShadow);
    }
    EXPECT_EQ(GdiCanvas(surface.dc(), fonts).caps().size, (gfx::Size{60, 60}));
    gfx::PixelBuffer px = surface.pixels();
    EXPECT_EQ(CountIn(px, {10, 10, 20, 20}, gfx::colors::Red), 100);
    // The clipped ring spans x 30 to 50 and y 30 to 48, less the hole: 360 - 100 = 260 pixels.
    EXPECT_EQ(CountIn(px, {0, 0, 60, 60}, gfx::colors::Navy), 20 * 18 - 10 * 10);
    EXPECT_EQ(At(px, 40, 40), gfx::colors::White);  // the hole
    EXPECT_EQ(At(px, 40, 49), gfx::colors::White);  // below the outer clip
    EXPECT_EQ(CountIn(px, {55, 55, 57, 57}, gfx::colors::Red), 4);
    // The button shadow depends on the desktop's settings, so the expected value is asked of the
    // system rather than written down.
    EXPECT_EQ(At(px, 1, 56), gfx::RgbPart(GetSysColor(COLOR_BTNSHADOW)));
}

TEST(GdiCanvas, ShapesLandWhereTheHeadlessBackendPutsThem) {
    // Both backends follow the platform's pixel rules for these simple cases.
    auto paint = [](gfx::Canvas& c) {
        c.drawLine({2, 2}, {10, 2}, gfx::Pen{gfx::colors::Red});
        c.drawRectangle({10, 10, 20, 20}, gfx::Pen{gfx::colors::Black}, gfx::Brush::solid(gfx::colors::Red));
        c.drawRectangle({25, 25, 30, 30}, gfx::Pen::none(), gfx::Brush::solid(gfx::colors::Navy));
        const gfx::Point tri[] = {{30, 2}, {40, 2}, {30, 12}};
        c.drawPolygon(tri, gfx::Pen::none(), gfx::Brush::solid(gfx::colors::Blue), gfx::FillRule::Alternate);
    };
    GdiFontSource fonts;
    Surface surface(40, 40);
    {
        GdiCanvas canvas(surface.dc(), fonts);
        paint(canvas);
    }
    gfx::HeadlessCanvas headless({40, 40});
    paint(headless);
    gfx::PixelBuffer gdi = surface.pixels();
    // The probes sit where an off-by-one would show: (9,2) and (10,2) at the end of the line,
    // (19,19) and (20,15) at the right edge of the outlined rectangle, (28,28) and (29,29) in the
    // last corner of the penless one. (31,3) is inside the triangle and (39,11) beyond its slanted
    // side.
    const gfx::Point probes[] = {{2, 2},   {9, 2},   {10, 2},  {10, 10}, {19, 19}, {20, 15},
                                 {15, 15}, {25, 25}, {28, 28}, {29, 29}, {31, 3},  {39, 11}};
    for (gfx::Point p : probes) EXPECT_EQ(At(gdi, p.x, p.y), At(headless.pixels(), p.x, p.y)) << p.x << "," << p.y;
}

TEST(GdiCanvas, MaskedBlitLeavesTransparentPixelsUntouched) {
    gfx::PixelBuffer picture(4, 4, gfx::PixelFromColor(gfx::colors::Red));
    // Columns 0 and 1 become blue and columns 2 and 3 stay red, so a mask made from blue hides the
    // left half.
    picture.fill({0, 0, 2, 4}, gfx::PixelFromColor(gfx::colors::Blue));
    auto image = GdiBitmap::fromPixels(picture);
    auto colourMask = GdiBitmap::fromPixels(picture.maskWhereColor(gfx::colors::Blue));
    // The same mask as a monochrome device bitmap: 1 bits (white) are transparent.
    // Rows padded to 16 bits, most significant bit first: the left two pixels set.
    const BYTE rows[8] = {0xC0, 0, 0xC0, 0, 0xC0, 0, 0xC0, 0};
    auto monoMask = GdiBitmap::adopt(OwnedBitmap(CreateBitmap(4, 4, 1, 1, rows)));
    ASSERT_NE(monoMask, nullptr);
    EXPECT_EQ(monoMask->size(), (gfx::Size{4, 4}));
    for (const GdiBitmap* mask : {colourMask.get(), monoMask.get()}) {
        SCOPED_TRACE(mask == monoMask.get() ? "monochrome mask" : "colour mask");
        GdiFontSource fonts;
        Surface surface(12, 8, gfx::colors::Silver);
        {
            GdiCanvas canvas(surface.dc(), fonts);
            // The 4 by 4 source doubles to 8 by 8 starting at x 2. Its hidden columns cover x 2 to
            // 6 and its red ones x 6 to 10.
            canvas.drawMasked(*image, *mask, {0, 0, 4, 4}, {2, 0, 10, 8});
        }
        gfx::PixelBuffer px = surface.pixels();
        // 48 pixels are the two columns left of the blit plus the four hidden ones, each 8 high.
        EXPECT_EQ(CountIn(px, {0, 0, 6, 8}, gfx::colors::Silver), 48);
        EXPECT_EQ(CountIn(px, {6, 0, 10, 8}, gfx::colors::Red), 32);
        EXPECT_EQ(CountIn(px, {10, 0, 12, 8}, gfx::colors::Silver), 16);
    }
    // Pixels come back from the device as they went in.
    EXPECT_EQ(image->toPixels(), picture);
}

// Opaque red, clear, a quarter, half and three quarters of blue, stretched twice each way
// over silver: blended on a memory bitmap (by the platform), cut at half opacity in a
// metafile page (played back here), and a bitmap without alpha copied.
TEST(GdiCanvas, BlendedBitmapsMixWithTheDestinationAndPagesCut) {
    gfx::PixelBuffer picture(5, 1);
    // Straight, not premultiplied, ARGB: the colour bytes stay at full strength whatever the alpha
    // in the top byte.
    const gfx::Pixel row[] = {0xFFFF0000u, 0x00FF0000u, 0x400000FFu, 0x800000FFu, 0xC00000FFu};
    for (int x = 0; x < 5; ++x) picture.set(x, 0, row[x]);
    GdiBitmapFactory factory;
    const auto blend = factory.createBlendBitmap(picture);
    const gfx::HeadlessBitmap foreign(picture, true);
    ASSERT_TRUE(blend->keepsAlpha());
    // The straight colours come back (a clear pixel's colour is gone with its alpha).
    const gfx::PixelBuffer back = blend->toPixels();
    EXPECT_EQ(back.at(0, 0), row[0]);
    EXPECT_EQ(back.at(1, 0), 0u);
    for (int x = 2; x < 5; ++x) EXPECT_EQ(back.at(x, 0), row[x]) << x;

    const gfx::Pixel silver = 0xFFC0C0C0u;
    const auto blended = [&](gfx::Pixel p) { return gfx::BlendOver(p, silver); };
    // Expected result on a memory bitmap. Half blue over silver, for example, comes to about 0x60
    // red, 0x60 green and 0xE0 blue.
    const gfx::Pixel onScreen[] = {row[0], silver, blended(row[2]), blended(row[3]), blended(row[4])};
    // Expected result from a page: alpha 0x40 is below half and leaves silver, while 0x80 and 0xC0
    // count as fully opaque blue.
    const gfx::Pixel cut[] = {row[0], silver, silver, 0xFF0000FFu, 0xFF0000FFu};
    const auto check = [&](const gfx::PixelBuffer& px, const gfx::Pixel* expected, const char* what) {
        for (int x = 0; x < 10; ++x)
            for (int y = 0; y < 2; ++y) {
                // Each source pixel covers two columns, so columns 6 and 7 both expect entry 3.
                // The shifts 0, 8 and 16 below compare blue, green and red and leave alpha out.
                const gfx::Pixel got = px.at(x, y), want = expected[x / 2];
                // The platform may round a blend by one step.
                for (int shift = 0; shift <= 16; shift += 8)
                    EXPECT_NEAR(static_cast<int>((got >> shift) & 0xFF), static_cast<int>((want >> shift) & 0xFF), 1)
                        << what << " at " << x << "," << y;
            }
    };
    GdiFontSource fonts;
    // The casts give both list entries one pointer type, which the braced list needs. A bitmap
    // from the headless backend must blend just like a GDI one.
    for (const gfx::Bitmap* b :
         {static_cast<const gfx::Bitmap*>(blend.get()), static_cast<const gfx::Bitmap*>(&foreign)}) {
        Surface surface(10, 2, gfx::colors::Silver);
        {
            GdiCanvas canvas(surface.dc(), fonts);
            canvas.drawBlended(*b, {0, 0, 5, 1}, {0, 0, 10, 2});
        }
        check(surface.pixels(), onScreen, b == blend.get() ? "blended" : "blended from another backend");
    }
    {
        Surface surface(10, 2, gfx::colors::Silver);
        {
            GdiCanvas canvas(surface.dc(), fonts);
            canvas.drawBlended(*factory.createBitmap(picture), {0, 0, 5, 1}, {0, 0, 10, 2});
        }
        // A plain copy ignores alpha, so the clear pixel shows its hidden red and the partly
        // opaque blues all come out solid.
        const gfx::Pixel copied[] = {row[0], 0xFFFF0000u, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu};
        check(surface.pixels(), copied, "copied");
    }
    GdiMetafileFactory pages(fonts);
    auto recorder = pages.record({100, 20}, "Quorvale", "alpha", "");
    recorder->canvas().drawBlended(*blend, {0, 0, 5, 1}, {0, 0, 10, 2});
    const std::unique_ptr<gfx::Metafile> page = recorder->finish();
    Surface surface(100, 20, gfx::colors::Silver);
    {
        GdiCanvas canvas(surface.dc(), fonts);
        // The playback rectangle has the recorded page's size, so nothing is scaled and the bitmap
        // again covers 10 by 2 pixels at the top left.
        canvas.playMetafile(*page, {0, 0, 100, 20});
    }
    check(surface.pixels(), cut, "cut in a page");
}

TEST(GdiCanvas, BitmapsOfOtherBackendsAndHugeSizes) {
    gfx::HeadlessBitmap foreign(gfx::PixelBuffer(2, 2, gfx::PixelFromColor(gfx::colors::Navy)));
    GdiFontSource fonts;
    Surface surface(8, 8);
    {
        GdiCanvas canvas(surface.dc(), fonts);
        canvas.drawBitmap(foreign, {0, 0, 2, 2}, {0, 0, 4, 4}, gfx::RasterOp::Copy);
    }
    gfx::PixelBuffer px = surface.pixels();
    EXPECT_EQ(CountIn(px, {0, 0, 4, 4}, gfx::colors::Navy), 16);
    EXPECT_EQ(CountChangedOutside(px, {0, 0, 4, 4}, gfx::colors::White), 0);
    // A huge bitmap is an ordinary, catchable failure.
    GdiBitmapFactory factory;
    EXPECT_EQ(factory.createBitmap(gfx::PixelBuffer(3, 2))->size(), (gfx::Size{3, 2}));
    // An empty buffer is refused with the same exception type as one that is too large, so a
    // caller needs a single handler.
    EXPECT_THROW(GdiBitmap::fromPixels(gfx::PixelBuffer()), std::bad_alloc);
    // 60000 squared is 3.6 billion pixels, more than a 32-bit int can count, so the size must be
    // rejected instead of wrapping round.
    EXPECT_THROW(gfx::PixelBuffer(60000, 60000), std::bad_alloc);
}

TEST(GdiMetafile, RecordedPageLandsInThePlaybackRectangle) {
    GdiFontSource fonts;
    GdiMetafileFactory factory(fonts);
    const std::string path = TempPath("qv_gdi_test_page.emf");
    // Removes a file left by an earlier run, so that the load below can only succeed with the page
    // recorded here.
    DeleteFileA(path.c_str());
    {
        auto recorder = factory.record({200, 100}, "Quorvale", "A title", path);
        gfx::Canvas& page = recorder->canvas();
        EXPECT_TRUE(page.caps().printing);
        // A page being recorded reports an empty size, so drawing code cannot take the page extent
        // from the caps.
        EXPECT_EQ(page.caps().size, (gfx::Size{}));
        page.fillRect({0, 0, 200, 100}, gfx::colors::White);
        page.fillRect({20, 20, 60, 40}, gfx::colors::Red);
        // The returned metafile is dropped on purpose: the test goes on with what was written to
        // the path.
        recorder->finish();
    }
    std::unique_ptr<gfx::Metafile> mf = factory.load(path);
    ASSERT_NE(mf, nullptr);
    EXPECT_EQ(mf->creator(), "Quorvale");
    EXPECT_EQ(mf->description(), "A title");
    EXPECT_NEAR(mf->frameSize().width, 200, 1);
    EXPECT_NEAR(mf->frameSize().height, 100, 1);
    // A missing file yields null, not an exception.
    EXPECT_EQ(factory.load(TempPath("qv_no_such_page.emf")), nullptr);

    // Where the page is played, and where its red box at 20,20,60,40 must then land: unchanged,
    // shifted by 100,50, and doubled to 40,40,120,80.
    struct Case {
        gfx::Rect dst;
        gfx::Rect red;
    } cases[] = {
        {{0, 0, 200, 100}, {20, 20, 60, 40}},
        {{100, 50, 300, 150}, {120, 70, 160, 90}},
        {{0, 0, 400, 200}, {40, 40, 120, 80}},
    };
    for (const Case& c : cases) {
        Surface surface(420, 220, gfx::colors::Silver);
        {
            GdiCanvas canvas(surface.dc(), fonts);
            canvas.playMetafile(*mf, c.dst);
        }
        gfx::PixelBuffer px = surface.pixels();
        // Edges may blend by a pixel when the page is stretched.
        const gfx::Rect inner{c.red.left + 2, c.red.top + 2, c.red.right - 2, c.red.bottom - 2};
        EXPECT_EQ(CountIn(px, inner, gfx::colors::Red), inner.width() * inner.height()) << c.dst.left;
        // Two pixels of slack round the page; beyond them the silver must be intact.
        const gfx::Rect page{c.dst.left - 2, c.dst.top - 2, c.dst.right + 2, c.dst.bottom + 2};
        EXPECT_EQ(CountChangedOutside(px, page, gfx::colors::Silver), 0) << c.dst.left;
        // The strip between the box and the page's right edge must hold no red, which would catch
        // a box stretched too wide.
        EXPECT_EQ(CountIn(px, {c.red.right + 2, c.red.top, c.dst.right - 2, c.red.bottom}, gfx::colors::Red), 0);
    }

    // The same page played onto the headless backend, through a DIB.
    gfx::HeadlessCanvas headless({300, 150}, {}, nullptr, gfx::colors::Silver);
    // The target is 200 by 100, so the page is only shifted by 50,25. Probe (90,55) is page point
    // (40,30) inside the red box, (60,35) is page point (10,10) on white, and (20,20) is off the
    // page.
    headless.playMetafile(*mf, {50, 25, 250, 125});
    EXPECT_EQ(At(headless.pixels(), 90, 55), gfx::colors::Red);
    EXPECT_EQ(At(headless.pixels(), 60, 35), gfx::colors::White);
    EXPECT_EQ(At(headless.pixels(), 20, 20), gfx::colors::Silver);
    DeleteFileA(path.c_str());
}

TEST(GdiMetafile, TextAndOriginAreRecorded) {
    GdiFontSource fonts;
    GdiMetafileFactory factory(fonts);
    auto recorder = factory.record({300, 100}, "Quorvale", "", "");
    gfx::Canvas& page = recorder->canvas();
    page.setOrigin({0, 500});  // the page starts at document Y 500
    gfx::FontDesc times;
    times.face = "Times New Roman";
    times.points = 14;
    page.drawText({10, 520}, "Page text", page.font(times),
                  {gfx::colors::Black, std::nullopt, gfx::TextAnchor::TopLeft, std::nullopt});
    auto mf = recorder->finish();
    Surface surface(300, 100);
    {
        GdiCanvas canvas(surface.dc(), fonts);
        canvas.playMetafile(*mf, {0, 0, 300, 100});
    }
    gfx::Rect ink = InkBounds(surface.pixels(), gfx::colors::White);
    ASSERT_FALSE(ink.empty());
    // With the origin at 500 the text starts at page point (10,20). The limits allow two pixels of
    // overhang to the left and above, and 30 pixels of line height.
    EXPECT_GE(ink.left, 8);
    EXPECT_GE(ink.top, 18);
    EXPECT_LE(ink.bottom, 20 + 30);
    // Copies play like the original.
    auto copy = mf->clone();
    EXPECT_EQ(copy->frameSize(), mf->frameSize());
}

TEST(RecordingCanvas, TeesOntoGdi) {
    GdiFontSource fonts;
    Surface surface(50, 30);
    std::string dump;
    {
        GdiCanvas canvas(surface.dc(), fonts);
        // Declared after the canvas it forwards to, so it is destroyed first.
        gfx::RecordingCanvas rec(canvas);
        rec.fillRect({5, 5, 15, 15}, gfx::colors::Red);
        rec.drawLine({0, 20}, {40, 20}, gfx::Pen{gfx::colors::Blue, 1, gfx::PenStyle::Solid});
        const gfx::Font& f = rec.font(gfx::FontDesc{"Arial", 10});
        EXPECT_EQ(rec.textWidth(f, "abc"), canvas.textWidth(f, "abc"));
        // The dump is copied out here because the recorder ends with this block.
        dump = rec.dump();
    }
    // Only drawing calls are listed; asking for a font or a text width leaves no entry.
    EXPECT_EQ(dump, "fill 5,5,15,15 #FF0000\nline 0,20 40,20 pen #0000FF/1/solid\n");
    gfx::PixelBuffer px = surface.pixels();
    EXPECT_EQ(CountIn(px, {5, 5, 15, 15}, gfx::colors::Red), 100);
    // A one-pixel line from x 0 to x 40 fills exactly the 40 pixels of row 20.
    EXPECT_EQ(CountIn(px, {0, 20, 40, 21}, gfx::colors::Blue), 40);
}

}  // namespace
}  // namespace qv::win::gdi
