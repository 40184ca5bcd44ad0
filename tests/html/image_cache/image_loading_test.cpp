// The engine's loaders: files and memory blocks to display bitmaps and masks, GIF
// animations, transparency modes, colour depths, and the bad input they must survive.
#include "html/image/image_cache.h"

#include "gif_builder.h"
#include "test_image_engine.h"

#include <gtest/gtest.h>

namespace {

using namespace qv::html;
using qv::test::PixelsOf;
using qv::test::TempFolder;
using qv::test::TestImageEngine;
namespace gfx = qv::gfx;

constexpr gfx::Pixel kWhite = 0xFFFFFFFFu, kBlack = 0xFF000000u;

// 4 x 2: the lower-left pixel is grey, one more grey pixel at (2, 0).
gfx::PixelBuffer TwoGreys() {
    gfx::PixelBuffer p(4, 2, gfx::PixelFromColor(gfx::Rgb(200, 10, 10)));
    p.set(0, 1, gfx::PixelFromColor(gfx::Rgb(128, 128, 128)));
    p.set(2, 0, gfx::PixelFromColor(gfx::Rgb(128, 128, 128)));
    return p;
}

std::string TransparentStill() {
    qv::test::GifFrameFields f;
    f.width = 3;
    f.height = 1;
    f.pixels = {0, 1, 2};
    f.control = true;
    f.transparent = true;
    f.transparentIndex = 1;
    return qv::test::BuildGif(3, 1, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}, {f});
}

TEST(ImageLoading, TransparencyModesAndMasks) {
    TempFolder folder;
    const std::string png = folder.Write("greys.png", qv::test::PngPicture(TwoGreys()));
    const std::string gif = folder.Write("still.gif", TransparentStill());
    const std::string gifAsJpg = folder.Write("still.jpg", TransparentStill());
    struct Case {
        const char* name;
        std::string file;
        int asked;
        int inForce;
        std::vector<gfx::Pixel> maskRow0;  // empty: no mask
    };
    const Case cases[] = {
        {"plain PNG", png, kTransparencyNone, kTransparencyNone, {}},
        {"TRANSP: the lower-left colour",
         png,
         kTransparencyLowerLeft,
         kTransparencyLowerLeft,
         {kBlack, kBlack, kWhite, kBlack}},
        {"a GIF names its colour", gif, kTransparencyNone, kTransparencyGiven, {kBlack, kWhite, kBlack}},
        {"the file's colour wins over TRANSP",
         gif,
         kTransparencyLowerLeft,
         kTransparencyGiven,
         {kBlack, kWhite, kBlack}},
        {"a GIF named .jpg is asked nothing", gifAsJpg, kTransparencyNone, kTransparencyNone, {}},
    };
    for (const Case& c : cases) {
        TestImageEngine t;
        int transparency = c.asked;
        const ImageEngine::Loaded loaded = t.engine.LoadImageFile(c.file, transparency);
        ASSERT_TRUE(loaded.Bitmap) << c.name;
        EXPECT_EQ(transparency, c.inForce) << c.name;
        ASSERT_EQ(loaded.Mask != nullptr, !c.maskRow0.empty()) << c.name;
        if (loaded.Mask) {
            const gfx::PixelBuffer& mask = PixelsOf(*loaded.Mask);
            for (std::size_t x = 0; x < c.maskRow0.size(); ++x)
                EXPECT_EQ(mask.at(static_cast<int>(x), 0), c.maskRow0[x]) << c.name << " x=" << x;
        }
        // On a 24-bit screen one decode gives both the mask and the display picture.
        EXPECT_EQ(t.decoder.calls, 1) << c.name;
    }
}

TEST(ImageLoading, AStreamIsAskedForItsGifColourWhateverItsName) {
    TestImageEngine t;
    int transparency = kTransparencyNone;
    const ImageEngine::Loaded loaded = t.engine.LoadImageStream(TransparentStill(), transparency);
    ASSERT_TRUE(loaded.Mask);
    EXPECT_EQ(transparency, kTransparencyGiven);
    // Too short to be a picture.
    transparency = kTransparencyNone;
    EXPECT_FALSE(t.engine.LoadImageStream(TransparentStill().substr(0, 19), transparency).Bitmap);
}

