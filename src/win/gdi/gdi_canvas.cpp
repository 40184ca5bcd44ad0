#include "win/gdi/gdi_canvas.h"

#include <algorithm>
#include <climits>
#include <new>

#include "win/gdi/gdi_bitmap.h"

namespace qv::win::gdi {

namespace {

RECT ToRect(const gfx::Rect& r) { return {r.left, r.top, r.right, r.bottom}; }

// Copies point by point, so nothing depends on gfx::Point having the memory layout of POINT.
std::vector<POINT> ToPoints(std::span<const gfx::Point> pts) {
    std::vector<POINT> out;
    out.reserve(pts.size());
    for (const gfx::Point& p : pts) out.push_back({p.x, p.y});
    return out;
}

int ToPenStyle(gfx::PenStyle s) {
    switch (s) {
        case gfx::PenStyle::Solid: return PS_SOLID;
        case gfx::PenStyle::Dash: return PS_DASH;
        case gfx::PenStyle::Dot: return PS_DOT;
        case gfx::PenStyle::DashDot: return PS_DASHDOT;
        case gfx::PenStyle::DashDotDot: return PS_DASHDOTDOT;
        case gfx::PenStyle::Null: return PS_NULL;
        case gfx::PenStyle::InsideFrame: return PS_INSIDEFRAME;
    }
    return PS_SOLID;
}

DWORD ToRop(gfx::RasterOp op) {
    switch (op) {
        case gfx::RasterOp::Copy: return SRCCOPY;
        case gfx::RasterOp::And: return SRCAND;
        case gfx::RasterOp::Or: return SRCPAINT;
        case gfx::RasterOp::Xor: return SRCINVERT;
    }
    return SRCCOPY;
}

// Bitmaps of other backends are drawn through a DIB section made from their pixels.
const GdiBitmap& Native(const gfx::Bitmap& b, std::unique_ptr<GdiBitmap>& keep) {
    // A native bitmap is used in place. Otherwise the result refers to what keep holds, so the
    // caller's keep must outlive every use of it.
    if (auto* g = dynamic_cast<const GdiBitmap*>(&b)) return *g;
    keep = GdiBitmap::fromPixels(b.toPixels());
    return *keep;
}

// The limit for pens and for brushes separately; a full cache is emptied as a whole.
constexpr std::size_t MaxCachedTools = 32;

}  // namespace

// Starts from an empty region and ORs in each rectangle. An empty input therefore gives a real
// empty region, which clips everything away, and not a null handle, which would mean no clip.
OwnedRegion MakeRegion(const gfx::Region& region) {
    OwnedRegion result(CreateRectRgn(0, 0, 0, 0));
    if (!result) throw std::bad_alloc();
    for (const gfx::Rect& r : region.rects()) {
        OwnedRegion piece(CreateRectRgn(r.left, r.top, r.right, r.bottom));
        if (!piece) throw std::bad_alloc();
        CombineRgn(result.get(), result.get(), piece.get(), RGN_OR);
    }
    return result;
}

GdiCanvas::GdiCanvas(HDC dc, GdiFontSource& fonts, bool printing)
    : dc_(dc), fonts_(fonts), printing_(printing), savedState_(SaveDC(dc)) {
    // When a bitmap is shrunk, surplus rows and columns are dropped instead of being combined with
    // their neighbours.
    SetStretchBltMode(dc_, COLORONCOLOR);
}

GdiCanvas::~GdiCanvas() {
    // Restoring the DC deselects our tools before their handles are freed.
    if (savedState_) RestoreDC(dc_, savedState_);
    // Unpinned only now, when the font is out of the DC and the source may free it.
    if (selectedFont_) fonts_.release(*selectedFont_);
}

// System colours are looked up at each call, so a changed colour scheme gives a new value and with
// it a new pen or brush key. Other colours keep their RGB bits and the palette flag; the remaining
// bits are dropped.
COLORREF GdiCanvas::ToColorRef(gfx::Color c) {
    if (gfx::IsSystemColor(c)) return GetSysColor(gfx::SystemColorIndex(c));
    return c & (gfx::PaletteRelativeFlag | 0x00FFFFFF);
}

gfx::DeviceCaps GdiCanvas::caps() const {
    gfx::DeviceCaps c;
    c.pixelsPerInchX = GetDeviceCaps(dc_, LOGPIXELSX);
    c.pixelsPerInchY = GetDeviceCaps(dc_, LOGPIXELSY);
    c.bitsPerPixel = GetDeviceCaps(dc_, BITSPIXEL);
    c.planes = GetDeviceCaps(dc_, PLANES);
    c.printing = printing_ || GetDeviceCaps(dc_, TECHNOLOGY) == DT_RASPRINTER;
    switch (GetObjectType(dc_)) {
        case OBJ_MEMDC: {
            // A memory DC draws into its selected bitmap, not onto the screen it reports.
            BITMAP bm{};
            if (GetObjectA(GetCurrentObject(dc_, OBJ_BITMAP), sizeof bm, &bm))
                c.size = {bm.bmWidth, std::abs(bm.bmHeight)};
            break;
        }
        case OBJ_ENHMETADC: c.size = {}; break;
        default: c.size = {GetDeviceCaps(dc_, HORZRES), GetDeviceCaps(dc_, VERTRES)}; break;
    }
    return c;
}

void GdiCanvas::useFont(const GdiFont& font) {
    // Fonts are compared by address. The same font skips the SelectObject call.
    if (selectedFont_ == &font) {
        // Still selected, hence pinned and alive; only its place in the LRU order moves.
        fonts_.acquire(font);
        fonts_.release(font);
        return;
    }
    // The order matters: the new font is pinned, then selected, and only then is the old one
    // released, so the source never gets back a font that the DC still uses.
    HFONT h = fonts_.acquire(font);
    SelectObject(dc_, h);
    if (selectedFont_) fonts_.release(*selectedFont_);
    selectedFont_ = &font;
}

// Measuring from a known table needs no font in the DC: selecting fonts is what would cost
// most when runs of different fonts are measured in turn.
const GdiFont::AdvanceTable* GdiCanvas::advancesOf(const GdiFont& f) {
    if (f.advancesKnown()) return f.knownAdvances();
    useFont(f);
    return f.advancesOn(dc_);
}

// The table holding the advance of c, its block measured first when needed; null when
// the font has no table (any more).
const GdiFont::AdvanceTable* GdiCanvas::advancesWith(const GdiFont& f, unsigned char c) {
    if (f.advanceKnown(c)) return f.knownAdvances();
    useFont(f);
    return f.measureBlock(dc_, c);
}

int GdiCanvas::textWidth(const gfx::Font& font, std::string_view text) {
    if (text.empty()) return 0;
    const GdiFont& f = fonts_.adopt(font, dc_);
    if (const GdiFont::AdvanceTable* advances = advancesOf(f)) {
        std::int64_t sum = 0;
        bool whole = true;
        for (unsigned char c : text) {
            if (!f.advanceKnown(c) && !(advances = advancesWith(f, c))) {
                whole = false;
                break;
            }
            sum += (*advances)[c];
        }
        if (whole) return static_cast<int>(std::min<std::int64_t>(sum, INT_MAX));
    }
    useFont(f);
    SIZE size{};
    if (!GetTextExtentPoint32A(dc_, text.data(), static_cast<int>(std::min<std::size_t>(text.size(), INT_MAX)),
                               &size))
        return 0;
    return size.cx;
}

// Counts the leading characters that fit in maxWidth and gives their width. With advances of 7 and
// a maxWidth of 20, two fit (14) and the third is refused because 7 exceeds the 6 left: count 2,
// width 14. Empty text or a negative maxWidth returns the default result.
gfx::FitResult GdiCanvas::fitText(const gfx::Font& font, std::string_view text, int maxWidth) {
    gfx::FitResult r;
    if (text.empty() || maxWidth < 0) return r;
    const GdiFont& f = fonts_.adopt(font, dc_);
    if (const GdiFont::AdvanceTable* advances = advancesOf(f)) {
        int width = 0, count = 0;
        bool decided = true;
        for (unsigned char c : text) {
            if (!f.advanceKnown(c) && !(advances = advancesWith(f, c))) {
                decided = false;
                break;
            }
            const int next = (*advances)[c];
            // Compared by subtraction, so the running width cannot overflow. A zero-width
            // character still fits when no room is left.
            if (next > maxWidth - width) break;
            width += next;
            ++count;
        }
        if (decided) {
            r.count = count;
            r.width = width;
            return r;
        }
    }
    useFont(f);
    // No more characters can fit than pixels, unless some are zero-width; measuring at
    // most that prefix keeps the work bounded for huge strings.
    const int n = static_cast<int>(std::min<std::size_t>(text.size(), INT_MAX / 8));
    std::vector<int> partial(static_cast<std::size_t>(n));
    int fit = 0;
    SIZE size{};
    if (!GetTextExtentExPointA(dc_, text.data(), n, maxWidth, &fit, partial.data(), &size)) return r;
    r.count = std::clamp(fit, 0, n);
    // partial[i] is the width of the first i + 1 characters, so a fit of 2 reads partial[1].
    r.width = r.count > 0 ? partial[static_cast<std::size_t>(r.count - 1)] : 0;
    return r;
}

bool GdiCanvas::measuredAdvances(const GdiFont& f, std::string_view text) {
    const std::size_t n = std::min<std::size_t>(text.size(), INT_MAX / 8);
    dx_.resize(n);
    if (const GdiFont::AdvanceTable* advances = advancesOf(f)) {
        std::size_t i = 0;
        for (; i < n; ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            if (!f.advanceKnown(c) && !(advances = advancesWith(f, c))) break;
            dx_[i] = (*advances)[c];
        }
        if (i == n) return true;
    }
    // What textWidth falls back on: GDI's own extent, here with the extent at every byte
    // (a double-byte character's two entries add up to its advance).
    useFont(f);
    SIZE size{};
    if (!GetTextExtentExPointA(dc_, text.data(), static_cast<int>(n), 0, nullptr, dx_.data(), &size)) return false;
    for (std::size_t i = n; i-- > 1;) dx_[i] -= dx_[i - 1];
    return true;
}

void GdiCanvas::drawText(gfx::Point at, std::string_view text, const gfx::Font& font, const gfx::TextDraw& how) {
    if (text.empty()) return;
    const GdiFont& f = fonts_.adopt(font, dc_);
    // Glyphs go where the measured advances put them. Left to itself, Wine's ExtTextOut
    // steps by the rasteriser's advances, which differ from what GetCharWidth32 and
    // GetTextExtentPoint32 answer: over a line of 63 characters bold Times New Roman at
    // 13 pixels ends 16 pixels short of its measured width, regular Arial 3. A run after
    // a font change is placed by measuring, so it overlapped the text before it or stood
    // apart from it, and an underline (drawn to the measured width) ran on past its text.
    const bool advances = measuredAdvances(f, text);
    useFont(f);
    SetTextColor(dc_, ToColorRef(how.color));
    if (how.background) {
        SetBkMode(dc_, OPAQUE);
        SetBkColor(dc_, ToColorRef(*how.background));
    } else {
        SetBkMode(dc_, TRANSPARENT);
    }
    SetTextAlign(dc_, TA_LEFT | TA_NOUPDATECP | (how.anchor == gfx::TextAnchor::Baseline ? TA_BASELINE : TA_TOP));
    RECT clip{};
    UINT flags = 0;
    if (how.clip) {
        clip = ToRect(*how.clip);
        flags |= ETO_CLIPPED;
    }
    const UINT count = static_cast<UINT>(advances ? dx_.size() : std::min<std::size_t>(text.size(), INT_MAX));
    ExtTextOutA(dc_, at.x, at.y, flags, how.clip ? &clip : nullptr, text.data(), count,
                advances ? dx_.data() : nullptr);
}

void GdiCanvas::usePen(const gfx::Pen& pen) {
    if (!pen.visible()) {
        SelectObject(dc_, GetStockObject(NULL_PEN));
        return;
    }
    // The key holds resolved values, so widths 0 and 1 share one pen, as do a system colour and an
    // equal plain colour.
    auto key = std::make_tuple(ToColorRef(pen.color), std::max(1, pen.width), ToPenStyle(pen.style));
    auto it = pens_.find(key);
    if (it == pens_.end()) {
        if (pens_.size() >= MaxCachedTools) {
            // One of the cached pens may be selected, and GDI does not delete a selected pen. The
            // stock pen takes its place before the cache is emptied.
            SelectObject(dc_, GetStockObject(BLACK_PEN));
            pens_.clear();
        }
        OwnedPen h(CreatePen(std::get<2>(key), std::get<1>(key), std::get<0>(key)));
        if (!h) throw std::bad_alloc();
        it = pens_.emplace(key, std::move(h)).first;
    }
    SelectObject(dc_, it->second.get());
}

void GdiCanvas::useBrush(const gfx::Brush& brush) {
    // The hollow stock brush leaves the inside of a shape untouched.
    if (brush.clear) {
        SelectObject(dc_, GetStockObject(NULL_BRUSH));
        return;
    }
    COLORREF key = ToColorRef(brush.color);
    auto it = brushes_.find(key);
    if (it == brushes_.end()) {
        if (brushes_.size() >= MaxCachedTools) {
            // As with pens, a stock brush goes in first so that no cached brush is selected when
            // they are freed.
            SelectObject(dc_, GetStockObject(WHITE_BRUSH));
            brushes_.clear();
        }
        OwnedBrush h(CreateSolidBrush(key));
        if (!h) throw std::bad_alloc();
        it = brushes_.emplace(key, std::move(h)).first;
    }
    SelectObject(dc_, it->second.get());
}

void GdiCanvas::fillRect(const gfx::Rect& r, gfx::Color c) {
    if (r.empty()) return;
    useBrush(gfx::Brush::solid(c));
    RECT rc = ToRect(r);
    // useBrush has just selected the brush, so it is read back from the DC. FillRect leaves out
    // the right and bottom edges.
    FillRect(dc_, &rc, static_cast<HBRUSH>(GetCurrentObject(dc_, OBJ_BRUSH)));
}

void GdiCanvas::fillRegion(const gfx::Region& region, gfx::Color c) {
    if (region.empty()) return;
    // FillRgn takes logical coordinates, so this region is not converted as a clip region is.
    OwnedRegion rgn = MakeRegion(region);
    useBrush(gfx::Brush::solid(c));
    FillRgn(dc_, rgn.get(), static_cast<HBRUSH>(GetCurrentObject(dc_, OBJ_BRUSH)));
}

void GdiCanvas::drawLine(gfx::Point from, gfx::Point to, const gfx::Pen& pen) {
    usePen(pen);
    MoveToEx(dc_, from.x, from.y, nullptr);
    // LineTo leaves out the end point: a thin line from (0, 0) to (10, 0) covers x 0 to 9.
    LineTo(dc_, to.x, to.y);
}

void GdiCanvas::drawPolyline(std::span<const gfx::Point> points, const gfx::Pen& pen) {
    if (points.size() < 2) return;
    usePen(pen);
    std::vector<POINT> pts = ToPoints(points);
    Polyline(dc_, pts.data(), static_cast<int>(pts.size()));
}

void GdiCanvas::drawRectangle(const gfx::Rect& r, const gfx::Pen& pen, const gfx::Brush& brush) {
    usePen(pen);
    useBrush(brush);
    // GDI leaves out the right and bottom coordinates, so a thin border runs along right - 1 and
    // bottom - 1.
    Rectangle(dc_, r.left, r.top, r.right, r.bottom);
}

void GdiCanvas::drawPolygon(std::span<const gfx::Point> points, const gfx::Pen& pen, const gfx::Brush& brush,
                            gfx::FillRule rule) {
    if (points.size() < 2) return;
    usePen(pen);
    useBrush(brush);
    // The DC keeps the fill mode between calls, so it is set for each polygon.
    SetPolyFillMode(dc_, rule == gfx::FillRule::Winding ? WINDING : ALTERNATE);
    std::vector<POINT> pts = ToPoints(points);
    Polygon(dc_, pts.data(), static_cast<int>(pts.size()));
}

void GdiCanvas::drawEllipse(const gfx::Rect& bounds, const gfx::Pen& pen, const gfx::Brush& brush) {
    usePen(pen);
    useBrush(brush);
    Ellipse(dc_, bounds.left, bounds.top, bounds.right, bounds.bottom);
}

void GdiCanvas::pushClip(const gfx::Rect& r) {
    OwnedRegion saved(CreateRectRgn(0, 0, 0, 0));
    if (!saved) throw std::bad_alloc();
    if (GetClipRgn(dc_, saved.get()) != 1) saved.reset();  // 0: no clip at all
    // Saved before the clip changes: if push_back throws, the DC still has its old clip and the
    // stack still matches it.
    clipStack_.push_back(std::move(saved));
    // Intersecting can only narrow the clip, so nested clips stay inside the outer ones. The
    // rectangle is in logical units.
    IntersectClipRect(dc_, r.left, r.top, r.right, r.bottom);
}

// Clip regions are selected in device units, so each rectangle goes through the DC's mapping. With
// the origin at (100, 50) and no scaling, {110, 60, 130, 80} becomes {10, 10, 30, 30}.
OwnedRegion GdiCanvas::deviceRegion(const gfx::Region& region) const {
    gfx::Region device;
    for (const gfx::Rect& r : region.rects()) {
        POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
        LPtoDP(dc_, corners, 2);
        // A mapping may flip an axis, so the corners are put back in order.
        device.unite({std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y),
                      std::max(corners[0].x, corners[1].x), std::max(corners[0].y, corners[1].y)});
    }
    return MakeRegion(device);
}

