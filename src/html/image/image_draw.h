// Drawing pictures through the graphics seam, bounded by what is visible.
//
// A picture may be stretched to any size a document asks for (WIDTH=30000), but only the
// part of the target inside the canvas's clip is ever drawn: the source is cut to the
// columns and rows that land there, so neither a backend nor a printer driver is asked
// for a stretch larger than the window (plus one source pixel at each edge, clipped).
#pragma once

#include "gfx/canvas.h"

#include <optional>

namespace qv::html {

struct StretchPart {
    gfx::Rect src;  // in picture pixels
    gfx::Rect dst;  // where that part lands, with the stretch of the whole
    bool clipped;   // dst reaches outside the visible part: draw it under a clip
};

// The part of `src` stretched onto `dst` that lands inside `visible`; none when nothing
// does. An empty `visible` (a device that does not tell) cuts nothing.
std::optional<StretchPart> VisibleStretch(const gfx::Rect& src, const gfx::Rect& dst, const gfx::Rect& visible);

// The picture stretched onto dst with a raster operation, only where visible.
void DrawStretched(gfx::Canvas& canvas, const gfx::Bitmap& picture, const gfx::Rect& dst,
                   gfx::RasterOp op = gfx::RasterOp::Copy);
// The picture stretched onto dst leaving the destination where the mask is white, only
// where visible. On every device, monochrome printers included: the backend combines
// mask and picture as that device needs.
void DrawTransparent(gfx::Canvas& canvas, const gfx::Bitmap& picture, const gfx::Bitmap& mask, const gfx::Rect& dst);
// A picture that keeps alpha stretched onto dst and laid over what is there, only where
// visible (a device that cannot blend cuts at half opacity, see Canvas::drawBlended).
void DrawBlended(gfx::Canvas& canvas, const gfx::Bitmap& picture, const gfx::Rect& dst);

}  // namespace qv::html
