/*
 * Turns orientation and print style into margins, of which only the right one varies.
 */
#include "print/core/print_margins.h"

namespace qv::print {

PrintMargins PrintMarginsFor(bool landscape, PrintStyle style) {
    PrintMargins m;
    m.Left = 0.2;
    m.Top = 1.5;
    m.Bottom = 0.2;
    m.Right = !landscape ? 0.2 : style == PrintStyle::Booklet ? 15.0 : 1.5;
    return m;
}

PrintStyle PrintStyleOf(const std::string& text) {
    // The comparison is case-sensitive, so "normal" gives Booklet.
    return text == "Normal" ? PrintStyle::Normal : PrintStyle::Booklet;
}

}  // namespace qv::print
