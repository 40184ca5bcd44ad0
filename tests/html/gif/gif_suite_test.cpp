// The public GIF test suite: every composed frame must equal the suite's expected frame,
// pixel for pixel (transparent pixels compare by transparency alone).
#include "stb_image_decoder.h"
#include "test_data.h"

#include "codecs/image_probe.h"
#include "html/image/gif_image.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using qv::html::PixelBuffer;
using qv::html::TGIFImage;

// Runs a table of GIF files through TGIFImage twice: once fully, comparing each composed frame
// with a PNG read by a separate decoder, and once as a survey that yields counts and sizes but no
// pixels. Each table row names a file and what both runs must find in it. The full run steps
// through the frames in order and lets Difference describe the first wrong pixel. The survey run
// also checks that ProbeImage, given the same bytes, agrees with the image on frame count, width
// and height.
struct SuiteCase {
    const char* name;
    int frames;
    int loopCount;  // passes as the decoder counts them: 1 without NETSCAPE2.0, 0 forever
};

const SuiteCase kSuite[] = {
    {"static_nontransparent", 1, 1},
    {"static_transparent", 1, 1},
    {"animated_noloop", 4, 1},
    {"animated_loop", 4, 0},
    {"animated_loop_interlaced", 4, 0},
    {"animated_loop_variable_delay", 4, 0},
    {"animated_transparent_loop", 4, 0},
    {"animated_transparent_restoreprev_loop", 4, 0},
    {"animated_transparent_firstframerestoreprev_loop", 4, 0},
    {"animated_transparent_frame_norestore_loop", 4, 0},
    {"animated_transparent_frame_restorebackground_loop", 4, 0},
    {"animated_transparent_frame_restoreprev_loop", 4, 0},
    {"animated_transparent_loop_frames_out_of_bounds", 4, 0},
};

// First difference between a composed frame and the expected picture, or "".
std::string Difference(const PixelBuffer& got, const PixelBuffer& want) {
    // Sizes are compared first because the loops below use the bounds of got to read want as well.
    if (got.size() != want.size())
        return "size " + std::to_string(got.width()) + "x" + std::to_string(got.height()) + ", want " +
               std::to_string(want.width()) + "x" + std::to_string(want.height());
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x) {
            const std::uint32_t g = got.at(x, y), w = want.at(x, y);
            const bool gotClear = qv::gfx::AlphaOf(g) == 0, wantClear = qv::gfx::AlphaOf(w) == 0;
            // Two fully transparent pixels match whatever their colour bits: 00000000 equals
            // 00FFFFFF. If only one is transparent they differ, and otherwise all 32 bits must
            // agree, alpha included.
            if (gotClear != wantClear || (!gotClear && g != w)) {
                char text[96];
                std::snprintf(text, sizeof text, "pixel (%d,%d) is %08X, want %08X", x, y, g, w);
                return text;
            }
        }
    return "";
}

TEST(GifSuite, ComposedFramesMatchTheExpectedFrames) {
    QV_REQUIRE_SUITE("images/gif-test-suite");
    qv::html::ManualScheduler clock;
    for (const SuiteCase& c : kSuite) {
        SCOPED_TRACE(c.name);
        const std::string bytes =
            qv::test::ReadBytes(qv::test::SuitePath(std::string("images/gif-test-suite/") + c.name + ".gif"));
        ASSERT_FALSE(bytes.empty());
        TGIFImage image(clock);
        ASSERT_TRUE(image.LoadFromBytes(bytes, false));
        EXPECT_EQ(image.FrameCount(), c.frames);
        EXPECT_EQ(image.LoopCount(), c.loopCount);
        EXPECT_EQ(image.Animated(), c.frames > 1);
        // Frames are shown in ascending order because a composed picture can depend on what
        // earlier frames left behind.
        for (int n = 1; n <= image.FrameCount(); ++n) {
            image.ShowFrame(n);
            // Frame numbers start at 1 but the file names at 0: frame 1 of animated_loop is
            // compared with animated_loop-0.png. A still picture has no number, as in
            // static_transparent.png.
            const std::string expectedName = c.frames == 1
                                                 ? std::string(c.name) + ".png"
                                                 : std::string(c.name) + "-" + std::to_string(n - 1) + ".png";
            const auto expected = qv::test::StbDecode(
                qv::test::ReadBytes(qv::test::SuitePath("images/gif-test-suite/frames/" + expectedName)));
            ASSERT_TRUE(expected.has_value()) << expectedName;
            EXPECT_EQ(Difference(image.ComposedPicture(), *expected), "") << "frame " << n;
        }
    }
}

TEST(GifSuite, SurveyCountsTheSameFramesWithoutPixels) {
    QV_REQUIRE_SUITE("images/gif-test-suite");
    qv::html::ManualScheduler clock;
    for (const SuiteCase& c : kSuite) {
        SCOPED_TRACE(c.name);
        TGIFImage image(clock);
        ASSERT_TRUE(
            image.LoadInfoFromFile(qv::test::SuitePath(std::string("images/gif-test-suite/") + c.name + ".gif")));
        EXPECT_TRUE(image.SurveyOnly());
        EXPECT_EQ(image.FrameCount(), c.frames);
        EXPECT_TRUE(image.ComposedPicture().empty());
        EXPECT_TRUE(image.Frame(1).indices.empty());
        // The probe works from the bytes alone, apart from the image object, so a disagreement
        // between the two ways of counting shows up here.
        const qv::codecs::ImageProbe probe = qv::codecs::ProbeImage(
            qv::test::ReadBytes(qv::test::SuitePath(std::string("images/gif-test-suite/") + c.name + ".gif")));
        EXPECT_TRUE(probe.accepted) << probe.fault;
        EXPECT_EQ(probe.frameCount, c.frames);
        EXPECT_EQ(probe.width, image.Width());
        EXPECT_EQ(probe.height, image.Height());
    }
}

}  // namespace
