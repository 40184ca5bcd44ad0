// The GIF decoder on any bytes: a full read, a survey read, composing every frame in
// and out of order, animation steps on a test clock and copies. Nothing may crash, leak,
// hang or read outside its buffers.
#include "codecs/image_probe.h"
#include "html/image/gif_image.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

class NoWindow final : public qv::html::InvalidationTarget {
public:
    void InvalidateImageRect(const qv::html::ImageRect&, bool) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    qv::codecs::PixelBudget budget;
    budget.maxPixels = 1u << 20;  // keeps each run short; the limits themselves are what is fuzzed
    budget.maxFramePixels = 1u << 22;
    qv::html::ManualScheduler clock;

    qv::html::TGIFImage survey(clock);
    survey.SetPixelBudget(budget);
    const bool surveyed = survey.LoadFromBytes(bytes, true);

    qv::html::TGIFImage image(clock);
    image.SetPixelBudget(budget);
    const bool loaded = image.LoadFromBytes(bytes, false);
    if (surveyed != loaded || survey.FrameCount() != image.FrameCount())
        __builtin_trap();  // the two reads must agree
    // The probe, which runs before the decoder in the engine, counts the frames the decoder keeps.
    if (bytes.substr(0, 6) == "GIF87a" || bytes.substr(0, 6) == "GIF89a") {
        const qv::codecs::ImageProbe probe = qv::codecs::ProbeImage(bytes, budget);
        if (probe.accepted != loaded || (loaded && (probe.frameCount != image.FrameCount() ||
                                                    probe.width != image.Width() || probe.height != image.Height())))
            __builtin_trap();
    }
    if (!loaded) return 0;
    const int frames = image.FrameCount();
    for (int n = frames; n >= 1; n -= 3) image.ShowFrame(n);
    image.ShowFrame(size % 7);
    (void)image.FirstFrameBitmap();

    auto copy = qv::html::TGIFImage::CreateCopy(image);
    NoWindow window;
    qv::html::GifAnimationTimer timer(clock, window);
    timer.Add(image);
    timer.Add(*copy);
    timer.SetEnabled(true);
    image.SetSpeed(static_cast<int>(size % 400));
    image.SetAnimating(true);
    copy->SetAnimating(true);
    for (int i = 0; i < 40; ++i) clock.Advance(50);
    copy->SetAnimating(false);
    return 0;
}
