// From the printer's page to the paged renderer's geometry: the margins (centimetres,
// measured from the paper's edges) turned into printer pixels, less what the printer
// cannot reach anyway (its offset at the top left, the unprintable strip at the right and
// bottom), then into the screen pixels the print copy is laid out in.
//
// With both the physical size and the offset known, the content is the physical page less
// the margins; without them (physical size -1, offset 0) the printable page is taken as the
// paper. A margin narrower than the offset leaves the content's left edge at 0, never left
// of the page.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace qv::print {

// The content area the renderer still accepts (screen pixels); anything smaller is refused
// here, before a page file exists.
inline constexpr int kMinContentWidth = 40;
inline constexpr int kMinContentHeight = 40;

inline constexpr const char* kMarginsTooLarge = "The margins leave no room to print on the page";
inline constexpr const char* kBadPrinterPage = "The printer reports no usable page size";
inline constexpr const char* kBadMargin = "A print margin is not a valid length";

// What the printer answers, in its own pixels.
struct PrinterPage {
    int PhysicalWidth = -1;  // the paper; -1 when the printer does not say
    int PhysicalHeight = -1;
    int OffsetX = 0;  // the first printable pixel's distance from the paper's corner
    int OffsetY = 0;
    int PrintableWidth = 0;
    int PrintableHeight = 0;
    int ResolutionX = 0;  // pixels per inch
    int ResolutionY = 0;
    bool Landscape = false;
};

struct PrintMargins {  // centimetres
    double Left = 2.0;
    double Right = 2.0;
    double Top = 2.0;
    double Bottom = 2.0;
};

struct PageGeometry {
    // Screen pixels: the values of the renderer's page setup.
    int Width = 0;      // content width, the layout width of the print copy
    int Height = 0;     // content height, one page's share of the document
    int Left = 0;       // the content's left edge on the page
    int FullWidth = 0;  // the printable size, for the header and footer
    int FullHeight = 0;
    // Printer pixels: the content area, which bounds the clip regions.
    int DeviceWidth = 0;
    int DeviceHeight = 0;
    // The page values of the print settings, name and text, in the order they are written.
    std::vector<std::pair<std::string, std::string>> Settings;
};

// Throws qv::Exception: kBadPrinterPage when a resolution or the printable size is not
// positive (or the screen's resolution is not), kBadMargin for a negative or non-finite
// margin, kMarginsTooLarge when the content area is below the minimum. `marginWidth` is the
// viewer's own margin (screen pixels), taken off both sides of the content width.
PageGeometry ComputePageGeometry(const PrinterPage& printer, int screenPixelsPerInch, const PrintMargins& margins,
                                 int marginWidth);

}  // namespace qv::print
