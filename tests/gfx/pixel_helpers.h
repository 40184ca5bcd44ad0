// Pixel counting and font descriptions for the canvas tests.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "gfx/font.h"
#include "gfx/pixels.h"

namespace qv::gfx::testing {

// Pixels of the given colour inside r (clipped to the picture).
inline int CountIn(const PixelBuffer& px, const Rect& r, Color c) {
    const Pixel want = PixelFromColor(c) & 0x00FFFFFF;
    int n = 0;
    Rect area = r.intersect(px.bounds());
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if ((px.at(x, y) & 0x00FFFFFF) == want) ++n;
    return n;
}

// Pixels that differ from the background colour outside r.
inline int CountChangedOutside(const PixelBuffer& px, const Rect& r, Color background) {
    const Pixel bg = PixelFromColor(background) & 0x00FFFFFF;
    int n = 0;
    for (int y = 0; y < px.height(); ++y)
        for (int x = 0; x < px.width(); ++x)
            if (!r.contains({x, y}) && (px.at(x, y) & 0x00FFFFFF) != bg) ++n;
    return n;
}

// The smallest rectangle holding every pixel that differs from the background.
inline Rect InkBounds(const PixelBuffer& px, Color background) {
    const Pixel bg = PixelFromColor(background) & 0x00FFFFFF;
    Rect b{px.width(), px.height(), 0, 0};
    for (int y = 0; y < px.height(); ++y)
        for (int x = 0; x < px.width(); ++x)
            if ((px.at(x, y) & 0x00FFFFFF) != bg) {
                b.left = std::min(b.left, x);
                b.top = std::min(b.top, y);
                b.right = std::max(b.right, x + 1);
                b.bottom = std::max(b.bottom, y + 1);
            }
    return b.empty() ? Rect{} : b;
}

inline Color At(const PixelBuffer& px, int x, int y) { return ColorOfPixel(px.at(x, y)); }

// A font description of a face at a size in points.
inline FontDesc Face(std::string face, int points, std::uint8_t style = StyleNone) {
    FontDesc d;
    d.face = std::move(face);
    d.points = points;
    d.style = style;
    return d;
}

}  // namespace qv::gfx::testing
