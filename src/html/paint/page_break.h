// The page-break rule of printing, in one place: text lines, table rows and tables that
// would cross the bottom of the page being printed, and page markers, all lower the print
// copy's PageBottom through these two functions, so the renderer's pages and what each
// block paints agree on where a page ends.
//
// Coordinates: `top` is document Y; the clip is in screen coordinates (the print copy
// paints with ScrollY 0, so both are the same there). Outside printing both do nothing.
#pragma once

#include "gfx/geometry.h"

namespace qv::html {

class TSectionList;

// A block from `top` down `height` pixels that crosses the page bottom moves whole to the
// next page when it fits on one page and does not already start at this page's top
// (moving it there would not advance the page). Then PageBottom comes up to its top and
// the caller paints none of it. Answers whether it moves.
bool MovesToNextPage(TSectionList& doc, const gfx::Rect& clip, int top, int height);

// A page marker at document Y ends the page there, unless it stands within a few pixels
// of the page top, where it would only leave an empty page.
void BreakPageAt(TSectionList& doc, const gfx::Rect& clip, int y);

}  // namespace qv::html
