// The animated GIF picture: the frames a parse decoded (gif_decoder), composed onto an
// off-screen picture by the frames' disposal methods, and stepped by the document's
// animation timer.
//
// Ownership: TGIFImage holds the immutable GifData through a shared pointer, so the
// copies that each placement of an animation makes (CreateCopy) share the decoded frames;
// each copy owns only what changes while it animates: the composed picture, the pixels
// saved for a "restore previous" frame, and the animation state.
//
// Pixels are the graphics seam's PixelBuffer: 0xAARRGGBB, and when any frame is
// transparent the alpha channel is the composed mask (0 where the picture is transparent).
#pragma once

#include "codecs/gif_decoder.h"
#include "gfx/canvas.h"
#include "gfx/pixels.h"
#include "html/host/scheduler.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qv {
class Stream;
}

namespace qv::html {

using gfx::PixelBuffer;

struct ImageRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const ImageRect&) const = default;
};

// Where an animation step asks for a repaint: the viewer's window.
class InvalidationTarget {
public:
    virtual ~InvalidationTarget() = default;
    virtual void InvalidateImageRect(const ImageRect& rect, bool erase) = 0;
};

class TGIFImage {
public:
    explicit TGIFImage(const MillisecondClock& clock);
    ~TGIFImage();
    TGIFImage(const TGIFImage&) = delete;
    TGIFImage& operator=(const TGIFImage&) = delete;

    // A new image on the same decoded frames, with its own composed picture showing
    // frame 1 and its own animation state (not animating).
    static std::unique_ptr<TGIFImage> CreateCopy(const TGIFImage& source);

    // Survey reads count the frames and skip their pixels; full reads decode them. On
    // failure the image is empty and the answer false.
    bool LoadInfoFromFile(const std::string& fileName);
    bool LoadInfoFromStream(Stream& stream);
    bool LoadFromFile(const std::string& fileName);
    bool LoadFromStream(Stream& stream);
    bool LoadFromBytes(std::string_view data, bool surveyOnly);

    void SetPixelBudget(const codecs::PixelBudget& budget) { budget_ = budget; }
    // Colour tables of the next loads go through this map (the display's palette).
    void SetColorMap(codecs::gif::ColorMap map) { colorMap_ = std::move(map); }
    void Reset();

    bool Empty() const noexcept { return !data_; }
    bool SurveyOnly() const noexcept { return data_ && data_->surveyOnly; }
    int Width() const noexcept { return data_ ? data_->width : 0; }
    int Height() const noexcept { return data_ ? data_->height : 0; }
    int BitsPerPixel() const noexcept { return data_ ? data_->bitsPerPixel : 0; }
    int FrameCount() const noexcept { return data_ ? static_cast<int>(data_->frames.size()) : 0; }
    bool Animated() const noexcept { return FrameCount() > 1; }
    // Some frame has a transparent colour, or the first frame leaves part of the picture
    // uncovered (which stays transparent until a frame covers it).
    bool IsTransparent() const noexcept;
    int LoopCount() const noexcept { return data_ ? data_->LoopCount : 1; }
    const codecs::gif::TFrame& Frame(int n) const {
        return data_->frames.at(static_cast<std::size_t>(n - 1));
    }  // 1-based
    bool IsCopy() const noexcept { return IsCopy_; }
    // How many images hold these decoded frames (this one and its copies).
    long SharedFrameUsers() const noexcept { return data_.use_count(); }

    // The composed picture: what the image shows now. Empty after a survey read.
    const PixelBuffer& ComposedPicture() const noexcept { return composed_; }
    // Frame 1 alone on an empty picture (transparent where it is); null when empty or surveyed.
    const PixelBuffer* FirstFrameBitmap();

    // Animation, driven by the document's timer through AdvanceAnimation.
    bool Animating() const noexcept { return Animating_; }
    void SetAnimating(bool on);
    bool Shown() const noexcept { return Shown_; }
    void SetShown(bool on) { Shown_ = on; }
    // The frame the next animation step composes, and the frame the picture shows now.
    int CurrentFrame() const noexcept { return CurrentFrame_; }
    int ShownFrame() const noexcept { return shownFrame_; }
    // Every pass has been played: the picture stays on the last frame and switching
    // animation on again does not restart it (a repaint would otherwise replay it).
    bool Finished() const noexcept { return finished_; }
    void SetSpeed(int percent) { Speed_ = percent < 1 ? 1 : percent; }
    void ShowFrame(int n);
    void AdvanceAnimation(InvalidationTarget& window);
    // Where the image was last drawn: what an animation step invalidates.
    void SetDrawnRect(const ImageRect& r) noexcept { lastDrawn_ = r; }
    const ImageRect& DrawnRect() const noexcept { return lastDrawn_; }

