// The canvas over a GDI device context (a window's, a memory DC's, a printer's or an
// enhanced metafile's). It borrows the DC and gives it back as it found it: the DC state
// is saved at construction and restored at destruction, which also deselects every
// pen, brush, font and palette the canvas selected. Pens and brushes are cached per
// canvas; fonts come from the shared GdiFontSource.
#pragma once

#include <map>
#include <tuple>
#include <vector>

#include "gfx/canvas.h"
#include "win/gdi/gdi_fonts.h"
#include "win/handle.h"

namespace qv::win::gdi {

// A GDI palette of the first 256 entries of `palette`; empty for no palette or no entries,
// and when GDI has no room for one.
OwnedPalette MakePalette(const gfx::Palette* palette);

class GdiCanvas final : public gfx::Canvas {
public:
    // printing: the DC belongs to a print job or a page file (GDI's technology value
    // answers only for the first).
    GdiCanvas(HDC dc, GdiFontSource& fonts, bool printing = false);
    ~GdiCanvas() override;

    HDC dc() const { return dc_; }

    const gfx::Font& font(const gfx::FontDesc& desc) override { return fonts_.font(desc, dc_); }
    int textWidth(const gfx::Font& font, std::string_view text) override;
    gfx::FitResult fitText(const gfx::Font& font, std::string_view text, int maxWidth) override;
    int pixelsPerInch() const override { return GetDeviceCaps(dc_, LOGPIXELSY); }

    gfx::DeviceCaps caps() const override;
    gfx::Color systemColor(gfx::SystemColor index) const override { return GetSysColor(static_cast<int>(index)); }

    void drawText(gfx::Point at, std::string_view text, const gfx::Font& font, const gfx::TextDraw& how) override;
    void fillRect(const gfx::Rect& r, gfx::Color c) override;
    void fillRegion(const gfx::Region& region, gfx::Color c) override;
    void drawLine(gfx::Point from, gfx::Point to, const gfx::Pen& pen) override;
    void drawPolyline(std::span<const gfx::Point> points, const gfx::Pen& pen) override;
    void drawRectangle(const gfx::Rect& r, const gfx::Pen& pen, const gfx::Brush& brush) override;
    void drawPolygon(std::span<const gfx::Point> points, const gfx::Pen& pen, const gfx::Brush& brush,
                     gfx::FillRule rule) override;
    void drawEllipse(const gfx::Rect& bounds, const gfx::Pen& pen, const gfx::Brush& brush) override;
    void pushClip(const gfx::Rect& r) override;
    void pushClip(const gfx::Region& region) override;
    void popClip() override;
    gfx::Rect clipBounds() const override;
    void setOrigin(gfx::Point logical) override;
    gfx::Point origin() const override;
    void drawBitmap(const gfx::Bitmap& bitmap, const gfx::Rect& src, const gfx::Rect& dst, gfx::RasterOp op) override;
    void drawMasked(const gfx::Bitmap& image, const gfx::Bitmap& mask, const gfx::Rect& src,
                    const gfx::Rect& dst) override;
    // GdiAlphaBlend on screens and memory bitmaps; printers and metafile pages cut at half
    // opacity through a mask.
    void drawBlended(const gfx::Bitmap& image, const gfx::Rect& src, const gfx::Rect& dst) override;
    const gfx::Palette* selectPalette(const gfx::Palette* palette) override;

    // The colour GDI is given: system colours resolved, the palette-relative flag kept.
    static COLORREF ToColorRef(gfx::Color c);

private:
    const GdiFont::AdvanceTable* advancesOf(const GdiFont& font);
    const GdiFont::AdvanceTable* advancesWith(const GdiFont& font, unsigned char c);
    bool canBlend() const;
    // The advance of each byte of text as textWidth counts it, into dx_; false when GDI
    // cannot say.
    bool measuredAdvances(const GdiFont& font, std::string_view text);
    void useFont(const GdiFont& font);
    void usePen(const gfx::Pen& pen);
    void useBrush(const gfx::Brush& brush);
    // Logical rectangles to a region in device units (clip regions are in device units).
    OwnedRegion deviceRegion(const gfx::Region& region) const;

    HDC dc_;
    GdiFontSource& fonts_;
    bool printing_;
    int savedState_;
    const GdiFont* selectedFont_ = nullptr;
    std::map<std::tuple<COLORREF, int, int>, OwnedPen> pens_;
    std::map<COLORREF, OwnedBrush> brushes_;
    std::vector<OwnedRegion> clipStack_;  // the clip before each push; null: none
    std::vector<INT> dx_;                 // drawText's advances, kept from call to call
    OwnedPalette palette_;
    const gfx::Palette* selectedPalette_ = nullptr;
};

// Logical region (in logical units) for filling.
OwnedRegion MakeRegion(const gfx::Region& region);

}  // namespace qv::win::gdi
