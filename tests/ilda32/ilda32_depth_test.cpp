// The image library at 4 and 8 bits (our own palette mapping), and the loader callback:
// called between bands, and a 0 answer fails the call with everything freed.
#include "ilda32_support.h"
#include "stb_image_decoder.h"
#include "test_data.h"
#include "test_pixels.h"

#include <gtest/gtest.h>

#include <psapi.h>

#include <set>
#include <string>

namespace {

using qv::html::PixelBuffer;
using qv::test::DecodeBlock;
using qv::test::Decoded;

// Judges decodes at 4 and 8 bits against stb_image's decode of the same bytes, then counts the
// loader callback's calls and looks at what a stopped decode leaves behind. Pictures go in through
// DecodeBlock and come back as 32-bit pixels through PixelsOf, to be compared exactly, by mean
// channel difference, or by that difference after Blur. The callback takes no arguments, so its
// counter and stopping point are globals, and each counted decode has to set them first. The first
// test reads suite files; the others make their own picture.
std::set<std::uint32_t> ColoursOf(const PixelBuffer& p) {
    return std::set<std::uint32_t>(p.data().begin(), p.data().end());
}

// Averages over red, green and blue and leaves alpha out, so one channel off by 30 in a one-pixel
// picture gives 10. The loop runs over a's pixels: a must not be empty, and b must have the same
// size.
double MeanDifference(const PixelBuffer& a, const PixelBuffer& b) {
    double sum = 0;
    for (std::size_t i = 0; i < a.data().size(); ++i)
        for (int shift : {0, 8, 16})
            sum += std::abs(static_cast<int>((a.data()[i] >> shift) & 0xFF) -
                            static_cast<int>((b.data()[i] >> shift) & 0xFF));
    return sum / (3.0 * static_cast<double>(a.data().size()));
}

// 8 by 8 block averages.
PixelBuffer Blur(const PixelBuffer& p) {
    // Whole blocks only: 120 by 90 becomes 15 by 11, and the last two rows are dropped. Both
    // pictures of a comparison lose the same rows.
    PixelBuffer out(p.width() / 8, p.height() / 8, 0);
    for (int by = 0; by < out.height(); ++by)
        for (int bx = 0; bx < out.width(); ++bx) {
            unsigned sum[3] = {0, 0, 0};
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    for (int c = 0; c < 3; ++c) sum[c] += (p.at(bx * 8 + x, by * 8 + y) >> (8 * c)) & 0xFF;
            // Each sum covers 64 pixels, and index 0 is the lowest byte, so the channels return to
            // their places. Alpha stays 0, which MeanDifference ignores.
            out.set(bx, by, (sum[2] / 64) << 16 | (sum[1] / 64) << 8 | (sum[0] / 64));
        }
    return out;
}

TEST(Ilda32Depths, FewColoursStayExactAtTheirDepth) {
    QV_REQUIRE_SUITE("images/bmpsuite");
    QV_REQUIRE_SUITE("images/pngsuite");
    struct Case {
        const char* file;
        int bits;
    };
    // No picture here has more colours than its depth can index (252 of 256, 12 of 16), so nothing
    // needs approximating and the test can ask for equality.
    const Case cases[] = {
        {"images/bmpsuite/g/pal8.bmp", 8},  // 252 colours
        {"images/bmpsuite/g/pal4.bmp", 4},  // 12 colours
        {"images/bmpsuite/g/pal4.bmp", 8},   {"images/bmpsuite/g/pal1.bmp", 4},
        {"images/pngsuite/basn3p02.png", 4},  // 4 colours
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " at " + std::to_string(c.bits));
        const std::string data = qv::test::ReadBytes(qv::test::SuitePath(c.file));
        // Dithering is on by default in DecodeBlock, so exact colours must survive it too.
        Decoded d = DecodeBlock(data, c.bits);
        ASSERT_EQ(d.result, 1);
        // The depth is asked of the bitmap itself, because PixelsOf converts to 32 bits and would
        // hide a wrong one.
        EXPECT_EQ(qv::test::BitsPerPixel(d.bitmap), c.bits);
        ASSERT_NE(d.palette, nullptr);
        // An upper limit, 16 or 256 entries, since a picture with few colours may come with a
        // shorter palette.
        EXPECT_LE(qv::test::PaletteEntries(d.palette).size(), std::size_t{1} << c.bits);
        const auto want = qv::test::StbDecode(data);
        ASSERT_TRUE(want.has_value());
        EXPECT_EQ(qv::test::PixelsOf(d.bitmap), *want);
    }
}