    // Paints what lies behind the image (the document's background at that place) into a
    // rectangle of the canvas.
    using PaintBehind = std::function<void(gfx::Canvas&, const gfx::Rect&)>;
    // Draws the picture as it is now, stretched onto dst (canvas coordinates), and
    // remembers dst as the rectangle the next animation step invalidates. Nothing is drawn
    // while not shown, empty or surveyed. Frame 1 decides how: opaque and covering the
    // screen, a plain copy; transparent or leaving part of the screen uncovered, through
    // the mask, with `behind` painted first when frame 1 stays in place (disposal 0 or 1).
    // Only the visible part of dst is drawn.
    void DrawImage(gfx::Canvas& canvas, gfx::BitmapFactory& bitmaps, const gfx::Rect& dst,
                   const PaintBehind& behind = {});
    // The picture as it is now and its mask (null when not transparent) as bitmaps of
    // `bitmaps`, made again only after the picture changed; null when empty or surveyed.
    const gfx::Bitmap* PictureBitmap(gfx::BitmapFactory& bitmaps);
    const gfx::Bitmap* MaskBitmap(gfx::BitmapFactory& bitmaps);

private:
    bool FirstFrameLeavesScreen() const noexcept;
    void StartShowing();  // composed picture at frame 1, animation state as after a load
    void ComposeFrame(int n);
    void DisposeFrame(int n);
    std::uint32_t DelayFor(int frame, bool rounded) const;
    void RefreshBitmaps(gfx::BitmapFactory& bitmaps);

    const MillisecondClock& clock_;
    codecs::PixelBudget budget_;
    codecs::gif::ColorMap colorMap_;
    std::shared_ptr<const codecs::gif::GifData> data_;
    PixelBuffer composed_;
    PixelBuffer savedUnder_;  // what lay under the frame numbered savedFrame_ (disposal 3)
    int savedFrame_ = 0;
    std::unique_ptr<PixelBuffer> firstFrame_;
    bool IsCopy_ = false;
    bool Animating_ = false;
    bool Shown_ = true;
    bool finished_ = false;
    bool SkipNextStep_ = true;
    int CurrentFrame_ = 1;
    int shownFrame_ = 1;
    int CurrentLoop_ = 1;
    int Speed_ = 100;
    std::uint32_t LastTime_ = 0;
    std::uint32_t CurrentDelay_ = 1;
    ImageRect lastDrawn_;
    // Bitmaps of the composed picture, for the version they were made from.
    std::uint64_t pictureVersion_ = 0;
    std::uint64_t bitmapVersion_ = 0;
    const gfx::BitmapFactory* bitmapFactory_ = nullptr;
    std::unique_ptr<gfx::Bitmap> pictureBitmap_;
    std::unique_ptr<gfx::Bitmap> maskBitmap_;
};

// The document's animation timer: one 50 ms timer that steps every animated image it
// holds. It is disabled while the document lays out or paints. Images are borrowed;
// whoever frees one removes it first.
class GifAnimationTimer {
public:
    static constexpr std::uint32_t IntervalMs = 50;
    GifAnimationTimer(Scheduler& scheduler, InvalidationTarget& window);
    ~GifAnimationTimer();
    GifAnimationTimer(const GifAnimationTimer&) = delete;
    GifAnimationTimer& operator=(const GifAnimationTimer&) = delete;

    void Add(TGIFImage& image);
    void Remove(TGIFImage& image);
    std::size_t Count() const noexcept { return images_.size(); }
    void SetEnabled(bool on);
    bool Enabled() const noexcept { return timer_ != 0; }

private:
    void Tick();
    Scheduler& scheduler_;
    InvalidationTarget& window_;
    std::vector<TGIFImage*> images_;
    Scheduler::TimerId timer_ = 0;
};

}  // namespace qv::html
