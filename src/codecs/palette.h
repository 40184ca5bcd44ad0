// Mapping 24-bit pixels to a palette of at most 256 colours, for the 4- and 8-bit
// outputs (the platform codec has no indexed output of its own). Pure computation: no
// Win32 here. Rows are in the codec's 24-bit order: blue, green, red.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace qv::codecs {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

struct Pixels24 {
    const std::uint8_t* bits;
    std::size_t stride;
    int width;
    int height;
    const std::uint8_t* Row(int y) const { return bits + stride * static_cast<std::size_t>(y); }
};

// Every distinct colour of the picture (sorted), or nothing when there are more than `limit`.
std::optional<std::vector<Rgb>> DistinctColours(const Pixels24& pixels, std::size_t limit);

// A palette of at most `count` colours for the picture, by median cut.
std::vector<Rgb> MedianCutPalette(const Pixels24& pixels, int count);

// The sixteen colours of a 4-bit display.
const std::vector<Rgb>& StandardSixteenColours();

// Maps rows, top to bottom, to palette indices; with dithering the error of each pixel is
// spread over its neighbours (Floyd and Steinberg). Colours of the palette map exactly.
class PaletteMapper {
public:
    PaletteMapper(std::vector<Rgb> palette, int width, bool dither);
    void MapRow(const std::uint8_t* bgr, std::uint8_t* indices);
    const std::vector<Rgb>& Palette() const noexcept { return palette_; }

private:
    std::uint8_t Nearest(int r, int g, int b);
    std::vector<Rgb> palette_;
    int width_;
    bool dither_;
    std::unordered_map<std::uint32_t, std::uint8_t> exact_;
    std::vector<std::uint16_t> cellCache_;  // 6 bits a channel; 0 = not computed, else index + 1
    std::vector<int> errorThis_, errorNext_;  // 3 channels, width + 2 pixels
};

}  // namespace qv::codecs
