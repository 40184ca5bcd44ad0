// A decoded picture in the engine's portable pixel form: 32-bit pixels, rows top-down,
// each pixel 0xAARRGGBB (alpha 0 is transparent, 255 opaque). This is what the decoders
// hand to the rest of the engine and what the image cache will keep; a backend turns it
// into a device bitmap (and a mask from the alpha) when it draws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qv::html {

constexpr std::uint32_t OpaqueAlpha = 0xFF000000u;

constexpr std::uint32_t Argb(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) noexcept {
    return (std::uint32_t{a} << 24) | (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
}
constexpr std::uint8_t AlphaOf(std::uint32_t p) noexcept { return static_cast<std::uint8_t>(p >> 24); }
constexpr std::uint8_t RedOf(std::uint32_t p) noexcept { return static_cast<std::uint8_t>(p >> 16); }
constexpr std::uint8_t GreenOf(std::uint32_t p) noexcept { return static_cast<std::uint8_t>(p >> 8); }
constexpr std::uint8_t BlueOf(std::uint32_t p) noexcept { return static_cast<std::uint8_t>(p); }

struct PixelBuffer {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // width * height

    PixelBuffer() = default;
    PixelBuffer(int w, int h, std::uint32_t fill)
        : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill) {}

    bool Empty() const noexcept { return width <= 0 || height <= 0; }
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
    std::uint32_t* Row(int y) noexcept { return pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width); }
    const std::uint32_t* Row(int y) const noexcept { return pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width); }
};

}  // namespace qv::html