void GdiCanvas::pushClip(const gfx::Region& region) {
    OwnedRegion saved(CreateRectRgn(0, 0, 0, 0));
    if (!saved) throw std::bad_alloc();
    if (GetClipRgn(dc_, saved.get()) != 1) saved.reset();
    // Built before the push, so a failure here leaves both the stack and the DC unchanged.
    OwnedRegion clip = deviceRegion(region);
    clipStack_.push_back(std::move(saved));
    ExtSelectClipRgn(dc_, clip.get(), RGN_AND);
}

void GdiCanvas::popClip() {
    // A pop without a matching push is ignored.
    if (clipStack_.empty()) return;
    // GDI copies the region, so the saved one can be freed right after. It is in device units, so
    // moving the origin between push and pop does not shift the restored clip.
    SelectClipRgn(dc_, clipStack_.back().get());  // null removes the clip
    clipStack_.pop_back();
}

// The box is in logical units and follows the origin. A clip that hides everything gives an empty
// rectangle.
gfx::Rect GdiCanvas::clipBounds() const {
    RECT rc{};
    if (GetClipBox(dc_, &rc) == NULLREGION) return {};
    return {rc.left, rc.top, rc.right, rc.bottom};
}

// Names the logical point that maps to the viewport's origin, so raising x or y moves the drawing
// left or up.
void GdiCanvas::setOrigin(gfx::Point logical) { SetWindowOrgEx(dc_, logical.x, logical.y, nullptr); }

