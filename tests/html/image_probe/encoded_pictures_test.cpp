// Pictures from a real encoder (stb_image_write) pass the probe with their sizes and
// decode through the seam; cut short anywhere, they give a clean answer either way.
#include "stb_image_decoder.h"
#include "stb_image_encoder.h"
#include "test_pixels.h"

#include "html/host/image_decoder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using qv::codecs::ImageFormat;

TEST(EncodedPictures, PassTheProbeWithTheirSizesAndDecode) {
    struct Size {
        int w, h;
    };
    // A row of 7 pixels at three bytes each takes 21 bytes, which a BMP pads to 24, while 640
    // pixels take 1920 and need no padding; the list covers both, along with wide, tall and
    // single-pixel shapes.
    const Size sizes[] = {{1, 1}, {7, 3}, {3, 7}, {640, 480}, {17, 1000}};
    qv::test::StbImageDecoder stb;
    for (const Size& size : sizes) {
        const auto rgb = qv::test::Photo(size.w, size.h);
        const struct {
            const char* what;
            std::string data;
            ImageFormat kind;
        } files[] = {
            {"PNG", qv::test::PngOf(rgb, size.w, size.h), ImageFormat::Png},
            {"JPEG", qv::test::JpegOf(rgb, size.w, size.h, 90), ImageFormat::Jpeg},
            {"BMP", qv::test::BmpOf(rgb, size.w, size.h), ImageFormat::Bmp},
        };
        for (const auto& f : files) {
            SCOPED_TRACE(testing::Message() << f.what << " " << size.w << "x" << size.h);
            const qv::html::DecodedPicture d = qv::html::DecodePicture(stb, f.data);
            EXPECT_TRUE(d.probe.accepted) << d.probe.fault;
            EXPECT_EQ(d.probe.kind, f.kind);
            EXPECT_EQ(d.probe.width, size.w);
            EXPECT_EQ(d.probe.height, size.h);
            // ASSERT leaves the test here, so the pixels are not dereferenced below when the
            // decode failed.
            ASSERT_TRUE(d.pixels.has_value());
            if (f.kind != ImageFormat::Jpeg) {  // lossless: the very pixels
                // Only the top left pixel is compared. JPEG is left out because its lossy coding
                // may change the values.
                EXPECT_EQ(d.pixels->at(0, 0), qv::test::Argb(rgb[0], rgb[1], rgb[2]));
            }
        }
    }
}

TEST(EncodedPictures, CutShortAnywhereGiveACleanAnswer) {
    const auto rgb = qv::test::Photo(40, 30);
    qv::test::StbImageDecoder stb;
    for (const std::string& whole :
         {qv::test::PngOf(rgb, 40, 30), qv::test::JpegOf(rgb, 40, 30, 80), qv::test::BmpOf(rgb, 40, 30)}) {
        int refused = 0;
        // The first cut is 0, an empty input, and the loop stops short of the whole file, so every
        // input here lacks at least one byte.
        for (std::size_t cut = 0; cut < whole.size(); cut += 7) {
            const qv::html::DecodedPicture d = qv::html::DecodePicture(stb, whole.substr(0, cut));
            if (!d.probe.accepted) ++refused;
            EXPECT_EQ(d.probe.accepted, d.probe.fault.empty());
            // An accepted probe may still end without pixels, since the headers can be whole while
            // the data behind them is cut. If pixels do come back, they must have the full 40x30
            // and not a shorter picture.
            if (d.pixels) {
                EXPECT_EQ(d.pixels->width(), 40);
                EXPECT_EQ(d.pixels->height(), 30);
            }
        }
        EXPECT_GT(refused, 0);  // a cut header is refused before any decoder runs
    }
}

}  // namespace
