// The engine's small painters and text helpers: string widths, wrapped ALT text, and the
// 3D frames of form controls, images and tables. Canvas calls are stateless, so nothing
// here saves or restores drawing tools.
#pragma once

#include "gfx/canvas.h"

#include <string_view>

namespace qv::html {

// The width of the first n characters of text (n clamped to the text).
int TextWidth(gfx::TextMetrics& dc, const gfx::Font& font, std::string_view text, int n);

// Text left-aligned inside the rectangle, lines broken at blanks, each line clipped to
// the rectangle; a word wider than the rectangle stands alone on its line. Lines that
// would reach below bottom are not drawn.
void DrawWrappedText(gfx::Canvas& canvas, const gfx::Font& font, gfx::Color color, int left, int top, int right,
                     int bottom, std::string_view text);

// The sunken (or raised) white frame of a form control.
void DrawFormControlFrame(gfx::Canvas& canvas, int left, int top, int right, int bottom, bool raised);

// What a 3D frame needs to know of the document it stands in.
struct TFrameBackground {
    bool Printing = false;
    gfx::Color Background = gfx::colors::White;  // the document's background colour
};

// The 3D frame of an image or table border. On a light background the light edges are
// silver, so they never vanish white on white; printed on a 1-bit device, all black.
void Draw3DFrame(const TFrameBackground& list, gfx::Canvas& canvas, int left, int top, int right, int bottom,
                 bool raised);

}  // namespace qv::html
