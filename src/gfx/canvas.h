// The canvas: the only way painting touches pixels.
//
// Calls are stateless: each names its font, colours, pen and brush, so painting never
// saves and restores drawing tools. The state a canvas does keep is explicit and nests:
// the clip stack (pushClip/popClip, each push intersecting with the current clip), the
// logical origin and the selected palette.
//
// Coordinates are logical pixels: device pixel = logical - origin(). Rectangles are
// half-open (see geometry.h). A canvas is also a TextMetrics, so painting measures with
// the same device it draws on; layout needs only the TextMetrics part.
//
// Metafiles: a MetafileRecorder gives a canvas whose calls are kept as a page; the
// finished Metafile plays into a rectangle of any canvas, stretched from its frame.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "gfx/bitmap.h"
#include "gfx/color.h"
#include "gfx/font.h"
#include "gfx/geometry.h"
#include "gfx/region.h"

namespace qv::gfx {

enum class PenStyle : std::uint8_t { Solid, Dash, Dot, DashDot, DashDotDot, Null, InsideFrame };

struct Pen {
    Color color = colors::Black;
    int width = 1;
    PenStyle style = PenStyle::Solid;
    static Pen none() { return {colors::Black, 0, PenStyle::Null}; }
    bool visible() const { return style != PenStyle::Null; }
    friend bool operator==(const Pen&, const Pen&) = default;
};

struct Brush {
    Color color = colors::White;
    bool clear = false;  // a clear brush fills nothing
    static Brush solid(Color c) { return {c, false}; }
    static Brush none() { return {colors::White, true}; }
    friend bool operator==(const Brush&, const Brush&) = default;
};

enum class TextAnchor : std::uint8_t { TopLeft, Baseline };

struct TextDraw {
    Color color = colors::Black;
    std::optional<Color> background;  // set: the text cells are filled first (opaque mode)
    TextAnchor anchor = TextAnchor::TopLeft;
    std::optional<Rect> clip;  // set: the text is clipped to this rectangle
};

enum class FillRule : std::uint8_t { Alternate, Winding };

// How bitmap pixels combine with the destination's (bitwise on the colour bits).
enum class RasterOp : std::uint8_t { Copy, And, Or, Xor };

struct DeviceCaps {
    int pixelsPerInchX = 96;
    int pixelsPerInchY = 96;
    int bitsPerPixel = 32;
    int planes = 1;
    bool printing = false;
    Size size;  // drawable size in device pixels (0 when unknown, as for a metafile)
    bool monochrome() const { return bitsPerPixel == 1 && planes == 1; }
};

class Canvas;

class Metafile {
public:
    Metafile() = default;
    Metafile(const Metafile&) = delete;
    Metafile& operator=(const Metafile&) = delete;
    virtual ~Metafile() = default;

    // The picture frame in pixels of the reference device it was recorded against.
    virtual Size frameSize() const = 0;
    virtual const std::string& creator() const = 0;
    virtual const std::string& description() const = 0;
    // Draws the page into dst of target, the frame stretched onto dst.
    virtual void playInto(Canvas& target, const Rect& dst) const = 0;
    virtual std::unique_ptr<Metafile> clone() const = 0;
};

class MetafileRecorder {
public:
    virtual ~MetafileRecorder() = default;
    // The canvas that records; valid until finish().
    virtual Canvas& canvas() = 0;
    // Ends the recording; the page is then written to its file, when it has one.
    virtual std::unique_ptr<Metafile> finish() = 0;
};

class MetafileFactory {
public:
    virtual ~MetafileFactory() = default;
    // frame in reference pixels; an empty path keeps the page in memory only.
    virtual std::unique_ptr<MetafileRecorder> record(Size frame, std::string_view creator,
                                                     std::string_view description, const std::string& path) = 0;
    // The page stored under path, or null when there is none or it cannot be read.
    virtual std::unique_ptr<Metafile> load(const std::string& path) = 0;
};

class Canvas : public TextMetrics {
public:
    Canvas() = default;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Device facts.
    virtual DeviceCaps caps() const = 0;
    virtual Color systemColor(SystemColor index) const = 0;
    // A plain colour reference: system colours resolved through the device, flags dropped.
    Color resolve(Color c) const {
        return IsSystemColor(c) ? RgbPart(systemColor(static_cast<SystemColor>(SystemColorIndex(c)))) : RgbPart(c);
    }

    // Text: at is the top-left of the text cell, or its left end on the baseline.
    virtual void drawText(Point at, std::string_view text, const Font& font, const TextDraw& how) = 0;

    // Shapes. Lines leave out their end point, like the platform's LineTo.
    virtual void fillRect(const Rect& r, Color c) = 0;
    virtual void fillRegion(const Region& region, Color c) = 0;
    virtual void drawLine(Point from, Point to, const Pen& pen) = 0;
    virtual void drawPolyline(std::span<const Point> points, const Pen& pen) = 0;
    // Outline in pen, inside filled with brush.
    virtual void drawRectangle(const Rect& r, const Pen& pen, const Brush& brush) = 0;
    virtual void drawPolygon(std::span<const Point> points, const Pen& pen, const Brush& brush, FillRule rule) = 0;
    virtual void drawEllipse(const Rect& bounds, const Pen& pen, const Brush& brush) = 0;

    // Clipping (logical coordinates at the time of the push).
    virtual void pushClip(const Rect& r) = 0;
    virtual void pushClip(const Region& region) = 0;
    virtual void popClip() = 0;
    virtual Rect clipBounds() const = 0;

    // The logical point drawn at device (0, 0) (the platform's window origin).
    virtual void setOrigin(Point logical) = 0;
    virtual Point origin() const = 0;

    // Bitmaps: src (in bitmap pixels) stretched onto dst.
    virtual void drawBitmap(const Bitmap& bitmap, const Rect& src, const Rect& dst, RasterOp op = RasterOp::Copy) = 0;
    // Like drawBitmap, leaving the destination where the mask is white.
    virtual void drawMasked(const Bitmap& image, const Bitmap& mask, const Rect& src, const Rect& dst) = 0;
    // Like drawBitmap, each pixel of a bitmap that keeps alpha laid over what the
    // destination holds by its alpha (a bitmap without alpha is copied). A device that
    // cannot read back what it holds (a printer, a metafile page) cuts at half opacity
    // instead: pixels below it leave the destination, the others cover it.
    virtual void drawBlended(const Bitmap& image, const Rect& src, const Rect& dst) = 0;

    // Selects a palette (null: none) for palette-relative colours; answers the previous one.
    virtual const Palette* selectPalette(const Palette* palette) = 0;

    virtual void playMetafile(const Metafile& metafile, const Rect& dst) { metafile.playInto(*this, dst); }
};

// Pushes a clip for a scope.
class ClipScope {
public:
    ClipScope(Canvas& canvas, const Rect& r) : canvas_(canvas) { canvas_.pushClip(r); }
    ClipScope(Canvas& canvas, const Region& r) : canvas_(canvas) { canvas_.pushClip(r); }
    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;
    ~ClipScope() { canvas_.popClip(); }

private:
    Canvas& canvas_;
};

// Selects a palette for a scope and puts the previous one back, also when painting throws.
class PaletteScope {
public:
    PaletteScope(Canvas& canvas, const Palette* palette)
        : canvas_(canvas), previous_(canvas.selectPalette(palette)) {}
    PaletteScope(const PaletteScope&) = delete;
    PaletteScope& operator=(const PaletteScope&) = delete;
    ~PaletteScope() { canvas_.selectPalette(previous_); }

private:
    Canvas& canvas_;
    const Palette* previous_;
};

}  // namespace qv::gfx
