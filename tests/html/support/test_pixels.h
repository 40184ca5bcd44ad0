// Pixel values for tests, in the graphics seam's 0xAARRGGBB form.
#pragma once

#include "gfx/pixels.h"

#include <cstdint>

namespace qv::test {

constexpr gfx::Pixel Argb(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
    return (gfx::Pixel{a} << 24) | (gfx::Pixel{r} << 16) | (gfx::Pixel{g} << 8) | b;
}
constexpr gfx::Pixel Opaque(std::uint32_t rgb) { return rgb | 0xFF000000u; }

}  // namespace qv::test
