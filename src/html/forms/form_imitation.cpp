// Printing: each control draws what its widget would show, in its state now (text typed,
// boxes checked, items selected), since a page file cannot hold a window.
#include "html/forms/form_controls.h"

#include "html/paint/draw_utils.h"

#include <array>
#include <cmath>
#include <numbers>

namespace qv::html {

namespace {

// Texts go inside the frame: from x + 4 to x + width - 8, between top and bottom.
void FramedText(gfx::Canvas& canvas, const gfx::Font& font, gfx::Point at, int x, int width, int top, int bottom,
                std::string_view text) {
    // Only the clip holds text inside the frame; the starting point merely places it. With x 10
    // and width 100 the clip runs from 14 to 102, so a longer text is cut there instead of
    // wrapping.
    gfx::TextDraw how;
    how.clip = gfx::Rect{x + 4, top, x + width - 8, bottom};
    canvas.drawText(at, text, font, how);
}

// Half of the circle in the square (x, y)-(x + side, y + side), from angle `from` on.
std::array<gfx::Point, 13> HalfCircle(int x, int y, int side, double from) {
    // Thirteen points make twelve steps of 15 degrees. The radius is taken from side - 1 so the
    // far points stay inside the square, and the sine is subtracted because y grows downward,
    // which makes angles run counterclockwise. For side 14 and 45 degrees, r is 6.5 and the arc
    // runs from (11, 2) to (2, 11), relative to x and y.
    std::array<gfx::Point, 13> points{};
    const double r = (side - 1) / 2.0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double a = from + std::numbers::pi * static_cast<double>(i) / 12.0;
        points[i] = {x + static_cast<int>(std::lround(r + r * std::cos(a))),
                     y + static_cast<int>(std::lround(r - r * std::sin(a)))};
    }
    return points;
}

}  // namespace

void TEditFormControlObj::PaintImitation(gfx::Canvas& canvas, int x, int top) {
    DrawFormControlFrame(canvas, x, top, x + width_, top + height_, false);
    const gfx::Font& font = canvas.font(ControlFont());
    std::string text = CurrentText();
    // CurrentText returned a copy, so the stars replace only what is drawn and the control keeps
    // its real text.
    if (Password) text.assign(text.size(), '*');  // a printed page never shows a password
    // The line is centred vertically: height 24 with a 16 high font starts 4 below the top.
    FramedText(canvas, font, {x + 4, top + (height_ - font.metrics().height) / 2}, x, width_, top, top + height_,
               text);
}

// Unlike the text controls, the caption uses DefaultWidgetFont and may fill the whole face. It is
// centred by its measured width, so one too wide loses both ends evenly: 80 wide on a 60 wide
// button starts at x - 10 and is clipped by 10 on each side.
void TButtonFormControlObj::PaintImitation(gfx::Canvas& canvas, int x, int top) {
    DrawFormControlFrame(canvas, x, top, x + width_, top + height_, true);
    const gfx::Font& font = canvas.font(DefaultWidgetFont());
    const int w = canvas.textWidth(font, Value);
    gfx::TextDraw how;
    how.clip = gfx::Rect{x, top, x + width_, top + height_};
    canvas.drawText({x + width_ / 2 - w / 2, top + (height_ - font.metrics().height) / 2}, Value, font, how);
}

void TCheckBoxFormControlObj::PaintImitation(gfx::Canvas& canvas, int x, int top) {
    DrawFormControlFrame(canvas, x, top, x + width_, top + height_, false);
    if (!Checked()) return;
    // The tick has fixed horizontal offsets and only its height follows the box. With height 13, m
    // is top + 6 and the stroke goes down to top + 8, then up to top + 4.
    const int m = top + height_ / 2;
    const std::array<gfx::Point, 3> tick{{{x + 3, m}, {x + 5, m + 2}, {x + 9, m - 2}}};
    canvas.drawPolyline(tick, {gfx::colors::Black, 1, gfx::PenStyle::Solid});
}

