#include "html/image/image_draw.h"

#include <cstdint>

namespace qv::html {

namespace {

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
std::int64_t CeilDiv(std::int64_t a, std::int64_t b) { return -FloorDiv(-a, b); }

// One axis: the source span [s0, s1) of [sl, sl + sw) stretched onto [dl, dl + dw) whose
// destination holds [v0, v1), and where that span lands. Destination pixel x shows source
// pixel sl + floor((x - dl) * sw / dw), so source pixel s starts at dl + ceil((s - sl) * dw / sw).
void Axis(std::int64_t sl, std::int64_t sw, std::int64_t dl, std::int64_t dw, std::int64_t v0, std::int64_t v1,
          int& s0, int& s1, int& d0, int& d1) {
    const std::int64_t first = FloorDiv((v0 - dl) * sw, dw);
    const std::int64_t last = CeilDiv((v1 - dl) * sw, dw);
    s0 = static_cast<int>(sl + first);
    s1 = static_cast<int>(sl + last);
    d0 = gfx::SaturateInt(dl + CeilDiv(first * dw, sw));
    d1 = gfx::SaturateInt(dl + CeilDiv(last * dw, sw));
}

}  // namespace

std::optional<StretchPart> VisibleStretch(const gfx::Rect& src, const gfx::Rect& dst, const gfx::Rect& visible) {
    if (src.empty() || dst.empty()) return std::nullopt;
    if (visible.empty()) return StretchPart{src, dst, false};
    const gfx::Rect v = dst.intersect(visible);
    if (v.empty()) return std::nullopt;
    if (v == dst) return StretchPart{src, dst, false};
    StretchPart part{};
    Axis(src.left, src.width(), dst.left, dst.width(), v.left, v.right, part.src.left, part.src.right, part.dst.left,
         part.dst.right);
    Axis(src.top, src.height(), dst.top, dst.height(), v.top, v.bottom, part.src.top, part.src.bottom, part.dst.top,
         part.dst.bottom);
    part.clipped = !(part.dst.left >= v.left && part.dst.top >= v.top && part.dst.right <= v.right &&
                     part.dst.bottom <= v.bottom);
    if (part.src.empty() || part.dst.empty()) return std::nullopt;
    return part;
}

namespace {

// Draws the visible part of the picture through `draw`(src, dst), under a clip when that
// part reaches outside what is visible.
template <class Draw>
void DrawVisible(gfx::Canvas& canvas, const gfx::Bitmap& picture, const gfx::Rect& dst, Draw&& draw) {
    const gfx::Size size = picture.size();
    const auto part = VisibleStretch({0, 0, size.width, size.height}, dst, canvas.clipBounds());
    if (!part) return;
    if (!part->clipped) {
        draw(part->src, part->dst);
        return;
    }
    gfx::ClipScope clip(canvas, dst.intersect(canvas.clipBounds()));
    draw(part->src, part->dst);
}

}  // namespace

void DrawStretched(gfx::Canvas& canvas, const gfx::Bitmap& picture, const gfx::Rect& dst, gfx::RasterOp op) {
    DrawVisible(canvas, picture, dst,
                [&](const gfx::Rect& s, const gfx::Rect& d) { canvas.drawBitmap(picture, s, d, op); });
}

void DrawTransparent(gfx::Canvas& canvas, const gfx::Bitmap& picture, const gfx::Bitmap& mask, const gfx::Rect& dst) {
    DrawVisible(canvas, picture, dst,
                [&](const gfx::Rect& s, const gfx::Rect& d) { canvas.drawMasked(picture, mask, s, d); });
}

void DrawBlended(gfx::Canvas& canvas, const gfx::Bitmap& picture, const gfx::Rect& dst) {
    DrawVisible(canvas, picture, dst,
                [&](const gfx::Rect& s, const gfx::Rect& d) { canvas.drawBlended(picture, s, d); });
}

}  // namespace qv::html