gfx::Point GdiCanvas::origin() const {
    POINT p{};
    GetWindowOrgEx(dc_, &p);
    return {p.x, p.y};
}

void GdiCanvas::drawBitmap(const gfx::Bitmap& bitmap, const gfx::Rect& src, const gfx::Rect& dst, gfx::RasterOp op) {
    if (src.empty() || dst.empty()) return;
    std::unique_ptr<GdiBitmap> keep;
    const GdiBitmap& b = Native(bitmap, keep);
    OwnedMemoryDC mem(CreateCompatibleDC(dc_));
    if (!mem) throw std::bad_alloc();
    SelectedObject selected(mem.get(), b.handle());
    StretchBlt(dc_, dst.left, dst.top, dst.width(), dst.height(), mem.get(), src.left, src.top, src.width(),
               src.height(), ToRop(op));
}

// Combines image and mask with bitwise operations; the mask is black where the image is opaque.
// There the work pixel stays image, the destination becomes 0, and the OR gives image. Where the
// mask is white the work pixel becomes 0, the destination is kept, and the OR changes nothing.
void GdiCanvas::drawMasked(const gfx::Bitmap& image, const gfx::Bitmap& mask, const gfx::Rect& src,
                           const gfx::Rect& dst) {
    if (src.empty() || dst.empty()) return;
    std::unique_ptr<GdiBitmap> keepImage, keepMask;
    const GdiBitmap& img = Native(image, keepImage);
    const GdiBitmap& msk = Native(mask, keepMask);
    // The image with its transparent pixels blackened, in a work bitmap of the source size.
    auto work = GdiBitmap::fromPixels(gfx::PixelBuffer(src.width(), src.height()));
    OwnedMemoryDC imageDC(CreateCompatibleDC(dc_)), maskDC(CreateCompatibleDC(dc_)), workDC(CreateCompatibleDC(dc_));
    if (!imageDC || !maskDC || !workDC) throw std::bad_alloc();
    SelectedObject selImage(imageDC.get(), img.handle());
    SelectedObject selMask(maskDC.get(), msk.handle());
    SelectedObject selWork(workDC.get(), work->handle());
    // A monochrome mask turns into colours through the destination's text (0 bits) and
    // background (1 bits) colours: black for opaque, white for transparent.
    SetTextColor(workDC.get(), RGB(0, 0, 0));
    SetBkColor(workDC.get(), RGB(255, 255, 255));
    BitBlt(workDC.get(), 0, 0, src.width(), src.height(), imageDC.get(), src.left, src.top, SRCCOPY);
    // The raster operation D AND NOT S, which clears the work pixel wherever the mask is white.
    constexpr DWORD DestAndNotSource = 0x00220326;
    BitBlt(workDC.get(), 0, 0, src.width(), src.height(), maskDC.get(), src.left, src.top, DestAndNotSource);
    // The destination: opaque pixels blackened by the mask, then the work image ORed in.
    SetTextColor(dc_, RGB(0, 0, 0));
    SetBkColor(dc_, RGB(255, 255, 255));
    // Stretching waits until this step. Mask and work image are scaled between the same sizes, so
    // their pixels stay matched.
    StretchBlt(dc_, dst.left, dst.top, dst.width(), dst.height(), maskDC.get(), src.left, src.top, src.width(),
               src.height(), SRCAND);
    StretchBlt(dc_, dst.left, dst.top, dst.width(), dst.height(), workDC.get(), 0, 0, src.width(), src.height(),
               SRCPAINT);
}

