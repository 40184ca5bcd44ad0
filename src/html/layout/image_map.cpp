#include "html/layout/image_map.h"

#include "base/text.h"

#include <algorithm>
#include <limits>

namespace qv::html {

namespace {

// A piece of COORDS as a number: leading blanks, an optional sign, decimal digits and
// nothing else; anything else (or a value beyond 32 bits) counts as 0.
std::int32_t CoordValue(std::string_view piece) {
    std::size_t i = 0;
    while (i < piece.size() && piece[i] == ' ') ++i;
    bool negative = false;
    if (i < piece.size() && (piece[i] == '+' || piece[i] == '-')) negative = piece[i++] == '-';
    if (i == piece.size()) return 0;
    std::int64_t v = 0;
    for (; i < piece.size(); ++i) {
        const char c = piece[i];
        if (c < '0' || c > '9') return 0;
        v = v * 10 + (c - '0');
        if (v > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) return 0;
    }
    if (negative) v = -v;
    if (v > std::numeric_limits<std::int32_t>::max()) return 0;
    return static_cast<std::int32_t>(v);
}

bool RectangleHolds(const std::vector<std::int32_t>& c, std::int64_t x, std::int64_t y) {
    const std::int64_t left = std::min(c[0], c[2]), right = std::max(c[0], c[2]);
    const std::int64_t top = std::min(c[1], c[3]), bottom = std::max(c[1], c[3]);
    return x >= left && x <= right && y >= top && y <= bottom;
}

// The ellipse inscribed in (cx - r, cy - r) .. (cx + r + 1, cy + r + 1): in pixel centres
// that is the circle of radius r + 1/2 about (cx, cy), so dx^2 + dy^2 <= r^2 + r.
bool CircleHolds(const std::vector<std::int32_t>& c, std::int64_t x, std::int64_t y) {
    const std::int64_t r = c[2];
    if (r < 0) return false;
    const std::int64_t dx = x - c[0], dy = y - c[1];
    if (dx > r || dx < -r || dy > r || dy < -r) return false;
    return dx * dx + dy * dy <= r * r + r;
}

// The sign of a*b - c*d, exactly: vertex coordinates are any 32-bit values, so the
// products of their differences need more than 64 bits.
struct WideProduct {
    bool negative;
    std::uint64_t high, low;
};

WideProduct Multiply(std::int64_t a, std::int64_t b) {
    const std::uint64_t ua = a < 0 ? 0 - static_cast<std::uint64_t>(a) : static_cast<std::uint64_t>(a);
    const std::uint64_t ub = b < 0 ? 0 - static_cast<std::uint64_t>(b) : static_cast<std::uint64_t>(b);
    const std::uint64_t a0 = ua & 0xFFFFFFFFu, a1 = ua >> 32, b0 = ub & 0xFFFFFFFFu, b1 = ub >> 32;
    const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const std::uint64_t mid = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
    const std::uint64_t low = (p00 & 0xFFFFFFFFu) | (mid << 32);
    const std::uint64_t high = p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32);
    const bool zero = ua == 0 || ub == 0;
    return {!zero && ((a < 0) != (b < 0)), high, low};
}

int SignOfDifference(std::int64_t a, std::int64_t b, std::int64_t c, std::int64_t d) {
    const WideProduct x = Multiply(a, b), y = Multiply(c, d);
    if (x.negative != y.negative) return x.negative ? -1 : 1;
    int magnitude = x.high != y.high ? (x.high < y.high ? -1 : 1) : x.low != y.low ? (x.low < y.low ? -1 : 1) : 0;
    return x.negative ? -magnitude : magnitude;
}

// Non-zero winding number of the polygon about the pixel centre (x + 1/2, y + 1/2),
// computed in doubled coordinates so that every quantity stays an integer.
bool PolygonHolds(const std::vector<std::int32_t>& c, std::int64_t x, std::int64_t y) {
    const std::size_t n = c.size() / 2;
    const std::int64_t px = 2 * x + 1, py = 2 * y + 1;
    long winding = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        const std::int64_t x1 = 2 * std::int64_t{c[2 * i]}, y1 = 2 * std::int64_t{c[2 * i + 1]};
        const std::int64_t x2 = 2 * std::int64_t{c[2 * j]}, y2 = 2 * std::int64_t{c[2 * j + 1]};
        // Which side of the edge the point lies on (positive: left of it, going up).
        const auto side = [&] { return SignOfDifference(x2 - x1, py - y1, px - x1, y2 - y1); };
        if (y1 <= py) {
            if (y2 > py && side() > 0) ++winding;
        } else if (y2 <= py && side() < 0) {
            --winding;
        }
    }
    return winding != 0;
}

}  // namespace

bool MapArea::Contains(int x, int y) const noexcept {
    switch (Shape) {
        case AreaShape::Rectangle: return Coords.size() >= 4 && RectangleHolds(Coords, x, y);
        case AreaShape::Circle: return Coords.size() >= 3 && CircleHolds(Coords, x, y);
        case AreaShape::Polygon: return Coords.size() >= 6 && PolygonHolds(Coords, x, y);
    }
    return false;
}

std::vector<std::int32_t> ParseCoords(std::string_view value) {
    std::vector<std::int32_t> numbers;
    std::string_view rest = value;
    while (static_cast<int>(numbers.size()) < TMapItem::MaxCoords) {
        const std::size_t comma = rest.find(',');
        std::string_view piece = rest.substr(0, comma);
        // What follows a comma is read from its first 255 characters only.
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1, 255);
        piece = piece.substr(0, 20);
        while (!piece.empty() && piece.back() == ' ') piece.remove_suffix(1);
        if (piece.empty()) break;
        numbers.push_back(CoordValue(piece));
    }
    return numbers;
}

TMapItem::TMapItem(std::string_view name) : UpperName(UpperCase(name)) {}

void TMapItem::AddArea(const TAttributeList& attributes) {
    MapArea area;
    std::vector<std::int32_t> coords;
    for (const TAttribute& a : attributes) {
        switch (a.Code) {
            case attrHref: area.Url = a.StrValue; break;
            case attrNohref: area.Url.clear(); break;
            case attrTarget: area.Target = a.StrValue; break;
            case attrShape: {
                // Only the first four letters count ("circle" and "circ" alike).
                const std::optional<int> k = KeywordIndex(std::string_view(a.StrValue).substr(0, 4),
                                                          {"circ", "poly"});
                area.Shape = !k ? AreaShape::Rectangle : *k == 0 ? AreaShape::Circle : AreaShape::Polygon;
                break;
            }
            case attrCoords: coords = ParseCoords(a.StrValue); break;
            default: break;
        }
    }
    std::size_t needed = 4;
    switch (area.Shape) {
        case AreaShape::Rectangle: needed = 4; break;
        case AreaShape::Circle: needed = 3; break;
        case AreaShape::Polygon: needed = 6; break;
    }
    if (coords.size() < needed) return;
    if (area.Shape == AreaShape::Polygon) {
        coords.resize(coords.size() & ~std::size_t{1});  // an odd last number is no point
    } else {
        coords.resize(needed);
    }
    area.Coords = std::move(coords);
    areas_.push_back(std::move(area));
}

bool TMapItem::FindArea(int x, int y, std::optional<TUrlTarget>& link) const {
    for (const MapArea& area : areas_) {
        if (!area.Contains(x, y)) continue;
        if (area.Url.empty()) return false;
        link = TUrlTarget{area.Url, area.Target};
        return true;
    }
    return false;
}

}  // namespace qv::html
