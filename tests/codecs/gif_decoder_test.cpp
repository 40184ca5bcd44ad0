// The GIF reader's LZW decoding at every code size, and what damage leaves, on rasters
// built in the tests.
#include "gif_builder.h"

#include "codecs/gif_decoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using qv::test::LzwEncode;
using qv::test::Pattern;

// Runs generated pixels through the test LZW encoder and checks what DecodeRaster makes of the
// result. One test wants an exact round trip at code sizes 1 to 11; the other feeds cut or invalid
// input and checks the count, the flag and the pixels. Both pre-fill the output with 0xEE to show
// untouched bytes.
TEST(GifLzw, RoundTripsAtEveryCodeSize) {
    for (int m = 1; m <= 11; ++m) {
        for (bool clearWhenFull : {true, false}) {
            SCOPED_TRACE(testing::Message() << "code size " << m << (clearWhenFull ? " clearing" : " full table"));
            const int colours = 1 << m;
            const std::vector<std::uint8_t> pixels = Pattern(40000, colours, static_cast<unsigned>(m));
            const std::string lzw = LzwEncode(pixels, m, clearWhenFull);
            std::vector<std::uint8_t> out(pixels.size(), 0xEE);
            // Starts at the wrong answer, so the check below passes only if the decoder clears the
            // flag itself.
            bool damaged = true;
            const std::size_t n = qv::codecs::gif::DecodeRaster(reinterpret_cast<const std::uint8_t*>(lzw.data()),
                                                                lzw.size(), m, out.data(), out.size(), damaged);
            EXPECT_EQ(n, pixels.size());
            EXPECT_FALSE(damaged);
            EXPECT_EQ(out, pixels);
        }
    }
}

TEST(GifLzw, DamageKeepsThePixelsBeforeIt) {
    const std::vector<std::uint8_t> pixels = Pattern(2000, 4, 7);
    const std::string lzw = LzwEncode(pixels, 2);
    struct Case {
        const char* what;
        std::string data;
        int minCodeSize;
    };
    // Codes 3 bits wide at first: clear (4), then 7, which no table holds yet.
    const std::string badCode("\x3C", 1);  // 100 then 111 (LSB first): clear, code 7
    // At code size 2 the clear code is 4, the end code 5 and the first free code 6. Sizes 0 and 12
    // lie just outside the working range of 1 to 11.
    const Case cases[] = {
        {"truncated", lzw.substr(0, lzw.size() / 2), 2},
        {"code beyond the next free code", badCode, 2},
        {"code size 0", lzw, 0},
        {"code size 12", lzw, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> out(pixels.size(), 0xEE);
        bool damaged = false;
        const std::size_t n = qv::codecs::gif::DecodeRaster(reinterpret_cast<const std::uint8_t*>(c.data.data()),
                                                            c.data.size(), c.minCodeSize, out.data(), out.size(),
                                                            damaged);
        EXPECT_TRUE(damaged);
        EXPECT_LT(n, pixels.size());
        for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(out[i], pixels[i]) << "pixel " << i;
        // Looks at most 32 bytes past the count, inside the buffer. Bytes there may be zeroed or
        // untouched, but no other value may appear.
        for (std::size_t i = n; i < std::min(out.size(), n + 32); ++i)
            ASSERT_TRUE(out[i] == 0 || out[i] == 0xEE) << "pixel " << i << " written past the decoded part";
    }
}

}  // namespace
