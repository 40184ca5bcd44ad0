/*
 * Turns the bytes of image files, streams and handed-over bitmaps into shared bitmaps with
 * optional masks, or into multi-frame GIF images, and keeps named entries in a cache that counts
 * users and age. The public loaders funnel into Load, which reads the file's transparency, decodes
 * through ReadPixels and passes the result to the bitmap factory. Depending on the transparency
 * and the screen depth a picture is decoded once or twice, because masks need its original
 * colours. TryAnimatedGif goes its own way, with a survey read before the full one. Failures come
 * back as empty or null answers, and the loaders catch standard exceptions.
 */
#include "html/image/image_cache.h"

#include "base/stream.h"
#include "base/text.h"
#include "html/image/picture_alpha.h"

#include <algorithm>
#include <exception>
#include <new>

namespace qv::html {

// ------------------------------------------------------------------------- the cache

TBitmapItem* TStringBitmapList::Find(std::string_view key) {
    // The key is compared as given, so callers normalise it with ImageCacheKey first.
    auto it = items_.find(key);
    return it == items_.end() ? nullptr : it->second.get();
}

TBitmapItem& TStringBitmapList::AddObject(const std::string& key, std::unique_ptr<TBitmapItem> item) {
    // The item passed in is destroyed on return in this case, so callers must go on with the
    // returned reference and not with a pointer to their own.
    if (TBitmapItem* present = Find(key)) return UseImage(*present);
    TBitmapItem& added = *items_.emplace(key, std::move(item)).first->second;
    added.AgeCount = 0;
    ++added.UserCount;
    return added;
}

TBitmapItem& TStringBitmapList::UseImage(TBitmapItem& item) {
    item.AgeCount = 0;
    ++item.UserCount;
    return item;
}

void TStringBitmapList::ReleaseImage(std::string_view key) {
    // The age is left alone here. Being released does not make an entry young again.
    if (TBitmapItem* item = Find(key)) --item->UserCount;
}

void TStringBitmapList::AgeImages() {
    for (auto it = items_.begin(); it != items_.end();) {
        TBitmapItem& item = *it->second;
        ++item.AgeCount;
        // With a limit of 4, an entry unused since its last use at age 0 survives four calls and
        // goes at the fifth. Entries in use age too, so one held by a document through six calls
        // goes at the first call after its release.
        if (item.AgeCount > limit_ && item.UserCount <= 0) it = items_.erase(it);
        else ++it;
    }
}

void TStringBitmapList::SetLimit(int n) {
    n = std::clamp(n, 0, MaxLimit);
    for (auto it = items_.begin(); it != items_.end();) {
        // The ages are compared with the clamped n and are not advanced, so changing the limit
        // does not count as a new document.
        if (it->second->AgeCount > n && it->second->UserCount <= 0) it = items_.erase(it);
        else ++it;
    }
    limit_ = n;
}

void TStringBitmapList::PurgeUnused() {
    for (auto it = items_.begin(); it != items_.end();) {
        if (it->second->UserCount <= 0) it = items_.erase(it);
        else ++it;
    }
}

// Entries go even while they have users. Documents keep their pictures through their own shared
// pointers, and a later ReleaseImage for a dropped key does nothing, but references to the items
// themselves become invalid.
void TStringBitmapList::Clear() { items_.clear(); }

std::vector<std::string> TStringBitmapList::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(items_.size());
    for (const auto& [key, item] : items_) keys.push_back(key);
    return keys;
}

std::string ImageCacheKey(std::string_view source) { return UpperCase(Trim(source)); }

// ------------------------------------------------------------------ colour and masks

