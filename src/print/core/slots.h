// Where a page goes on a sheet side, in printer pixels. With c = one sixth of an inch
// (50 x horizontal resolution / 300), PW and PH the printable page size and Half = PW div 2:
//
//   slot          rectangle (left, top, right, bottom)
//   BookletLeft   (2c, 2c, Half - 2c, PH - 2c)
//   BookletRight  (Half + 4c, 2c, 2 x Half, PH - 2c)
//   WholeSheet    (2c, 2c, PW - 2c, PH - 2c)
//
// The two halves are equally wide with a gap of 6c between them. A page is never
// stretched onto its slot: it is played into the largest rectangle of its own aspect ratio
// inside the slot, so a square prints square in either style.
#pragma once

#include <optional>

namespace qv::print {

enum class Slot { BookletLeft = 0, BookletRight = 1, WholeSheet = 2 };

struct PrintRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const noexcept { return right - left; }
    int Height() const noexcept { return bottom - top; }
    bool operator==(const PrintRect&) const = default;
};

// One sixth of an inch in pixels of the given horizontal resolution (dots per inch).
int SlotUnit(int horizontalResolution) noexcept;

PrintRect SlotRect(Slot slot, int pageWidth, int pageHeight, int horizontalResolution) noexcept;

// The rectangle a picture of pictureWidth x pictureHeight is played into: the slot's full
// width or height, the other side in proportion (rounded), centred across and standing at
// the slot's top, where the headers above it belong. Nothing when the picture or the slot
// has no area or the picture would shrink to nothing.
std::optional<PrintRect> FitPage(const PrintRect& slot, int pictureWidth, int pictureHeight) noexcept;

}  // namespace qv::print
