// Drawable bitmaps. A Bitmap is whatever a backend keeps for fast drawing (a DIB section
// on GDI, a pixel buffer headless); every bitmap can hand back its pixels, so any canvas
// can draw any backend's bitmap (slowly, through a copy, when it is not its own kind).
// Owners hold std::unique_ptr<Bitmap>; canvases only borrow.
//
// A mask is an ordinary bitmap of black and white pixels: white marks the pixels of the
// image that are transparent (leave the destination), black the opaque ones.
//
// A bitmap made for blending keeps its pixels' alpha: Canvas::drawBlended lays it over
// what the destination holds. Any other bitmap is opaque colours (its alpha is dropped).
#pragma once

#include <memory>

#include "gfx/geometry.h"
#include "gfx/pixels.h"

namespace qv::gfx {

class Bitmap {
public:
    Bitmap() = default;
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;
    virtual ~Bitmap() = default;

    virtual Size size() const = 0;
    // The pixels; alpha is opaque unless the bitmap keeps alpha.
    virtual PixelBuffer toPixels() const = 0;
    virtual bool keepsAlpha() const { return false; }
};

class BitmapFactory {
public:
    virtual ~BitmapFactory() = default;
    // Throws std::bad_alloc when the device cannot hold a bitmap of that size.
    virtual std::unique_ptr<Bitmap> createBitmap(const PixelBuffer& pixels) = 0;
    // A bitmap that keeps the pixels' alpha, for Canvas::drawBlended.
    virtual std::unique_ptr<Bitmap> createBlendBitmap(const PixelBuffer& pixels) = 0;
};

}  // namespace qv::gfx