bool GifTransparentColor(std::string_view data, gfx::Color& color) {
    // Missing bytes of the first 790 count as 0.
    std::string head(data.substr(0, 790));
    // Padding to 790 lets the reads below go without bounds checks: the largest table has 256
    // entries, so ext is 13 + 768 = 781 and the last byte read is at 787.
    head.resize(790, '\0');
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(head[i]); };
    if (head.compare(0, 6, "GIF89a") != 0) return false;
    const unsigned packed = at(10);
    if (!(packed & 0x80)) return false;  // no global table to take the colour from
    // The low three bits give the table size: 0 means 2 entries, 7 means 256.
    const std::size_t entries = std::size_t{2} << (packed & 7);
    const std::size_t ext = 13 + 3 * entries;
    if (at(ext) != 0x21 || at(ext + 1) != 0xF9) return false;
    // Bit 0 of the flags says whether the index byte at ext + 6 means anything.
    if (!(at(ext + 3) & 1)) return false;
    const std::size_t index = at(ext + 6);
    if (index >= entries) return false;
    // Three bytes per colour after the 13 header bytes: index 5 starts at byte 28.
    const std::size_t entry = 13 + 3 * index;
    color = gfx::Rgb(at(entry), at(entry + 1), at(entry + 2));
    return true;
}

gfx::PixelBuffer MakeMask(const gfx::PixelBuffer& picture, bool useColor, gfx::Color color) {
    if (picture.empty()) return {};
    // Row 0 is the top, so the last row holds the lower-left pixel; the colour passed in is
    // ignored here.
    if (!useColor) color = gfx::ColorOfPixel(picture.at(0, picture.height() - 1));
    return picture.maskWhereColor(gfx::RgbPart(color));
}

// ---------------------------------------------------------------------- the engine

ImageEngine::ImageEngine(gfx::BitmapFactory& bitmaps, ImageDecoder& decoder, const MillisecondClock& clock,
                         const ScreenColors& screen, const BuiltinPictures& builtins)
    : bitmaps_(bitmaps),
      decoder_(decoder),
      clock_(clock),
      colorBits_(codecs::ColorBitsForDepth(screen.bitsPerPixel)) {
    // On 24-bit screens neither member is set, which makes ToDisplayPalette do nothing. On 4-bit
    // screens there are display colours but no palette.
    if (colorBits_ == 8) {
        displayPalette_ = codecs::MakeDisplayPalette(screen.systemPalette);
        displayColors_.emplace(displayPalette_->entries);
    } else if (colorBits_ == 4) {
        displayColors_.emplace(codecs::SixteenDisplayColors());
    }
    errorImage_ = Share(builtins.ErrorImage);
    errorImageMask_ = Share(builtins.ErrorImageMask);
    defaultImage_ = Share(builtins.DefaultImage);
}

ImageEngine::~ImageEngine() = default;

SharedBitmap ImageEngine::Share(const gfx::PixelBuffer& pixels) {
    return SharedBitmap(bitmaps_.createBitmap(pixels));
}

SharedBitmap ImageEngine::ShareForBlending(const gfx::PixelBuffer& pixels) {
    return SharedBitmap(bitmaps_.createBlendBitmap(pixels));
}

DecodeTarget ImageEngine::Target(bool forDisplay) const {
    DecodeTarget t;
    // Masks are made from the picture's own colours: a picture mapped to a palette could
    // merge its transparent colour with a neighbour.
    t.colorBits = forDisplay ? colorBits_ : 24;
    t.palette = forDisplay ? DisplayPalette() : nullptr;
    t.dither = Dither;
    t.keepGoing = LoaderCallback;
    return t;
}

void ImageEngine::ToDisplayPalette(gfx::PixelBuffer& pixels) {
    if (displayColors_) codecs::MapPixels(pixels, *displayColors_);
}