TEST(Ilda32Depths, ManyColoursAreMappedToAPalette) {
    const int w = 120, h = 90;
    const auto rgb = qv::test::Photo(w, h);
    const std::string png = qv::test::PngOf(rgb, w, h);
    const PixelBuffer original = *qv::test::StbDecode(png);
    // Guards the test itself: a picture with 256 colours or fewer could be mapped exactly, and the
    // limits below would prove nothing.
    ASSERT_GT(ColoursOf(original).size(), 1000u);

    // A display palette handed in: a 6x6x6 cube, as on an 8-bit screen.
    std::vector<unsigned char> block(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * 216);
    // LOGPALETTE already contains one entry, so the block has room for one more than the 216 used.
    auto* log = reinterpret_cast<LOGPALETTE*>(block.data());
    log->palVersion = 0x300;
    log->palNumEntries = 216;
    std::set<std::uint32_t> cube;
    for (int i = 0; i < 216; ++i) {
        // The index is read as three base-6 digits, each scaled by 51 to reach 255. For i = 100
        // the digits are 4, 4 and 2, giving red 204, green 204, blue 102.
        const BYTE r = static_cast<BYTE>(i % 6 * 51), g = static_cast<BYTE>(i / 6 % 6 * 51),
                   b = static_cast<BYTE>(i / 36 * 51);
        log->palPalEntry[i] = PALETTEENTRY{r, g, b, 0};
        cube.insert(qv::test::Argb(r, g, b));
    }
    HPALETTE display = ::CreatePalette(log);

    struct Case {
        const char* what;
        int bits;
        bool dither;
        HPALETTE paletteIn;
        // Dithered rows get a wider limit than their plain twins, because dithering accepts larger
        // errors at single pixels for a better average.
        double maxMeanDifference;
    };
    const Case cases[] = {
        {"8 bits, own palette", 8, false, nullptr, 5.0},
        {"8 bits, own palette, dithered", 8, true, nullptr, 6.0},
        {"8 bits, display palette", 8, false, display, 16.0},
        {"8 bits, display palette, dithered", 8, true, display, 20.0},
        {"4 bits, sixteen colours, dithered", 4, true, nullptr, 60.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Decoded d = DecodeBlock(png, c.bits, c.dither, c.paletteIn);
        ASSERT_EQ(d.result, 1);
        EXPECT_EQ(qv::test::BitsPerPixel(d.bitmap), c.bits);
        // DecodeBlock turns a palette handed straight back into null, so this also fails if the
        // library returned the display palette itself.
        ASSERT_NE(d.palette, nullptr);
        EXPECT_NE(d.palette, display);  // a palette of its own, which the caller will free
        const auto entries = qv::test::PaletteEntries(d.palette);
        std::set<std::uint32_t> allowed;
        for (const auto& e : entries) allowed.insert(qv::test::Argb(e.peRed, e.peGreen, e.peBlue));
        const PixelBuffer got = qv::test::PixelsOf(d.bitmap);
        for (std::uint32_t colour : ColoursOf(got)) ASSERT_TRUE(allowed.count(colour)) << std::hex << colour;
        if (c.paletteIn) {
            // Compared as sets, so the order of the entries does not matter.
            EXPECT_EQ(allowed, cube);
        } else if (c.bits == 4) {
            EXPECT_EQ(entries.size(), 16u);
        } else {
            EXPECT_EQ(entries.size(), 256u);
        }
        EXPECT_LE(MeanDifference(got, original), c.maxMeanDifference);
    }
    // Dithering spreads the error: seen from a distance (8 by 8 averages) the dithered
    // picture is closer to the original than the plainly mapped one.
    Decoded plain = DecodeBlock(png, 8, false, display);
    Decoded dithered = DecodeBlock(png, 8, true, display);
    const double plainError = MeanDifference(Blur(qv::test::PixelsOf(plain.bitmap)), Blur(original));
    const double ditheredError = MeanDifference(Blur(qv::test::PixelsOf(dithered.bitmap)), Blur(original));
    // The error must be less than half: 3 against 7 passes, 3 against 6 does not.
    EXPECT_LT(ditheredError * 2, plainError) << ditheredError << " vs " << plainError;
    ::DeleteObject(display);
}

int g_calls = 0;
// The number of the call to answer with 0. A value of 0 never matches, because the count is at
// least 1 when compared.
int g_stopAt = 0;
short __stdcall CountingCallback() {
    ++g_calls;
    return g_calls == g_stopAt ? 0 : 1;
}

// Reads committed memory, not the working set, so pages moved out of RAM still count. The
// structure starts zeroed, so a failed query gives 0, which the caller checks for.
std::size_t PrivateBytes() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters);
    return counters.PagefileUsage;
}

