#include "gfx/font.h"

#include <algorithm>
#include <functional>

#include <cstdint>

namespace qv::gfx {

int FontDesc::emHeight(int ppi) const {
    // Bounded so that a hostile size cannot overflow extents of long strings downstream.
    constexpr int MaxEm = 4096;
    if (pixels > 0) return std::min(pixels, MaxEm);
    // 64-bit, rounded to nearest: MulDiv itself would overflow for absurd point sizes.
    const std::int64_t pt = points > 0 ? points : 12;
    const std::int64_t dpi = ppi > 0 ? ppi : 96;
    const std::int64_t h = (pt * dpi + 36) / 72;
    return static_cast<int>(std::clamp<std::int64_t>(h, 1, MaxEm));
}

std::size_t HashFontDesc(const FontDesc& d) noexcept {
    std::size_t h = std::hash<std::string>{}(d.face);
    auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    mix(static_cast<std::size_t>(d.points));
    mix(static_cast<std::size_t>(d.pixels));
    mix(d.style);
    mix(d.charset);
    mix(static_cast<std::size_t>(d.pitch));
    return h;
}

}  // namespace qv::gfx
