/*
 * Tests pixel storage and region arithmetic on their own, without a canvas. The buffer tests write
 * known pixels, run an operation and probe the result, covering size limits, clipped copies, masks
 * and alpha blending. The region tests build shapes by cutting, uniting and intersecting
 * rectangles, then check them by point probes and by summing the areas of the pieces. Rectangles
 * exclude their right and bottom edges, which the expected counts rely on.
 */
#include <gtest/gtest.h>

#include <new>

#include "gfx/pixels.h"
#include "gfx/region.h"

namespace qv::gfx {
namespace {

TEST(PixelBuffer, SizesAreCheckedBeforeAllocating) {
    struct Case {
        // The rows show two separate limits: 65536 fails as a side, while 65535 by 65535 has
        // allowed sides but too large an area. The product of two sides of 2^40 would not fit in
        // 64 bits, so the sides need checking before the area is computed.
        std::int64_t w, h;
        bool allowed;
    } cases[] = {
        {0, 0, true},    {1, 1, true},    {65535, 1, true},      {8192, 8192, true},    {65536, 1, false},
        {-1, 10, false}, {10, -1, false}, {65535, 65535, false}, {1LL << 40, 1, false}, {1LL << 40, 1LL << 40, false},
    };
    for (const Case& c : cases) EXPECT_EQ(PixelBuffer::sizeAllowed(c.w, c.h), c.allowed) << c.w << "x" << c.h;
    EXPECT_THROW(PixelBuffer(65535, 65535), std::bad_alloc);
    EXPECT_THROW(PixelBuffer(-4, 4), std::bad_alloc);
    PixelBuffer ok(3, 2, PixelFromColor(colors::Red));
    EXPECT_EQ(ok.data().size(), 6u);
    EXPECT_EQ(ColorOfPixel(ok.at(2, 1)), colors::Red);
}

TEST(PixelBuffer, CopyFromClipsOnBothSides) {
    PixelBuffer src(4, 4);
    // Gives the pixels the values 1 to 16, leaving 0 to mean untouched. In the third case target
    // (0, 0) minus the offset (-2, -1) is source (2, 1), which holds 1 * 4 + 2 + 1 = 7.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) src.set(x, y, static_cast<Pixel>(y * 4 + x + 1));
    struct Case {
        Rect from;
        Point to;
        Point probe;     // a destination pixel
        Pixel expected;  // 0 where nothing was copied
    } cases[] = {
        {{0, 0, 4, 4}, {0, 0}, {3, 3}, 16},  {{0, 0, 4, 4}, {2, 2}, {2, 2}, 1},  // runs off the bottom right
        {{0, 0, 4, 4}, {-2, -1}, {0, 0}, 7},  // starts left of and above the target
        {{-2, -2, 2, 2}, {0, 0}, {2, 2}, 1},  // source rectangle partly outside the source
        {{-2, -2, 2, 2}, {0, 0}, {1, 1}, 0}, {{1, 1, 3, 3}, {4, 4}, {3, 3}, 0},  // entirely outside
    };
    for (const Case& c : cases) {
        PixelBuffer dst(4, 4, 0);
        dst.copyFrom(src, c.from, c.to);
        EXPECT_EQ(dst.at(c.probe.x, c.probe.y), c.expected)
            << c.from.left << "," << c.from.top << " to " << c.to.x << "," << c.to.y;
    }
}

TEST(PixelBuffer, MasksMarkTransparentPixelsWhite) {
    PixelBuffer img(3, 1);
    img.set(0, 0, PixelFromColor(colors::Red));
    img.set(1, 0, PixelFromColor(colors::Red, 0));  // alpha does not matter for colour keys
    // Alpha 10 is not zero, but the alpha mask still marks this pixel transparent. In the colour
    // mask it is black because blue is not the key.
    img.set(2, 0, PixelFromColor(colors::Blue, 10));
    PixelBuffer byColor = img.maskWhereColor(colors::Red);
    PixelBuffer byAlpha = img.maskFromAlpha();
    const Color expectColor[] = {colors::White, colors::White, colors::Black};
    const Color expectAlpha[] = {colors::Black, colors::White, colors::White};
    for (int x = 0; x < 3; ++x) {
        EXPECT_EQ(ColorOfPixel(byColor.at(x, 0)), expectColor[x]) << x;
        EXPECT_EQ(ColorOfPixel(byAlpha.at(x, 0)), expectAlpha[x]) << x;
    }
}

TEST(PixelBuffer, BlendingLaysStraightAlphaOverTheDestination) {
    // Each channel is (source * a + destination * (255 - a) + 127) / 255, where the 127 rounds to
    // nearest. In the last row the destination alpha is 0 and the result is still opaque, so the
    // destination's alpha plays no part.
    struct Case {
        Pixel source, destination, expected;
    } cases[] = {
        {0xFFFF0000u, 0xFF00FF00u, 0xFFFF0000u},  // opaque covers
        {0x00FF0000u, 0xFF00FF00u, 0xFF00FF00u},  // clear leaves the destination
        {0x800000FFu, 0xFFFFFFFFu, 0xFF7F7FFFu},  // half: (255*128 + 255*127 + 127) / 255 = 255, 0 -> 127
        {0x80FFFFFFu, 0xFF000000u, 0xFF808080u},  // half of white over black rounds to 128
        {0x01FFFFFFu, 0xFF000000u, 0xFF010101u},  // the faintest alpha still shows
        {0xFE000000u, 0xFFFFFFFFu, 0xFF010101u},  // the strongest short of opaque lets a little through
        {0x40102030u, 0x00102030u, 0xFF102030u},  // the same colour stays, and the result is opaque
    };
    for (const Case& c : cases) EXPECT_EQ(BlendOver(c.source, c.destination), c.expected) << std::hex << c.source;
}

TEST(PixelBuffer, AlphaContentAndCompositionOverAColour) {
    PixelBuffer p(3, 1);
    EXPECT_EQ(p.alphaContent(), AlphaContent::Opaque);
    p.set(1, 0, 0x00FFFFFFu);
    EXPECT_EQ(p.alphaContent(), AlphaContent::Binary);
    p.set(2, 0, 0x80FF0000u);
    EXPECT_EQ(p.alphaContent(), AlphaContent::Partial);
    p.set(1, 0, 0xFFFFFFFFu);
    EXPECT_EQ(p.alphaContent(), AlphaContent::Partial);                        // one partial pixel is enough
    const PixelBuffer over = p.composedOver(PaletteRelative(Rgb(0, 0, 255)));  // flags do not matter
    EXPECT_EQ(over.at(0, 0), 0xFF000000u);
    EXPECT_EQ(over.at(1, 0), 0xFFFFFFFFu);
    // Red over blue at alpha 128: red is (255 * 128 + 127) / 255 = 128 = 0x80 and blue is (255 *
    // 127 + 127) / 255 = 127 = 0x7F.
    EXPECT_EQ(over.at(2, 0), 0xFF80007Fu);
    EXPECT_EQ(over.alphaContent(), AlphaContent::Opaque);
}

TEST(Region, CutOutCellsLeaveTheSpacing) {
    // A 2x2 table grid of 10x10 cells with 2 pixels of spacing, as a border-colour region.
    Region r({0, 0, 24, 24});
    const Rect cells[] = {{2, 2, 11, 11}, {13, 2, 22, 11}, {2, 13, 11, 22}, {13, 13, 22, 22}};
    for (const Rect& c : cells) r.subtract(c);
    struct Probe {
        Point p;
        bool inside;
    } probes[] = {{{0, 0}, true},    {{1, 5}, true},   {{5, 5}, false},  {{11, 5}, true},  {{12, 12}, true},
                  {{16, 16}, false}, {{23, 23}, true}, {{22, 21}, true}, {{24, 0}, false}, {{-1, 0}, false}};
    for (const Probe& pr : probes) EXPECT_EQ(r.contains(pr.p), pr.inside) << pr.p.x << "," << pr.p.y;
    long long area = 0;
    // The sum is right only if the pieces do not overlap, since a shared pixel would count twice.
    // Each cut cell is 9 by 9, so 576 - 324 = 252 pixels remain.
    for (const Rect& piece : r.rects()) area += static_cast<long long>(piece.width()) * piece.height();
    EXPECT_EQ(area, 24 * 24 - 4 * 81);
    EXPECT_EQ(r.bounds(), (Rect{0, 0, 24, 24}));
}

TEST(Region, UniteIntersectAndCompare) {
    Region a({0, 0, 10, 10});
    a.unite({5, 5, 15, 15});  // overlaps: counted once
    long long area = 0;
    for (const Rect& piece : a.rects()) area += static_cast<long long>(piece.width()) * piece.height();
    EXPECT_EQ(area, 100 + 100 - 25);
    Region b = a;
    b.intersect(Rect{0, 0, 8, 8});
    EXPECT_TRUE(b.samePixels(Region({0, 0, 8, 8})));
    Region c({5, 5, 15, 15});
    c.intersect(a);
    EXPECT_TRUE(c.samePixels(Region({5, 5, 15, 15})));
    // Both shapes have the bounds 0..15, but a lacks two corners, so comparing bounds would not be
    // enough.
    EXPECT_FALSE(a.samePixels(Region({0, 0, 15, 15})));
    EXPECT_TRUE(a.offset(3, 4).contains({17, 18}));
    EXPECT_FALSE(a.offset(3, 4).contains({3, 18}));
    Region empty;
    // A rectangle from 4 to 4 has no width, and uniting it must leave the region empty.
    empty.unite({4, 4, 4, 9});
    EXPECT_TRUE(empty.empty());
}

}  // namespace
}  // namespace qv::gfx
