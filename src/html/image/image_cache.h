// Pictures for documents: the one image cache of the program, the engine-wide colour
// values and built-in pictures, and the loaders that turn files and memory blocks into
// bitmaps with optional transparency masks, or into animated GIF images.
//
// One ImageEngine exists for the whole program (the application makes it at start-up and
// hands it to every viewer; tests make their own). It owns the cache, the display palette
// and the built-in pictures; it borrows the bitmap factory of the graphics backend, the
// picture decoder (ILDA32 on Windows) and the clock that animations run on.
//
// Sharing: decoded pictures are immutable and shared (std::shared_ptr) between the cache
// and every document that shows them, so dropping a cache entry never leaves a document
// with a dangling picture. The cache's own counts (users, age) decide how long an entry
// stays once no document shows it. An animated GIF in the cache is never animated itself:
// each placement animates a copy, and the copies share the decoded frames.
//
// Re-entry: a decode lets pending window messages run (the loader callback), so another
// document may fetch, add or drop entries meanwhile. Nothing here holds an entry across a
// decode, and adding looks the name up again (the first entry added under a name wins).
#pragma once

#include "codecs/palette.h"
#include "gfx/bitmap.h"
#include "gfx/color.h"
#include "html/host/image_decoder.h"
#include "html/image/builtin_images.h"
#include "html/image/gif_image.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {
class MemoryStream;
}

namespace qv::html {

class THTMLViewer;

// How a picture's transparency is found.
inline constexpr int kTransparencyNone = 0;
inline constexpr int kTransparencyLowerLeft = 1;  // the colour of the lower-left pixel (TRANSP)
inline constexpr int kTransparencyGiven = 2;      // the colour named by the file or the application

using SharedBitmap = std::shared_ptr<const gfx::Bitmap>;

// One cache entry: a still picture (with its mask, when it has one) or an animation.
struct TBitmapItem {
    SharedBitmap Bitmap;
    std::shared_ptr<const TGIFImage> Gif;
    SharedBitmap MaskBitmap;
    // An animation's first frame as a still picture (and its mask), made when a document
    // has no room for another animation.
    SharedBitmap GifStill, GifStillMask;
    int Transparency = kTransparencyNone;
    int AgeCount = 0;   // new documents since the entry was last used
    int UserCount = 0;  // placed images using it
};

// The image cache: entries by key (the upper-cased, trimmed source name).
class TStringBitmapList {
public:
    static constexpr int InitialLimit = 4;
    static constexpr int MaxLimit = 20;

    TStringBitmapList() = default;
    TStringBitmapList(const TStringBitmapList&) = delete;
    TStringBitmapList& operator=(const TStringBitmapList&) = delete;

    // The entry under key, or null; counts nothing.
    TBitmapItem* Find(std::string_view key);
    // Adds an entry with its first user. When the key is already there (it was added
    // while this picture decoded), the entry there is kept and used instead; the new one
    // is dropped.
    TBitmapItem& AddObject(const std::string& key, std::unique_ptr<TBitmapItem> item);
    // One more user; the entry is young again.
    TBitmapItem& UseImage(TBitmapItem& item);
    // One user less, when the key is cached.
    void ReleaseImage(std::string_view key);
    // A new document starts: every entry ages by one; unused entries older than Limit go.
    void AgeImages();
    // Drops unused entries older than n; then Limit := n (clamped to 0..MaxLimit).
    void SetLimit(int n);
    int Limit() const noexcept { return limit_; }
    // Drops every entry without users.
    void PurgeUnused();
    void Clear();

    std::size_t Count() const noexcept { return items_.size(); }
    std::vector<std::string> Keys() const;

private:
    std::map<std::string, std::unique_ptr<TBitmapItem>, std::less<>> items_;
    int limit_ = InitialLimit;
};

// The cache key of a source name: upper-cased, control characters and blanks trimmed.
std::string ImageCacheKey(std::string_view source);

// The transparent colour a GIF89a names in the graphic control extension that directly
// follows its global colour table (only the first 790 bytes are looked at). False for any
// other layout, or when the index lies outside the table.
bool GifTransparentColor(std::string_view data, gfx::Color& color);

// A mask of the picture: white where its colour is exactly `color`, black elsewhere.
// Without useColor the colour is that of the lower-left pixel.
gfx::PixelBuffer MakeMask(const gfx::PixelBuffer& picture, bool useColor, gfx::Color color);

// The viewer's image request events. OnBitmapRequest hands a bitmap over to the cache
// (and may name its transparent colour); OnImageRequest points at a memory stream that
// stays the application's and must live until the call returns.
using TGetBitmapEvent =
    std::function<void(THTMLViewer* sender, const std::string& source, std::unique_ptr<gfx::Bitmap>& bitmap,
                       std::optional<gfx::Color>& transparentColor)>;
using TGetImageEvent = std::function<void(THTMLViewer* sender, const std::string& source, qv::MemoryStream*& stream)>;

// A picture as a document receives it.
struct FetchedImage {
    SharedBitmap Bitmap;
    std::shared_ptr<const TGIFImage> Gif;
    SharedBitmap Mask;
    bool FromCache = false;
    // The fetch counted a cache use under Key, which the receiver releases when done.
    bool HoldsCacheUse = false;
    std::string Key;