bool GdiCanvas::canBlend() const {
    // Printers and metafile pages cannot give back what they hold; an alpha blend recorded
    // in a page would depend on the driver that plays it.
    if (printing_ || GetObjectType(dc_) == OBJ_ENHMETADC) return false;
    const int technology = GetDeviceCaps(dc_, TECHNOLOGY);
    return technology != DT_RASPRINTER && technology != DT_METAFILE;
}

void GdiCanvas::drawBlended(const gfx::Bitmap& image, const gfx::Rect& src, const gfx::Rect& dst) {
    if (src.empty() || dst.empty()) return;
    if (!image.keepsAlpha()) {
        drawBitmap(image, src, dst, gfx::RasterOp::Copy);
        return;
    }
    if (canBlend()) {
        std::unique_ptr<GdiBitmap> keep;
        const auto* own = dynamic_cast<const GdiBitmap*>(&image);
        if (!own || !own->keepsAlpha()) {
            keep = GdiBitmap::forBlending(image.toPixels());
            own = keep.get();
        }
        OwnedMemoryDC mem(CreateCompatibleDC(dc_));
        if (!mem) throw std::bad_alloc();
        SelectedObject selected(mem.get(), own->handle());
        const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        if (GdiAlphaBlend(dc_, dst.left, dst.top, dst.width(), dst.height(), mem.get(), src.left, src.top,
                          src.width(), src.height(), blend))
            return;
        // A device that refuses the blend gets the cut below.
    }
    const gfx::PixelBuffer pixels = image.toPixels();
    const auto colours = GdiBitmap::fromPixels(pixels);
    const auto mask = GdiBitmap::fromPixels(pixels.maskFromAlpha());
    drawMasked(*colours, *mask, src, dst);
}

