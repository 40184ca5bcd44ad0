#include "print/core/slots.h"

#include "base/muldiv.h"

#include <cstdint>

namespace qv::print {

int SlotUnit(int horizontalResolution) noexcept { return MulDiv(50, horizontalResolution, 300); }

PrintRect SlotRect(Slot slot, int pageWidth, int pageHeight, int horizontalResolution) noexcept {
    const int c = SlotUnit(horizontalResolution);
    const int half = pageWidth / 2;
    switch (slot) {
        case Slot::BookletLeft: return {2 * c, 2 * c, half - 2 * c, pageHeight - 2 * c};
        case Slot::BookletRight: return {half + 4 * c, 2 * c, 2 * half, pageHeight - 2 * c};
        case Slot::WholeSheet: break;
    }
    return {2 * c, 2 * c, pageWidth - 2 * c, pageHeight - 2 * c};
}

std::optional<PrintRect> FitPage(const PrintRect& slot, int pictureWidth, int pictureHeight) noexcept {
    const int slotWidth = slot.Width();
    const int slotHeight = slot.Height();
    if (pictureWidth <= 0 || pictureHeight <= 0 || slotWidth <= 0 || slotHeight <= 0) return std::nullopt;
    int width = slotWidth;
    int height = slotHeight;
    // The width limits when slotWidth / pictureWidth <= slotHeight / pictureHeight.
    if (std::int64_t{slotWidth} * pictureHeight <= std::int64_t{slotHeight} * pictureWidth) {
        height = MulDiv(slotWidth, pictureHeight, pictureWidth);
    } else {
        width = MulDiv(slotHeight, pictureWidth, pictureHeight);
    }
    if (width <= 0 || height <= 0) return std::nullopt;
    const int left = slot.left + (slotWidth - width) / 2;
    return PrintRect{left, slot.top, left + width, slot.top + height};
}

}  // namespace qv::print
