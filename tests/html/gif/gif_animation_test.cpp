// Animation through the engine's scheduler: a test clock, the document's 50 ms timer,
// loop counts, delays, speed, copies sharing their frames.
#include "gif_builder.h"

#include "html/image/gif_image.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using qv::html::GifAnimationTimer;
using qv::html::ImageRect;
using qv::html::ManualScheduler;
using qv::html::TGIFImage;
using qv::test::BuildGif;
using qv::test::GifFrameFields;

class RecordingWindow final : public qv::html::InvalidationTarget {
public:
    void InvalidateImageRect(const ImageRect& rect, bool erase) override {
        rects.push_back(rect);
        erased = erased && erase;
    }
    std::vector<ImageRect> rects;
    bool erased = true;
};

// Three 1x1 frames of distinct colours (red, green, blue), each with the given delay.
std::string ThreeFrames(int loopCount, std::vector<int> delays = {0, 0, 0}) {
    std::vector<GifFrameFields> frames;
    for (int i = 0; i < 3; ++i) {
        GifFrameFields f;
        f.width = f.height = 1;
        f.pixels = {static_cast<std::uint8_t>(i)};
        f.control = delays[static_cast<std::size_t>(i)] >= 0;
        f.delayCentiseconds = std::max(0, delays[static_cast<std::size_t>(i)]);
        frames.push_back(f);
    }
    return BuildGif(1, 1, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}, frames, loopCount);
}

// Which frame the composed picture shows: 1 red, 2 green, 3 blue.
int Showing(const TGIFImage& image) {
    switch (image.ComposedPicture().at(0, 0) & 0xFFFFFF) {
        case 0xFF0000: return 1;
        case 0x00FF00: return 2;
        case 0x0000FF: return 3;
        default: return 0;
    }
}

// The frame shown after each 50 ms tick, for `ticks` ticks.
std::vector<int> Play(TGIFImage& image, ManualScheduler& clock, int ticks) {
    RecordingWindow window;
    GifAnimationTimer timer(clock, window);
    timer.Add(image);
    timer.SetEnabled(true);
    image.SetAnimating(true);
    std::vector<int> shown;
    for (int i = 0; i < ticks; ++i) {
        clock.Advance(GifAnimationTimer::IntervalMs);
        shown.push_back(Showing(image));
    }
    return shown;
}

TEST(GifAnimation, PassesFollowTheLoopCountAndTheLastPassEndsOnTheLastFrame) {
    struct Case {
        const char* what;
        int loopCount;  // -1: no NETSCAPE2.0 extension
        std::vector<int> shown;
        bool finished;
    };
    // Frame 1 stays a second period after animation starts; delays of 0 last one tick.
    const Case cases[] = {
        {"no loop extension: one pass", -1, {1, 2, 3, 3, 3, 3, 3, 3}, true},
        {"loop count 1", 1, {1, 2, 3, 3, 3, 3, 3, 3}, true},
        {"loop count 2", 2, {1, 2, 3, 1, 2, 3, 3, 3}, true},
        {"loop count 0: forever", 0, {1, 2, 3, 1, 2, 3, 1, 2}, false},
    };
    // The second start time makes the millisecond clock wrap during the play.
    for (const std::uint32_t start : {1000u, 0xFFFFFF60u}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << ", clock from " << start);
            ManualScheduler clock(start);
            TGIFImage image(clock);
            ASSERT_TRUE(image.LoadFromBytes(ThreeFrames(c.loopCount), false));
            EXPECT_EQ(Showing(image), 1);
            EXPECT_EQ(Play(image, clock, static_cast<int>(c.shown.size())), c.shown);
            EXPECT_EQ(image.Finished(), c.finished);
            EXPECT_EQ(image.Animating(), !c.finished);
            if (c.finished) {
                // A repaint switches animation on again: a finished animation stays on its last frame.
                image.SetAnimating(true);
                EXPECT_FALSE(image.Animating());
                EXPECT_EQ(Showing(image), 3);
            }
        }
    }
}

TEST(GifAnimation, DelaysRoundUpToTicksAndFollowTheSpeed) {
    struct Case {
        const char* what;
        std::vector<int> delays;  // centiseconds; -1: no control extension
        int speed;
        std::vector<int> shown;
    };
    const Case cases[] = {
        // 70 ms: frame 1 (two periods) lasts four ticks, frame 2 two ticks.
        {"70 ms", {7, 7, 7}, 100, {1, 1, 1, 2, 2, 3, 3, 1}},
        {"no extension: one tick", {-1, -1, -1}, 100, {1, 2, 3, 1, 2, 3, 1, 2}},
        {"100 ms at double speed", {10, 10, 10}, 200, {1, 2, 3, 1, 2, 3, 1, 2}},
        {"a short second frame", {10, 2, 10}, 100, {1, 1, 1, 2, 3, 3, 1, 1}},
    };
    for (const std::uint32_t start : {0u, 0xFFFFFF60u}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << ", clock from " << start);
            ManualScheduler clock(start);
            TGIFImage image(clock);
            ASSERT_TRUE(image.LoadFromBytes(ThreeFrames(0, c.delays), false));
            image.SetSpeed(c.speed);
            EXPECT_EQ(Play(image, clock, static_cast<int>(c.shown.size())), c.shown);
        }
    }
}

