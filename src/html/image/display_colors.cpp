/*
 * Builds the colour sets for low-depth displays and maps pixels to the nearest member of such a
 * set. The palette builder overwrites the middle of a system palette with a colour cube and a gray
 * ramp, leaving the system colours at both ends. The nearest-colour object searches its set
 * linearly and keeps answers in a small table, so passing the same object to several mapping calls
 * reuses earlier searches.
 */
#include "html/image/display_colors.h"

#include <limits>

namespace qv::html {

int ColorBitsForDepth(int bitsPerPixel) noexcept {
    if (bitsPerPixel <= 4) return 4;
    if (bitsPerPixel >= 16) return 24;
    return 8;
}

std::array<gfx::Color, 256> StandardSystemPalette() {
    std::array<gfx::Color, 256> p{};
    const gfx::Color low[10] = {
        gfx::Rgb(0, 0, 0),       gfx::Rgb(128, 0, 0),   gfx::Rgb(0, 128, 0),     gfx::Rgb(128, 128, 0),
        gfx::Rgb(0, 0, 128),     gfx::Rgb(128, 0, 128), gfx::Rgb(0, 128, 128),   gfx::Rgb(192, 192, 192),
        gfx::Rgb(192, 220, 192), gfx::Rgb(166, 202, 240),
    };
    const gfx::Color high[10] = {
        gfx::Rgb(255, 251, 240), gfx::Rgb(160, 160, 164), gfx::Rgb(128, 128, 128), gfx::Rgb(255, 0, 0),
        gfx::Rgb(0, 255, 0),     gfx::Rgb(255, 255, 0),   gfx::Rgb(0, 0, 255),     gfx::Rgb(255, 0, 255),
        gfx::Rgb(0, 255, 255),   gfx::Rgb(255, 255, 255),
    };
    for (int i = 0; i < 10; ++i) {
        p[static_cast<std::size_t>(i)] = low[i];
        p[static_cast<std::size_t>(246 + i)] = high[i];
    }
    return p;
}

gfx::Palette MakeDisplayPalette(const std::array<gfx::Color, 256>& systemPalette) {
    gfx::Palette palette;
    palette.entries.assign(systemPalette.begin(), systemPalette.end());
    static constexpr int levels[6] = {55, 115, 165, 205, 235, 255};
    // The cube has 216 colours less white, so 215 entries fill 10 to 224 and the ramp can start at
    // 225 without a gap or an overlap.
    std::size_t i = 10;
    for (int b = 0; b < 6; ++b)
        for (int g = 0; g < 6; ++g)
            for (int r = 0; r < 6; ++r) {
                if (r == 5 && g == 5 && b == 5) continue;  // white stays a system colour
                palette.entries[i++] = gfx::Rgb(levels[r], levels[g], levels[b]);
            }
    for (int k = 0; k < 24; ++k) {
        // The last step, k = 23, writes gray 250 to entry 248; entries 249 to 255 keep the
        // system's colours.
        const int v = 135 + 5 * k;
        palette.entries[static_cast<std::size_t>(225 + k)] = gfx::Rgb(v, v, v);
    }
    return palette;
}

const std::vector<gfx::Color>& SixteenDisplayColors() {
    static const std::vector<gfx::Color> colors = {
        gfx::Rgb(0, 0, 0),       gfx::Rgb(128, 0, 0),   gfx::Rgb(0, 128, 0),   gfx::Rgb(128, 128, 0),
        gfx::Rgb(0, 0, 128),     gfx::Rgb(128, 0, 128), gfx::Rgb(0, 128, 128), gfx::Rgb(192, 192, 192),
        gfx::Rgb(128, 128, 128), gfx::Rgb(255, 0, 0),   gfx::Rgb(0, 255, 0),   gfx::Rgb(255, 255, 0),
        gfx::Rgb(0, 0, 255),     gfx::Rgb(255, 0, 255), gfx::Rgb(0, 255, 255), gfx::Rgb(255, 255, 255),
    };
    return colors;
}

// The 4096 slots must match the 12-bit hash in operator(). An empty set gets black, so that there
// is an answer to return.
NearestColor::NearestColor(std::vector<gfx::Color> colors) : colors_(std::move(colors)), memo_(4096) {
    if (colors_.empty()) colors_.push_back(gfx::colors::Black);
    for (gfx::Color& c : colors_) c = gfx::RgbPart(c);
}

gfx::Color NearestColor::operator()(gfx::Color c) {
    c = gfx::RgbPart(c);
    // The multiplication spreads similar colours over the table by keeping the top 12 bits. Two
    // colours that share a slot simply replace each other, which costs a new search but never
    // gives a wrong answer, because the key is compared in full.
    const std::uint32_t hash = (c * 2654435761u) >> 20;  // 12 bits
    Slot& slot = memo_[hash & 0xFFFu];
    if (slot.key == c + 1) return slot.value;
    long best = std::numeric_limits<long>::max();
    gfx::Color answer = colors_.front();
    for (gfx::Color e : colors_) {
        const long dr = gfx::RedOf(c) - gfx::RedOf(e), dg = gfx::GreenOf(c) - gfx::GreenOf(e),
                   db = gfx::BlueOf(c) - gfx::BlueOf(e);
        // The largest distance is 3 * 255 * 255 = 195075, well within a long.
        const long d = dr * dr + dg * dg + db * db;
        if (d < best) {
            best = d;
            answer = e;
            if (d == 0) break;
        }
    }
    slot.key = c + 1;
    slot.value = answer;
    return answer;
}

void MapPixels(gfx::PixelBuffer& pixels, NearestColor& nearest) {
    for (int y = 0; y < pixels.height(); ++y) {
        gfx::Pixel* row = pixels.row(y);
        for (int x = 0; x < pixels.width(); ++x) {
            const gfx::Pixel p = row[x];
            row[x] = gfx::PixelFromColor(nearest(gfx::ColorOfPixel(p)), gfx::AlphaOf(p));
        }
    }
}

}  // namespace qv::html
