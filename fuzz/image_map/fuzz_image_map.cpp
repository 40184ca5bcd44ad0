// Image-map areas from any COORDS text and the hit test at points around them. Nothing may
// crash or overflow; for polygons of moderate coordinates the exact hit test must agree
// with a plain floating-point winding count.
#include "html/layout/image_map.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using qv::html::TMapItem;

// Winding number of the polygon about the pixel centre, in doubles (exact for coordinates
// below 2^20).
bool ReferencePolygon(const std::vector<std::int32_t>& c, int x, int y) {
    const std::size_t n = c.size() / 2;
    const double px = x + 0.5, py = y + 0.5;
    int winding = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        const double x1 = c[2 * i], y1 = c[2 * i + 1], x2 = c[2 * j], y2 = c[2 * j + 1];
        const double side = (x2 - x1) * (py - y1) - (px - x1) * (y2 - y1);
        if (y1 <= py) {
            if (y2 > py && side > 0) ++winding;
        } else if (y2 <= py && side < 0) {
            --winding;
        }
    }
    return winding != 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    static const char* const shapes[] = {"rect", "circle", "poly", "default"};
    qv::html::TAttributeList attributes;
    attributes.Add(qv::html::attrShape, shapes[data[0] % 4], 0);
    attributes.Add(qv::html::attrHref, "x.htm", 0);
    attributes.Add(qv::html::attrCoords, std::string(reinterpret_cast<const char*>(data + 1), size - 1), 0);
    TMapItem map("fuzz");
    map.AddArea(attributes);
    if (map.Areas().empty()) return 0;
    const qv::html::MapArea& area = map.Areas()[0];
    bool small = true;
    for (std::int32_t v : area.Coords) small = small && std::abs(static_cast<long long>(v)) < (1 << 20);
    // Points at, beside and between the coordinates, and far away.
    std::vector<int> probes = {0, 1, -1, 2147483647, -2147483647 - 1};
    for (std::int32_t v : area.Coords) {
        probes.push_back(v);
        probes.push_back(v == 2147483647 ? v : v + 1);
        probes.push_back(v == -2147483647 - 1 ? v : v - 1);
    }
    if (probes.size() > 40) probes.resize(40);
    for (int x : probes)
        for (int y : probes) {
            std::optional<qv::html::TUrlTarget> link;
            const bool hit = map.FindArea(x, y, link);
            if (hit != link.has_value()) __builtin_trap();
            if (area.Shape == qv::html::AreaShape::Polygon && small &&
                std::abs(static_cast<long long>(x)) < (1 << 20) && std::abs(static_cast<long long>(y)) < (1 << 20) &&
                hit != ReferencePolygon(area.Coords, x, y))
                __builtin_trap();
        }
    return 0;
}
