// Where a form control stands in the laid-out document, found from the model alone.
//
// A control that a paint has not reached yet has no widget and so no screen place; the
// keyboard's walk through the controls still has to bring it into view. The line holding
// its placeholder says where: the blocks keep their laid-out lines, tables their cells.
#pragma once

#include "html/layout/section_list.h"

#include <optional>

namespace qv::html {

// The line that holds a control's placeholder: its top in document Y (relative to the root
// cell's top, as the sections' TopY) and its height.
struct ControlLine {
    int top = 0;
    int height = 0;
};

// None when no block of `cell` (tables' cells and captions included) places the control:
// hidden inputs, image inputs (their picture stands in their place), a control of another
// document, or a document not laid out since the control was added.
std::optional<ControlLine> FindControlLine(const TCell& cell, const InlineControl& control);

}  // namespace qv::html
