// Palettes and the mapping of pixels to them, for pictures shown on 4- and 8-bit screens
// and for ILDA32's 4- and 8-bit outputs: the colour depth class of a screen, the shared
// palette of an 8-bit display, the sixteen colours of a 4-bit one, and one nearest-colour
// search with the two ways it is used (a fixed set for whole pictures, and row mapping
// with optional dithering to a palette of at most 256 colours).
//
// Pure computation on the graphics seam's colours (0x00BBGGRR); no platform calls.
#pragma once

#include "gfx/color.h"
#include "gfx/pixels.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace qv::codecs {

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

// The entry of `palette` nearest to the colour (red, green, blue): squared distance with
// green weighted most and blue least, the lower index on a tie. `palette` is not empty.
std::size_t NearestIndex(const std::vector<gfx::Color>& palette, int red, int green, int blue) noexcept;

// Nearest colours of a fixed set, remembered per colour so that a photograph costs one
// search per distinct colour.
class NearestColor {
public:
    explicit NearestColor(std::vector<gfx::Color> colors);
    gfx::Color operator()(gfx::Color c);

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

// Rows of 24-bit pixels in the order blue, green, red (a Windows DIB's).
struct Pixels24 {
    const std::uint8_t* bits;
    std::size_t stride;
    int width;
    int height;
    const std::uint8_t* Row(int y) const { return bits + stride * static_cast<std::size_t>(y); }
};

// Every distinct colour of the picture (sorted by red, green, blue), or nothing when there
// are more than `limit`.
std::optional<std::vector<gfx::Color>> DistinctColours(const Pixels24& pixels, std::size_t limit);

// A palette of at most `count` colours for the picture, by median cut.
std::vector<gfx::Color> MedianCutPalette(const Pixels24& pixels, int count);

// Maps rows, top to bottom, to palette indices; with dithering the error of each pixel is
// spread over its neighbours (Floyd and Steinberg). Colours of the palette map exactly;
// others to the entry nearest the middle of their cell of 4 levels a channel.
class PaletteMapper {
public:
    PaletteMapper(std::vector<gfx::Color> palette, int width, bool dither);
    void MapRow(const std::uint8_t* bgr, std::uint8_t* indices);
    const std::vector<gfx::Color>& Palette() const noexcept { return palette_; }

private:
    std::uint8_t Nearest(int r, int g, int b);
    std::vector<gfx::Color> palette_;
    int width_;
    bool dither_;
    std::unordered_map<std::uint32_t, std::uint8_t> exact_;
    std::vector<std::uint16_t> cellCache_;    // 6 bits a channel; 0 = not computed, else index + 1
    std::vector<int> errorThis_, errorNext_;  // 3 channels, width + 2 pixels
};

}  // namespace qv::codecs
