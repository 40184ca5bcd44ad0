/*
 * Loads a GIF, composes its frames one over another into a screen-sized pixel buffer, and draws
 * that buffer through cached bitmaps. Loading parses the data and composes frame 1. From then on,
 * each timer tick asks the listed images to advance; a due step disposes of the shown frame,
 * composes the next and invalidates the area last drawn. A version number raised with each change
 * of the composition tells the drawing side when its bitmaps are stale. Data loaded as a survey
 * has no pixels to compose, so the showing and drawing methods turn it away.
 */
#include "html/image/gif_image.h"

#include "base/stream.h"
#include "html/image/image_draw.h"

#include <algorithm>
#include <cstring>
#include <exception>

namespace qv::html {

namespace {
constexpr gfx::Pixel OpaqueBlack = 0xFF000000u;
constexpr gfx::Pixel Clear = 0;  // transparent (alpha 0), black
}  // namespace

// ------------------------------------------------------------------------------ TGIFImage

TGIFImage::TGIFImage(const MillisecondClock& clock) : clock_(clock) {}
TGIFImage::~TGIFImage() = default;

// The copy takes the parsed data and settings but not the playback position: it starts again at
// frame 1, not animating, with a composition of its own.
std::unique_ptr<TGIFImage> TGIFImage::CreateCopy(const TGIFImage& source) {
    auto copy = std::make_unique<TGIFImage>(source.clock_);
    copy->budget_ = source.budget_;
    copy->data_ = source.data_;
    copy->IsCopy_ = true;
    copy->Speed_ = source.Speed_;
    copy->colorMap_ = source.colorMap_;
    if (copy->data_) copy->StartShowing();
    return copy;
}

void TGIFImage::Reset() {
    data_.reset();
    composed_ = PixelBuffer();
    savedUnder_ = PixelBuffer();
    savedFrame_ = 0;
    firstFrame_.reset();
    Animating_ = false;
    finished_ = false;
    SkipNextStep_ = true;
    CurrentFrame_ = 1;
    shownFrame_ = 1;
    CurrentLoop_ = 1;
    // Raised, not set back to zero, so that bitmaps cached for the old picture cannot match the
    // new one.
    ++pictureVersion_;
}

bool TGIFImage::LoadFromBytes(std::string_view bytes, bool surveyOnly) {
    // Clearing first means a failed load leaves an empty image, not the previous picture. The
    // handler below clears again because composing may throw after data_ is already set.
    Reset();
    try {
        data_ = codecs::gif::ParseGif(bytes, surveyOnly, budget_, colorMap_);
        if (!data_) return false;
        if (!surveyOnly) StartShowing();
        return true;
    } catch (const std::exception&) {  // out of memory on a huge but well-formed file
        Reset();
        return false;
    }
}

namespace {
// The stream from its current position; false for a read error or a file too large to hold.
bool ReadWhole(Stream& stream, std::string& out) noexcept {
    try {
        // Counted from the current position, so a picture may begin in the middle of a stream. The
        // limit is checked before ReadAll has to allocate anything.
        const std::int64_t size = stream.Size() - stream.Position();
        if (size < 0 || static_cast<std::uint64_t>(size) > codecs::MaxImageFileBytes) return false;
        out = stream.ReadAll();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
}  // namespace

bool TGIFImage::LoadInfoFromStream(Stream& stream) {
    std::string bytes;
    if (!ReadWhole(stream, bytes)) {
        Reset();
        return false;
    }
    return LoadFromBytes(bytes, true);
}

bool TGIFImage::LoadFromStream(Stream& stream) {
    std::string bytes;
    if (!ReadWhole(stream, bytes)) {
        Reset();
        return false;
    }
    return LoadFromBytes(bytes, false);
}

bool TGIFImage::LoadInfoFromFile(const std::string& fileName) {
    auto file = FileStream::TryOpen(fileName, FileMode::Read);
    if (!file) {
        Reset();
        return false;
    }
    return LoadInfoFromStream(*file);
}

bool TGIFImage::LoadFromFile(const std::string& fileName) {
    auto file = FileStream::TryOpen(fileName, FileMode::Read);
    if (!file) {
        Reset();
        return false;
    }
    return LoadFromStream(*file);
}

bool TGIFImage::FirstFrameLeavesScreen() const noexcept {
    if (!data_ || data_->frames.empty()) return false;
    const codecs::gif::TFrame& f = data_->frames.front();
    // A 90 x 100 first frame on a 100 x 100 screen leaves ten columns uncovered, so the picture
    // needs a mask even if no frame has a transparent colour.
    return f.left != 0 || f.top != 0 || f.width != data_->width || f.height != data_->height;
}

bool TGIFImage::IsTransparent() const noexcept { return data_ && (data_->isTransparent || FirstFrameLeavesScreen()); }

// Needs data_ to be set. The blank composition must exist before ComposeFrame(1) paints into it,
// and finished_ is cleared so that a picture that has played out can animate again.
void TGIFImage::StartShowing() {
    composed_ = PixelBuffer(data_->width, data_->height, IsTransparent() ? Clear : OpaqueBlack);
    savedUnder_ = PixelBuffer();
    savedFrame_ = 0;
    firstFrame_.reset();
    Animating_ = false;
    finished_ = false;
    SkipNextStep_ = true;
    CurrentFrame_ = 1;
    CurrentLoop_ = 1;
    ComposeFrame(1);
    shownFrame_ = 1;
    ++pictureVersion_;
}

// Paints frame n over whatever the composition holds; the caller must dispose of the shown frame
// first. The row arithmetic relies on the frame lying within the screen.
void TGIFImage::ComposeFrame(int n) {
    if (!data_ || data_->surveyOnly || n < 1 || n > FrameCount()) return;
    const codecs::gif::TFrame& f = Frame(n);
    if (f.width <= 0 || f.height <= 0) return;
    ++pictureVersion_;
    // Disposal 3 means restoring what was there before, so the area is saved before painting.
    // There is one save buffer, and savedFrame_ records whose it is.
    if (f.Disposal == 3) {
        savedUnder_ = PixelBuffer(f.width, f.height, Clear);
        for (int y = 0; y < f.height; ++y)
            std::memcpy(savedUnder_.row(y), composed_.row(f.top + y) + f.left, static_cast<std::size_t>(f.width) * 4);
        savedFrame_ = n;
    }
    const std::uint32_t* colors = f.colors.data();
    for (int y = 0; y < f.height; ++y) {
        const std::uint8_t* src = f.indices.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(f.width);
        std::uint32_t* dst = composed_.row(f.top + y) + f.left;
        if (f.transparent) {
            const std::uint8_t ti = static_cast<std::uint8_t>(f.TransparentIndex);
            for (int x = 0; x < f.width; ++x)
                if (src[x] != ti) dst[x] = colors[src[x]];
        } else {
            for (int x = 0; x < f.width; ++x) dst[x] = colors[src[x]];
        }
    }
}

void TGIFImage::DisposeFrame(int n) {
    if (!data_ || data_->surveyOnly || n < 1 || n > FrameCount()) return;
    const codecs::gif::TFrame& f = Frame(n);
    if (f.width <= 0 || f.height <= 0) return;
    ++pictureVersion_;
    // Disposal 2 clears the frame's area to the background. Values other than 2 and 3 leave the
    // frame in place for the next one to paint over.
    if (f.Disposal == 2) {
        composed_.fill(gfx::Rect{f.left, f.top, f.left + f.width, f.top + f.height},
                       IsTransparent() ? Clear : OpaqueBlack);
    } else if (f.Disposal == 3 && savedFrame_ == n) {
        for (int y = 0; y < f.height; ++y)
            std::memcpy(composed_.row(f.top + y) + f.left, savedUnder_.row(y), static_cast<std::size_t>(f.width) * 4);
    }
}

// Painted from the frame's own indices, since composed_ may already hold later frames. It is built
// on first request and kept; the pointer is good until the next load or restart from frame 1.
const PixelBuffer* TGIFImage::FirstFrameBitmap() {
    if (!data_ || data_->surveyOnly) return nullptr;
    if (!firstFrame_) {
        const codecs::gif::TFrame& f = Frame(1);
        auto picture = std::make_unique<PixelBuffer>(data_->width, data_->height,
                                                     IsTransparent() ? Clear : OpaqueBlack);
        for (int y = 0; y < f.height; ++y) {
            const std::uint8_t* src = f.indices.data() +
                                      static_cast<std::size_t>(y) * static_cast<std::size_t>(f.width);
            std::uint32_t* dst = picture->row(f.top + y) + f.left;
            for (int x = 0; x < f.width; ++x)
                if (!f.transparent || src[x] != f.TransparentIndex) dst[x] = f.colors[src[x]];
        }
        firstFrame_ = std::move(picture);
    }
    return firstFrame_.get();
}

std::uint32_t TGIFImage::DelayFor(int frame, bool rounded) const {
    const std::uint64_t delay = static_cast<std::uint64_t>(Frame(frame).delay) * 100;
    const std::uint64_t speed = static_cast<std::uint64_t>(Speed_);
    // Speed_ is a percentage and must be above zero. A delay of 100 at speed 150 gives 10000 / 150
    // = 66 cut off, or 67 rounded. The clamp keeps at least 1 ms between steps.
    const std::uint64_t ms = rounded ? (delay + speed / 2) / speed : delay / speed;
    return static_cast<std::uint32_t>(std::clamp<std::uint64_t>(ms, 1, 0xFFFFFFFFu));
}

void TGIFImage::SetAnimating(bool on) {
    // A picture that has played out is already off, so switching it off returns here and its last
    // frame stays.
    if (on == Animating_) return;
    if (on && finished_) return;
    CurrentLoop_ = 1;
    if (on) {
        if (FrameCount() > 1 && !SurveyOnly()) {
            Animating_ = true;
            CurrentDelay_ = DelayFor(CurrentFrame_, false);
            LastTime_ = clock_.Milliseconds();
        }
        return;
    }
    Animating_ = false;
    // Back to frame 1 as it first appeared (not composed over later frames), also when
    // the last frame is showing and the next step would have begun a new pass.
    if (shownFrame_ != 1 || CurrentFrame_ != 1) StartShowing();
}

// Jumps straight to n without composing the frames between: going from 1 to 5 disposes of 1 and
// paints 5. The window is not invalidated here.
void TGIFImage::ShowFrame(int n) {
    if (!data_ || data_->surveyOnly) return;
    n = std::clamp(n, 1, FrameCount());
    CurrentFrame_ = n;
    if (n == shownFrame_) return;
    DisposeFrame(shownFrame_);
    ComposeFrame(n);
    shownFrame_ = n;
}

void TGIFImage::AdvanceAnimation(InvalidationTarget& window) {
    if (!Animating_ || !data_ || data_->surveyOnly) return;
    const std::uint32_t now = clock_.Milliseconds();
    // Unsigned subtraction survives the clock's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms. A late
    // call makes one step and does not catch up on missed ones.
    if (now - LastTime_ < CurrentDelay_) return;
    LastTime_ = now;
    const int count = FrameCount();
    if (SkipNextStep_) {
        SkipNextStep_ = false;  // frame 1 stays for a second period
    } else {
        DisposeFrame(shownFrame_);
        ComposeFrame(CurrentFrame_);
        shownFrame_ = CurrentFrame_;
        window.InvalidateImageRect(lastDrawn_, true);
    }
    // Between steps CurrentFrame_ names the frame to show next and shownFrame_ the one on screen.
    // The delay must be read before CurrentFrame_ moves on at the end, or the frame just shown
    // would get its successor's time.
    CurrentDelay_ = DelayFor(CurrentFrame_, true);
    if (CurrentFrame_ == count) {
        // The last frame of a pass is showing: after the last pass it stays.
        if (LoopCount() > 0 && CurrentLoop_ >= LoopCount()) {
            Animating_ = false;
            finished_ = true;
            return;
        }
        // With a loop count of 2, the first pass ends here and the second ends in the stop above.
        // A count of 0 never stops.
        ++CurrentLoop_;
    }
    CurrentFrame_ = CurrentFrame_ % count + 1;
}

void TGIFImage::RefreshBitmaps(gfx::BitmapFactory& bitmaps) {
    if (pictureBitmap_ && bitmapFactory_ == &bitmaps && bitmapVersion_ == pictureVersion_) return;
    // Both are dropped before either is rebuilt and the version is recorded last, so if creating
    // one throws, the next call tries again.
    pictureBitmap_.reset();
    maskBitmap_.reset();
    pictureBitmap_ = bitmaps.createBitmap(composed_);
    if (IsTransparent()) maskBitmap_ = bitmaps.createBitmap(composed_.maskFromAlpha());
    bitmapFactory_ = &bitmaps;
    bitmapVersion_ = pictureVersion_;
}

const gfx::Bitmap* TGIFImage::PictureBitmap(gfx::BitmapFactory& bitmaps) {
    if (!data_ || data_->surveyOnly || composed_.empty()) return nullptr;
    RefreshBitmaps(bitmaps);
    return pictureBitmap_.get();
}

const gfx::Bitmap* TGIFImage::MaskBitmap(gfx::BitmapFactory& bitmaps) {
    // Brings both bitmaps up to date first. A null result can also mean that the picture is
    // opaque.
    if (!PictureBitmap(bitmaps)) return nullptr;
    return maskBitmap_.get();
}

void TGIFImage::DrawImage(gfx::Canvas& canvas, gfx::BitmapFactory& bitmaps, const gfx::Rect& dst,
                          const PaintBehind& behind) {
    // Recorded even when nothing is drawn, because AdvanceAnimation invalidates this rectangle.
    lastDrawn_ = {dst.left, dst.top, dst.width(), dst.height()};
    if (!Shown_ || !data_ || data_->surveyOnly || FrameCount() == 0 || composed_.empty()) return;
    RefreshBitmaps(bitmaps);
    const codecs::gif::TFrame& first = Frame(1);
    // A mask can exist because the data is marked transparent while frame 1 is opaque and fills
    // the screen; such a picture is drawn whole.
    if (!maskBitmap_ || !(first.transparent || FirstFrameLeavesScreen())) {
        DrawStretched(canvas, *pictureBitmap_, dst);
        return;
    }
    if (first.Disposal <= 1 && behind) {
        // A kept transparent first frame: what lies behind the image is painted first, so
        // that the areas later frames leave transparent show the document, not an old frame.
        const gfx::Rect clip = canvas.clipBounds();
        // An empty clip is taken as no clip, so all of dst is painted behind.
        const gfx::Rect visible = clip.empty() ? dst : dst.intersect(clip);
        if (!visible.empty()) behind(canvas, visible);
    }
    DrawTransparent(canvas, *pictureBitmap_, *maskBitmap_, dst);
}

// ----------------------------------------------------------------------- GifAnimationTimer

GifAnimationTimer::GifAnimationTimer(Scheduler& scheduler, InvalidationTarget& window)
    : scheduler_(scheduler), window_(window) {}

// The timer's callback captures this object, so it must be stopped before the object goes.
GifAnimationTimer::~GifAnimationTimer() { SetEnabled(false); }

void GifAnimationTimer::Add(TGIFImage& image) {
    // The list holds plain pointers and owns nothing: an image must be removed before it is
    // destroyed. Adding it twice lists it once.
    if (std::find(images_.begin(), images_.end(), &image) == images_.end()) images_.push_back(&image);
}

void GifAnimationTimer::Remove(TGIFImage& image) {
    images_.erase(std::remove(images_.begin(), images_.end(), &image), images_.end());
}

void GifAnimationTimer::SetEnabled(bool on) {
    // Zero stands for no timer, which works because StartTimer never returns 0. Enabling twice
    // keeps the one timer.
    if (on && timer_ == 0) {
        timer_ = scheduler_.StartTimer(IntervalMs, [this] { Tick(); });
    } else if (!on && timer_ != 0) {
        scheduler_.StopTimer(timer_);
        timer_ = 0;
    }
}

void GifAnimationTimer::Tick() {
    // A step may make the window repaint, and a repaint may change the list: step a copy.
    const std::vector<TGIFImage*> images = images_;
    // Looking each image up again skips those removed by an earlier step of this tick; images
    // added meanwhile wait for the next tick.
    for (TGIFImage* image : images)
        if (std::find(images_.begin(), images_.end(), image) != images_.end()) image->AdvanceAnimation(window_);
}

}  // namespace qv::html
