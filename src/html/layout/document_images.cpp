// The document's side of pictures: fetching a picture by name (the cache first, then the
// viewer's request handlers, then the file) and the document's background picture.
#include "html/layout/section_list.h"

#include "base/stream.h"
#include "base/text.h"

#include <exception>

namespace qv::html {

FetchedImage TSectionList::UseCached(TBitmapItem& item, const std::string& key, int& transparency, bool countUse) {
    TStringBitmapList& cache = Imaging->ImageCache();
    if (countUse) cache.UseImage(item);
    FetchedImage result;
    result.FromCache = true;
    result.HoldsCacheUse = true;
    result.Key = key;
    if (item.Gif) {
        result.Gif = item.Gif;  // an animation carries no mask
        return result;
    }
    result.Bitmap = item.Bitmap;
    if (item.Transparency == kTransparencyGiven) {
        transparency = kTransparencyGiven;
    } else if (transparency == kTransparencyLowerLeft) {
        if (!item.MaskBitmap) item.MaskBitmap = Imaging->MakeMaskBitmap(*item.Bitmap, false, 0);
        if (item.MaskBitmap) item.Transparency = kTransparencyLowerLeft;
    }
    // The entry's mask, which may have been made for an earlier caller's mode.
    result.Mask = item.MaskBitmap;
    return result;
}

FetchedImage TSectionList::FetchImage(const std::string& name, int& transparency) {
    if (!Imaging) return {};
    const std::string key = ImageCacheKey(name);
    if (key.empty()) return {};
    TStringBitmapList& cache = Imaging->ImageCache();
    if (TBitmapItem* item = cache.Find(key)) return UseCached(*item, key, transparency, true);

    ImageEngine::Loaded loaded;
    std::shared_ptr<const TGIFImage> gif;
    try {
        if (OnBitmapRequest) {
            std::unique_ptr<gfx::Bitmap> bitmap;
            std::optional<gfx::Color> color;
            OnBitmapRequest(Viewer, name, bitmap, color);
            if (bitmap) loaded = Imaging->AdoptBitmap(std::move(bitmap), color, transparency);
        } else if (OnImageRequest) {
            MemoryStream* stream = nullptr;
            OnImageRequest(Viewer, name, stream);
            if (stream && stream->Size() > 0) {
                // A copy: the stream is the application's, and window messages run while
                // the picture decodes.
                const std::string data = stream->Data();
                bool settled = false;
                if (codecs::IsGif(codecs::ImageKind(data))) gif = Imaging->TryAnimatedGif(data, settled);
                if (!settled) loaded = Imaging->LoadImageStream(data, transparency);
            }
        } else if (auto data = Imaging->ReadFile(name)) {
            bool settled = false;
            if (SameText(ExtractFileExt(name), ".gif")) gif = Imaging->TryAnimatedGif(*data, settled);
            if (!settled) loaded = Imaging->LoadImageFile(name, *data, transparency);
        }
    } catch (const std::exception&) {
        // A handler or loader that fails gives no picture; the image shows the error image.
        return {};
    }
    if (!gif && !loaded.Bitmap) return {};

    auto item = std::make_unique<TBitmapItem>();
    item->Bitmap = loaded.Bitmap;
    item->Gif = gif;
    item->MaskBitmap = loaded.Mask;
    item->Transparency = loaded.Mask ? transparency : kTransparencyNone;
    const TBitmapItem* made = item.get();
    try {
        // Window messages ran while the picture decoded: another document may have cached
        // the same name meanwhile, and then its entry is the one kept.
        TBitmapItem& kept = cache.AddObject(key, std::move(item));
        if (&kept != made) return UseCached(kept, key, transparency, false);
    } catch (const std::exception&) {
        // Not cached: the picture is still shown, and no use is held.
        FetchedImage uncached;
        uncached.Bitmap = loaded.Bitmap;
        uncached.Gif = gif;
        uncached.Mask = loaded.Mask;
        return uncached;
    }
    FetchedImage result;
    result.Bitmap = loaded.Bitmap;
    result.Gif = gif;
    result.Mask = loaded.Mask;
    result.HoldsCacheUse = true;
    result.Key = key;
    return result;
}

// The backdrop's transparent pixels show the document's colour, as a picture's do: it is
// tiled by blending, so its mask becomes alpha. Null when that copy cannot be made (the
// backdrop is then tiled as it is).
SharedBitmap TSectionList::WithMaskAsAlpha(const gfx::Bitmap& picture, const gfx::Bitmap& mask) {
    try {
        gfx::PixelBuffer pixels = picture.toPixels();
        const gfx::PixelBuffer clear = mask.toPixels();
        if (clear.size() != pixels.size()) return nullptr;
        for (int y = 0; y < pixels.height(); ++y)
            for (int x = 0; x < pixels.width(); ++x)
                if (clear.at(x, y) & 0x00FFFFFF) pixels.row(y)[x] &= 0x00FFFFFF;
        return SharedBitmap(Imaging->Bitmaps().createBlendBitmap(pixels));
    } catch (const std::exception&) {
        return nullptr;
    }
}

const gfx::Bitmap* TSectionList::GetBackgroundBitmap() {
    if (ShowImages && !BackdropTried && !BackgroundBitmapName.empty() && !Backdrop) {
        BackdropTried = true;  // also while the picture decodes: a nested request does not start another
        std::string name = BackgroundBitmapName;
        if (!OnBitmapRequest && !OnImageRequest && ExpandName) name = ExpandName(name);
        int transparency = kTransparencyNone;
        FetchedImage fetched = FetchImage(name, transparency);
        if (fetched.Bitmap) {
            Backdrop = fetched.Bitmap;
            if (transparency == kTransparencyGiven && fetched.Mask && !fetched.Bitmap->keepsAlpha() && Imaging)
                if (SharedBitmap blended = WithMaskAsAlpha(*fetched.Bitmap, *fetched.Mask))
                    Backdrop = std::move(blended);
            backdropKey_ = fetched.Key;
            backdropHoldsUse_ = fetched.HoldsCacheUse;
        } else if (fetched.HoldsCacheUse && Imaging) {
            Imaging->ImageCache().ReleaseImage(fetched.Key);  // an animation is no backdrop
        }
    }
    return Backdrop.get();
}

void TSectionList::ReleaseBackdrop() {
    if (backdropHoldsUse_ && Imaging) Imaging->ImageCache().ReleaseImage(backdropKey_);
    backdropHoldsUse_ = false;
    backdropKey_.clear();
    Backdrop.reset();
}

}  // namespace qv::html
