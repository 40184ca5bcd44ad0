// Display lists: every canvas call kept as an entry, with a compact one-line text form
// per entry that tests compare.
//
// RecordingCanvas records each call and passes it on to the canvas it wraps (a headless
// canvas, or a GDI canvas in a Wine test), so measuring and pixels come from the wrapped
// device while the list shows what painting asked for. Bitmaps and metafiles drawn are
// copied into the entry, so a list can be replayed after its sources are gone.
//
// The headless backend keeps metafiles as display lists: a HeadlessMetafileFactory
// records pages and keeps those given a name in memory, where load() finds them again.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gfx/canvas.h"
#include "gfx/headless.h"

namespace qv::gfx {

enum class DisplayOp : std::uint8_t {
    Text,
    FillRect,
    FillRegion,
    Line,
    Polyline,
    Rectangle,
    Polygon,
    Ellipse,
    PushClipRect,
    PushClipRegion,
    PopClip,
    SetOrigin,
    Bitmap,
    Masked,
    SelectPalette,
    PlayMetafile,
    Blended,
};

struct DisplayEntry {
    DisplayOp op = DisplayOp::FillRect;
    std::vector<Point> points;  // text origin, line ends, polyline/polygon points, origin
    Rect rect;                  // rectangles, clip, bitmap and metafile destination
    Rect source;                // bitmap source
    Color color = 0;            // fills
    std::string text;
    FontDesc font;
    int fontEm = 0;  // the realised font's em height, for scaled replay
    TextDraw textDraw;
    Pen pen;
    Brush brush;
    FillRule rule = FillRule::Alternate;
    RasterOp rop = RasterOp::Copy;
    Region region;
    std::shared_ptr<const HeadlessBitmap> image, mask;
    std::shared_ptr<const Palette> palette;  // null: no palette selected
    std::shared_ptr<const Metafile> metafile;
};

std::string DumpEntry(const DisplayEntry& entry);
std::string DumpColor(Color c);
std::string DumpFont(const FontDesc& desc);

class DisplayList {
public:
    void add(DisplayEntry e) { entries_.push_back(std::move(e)); }
    const std::vector<DisplayEntry>& entries() const { return entries_; }
    std::size_t size() const { return entries_.size(); }
    void clear() { entries_.clear(); }
    // One line per entry, each ending in a newline.
    std::string dump() const;
    // Draws the list onto target, mapping the frame (in recorded logical pixels, after
    // the recorded origin) onto dst; fonts, pens and lengths scale with it.
    void replay(Canvas& target, Size frame, const Rect& dst) const;

private:
    std::vector<DisplayEntry> entries_;
};

class RecordingCanvas final : public Canvas {
public:
    explicit RecordingCanvas(Canvas& target) : target_(target) {}

    const DisplayList& list() const { return list_; }
    DisplayList takeList() { return std::exchange(list_, {}); }
    std::string dump() const { return list_.dump(); }
    void clear() { list_.clear(); }

    const Font& font(const FontDesc& desc) override { return target_.font(desc); }
    int textWidth(const Font& font, std::string_view text) override { return target_.textWidth(font, text); }
    FitResult fitText(const Font& font, std::string_view text, int maxWidth) override {
        return target_.fitText(font, text, maxWidth);
    }
    int pixelsPerInch() const override { return target_.pixelsPerInch(); }
    DeviceCaps caps() const override { return target_.caps(); }
    Color systemColor(SystemColor index) const override { return target_.systemColor(index); }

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
    Rect clipBounds() const override { return target_.clipBounds(); }
    void setOrigin(Point logical) override;
    Point origin() const override { return target_.origin(); }
    void drawBitmap(const Bitmap& bitmap, const Rect& src, const Rect& dst, RasterOp op) override;
    void drawMasked(const Bitmap& image, const Bitmap& mask, const Rect& src, const Rect& dst) override;
    void drawBlended(const Bitmap& image, const Rect& src, const Rect& dst) override;
    const Palette* selectPalette(const Palette* palette) override;
    void playMetafile(const Metafile& metafile, const Rect& dst) override;

private:
    Canvas& target_;
    DisplayList list_;
};

class HeadlessMetafile final : public Metafile {
public:
    HeadlessMetafile(std::shared_ptr<const DisplayList> list, Size frame, std::string creator,
                     std::string description)
        : list_(std::move(list)), frame_(frame), creator_(std::move(creator)), description_(std::move(description)) {}

    Size frameSize() const override { return frame_; }
    const std::string& creator() const override { return creator_; }
    const std::string& description() const override { return description_; }
    void playInto(Canvas& target, const Rect& dst) const override { list_->replay(target, frame_, dst); }
    std::unique_ptr<Metafile> clone() const override {
        return std::make_unique<HeadlessMetafile>(list_, frame_, creator_, description_);
    }
    const DisplayList& list() const { return *list_; }

private:
    std::shared_ptr<const DisplayList> list_;
    Size frame_;
    std::string creator_;
    std::string description_;
};

class HeadlessMetafileFactory final : public MetafileFactory {
public:
    // ppi: the reference device's pixels per inch (the screen's).
    explicit HeadlessMetafileFactory(int ppi = 96, HeadlessFontSource* shared = nullptr);

    std::unique_ptr<MetafileRecorder> record(Size frame, std::string_view creator, std::string_view description,
                                             const std::string& path) override;
    std::unique_ptr<Metafile> load(const std::string& path) override;
    bool exists(const std::string& path) const { return pages_.count(path) != 0; }
    bool remove(const std::string& path) { return pages_.erase(path) != 0; }
    std::size_t pageCount() const { return pages_.size(); }

private:
    friend class HeadlessMetafileRecorder;
    int ppi_;
    std::unique_ptr<HeadlessFontSource> own_;
    HeadlessFontSource& fonts_;
    std::map<std::string, std::shared_ptr<const HeadlessMetafile>> pages_;
};

}  // namespace qv::gfx
