#include "print/core/page_geometry.h"

#include "base/errors.h"
#include "base/muldiv.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace qv::print {
namespace {

// A margin in printer pixels, cut toward zero. A margin far wider than any paper is capped
// (it gives no content area either way) so the conversion cannot overflow.
std::int64_t MarginPixels(double centimetres, int resolution) {
    if (!std::isfinite(centimetres) || centimetres < 0) throw Exception(kBadMargin);
    const double pixels = centimetres / 2.54 * resolution;
    constexpr double cap = static_cast<double>(std::numeric_limits<int>::max());
    return static_cast<std::int64_t>(std::trunc(pixels < cap ? pixels : cap));
}

// A content size in printer pixels converted to screen pixels; refused below `minimum`.
int ContentPixels(std::int64_t device, int screen, int resolution, int less, int minimum) {
    if (device <= 0 || device > std::numeric_limits<int>::max()) throw Exception(kMarginsTooLarge);
    const int converted = MulDiv(static_cast<int>(device), screen, resolution);
    if (converted < 0 || static_cast<std::int64_t>(converted) - less < minimum) throw Exception(kMarginsTooLarge);
    return converted - less;
}

}  // namespace

PageGeometry ComputePageGeometry(const PrinterPage& printer, int screenPixelsPerInch, const PrintMargins& margins,
                                 int marginWidth) {
    const int rx = printer.ResolutionX;
    const int ry = printer.ResolutionY;
    const int s = screenPixelsPerInch;
    if (rx <= 0 || ry <= 0 || s <= 0 || printer.PrintableWidth <= 0 || printer.PrintableHeight <= 0 ||
        printer.OffsetX < 0 || printer.OffsetY < 0)
        throw Exception(kBadPrinterPage);
    if (marginWidth < 0) throw Exception(kBadMargin);

    // The strips the printer cannot reach at the right and bottom; none when it does not
    // report the paper (the -1 makes them negative).
    const std::int64_t extraW =
        std::max<std::int64_t>(0, std::int64_t{printer.PhysicalWidth} - printer.PrintableWidth - printer.OffsetX);
    const std::int64_t extraH =
        std::max<std::int64_t>(0, std::int64_t{printer.PhysicalHeight} - printer.PrintableHeight - printer.OffsetY);

    const std::int64_t l = MarginPixels(margins.Left, rx) - printer.OffsetX;
    const std::int64_t r = MarginPixels(margins.Right, rx) - extraW;
    const std::int64_t t = MarginPixels(margins.Top, ry) - printer.OffsetY;
    const std::int64_t b = MarginPixels(margins.Bottom, ry) - extraH;
    const std::int64_t wd = printer.PrintableWidth - (l + r);
    const std::int64_t hd = printer.PrintableHeight - (t + b);

    PageGeometry g;
    g.Width = ContentPixels(wd, s, rx, 2 * marginWidth, kMinContentWidth);
    g.Height = ContentPixels(hd, s, ry, 0, kMinContentHeight);
    g.DeviceWidth = static_cast<int>(wd);
    g.DeviceHeight = static_cast<int>(hd);
    // With the content area left, l stays inside the paper, so it fits an int; a margin
    // inside the offset puts the edge at 0.
    g.Left = l > 0 ? std::max(0, MulDiv(static_cast<int>(l), s, rx)) : 0;
    g.FullWidth = MulDiv(printer.PrintableWidth, s, rx);
    g.FullHeight = MulDiv(printer.PrintableHeight, s, ry);
    g.Settings = {
        {"PageHeight", std::to_string(printer.PrintableHeight)},
        {"PageWidth", std::to_string(printer.PrintableWidth)},
        {"Orientation", printer.Landscape ? "Landscape" : "Portrait"},
    };
    return g;
}

}  // namespace qv::print