std::optional<std::string> ImageEngine::ReadFile(const std::string& fileName) const {
    if (fileName.empty() || !FileExists(fileName)) return std::nullopt;
    try {
        auto file = FileStream::TryOpen(fileName, FileMode::Read);
        if (!file) return std::nullopt;
        const std::int64_t size = file->Size();
        // The size is checked before ReadAll so that an oversized file is not pulled into memory.
        // The cast is sound because negative sizes are ruled out first.
        if (size < 0 || static_cast<std::uint64_t>(size) > codecs::MaxImageFileBytes) return std::nullopt;
        return file->ReadAll();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<gfx::PixelBuffer> ImageEngine::ReadPixels(std::string_view data, const std::string& fileName,
                                                        bool forDisplay) {
    // The leading bytes decide the kind, not the file name, and unknown data does not reach the
    // decoder.
    if (codecs::ImageKind(data.substr(0, 11)) == codecs::ImageFormat::Unknown) return std::nullopt;
    DecodedPicture decoded = DecodePicture(decoder_, data, Target(forDisplay), fileName, Budget);
    if (!decoded.pixels || decoded.pixels->empty()) return std::nullopt;
    if (forDisplay) ToDisplayPalette(*decoded.pixels);
    return std::move(decoded.pixels);
}

// Pictures without transparency take one decode in display colours. The others are decoded in
// their own colours first, to get the mask, and again for a 4- or 8-bit display unless they are
// blended. The mode may already have been changed when the load fails, so look at transparency
// only together with a bitmap.
ImageEngine::Loaded ImageEngine::Load(std::string_view data, const std::string& fileName, int& transparency) {
    try {
        gfx::Color given = 0;
        // A file is asked for its GIF colour only when it is named as a GIF; a stream always.
        const bool askGif = fileName.empty() || SameText(ExtractFileExt(fileName), ".gif");
        // A colour named by the GIF overrides the caller's wish, even a lower-left one.
        if (askGif && GifTransparentColor(data, given)) transparency = kTransparencyGiven;
        const bool colourKey = transparency != kTransparencyNone;
        // A GIF's own transparency likewise (a GIF named otherwise is shown as the library
        // gives it, opaque).
        const bool ownAlpha = (askGif || !codecs::IsGif(codecs::ImageKind(data.substr(0, 11)))) && MayHaveAlpha(data);
        if (!colourKey && !ownAlpha) {
            auto pixels = ReadPixels(data, fileName, true);
            if (!pixels) return {};
            return {Share(*pixels), nullptr};
        }
        auto own = ReadPixels(data, fileName, false);
        if (!own) return {};
        const gfx::AlphaContent alpha = own->alphaContent();
        if (!colourKey && alpha == gfx::AlphaContent::Opaque) {
            // Opaque after all: what the display shows, as for any other picture.
            if (colorBits_ == 24) return {Share(*own), nullptr};
            // Lets go of the first buffer before the second decode allocates its own.
            own.reset();
            auto display = ReadPixels(data, fileName, true);
            if (!display) return {};
            return {Share(*display), nullptr};
        }
        // The picture's own transparency is a mask given by the file; a colour asked for
        // as well (TRANSP, a GIF's colour) adds its pixels to it.
        gfx::PixelBuffer mask = alpha != gfx::AlphaContent::Opaque ? own->maskFromAlpha() : gfx::PixelBuffer();
        if (colourKey) {
            const gfx::PixelBuffer keyed = MakeMask(*own, transparency == kTransparencyGiven, given);
            // Without transparency of its own the picture takes the colour mask whole; the loop
            // then leaves the mask as it is and only clears the alpha of matching pixels.
            if (mask.empty()) mask = keyed;
            for (int y = 0; y < mask.height() && !keyed.empty(); ++y)
                for (int x = 0; x < mask.width(); ++x)
                    if (keyed.at(x, y) & 0x00FFFFFF) {
                        // The result is the union of both masks. A matching pixel 0xFF00FF00 turns
                        // white in the mask and becomes 0x0000FF00 in the picture; other pixels
                        // keep what their alpha gave.
                        mask.row(y)[x] = keyed.at(x, y);
                        own->row(y)[x] &= 0x00FFFFFF;  // as transparent where it is blended
                    }
        }
        // Transparency was asked for or found, so having no mask fails the load instead of showing
        // the picture opaque.
        if (mask.empty()) return {};
        if (alpha != gfx::AlphaContent::Opaque) transparency = kTransparencyGiven;
        // alpha was taken before the loop above cleared pixels, so an opaque picture with only a
        // colour key is not blended and goes on below.
        if (alpha == gfx::AlphaContent::Partial) {
            // Partly transparent pixels are blended where they are drawn, in the display's
            // colours.
            ToDisplayPalette(*own);
            return {ShareForBlending(*own), Share(mask)};
        }
        if (colorBits_ == 24) return {Share(*own), Share(mask)};  // the display takes the same pixels
        own.reset();
        auto display = ReadPixels(data, fileName, true);
        // The mask comes from the first decode and must match the second pixel for pixel. The
        // second decode can fail on its own, for instance when the loader callback stops it.
        if (!display || display->size() != mask.size()) return {};
        return {Share(*display), Share(mask)};
    } catch (const std::exception&) {
        return {};
    }
}

ImageEngine::Loaded ImageEngine::LoadImageFile(const std::string& fileName, int& transparency) {
    auto data = ReadFile(fileName);
    if (!data) return {};
    return LoadImageFile(fileName, *data, transparency);
}

// fileName must not be empty: Load takes an empty name for a stream and would then ask the data
// for a GIF colour whatever the extension.
ImageEngine::Loaded ImageEngine::LoadImageFile(const std::string& fileName, std::string_view data,
                                               int& transparency) {
    return Load(data, fileName, transparency);
}

ImageEngine::Loaded ImageEngine::LoadImageStream(std::string_view data, int& transparency) {
    if (data.size() < 20) return {};
    return Load(data, std::string(), transparency);
}

// Takes ownership in every case; a bitmap without area is destroyed on return. A named colour wins
// over a lower-left wish, and the pixels are not mapped to the display's colours.
ImageEngine::Loaded ImageEngine::AdoptBitmap(std::unique_ptr<gfx::Bitmap> bitmap,
                                             std::optional<gfx::Color> transparentColor, int& transparency) {
    if (!bitmap) return {};
    const gfx::Size size = bitmap->size();
    if (size.width <= 0 || size.height <= 0) return {};
    Loaded loaded;
    loaded.Bitmap = SharedBitmap(std::move(bitmap));
    if (transparentColor) {
        loaded.Mask = MakeMaskBitmap(*loaded.Bitmap, true, *transparentColor);
        transparency = kTransparencyGiven;
    } else if (transparency == kTransparencyLowerLeft) {
        loaded.Mask = MakeMaskBitmap(*loaded.Bitmap, false, 0);
    }
    return loaded;
}

SharedBitmap ImageEngine::MakeMaskBitmap(const gfx::Bitmap& picture, bool useColor, gfx::Color color) {
    try {
        const gfx::PixelBuffer mask = MakeMask(picture.toPixels(), useColor, color);
        if (mask.empty()) return nullptr;
        return Share(mask);
    } catch (const std::exception&) {
        return nullptr;
    }
}

std::shared_ptr<const TGIFImage> ImageEngine::TryAnimatedGif(std::string_view data, bool& settled) {
    settled = false;
    try {
        auto gif = std::make_shared<TGIFImage>(clock_);
        gif->SetPixelBudget(Budget);
        // The survey skips the pixels, so still pictures and other data are turned away cheaply,
        // with settled still false.
        if (!gif->LoadFromBytes(data, true) || gif->FrameCount() <= 1) return nullptr;
        settled = true;
        gif->SetAnimating(false);
        gif->SetShown(false);
        if (displayColors_) {
            // Only the colour is mapped; the alpha is carried over, so transparent pixels stay so.
            // The map captures this engine, and clearing it after the read keeps the image from
            // holding that pointer.
            gif->SetColorMap([this](std::uint32_t c) {
                return gfx::PixelFromColor((*displayColors_)(gfx::ColorOfPixel(c)), gfx::AlphaOf(c));
            });
        }
        const bool read = gif->LoadFromBytes(data, false);
        gif->SetColorMap({});  // the frames are mapped; nothing later reloads them
        if (!read) {
            // Drops cached pictures without users after a failed full read. Callers must therefore
            // not hold a reference to an unused entry across this call.
            cache_.PurgeUnused();
            return nullptr;
        }
        return gif;
    } catch (const std::exception&) {
        // An exception during the survey leaves the cache alone; settled is true only once the
        // full read is due.
        if (settled) cache_.PurgeUnused();
        return nullptr;
    }
}

}  // namespace qv::html
