/*
 * Turns text, shapes and bitmaps given in logical coordinates into pixels of an in-memory buffer.
 * The drawing calls subtract origin_ to get device coordinates, resolve their colours to pixel
 * values and end in fillDevice, plot or blit, which keep to the buffer and to the clip on the back
 * of clips_. Lines, polylines, polygon outlines and thin styled rectangles share strokeSegment,
 * which carries a dash phase from one segment to the next. A measuring canvas runs the same code
 * over an empty buffer, so fonts and clips work while nothing is painted.
 */
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "gfx/headless.h"

namespace qv::gfx {

Color HeadlessSystemColor(SystemColor index) {
    switch (index) {
        case SystemColor::Window: return colors::White;
        case SystemColor::WindowText: return colors::Black;
        case SystemColor::Highlight: return colors::Navy;
        case SystemColor::HighlightText: return colors::White;
        case SystemColor::ButtonFace: return colors::Silver;
        case SystemColor::ButtonShadow: return colors::Gray;
        case SystemColor::GrayText: return colors::Gray;
        case SystemColor::ButtonText: return colors::Black;
        case SystemColor::ButtonHighlight: return colors::White;
    }
    // Reached for an index outside the named ones, since an enum class can hold any int; such a
    // colour comes out black.
    return colors::Black;
}

// Without a shared source the canvas makes its own. fonts_ binds to *own_, so own_ has to stay
// declared before fonts_ in the class; a shared source must outlive the canvas. Negative sizes
// become 0, and caps_.size is overwritten with the real buffer size whatever the caller passed.
HeadlessCanvas::HeadlessCanvas(Size size, DeviceCaps caps, HeadlessFontSource* shared, Color background)
    : caps_(caps),
      own_(shared ? nullptr : std::make_unique<HeadlessFontSource>()),
      fonts_(shared ? *shared : *own_),
      pixels_(std::max(0, size.width), std::max(0, size.height), PixelFromColor(RgbPart(background))) {
    caps_.size = pixels_.size();
    deviceBounds_ = pixels_.bounds();
    if (caps_.pixelsPerInchX <= 0) caps_.pixelsPerInchX = 96;
    if (caps_.pixelsPerInchY <= 0) caps_.pixelsPerInchY = 96;
}

// Leaves pixels_ default-constructed and keeps the wanted size in deviceBounds_ alone. Clipping
// therefore works from deviceBounds_, while the painting helpers test pixels_ and find no room to
// write.
HeadlessCanvas::HeadlessCanvas(MeasuringTag, Size size, DeviceCaps caps, HeadlessFontSource* shared)
    : caps_(caps),
      deviceBounds_{0, 0, std::max(0, size.width), std::max(0, size.height)},
      own_(shared ? nullptr : std::make_unique<HeadlessFontSource>()),
      fonts_(shared ? *shared : *own_) {
    caps_.size = deviceBounds_.size();
    if (caps_.pixelsPerInchX <= 0) caps_.pixelsPerInchX = 96;
    if (caps_.pixelsPerInchY <= 0) caps_.pixelsPerInchY = 96;
}

std::unique_ptr<HeadlessCanvas> HeadlessCanvas::measuring(Size size, DeviceCaps caps, HeadlessFontSource* shared) {
    // The tagged constructor is private, which std::make_unique could not reach, hence the plain
    // new.
    return std::unique_ptr<HeadlessCanvas>(new HeadlessCanvas(MeasuringTag{}, size, caps, shared));
}

// own() first adopts the font, so one realised by another backend is measured with this source's
// advances at the canvas's vertical pixels per inch.
int HeadlessCanvas::textWidth(const Font& font, std::string_view text) { return HeadlessTextWidth(own(font), text); }

FitResult HeadlessCanvas::fitText(const Font& font, std::string_view text, int maxWidth) {
    return HeadlessFitText(own(font), text, maxWidth);
}

// Takes device coordinates. An empty clip stack means no clip beyond the buffer, whereas an empty
// region on top of the stack blocks every pixel.
void HeadlessCanvas::plot(int x, int y, Pixel p) {
    if (x < 0 || y < 0 || x >= pixels_.width() || y >= pixels_.height()) return;
    if (!clips_.empty() && !clips_.back().contains({x, y})) return;
    pixels_.set(x, y, p);
}

void HeadlessCanvas::fillDevice(const Rect& r, Pixel p) {
    Rect c = r.intersect(pixels_.bounds());
    if (c.empty()) return;
    if (clips_.empty()) {
        pixels_.fill(c, p);
        return;
    }
    // A clip region is a list of rectangles, so the fill is repeated for the part of c within each
    // one.
    for (const Rect& piece : clips_.back().rects()) pixels_.fill(c.intersect(piece), p);
}

void HeadlessCanvas::drawText(Point at, std::string_view text, const Font& font, const TextDraw& how) {
    if (text.empty()) return;
    const HeadlessFont& f = own(font);
    const LineMetrics& m = f.metrics();
    // Pushed before the background is filled so that the clip limits it as well as the glyphs.
    // Nothing between here and the matching popClip may return early, or the clip would stay in
    // force for later drawing.
    if (how.clip) pushClip(*how.clip);
    const int x0 = SaturateInt(std::int64_t{at.x} - origin_.x);
    // With the baseline anchor at.y is the baseline itself; otherwise it is the top of the line
    // and the ascent is added. With y 10 and an ascent of 18 the baseline falls at 10 or at 28.
    const int baseline =
        SaturateInt(std::int64_t{at.y} + (how.anchor == TextAnchor::Baseline ? 0 : m.ascent) - origin_.y);
    const int top = SaturateInt(std::int64_t{baseline} - m.ascent);
    const int width = HeadlessTextWidth(f, text);
    if (how.background) fillDevice(Rect::fromSize({x0, top}, {width, m.height}), pixelOf(*how.background));
    const Pixel ink = pixelOf(how.color);
    // Boxes start below the internal leading: with an ascent of 18 and a leading of 3 they begin
    // 15 pixels above the baseline.
    const int glyphTop = SaturateInt(std::int64_t{baseline} - (m.ascent - m.internalLeading));
    // Kept in 64 bits because the summed advances of a long string starting far to the right could
    // exceed an int.
    std::int64_t pen = x0;
    for (char ch : text) {
        if (pen >= deviceBounds_.right) break;  // nothing further is visible
        // Bytes above 127 may be negative as char; the cast makes them valid indices into the 256
        // advances.
        auto c = static_cast<unsigned char>(ch);
        int adv = f.advance(c);
        // Control characters, the space and byte 160 move the pen but leave no box, and characters
        // ending left of the device are skipped. An advance of 6 gives a box 5 pixels wide; an
        // advance of 1 still gives one pixel.
        if (c > 32 && c != 160 && pen + adv > 0)
            fillDevice({SaturateInt(pen), glyphTop, SaturateInt(pen + std::max(1, adv - 1)), baseline}, ink);
        pen += adv;
    }
    // Where the underline and strike-out end. If the loop stopped early, the pen is already at or
    // past the right edge, so both lines still reach it.
    const int x = SaturateInt(pen);
    const int thickness = std::max(1, f.emHeight() / 16);
    if (font.desc().underline()) {
        int y = SaturateInt(std::int64_t{baseline} + std::min(1, m.descent));
        fillDevice({x0, y, x, SaturateInt(std::int64_t{y} + thickness)}, ink);
    }
    if (font.desc().strikeOut()) {
        // A third of the way from the baseline to the top of the boxes: 5 pixels up when they are
        // 15 high.
        int y = SaturateInt(std::int64_t{baseline} - (m.ascent - m.internalLeading) / 3);
        fillDevice({x0, y, x, SaturateInt(std::int64_t{y} + thickness)}, ink);
    }
    if (how.clip) popClip();
}

void HeadlessCanvas::fillRect(const Rect& r, Color c) { fillDevice(toDevice(r), pixelOf(c)); }

void HeadlessCanvas::fillRegion(const Region& region, Color c) {
    const Pixel p = pixelOf(c);
    for (const Rect& r : region.rects()) fillDevice(toDevice(r), p);
}

namespace {

// On/off run lengths of the styled pens, in pixels; empty means solid.
std::vector<int> DashPattern(PenStyle style) {
    // Each pattern has an even number of runs, so on and off still alternate when it repeats.
    switch (style) {
        case PenStyle::Dash: return {18, 6};
        case PenStyle::Dot: return {3, 3};
        case PenStyle::DashDot: return {9, 6, 3, 6};
        case PenStyle::DashDotDot: return {9, 3, 3, 3, 3, 3};
        default: return {};
    }
}

// Runs at even positions are on. For the Dash pattern {18, 6}, phase 20 lies past the first 18
// pixels and 2 into the gap, so it is off; phase 24 wraps to 0 and is on again. The phase must not
// be negative.
bool DashOn(const std::vector<int>& pattern, int phase) {
    if (pattern.empty()) return true;
    int period = 0;
    for (int v : pattern) period += v;
    int pos = phase % period;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pos < pattern[i]) return i % 2 == 0;
        pos -= pattern[i];
    }
    return true;
}

}  // namespace

