// Pictures with transparency of their own: which headers allow it, and what the loaders
// make of it (a mask cut at half opacity, and a bitmap that keeps alpha only when some
// pixels are partly transparent).
#include "html/image/picture_alpha.h"
#include "html/image/image_cache.h"

#include "alpha_pictures.h"
#include "gif_builder.h"
#include "test_image_engine.h"

#include <gtest/gtest.h>

namespace {

using namespace qv::html;
using qv::test::PixelsOf;
using qv::test::TempFolder;
using qv::test::TestImageEngine;
namespace gfx = qv::gfx;

// Mask colours as the expected rows below use them: white marks a pixel that lets the background
// through, black one that is drawn.
constexpr gfx::Pixel kWhite = 0xFFFFFFFFu, kBlack = 0xFF000000u;

// A 4 x 3 screen holding one frame; index 1 transparent when asked.
std::string GifWithFrame(int left, int top, int w, int h, bool transparent) {
    qv::test::GifFrameFields f;
    f.left = left;
    f.top = top;
    f.width = w;
    f.height = h;
    // Colour 0 fills the frame and only its top-left pixel gets colour 1, so with the transparent
    // flag set exactly one pixel is clear. That write needs a frame of at least one pixel.
    f.pixels.assign(static_cast<std::size_t>(w * h), 0);
    f.pixels[0] = 1;
    f.control = transparent;
    f.transparent = transparent;
    f.transparentIndex = 1;
    return qv::test::BuildGif(4, 3, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}, {f});
}

// Works on its own copy, so one sample picture can serve several rows. The position must lie
// inside the string. Checksums are not renewed: a patched PNG header keeps its old CRC, and the
// rows using one rely on MayHaveAlpha reading the field regardless.
std::string WithByte(std::string s, std::size_t at, char value) {
    s[at] = value;
    return s;
}

TEST(PictureAlpha, HeadersThatAllowTransparency) {
    const gfx::PixelBuffer bands = qv::test::ThreeBands();
    const std::string rgba = qv::test::RgbaPng(bands);
    const std::string indexed = qv::test::IndexedPngWithTrns(2, 1, {0xFF0000, 0x00FF00}, {0}, {0, 1});
    const std::string bmp = qv::test::Bmp32WithAlpha(bands);
    // The PNG colour type sits at byte 25: 8 bytes of signature, 8 of chunk length and type, then
    // width (4), height (4) and bit depth (1). A file cut to 20 bytes therefore ends before it.
    // The BMP alpha mask starts at byte 66, 52 bytes into the info header that follows the 14-byte
    // file header. It is little-endian, so +3 reaches its highest byte; 14 + 16 is the compression
    // field, where 0 means no bit fields.
    constexpr std::size_t colourType = 8 + 8 + 9, bmpAlphaMask = 14 + 52;
    struct Case {
        const char* what;
        std::string data;
        bool expected;
    } cases[] = {
        {"PNG with an alpha channel", rgba, true},
        {"PNG, grey with alpha", WithByte(rgba, colourType, 4), true},
        {"PNG, colour without alpha", WithByte(rgba, colourType, 2), false},
        {"indexed PNG with tRNS", indexed, true},
        {"indexed PNG without tRNS", qv::test::IndexedPngWithTrns(2, 1, {0xFF0000, 0x00FF00}, {}, {0, 1}), false},
        {"PNG cut inside its header", rgba.substr(0, 20), false},
        {"32-bit BMP with an alpha field", bmp, true},
        {"32-bit BMP whose alpha mask is 0", WithByte(bmp, bmpAlphaMask + 3, 0), false},
        {"BMP without bit fields", WithByte(bmp, 14 + 16, 0), false},
        {"24-bit BMP", qv::test::BmpPicture(2, 2, 0x123456), false},
        {"GIF whose frame covers the screen", GifWithFrame(0, 0, 4, 3, false), false},
        {"GIF with a transparent colour", GifWithFrame(0, 0, 4, 3, true), true},
        {"GIF whose frame leaves the screen's edge", GifWithFrame(1, 1, 3, 2, false), true},
        {"GIF with a narrower frame at the left", GifWithFrame(0, 0, 3, 3, false), true},
        {"JPEG", std::string("\xFF\xD8\xFF\xE0", 4), false},
        {"nothing", "", false},
    };
    // EXPECT lets the remaining rows run after a failure, and the row's text tells which one
    // failed.
    for (const Case& c : cases) EXPECT_EQ(MayHaveAlpha(c.data), c.expected) << c.what;
}

