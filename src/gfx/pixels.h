// A portable 32-bit picture in memory: what decoders and the GIF composer produce, what
// masks are made from, and what backends turn into their own bitmaps. Pixels are
// 0xAARRGGBB words (in memory B, G, R, A: the platform's 32-bit top-down DIB layout), rows
// top to bottom with no padding. Alpha 255 is opaque. Alpha is straight (colours are not
// multiplied by it). Ordinary drawing copies colours only and masks carry transparency;
// a bitmap made for blending (BitmapFactory::createBlendBitmap) keeps the alpha as well.
//
// Sizes come from outside input (image headers), so construction checks them in 64-bit
// arithmetic and fails with std::bad_alloc, an ordinary catchable failure, when the
// picture would be too large; callers show the error image instead.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/color.h"
#include "gfx/geometry.h"

namespace qv::gfx {

using Pixel = std::uint32_t;

constexpr Pixel PixelFromColor(Color c, int alpha = 255) {
    return (static_cast<Pixel>(alpha & 0xFF) << 24) | (static_cast<Pixel>(RedOf(c)) << 16) |
           (static_cast<Pixel>(GreenOf(c)) << 8) | static_cast<Pixel>(BlueOf(c));
}
constexpr Color ColorOfPixel(Pixel p) {
    return Rgb(static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF));
}
constexpr int AlphaOf(Pixel p) { return static_cast<int>(p >> 24); }

// A pixel of straight alpha laid over an opaque one: each channel
// (source * alpha + destination * (255 - alpha)) / 255, rounded; the result is opaque.
constexpr Pixel BlendOver(Pixel source, Pixel destination) {
    const std::uint32_t a = source >> 24;
    Pixel out = 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8) {
        const std::uint32_t s = (source >> shift) & 0xFF, d = (destination >> shift) & 0xFF;
        out |= ((s * a + d * (255 - a) + 127) / 255) << shift;
    }
    return out;
}

// What a picture's alpha holds: nothing but opaque pixels; only fully transparent and
// opaque ones (a mask says it all); or partly transparent ones too (they need blending).
enum class AlphaContent : std::uint8_t { Opaque, Binary, Partial };

class PixelBuffer {
public:
    // Largest picture accepted: 2^26 pixels (256 MiB), at most 65535 on a side.
    static constexpr std::int64_t MaxPixels = std::int64_t{1} << 26;
    static constexpr int MaxSide = 65535;
    static bool sizeAllowed(std::int64_t width, std::int64_t height);

    PixelBuffer() = default;
    // Throws std::bad_alloc when the size is negative or not allowed, or memory runs out.
    PixelBuffer(int width, int height, Pixel fill = PixelFromColor(colors::Black));

    int width() const { return width_; }
    int height() const { return height_; }
    Size size() const { return {width_, height_}; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    Rect bounds() const { return {0, 0, width_, height_}; }

    Pixel at(int x, int y) const { return pixels_[index(x, y)]; }
    void set(int x, int y, Pixel p) { pixels_[index(x, y)] = p; }
    Pixel* row(int y) { return pixels_.data() + index(0, y); }
    const Pixel* row(int y) const { return pixels_.data() + index(0, y); }
    const std::vector<Pixel>& data() const { return pixels_; }

    void fill(const Rect& r, Pixel p);  // clipped to the picture
    // Copies a part of src with its top-left at dest; clipped on both sides.
    void copyFrom(const PixelBuffer& src, const Rect& srcRect, Point dest);
    // A mask of the same size: white where the colour equals c (RGB compared), black elsewhere.
    PixelBuffer maskWhereColor(Color c) const;
    // A mask of the same size: white where alpha is below 128, black elsewhere (the cut at
    // half opacity, for devices that can only draw through a mask).
    PixelBuffer maskFromAlpha() const;
    AlphaContent alphaContent() const;
    // The picture laid over a plain colour (blended by its alpha), opaque.
    PixelBuffer composedOver(Color background) const;

    friend bool operator==(const PixelBuffer&, const PixelBuffer&) = default;

private:
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
    }
    int width_ = 0;
    int height_ = 0;
    std::vector<Pixel> pixels_;
};

}  // namespace qv::gfx
