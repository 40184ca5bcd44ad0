// A clip or fill region: a set of pixels kept as non-overlapping rectangles. Enough for
// the engine's uses (table border areas with the cells cut out, clip regions) without a
// device; backends turn it into their own region form when they draw.
#pragma once

#include <vector>

#include "gfx/geometry.h"

namespace qv::gfx {

class Region {
public:
    Region() = default;
    explicit Region(const Rect& r);

    bool empty() const { return rects_.empty(); }
    const std::vector<Rect>& rects() const { return rects_; }
    Rect bounds() const;
    bool contains(Point p) const;

    void unite(const Rect& r);
    void subtract(const Rect& r);
    void intersect(const Rect& r);
    void intersect(const Region& other);
    Region offset(int dx, int dy) const;

    // Same pixel set (rectangle layout may differ).
    bool samePixels(const Region& other) const;

private:
    std::vector<Rect> rects_;
};

}  // namespace qv::gfx