TEST(ImageLoading, PaletteScreensDecodeTheMaskInTheFilesOwnColours) {
    TempFolder folder;
    // Two greys that the shared palette cannot tell apart: 128 and 130 both map to 135.
    gfx::PixelBuffer p(2, 1, gfx::PixelFromColor(gfx::Rgb(130, 130, 130)));
    p.set(0, 0, gfx::PixelFromColor(gfx::Rgb(128, 128, 128)));
    gfx::PixelBuffer q(2, 2);
    q.copyFrom(p, p.bounds(), {0, 0});
    q.copyFrom(p, p.bounds(), {0, 1});
    const std::string file = folder.Write("greys.png", qv::test::PngPicture(q));
    for (int bits : {4, 8, 24}) {
        TestImageEngine t(bits);
        int transparency = kTransparencyLowerLeft;
        const ImageEngine::Loaded loaded = t.engine.LoadImageFile(file, transparency);
        ASSERT_TRUE(loaded.Bitmap && loaded.Mask) << bits;
        // The mask tells the greys apart exactly...
        EXPECT_EQ(PixelsOf(*loaded.Mask).at(0, 1), kWhite) << bits;
        EXPECT_EQ(PixelsOf(*loaded.Mask).at(1, 1), kBlack) << bits;
        // ...and the display picture is in the display's colours, decoded once more for it.
        const std::vector<int> expected = bits == 24 ? std::vector<int>{24} : std::vector<int>{24, bits};
        EXPECT_EQ(t.decoder.depths, expected) << bits;
        if (bits == 8) {
            const auto& palette = t.engine.DisplayPalette()->entries;
            const gfx::Color shown = gfx::ColorOfPixel(PixelsOf(*loaded.Bitmap).at(1, 1));
            EXPECT_NE(std::find(palette.begin(), palette.end(), shown), palette.end());
        }
    }
}

TEST(ImageLoading, AnimatedGifsSurveyedThenReadWhole) {
    TestImageEngine t;
    bool settled = false;
    const auto gif = t.engine.TryAnimatedGif(qv::test::GifPicture(5, 4, 3, 3), settled);
    ASSERT_TRUE(gif);
    EXPECT_TRUE(settled);
    EXPECT_EQ(gif->FrameCount(), 3);
    EXPECT_FALSE(gif->Animating());
    EXPECT_FALSE(gif->Shown());  // a document switches it on when it shows it
    EXPECT_FALSE(gif->SurveyOnly());
    EXPECT_EQ(t.decoder.calls, 0);  // our own decoder, not the picture decoder

    // One frame: the ordinary loaders decide.
    EXPECT_FALSE(t.engine.TryAnimatedGif(qv::test::GifPicture(5, 4, 1), settled));
    EXPECT_FALSE(settled);
    EXPECT_FALSE(t.engine.TryAnimatedGif("GIF89a garbage", settled));
    EXPECT_FALSE(settled);

    // Cut inside its last frame: the frames before the damage are shown.
    const std::string whole = qv::test::GifPicture(5, 4, 3, 3);
    const auto cut = t.engine.TryAnimatedGif(whole.substr(0, whole.size() - 6), settled);
    ASSERT_TRUE(cut);
    EXPECT_GE(cut->FrameCount(), 2);
}

TEST(ImageLoading, AnimationFramesInTheSharedPaletteOn8BitScreens) {
    TestImageEngine t(8);
    bool settled = false;
    // Frames of red, green, blue: none of them is a palette colour as such... except the
    // pure ones, so use odd shades.
    std::vector<qv::test::GifFrameFields> frames(2);
    for (int i = 0; i < 2; ++i) {
        frames[i].width = frames[i].height = 2;
        frames[i].pixels.assign(4, static_cast<std::uint8_t>(i));
    }
    const auto gif = t.engine.TryAnimatedGif(qv::test::BuildGif(2, 2, {0x7A1F33, 0x10C080}, frames, 0), settled);
    ASSERT_TRUE(gif);
    const auto& palette = t.engine.DisplayPalette()->entries;
    const gfx::Color shown = gfx::ColorOfPixel(gif->ComposedPicture().at(0, 0));
    EXPECT_NE(std::find(palette.begin(), palette.end(), shown), palette.end());
    EXPECT_NE(shown, gfx::Rgb(0x7A, 0x1F, 0x33));
}

