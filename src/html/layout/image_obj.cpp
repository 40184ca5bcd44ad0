/*
 * Carries one inline image from its tag attributes to a sized box, a picture and a link, and
 * drives the document's animations. The first sizing pass with images shown fetches the picture: a
 * shared bitmap, a private copy of an animation, or the error image. Animations register with the
 * document's list and draw on a pixel budget shared by the whole document, and releasing the
 * picture undoes both. A document timer steps through that list and moves on the entries marked as
 * shown.
 */
#include "html/layout/image_obj.h"

#include "base/muldiv.h"
#include "base/text.h"

#include <algorithm>
#include <cstdlib>
#include <exception>

namespace qv::html {

// The document's view of this image's animation.
class TImageObj::AnimationPlacement final : public AnimatedImage {
public:
    // Keeps a plain reference to the image that owns it through placement_, so it must leave the
    // document's list before that image goes.
    explicit AnimationPlacement(TImageObj& image) : image_(image) {}
    void Rewind(bool restart) override {
        TGIFImage* gif = image_.gif_.get();
        if (!gif) return;
        // Animating is switched off in either case, so a restart also goes through a full stop
        // first.
        gif->SetAnimating(false);
        if (restart) gif->SetAnimating(true);
    }
    void Advance(InvalidationTarget& window) override {
        if (image_.gif_) image_.gif_->AdvanceAnimation(window);
    }

private:
    TImageObj& image_;
};

namespace {

// Marks a width or height that no attribute gave; SizeFor tests for it before choosing how to
// derive the size.
constexpr int kAbsent = -1;

int SizeValue(const TAttribute& a) { return BoundedInt(a.IntValue, kSizeRange); }

}  // namespace

// Attributes are applied in list order, so a later duplicate overrides an earlier one. Nothing is
// fetched here; the picture waits for SizeFor.
TImageObj::TImageObj(TSectionList& doc, const TAttributeList& attributes) : DocList(&doc) {
    AskWidth = AskHeight = kAbsent;
    for (const TAttribute& a : attributes) {
        switch (a.Code) {
            case attrSrc: Source = doc.ImageTexts.Intern(a.StrValue); break;
            case attrAlt: AltText = doc.ImageTexts.Intern(a.StrValue); break;
            case attrAlign: {
                // The order must match the keyword list below, since the keyword's index picks the
                // entry; "middle" and "absmiddle" share one placement. An unknown word leaves
                // Placement as it was.
                constexpr ImagePlacement kPlacements[] = {ImagePlacement::Top, ImagePlacement::Middle,
                                                          ImagePlacement::Middle, ImagePlacement::Left,
                                                          ImagePlacement::Right};
                if (const std::optional<int> k = KeywordIndex(a.StrValue,
                                                              {"top", "middle", "absmiddle", "left", "right"}))
                    Placement = kPlacements[*k];
                break;
            }
            case attrBorder: NoFrame = a.IntValue == 0; break;
            case attrWidth:
                if (IsPercentage(a)) {
                    // A percentage outside the range is dropped whole, leaving any earlier width
                    // in force.
                    if (InRange(a.IntValue, kPercentRange)) {
                        AskWidth = a.IntValue;
                        AskPercent = true;
                    }
                } else {
                    AskWidth = SizeValue(a);
                    AskPercent = false;
                }
                break;
            case attrHeight: AskHeight = SizeValue(a); break;
            case attrTransp: Transparency = kTransparencyLowerLeft; break;
            case attrIsmap: ServerMap = true; break;
            case attrUsemap: {
                ClientMap = true;
                std::string name = UpperCase(Trim(a.StrValue));
                // Map names are compared in upper case without the hash, so " #nav " becomes
                // "NAV". A lone "#" is kept as it is.
                if (name.size() > 1 && name.front() == '#') name.erase(0, 1);
                MapName = doc.ImageTexts.Intern(name);
                break;
            }
            // The sign is ignored and the result stops at 20: -5 gives 5 and -30 gives 20. The
            // 64-bit minimum is taken before narrowing to int.
            case attrHspace: SideSpace = static_cast<int>(std::min<std::int64_t>(20, std::llabs(a.IntValue))); break;
            default: break;
        }
    }
}

// Copies the layout results along with the picture, so a copy that has one is not fetched again.
// Texts are interned anew in the target list. An animation gets its own TGIFImage, but is neither
// entered in the target's AnimList nor charged to its pixel total.
TImageObj::TImageObj(TSectionList& into, const TImageObj& source) : DocList(&into) {
    Pos = source.Pos;
    AskWidth = source.AskWidth;
    AskHeight = source.AskHeight;
    AskPercent = source.AskPercent;
    PicWidth = source.PicWidth;
    PicHeight = source.PicHeight;
    SizeFixed = source.SizeFixed;
    BoxWidth = source.BoxWidth;
    BoxHeight = source.BoxHeight;
    Placement = source.Placement;
    NoFrame = source.NoFrame;
    SideSpace = source.SideSpace;
    Source = into.ImageTexts.Intern(source.Source.view());
    AltText = into.ImageTexts.Intern(source.AltText.view());
    Transparency = source.Transparency;
    ServerMap = source.ServerMap;
    bitmap_ = source.bitmap_;
    mask_ = source.mask_;
    if (source.gif_) gif_ = TGIFImage::CreateCopy(*source.gif_);
}

TImageObj::~TImageObj() { ReleasePicture(); }

// Needs DocList to be alive still. The raw pointer leaves AnimList before placement_ is destroyed,
// otherwise Tick would reach a dead object. The flags and the cost are reset, so a second call
// does nothing.
void TImageObj::ReleasePicture() {
    if (placement_) {
        auto& list = DocList->AnimList;
        list.erase(std::remove(list.begin(), list.end(), placement_.get()), list.end());
        DocList->AnimationPixels -= animationPixels_;
        animationPixels_ = 0;
        placement_.reset();
    }
    if (holdsCacheUse_ && DocList->Imaging) DocList->Imaging->ImageCache().ReleaseImage(cacheKey_);
    holdsCacheUse_ = false;
}

std::unique_ptr<InlineImage> TImageObj::Clone(TSectionList& into) const {
    return std::unique_ptr<InlineImage>(new TImageObj(into, *this));
}

// No flag records a failed fetch; the held bitmap is compared with the engine's error image
// instead.
bool TImageObj::ShowsErrorImage() const noexcept {
    const ImageEngine* engine = DocList->Imaging;
    return engine && bitmap_ && bitmap_ == engine->ErrorImage();
}

void TImageObj::FetchPicture() {
    ImageEngine* engine = DocList->Imaging;
    if (!engine) return;
    if (!Source.empty()) {
        // The name is expanded only when the document has neither request handler; with one set,
        // the source is passed on as written.
        if (!DocList->OnBitmapRequest && !DocList->OnImageRequest && DocList->ExpandName)
            Source = DocList->ImageTexts.Intern(DocList->ExpandName(Source));
        int transparency = Transparency;
        FetchedImage fetched = DocList->FetchImage(Source, transparency);
        // The cache use and its key are stored before TakeAnimation, which needs both to find the
        // cache entry.
        holdsCacheUse_ = fetched.HoldsCacheUse;
        cacheKey_ = DocList->ImageTexts.Intern(fetched.Key);
        if (fetched.Gif) {
            TakeAnimation(*fetched.Gif);
            return;
        }
        if (fetched.Bitmap) {
            bitmap_ = std::move(fetched.Bitmap);
            mask_ = std::move(fetched.Mask);
            Transparency = transparency;
            return;
        }
    }
    // Reached with an empty source as well as when the fetch brings neither an animation nor a
    // bitmap.
    bitmap_ = engine->ErrorImage();
    mask_ = engine->ErrorImageMask();
    Transparency = kTransparencyLowerLeft;
}

// Runs the animation if its area still fits the document's budget, and otherwise settles for a
// still. The cost is width times height in 64 bits, so 200 by 100 costs 20000; ReleasePicture
// gives back the same amount.
void TImageObj::TakeAnimation(const TGIFImage& cached) {
    const std::int64_t cost = std::int64_t{cached.Width()} * cached.Height();
    if (DocList->AnimationPixels + cost <= TSectionList::MaxAnimationPixels) {
        gif_ = TGIFImage::CreateCopy(cached);
        animationPixels_ = cost;
        DocList->AnimationPixels += cost;
        placement_ = std::make_unique<AnimationPlacement>(*this);
        DocList->AnimList.push_back(placement_.get());
        return;
    }
    // No room for another animation in this document: its first frame, shared by every
    // such placement through the cache entry.
    ImageEngine& engine = *DocList->Imaging;
    // Without a held cache use there is no entry to share through, and the still is made for this
    // image alone.
    TBitmapItem* item = holdsCacheUse_ ? engine.ImageCache().Find(cacheKey_) : nullptr;
    SharedBitmap still = item ? item->GifStill : nullptr;
    SharedBitmap stillMask = item ? item->GifStillMask : nullptr;
    if (!still) {
        std::unique_ptr<TGIFImage> first = TGIFImage::CreateCopy(cached);
        still = SharedBitmap(engine.Bitmaps().createBitmap(first->ComposedPicture()));
        if (first->IsTransparent())
            stillMask = SharedBitmap(engine.Bitmaps().createBitmap(first->ComposedPicture().maskFromAlpha()));
        if (item) {
            item->GifStill = still;
            item->GifStillMask = stillMask;
        }
    }
    bitmap_ = std::move(still);
    mask_ = std::move(stillMask);
    Transparency = mask_ ? kTransparencyGiven : kTransparencyNone;
}

// Tick passes over placements without this mark. An image with no placement, such as a still one,
// is unaffected.
void TImageObj::MarkAnimationShown() noexcept {
    if (placement_) placement_->Shown = true;
}

gfx::Size TImageObj::NaturalSize() const {
    const ImageEngine* engine = DocList->Imaging;
    if (!DocList->ShowImages) return engine ? engine->DefaultImage()->size() : gfx::Size{16, 16};
    if (gif_) return {gif_->Width(), gif_->Height()};
    if (bitmap_) return bitmap_->size();
    return {16, 16};
}

// Fetches the picture if none is held, then works out the picture size and the box around it. Once
// SizeFixed is set the picture size is kept, while the box is recomputed on every call because the
// frame depends on the run.
void TImageObj::SizeFor(TSectionList& doc, gfx::TextMetrics& metrics, int referenceWidth, const TRun& run) {
    // The error image counts as a held bitmap, so a failed fetch is not repeated at the next
    // layout.
    if (doc.ShowImages && !bitmap_ && !gif_) {
        try {
            FetchPicture();
        } catch (const std::exception&) {
            // What could not be had shows the error image.
            if (doc.Imaging) {
                bitmap_ = doc.Imaging->ErrorImage();
                mask_ = doc.Imaging->ErrorImageMask();
                Transparency = kTransparencyLowerLeft;
            }
        }
    }
    const bool placeholder = !doc.ShowImages || ShowsErrorImage() || (!bitmap_ && !gif_);
    if (!SizeFixed) {
        const gfx::Size natural = NaturalSize();
        const int w = std::max(1, natural.width), h = std::max(1, natural.height);
        const bool askW = AskWidth != kAbsent, askH = AskHeight != kAbsent;
        if (placeholder) {
            if (askW && askH) {
                PicWidth = AskWidth;
                PicHeight = AskHeight;
                SizeFixed = true;
            } else {
                // A placeholder with only one dimension asked for ignores it and stays unfixed, so
                // the real proportions can apply once the picture is there.
                PicWidth = w;
                PicHeight = h;
            }
        } else if (AskPercent) {
            // SizeFixed stays false here because the width follows the reference width: 50 percent
            // of 600 gives 300, and of 400 gives 200. The height does not scale with it.
            PicWidth = MulDiv(std::max(0, referenceWidth), AskWidth, 100);
            PicHeight = askH ? AskHeight : h;
        } else if (askW && askH) {
            PicWidth = AskWidth;
            PicHeight = AskHeight;
            SizeFixed = true;
        } else if (askH) {
            PicHeight = AskHeight;
            // Keeps the natural proportions: a 200 by 100 picture asked to be 50 high becomes 50 *
            // 200 / 100 = 100 wide. Both w and h are at least 1, so neither division can be by
            // zero.
            PicWidth = MulDiv(AskHeight, w, h);
            SizeFixed = true;
        } else if (askW) {
            PicWidth = AskWidth;
            PicHeight = MulDiv(AskWidth, h, w);
            SizeFixed = true;
        } else {
            PicWidth = w;
            PicHeight = h;
            SizeFixed = true;
        }
        // Derived sizes obey the same bounds as given ones.
        PicWidth = BoundedInt(PicWidth, kSizeRange);
        PicHeight = BoundedInt(PicHeight, kSizeRange);
        if (placeholder && !SizeFixed) {
            int textWidth = 0, textHeight = 0;
            if (!AltText.empty()) {
                const gfx::Font& font = metrics.font(AltTextFont());
                textWidth = metrics.textWidth(font, AltText) + 2;
                textHeight = font.metrics().height;
            }
            // Makes room for the alternative text, up to the largest permitted width. With no
            // text, each side is still at least PlaceholderMinimum.
            PicWidth = std::max(PicWidth, std::min(kSizeRange.High, textWidth + PlaceholderMinimum));
            PicHeight = std::max(PicHeight, std::max(PlaceholderMinimum, textHeight));
        }
    }
    BoxWidth = PicWidth;
    BoxHeight = PicHeight;
    Framed = run.IsLink() && !NoFrame;
    // A framed picture of 100 by 50 takes a box of 102 by 52; PicWidth and PicHeight stay without
    // the frame.
    if (Framed) {
        BoxWidth += 2;
        BoxHeight += 2;
    }
}

// The result tells whether the named map exists, not whether a link was hit. Over a NOHREF area or
// outside all areas it is still true, and link is left untouched. The first map with a matching
// name decides.
bool TImageObj::MapLinkAt(const TSectionList& doc, int dx, int dy, std::optional<TUrlTarget>& link) const {
    if (!ClientMap) return false;
    for (const auto& map : doc.MapList) {
        if (map->UpperName != MapName) continue;
        map->FindArea(dx, dy, link);
        return true;
    }
    return false;
}

TImageObj& AddImage(TSection& block, const TAttributeList& attributes, TCell* cell) {
    auto image = std::make_unique<TImageObj>(*block.DocList, attributes);
    // The position is the block's length before the image is handed over.
    image->Pos = block.Length();
    return static_cast<TImageObj&>(block.AddImage(std::move(image), cell));
}

// ------------------------------------------------------------------ the document's timer

DocumentAnimationTimer::DocumentAnimationTimer(Scheduler& scheduler, InvalidationTarget& window, TSectionList& doc)
    : scheduler_(scheduler), window_(window), doc_(doc) {}

// The timer's callback captures this object, so the timer has to stop before the object goes.
DocumentAnimationTimer::~DocumentAnimationTimer() { SetEnabled(false); }

// A timer_ of 0 means none is running, so repeated calls with the same value neither start a
// second timer nor stop one twice.
void DocumentAnimationTimer::SetEnabled(bool enabled) {
    if (enabled && timer_ == 0) {
        timer_ = scheduler_.StartTimer(IntervalMs, [this] { Tick(); });
    } else if (!enabled && timer_ != 0) {
        scheduler_.StopTimer(timer_);
        timer_ = 0;
    }
}

void DocumentAnimationTimer::Tick() {
    // Read the live list at every step: a repaint during a step may change it.
    for (std::size_t i = 0; i < doc_.AnimList.size(); ++i) {
        AnimatedImage* image = doc_.AnimList[i];
        if (image->Shown) image->Advance(window_);
    }
}

}  // namespace qv::html
