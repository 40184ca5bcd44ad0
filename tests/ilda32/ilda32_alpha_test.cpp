// ralphastream: pictures in their own colours with their alpha, beside the eight exports
// that keep delivering what they always did.
#include "alpha_pictures.h"
#include "gif_builder.h"
#include "ilda32_support.h"
#include "test_image_engine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace {

using qv::html::PixelBuffer;
namespace gfx = qv::gfx;

// The section's bytes as they are (alpha included), rows top-down as the export promises;
// nothing when it is not a 32-bit section.
std::optional<PixelBuffer> AlphaPixels(HBITMAP bitmap) {
    // (GDI reports a section's height without the sign that made it top-down.)
    DIBSECTION s{};
    if (!bitmap || ::GetObjectA(bitmap, sizeof s, &s) != sizeof s || s.dsBm.bmBitsPixel != 32 || !s.dsBm.bmBits)
        return std::nullopt;
    PixelBuffer out(s.dsBm.bmWidth, s.dsBm.bmHeight, 0);
    const auto* bits = static_cast<const gfx::Pixel*>(s.dsBm.bmBits);
    std::copy(bits, bits + out.data().size(), out.row(0));
    return out;
}

struct AlphaDecoded {
    short result = 0;
    HBITMAP bitmap = nullptr;
    AlphaDecoded() = default;
    AlphaDecoded(const AlphaDecoded&) = delete;
    AlphaDecoded& operator=(const AlphaDecoded&) = delete;
    ~AlphaDecoded() {
        if (bitmap) ::DeleteObject(bitmap);
    }
};

void DecodeWithAlpha(const std::string& data, AlphaDecoded& d) {
    d.result = ralphastream(data.data(), static_cast<int>(data.size()), &d.bitmap, nullptr, 0);
}

TEST(Ilda32Alpha, PicturesComeWithTheirAlpha) {
    const PixelBuffer bands = qv::test::ThreeBands();
    PixelBuffer trnsWant(3, 1);
    trnsWant.set(0, 0, 0xFFFF0000u);
    trnsWant.set(1, 0, 0x0000FF00u);  // tRNS 0: clear, its colour kept
    trnsWant.set(2, 0, 0x800000FFu);  // tRNS 128
    // A 4 x 3 screen, the frame 2 x 2 at (1, 1); index 1 (green) transparent, index 3 grey.
    qv::test::GifFrameFields frame;
    frame.left = 1;
    frame.top = 1;
    frame.width = 2;
    frame.height = 2;
    frame.pixels = {0, 1, 2, 0};
    frame.control = true;
    frame.transparent = true;
    frame.transparentIndex = 1;
    const std::string gif = qv::test::BuildGif(4, 3, {0xFF0000, 0x00FF00, 0x0000FF, 0x808080}, {frame});
    PixelBuffer gifWant(4, 3, 0x0000FF00u);  // uncovered: clear, in the transparent colour
    gifWant.set(1, 1, 0xFFFF0000u);
    gifWant.set(2, 1, 0x0000FF00u);
    gifWant.set(1, 2, 0xFF0000FFu);
    gifWant.set(2, 2, 0xFFFF0000u);
    struct Case {
        const char* what;
        std::string data;
        PixelBuffer expected;
    } cases[] = {
        {"PNG with an alpha channel", qv::test::RgbaPng(bands),
         [&] {
             PixelBuffer p = bands;
             p.fill(p.bounds().intersect({2, 0, 4, 2}), 0);  // clear pixels: the file's colour, black
             return p;
         }()},
        {"indexed PNG with tRNS",
         qv::test::IndexedPngWithTrns(3, 1, {0xFF0000, 0x00FF00, 0x0000FF}, {255, 0, 128}, {0, 1, 2}), trnsWant},
        {"RGB PNG with a tRNS colour",
         qv::test::RgbPngWithTrns(
             [] {
                 PixelBuffer p(2, 1, 0xFF102030u);
                 p.set(1, 0, 0xFF00FF00u);
                 return p;
             }(),
             0x00FF00),
         [] {
             PixelBuffer p(2, 1, 0xFF102030u);
             p.set(1, 0, 0x0000FF00u);
             return p;
         }()},
        {"GIF: transparent colour and uncovered screen", gif, gifWant},
        {"opaque PNG", qv::test::PngPicture(2, 2, 0x123456), PixelBuffer(2, 2, 0xFF123456u)},
    };
    for (const Case& c : cases) {
        AlphaDecoded d;
        DecodeWithAlpha(c.data, d);
        ASSERT_EQ(d.result, 1) << c.what;
        const auto px = AlphaPixels(d.bitmap);
        ASSERT_TRUE(px) << c.what;
        ASSERT_EQ(px->size(), c.expected.size()) << c.what;
        for (int y = 0; y < px->height(); ++y)
            for (int x = 0; x < px->width(); ++x)
                EXPECT_EQ(px->at(x, y), c.expected.at(x, y)) << c.what << " at " << x << "," << y;
        // The 24-bit export gives the same colours, opaque, as it always did.
        qv::test::Decoded old = qv::test::DecodeBlock(c.data, 24);
        ASSERT_EQ(old.result, 1) << c.what;
        EXPECT_EQ(qv::test::BitsPerPixel(old.bitmap), 24) << c.what;
    }
}