TEST(GifAnimation, StepsInvalidateTheDrawnRectangleAndStopGoesBackToFrameOne) {
    ManualScheduler clock;
    TGIFImage image(clock);
    ASSERT_TRUE(image.LoadFromBytes(ThreeFrames(0), false));
    image.SetDrawnRect({10, 20, 30, 40});
    RecordingWindow window;
    GifAnimationTimer timer(clock, window);
    timer.Add(image);
    timer.SetEnabled(true);
    image.SetAnimating(true);
    clock.Advance(50);  // frame 1 again: nothing to repaint
    EXPECT_TRUE(window.rects.empty());
    clock.Advance(100);
    EXPECT_EQ(window.rects, (std::vector<ImageRect>{{10, 20, 30, 40}, {10, 20, 30, 40}}));
    EXPECT_TRUE(window.erased);
    EXPECT_EQ(Showing(image), 3);
    // Disabled while the document lays out: time passes, nothing moves.
    timer.SetEnabled(false);
    clock.Advance(500);
    EXPECT_EQ(Showing(image), 3);
    image.SetAnimating(false);
    EXPECT_EQ(Showing(image), 1);
    EXPECT_EQ(image.CurrentFrame(), 1);
    // Removed images are not stepped.
    timer.SetEnabled(true);
    timer.Remove(image);
    image.SetAnimating(true);
    clock.Advance(500);
    EXPECT_EQ(Showing(image), 1);
}

TEST(GifAnimation, CopiesShareFramesAndAnimateOnTheirOwn) {
    ManualScheduler clock;
    auto source = std::make_unique<TGIFImage>(clock);
    ASSERT_TRUE(source->LoadFromBytes(ThreeFrames(0), false));
    auto first = TGIFImage::CreateCopy(*source);
    auto second = TGIFImage::CreateCopy(*source);
    EXPECT_EQ(source->SharedFrameUsers(), 3);
    EXPECT_EQ(&first->Frame(2), &source->Frame(2));  // the same decoded frame, not a copy
    EXPECT_NE(&first->ComposedPicture(), &second->ComposedPicture());
    EXPECT_TRUE(first->IsCopy());
    EXPECT_FALSE(first->Animating());

    RecordingWindow window;
    GifAnimationTimer timer(clock, window);
    timer.Add(*first);
    timer.Add(*second);
    timer.SetEnabled(true);
    first->SetAnimating(true);
    clock.Advance(100);
    EXPECT_EQ(Showing(*first), 2);
    EXPECT_EQ(Showing(*second), 1);
    second->SetAnimating(true);
    clock.Advance(100);
    EXPECT_EQ(Showing(*first), 1);
    EXPECT_EQ(Showing(*second), 2);

    // The copies outlive their source; the frames go with the last holder.
    timer.Remove(*first);
    source.reset();
    EXPECT_EQ(first->SharedFrameUsers(), 2);
    first.reset();
    EXPECT_EQ(second->SharedFrameUsers(), 1);
    EXPECT_EQ(second->Frame(3).indices, std::vector<std::uint8_t>{2});
}

TEST(GifAnimation, SurveyedAndStillImagesDoNotAnimate) {
    ManualScheduler clock;
    TGIFImage surveyed(clock);
    ASSERT_TRUE(surveyed.LoadFromBytes(ThreeFrames(0), true));
    EXPECT_EQ(surveyed.FrameCount(), 3);
    EXPECT_TRUE(surveyed.Animated());
    surveyed.SetAnimating(true);
    EXPECT_FALSE(surveyed.Animating());
    EXPECT_EQ(surveyed.FirstFrameBitmap(), nullptr);

    GifFrameFields one;
    one.width = one.height = 1;
    one.pixels = {1};
    TGIFImage still(clock);
    ASSERT_TRUE(still.LoadFromBytes(BuildGif(1, 1, {0xFF0000, 0x00FF00}, {one}), false));
    EXPECT_EQ(still.FrameCount(), 1);
    EXPECT_FALSE(still.Animated());
    still.SetAnimating(true);
    EXPECT_FALSE(still.Animating());
    ASSERT_NE(still.FirstFrameBitmap(), nullptr);
    EXPECT_EQ(still.FirstFrameBitmap()->at(0, 0), 0xFF00FF00u);
}

}  // namespace
