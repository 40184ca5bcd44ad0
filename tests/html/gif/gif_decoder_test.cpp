// Reading GIF files into the animated picture: interlacing, tables, clipping, limits and
// damaged data, on files built in the tests.
#include "gif_builder.h"
#include "test_pixels.h"

#include "codecs/image_probe.h"
#include "gfx/headless.h"
#include "html/image/gif_image.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using qv::html::PixelBuffer;
using qv::html::TGIFImage;
using qv::test::BuildGif;
using qv::test::GifFrameFields;
using qv::test::Opaque;
using qv::test::Pattern;

// Builds small GIF files in memory, loads them into a TGIFImage and compares frame fields,
// composed pixels or frame counts with known values. A test describes its frames with Frame,
// changes the fields it is about and passes them to BuildGif with a screen size and global table.
// Loading must succeed before frames are read by number, counted from 1; ShowFrame then moves the
// composed picture to a later frame. The tests share only this table, where index n means
// kFour[n].
const std::vector<std::uint32_t> kFour = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};  // red green blue white

// Pixels are table indices, row after row from the top; a frame may also get none when only its
// declared size matters. Every other field keeps its default until the test sets it.
GifFrameFields Frame(int left, int top, int w, int h, std::vector<std::uint8_t> pixels) {
    GifFrameFields f;
    f.left = left;
    f.top = top;
    f.width = w;
    f.height = h;
    f.pixels = std::move(pixels);
    return f;
}

TEST(GifRead, InterlacedRowsLandInPlaceForEveryHeight) {
    qv::html::ManualScheduler clock;
    // An interlaced GIF stores rows 0, 8, 16, then 4, 12, then 2, 6, 10, then the odd rows.
    // Heights below 5 leave at least one pass empty (height 2 uses only the first and last), 5 is
    // the first to fill all four, and 9 and 17 give the first pass a second and third row.
    for (int h : {1, 2, 3, 4, 5, 8, 9, 17}) {
        SCOPED_TRACE("height " + std::to_string(h));
        std::vector<std::uint8_t> pixels;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < 3; ++x) pixels.push_back(static_cast<std::uint8_t>(y % 4));
        GifFrameFields f = Frame(0, 0, 3, h, pixels);
        f.interlaced = true;
        TGIFImage image(clock);
        ASSERT_TRUE(image.LoadFromBytes(BuildGif(3, h, kFour, {f}), false));
        EXPECT_TRUE(image.Frame(1).interlaced);
        EXPECT_EQ(image.Frame(1).indices, pixels);
        EXPECT_FALSE(image.Frame(1).damaged);
    }
}

