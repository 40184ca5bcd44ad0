// Integer geometry of the drawing seam. Coordinates are device pixels of whatever canvas
// is drawn on (or measured with); rectangles are half-open like GDI's: a Rect covers
// left <= x < right and top <= y < bottom, so its width is right - left.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace qv::gfx {

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// Coordinates can come from outside input, so sums and differences saturate instead of
// overflowing.
constexpr int SaturateInt(std::int64_t v) {
    return static_cast<int>(
        std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    static Rect fromSize(Point origin, Size size) {
        return {origin.x, origin.y, SaturateInt(std::int64_t{origin.x} + size.width),
                SaturateInt(std::int64_t{origin.y} + size.height)};
    }
    int width() const { return SaturateInt(std::int64_t{right} - left); }
    int height() const { return SaturateInt(std::int64_t{bottom} - top); }
    Size size() const { return {width(), height()}; }
    bool empty() const { return right <= left || bottom <= top; }
    bool contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    Rect offset(int dx, int dy) const {
        return {SaturateInt(std::int64_t{left} + dx), SaturateInt(std::int64_t{top} + dy),
                SaturateInt(std::int64_t{right} + dx), SaturateInt(std::int64_t{bottom} + dy)};
    }
    Rect intersect(const Rect& o) const {
        Rect r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
        if (r.empty()) return {};
        return r;
    }
    bool intersects(const Rect& o) const { return !intersect(o).empty(); }
    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace qv::gfx
