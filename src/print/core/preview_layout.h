// Where the print preview puts its sheets, and which pages it shows. The preview is a
// scrolling box holding one or two sheets (a left and a right one); each sheet is a page
// picture inside a silver margin of a tenth of the sheet's width. The zoom list runs from
// large to small, then the two fitted choices:
//
//   index  0      1      2      3      4     5     6     7     8             9
//   text   250%   200%   150%   100%   75%   50%   25%   10%   Page Width    Whole Page
//
// Every size is kept at least one pixel, so a window shrunk to nothing or a page of no
// size never leads to a division by zero or a sheet of negative width.
#pragma once

#include <array>

namespace qv::print {

inline constexpr int kZoomPageWidth = 8;
inline constexpr int kZoomWholePage = 9;
inline constexpr int kZoomHundred = 3;
inline constexpr std::array<const char*, 10> kZoomTexts = {"250%", "200%", "150%", "100%",       "75%",
                                                           "50%",  "25%",  "10%",  "Page Width", "Whole Page"};

struct SheetBox {
    int left = 0;
    int width = 0;
    int height = 0;
    bool operator==(const SheetBox&) const = default;
};

struct SheetArrangement {
    SheetBox left;   // the sheet of the current page
    SheetBox right;  // the sheet of the next page (hidden in one-page mode)
    bool operator==(const SheetArrangement&) const = default;
};

// The sheets for the zoom choice zoomIndex, a page picture of pageWidth x pageHeight
// screen pixels and a box of boxWidth x boxHeight. At a percentage, sheets wider than the
// box keep the left edges they had (previous). An index outside the list counts as
// "Whole Page".
SheetArrangement ArrangeSheets(int zoomIndex, bool onePage, int pageWidth, int pageHeight, int boxWidth,
                               int boxHeight, const SheetArrangement& previous) noexcept;

// The margin around the page picture on a sheet of this width: a tenth of it, rounded.
int SheetBorder(int sheetWidth) noexcept;

// The zoom buttons. From either fitted choice both start at "100%"; "Zoom In" steps toward
// the end of the list (smaller pages) and wraps to the start, "Zoom Out" the other way.
int ZoomInIndex(int zoomIndex) noexcept;
int ZoomOutIndex(int zoomIndex) noexcept;

// The page shown on the left sheet after paging back or forward. Two-page mode moves by
// two and never leaves a left sheet beyond the last page.
int PreviousPage(int currentPage, bool onePage) noexcept;
int NextPage(int currentPage, bool onePage, int pageCount) noexcept;

}  // namespace qv::print
