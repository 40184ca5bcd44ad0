// Images in text: an IMG tag (or an INPUT of type image) as an object in a text block.
//
// The image reads its attributes when made, fetches its picture through its document at
// the first sizing while images are shown (the cache, the viewer's request handlers, the
// file), sizes itself for layout (given sizes, percentages, the picture's own size, or a
// placeholder box large enough for its ALT text), and paints itself inline or floating,
// with a link frame, transparently through a mask, or as an animation.
//
// Ownership: the block's TImageList owns the image. Pictures belong to the image cache and
// are shared; an image that counted a cache use releases it once, when it goes. An
// animation placed in a document is this image's own copy (sharing the decoded frames), on
// the document's AnimList while the image lives.
//
// Coordinates: Paint gets a screen X and document Y references; PaintedX and PaintedY keep
// the picture's screen X and document Y for the hit test (TSection::LinkAt).
#pragma once

#include "html/image/image_cache.h"
#include "html/layout/inline_objects.h"
#include "html/layout/section_list.h"
#include "html/layout/text_pool.h"

#include <memory>
#include <optional>
#include <string>

namespace qv::html {

class TImageObj final : public InlineImage {
public:
    // The smallest box of a placeholder (error image or images off).
    static constexpr int PlaceholderMinimum = 24;

    TImageObj(TSectionList& doc, const TAttributeList& attributes);
    ~TImageObj() override;

    int Pos = 0;                      // buffer index of the placeholder in its block
    int AskWidth = 0, AskHeight = 0;  // 0: not given
    int PicWidth = 0, PicHeight = 0;
    int Transparency = kTransparencyNone;
    bool SizeFixed = false;
    bool NoFrame = false;
    bool ClientMap = false;

private:
    bool holdsCacheUse_ = false;

public:
    // The texts are kept in the document's ImageTexts: a page repeats them.
    PooledText Source;   // SRC (after expansion into a file name, when that applies)
    PooledText AltText;  // ALT
    PooledText MapName;
    TSectionList* DocList;

    void SizeFor(TSectionList& doc, gfx::TextMetrics& metrics, int referenceWidth, const TRun& run) override;
    void Paint(gfx::Canvas& canvas, TSectionList& doc, int x, int topRef, int baseRef, const TRun& run) override;
    bool MapLinkAt(const TSectionList& doc, int dx, int dy, std::optional<TUrlTarget>& link) const override;
    std::unique_ptr<InlineImage> Clone(TSectionList& into) const override;

    // What the image shows: a still picture (possibly a built-in one), or an animation.
    const gfx::Bitmap* Picture() const noexcept { return bitmap_.get(); }
    TGIFImage* Animation() const noexcept { return gif_.get(); }
    const gfx::Bitmap* Mask() const noexcept { return mask_.get(); }
    bool ShowsErrorImage() const noexcept;
    bool HoldsCacheUse() const noexcept { return holdsCacheUse_; }

private:
    class AnimationPlacement;
    explicit TImageObj(TSectionList& into, const TImageObj& source);
    void FetchPicture();
    void TakeAnimation(const TGIFImage& cached);
    void ReleasePicture();
    // The last paint showed the animation: the document's timer steps it.
    void MarkAnimationShown() noexcept;
    gfx::Size NaturalSize() const;
    void DrawPicture(gfx::Canvas& canvas, int px, int py);
    void PaintBehind(gfx::Canvas& canvas, const gfx::Rect& r) const;

    SharedBitmap bitmap_;
    SharedBitmap mask_;
    SharedBitmap printPicture_;  // a picture that keeps alpha, laid over the paper
    std::unique_ptr<TGIFImage> gif_;
    std::unique_ptr<AnimationPlacement> placement_;  // on the document's AnimList while gif_ animates
    std::int64_t animationPixels_ = 0;               // counted in the document's AnimationPixels
    PooledText cacheKey_;
};

// Makes the image of an IMG tag (or an image input) at the end of a text block.
TImageObj& AddImage(TSection& block, const TAttributeList& attributes, TCell* cell);

// The document's 50 ms animation timer: steps every animated image shown by the last
// paint, asking the window to repaint what changed. Disabled while the document lays out
// or paints (the document does that itself through AnimTimer).
class DocumentAnimationTimer final : public AnimationTimer {
public:
    static constexpr std::uint32_t IntervalMs = 50;
    DocumentAnimationTimer(Scheduler& scheduler, InvalidationTarget& window, TSectionList& doc);
    ~DocumentAnimationTimer() override;
    DocumentAnimationTimer(const DocumentAnimationTimer&) = delete;
    DocumentAnimationTimer& operator=(const DocumentAnimationTimer&) = delete;

    void SetEnabled(bool enabled) override;
    bool Enabled() const noexcept { return timer_ != 0; }

private:
    void Tick();
    Scheduler& scheduler_;
    InvalidationTarget& window_;
    TSectionList& doc_;
    Scheduler::TimerId timer_ = 0;
};

}  // namespace qv::html
