// GDI bitmaps: a DIB section made from a portable pixel buffer, or a bitmap handle taken
// over from elsewhere (the image library hands back device bitmaps).
//
// A bitmap made for blending holds its pixels premultiplied by their alpha, as
// GdiAlphaBlend takes them; any other holds colours only (the fourth byte 0).
#pragma once

#include "gfx/bitmap.h"
#include "win/handle.h"

namespace qv::win::gdi {

class GdiBitmap final : public gfx::Bitmap {
public:
    // A 32-bit top-down DIB section holding the pixels. Throws std::bad_alloc when the
    // size is not allowed or GDI cannot make it.
    static std::unique_ptr<GdiBitmap> fromPixels(const gfx::PixelBuffer& pixels);
    // The same, keeping the pixels' alpha (premultiplied) for GdiCanvas::drawBlended.
    static std::unique_ptr<GdiBitmap> forBlending(const gfx::PixelBuffer& pixels);
    // Takes ownership of a bitmap handle; null when the handle is not a bitmap.
    static std::unique_ptr<GdiBitmap> adopt(OwnedBitmap bitmap);

    gfx::Size size() const override { return size_; }
    // The pixels through GetDIBits, alpha set opaque; a bitmap for blending gives its
    // straight alpha back (colours of pixels of low alpha only as exact as their
    // premultiplied form keeps them).
    gfx::PixelBuffer toPixels() const override;
    bool keepsAlpha() const override { return premultiplied_; }
    HBITMAP handle() const { return bitmap_.get(); }

private:
    GdiBitmap(OwnedBitmap bitmap, gfx::Size size, bool premultiplied = false)
        : bitmap_(std::move(bitmap)), size_(size), premultiplied_(premultiplied) {}
    static std::unique_ptr<GdiBitmap> make(const gfx::PixelBuffer& pixels, bool premultiplied);
    OwnedBitmap bitmap_;
    gfx::Size size_;
    bool premultiplied_;
};

class GdiBitmapFactory final : public gfx::BitmapFactory {
public:
    std::unique_ptr<gfx::Bitmap> createBitmap(const gfx::PixelBuffer& pixels) override {
        return GdiBitmap::fromPixels(pixels);
    }
    std::unique_ptr<gfx::Bitmap> createBlendBitmap(const gfx::PixelBuffer& pixels) override {
        return GdiBitmap::forBlending(pixels);
    }
};

}  // namespace qv::win::gdi