namespace {

// Clips the segment (x0,y0)-(x1,y1) to the box (parametric clipping), so that a line
// with far-away ends is walked only where it can be seen. Answers false when nothing of
// it lies in the box; skipped receives the steps cut from the start (for dash phases).
bool ClipSegment(std::int64_t& x0, std::int64_t& y0, std::int64_t& x1, std::int64_t& y1, const Rect& box,
                 std::int64_t& skipped) {
    skipped = 0;
    // With both ends inside, the segment is left exactly as given. The ends are clamped to int for
    // this test only, as Point holds ints.
    if (box.contains({static_cast<int>(std::clamp<std::int64_t>(x0, INT_MIN, INT_MAX)),
                      static_cast<int>(std::clamp<std::int64_t>(y0, INT_MIN, INT_MAX))}) &&
        box.contains({static_cast<int>(std::clamp<std::int64_t>(x1, INT_MIN, INT_MAX)),
                      static_cast<int>(std::clamp<std::int64_t>(y1, INT_MIN, INT_MAX))}))
        return true;
    const double dx = static_cast<double>(x1 - x0), dy = static_cast<double>(y1 - y0);
    double t0 = 0, t1 = 1;
    // One entry each for left, right, top and bottom: the point at parameter t is within a side
    // when t * p <= q. The box is half-open, so the last column and row are right - 1 and bottom -
    // 1.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {static_cast<double>(x0 - box.left), static_cast<double>(box.right - 1 - x0),
                         static_cast<double>(y0 - box.top), static_cast<double>(box.bottom - 1 - y0)};
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this side, so it is either wholly beyond it or not limited
        // by it; the division below would be by zero.
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        // A negative p means the segment enters across this side, which raises t0; a positive one
        // means it leaves, which lowers t1. From x = -10 to 10 with the left side at 0, p is -20
        // and q is -10, so t0 becomes 0.5 and the start moves to x = 0 with 10 steps skipped.
        if (p[i] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    const std::int64_t nx0 = x0 + std::llround(t0 * dx), ny0 = y0 + std::llround(t0 * dy);
    const std::int64_t nx1 = x0 + std::llround(t1 * dx), ny1 = y0 + std::llround(t1 * dy);
    // The walk in strokeSegment advances one pixel along the longer axis per step, so the larger
    // distance is the number of steps cut.
    skipped = std::max(std::llabs(nx0 - x0), std::llabs(ny0 - y0));
    x0 = nx0;
    y0 = ny0;
    x1 = nx1;
    y1 = ny1;
    return true;
}

}  // namespace

