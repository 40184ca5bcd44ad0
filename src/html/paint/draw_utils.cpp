/*
 * Draws wrapped text and two-tone frames at coordinates the caller supplies, and measures text
 * prefixes. Wrapping is greedy: words gather in a pending line, which is drawn once the next word
 * would overrun the width. Each frame is two polylines, left and top first, then right and bottom;
 * swapping their colours turns sunken into raised.
 */
#include "html/paint/draw_utils.h"

#include "base/text.h"

#include <algorithm>
#include <array>
#include <string>

namespace qv::html {

int TextWidth(gfx::TextMetrics& dc, const gfx::Font& font, std::string_view text, int n) {
    // Negative counts must leave here: the cast below would turn -1 into a huge size and measure
    // the whole text.
    if (n <= 0) return 0;
    return dc.textWidth(font, text.substr(0, std::min<std::size_t>(static_cast<std::size_t>(n), text.size())));
}

void DrawWrappedText(gfx::Canvas& canvas, const gfx::Font& font, gfx::Color color, int left, int top, int right,
                     int bottom, std::string_view text) {
    const int lineHeight = font.metrics().height;
    const int width = right - left;
    const gfx::Rect box{left, top, right, bottom};
    gfx::TextDraw how;
    how.color = color;
    how.clip = box;
    // A line must fit whole: with height 10, top 0 and bottom 25, lines go at 0 and 10, but one at
    // 20 would end at 30. The sum is widened so that it cannot overflow int.
    auto fits = [&](int y) { return static_cast<long long>(y) + lineHeight <= bottom; };

    std::string rest(text);
    std::string pending;
    int y = top;
    while (!rest.empty() && fits(y)) {
        rest = qv::Trim(rest);
        if (rest.empty()) break;
        std::size_t blank = rest.find(' ');
        std::string word = rest.substr(0, blank);
        rest = blank == std::string::npos ? std::string() : rest.substr(blank);
        if (canvas.textWidth(font, pending + word) > width) {
            // Pending is empty only at the first word; if that is too wide, it just becomes the
            // pending line, without a blank line above it.
            if (!pending.empty()) {
                canvas.drawText({left, y}, pending, font, how);
                y += lineHeight;
            }
            pending = word + ' ';
        } else {
            pending += word + ' ';
        }
    }
    if (!pending.empty() && fits(y)) canvas.drawText({left, y}, pending, font, how);
}

void DrawFormControlFrame(gfx::Canvas& canvas, int left, int top, int right, int bottom, bool raised) {
    const bool mono = canvas.caps().monochrome();
    canvas.fillRect({left, top, right - 1, bottom - 1}, gfx::colors::White);
    const gfx::Color topLeft = mono ? gfx::colors::Black : raised ? gfx::colors::Silver : gfx::colors::ButtonShadow;
    const gfx::Color bottomRight = mono     ? gfx::colors::Black
                                   : raised ? gfx::colors::ButtonShadow
                                            : gfx::colors::Silver;
    const int penWidth = mono ? 1 : 2;
    const std::array<gfx::Point, 3> upper{{{left, bottom - 1}, {left, top}, {right - 1, top}}};
    const std::array<gfx::Point, 3> lower{{{right - 1, top}, {right - 1, bottom - 1}, {left, bottom - 1}}};
    canvas.drawPolyline(upper, {topLeft, penWidth, gfx::PenStyle::InsideFrame});
    canvas.drawPolyline(lower, {bottomRight, penWidth, gfx::PenStyle::InsideFrame});
}

void Draw3DFrame(const TFrameBackground& list, gfx::Canvas& canvas, int left, int top, int right, int bottom,
                 bool raised) {
    // Window is a symbolic colour, so the canvas has to supply its real value before it can be
    // compared with white.
    const bool light = list.Printing || gfx::RgbPart(list.Background) == 0xFFFFFF ||
                       (list.Background == gfx::colors::Window &&
                        gfx::RgbPart(canvas.systemColor(gfx::SystemColor::Window)) == 0xFFFFFF);
    const bool mono = list.Printing && canvas.caps().monochrome();
    const gfx::Color lightEdge = light ? gfx::colors::Silver : gfx::colors::ButtonHighlight;
    const gfx::Color topLeft = mono ? gfx::colors::Black : !raised ? gfx::colors::ButtonShadow : lightEdge;
    const gfx::Color bottomRight = mono ? gfx::colors::Black : raised ? gfx::colors::ButtonShadow : lightEdge;
    // Here right and bottom are themselves drawn on, so callers pass the last pixel;
    // DrawFormControlFrame subtracts 1 instead.
    const std::array<gfx::Point, 3> upper{{{left, bottom}, {left, top}, {right, top}}};
    const std::array<gfx::Point, 3> lower{{{right, top}, {right, bottom}, {left, bottom}}};
    canvas.drawPolyline(upper, {topLeft, 1, gfx::PenStyle::Solid});
    canvas.drawPolyline(lower, {bottomRight, 1, gfx::PenStyle::Solid});
}

}  // namespace qv::html
