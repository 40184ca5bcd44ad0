/*
 * Computes sheet positions, zoom steps and page steps for the preview from plain numbers, holding
 * no state. The caller passes the last arrangement back in, because sheets too wide for the box
 * take their left edge from it.
 */
#include "print/core/preview_layout.h"

#include <algorithm>
#include <cmath>

namespace qv::print {

namespace {

// Same order as the first eight entries of kZoomTexts, as the zoom index selects from both.
constexpr std::array<int, 8> kPercentages = {250, 200, 150, 100, 75, 50, 25, 10};
constexpr int kLastZoom = kZoomWholePage;

// Halves go to the even neighbour, as the platform's rounding of the zoom sizes does.
int RoundEven(double value) noexcept {
    const double r = std::nearbyint(value);
    // Written as a negation so that NaN is caught too; the cap keeps twice a width, 2000000000,
    // within an int.
    if (!(r < 1e9)) return 1000000000;
    return std::max(1, static_cast<int>(r));
}

SheetBox Scaled(int pageWidth, int pageHeight, int percent) noexcept {
    return {0, RoundEven(static_cast<double>(pageWidth) * percent * 0.01),
            RoundEven(static_cast<double>(pageHeight) * percent * 0.01)};
}

}  // namespace

int SheetBorder(int sheetWidth) noexcept {
    return sheetWidth <= 0 ? 0 : static_cast<int>(std::nearbyint(sheetWidth * 0.1));
}

SheetArrangement ArrangeSheets(int zoomIndex, bool onePage, int pageWidth, int pageHeight, int boxWidth,
                               int boxHeight, const SheetArrangement& previous) noexcept {
    pageWidth = std::max(pageWidth, 1);
    pageHeight = std::max(pageHeight, 1);
    boxWidth = std::max(boxWidth, 0);
    boxHeight = std::max(boxHeight, 0);
    const int half = boxWidth / 2;
    SheetArrangement a;
    if (zoomIndex >= 0 && zoomIndex < static_cast<int>(kPercentages.size())) {
        a.left = Scaled(pageWidth, pageHeight, kPercentages[zoomIndex]);
        // Stays in force unless the sheets fit below. In a box of 1000, two sheets of 400 fit and
        // start at 100 and 500, while two of 600 keep the old edge.
        a.left.left = previous.left.left;
        a.right = a.left;
        a.right.left = a.left.left + a.left.width;
        if (onePage && a.left.width < boxWidth) {
            a.left.left = (boxWidth - a.left.width) / 2;
            a.right.left = a.left.left + a.left.width;
        } else if (!onePage && 2 * a.left.width < boxWidth) {
            a.left.left = half - a.left.width;
            a.right.left = half;
        }
        return a;
    }
    if (zoomIndex == kZoomPageWidth) {
        // In a box of 1000, one sheet is 940 wide with 30 free on each side; two are 440 each,
        // starting at 60 and 500.
        const int width = std::max(1, (onePage ? boxWidth : half) - 60);
        a.left = {0, width, RoundEven(static_cast<double>(pageHeight) / pageWidth * width)};
    } else {
        const int height = std::max(1, boxHeight - 40);
        a.left = {0, RoundEven(static_cast<double>(pageWidth) / pageHeight * height), height};
    }
    a.right = a.left;
    if (onePage) {
        a.left.left = (boxWidth - a.left.width) / 2;
        a.right.left = a.left.left + a.left.width;
    } else {
        a.left.left = half - a.left.width;
        a.right.left = half;
    }
    return a;
}

int ZoomInIndex(int zoomIndex) noexcept {
    // Both fitted choices become index 3 first, so zooming in from them gives 75% and zooming out
    // 150%.
    if (zoomIndex < 0 || zoomIndex >= kZoomPageWidth) zoomIndex = kZoomHundred;
    return zoomIndex + 1 > kLastZoom ? 0 : zoomIndex + 1;
}

int ZoomOutIndex(int zoomIndex) noexcept {
    if (zoomIndex < 0 || zoomIndex >= kZoomPageWidth) zoomIndex = kZoomHundred;
    return zoomIndex - 1 < 0 ? kLastZoom : zoomIndex - 1;
}

int PreviousPage(int currentPage, bool onePage) noexcept {
    if (onePage) return currentPage > 1 ? currentPage - 1 : currentPage;
    return currentPage < 3 ? 1 : currentPage - 2;
}

int NextPage(int currentPage, bool onePage, int pageCount) noexcept {
    if (onePage) return currentPage < pageCount ? currentPage + 1 : currentPage;
    // With 5 pages, 3 goes to 5 and stays there; with 4 pages, 3 stays, as page 4 is already on
    // the right.
    return currentPage < pageCount - 1 ? currentPage + 2 : currentPage;
}

}  // namespace qv::print