// A GIF is read by our own reader here, whatever its tables: one without any colour table
// (which the platform's GIF codec under Wine faults on) comes back in the colours the
// format leaves to the decoder, its uncovered screen clear.
TEST(Ilda32Alpha, GifsWithoutAnyColourTableComeFromOurReader) {
    qv::test::GifFrameFields bare;
    bare.left = 1;
    bare.top = 2;
    bare.width = 6;
    bare.height = 4;
    bare.minCodeSize = 2;
    for (int i = 0; i < 24; ++i) bare.pixels.push_back(static_cast<std::uint8_t>(i % 3 == 0));
    AlphaDecoded d;
    DecodeWithAlpha(qv::test::BuildGif(8, 7, {}, {bare}), d);
    ASSERT_EQ(d.result, 1);
    const auto px = AlphaPixels(d.bitmap);
    ASSERT_TRUE(px);
    ASSERT_EQ(px->size(), (gfx::Size{8, 7}));
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool inFrame = x >= 1 && x < 7 && y >= 2 && y < 6;
            const bool white = inFrame && ((y - 2) * 6 + (x - 1)) % 3 == 0;
            EXPECT_EQ(px->at(x, y), !inFrame ? 0u : white ? 0xFFFFFFFFu : 0xFF000000u) << x << "," << y;
        }
}

TEST(Ilda32Alpha, ABmpAlphaFieldIsReadWhereTheCodecReadsIt) {
    const PixelBuffer bands = qv::test::ThreeBands();
    AlphaDecoded d;
    DecodeWithAlpha(qv::test::Bmp32WithAlpha(bands), d);
    ASSERT_EQ(d.result, 1);
    const auto px = AlphaPixels(d.bitmap);
    ASSERT_TRUE(px);
    EXPECT_EQ(px->at(0, 0), qv::test::kOpaqueRed);
    EXPECT_EQ(gfx::AlphaOf(px->at(3, 1)), 0);
    EXPECT_EQ(px->at(5, 0), qv::test::kHalfBlue);
}

short __stdcall Stop() { return 0; }

TEST(Ilda32Alpha, BadArgumentsAndHostileDataAreRefused) {
    const std::string png = qv::test::RgbaPng(qv::test::ThreeBands());
    HBITMAP bitmap = reinterpret_cast<HBITMAP>(1);
    EXPECT_EQ(ralphastream(png.data(), static_cast<int>(png.size()), nullptr, nullptr, 0), IldaBadArgument);
    EXPECT_EQ(ralphastream(nullptr, 10, &bitmap, nullptr, 0), IldaBadArgument);
    EXPECT_EQ(bitmap, nullptr);
    EXPECT_EQ(ralphastream(png.data(), 0, &bitmap, nullptr, 0), IldaBadArgument);
    // Claims 100000 by 100000 pixels: our probe refuses it before the codec sees it.
    std::string huge = png;
    huge.replace(16, 8, std::string("\x00\x01\x86\xA0\x00\x01\x86\xA0", 8));
    EXPECT_EQ(ralphastream(huge.data(), static_cast<int>(huge.size()), &bitmap, nullptr, 0), IldaRefused);
    EXPECT_EQ(bitmap, nullptr);
    // A loader callback that answers 0 stops the decode and frees what it made.
    AlphaDecoded stopped;
    stopped.result = ralphastream(png.data(), static_cast<int>(png.size()), &stopped.bitmap, Stop, 0);
    EXPECT_EQ(stopped.result, IldaStopped);
    EXPECT_EQ(stopped.bitmap, nullptr);
}

}  // namespace
