// The engine's one way to reach a picture decoder: the probe runs first, and a decoder's
// answer of another size than the headers promise is not believed.
#include "probe_bytes.h"

#include "html/host/image_decoder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace {

using qv::codecs::ImageFormat;
using namespace qv::test;

class CountingDecoder final : public qv::html::ImageDecoder {
public:
    std::optional<qv::html::PixelBuffer> Decode(std::string_view, ImageFormat) override {
        ++calls;
        return answer;
    }
    std::optional<qv::html::PixelBuffer> answer;
    int calls = 0;
};

TEST(DecodePicture, RefusedDataNeverReachesTheDecoder) {
    CountingDecoder decoder;
    decoder.answer = qv::html::PixelBuffer(1, 1, 0xFF000000u);
    const std::string refused[] = {
        PngHeader(100000, 100000, 8, 6) + PngChunk("IDAT", "x") + PngChunk("IEND", ""),
        JpegHeader(65500, 65500),
        "not a picture",
    };
    for (const std::string& data : refused) {
        const qv::html::DecodedPicture d = DecodePicture(decoder, data);
        EXPECT_FALSE(d.probe.accepted);
        EXPECT_FALSE(d.pixels.has_value());
    }
    EXPECT_EQ(decoder.calls, 0);

    // Accepted, and a decoder answering another size than the headers promise is not believed.
    const std::string jpeg = JpegHeader(1, 1);
    EXPECT_TRUE(DecodePicture(decoder, jpeg).pixels.has_value());
    decoder.answer = qv::html::PixelBuffer(2, 1, 0xFF000000u);
    EXPECT_FALSE(DecodePicture(decoder, jpeg).pixels.has_value());
    EXPECT_EQ(decoder.calls, 2);
}

}  // namespace
