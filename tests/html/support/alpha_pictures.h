// Pictures with transparency, made on the spot for the transparency tests: a PNG with an
// alpha channel, an indexed PNG whose tRNS chunk makes entries transparent, and a 32-bit
// BMP with an alpha bit field. Each is written field by field (the PNGs with stored
// deflate blocks), so every byte a decoder reads is one the test chose.
#pragma once

#include "gfx/pixels.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qv::test {

// Colour type 6, 8 bits a channel: the pixels' colours and alpha as they are.
std::string RgbaPng(const gfx::PixelBuffer& pixels);
// Colour type 3, 8 bits an index; `alphas` (at most the palette's size) becomes the tRNS
// chunk, the entries after it opaque.
std::string IndexedPngWithTrns(int w, int h, const std::vector<std::uint32_t>& paletteRgb,
                               const std::vector<std::uint8_t>& alphas, const std::vector<std::uint8_t>& indices);
// Colour type 2, 8 bits a channel, with a tRNS chunk naming `keyRgb` (0xRRGGBB) as the
// one transparent colour; the pixels' alpha is not written.
std::string RgbPngWithTrns(const gfx::PixelBuffer& pixels, std::uint32_t keyRgb);
// Rows bottom-up, a 108-byte info header (bit fields, masks red 0x00FF0000, green
// 0x0000FF00, blue 0x000000FF, alpha 0xFF000000), the pixels' bytes B, G, R, A.
std::string Bmp32WithAlpha(const gfx::PixelBuffer& pixels);

// The three pixels the tests blend: opaque red, fully transparent, half-transparent blue.
constexpr gfx::Pixel kOpaqueRed = 0xFFFF0000u;
constexpr gfx::Pixel kClear = 0x00000000u;
constexpr gfx::Pixel kHalfBlue = 0x800000FFu;
// A 6 by 2 picture: columns 0-1 opaque red, 2-3 clear, 4-5 half blue.
gfx::PixelBuffer ThreeBands();

}  // namespace qv::test
