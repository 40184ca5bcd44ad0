// The image library at 24 bits: the public suites decoded through WIC against stb_image,
// the file forms, refusals by our own probe, and COM left as it was found.
#include "gif_builder.h"
#include "ilda32_support.h"
#include "probe_bytes.h"
#include "stb_image_decoder.h"
#include "test_data.h"

#include "base/stream.h"
#include "html/image/gif_image.h"

#include <gtest/gtest.h>

#include <objbase.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace {

using qv::html::PixelBuffer;
using qv::test::DecodeBlock;
using qv::test::Decoded;
using qv::test::ReadBytes;
using qv::test::SuitePath;

// Largest channel difference between two pictures of one size (alpha ignored), or -1
// when the sizes differ.
int MaxDifference(const PixelBuffer& a, const PixelBuffer& b) {
    if (a.size() != b.size()) return -1;
    int worst = 0;
    for (std::size_t i = 0; i < a.data().size(); ++i)
        for (int shift : {0, 8, 16}) {
            const int d = std::abs(static_cast<int>((a.data()[i] >> shift) & 0xFF) -
                                   static_cast<int>((b.data()[i] >> shift) & 0xFF));
            worst = std::max(worst, d);
        }
    return worst;
}

TEST(Ilda32Suites, PngSuiteAt24BitsMatchesStbImage) {
    QV_REQUIRE_SUITE("images/pngsuite");
    int decoded = 0;
    for (const std::string& name : qv::test::SuiteFiles("images/pngsuite", ".png")) {
        SCOPED_TRACE(name);
        const std::string data = ReadBytes(SuitePath("images/pngsuite/" + name));
        Decoded d = DecodeBlock(data, 24);
        if (name[0] == 'x') {
            EXPECT_EQ(d.result, IldaRefused);  // by our probe, before WIC saw a byte
            EXPECT_EQ(d.bitmap, nullptr);
            continue;
        }
        ASSERT_EQ(d.result, 1);
        EXPECT_EQ(qv::test::BitsPerPixel(d.bitmap), 24);
        EXPECT_EQ(d.palette, nullptr);
        const auto want = qv::test::StbDecode(data);
        ASSERT_TRUE(want.has_value());
        const int tolerance = qv::test::StbIs16Bit(data) ? 1 : 0;
        const int difference = MaxDifference(qv::test::PixelsOf(d.bitmap), *want);
        EXPECT_GE(difference, 0);
        EXPECT_LE(difference, tolerance);
        ++decoded;
    }
    EXPECT_GT(decoded, 140);
}

TEST(Ilda32Suites, BmpSuiteGoodFilesAt24BitsMatchStbImage) {
    QV_REQUIRE_SUITE("images/bmpsuite");
    int decoded = 0;
    std::set<std::string> declined;
    for (const std::string& name : qv::test::SuiteFiles("images/bmpsuite/g", ".bmp")) {
        SCOPED_TRACE(name);
        const std::string data = ReadBytes(SuitePath("images/bmpsuite/g/" + name));
        Decoded d = DecodeBlock(data, 24);
        if (d.result != 1) {
            // The platform codec may decline a file (the engine then uses the platform's
            // own bitmap reader); our probe must not be the one that refused it.
            EXPECT_EQ(d.result, IldaCodecFailed);
            declined.insert(name);
            continue;
        }
        const auto want = qv::test::StbDecode(data);
        if (!want) continue;
        EXPECT_EQ(MaxDifference(qv::test::PixelsOf(d.bitmap), *want), 0);
        ++decoded;
    }
    // Wine's BMP codec has no 32-bit bit fields in this byte order; on Windows the set is empty.
    const std::set<std::string> knownGaps = {"rgb32bf.bmp"};
    for (const std::string& name : declined) EXPECT_TRUE(knownGaps.count(name)) << name << " declined";
    EXPECT_GE(decoded, 22);
    // Bad files: refused by our probe, except those whose only fault is a field no decoder
    // uses, which decode.
    const std::set<std::string> harmless = {"baddens1.bmp", "baddens2.bmp", "badfilesize.bmp", "badbitssize.bmp"};
    for (const std::string& name : qv::test::SuiteFiles("images/bmpsuite/b", ".bmp")) {
        SCOPED_TRACE(name);
        Decoded d = DecodeBlock(ReadBytes(SuitePath("images/bmpsuite/b/" + name)), 24);
        EXPECT_EQ(d.result, harmless.count(name) ? 1 : IldaRefused);
        EXPECT_EQ(d.bitmap != nullptr, d.result == 1);
    }
    for (const std::string& name : qv::test::SuiteFiles("images/bmpsuite/q", ".bmp")) {
        SCOPED_TRACE(name);
        Decoded d = DecodeBlock(ReadBytes(SuitePath("images/bmpsuite/q/" + name)), 24);
        EXPECT_EQ(d.result == 1, d.bitmap != nullptr);  // either way, never half
    }
}