TEST(Ilda32Callback, RunsBetweenBandsAndAZeroAnswerFreesEverything) {
    // 15 full bands cover 960 rows and the last one holds the remaining 40.
    const int w = 640, h = 1000;  // 16 bands of 64 rows
    const std::string png = qv::test::PngOf(qv::test::Photo(w, h), w, h);
    struct Case {
        int bits;
        int calls;  // 24 bits: one a band while copying; 8 bits: also one a band while mapping
    };
    // The middle stop is call 8 at 24 bits. At 4 and 8 bits it is call 15, still while copying,
    // and the last, call 31, falls in the mapping.
    for (const Case& c : {Case{24, 16}, Case{8, 16 + 15}, Case{4, 16 + 15}}) {
        SCOPED_TRACE(c.bits);
        g_calls = 0;
        g_stopAt = 0;
        Decoded d = DecodeBlock(png, c.bits, true, nullptr, &CountingCallback);
        EXPECT_EQ(d.result, 1);
        EXPECT_EQ(g_calls, c.calls);
        // Stopped at the first, a middle and the last call: the call fails, hands back nothing.
        for (int stop : {1, c.calls / 2, c.calls}) {
            g_calls = 0;
            g_stopAt = stop;
            Decoded s = DecodeBlock(png, c.bits, true, nullptr, &CountingCallback);
            EXPECT_EQ(s.result, IldaStopped);
            EXPECT_EQ(s.bitmap, nullptr);
            EXPECT_EQ(s.palette, nullptr);
            EXPECT_EQ(g_calls, stop);  // no call after the answer 0
        }
    }
    // A leak of the section (2.5 MB at 32 bits, 1.9 MB at 24) per stopped call would show here.
    const std::size_t before = PrivateBytes();
    ASSERT_GT(before, 0u);
    // Twenty leaks of even the smaller section come to about 38 MB, well over the 20 MB allowed
    // below.
    for (int i = 0; i < 20; ++i) {
        g_calls = 0;
        // The last call at 24 bits, as 31 is at 8 bits, so the stop comes as late as it can.
        g_stopAt = 16;
        Decoded s = DecodeBlock(png, 24, true, nullptr, &CountingCallback);
        ASSERT_EQ(s.result, IldaStopped);
        g_calls = 0;
        g_stopAt = 31;
        Decoded t = DecodeBlock(png, 8, true, nullptr, &CountingCallback);
        ASSERT_EQ(t.result, IldaStopped);
    }
    const std::size_t after = PrivateBytes();
    // The allowance is added to the first reading; subtracting the unsigned sizes would wrap if
    // memory had shrunk.
    EXPECT_LT(after, before + 20u * 1024u * 1024u) << "before " << before << ", after " << after;
}

}  // namespace