TEST(PictureAlpha, LoadersMaskWhatIsTransparentAndKeepAlphaOnlyForPartlyTransparentPixels) {
    TempFolder folder;
    const gfx::PixelBuffer bands = qv::test::ThreeBands();  // red | clear | half blue
    // Has an alpha channel in the file but no pixel that uses it, so the load should report no
    // transparency and make no mask.
    gfx::PixelBuffer opaque(2, 1, 0xFF102030u);
    struct Case {
        const char* what;
        std::string name, data;
        // What the caller passes in, and what the same variable must hold after the load.
        int asked, inForce;
        bool keepsAlpha;
        // Only the top row is compared. For the small GIF the frame starts at row 1, so all four
        // pixels of row 0 are uncovered and white.
        std::vector<gfx::Pixel> maskRow0;  // empty: no mask
    } cases[] = {
        {"partly transparent PNG",
         "bands.png",
         qv::test::RgbaPng(bands),
         kTransparencyNone,
         kTransparencyGiven,
         true,
         {kBlack, kBlack, kWhite, kWhite, kBlack, kBlack}},
        {"the same as a 32-bit BMP",
         "bands.bmp",
         qv::test::Bmp32WithAlpha(bands),
         kTransparencyNone,
         kTransparencyGiven,
         true,
         {kBlack, kBlack, kWhite, kWhite, kBlack, kBlack}},
        {"tRNS: one entry clear",
         "trns.png",
         qv::test::IndexedPngWithTrns(3, 1, {0xFF0000, 0x00FF00, 0x0000FF}, {255, 0}, {0, 1, 2}),
         kTransparencyNone,
         kTransparencyGiven,
         false,
         {kBlack, kWhite, kBlack}},
        {"tRNS: one colour of an RGB picture clear",
         "key.png",
         qv::test::RgbPngWithTrns(
             [] {
                 gfx::PixelBuffer p(3, 1, 0xFF102030u);
                 // The middle pixel alone equals the key colour 0x00FF00, which gives black,
                 // white, black.
                 p.set(1, 0, 0xFF00FF00u);
                 return p;
             }(),
             0x00FF00),
         kTransparencyNone,
         kTransparencyGiven,
         false,
         {kBlack, kWhite, kBlack}},
        {"alpha channel, every pixel opaque",
         "opaque.png",
         qv::test::RgbaPng(opaque),
         kTransparencyNone,
         kTransparencyNone,
         false,
         {}},
        {"TRANSP adds the lower-left colour to the alpha",
         "both.png",
         qv::test::RgbaPng([] {
             gfx::PixelBuffer p = qv::test::ThreeBands();
             p.set(0, 1, 0xFF00FF00u);  // lower left: green, also at (5, 0)
             // Row 0 is what the mask check reads, so this second green pixel shows that the key
             // works across the picture. Its neighbour (4, 0) stays half blue, and alpha 0x80
             // counts as opaque in the mask.
             p.set(5, 0, 0xFF00FF00u);
             return p;
         }()),
         kTransparencyLowerLeft,
         kTransparencyGiven,
         true,
         {kBlack, kBlack, kWhite, kWhite, kBlack, kWhite}},
        {"GIF frame smaller than its screen",
         "small.gif",
         GifWithFrame(1, 1, 3, 2, false),
         kTransparencyNone,
         kTransparencyGiven,
         false,
         {kWhite, kWhite, kWhite, kWhite}},
    };
    for (const Case& c : cases) {
        // A new engine for each row starts the decoder's count at zero, which the check for a
        // single call depends on.
        TestImageEngine t;
        // Passed by reference: LoadImageFile replaces the request with the kind of transparency it
        // found.
        int transparency = c.asked;
        const ImageEngine::Loaded loaded = t.engine.LoadImageFile(folder.Write(c.name, c.data), transparency);
        ASSERT_TRUE(loaded.Bitmap) << c.what;
        EXPECT_EQ(transparency, c.inForce) << c.what;
        // Pixels that are either clear or opaque are fully described by the mask, so the tRNS and
        // GIF rows expect no alpha in the bitmap.
        EXPECT_EQ(loaded.Bitmap->keepsAlpha(), c.keepsAlpha) << c.what;
        // Checks both directions: a missing mask fails, and so does one where the row expects
        // none.
        ASSERT_EQ(loaded.Mask != nullptr, !c.maskRow0.empty()) << c.what;
        if (loaded.Mask)
            for (std::size_t x = 0; x < c.maskRow0.size(); ++x)
                EXPECT_EQ(PixelsOf(*loaded.Mask).at(static_cast<int>(x), 0), c.maskRow0[x]) << c.what << " x=" << x;
        EXPECT_EQ(t.decoder.calls, 1) << c.what;
    }
}