TEST(Ilda32Suites, GifFirstFrameMatchesOurDecoder) {
    QV_REQUIRE_SUITE("images/gif-test-suite");
    qv::html::ManualScheduler clock;
    for (const char* name : {"static_nontransparent.gif", "animated_loop.gif", "animated_loop_interlaced.gif"}) {
        SCOPED_TRACE(name);
        const std::string data = ReadBytes(SuitePath(std::string("images/gif-test-suite/") + name));
        Decoded d = DecodeBlock(data, 24);
        ASSERT_EQ(d.result, 1);
        qv::html::TGIFImage ours(clock);
        ASSERT_TRUE(ours.LoadFromBytes(data, false));
        EXPECT_EQ(MaxDifference(qv::test::PixelsOf(d.bitmap), ours.ComposedPicture()), 0);
    }
}

TEST(Ilda32, GifFirstFrameLandsOnTheLogicalScreen) {
    // WIC delivers a GIF's first frame at its own size; the picture is the screen.
    qv::html::ManualScheduler clock;
    const std::vector<std::uint32_t> colours = {0xFF0000, 0x00FF00, 0x0000FF, 0x808080};
    struct Case {
        const char* what;
        int screenW, screenH;
        qv::test::GifFrameFields frame;
    };
    auto frame = [](int left, int top, int w, int h, bool transparent) {
        qv::test::GifFrameFields f;
        f.left = left;
        f.top = top;
        f.width = w;
        f.height = h;
        for (int i = 0; i < w * h; ++i) f.pixels.push_back(static_cast<std::uint8_t>(i % 4));
        f.control = transparent;
        f.transparent = transparent;
        f.transparentIndex = 3;
        return f;
    };
    const Case cases[] = {
        {"opaque frame inside", 8, 6, frame(3, 2, 3, 3, false)},
        {"transparent frame inside", 8, 6, frame(1, 1, 4, 2, true)},
        {"frame over the edge", 5, 5, frame(3, 3, 4, 4, false)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string data = qv::test::BuildGif(c.screenW, c.screenH, colours, {c.frame});
        qv::html::TGIFImage ours(clock);
        ASSERT_TRUE(ours.LoadFromBytes(data, false));
        // Our composed frame, with transparent pixels in the transparent colour (grey), and
        // what the frame leaves of the screen in that colour too, or black when the frame
        // has none.
        PixelBuffer want = ours.ComposedPicture();
        const qv::gfx::Rect placed{c.frame.left, c.frame.top, c.frame.left + c.frame.width,
                                   c.frame.top + c.frame.height};
        const std::uint32_t uncovered = c.frame.transparent ? 0xFF808080u : 0xFF000000u;
        for (int y = 0; y < want.height(); ++y)
            for (int x = 0; x < want.width(); ++x)
                if (qv::gfx::AlphaOf(want.at(x, y)) == 0)
                    want.set(x, y, placed.contains({x, y}) ? 0xFF808080u : uncovered);
        for (int bits : {24, 8}) {
            Decoded d = DecodeBlock(data, bits);
            ASSERT_EQ(d.result, 1) << bits;
            EXPECT_EQ(MaxDifference(qv::test::PixelsOf(d.bitmap), want), 0) << bits;
        }
    }
}

TEST(Ilda32, JpegDecodesCloseToStbImage) {
    const auto rgb = qv::test::Photo(96, 64);
    const std::string jpeg = qv::test::JpegOf(rgb, 96, 64, 95);
    Decoded d = DecodeBlock(jpeg, 24);
    ASSERT_EQ(d.result, 1);
    const auto want = qv::test::StbDecode(jpeg);
    ASSERT_TRUE(want.has_value());
    const int difference = MaxDifference(qv::test::PixelsOf(d.bitmap), *want);
    EXPECT_GE(difference, 0);
    EXPECT_LE(difference, 16);  // two inverse transforms, both exact to a few steps
}

TEST(Ilda32, FileFormsReadTheFileAndCheckTheName) {
    const auto rgb = qv::test::Photo(20, 10);
    const std::string png = qv::test::PngOf(rgb, 20, 10);
    const std::string name = testing::TempDir() + "ilda32_file_form.png";
    qv::WriteFileBytes(name, png);
    HBITMAP bitmap = nullptr;
    HPALETTE palette = nullptr;
    ASSERT_EQ(rpng(name.c_str(), 24, 1, &bitmap, &palette, nullptr, 0), 1);
    Decoded fromBlock = DecodeBlock(png, 24);
    EXPECT_EQ(qv::test::PixelsOf(bitmap), qv::test::PixelsOf(fromBlock.bitmap));
    ::DeleteObject(bitmap);
    // Content decides, not the function: the PNG read through rbmp and rgif alike.
    for (auto* read : {&rbmp, &rjpg}) {
        bitmap = nullptr;
        EXPECT_EQ(read(name.c_str(), 24, 1, &bitmap, &palette, nullptr, 0), 1);
        ::DeleteObject(bitmap);
    }
    bitmap = nullptr;
    EXPECT_EQ(rgif(name.c_str(), 24, 1, &bitmap, &palette, nullptr, 0, "lzw"), 1);
    ::DeleteObject(bitmap);
    std::remove(name.c_str());

    const std::string longName(300, 'a');
    bitmap = reinterpret_cast<HBITMAP>(1);
    EXPECT_EQ(rpng(longName.c_str(), 24, 1, &bitmap, &palette, nullptr, 0), IldaBadArgument);
    EXPECT_EQ(bitmap, nullptr);
    EXPECT_LT(rpng(name.c_str(), 24, 1, &bitmap, &palette, nullptr, 0), 1);  // gone now
    EXPECT_EQ(rpng(nullptr, 24, 1, &bitmap, &palette, nullptr, 0), IldaBadArgument);
    EXPECT_EQ(rpngstream(png.data(), 0, 24, 1, &bitmap, &palette, nullptr, 0), IldaBadArgument);
    EXPECT_EQ(rpngstream(png.data(), static_cast<int>(png.size()), 24, 1, nullptr, &palette, nullptr, 0),
              IldaBadArgument);
}

TEST(Ilda32, HostileFilesAreRefusedByOurProbe) {
    std::string bomb = "GIF89a";  // a 65535 by 65535 screen in a few bytes
    bomb += std::string("\xFF\xFF\xFF\xFF\x80\x00\x00", 7) + std::string(6, '\0');
    bomb += std::string(",\0\0\0\0\x01\0\x01\0\0\x02\x02\x44\x01\0;", 16);
    // A PNG whose header claims 100000 by 100000 (checksums right, so only the size is wrong).
    const std::string small = qv::test::PngOf(qv::test::Photo(2, 2), 2, 2);
    std::string huge = small;
    const char big[4] = {0x00, 0x01, static_cast<char>(0x86), static_cast<char>(0xA0)};  // 100000
    huge.replace(16, 4, big, 4);
    huge.replace(20, 4, big, 4);
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 12; i < 29; ++i) {
        crc ^= static_cast<unsigned char>(huge[i]);
        for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    crc ^= 0xFFFFFFFFu;
    for (int i = 0; i < 4; ++i) huge[29 + static_cast<std::size_t>(i)] = static_cast<char>(crc >> (24 - 8 * i));
    ASSERT_EQ(qv::codecs::ProbeImage(huge).fault, "side beyond the pixel budget");
    for (const std::string* data : {&bomb, &huge}) {
        for (int bits : {4, 8, 24}) {
            Decoded d = DecodeBlock(*data, bits);
            EXPECT_EQ(d.result, IldaRefused);
            EXPECT_EQ(d.bitmap, nullptr);
        }
    }
    Decoded unknown = DecodeBlock("not a picture at all", 24);
    EXPECT_EQ(unknown.result, IldaRefused);
}

TEST(Ilda32, RunLengthRowsCompressedToTheirPaddedWidthDecode) {
    // ImageMagick's RLE8 files run every row into its padding; the pixels there are dropped.
    const std::string bmp = qv::test::Bmp(qv::test::Rle8Sample());
    for (int bits : {24, 8}) {
        SCOPED_TRACE(bits);
        Decoded d = DecodeBlock(bmp, bits);
        ASSERT_EQ(d.result, 1);
        const PixelBuffer got = qv::test::PixelsOf(d.bitmap);
        ASSERT_EQ(got.width(), 6);
        ASSERT_EQ(got.height(), 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 6; ++x) {
                const int index = qv::test::kRle8SampleIndices[y][x];
                if (index < 0) continue;  // skipped by the delta
                EXPECT_EQ(got.at(x, y), 0xFF000000u | qv::test::kRle8SampleColours[index]) << x << "," << y;
            }
    }
    // RLE4 alike: rows of 5 pixels run to 8. The top row is written last: were the pixels
    // past the width kept, they would land on the start of the row below it.
    qv::test::BmpFields rle4 = qv::test::Rle8Sample(std::string("\x08\x12\x00\x00\x08\x34\x00\x00\x00\x01", 10));
    rle4.width = 5;
    rle4.height = 2;
    rle4.bitCount = 4;
    rle4.compression = 2;
    Decoded d = DecodeBlock(qv::test::Bmp(rle4), 24);
    ASSERT_EQ(d.result, 1);
    const PixelBuffer got = qv::test::PixelsOf(d.bitmap);
    ASSERT_EQ(got.width(), 5);
    const int want[2][5] = {{3, 4, 3, 4, 3}, {1, 2, 1, 2, 1}};  // top-down
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(got.at(x, y), 0xFF000000u | qv::test::kRle8SampleColours[want[y][x]]) << x << "," << y;
}

TEST(Ilda32, GifsWithoutAnyColourTableAreDecodedByOurReaderAndTheNextGoesOn) {
    // No global table and a frame without a local one: WIC's GIF codec under Wine faults
    // on such a frame's palette, so our reader decodes it (black and white first).
    qv::test::GifFrameFields bare;
    bare.left = 1;
    bare.top = 2;
    bare.width = 6;
    bare.height = 4;
    bare.minCodeSize = 2;
    for (int i = 0; i < 24; ++i) bare.pixels.push_back(static_cast<std::uint8_t>(i % 3 == 0));
    const std::string tableless = qv::test::BuildGif(8, 7, {}, {bare});
    qv::test::GifFrameFields plain = bare;
    plain.localColors = {0x2040C0, 0xE0A010};
    const std::string ordinary = qv::test::BuildGif(8, 7, {}, {plain});
    for (int bits : {24, 8, 4}) {
        SCOPED_TRACE(bits);
        Decoded d = DecodeBlock(tableless, bits);
        ASSERT_EQ(d.result, 1);
        const PixelBuffer got = qv::test::PixelsOf(d.bitmap);
        ASSERT_EQ(got.width(), 8);
        ASSERT_EQ(got.height(), 7);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 8; ++x) {
                const bool inFrame = x >= 1 && x < 7 && y >= 2 && y < 6;
                const bool white = inFrame && ((y - 2) * 6 + (x - 1)) % 3 == 0;
                EXPECT_EQ(got.at(x, y), white ? 0xFFFFFFFFu : 0xFF000000u) << x << "," << y;
            }
        // The process goes on, and an ordinary GIF still goes through the platform codec.
        Decoded next = DecodeBlock(ordinary, bits);
        ASSERT_EQ(next.result, 1);
        const PixelBuffer shown = qv::test::PixelsOf(next.bitmap);
        EXPECT_EQ(shown.at(1, 2), 0xFFE0A010u);
        EXPECT_EQ(shown.at(2, 2), 0xFF2040C0u);
    }
}

TEST(Ilda32, ComIsInitialisedPerCallAndLeftAsFound) {
    const std::string png = qv::test::PngOf(qv::test::Photo(8, 8), 8, 8);
    {
        Decoded d = DecodeBlock(png, 24);
        ASSERT_EQ(d.result, 1);
    }
    // This thread had no COM before the call: the library's initialisation was undone.
    const HRESULT first = ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    EXPECT_EQ(first, S_OK);
    // A thread whose COM is in another mode still decodes, and keeps its mode.
    {
        Decoded d = DecodeBlock(png, 24);
        EXPECT_EQ(d.result, 1);
    }
    EXPECT_EQ(::CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE);
    ::CoUninitialize();
    ::CoUninitialize();
}

}  // namespace
