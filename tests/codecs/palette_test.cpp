// Palettes and colour mapping: the display palettes' layout, the one nearest-colour search
// and its two users (a fixed set for whole pictures, row mapping with dithering), and the
// palettes made from a picture's own colours.
#include "codecs/palette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <vector>

namespace {

using namespace qv::codecs;
namespace gfx = qv::gfx;

// A picture of 24-bit rows (blue, green, red) with `pad` bytes after each row, which hold
// a colour of their own so that reading past a row's width would show.
struct Rows24 {
    int width, height;
    std::size_t stride;
    std::vector<std::uint8_t> bytes;
    Rows24(int w, int h, std::size_t pad = 0)
        : width(w),
          height(h),
          stride(static_cast<std::size_t>(w) * 3 + pad),
          bytes(stride * static_cast<std::size_t>(h), 0x77) {}
    void Set(int x, int y, gfx::Color c) {
        std::uint8_t* p = bytes.data() + stride * static_cast<std::size_t>(y) + static_cast<std::size_t>(x) * 3;
        p[0] = static_cast<std::uint8_t>(gfx::BlueOf(c));
        p[1] = static_cast<std::uint8_t>(gfx::GreenOf(c));
        p[2] = static_cast<std::uint8_t>(gfx::RedOf(c));
    }
    void Fill(gfx::Color c) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) Set(x, y, c);
    }
    Pixels24 View() const { return Pixels24{bytes.data(), stride, width, height}; }
};

TEST(DisplayColors, ColorBitsByScreenDepth) {
    const std::pair<int, int> cases[] = {{1, 4},  {4, 4},   {5, 8},   {7, 8},  {8, 8},
                                         {15, 8}, {16, 24}, {24, 24}, {32, 24}};
    for (auto [depth, bits] : cases) EXPECT_EQ(ColorBitsForDepth(depth), bits) << depth;
}

TEST(DisplayColors, SharedPaletteLayout) {
    std::array<gfx::Color, 256> system{};
    for (int i = 0; i < 256; ++i) system[static_cast<std::size_t>(i)] = gfx::Rgb(i, 1, 2);
    const gfx::Palette p = MakeDisplayPalette(system);
    ASSERT_EQ(p.entries.size(), 256u);
    struct Case {
        int index;
        gfx::Color color;
    };
    const Case cases[] = {
        {0, gfx::Rgb(0, 1, 2)},         {9, gfx::Rgb(9, 1, 2)},          // system colours kept
        {10, gfx::Rgb(55, 55, 55)},     {11, gfx::Rgb(115, 55, 55)},     // red varies fastest
        {16, gfx::Rgb(55, 115, 55)},    {46, gfx::Rgb(55, 55, 115)},     // then green, then blue
        {224, gfx::Rgb(235, 255, 255)},                                  // the cube without white
        {225, gfx::Rgb(135, 135, 135)}, {248, gfx::Rgb(250, 250, 250)},  // the grays
        {249, gfx::Rgb(249, 1, 2)},     {255, gfx::Rgb(255, 1, 2)},
    };
    for (const Case& c : cases) EXPECT_EQ(p.entries[static_cast<std::size_t>(c.index)], c.color) << c.index;
    for (int i = 10; i <= 248; ++i) EXPECT_NE(p.entries[static_cast<std::size_t>(i)], gfx::colors::White) << i;
}

TEST(DisplayColors, TheSixteenColoursAreTheFourBitDisplays) {
    const std::vector<gfx::Color>& c = SixteenDisplayColors();
    ASSERT_EQ(c.size(), 16u);
    EXPECT_EQ(c.front(), gfx::colors::Black);
    EXPECT_EQ(c.back(), gfx::colors::White);
    EXPECT_EQ(std::set<gfx::Color>(c.begin(), c.end()).size(), 16u);
    // Every one is a static colour of the system palette, which is what a 4-bit display shows.
    const std::array<gfx::Color, 256> system = StandardSystemPalette();
    for (gfx::Color colour : c)
        EXPECT_NE(std::find(system.begin(), system.end(), colour), system.end()) << std::hex << colour;
}

