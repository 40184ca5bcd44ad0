/*
 * Implements the operations on a picture in memory: the size check, clipped fills and copies,
 * masks made from colour or alpha, and blending over a plain background. Fills and copies are cut
 * to the bounds before any row is touched. The mask and blending functions leave their source
 * alone and return a new buffer of the same size.
 */
#include "gfx/pixels.h"

#include <algorithm>
#include <new>

namespace qv::gfx {

// The side limits are tested before the product, so it cannot overflow. 8192 x 8192 is exactly
// 2^26 and passes; a zero side passes too.
bool PixelBuffer::sizeAllowed(std::int64_t width, std::int64_t height) {
    return width >= 0 && height >= 0 && width <= MaxSide && height <= MaxSide && width * height <= MaxPixels;
}

PixelBuffer::PixelBuffer(int width, int height, Pixel fill) {
    if (!sizeAllowed(width, height)) throw std::bad_alloc();
    pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
    width_ = width;
    height_ = height;
}

void PixelBuffer::fill(const Rect& r, Pixel p) {
    Rect c = r.intersect(bounds());
    for (int y = c.top; y < c.bottom; ++y) std::fill(row(y) + c.left, row(y) + c.right, p);
}

void PixelBuffer::copyFrom(const PixelBuffer& src, const Rect& srcRect, Point dest) {
    Rect s = srcRect.intersect(src.bounds());
    if (s.empty()) return;
    // Shift the destination by what clipping removed from the source's top-left.
    Point d{dest.x + (s.left - srcRect.left), dest.y + (s.top - srcRect.top)};
    // Clipping to this picture may cut further, so the source start moves by target.left - d.x:
    // with d.x at -2 the first two source pixels are skipped.
    Rect target = Rect::fromSize(d, s.size()).intersect(bounds());
    for (int y = target.top; y < target.bottom; ++y) {
        const Pixel* from = src.row(s.top + (y - d.y)) + s.left + (target.left - d.x);
        std::copy(from, from + target.width(), row(y) + target.left);
    }
}

PixelBuffer PixelBuffer::maskWhereColor(Color c) const {
    PixelBuffer mask(width_, height_);
    // Alpha is dropped from both sides of the comparison.
    const Pixel want = PixelFromColor(c) & 0x00FFFFFF;
    const Pixel white = PixelFromColor(colors::White);
    for (std::size_t i = 0; i < pixels_.size(); ++i)
        if ((pixels_[i] & 0x00FFFFFF) == want) mask.pixels_[i] = white;
    return mask;
}

PixelBuffer PixelBuffer::maskFromAlpha() const {
    PixelBuffer mask(width_, height_);
    const Pixel white = PixelFromColor(colors::White);
    for (std::size_t i = 0; i < pixels_.size(); ++i)
        if (AlphaOf(pixels_[i]) < 128) mask.pixels_[i] = white;
    return mask;
}

// A picture without pixels counts as Opaque. The scan ends at the first partial alpha, since
// nothing later can change that answer.
AlphaContent PixelBuffer::alphaContent() const {
    AlphaContent content = AlphaContent::Opaque;
    for (const Pixel p : pixels_) {
        const int a = AlphaOf(p);
        if (a == 255) continue;
        if (a != 0) return AlphaContent::Partial;
        content = AlphaContent::Binary;
    }
    return content;
}

PixelBuffer PixelBuffer::composedOver(Color background) const {
    PixelBuffer out(width_, height_);
    const Pixel under = PixelFromColor(RgbPart(background));
    for (std::size_t i = 0; i < pixels_.size(); ++i) out.pixels_[i] = BlendOver(pixels_[i], under);
    return out;
}

}  // namespace qv::gfx