TEST(ImageLoading, BadInputGivesNothingAfterBoundedWork) {
    TempFolder folder;
    // PNG: signature, then an IHDR claiming 100000 x 100000 (the probe refuses it).
    std::string pngBomb = qv::test::PngPicture(1, 1, 0xFF0000);
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) pngBomb[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (24 - 8 * i));
    };
    put32(16, 100000);
    put32(20, 100000);
    // GIF: a 65535 x 65535 screen with a tiny frame.
    std::string gifBomb = qv::test::GifPicture(2, 2, 1);
    gifBomb[6] = gifBomb[7] = gifBomb[8] = gifBomb[9] = '\xFF';
    const std::string png = qv::test::PngPicture(40, 30, 0x336699);
    struct Case {
        const char* name;
        std::string file;
        std::string bytes;
        bool decoderAsked;
    };
    const Case cases[] = {
        {"PNG of 100000 x 100000", "bomb.png", pngBomb, false},
        {"GIF of 65535 x 65535", "bomb.gif", gifBomb, false},
        {"PNG cut in half", "cut.png", png.substr(0, png.size() / 2), false},
        {"unknown kind", "text.png", "just some text, not a picture at all", false},
        {"empty file", "empty.gif", "", false},
    };
    for (const Case& c : cases) {
        TestImageEngine t;
        const std::string file = folder.Write(c.file, c.bytes);
        int transparency = kTransparencyNone;
        const ImageEngine::Loaded loaded = t.engine.LoadImageFile(file, transparency);
        EXPECT_FALSE(loaded.Bitmap) << c.name;
        bool settled = true;
        EXPECT_FALSE(t.engine.TryAnimatedGif(c.bytes, settled)) << c.name;
        EXPECT_EQ(t.decoder.calls > 0, c.decoderAsked) << c.name;
    }
    TestImageEngine t;
    int transparency = kTransparencyNone;
    EXPECT_FALSE(t.engine.LoadImageFile(folder.Path() + "/missing.png", transparency).Bitmap);
    EXPECT_FALSE(t.engine.LoadImageFile(folder.Path(), transparency).Bitmap);  // a folder
}

TEST(ImageLoading, ApplicationBitmapsOfZeroSizeAreRefused) {
    struct Case {
        int w, h;
        std::optional<gfx::Color> color;
        int asked;
        bool kept;
        int inForce;
        bool mask;
    };
    const Case cases[] = {
        {0, 5, std::nullopt, kTransparencyNone, false, kTransparencyNone, false},
        {5, 0, gfx::Rgb(1, 2, 3), kTransparencyNone, false, kTransparencyNone, false},
        {3, 3, std::nullopt, kTransparencyNone, true, kTransparencyNone, false},
        {3, 3, std::nullopt, kTransparencyLowerLeft, true, kTransparencyLowerLeft, true},
        {3, 3, gfx::Rgb(1, 2, 3), kTransparencyNone, true, kTransparencyGiven, true},
    };
    for (const Case& c : cases) {
        TestImageEngine t;
        int transparency = c.asked;
        auto bitmap = std::make_unique<gfx::HeadlessBitmap>(gfx::PixelBuffer(c.w, c.h));
        const ImageEngine::Loaded loaded = t.engine.AdoptBitmap(std::move(bitmap), c.color, transparency);
        EXPECT_EQ(loaded.Bitmap != nullptr, c.kept) << c.w << "x" << c.h;
        if (!c.kept) continue;
        EXPECT_EQ(transparency, c.inForce);
        EXPECT_EQ(loaded.Mask != nullptr, c.mask);
    }
}

TEST(BuiltinPictures, SixteenSquareAndMaskMatchesTheSign) {
    const BuiltinPictures p = BuiltinPictures::Drawn();
    for (const gfx::PixelBuffer* b : {&p.ErrorImage, &p.ErrorImageMask, &p.DefaultImage})
        EXPECT_EQ(b->size(), (gfx::Size{16, 16}));
    int transparent = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool clear = p.ErrorImageMask.at(x, y) == kWhite;
            transparent += clear;
            // The sign is black where it is transparent, so drawing it through the mask is exact.
            if (clear) {
                EXPECT_EQ(p.ErrorImage.at(x, y), kBlack);
            }
        }
    EXPECT_GT(transparent, 40);
    EXPECT_LT(transparent, 200);
    const CursorPicture hand = HandCursor();
    EXPECT_EQ(hand.HotSpot, (gfx::Point{13, 9}));
    // The hot spot is on the hand (not on the screen behind it).
    const std::size_t byte = static_cast<std::size_t>(9 * 4 + 13 / 8);
    EXPECT_EQ(hand.AndMask[byte] & (0x80 >> (13 % 8)), 0);
}

}  // namespace