    bool Found() const noexcept { return Bitmap || Gif; }
};

// What the engine knows about the screen when it starts.
struct ScreenColors {
    int bitsPerPixel = 24;  // planes times bits per pixel
    std::array<gfx::Color, 256> systemPalette = codecs::StandardSystemPalette();
};

class ImageEngine {
public:
    // `builtins` are the three built-in pictures (the program passes those of its
    // resources); each must be 16 by 16.
    ImageEngine(gfx::BitmapFactory& bitmaps, ImageDecoder& decoder, const MillisecondClock& clock,
                const ScreenColors& screen = {}, const BuiltinPictures& builtins = BuiltinPictures::Drawn());
    ImageEngine(const ImageEngine&) = delete;
    ImageEngine& operator=(const ImageEngine&) = delete;
    ~ImageEngine();

    // The colour depth class of the screen: 4, 8 or 24.
    int ColorBits() const noexcept { return colorBits_; }
    static constexpr bool Dither = true;
    // The shared palette: only on 8-bit screens.
    const gfx::Palette* DisplayPalette() const noexcept { return displayPalette_ ? &*displayPalette_ : nullptr; }

    const SharedBitmap& ErrorImage() const noexcept { return errorImage_; }
    const SharedBitmap& ErrorImageMask() const noexcept { return errorImageMask_; }
    const SharedBitmap& DefaultImage() const noexcept { return defaultImage_; }
    bool IsBuiltin(const gfx::Bitmap* b) const noexcept {
        return b && (b == errorImage_.get() || b == defaultImage_.get());
    }

    TStringBitmapList& ImageCache() noexcept { return cache_; }
    gfx::BitmapFactory& Bitmaps() noexcept { return bitmaps_; }
    const MillisecondClock& Clock() const noexcept { return clock_; }

    // Sizes no picture may exceed (the header probe and the GIF decoder hold to it).
    codecs::PixelBudget Budget;
    // The loader callback: lets pending window messages run while a picture decodes;
    // false when the program is ending (the decode stops and fails).
    std::function<bool()> LoaderCallback;

    // Loaders. Each answers the display bitmap and, for transparency 1 or 2, its mask; an
    // empty answer when the picture cannot be had (missing, unknown, damaged, too large,
    // zero-sized, or a mask was wanted and cannot be made). `transparency` comes in as the
    // caller's wish and goes out as the mode in force. A picture with transparency of its
    // own (alpha, tRNS, a GIF's transparent or uncovered pixels) has mode 2 and a mask cut
    // at half opacity; when some of its pixels are partly transparent, its bitmap keeps
    // their alpha (gfx::Bitmap::keepsAlpha) to be blended where it is drawn.
    struct Loaded {
        SharedBitmap Bitmap;
        SharedBitmap Mask;
    };
    Loaded LoadImageFile(const std::string& fileName, int& transparency);
    // The same for a file already read whole into `data`.
    Loaded LoadImageFile(const std::string& fileName, std::string_view data, int& transparency);
    Loaded LoadImageStream(std::string_view data, int& transparency);
    // A bitmap handed over by the application, with the colour it named as transparent.
    Loaded AdoptBitmap(std::unique_ptr<gfx::Bitmap> bitmap, std::optional<gfx::Color> transparentColor,
                       int& transparency);

    // An animated GIF: read once to count its frames, then fully. `settled` tells whether
    // the answer stands (an animation, or one that failed its full read); otherwise the
    // data is a still picture or no GIF at all and the ordinary loaders decide.
    std::shared_ptr<const TGIFImage> TryAnimatedGif(std::string_view data, bool& settled);

    // The picture's pixels for the display: on 4- and 8-bit screens mapped to the display's
    // colours; unchanged on 24-bit screens.
    void ToDisplayPalette(gfx::PixelBuffer& pixels);
    // A mask bitmap made from a cached bitmap (which gives its pixels back).
    SharedBitmap MakeMaskBitmap(const gfx::Bitmap& picture, bool useColor, gfx::Color color);

    // Reads a whole file, or nothing when it is missing, a folder or too large.
    std::optional<std::string> ReadFile(const std::string& fileName) const;

private:
    std::optional<gfx::PixelBuffer> ReadPixels(std::string_view data, const std::string& fileName, bool forDisplay);
    Loaded Load(std::string_view data, const std::string& fileName, int& transparency);
    SharedBitmap Share(const gfx::PixelBuffer& pixels);
    SharedBitmap ShareForBlending(const gfx::PixelBuffer& pixels);
    DecodeTarget Target(bool forDisplay) const;

    gfx::BitmapFactory& bitmaps_;
    ImageDecoder& decoder_;
    const MillisecondClock& clock_;
    int colorBits_;
    std::optional<gfx::Palette> displayPalette_;
    std::optional<codecs::NearestColor> displayColors_;
    SharedBitmap errorImage_, errorImageMask_, defaultImage_;
    TStringBitmapList cache_;
};

}  // namespace qv::html
