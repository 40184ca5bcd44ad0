// The paper margins of the print command: fixed by the page's orientation and the print
// style, so a booklet page (on landscape paper, with the right half given up) takes half a
// sheet and two of them share one side.
#pragma once

#include <string>

#include "print/core/page_geometry.h"

namespace qv::print {

enum class PrintStyle { Normal, Booklet };

// Centimetres. Booklet style on portrait paper takes the portrait margins: the setup
// dialog always turns a booklet to landscape, so only a printer changed behind its back
// could ask for it.
PrintMargins PrintMarginsFor(bool landscape, PrintStyle style);

// The "PrintStyle" text of the print settings; anything but "Normal" is a booklet, as
// the preview reads it.
PrintStyle PrintStyleOf(const std::string& text);

}  // namespace qv::print