// The circle has a fixed side of 14, whatever width_ and height_ say. The order matters: the white
// disc has no outline and goes first, since it would cover the arcs and the dot.
void TRadioButtonFormControlObj::PaintImitation(gfx::Canvas& canvas, int x, int top) {
    constexpr int kSide = 14;
    const bool mono = canvas.caps().monochrome();
    canvas.drawEllipse({x, top, x + kSide, top + kSide}, gfx::Pen::none(), gfx::Brush::solid(gfx::colors::White));
    // Grey shades cannot be told apart on a monochrome canvas, so both halves become thin black
    // lines there.
    const gfx::Pen upper{mono ? gfx::colors::Black : gfx::colors::ButtonShadow, mono ? 1 : 2, gfx::PenStyle::Solid};
    const gfx::Pen lower{mono ? gfx::colors::Black : gfx::colors::Silver, mono ? 1 : 2, gfx::PenStyle::Solid};
    // The upper-left half runs from the upper right (45 degrees) round to the lower left.
    canvas.drawPolyline(HalfCircle(x, top, kSide, std::numbers::pi / 4), upper);
    // Starting at 225 degrees, where the first half ended, this one returns to 45 degrees and
    // closes the ring.
    canvas.drawPolyline(HalfCircle(x, top, kSide, std::numbers::pi * 5 / 4), lower);
    if (Checked())
        canvas.drawEllipse({x + 5, top + 5, x + 9, top + 9}, {gfx::colors::Black, 1, gfx::PenStyle::Solid},
                           gfx::Brush::solid(gfx::colors::Black));
}

void TListBoxFormControlObj::PaintImitation(gfx::Canvas& canvas, int x, int top) {
    DrawFormControlFrame(canvas, x, top, x + width_, top + height_, false);
    const gfx::Font& font = canvas.font(ControlFont());
    const int h = font.metrics().height;
    // This must come before topIndex_ is read below, or a list the user has scrolled would print
    // from its old position.
    Sync();
    const int rows = VisibleRows > 0 ? VisibleRows : 1;
    // The last row is bounded by both the options and the visible rows: 10 options, topIndex_ 7
    // and 5 rows give min(9, 11), so items 7 to 9 are drawn. An empty list gives -1 and the loop
    // never runs.
    const int last = std::min(ItemCount() - 1, topIndex_ + rows - 1);
    int y = top + 4;
    for (int i = std::max(0, topIndex_); i <= last; ++i, y += h) {
        // Selected rows are marked so the printed page shows the choice.
        if (ItemSelected(i)) canvas.fillRect({x + 2, y, x + width_ - 2, y + h}, gfx::colors::Silver);
        FramedText(canvas, font, {x + 4, y}, x, width_, top + 4, top + height_ - 8,
                   Options[static_cast<std::size_t>(i)].Text);
    }
}

void TComboFormControlObj::PaintImitation(gfx::Canvas& canvas, int x, int top) {
    DrawFormControlFrame(canvas, x, top, x + width_, top + height_, false);
    const int index = ItemIndex();
    // With nothing selected the index is -1 and the frame stays empty.
    if (index < 0 || index >= ItemCount()) return;
    const gfx::Font& font = canvas.font(ControlFont());
    FramedText(canvas, font, {x + 4, top + 4}, x, width_, top + 4, top + height_ - 8,
               Options[static_cast<std::size_t>(index)].Text);
}

void TTextAreaFormControlObj::PaintImitation(gfx::Canvas& canvas, int x, int top) {
    DrawFormControlFrame(canvas, x, top, x + width_, top + height_, false);
    const gfx::Font& font = canvas.font(ControlFont());
    const int h = font.metrics().height;
    const std::vector<std::string> lines = CurrentLines();
    // Printing starts at the first line and drops those past VisibleLines. The cast relies on
    // VisibleLines not being negative, as a negative value would turn huge and let every line
    // through.
    const std::size_t shown = std::min(lines.size(), static_cast<std::size_t>(VisibleLines));
    for (std::size_t i = 0; i < shown; ++i)
        FramedText(canvas, font, {x + 4, top + 4 + static_cast<int>(i) * h}, x, width_, top, top + height_, lines[i]);
}

}  // namespace qv::html
