// The headless backend: a second real backend for tests, benchmarks and fuzzing.
//
// Metrics are derived from the description alone (face class, size, style), with fixed
// per-character advance tables for three face classes: serif (Times-like widths), sans
// (Helvetica-like) and mono (every character 0.6 em). They are the same on every machine
// and compiler, so layout tests can assert exact positions. Advances are whole pixels per
// character, so the extent of a string is the sum of its characters (plus the overhang).
//  - em height h: points converted at the device's pixels per inch, or the pixel height;
//  - internal leading MulDiv(h, 3, 20); height h + internal leading; descent
//    MulDiv(height, 9, 40); ascent the rest; external leading MulDiv(h, 1, 20);
//  - bold: proportional advances 5% wider, and at least one pixel (mono keeps its pitch);
//  - italic: overhang max(1, MulDiv(h, 1, 8)), added once to every non-empty extent.
//
// Drawing goes into an in-memory 32-bit pixel buffer: glyphs are solid boxes of their
// advance (less one pixel of spacing) from the em top to the baseline; shapes follow the
// platform's pixel rules closely enough to test that what is painted lands where it should.
#pragma once

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

#include "gfx/canvas.h"

namespace qv::gfx {

enum class FaceClass : std::uint8_t { Serif, Sans, Mono };

// Mono for fixed pitch and Courier/Mono/Console-like faces; Sans for Arial, Helvetica,
// Verdana, Tahoma and "Sans" faces; Serif for Times, Georgia, Roman and "Serif" faces;
// anything else is Sans (the platform's default face class).
FaceClass ClassifyFace(const FontDesc& desc);

class HeadlessFont final : public Font {
public:
    HeadlessFont(const void* owner, FontDesc desc, int ppi);
    FaceClass faceClass() const { return class_; }
    int emHeight() const { return em_; }
    int advance(unsigned char c) const { return advances_[c]; }

private:
    FaceClass class_;
    int em_;
    std::array<int, 256> advances_{};
};

// Realises and owns headless fonts, keyed by description and pixels per inch.
class HeadlessFontSource {
public:
    HeadlessFontSource() = default;
    HeadlessFontSource(const HeadlessFontSource&) = delete;
    HeadlessFontSource& operator=(const HeadlessFontSource&) = delete;

    const HeadlessFont& font(const FontDesc& desc, int ppi);
    // The font of another source (or backend) turned into one of ours of the same pixel size.
    const HeadlessFont& adopt(const Font& font, int ppi);
    std::size_t fontCount() const { return fonts_.size(); }

private:
    struct Key {
        FontDesc desc;
        int ppi;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const noexcept {
            return HashFontDesc(k.desc) * 31 + static_cast<std::size_t>(k.ppi);
        }
    };
    std::unordered_map<Key, std::unique_ptr<HeadlessFont>, KeyHash> fonts_;
};

int HeadlessTextWidth(const HeadlessFont& font, std::string_view text);
FitResult HeadlessFitText(const HeadlessFont& font, std::string_view text, int maxWidth);

// Metrics only: what layout runs with when nothing is drawn.
class HeadlessMetrics final : public TextMetrics {
public:
    explicit HeadlessMetrics(int ppi = 96, HeadlessFontSource* shared = nullptr);

    const Font& font(const FontDesc& desc) override { return fonts_.font(desc, ppi_); }
    int textWidth(const Font& font, std::string_view text) override;
    FitResult fitText(const Font& font, std::string_view text, int maxWidth) override;
    int pixelsPerInch() const override { return ppi_; }

private:
    int ppi_;
    std::unique_ptr<HeadlessFontSource> own_;
    HeadlessFontSource& fonts_;
};

// Keeps the pixels as given, alpha included; only a bitmap made for blending is blended
// by drawBlended, as on every backend.
class HeadlessBitmap final : public Bitmap {
public:
    explicit HeadlessBitmap(PixelBuffer pixels, bool keepsAlpha = false)
        : pixels_(std::move(pixels)), keepsAlpha_(keepsAlpha) {}
    Size size() const override { return pixels_.size(); }
    PixelBuffer toPixels() const override { return pixels_; }
    bool keepsAlpha() const override { return keepsAlpha_; }
    const PixelBuffer& pixels() const { return pixels_; }

private:
    PixelBuffer pixels_;
    bool keepsAlpha_;
};

class HeadlessBitmapFactory final : public BitmapFactory {
public:
    std::unique_ptr<Bitmap> createBitmap(const PixelBuffer& pixels) override {
        return std::make_unique<HeadlessBitmap>(pixels);
    }
    std::unique_ptr<Bitmap> createBlendBitmap(const PixelBuffer& pixels) override {
        return std::make_unique<HeadlessBitmap>(pixels, true);
    }
};

// The classic system colours (button face silver, window white, shadow gray, ...).
Color HeadlessSystemColor(SystemColor index);

// A canvas over a pixel buffer it owns. A measuring canvas has the size and clip of a
// device but no pixels: it measures and draws nothing, which is what a metafile recorder
// needs underneath.
class HeadlessCanvas final : public Canvas {
public:
    explicit HeadlessCanvas(Size size, DeviceCaps caps = {}, HeadlessFontSource* shared = nullptr,
                            Color background = colors::White);
    static std::unique_ptr<HeadlessCanvas> measuring(Size size, DeviceCaps caps = {},
                                                     HeadlessFontSource* shared = nullptr);

