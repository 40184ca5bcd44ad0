// GDI bitmaps: a DIB section made from a portable pixel buffer, or a bitmap handle taken
// over from elsewhere (the image library hands back device bitmaps).
#pragma once

#include "gfx/bitmap.h"
#include "win/handle.h"

namespace qv::win::gdi {

class GdiBitmap final : public gfx::Bitmap {
public:
    // A 32-bit top-down DIB section holding the pixels. Throws std::bad_alloc when the
    // size is not allowed or GDI cannot make it.
    static std::unique_ptr<GdiBitmap> fromPixels(const gfx::PixelBuffer& pixels);
    // Takes ownership of a bitmap handle; null when the handle is not a bitmap.
    static std::unique_ptr<GdiBitmap> adopt(OwnedBitmap bitmap);

    gfx::Size size() const override { return size_; }
    // The pixels through GetDIBits, alpha set opaque.
    gfx::PixelBuffer toPixels() const override;
    HBITMAP handle() const { return bitmap_.get(); }

private:
    GdiBitmap(OwnedBitmap bitmap, gfx::Size size) : bitmap_(std::move(bitmap)), size_(size) {}
    OwnedBitmap bitmap_;
    gfx::Size size_;
};

class GdiBitmapFactory final : public gfx::BitmapFactory {
public:
    std::unique_ptr<gfx::Bitmap> createBitmap(const gfx::PixelBuffer& pixels) override {
        return GdiBitmap::fromPixels(pixels);
    }
};

}  // namespace qv::win::gdi
