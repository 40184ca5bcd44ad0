// Client-side image maps: a MAP's areas (rectangles, circles, polygons) with their links,
// and the hit test that turns a point inside a picture into a link.
//
// Areas keep their shapes as numbers, not device regions: the hit test is exact integer
// arithmetic on the point, with the pixel rules of the platform's regions (a rectangle
// includes its right and bottom edge; a circle of radius r is the ellipse inscribed in
// (x - r, y - r) .. (x + r + 1, y + r + 1); a polygon is filled by the winding rule and
// holds the pixels whose centres lie inside it). Coordinates come from documents and may
// be any 32-bit value, so every sum and product is taken in 64 bits.
#pragma once

#include "html/markup/attributes.h"
#include "html/markup/url_target.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv::html {

enum class AreaShape : std::uint8_t { Rectangle, Circle, Polygon };

struct MapArea {
    std::string Url;  // empty: a NOHREF area, which hides the areas below it
    std::string Target;
    AreaShape Shape = AreaShape::Rectangle;
    std::vector<std::int32_t> Coords;  // left, top, right, bottom / x, y, r / x1, y1, x2, y2, ...

    bool Contains(int x, int y) const noexcept;
};

class TMapItem {
public:
    // At most this many numbers are read from one COORDS value.
    static constexpr int MaxCoords = 201;

    TMapItem() = default;
    explicit TMapItem(std::string_view name);
    TMapItem(const TMapItem&) = delete;
    TMapItem& operator=(const TMapItem&) = delete;

    std::string UpperName;  // the MAP NAME, upper-cased

    // An AREA tag: appends an area unless its COORDS hold too few numbers for its shape.
    void AddArea(const TAttributeList& attributes);
    // The first area (in document order) holding the point decides: its link, or none
    // (and false) for a NOHREF area. False when no area holds the point.
    bool FindArea(int x, int y, std::optional<TUrlTarget>& link) const;

    const std::vector<MapArea>& Areas() const noexcept { return areas_; }

private:
    std::vector<MapArea> areas_;
};

// The numbers of a COORDS value: split at commas, each piece read as a decimal integer
// (leading blanks allowed; anything else counts as 0); an empty piece ends the list.
std::vector<std::int32_t> ParseCoords(std::string_view value);

}  // namespace qv::html
