// The engine's colour set-up for pictures: the colour depth class of the screen, the
// shared palette that every picture is mapped to on 8-bit displays, the sixteen colours
// of a 4-bit display, and the mapping of decoded pixels to either.
//
// Mapping happens once, when a picture is loaded (and once per GIF colour table), never
// while painting. Pixels that already hold a colour of the target set stay as they are,
// so a picture the image library has mapped already comes through unchanged.
#pragma once

#include "gfx/color.h"
#include "gfx/pixels.h"

#include <array>
#include <cstdint>
#include <vector>

namespace qv::html {

// The colour depth class of a screen with `bitsPerPixel` (planes times bits): 4 for 4 or
// fewer, 8 for exactly 8, 24 for 16 or more, 8 for anything else.
int ColorBitsForDepth(int bitsPerPixel) noexcept;

// The palette of a display before any program changes it: the twenty static colours at
// 0-9 and 246-255, black elsewhere.
std::array<gfx::Color, 256> StandardSystemPalette();

// The shared palette of an 8-bit display: the system palette with entries 10-224 replaced
// by the 6 x 6 x 6 colour cube of the levels 55, 115, 165, 205, 235, 255 (blue slowest,
// red fastest, white left out) and entries 225-248 by the grays 135, 140, ..., 250.
gfx::Palette MakeDisplayPalette(const std::array<gfx::Color, 256>& systemPalette);

// The sixteen colours of a 4-bit display.
const std::vector<gfx::Color>& SixteenDisplayColors();

// Nearest colours of a fixed set (squared distance in RGB; the lower index on a tie),
// remembered per colour so that a photograph costs one search per distinct colour.
class NearestColor {
public:
    explicit NearestColor(std::vector<gfx::Color> colors);
    gfx::Color operator()(gfx::Color c);
    const std::vector<gfx::Color>& Colors() const noexcept { return colors_; }

private:
    std::vector<gfx::Color> colors_;
    struct Slot {
        std::uint32_t key = 0xFFFFFFFFu;  // colour + 1 of the remembered answer; never a colour
        gfx::Color value = 0;
    };
    std::vector<Slot> memo_;
};

// Every pixel's colour replaced by its nearest in `colors`; alpha is kept.
void MapPixels(gfx::PixelBuffer& pixels, NearestColor& nearest);

}  // namespace qv::html