// Walks the pixels from a to b with integer error stepping and stamps a square of the pen's width
// at each. The end point is left to the caller through lastPoint, so joined segments don't paint
// their common point twice. With equal ends and lastPoint false nothing is drawn.
void HeadlessCanvas::strokeSegment(Point a, Point b, const Pen& pen, bool lastPoint, int& dashPhase) {
    if (!pen.visible()) return;
    const Pixel p = pixelOf(pen.color);
    const int w = std::clamp(pen.width, 1, 1000);
    // Only pens one pixel wide are dashed; wider ones are stroked solid whatever their style.
    const std::vector<int> pattern = w == 1 ? DashPattern(pen.style) : std::vector<int>{};
    std::int64_t x = std::int64_t{a.x} - origin_.x, y = std::int64_t{a.y} - origin_.y;
    std::int64_t x1 = std::int64_t{b.x} - origin_.x, y1 = std::int64_t{b.y} - origin_.y;
    const std::int64_t fullX1 = x1, fullY1 = y1;
    std::int64_t skipped = 0;
    // The box is widened by the pen width because a thick line whose centre runs just off the
    // device can still cover visible pixels.
    if (!ClipSegment(x, y, x1, y1, {-w, -w, deviceBounds_.right + w, deviceBounds_.bottom + w}, skipped)) return;
    dashPhase = static_cast<int>((dashPhase + skipped) % 1000000);
    // A clipped end is inside the line, so its pixel is drawn; only the real end point is left out.
    if (x1 != fullX1 || y1 != fullY1) lastPoint = true;
    // dy is held negative, so err = dx + dy balances the two axes.
    const std::int64_t dx = std::llabs(x1 - x), dy = -std::llabs(y1 - y);
    const int sx = x < x1 ? 1 : -1, sy = y < y1 ? 1 : -1;
    std::int64_t err = dx + dy;
    while (true) {
        bool atEnd = x == x1 && y == y1;
        if (atEnd && !lastPoint) break;
        if (DashOn(pattern, dashPhase++)) {
            // Width 3 covers offsets -1 to 1; an even width leans right and down, so width 2
            // covers 0 to 1.
            for (int oy = -(w - 1) / 2; oy <= w / 2; ++oy)
                for (int ox = -(w - 1) / 2; ox <= w / 2; ++ox)
                    plot(static_cast<int>(x + ox), static_cast<int>(y + oy), p);
        }
        if (atEnd) break;
        // Taken once before either update: both tests must see the same error, and when both hold
        // the step is diagonal.
        std::int64_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void HeadlessCanvas::drawLine(Point from, Point to, const Pen& pen) {
    int phase = 0;
    strokeSegment(from, to, pen, false, phase);
}

// One phase runs through the segments, so dashes don't restart at each corner.
void HeadlessCanvas::drawPolyline(std::span<const Point> points, const Pen& pen) {
    int phase = 0;
    for (std::size_t i = 1; i < points.size(); ++i) strokeSegment(points[i - 1], points[i], pen, false, phase);
}

void HeadlessCanvas::drawRectangle(const Rect& r, const Pen& pen, const Brush& brush) {
    const Rect d = toDevice(r);
    if (d.empty()) return;
    const int w = pen.visible() ? std::clamp(pen.width, 1, 1000) : 0;
    auto add = [](int a, int b) { return SaturateInt(std::int64_t{a} + b); };
    if (!brush.clear) {
        // Without a pen the platform leaves out the last row and column.
        Rect inner = w > 0 ? Rect{add(d.left, w), add(d.top, w), add(d.right, -w), add(d.bottom, -w)}
                           : Rect{d.left, d.top, add(d.right, -1), add(d.bottom, -1)};
        fillDevice(inner, pixelOf(brush.color));
    }
    if (w == 0) return;
    // The corners stay in logical coordinates because strokeSegment subtracts the origin itself.
    // The path returns to its first corner, so leaving out the final point loses no pixel.
    if (w == 1 && !DashPattern(pen.style).empty()) {
        const Point corners[] = {{r.left, r.top},
                                 {add(r.right, -1), r.top},
                                 {add(r.right, -1), add(r.bottom, -1)},
                                 {r.left, add(r.bottom, -1)},
                                 {r.left, r.top}};
        drawPolyline(corners, pen);
        return;
    }
    // The outline lies inside the rectangle.
    const Pixel p = pixelOf(pen.color);
    fillDevice({d.left, d.top, d.right, add(d.top, w)}, p);
    fillDevice({d.left, add(d.bottom, -w), d.right, d.bottom}, p);
    fillDevice({d.left, add(d.top, w), add(d.left, w), add(d.bottom, -w)}, p);
    fillDevice({add(d.right, -w), add(d.top, w), d.right, add(d.bottom, -w)}, p);
}

void HeadlessCanvas::drawPolygon(std::span<const Point> points, const Pen& pen, const Brush& brush, FillRule rule) {
    if (points.size() < 2) return;
    if (!brush.clear && points.size() >= 3) {
        const Pixel p = pixelOf(brush.color);
        int top = points[0].y, bottom = points[0].y;
        for (const Point& pt : points) {
            top = std::min(top, pt.y);
            bottom = std::max(bottom, pt.y);
        }
        // Rows are limited to the buffer in device coordinates and then moved back to logical
        // ones, so a polygon reaching far outside costs no more than the visible rows.
        top = SaturateInt(std::max<std::int64_t>(std::int64_t{top} - origin_.y, 0) + origin_.y);
        bottom = SaturateInt(std::min<std::int64_t>(std::int64_t{bottom} - origin_.y, pixels_.height()) + origin_.y);
        struct Crossing {
            double x;
            int dir;
        };
        std::vector<Crossing> xs;
        for (int y = top; y < bottom; ++y) {
            // Sampling at row centres means no vertex, having an integer y, lies on the scan line.
            // Horizontal edges never match the test below, so its division cannot be by zero, and
            // a vertex shared by two edges isn't counted twice.
            const double yc = y + 0.5;
            xs.clear();
            for (std::size_t i = 0; i < points.size(); ++i) {
                const Point& a = points[i];
                const Point& b = points[(i + 1) % points.size()];
                if ((a.y <= yc && yc < b.y) || (b.y <= yc && yc < a.y)) {
                    double x = a.x + (yc - a.y) * (static_cast<double>(b.x) - a.x) / (static_cast<double>(b.y) - a.y);
                    xs.push_back({x, b.y > a.y ? 1 : -1});
                }
            }
            std::sort(xs.begin(), xs.end(), [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
            int winding = 0;
            for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
                // Alternate fills every other gap between sorted crossings; the other rule fills
                // while the sum of edge directions is not zero, so overlapping parts wound the
                // same way stay filled.
                winding += xs[i].dir;
                bool inside = rule == FillRule::Alternate ? (i % 2 == 0) : winding != 0;
                if (!inside) continue;
                // Pixels whose centres lie in [x_i, x_{i+1}).
                auto column = [this](double x) {
                    // Crossings at 2.5 and 5.5 give columns 2 and 5, which fills pixels 2, 3 and
                    // 4. The clamp must come before the cast, as converting a double outside the
                    // int range is undefined.
                    double device = std::ceil(x - 0.5) - origin_.x;
                    return static_cast<int>(std::clamp(device, -1.0, static_cast<double>(deviceBounds_.right) + 1));
                };
                fillDevice({column(xs[i].x), y - origin_.y, column(xs[i + 1].x), y + 1 - origin_.y}, p);
            }
        }
    }
    int phase = 0;
    for (std::size_t i = 0; i < points.size(); ++i)
        strokeSegment(points[i], points[(i + 1) % points.size()], pen, false, phase);
}

void HeadlessCanvas::drawEllipse(const Rect& bounds, const Pen& pen, const Brush& brush) {
    const Rect d = toDevice(bounds);
    if (d.empty()) return;
    const int w = pen.visible() ? std::clamp(pen.width, 1, 1000) : 0;
    const double cx = (static_cast<double>(d.left) + d.right) / 2.0,
                 cy = (static_cast<double>(d.top) + d.bottom) / 2.0;
    const double a = d.width() / 2.0, b = d.height() / 2.0;
    // Tests the pixel centre against the ellipse with both radii reduced by shrink. In a 4 by 4
    // box the corner pixel gives 0.5625 + 0.5625 = 1.125 and is outside. When the pen uses up a
    // radius there is no interior, so the whole shape takes the pen colour.
    auto inside = [&](int x, int y, double shrink) {
        double ra = a - shrink, rb = b - shrink;
        if (ra <= 0 || rb <= 0) return false;
        double u = (x + 0.5 - cx) / ra, v = (y + 0.5 - cy) / rb;
        return u * u + v * v <= 1.0;
    };
    const Pixel fill = pixelOf(brush.color), ink = pixelOf(pen.color);
    const Rect area = d.intersect(pixels_.bounds());
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            if (!inside(x, y, 0)) continue;
            if (w > 0 && !inside(x, y, w)) plot(x, y, ink);
            else if (!brush.clear) plot(x, y, fill);
        }
}

// The new clip is cut by the one in force, or by the device, so the back entry alone describes the
// visible area and popClip need only drop it. It is stored in device coordinates: a later
// setOrigin doesn't move it.
void HeadlessCanvas::pushClip(const Rect& r) {
    Region next(toDevice(r));
    if (clips_.empty()) next.intersect(deviceBounds_);
    else next.intersect(clips_.back());
    clips_.push_back(std::move(next));
}

void HeadlessCanvas::pushClip(const Region& region) {
    Region next = region.offset(-origin_.x, -origin_.y);
    if (clips_.empty()) next.intersect(deviceBounds_);
    else next.intersect(clips_.back());
    clips_.push_back(std::move(next));
}

void HeadlessCanvas::popClip() {
    if (!clips_.empty()) clips_.pop_back();
}

Rect HeadlessCanvas::clipBounds() const {
    Rect b = clips_.empty() ? deviceBounds_ : clips_.back().bounds();
    // Given back in logical coordinates of the current origin, which may differ from the one in
    // force when the clip was pushed.
    return b.offset(origin_.x, origin_.y);
}

// Goes over the visible destination pixels and fetches the nearest source pixel for each, without
// smoothing. Positions that map outside the image are left untouched.
void HeadlessCanvas::blit(const PixelBuffer& image, const PixelBuffer* mask, const Rect& src, const Rect& dst,
                          RasterOp op, AlphaUse alpha) {
    const Rect d = toDevice(dst);
    if (d.empty() || src.empty()) return;
    const Rect area = d.intersect(pixels_.bounds());
    const Pixel white = PixelFromColor(colors::White) & 0x00FFFFFF;
    for (int y = area.top; y < area.bottom; ++y) {
        const std::int64_t sy = src.top + (std::int64_t{y} - d.top) * src.height() / d.height();
        if (sy < 0 || sy >= image.height()) continue;
        for (int x = area.left; x < area.right; ++x) {
            // Stretching 2 source columns over 4 destination ones maps offsets 0, 1, 2, 3 to 0, 0,
            // 1, 1. The product is formed in 64 bits before dividing.
            const std::int64_t sx = src.left + (std::int64_t{x} - d.left) * src.width() / d.width();
            if (sx < 0 || sx >= image.width()) continue;
            const int ix = static_cast<int>(sx), iy = static_cast<int>(sy);
            // White in the mask keeps the destination; any other mask colour, or a position beyond
            // the mask's size, lets the image through.
            if (mask && ix < mask->width() && iy < mask->height() && (mask->at(ix, iy) & 0x00FFFFFF) == white)
                continue;
            if (!clips_.empty() && !clips_.back().contains({x, y})) continue;
            const Pixel pixel = image.at(ix, iy);
            // An opacity of 127 is dropped and 128 is painted fully opaque by the copy below.
            if (alpha == AlphaUse::Cut && AlphaOf(pixel) < 128) continue;
            if (alpha == AlphaUse::Blend) {
                pixels_.set(x, y, BlendOver(pixel, pixels_.at(x, y)));
                continue;
            }
            // The raster operations work on the three colour bytes only; the result is stored with
            // the top byte set to 0xFF.
            const Pixel s = pixel & 0x00FFFFFF;
            const Pixel old = pixels_.at(x, y) & 0x00FFFFFF;
            Pixel out = s;
            switch (op) {
                case RasterOp::Copy: out = s; break;
                case RasterOp::And: out = old & s; break;
                case RasterOp::Or: out = old | s; break;
                case RasterOp::Xor: out = old ^ s; break;
            }
            pixels_.set(x, y, out | 0xFF000000);
        }
    }
}

void HeadlessCanvas::drawBitmap(const Bitmap& bitmap, const Rect& src, const Rect& dst, RasterOp op) {
    if (auto* own = dynamic_cast<const HeadlessBitmap*>(&bitmap)) {
        blit(own->pixels(), nullptr, src, dst, op);
        return;
    }
    blit(bitmap.toPixels(), nullptr, src, dst, op);
}

void HeadlessCanvas::drawMasked(const Bitmap& image, const Bitmap& mask, const Rect& src, const Rect& dst) {
    auto* ownImage = dynamic_cast<const HeadlessBitmap*>(&image);
    auto* ownMask = dynamic_cast<const HeadlessBitmap*>(&mask);
    // toPixels returns a copy, so it is called only for bitmaps of another backend. The copies are
    // locals here because blit takes references to them.
    PixelBuffer imageCopy = ownImage ? PixelBuffer() : image.toPixels();
    PixelBuffer maskCopy = ownMask ? PixelBuffer() : mask.toPixels();
    blit(ownImage ? ownImage->pixels() : imageCopy, ownMask ? &ownMask->pixels() : &maskCopy, src, dst,
         RasterOp::Copy);
}

void HeadlessCanvas::drawBlended(const Bitmap& image, const Rect& src, const Rect& dst) {
    // A bitmap not made for blending is copied opaquely, even on a printing canvas.
    const AlphaUse use = !image.keepsAlpha() ? AlphaUse::Ignore : caps_.printing ? AlphaUse::Cut : AlphaUse::Blend;
    if (auto* own = dynamic_cast<const HeadlessBitmap*>(&image)) {
        blit(own->pixels(), nullptr, src, dst, RasterOp::Copy, use);
        return;
    }
    blit(image.toPixels(), nullptr, src, dst, RasterOp::Copy, use);
}

}  // namespace qv::gfx