// Returns null both for a missing or empty palette and when GDI fails, so callers that must tell
// these apart check the input first. Entries past 256 are ignored.
OwnedPalette MakePalette(const gfx::Palette* palette) {
    if (!palette || palette->entries.empty()) return {};
    const std::size_t n = std::min<std::size_t>(palette->entries.size(), 256);
    // LOGPALETTE already contains one entry, so the buffer has room for one more than needed.
    std::vector<unsigned char> storage(sizeof(LOGPALETTE) + n * sizeof(PALETTEENTRY));
    auto* lp = reinterpret_cast<LOGPALETTE*>(storage.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = static_cast<WORD>(n);
    for (std::size_t i = 0; i < n; ++i) {
        const gfx::Color c = palette->entries[i];
        lp->palPalEntry[i] = {static_cast<BYTE>(gfx::RedOf(c)), static_cast<BYTE>(gfx::GreenOf(c)),
                              static_cast<BYTE>(gfx::BlueOf(c)), 0};
    }
    return OwnedPalette(CreatePalette(lp));
}

// Returns the palette selected before, so that a caller can pass it back to restore it. Only the
// pointer is kept, so the palette must still exist when it is passed back.
const gfx::Palette* GdiCanvas::selectPalette(const gfx::Palette* palette) {
    const gfx::Palette* previous = selectedPalette_;
    OwnedPalette next;
    if (palette && !palette->entries.empty()) {
        next = MakePalette(palette);
        // Checked before the DC is touched, so a failure leaves the old palette selected.
        if (!next) throw std::bad_alloc();
        SelectPalette(dc_, next.get(), TRUE);  // a background palette, as the document paints
    } else {
        SelectPalette(dc_, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), TRUE);
    }
    RealizePalette(dc_);
    palette_ = std::move(next);  // the old palette is no longer selected
    // An empty palette is recorded as null, the same as none.
    selectedPalette_ = palette_ ? palette : nullptr;
    return previous;
}

}  // namespace qv::win::gdi