TEST(NearestColorSearch, WeightsGreenMostAndBreaksTiesToTheLowerIndex) {
    struct Case {
        const char* what;
        std::vector<gfx::Color> palette;
        gfx::Color colour;
        std::size_t want;
    };
    const Case cases[] = {
        {"exact entry", {gfx::Rgb(1, 2, 3), gfx::Rgb(9, 9, 9), gfx::Rgb(4, 5, 6)}, gfx::Rgb(4, 5, 6), 2},
        {"a duplicate entry: the first",
         {gfx::Rgb(0, 0, 0), gfx::Rgb(7, 7, 7), gfx::Rgb(7, 7, 7)},
         gfx::Rgb(7, 7, 7),
         1},
        {"equally far: the lower index", {gfx::Rgb(10, 0, 0), gfx::Rgb(30, 0, 0)}, gfx::Rgb(20, 0, 0), 0},
        // 10 levels off in green cost more than 10 in red, and red more than blue.
        {"green off weighs more than red off", {gfx::Rgb(0, 10, 0), gfx::Rgb(10, 0, 0)}, gfx::Rgb(0, 0, 0), 1},
        {"red off weighs more than blue off", {gfx::Rgb(10, 0, 0), gfx::Rgb(0, 0, 10)}, gfx::Rgb(0, 0, 0), 1},
        {"one entry", {gfx::Rgb(200, 0, 0)}, gfx::Rgb(0, 255, 0), 0},
        {"the far corner", {gfx::colors::Black, gfx::colors::White}, gfx::Rgb(255, 255, 255), 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NearestIndex(c.palette, gfx::RedOf(c.colour), gfx::GreenOf(c.colour), gfx::BlueOf(c.colour)),
                  c.want)
            << c.what;
}

TEST(NearestColorSearch, RememberedAnswersNeverServeAnotherColour) {
    // Colours that share a slot of the memo must each get their own answer: find two that
    // share one and whose nearest colours differ, then ask for them in turn.
    NearestColor nearest({gfx::colors::Black, gfx::colors::White});
    const auto slot = [](gfx::Color c) { return ((c * 2654435761u) >> 20) & 0xFFFu; };
    gfx::Color dark = gfx::Rgb(10, 10, 10), light = 0;
    for (gfx::Color c = gfx::Rgb(0, 0, 200); c <= 0xFFFFFFu; ++c)
        if (slot(c) == slot(dark) && gfx::RedOf(c) + gfx::GreenOf(c) + gfx::BlueOf(c) > 600) {
            light = c;
            break;
        }
    ASSERT_NE(light, 0u);
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(nearest(dark), gfx::colors::Black);
        EXPECT_EQ(nearest(light), gfx::colors::White);
    }
    // The flags above the colour (palette-relative, as documents store colours) are not part of it.
    EXPECT_EQ(nearest(gfx::PaletteRelative(light)), gfx::colors::White);
}

TEST(NearestColorSearch, MappingPixelsKeepsTheirAlpha) {
    NearestColor nearest(SixteenDisplayColors());
    gfx::PixelBuffer p(3, 1, 0);
    p.set(0, 0, 0xFF102030u);  // opaque, near black
    p.set(1, 0, 0x00F0F0F0u);  // transparent, near white
    p.set(2, 0, 0x80FE0101u);  // half, near red
    MapPixels(p, nearest);
    EXPECT_EQ(p.at(0, 0), 0xFF000000u);
    EXPECT_EQ(p.at(1, 0), 0x00FFFFFFu);
    EXPECT_EQ(p.at(2, 0), 0x80FF0000u);
}

TEST(PictureColours, DistinctColoursUpToTheLimitSortedAndPaddingIgnored) {
    Rows24 picture(5, 2, 2);  // rows padded with a colour of their own
    const gfx::Color colours[] = {gfx::Rgb(9, 0, 0), gfx::Rgb(1, 2, 3), gfx::Rgb(1, 2, 2), gfx::Rgb(0, 0, 255)};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x) picture.Set(x, y, colours[(x + y) % 4]);
    const auto four = DistinctColours(picture.View(), 4);
    ASSERT_TRUE(four.has_value());
    EXPECT_EQ(*four, (std::vector<gfx::Color>{gfx::Rgb(0, 0, 255), gfx::Rgb(1, 2, 2), gfx::Rgb(1, 2, 3),
                                              gfx::Rgb(9, 0, 0)}));
    EXPECT_FALSE(DistinctColours(picture.View(), 3).has_value());
}