TEST(PictureAlpha, KeyedPixelsAreClearWhereThePictureIsBlended) {
    TempFolder folder;
    gfx::PixelBuffer p = qv::test::ThreeBands();
    // (0, 1) is the lower-left pixel, so its opaque green becomes the key colour.
    p.set(0, 1, 0xFF00FF00u);
    TestImageEngine t;
    int transparency = kTransparencyLowerLeft;
    const ImageEngine::Loaded loaded = t.engine.LoadImageFile(folder.Write("k.png", qv::test::RgbaPng(p)),
                                                              transparency);
    ASSERT_TRUE(loaded.Bitmap && loaded.Bitmap->keepsAlpha());
    const gfx::PixelBuffer& shown = PixelsOf(*loaded.Bitmap);
    // The pixel was opaque in the file. A bitmap that keeps alpha must carry the key in its alpha
    // too, not just in the mask.
    EXPECT_EQ(gfx::AlphaOf(shown.at(0, 1)), 0);      // the keyed green
    EXPECT_EQ(shown.at(4, 0), qv::test::kHalfBlue);  // the rest as the file has it
    EXPECT_EQ(shown.at(0, 0), qv::test::kOpaqueRed);
}

TEST(PictureAlpha, PaletteScreensMapTheColoursOfBlendedPicturesAndKeepTheirAlpha) {
    TempFolder folder;
    const std::string file = folder.Write("bands.png", qv::test::RgbaPng(qv::test::ThreeBands()));
    // An 8-bit screen, so the engine has a display palette to map colours to.
    TestImageEngine t(8);
    int transparency = kTransparencyNone;
    const ImageEngine::Loaded loaded = t.engine.LoadImageFile(file, transparency);
    ASSERT_TRUE(loaded.Bitmap && loaded.Bitmap->keepsAlpha());
    EXPECT_EQ(t.decoder.depths, std::vector<int>{24});  // one decode, in the file's own colours
    const auto& palette = t.engine.DisplayPalette()->entries;
    // Column 4 lies in the half-blue band, whose alpha of 0x80 must survive the change of colour.
    const gfx::Pixel half = PixelsOf(*loaded.Bitmap).at(4, 0);
    EXPECT_EQ(gfx::AlphaOf(half), 0x80);
    // Compares the colour without its alpha and accepts any palette entry; which entry is chosen
    // is not tested here.
    EXPECT_NE(std::find(palette.begin(), palette.end(), gfx::ColorOfPixel(half)), palette.end());
}

}  // namespace