TEST(GifRead, FramesAreClippedToTheScreenAndAnEmptyScreenTakesTheFirstFrame) {
    qv::html::ManualScheduler clock;
    struct Case {
        const char* what;
        int screenW, screenH;
        GifFrameFields frame;
        int wantW, wantH;              // picture
        qv::html::ImageRect wantRect;  // frame after clipping
    };
    const std::vector<std::uint8_t> px4x4 = Pattern(16, 4, 3);
    // In the second case the frame spans x 3 to 7 and y 2 to 6 on a 5 by 5 screen, so 2 columns
    // and 3 rows remain. The frame at x 10 is moved to the edge at 4 with width 0 and still counts
    // as a frame. A 0 by 0 screen grows to the frame's far corner, 1 + 4 by 2 + 4, so nothing is
    // cut.
    std::vector<Case> cases = {
        {"inside", 8, 8, Frame(2, 2, 4, 4, px4x4), 8, 8, {2, 2, 4, 4}},
        {"over the right and bottom edge", 5, 5, Frame(3, 2, 4, 4, px4x4), 5, 5, {3, 2, 2, 3}},
        {"wholly outside", 4, 4, Frame(10, 0, 4, 4, px4x4), 4, 4, {4, 0, 0, 4}},
        {"screen 0 by 0", 0, 0, Frame(1, 2, 4, 4, px4x4), 5, 6, {1, 2, 4, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TGIFImage image(clock);
        ASSERT_TRUE(image.LoadFromBytes(BuildGif(c.screenW, c.screenH, kFour, {c.frame}), false));
        EXPECT_EQ(image.Width(), c.wantW);
        EXPECT_EQ(image.Height(), c.wantH);
        const auto& f = image.Frame(1);
        EXPECT_EQ((qv::html::ImageRect{f.left, f.top, f.width, f.height}), c.wantRect);
        ASSERT_EQ(f.indices.size(), static_cast<std::size_t>(f.width * f.height));
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x) {
                // Source rows are still 4 wide, but stored rows are f.width wide. In the second
                // case pixel x 1, y 1 is source index 5, stored index 3, and appears on the screen
                // at (4, 3).
                const std::uint8_t index = px4x4[static_cast<std::size_t>(y * 4 + x)];
                ASSERT_EQ(f.indices[static_cast<std::size_t>(y * f.width + x)], index);
                ASSERT_EQ(image.ComposedPicture().at(f.left + x, f.top + y), Opaque(kFour[index]));
            }
    }
}

TEST(GifRead, TablesTransparencyCommentsAndLoopCount) {
    qv::html::ManualScheduler clock;
    // Frame 1: global table of 4, transparent index 3, a comment. Frame 2: a local table
    // of 2 entries and pixels with index 2 and 3, beyond that table; a transparent index
    // beyond it too. Frame 3: no extension at all.
    GifFrameFields a = Frame(0, 0, 2, 1, {0, 3});
    a.control = true;
    a.transparent = true;
    a.transparentIndex = 3;
    a.delayCentiseconds = 7;
    a.comment = "first";
    GifFrameFields b = Frame(0, 0, 2, 2, {0, 1, 2, 3});
    b.localColors = {0x112233, 0x445566};
    b.minCodeSize = 2;
    b.control = true;
    b.transparent = true;
    b.transparentIndex = 5;
    b.disposal = 6;  // 4-7 count as "restore to background"
    GifFrameFields c = Frame(0, 0, 2, 2, {1, 1, 1, 1});
    TGIFImage image(clock);
    ASSERT_TRUE(image.LoadFromBytes(BuildGif(2, 2, kFour, {a, b, c}, 3), false));
    ASSERT_EQ(image.FrameCount(), 3);
    EXPECT_EQ(image.LoopCount(), 3);
    EXPECT_TRUE(image.IsTransparent());
    EXPECT_EQ(image.BitsPerPixel(), 2);
    const auto& f1 = image.Frame(1);
    EXPECT_EQ(f1.comment, "first");
    // The file counts hundredths of a second, the frame milliseconds: 7 becomes 70.
    EXPECT_EQ(f1.delay, 70);
    EXPECT_TRUE(f1.transparentColorKnown);
    EXPECT_EQ(f1.transparentColor, Opaque(0xFFFFFF));
    const auto& f2 = image.Frame(2);
    EXPECT_EQ(f2.comment, "");
    EXPECT_EQ(f2.Disposal, 2);
    EXPECT_TRUE(f2.transparent);
    // Index 5 has no entry in the local table of two, so no colour can be reported, though the
    // transparency flag stays set.
    EXPECT_FALSE(f2.transparentColorKnown);
    EXPECT_EQ(f2.colors[2], Opaque(0));  // beyond the local table: black
    EXPECT_EQ(f2.colors[255], Opaque(0));
    const auto& f3 = image.Frame(3);
    EXPECT_EQ(f3.delay, 0);
    EXPECT_FALSE(f3.transparent);
    EXPECT_EQ(f3.Disposal, 0);
    // Frame 1 composed: index 3 transparent, and the row below (not in frame 1) too.
    const PixelBuffer& p = image.ComposedPicture();
    EXPECT_EQ(p.at(0, 0), Opaque(0xFF0000));
    EXPECT_EQ(qv::gfx::AlphaOf(p.at(1, 0)), 0);
    EXPECT_EQ(qv::gfx::AlphaOf(p.at(0, 1)), 0);
    image.ShowFrame(2);
    EXPECT_EQ(image.ComposedPicture().at(0, 0), Opaque(0x112233));
    // Index 3 is beyond frame 2's table but is not its transparent index 5, so it paints opaque
    // black instead of letting frame 1 show through.
    EXPECT_EQ(image.ComposedPicture().at(1, 1), Opaque(0));
}

TEST(GifRead, ImagesWithoutAnyColourTableTakeTheDefaultColours) {
    qv::html::ManualScheduler clock;
    // No global table; frame 1 has none of its own either, frame 2 has a local one.
    GifFrameFields bare = Frame(1, 1, 3, 2, {0, 1, 2, 1, 0, 1});
    bare.minCodeSize = 2;
    GifFrameFields local = Frame(0, 0, 2, 1, {0, 1});
    local.localColors = {0x112233, 0x445566};
    TGIFImage image(clock);
    ASSERT_TRUE(image.LoadFromBytes(BuildGif(4, 3, {}, {bare, local}), false));
    const auto& f1 = image.Frame(1);
    EXPECT_FALSE(f1.localTable);
    EXPECT_EQ(f1.colors[0], Opaque(0x000000));  // black and white first, as the format recommends
    EXPECT_EQ(f1.colors[1], Opaque(0xFFFFFF));
    EXPECT_EQ(f1.colors[2], Opaque(0x000000));
    const PixelBuffer& p = image.ComposedPicture();
    // The frame starts at (1, 1), so (2, 1) is its second pixel, index 1, (3, 1) its third, index
    // 2, and (1, 2) starts its second row with index 1. Index 2 lies past the black and white pair
    // and is black.
    EXPECT_EQ(p.at(2, 1), Opaque(0xFFFFFF));
    EXPECT_EQ(p.at(3, 1), Opaque(0x000000));
    EXPECT_EQ(p.at(1, 2), Opaque(0xFFFFFF));
    EXPECT_EQ(image.Frame(2).colors[1], Opaque(0x445566));

    struct Case {
        const char* what;
        std::string gif;
        bool everyFrameHasATable;
    };
    const Case cases[] = {
        {"a global table", BuildGif(4, 3, kFour, {bare, local}), true},
        {"local tables only", BuildGif(4, 3, {}, {local, local}), true},
        {"one frame without any", BuildGif(4, 3, {}, {local, bare}), false},
        {"no table at all", BuildGif(4, 3, {}, {bare}), false},
    };
    // A global table serves a frame without its own, so bare passes in the first case. Without
    // one, a single bare frame makes the answer false, even beside a frame with a local table.
    for (const Case& c : cases) {
        const auto gif = qv::codecs::gif::ParseGif(c.gif, true);
        ASSERT_NE(gif, nullptr) << c.what;
        EXPECT_EQ(qv::codecs::gif::EveryFrameHasAColourTable(*gif), c.everyFrameHasATable) << c.what;
    }
}

TEST(GifRead, DamagedFilesKeepTheFramesBeforeTheDamage) {
    qv::html::ManualScheduler clock;
    const GifFrameFields good = Frame(0, 0, 2, 2, {0, 1, 2, 3});
    GifFrameFields badCodeSize = good;
    // LZW codes in a GIF have at most 12 bits and start one bit wider than this value, so 12 would
    // call for 13-bit codes from the start.
    badCodeSize.minCodeSize = 12;
    GifFrameFields empty = Frame(0, 0, 0, 2, {});
    const std::string twoGood = BuildGif(2, 2, kFour, {good, good});
    struct Case {
        const char* what;
        std::string data;
        int frames;  // -1: the load fails
    };
    // In the first case substr(25) skips the 6-byte signature, 7-byte screen descriptor and 12
    // colour bytes, so two sound frames follow the unknown label and must not be counted. A frame
    // of zero width does not end the reading: it is left out and the next one is kept. A frame cut
    // short still counts, but a file cut after 9 bytes has no frame to keep and fails.
    const Case cases[] = {
        {"unknown extension label", BuildGif(2, 2, kFour, {good}, -1, "\x21\x77\x01x\x00") + twoGood.substr(25), 1},
        {"unknown block byte", BuildGif(2, 2, kFour, {good}, -1, "#"), 1},
        {"bad code size in frame 2", BuildGif(2, 2, kFour, {good, badCodeSize, good}), 1},
        {"zero-sized frame skipped", BuildGif(2, 2, kFour, {good, empty, good}), 2},
        {"cut inside frame 2", twoGood.substr(0, twoGood.size() - 4), 2},
        {"cut inside the screen descriptor", twoGood.substr(0, 9), -1},
        {"no frame at all", BuildGif(2, 2, kFour, {}), -1},
        {"not a GIF", "GIX89a" + twoGood.substr(6), -1},
        {"empty", "", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TGIFImage image(clock);
        const bool loaded = image.LoadFromBytes(c.data, false);
        EXPECT_EQ(loaded, c.frames >= 0);
        EXPECT_EQ(image.FrameCount(), std::max(c.frames, 0));
        EXPECT_EQ(image.Empty(), c.frames < 0);
        if (loaded) {
            EXPECT_EQ(image.Frame(1).indices, (std::vector<std::uint8_t>{0, 1, 2, 3}));
        }
    }
    // A truncated raster keeps what it decoded; the rest of the frame is index 0.
    std::vector<std::uint8_t> big = Pattern(4096, 4, 11);
    const std::string full = BuildGif(64, 64, kFour, {Frame(0, 0, 64, 64, big)});
    TGIFImage image(clock);
    ASSERT_TRUE(image.LoadFromBytes(full.substr(0, full.size() / 2), false));
    const auto& f = image.Frame(1);
    EXPECT_TRUE(f.damaged);
    std::size_t same = 0;
    while (same < big.size() && f.indices[same] == big[same]) ++same;
    EXPECT_GT(same, 1000u);
    // Where the pattern itself holds 0, the match can run on past the cut. The check starts 16
    // places after the first mismatch, and asserts so that a wrong tail stops the test at its
    // first pixel.
    for (std::size_t i = same + 16; i < big.size(); ++i) ASSERT_EQ(f.indices[i], 0) << i;
}

TEST(GifRead, LimitsBoundWorkAndKeepWhatFits) {
    qv::html::ManualScheduler clock;
    // A decompression bomb: a few dozen bytes that claim 65535 by 65535 pixels.
    {
        const auto start = std::chrono::steady_clock::now();
        TGIFImage image(clock);
        // The huge size is claimed by the screen, then by a frame that sets the size of a 0 by 0
        // screen, then by a frame on a small screen. 65535 * 65535 is over 4 thousand million,
        // more than a signed 32-bit int holds.
        EXPECT_FALSE(image.LoadFromBytes(BuildGif(65535, 65535, kFour, {Frame(0, 0, 1, 1, {1})}), false));
        EXPECT_FALSE(image.LoadFromBytes(BuildGif(0, 0, kFour, {Frame(0, 0, 65535, 65535, {})}), false));
        GifFrameFields huge = Frame(0, 0, 65535, 65535, {});
        huge.rawData = qv::test::SubBlocks(std::string("\x04\x05", 2));  // clear, end
        EXPECT_FALSE(image.LoadFromBytes(BuildGif(10, 10, kFour, {huge}), false));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    }
    // 300 frames: the first 256 are kept.
    {
        std::vector<GifFrameFields> frames(300, Frame(0, 0, 1, 1, {2}));
        TGIFImage image(clock);
        ASSERT_TRUE(image.LoadFromBytes(BuildGif(1, 1, kFour, frames), false));
        EXPECT_EQ(image.FrameCount(), qv::codecs::gif::MaxFrames);
    }
    // All frames together over the budget: the frames that fit are kept.
    {
        qv::codecs::PixelBudget budget;
        // Each frame has 10 * 10 = 100 pixels: two make 200, and a third would make 300, past 250.
        budget.maxFramePixels = 250;
        std::vector<GifFrameFields> frames(5, Frame(0, 0, 10, 10, std::vector<std::uint8_t>(100, 1)));
        TGIFImage image(clock);
        image.SetPixelBudget(budget);
        ASSERT_TRUE(image.LoadFromBytes(BuildGif(10, 10, kFour, frames), false));
        EXPECT_EQ(image.FrameCount(), 2);
    }
    // What counts is what must be decoded: an interlaced frame with one pixel on the screen
    // is decoded whole, a plain one only down to the screen's edge.
    for (bool interlaced : {true, false}) {
        SCOPED_TRACE(interlaced ? "interlaced" : "plain");
        qv::codecs::PixelBudget budget;
        budget.maxFramePixels = 250;
        // Only the frame's top left pixel is on the screen, at (9, 9). Interlaced, each frame
        // costs all 100 pixels and two fit into 250; plain, one row of 10 is enough, so five cost
        // at most 50.
        GifFrameFields corner = Frame(9, 9, 10, 10, std::vector<std::uint8_t>(100, 1));
        corner.interlaced = interlaced;
        const std::string data = BuildGif(10, 10, kFour, std::vector<GifFrameFields>(5, corner));
        TGIFImage image(clock);
        image.SetPixelBudget(budget);
        ASSERT_TRUE(image.LoadFromBytes(data, false));
        EXPECT_EQ(image.FrameCount(), interlaced ? 2 : 5);
        EXPECT_EQ(qv::codecs::ProbeImage(data, budget).frameCount, image.FrameCount());
    }
}

TEST(GifRead, DisposalToBackgroundIsTransparentOrBlack) {
    qv::html::ManualScheduler clock;
    for (bool transparentGif : {false, true}) {
        SCOPED_TRACE(transparentGif ? "transparent" : "opaque");
        GifFrameFields a = Frame(0, 0, 2, 1, {0, 0});
        a.control = true;
        a.disposal = 2;
        GifFrameFields b = Frame(1, 0, 1, 1, {1});
        b.control = true;
        b.transparent = transparentGif;
        b.transparentIndex = 3;
        TGIFImage image(clock);
        ASSERT_TRUE(image.LoadFromBytes(BuildGif(2, 1, kFour, {a, b}), false));
        image.ShowFrame(2);
        // Frame b repaints only the right pixel, so the left one shows what disposal 2 put there.
        // The flag on b decides it for the whole picture, although b has no pixel with index 3.
        EXPECT_EQ(image.ComposedPicture().at(0, 0), transparentGif ? 0u : Opaque(0));
        EXPECT_EQ(image.ComposedPicture().at(1, 0), Opaque(0x00FF00));
    }
}

// No frame with a transparent colour, but the first covers only the right half of the
// screen: the left half stays transparent until the second frame covers it, and the
// picture is drawn through its mask.
TEST(GifRead, WhatTheFirstFrameLeavesUncoveredIsTransparent) {
    qv::html::ManualScheduler clock;
    GifFrameFields a = Frame(1, 0, 1, 1, {0});
    GifFrameFields b = Frame(0, 0, 2, 1, {1, 1});
    TGIFImage image(clock);
    ASSERT_TRUE(image.LoadFromBytes(BuildGif(2, 1, kFour, {a, b}), false));
    EXPECT_TRUE(image.IsTransparent());
    EXPECT_EQ(image.ComposedPicture().at(0, 0), 0u);
    EXPECT_EQ(image.ComposedPicture().at(1, 0), Opaque(0xFF0000));
    ASSERT_NE(image.FirstFrameBitmap(), nullptr);
    EXPECT_EQ(qv::gfx::AlphaOf(image.FirstFrameBitmap()->at(0, 0)), 0);
    qv::gfx::HeadlessBitmapFactory bitmaps;
    qv::gfx::HeadlessCanvas canvas({2, 1}, {}, nullptr, qv::gfx::colors::Navy);
    image.DrawImage(canvas, bitmaps, {0, 0, 2, 1});
    EXPECT_EQ(canvas.pixels().at(0, 0), qv::gfx::PixelFromColor(qv::gfx::colors::Navy));
    EXPECT_EQ(canvas.pixels().at(1, 0), Opaque(0xFF0000));
    image.ShowFrame(2);
    EXPECT_EQ(image.ComposedPicture().at(0, 0), Opaque(0x00FF00));
    // A screen the first frame covers stays opaque, as before.
    TGIFImage covered(clock);
    ASSERT_TRUE(covered.LoadFromBytes(BuildGif(2, 1, kFour, {b, a}), false));
    EXPECT_FALSE(covered.IsTransparent());
}

TEST(GifRead, RestorePreviousBringsBackWhatLayUnder) {
    qv::html::ManualScheduler clock;
    GifFrameFields a = Frame(0, 0, 2, 2, {0, 0, 0, 0});
    GifFrameFields b = Frame(0, 0, 2, 1, {1, 1});
    b.control = true;
    b.disposal = 3;
    GifFrameFields c = Frame(1, 1, 1, 1, {2});
    TGIFImage image(clock);
    ASSERT_TRUE(image.LoadFromBytes(BuildGif(2, 2, kFour, {a, b, c}), false));
    image.ShowFrame(2);
    EXPECT_EQ(image.ComposedPicture().at(0, 0), Opaque(0x00FF00));
    image.ShowFrame(3);
    // Rows from the top: b's green row has gone back to a's red before c adds blue at (1, 1). With
    // disposal 3 ignored, the first two would be green.
    const std::vector<std::uint32_t> want = {Opaque(0xFF0000), Opaque(0xFF0000), Opaque(0xFF0000), Opaque(0x0000FF)};
    EXPECT_EQ(image.ComposedPicture().data(), want);
}

}  // namespace