TEST(PictureColours, MedianCutKeepsFewColoursExactAndSplitsClusters) {
    Rows24 few(6, 1);
    for (int x = 0; x < 6; ++x)
        few.Set(x, 0, x % 3 == 0 ? gfx::Rgb(250, 0, 0) : x % 3 == 1 ? gfx::Rgb(0, 250, 0) : gfx::Rgb(0, 0, 250));
    std::vector<gfx::Color> palette = MedianCutPalette(few.View(), 256);
    std::sort(palette.begin(), palette.end());
    EXPECT_EQ(palette, (std::vector<gfx::Color>{gfx::Rgb(250, 0, 0), gfx::Rgb(0, 250, 0), gfx::Rgb(0, 0, 250)}));

    // Two clusters of dark and light greys, two colours: one mean for each.
    Rows24 clusters(8, 1);
    const int levels[8] = {10, 12, 14, 16, 240, 242, 244, 246};
    for (int x = 0; x < 8; ++x) clusters.Set(x, 0, gfx::Rgb(levels[x], levels[x], levels[x]));
    palette = MedianCutPalette(clusters.View(), 2);
    ASSERT_EQ(palette.size(), 2u);
    std::sort(palette.begin(), palette.end());
    EXPECT_EQ(palette[0], gfx::Rgb(13, 13, 13));
    EXPECT_EQ(palette[1], gfx::Rgb(243, 243, 243));

    EXPECT_EQ(MedianCutPalette(Rows24(0, 0).View(), 16), (std::vector<gfx::Color>{gfx::colors::Black}));
}

TEST(PaletteMapping, ExactColoursKeepTheirIndexOthersTheNearest) {
    const std::vector<gfx::Color> palette = {gfx::Rgb(0, 0, 0), gfx::Rgb(255, 0, 0), gfx::Rgb(255, 0, 0),
                                             gfx::Rgb(0, 0, 255)};
    Rows24 row(4, 1);
    row.Set(0, 0, gfx::Rgb(255, 0, 0));    // exact, listed twice: the first
    row.Set(1, 0, gfx::Rgb(0, 0, 255));    // exact
    row.Set(2, 0, gfx::Rgb(20, 10, 200));  // near blue
    row.Set(3, 0, gfx::Rgb(30, 30, 30));   // near black
    for (bool dither : {false, true}) {
        PaletteMapper mapper(palette, 4, dither);
        std::uint8_t indices[4] = {9, 9, 9, 9};
        mapper.MapRow(row.View().Row(0), indices);
        EXPECT_EQ(indices[0], 1) << dither;
        EXPECT_EQ(indices[1], 3) << dither;
        if (!dither) {
            EXPECT_EQ(indices[2], 3);
            EXPECT_EQ(indices[3], 0);
        }
    }
    // No palette maps to black; more than 256 colours are cut to 256.
    EXPECT_EQ(PaletteMapper({}, 1, false).Palette(), (std::vector<gfx::Color>{gfx::colors::Black}));
    EXPECT_EQ(PaletteMapper(std::vector<gfx::Color>(300, gfx::colors::White), 1, false).Palette().size(), 256u);
}

TEST(PaletteMapping, DitheringKeepsTheMeanOfAFlatColour) {
    // Mid grey on black and white: plainly mapped every pixel is one of the two; dithered,
    // about half are white, spread over the rows rather than in a block.
    const int w = 64, h = 16;
    Rows24 grey(w, h, 1);
    grey.Fill(gfx::Rgb(128, 128, 128));
    for (bool dither : {false, true}) {
        PaletteMapper mapper({gfx::colors::Black, gfx::colors::White}, w, dither);
        std::vector<std::uint8_t> indices(static_cast<std::size_t>(w));
        int white = 0, rowsWithBoth = 0;
        for (int y = 0; y < h; ++y) {
            mapper.MapRow(grey.View().Row(y), indices.data());
            int rowWhite = 0;
            for (std::uint8_t i : indices) rowWhite += i;
            white += rowWhite;
            if (rowWhite > 0 && rowWhite < w) ++rowsWithBoth;
        }
        if (dither) {
            EXPECT_NEAR(white, w * h / 2, w * h / 20);
            EXPECT_EQ(rowsWithBoth, h);
        } else {
            EXPECT_TRUE(white == 0 || white == w * h) << white;
        }
    }
}

}  // namespace