    PixelBuffer& pixels() { return pixels_; }
    const PixelBuffer& pixels() const { return pixels_; }
    const Palette* palette() const { return palette_; }

    const Font& font(const FontDesc& desc) override { return fonts_.font(desc, caps_.pixelsPerInchY); }
    int textWidth(const Font& font, std::string_view text) override;
    FitResult fitText(const Font& font, std::string_view text, int maxWidth) override;
    int pixelsPerInch() const override { return caps_.pixelsPerInchY; }

    DeviceCaps caps() const override { return caps_; }
    Color systemColor(SystemColor index) const override { return HeadlessSystemColor(index); }

    void drawText(Point at, std::string_view text, const Font& font, const TextDraw& how) override;
    void fillRect(const Rect& r, Color c) override;
    void fillRegion(const Region& region, Color c) override;
    void drawLine(Point from, Point to, const Pen& pen) override;
    void drawPolyline(std::span<const Point> points, const Pen& pen) override;
    void drawRectangle(const Rect& r, const Pen& pen, const Brush& brush) override;
    void drawPolygon(std::span<const Point> points, const Pen& pen, const Brush& brush, FillRule rule) override;
    void drawEllipse(const Rect& bounds, const Pen& pen, const Brush& brush) override;
    void pushClip(const Rect& r) override;
    void pushClip(const Region& region) override;
    void popClip() override;
    Rect clipBounds() const override;
    void setOrigin(Point logical) override { origin_ = logical; }
    Point origin() const override { return origin_; }
    void drawBitmap(const Bitmap& bitmap, const Rect& src, const Rect& dst, RasterOp op) override;
    void drawMasked(const Bitmap& image, const Bitmap& mask, const Rect& src, const Rect& dst) override;
    // Blends on a screen-like canvas; a printing one (caps().printing) cuts at half opacity,
    // as the platform's printers and metafile pages do.
    void drawBlended(const Bitmap& image, const Rect& src, const Rect& dst) override;
    const Palette* selectPalette(const Palette* palette) override { return std::exchange(palette_, palette); }

private:
    const HeadlessFont& own(const Font& font) { return fonts_.adopt(font, caps_.pixelsPerInchY); }
    Pixel pixelOf(Color c) const { return PixelFromColor(resolve(c)); }
    Rect toDevice(const Rect& r) const { return r.offset(-origin_.x, -origin_.y); }
    void plot(int x, int y, Pixel p);         // device coordinates, clipped
    void fillDevice(const Rect& r, Pixel p);  // device coordinates, clipped
    void strokeSegment(Point a, Point b, const Pen& pen, bool lastPoint, int& dashPhase);
    enum class AlphaUse : std::uint8_t { Ignore, Blend, Cut };
    void blit(const PixelBuffer& image, const PixelBuffer* mask, const Rect& src, const Rect& dst, RasterOp op,
              AlphaUse alpha = AlphaUse::Ignore);

    struct MeasuringTag {};
    HeadlessCanvas(MeasuringTag, Size size, DeviceCaps caps, HeadlessFontSource* shared);

    DeviceCaps caps_;
    Rect deviceBounds_;
    std::unique_ptr<HeadlessFontSource> own_;
    HeadlessFontSource& fonts_;
    PixelBuffer pixels_;
    Point origin_;
    std::vector<Region> clips_;  // device coordinates; the back is in force
    const Palette* palette_ = nullptr;
};

}  // namespace qv::gfx
