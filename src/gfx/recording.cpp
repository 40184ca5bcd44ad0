/*
 * Records drawing calls as display entries, and can print them as text or play them onto another
 * canvas. RecordingCanvas stores a call first and then forwards it unchanged to its target,
 * keeping its own copies of pictures, palettes and metafiles so that the list does not depend on
 * the caller's objects. DisplayList::replay scales the stored logical coordinates from the page
 * frame to a destination rectangle. The metafile recorder puts a RecordingCanvas over a measuring
 * canvas, and finish() turns the list into a metafile that the factory can hand out again by path.
 */
#include "gfx/recording.h"

#include <cstdio>
#include <stdexcept>

#include "base/muldiv.h"

namespace qv::gfx {

namespace {

std::string Num(int v) { return std::to_string(v); }
std::string PointText(Point p) { return Num(p.x) + "," + Num(p.y); }
std::string RectText(const Rect& r) {
    return Num(r.left) + "," + Num(r.top) + "," + Num(r.right) + "," + Num(r.bottom);
}
std::string SizeText(Size s) { return Num(s.width) + "x" + Num(s.height); }

// The result is printable ASCII on one line: quotes and backslashes get a backslash, and other
// bytes outside 32..126 become hex, so a line feed reads \x0A.
std::string Quoted(std::string_view s) {
    std::string out = "\"";
    for (char ch : s) {
        // Without the cast a high byte could be negative, and %02X would then print it
        // sign-extended to more than two digits.
        auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 32 || c >= 127) {
            // Room for the backslash, the x, two digits and the terminator.
            char buf[5];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

const char* PenStyleName(PenStyle s) {
    switch (s) {
        case PenStyle::Solid: return "solid";
        case PenStyle::Dash: return "dash";
        case PenStyle::Dot: return "dot";
        case PenStyle::DashDot: return "dashdot";
        case PenStyle::DashDotDot: return "dashdotdot";
        case PenStyle::Null: return "null";
        case PenStyle::InsideFrame: return "insideframe";
    }
    return "?";
}

const char* RopName(RasterOp op) {
    switch (op) {
        case RasterOp::Copy: return "copy";
        case RasterOp::And: return "and";
        case RasterOp::Or: return "or";
        case RasterOp::Xor: return "xor";
    }
    return "?";
}

// An invisible pen prints the same whatever its colour, width or style.
std::string PenText(const Pen& p) {
    if (!p.visible()) return "pen none";
    return "pen " + DumpColor(p.color) + "/" + Num(p.width) + "/" + PenStyleName(p.style);
}
std::string BrushText(const Brush& b) { return b.clear ? "brush none" : "brush " + DumpColor(b.color); }

// Each point is followed by a space, so callers can append the pen text directly: "0,0 10,5 pen
// none".
std::string PointsText(const std::vector<Point>& pts) {
    std::string s;
    for (const Point& p : pts) s += PointText(p) + " ";
    return s;
}

// Two rectangles print as "[0,0,10,10 20,0,30,10]", an empty region as "[]".
std::string RegionText(const Region& r) {
    std::string s = "[";
    for (std::size_t i = 0; i < r.rects().size(); ++i) {
        if (i) s += ' ';
        s += RectText(r.rects()[i]);
    }
    return s + "]";
}

}  // namespace

// A system colour is printed by its index and not by its channels, so the text does not depend on
// what that colour currently looks like. A palette-relative red reads "pal#FF0000".
std::string DumpColor(Color c) {
    if (IsSystemColor(c)) return "sys" + Num(SystemColorIndex(c));
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", RedOf(c), GreenOf(c), BlueOf(c));
    return (IsPaletteRelative(c) ? "pal" : "") + std::string(buf);
}

// A positive pixel size takes precedence over points. Arial at 12 points in bold italic reads
// "Arial/12pt/bi", and "-" stands for no style. Charset and pitch are added only when they differ
// from the usual, which keeps ordinary lines short.
std::string DumpFont(const FontDesc& d) {
    std::string s = d.face + "/" + (d.pixels > 0 ? Num(d.pixels) + "px" : Num(d.points) + "pt") + "/";
    std::string style;
    if (d.bold()) style += 'b';
    if (d.italic()) style += 'i';
    if (d.underline()) style += 'u';
    if (d.strikeOut()) style += 's';
    s += style.empty() ? "-" : style;
    if (d.charset != DefaultCharset) s += "/cs" + Num(d.charset);
    if (d.pitch == FontPitch::Fixed) s += "/fixed";
    if (d.pitch == FontPitch::Variable) s += "/variable";
    return s;
}

// Reads just the fields that belong to the entry's op; the others hold defaults. Bitmap, masked
// and blended entries must have an image and played ones a metafile, as these are dereferenced
// without a test, while a missing first point makes at(0) throw std::out_of_range.
std::string DumpEntry(const DisplayEntry& e) {
    switch (e.op) {
        case DisplayOp::Text: {
            std::string s = "text " + PointText(e.points.at(0)) +
                            (e.textDraw.anchor == TextAnchor::Baseline ? " baseline " : " top ") + Quoted(e.text) +
                            " " + DumpFont(e.font) + " " + DumpColor(e.textDraw.color);
            // Background and clip are optional and leave no trace in the line when absent.
            if (e.textDraw.background) s += " on " + DumpColor(*e.textDraw.background);
            if (e.textDraw.clip) s += " clip " + RectText(*e.textDraw.clip);
            return s;
        }
        case DisplayOp::FillRect: return "fill " + RectText(e.rect) + " " + DumpColor(e.color);
        case DisplayOp::FillRegion: return "region " + RegionText(e.region) + " " + DumpColor(e.color);
        case DisplayOp::Line: return "line " + PointsText(e.points) + PenText(e.pen);
        case DisplayOp::Polyline: return "polyline " + PointsText(e.points) + PenText(e.pen);
        case DisplayOp::Rectangle:
            return "rectangle " + RectText(e.rect) + " " + PenText(e.pen) + " " + BrushText(e.brush);
        case DisplayOp::Polygon:
            return "polygon " + PointsText(e.points) + PenText(e.pen) + " " + BrushText(e.brush) +
                   (e.rule == FillRule::Winding ? " winding" : " alternate");
        case DisplayOp::Ellipse:
            return "ellipse " + RectText(e.rect) + " " + PenText(e.pen) + " " + BrushText(e.brush);
        case DisplayOp::PushClipRect: return "clip " + RectText(e.rect);
        case DisplayOp::PushClipRegion: return "clip " + RegionText(e.region);
        case DisplayOp::PopClip: return "unclip";
        case DisplayOp::SetOrigin: return "origin " + PointText(e.points.at(0));
        case DisplayOp::Bitmap:
            return "bitmap " + SizeText(e.image->size()) + " " + RectText(e.source) + " -> " + RectText(e.rect) +
                   " " + RopName(e.rop);
        case DisplayOp::Masked:
            return "masked " + SizeText(e.image->size()) + " " + RectText(e.source) + " -> " + RectText(e.rect);
        case DisplayOp::Blended:
            // "opaque" marks a picture that does not keep its alpha, a difference the sizes and
            // rectangles would not show.
            return std::string(e.image->keepsAlpha() ? "blended " : "blended opaque ") + SizeText(e.image->size()) +
                   " " + RectText(e.source) + " -> " + RectText(e.rect);
        case DisplayOp::SelectPalette:
            // A null palette is a valid entry: it records that the palette was deselected.
            return e.palette ? "palette " + Num(static_cast<int>(e.palette->entries.size())) : "palette none";
        case DisplayOp::PlayMetafile:
            return "play " + SizeText(e.metafile->frameSize()) + " " + Quoted(e.metafile->creator()) + " " +
                   Quoted(e.metafile->description()) + " -> " + RectText(e.rect);
    }
    return "?";
}

// Every entry ends in a newline, the last one included; an empty list gives an empty string.
std::string DisplayList::dump() const {
    std::string s;
    for (const DisplayEntry& e : entries_) s += DumpEntry(e) + "\n";
    return s;
}

namespace {

// Maps recorded logical coordinates onto the destination rectangle.
struct Mapping {
    // The size the page was recorded at. Both sides must be above zero because they are divisors
    // below; replay checks this before building a Mapping.
    Size frame;
    Rect dst;
    // Logical point that lands on the top-left of dst. It starts at zero and moves with each
    // SetOrigin entry during replay.
    Point origin;
    // With a frame 1000 wide, dst.left 50, dst width 200 and origin.x 100, the value 500 becomes
    // 50 + 400 * 200 / 1000 = 130.
    int x(int v) const { return dst.left + MulDiv(v - origin.x, dst.width(), frame.width); }
    int y(int v) const { return dst.top + MulDiv(v - origin.y, dst.height(), frame.height); }
    Point point(Point p) const { return {x(p.x), y(p.y)}; }
    // Edges are mapped one by one instead of mapping a size, so rectangles that share an edge
    // still share it after scaling.
    Rect rect(const Rect& r) const { return {x(r.left), y(r.top), x(r.right), y(r.bottom)}; }
    // Used for pen widths, which follow the horizontal scale only. Zero and negative widths pass
    // through unchanged, and a positive one never shrinks below a pixel, so thin lines do not
    // vanish on a small target.
    int length(int v) const { return v <= 0 ? v : std::max(1, MulDiv(v, dst.width(), frame.width)); }
    // Used for the em of text, which follows the vertical scale and is kept at one pixel or more.
    int height(int v) const { return std::max(1, MulDiv(v, dst.height(), frame.height)); }
    // Pieces are mapped separately and united again, because scaling down can make them overlap or
    // touch.
    Region region(const Region& r) const {
        Region out;
        for (const Rect& piece : r.rects()) out.unite(rect(piece));
        return out;
    }
    std::vector<Point> points(const std::vector<Point>& pts) const {
        std::vector<Point> out;
        out.reserve(pts.size());
        for (const Point& p : pts) out.push_back(point(p));
        return out;
    }
    Pen pen(Pen p) const {
        p.width = length(p.width);
        return p;
    }
};

}  // namespace

// Plays the entries in order, since clips, origin and palette affect those that follow. A frame
// without area or an empty destination draws nothing, which also keeps the mapping from dividing
// by zero.
void DisplayList::replay(Canvas& target, Size frame, const Rect& dst) const {
    if (frame.width <= 0 || frame.height <= 0 || dst.empty()) return;
    Mapping map{frame, dst, {}};
    // Counts only the clips pushed by this list, so that pops can be matched against them.
    int clipDepth = 0;
    bool paletteChanged = false;
    // Null is also a legitimate previous palette, hence the separate flag saying whether there is
    // anything to restore.
    const Palette* previousPalette = nullptr;
    for (const DisplayEntry& e : entries_) {
        switch (e.op) {
            case DisplayOp::Text: {
                FontDesc scaled = e.font;
                // The em measured while recording is scaled, not the point size, so the text keeps
                // its proportion to the page whatever the target's resolution.
                scaled.pixels = map.height(e.fontEm);
                TextDraw how = e.textDraw;
                // The text's own clip is in logical coordinates like its position and must be
                // mapped with it.
                if (how.clip) how.clip = map.rect(*how.clip);
                target.drawText(map.point(e.points.at(0)), e.text, target.font(scaled), how);
                break;
            }
            case DisplayOp::FillRect: target.fillRect(map.rect(e.rect), e.color); break;
            case DisplayOp::FillRegion: target.fillRegion(map.region(e.region), e.color); break;
            case DisplayOp::Line:
                target.drawLine(map.point(e.points.at(0)), map.point(e.points.at(1)), map.pen(e.pen));
                break;
            case DisplayOp::Polyline: target.drawPolyline(map.points(e.points), map.pen(e.pen)); break;
            case DisplayOp::Rectangle: target.drawRectangle(map.rect(e.rect), map.pen(e.pen), e.brush); break;
            case DisplayOp::Polygon: target.drawPolygon(map.points(e.points), map.pen(e.pen), e.brush, e.rule); break;
            case DisplayOp::Ellipse: target.drawEllipse(map.rect(e.rect), map.pen(e.pen), e.brush); break;
            case DisplayOp::PushClipRect:
                target.pushClip(map.rect(e.rect));
                ++clipDepth;
                break;
            case DisplayOp::PushClipRegion:
                target.pushClip(map.region(e.region));
                ++clipDepth;
                break;
            case DisplayOp::PopClip:
                // A pop without a matching push in this list is dropped; passing it on would
                // remove a clip that belongs to the caller.
                if (clipDepth > 0) {
                    target.popClip();
                    --clipDepth;
                }
                break;
            // The origin is not sent to the target: coordinates are already converted when they
            // reach it, so it only changes the mapping of later entries.
            case DisplayOp::SetOrigin: map.origin = e.points.at(0); break;
            // The source rectangle counts pixels inside the picture and stays unscaled; only the
            // destination is mapped.
            case DisplayOp::Bitmap: target.drawBitmap(*e.image, e.source, map.rect(e.rect), e.rop); break;
            case DisplayOp::Masked: target.drawMasked(*e.image, *e.mask, e.source, map.rect(e.rect)); break;
            case DisplayOp::Blended: target.drawBlended(*e.image, e.source, map.rect(e.rect)); break;
            case DisplayOp::SelectPalette: {
                const Palette* old = target.selectPalette(e.palette.get());
                // Only the first selection returns the palette the target had before the replay.
                // Later ones return palettes from this list.
                if (!paletteChanged) previousPalette = old;
                paletteChanged = true;
                break;
            }
            case DisplayOp::PlayMetafile: target.playMetafile(*e.metafile, map.rect(e.rect)); break;
        }
    }
    // A page leaves the target as it found it.
    while (clipDepth-- > 0) target.popClip();
    // Also keeps the target from staying on a palette that is owned by the list.
    if (paletteChanged) target.selectPalette(previousPalette);
}

// Position and clip are stored in logical coordinates, as given; scaling is left to replay.
void RecordingCanvas::drawText(Point at, std::string_view text, const Font& font, const TextDraw& how) {
    DisplayEntry e;
    e.op = DisplayOp::Text;
    e.points = {at};
    // The view only borrows its characters, so the entry needs a string of its own.
    e.text = std::string(text);
    e.font = font.desc();
    // Height less internal leading is the em in pixels, kept next to the description because that
    // may give its size in points.
    e.fontEm = font.metrics().height - font.metrics().internalLeading;
    e.textDraw = how;
    list_.add(std::move(e));
    target_.drawText(at, text, font, how);
}

void RecordingCanvas::fillRect(const Rect& r, Color c) {
    DisplayEntry e;
    e.op = DisplayOp::FillRect;
    e.rect = r;
    e.color = c;
    list_.add(std::move(e));
    target_.fillRect(r, c);
}

void RecordingCanvas::fillRegion(const Region& region, Color c) {
    DisplayEntry e;
    e.op = DisplayOp::FillRegion;
    e.region = region;
    e.color = c;
    list_.add(std::move(e));
    target_.fillRegion(region, c);
}

void RecordingCanvas::drawLine(Point from, Point to, const Pen& pen) {
    DisplayEntry e;
    e.op = DisplayOp::Line;
    // Replay reads the start from index 0 and the end from index 1.
    e.points = {from, to};
    e.pen = pen;
    list_.add(std::move(e));
    target_.drawLine(from, to, pen);
}

void RecordingCanvas::drawPolyline(std::span<const Point> points, const Pen& pen) {
    DisplayEntry e;
    e.op = DisplayOp::Polyline;
    // A span does not own its points, so they are copied into the entry.
    e.points.assign(points.begin(), points.end());
    e.pen = pen;
    list_.add(std::move(e));
    target_.drawPolyline(points, pen);
}

void RecordingCanvas::drawRectangle(const Rect& r, const Pen& pen, const Brush& brush) {
    DisplayEntry e;
    e.op = DisplayOp::Rectangle;
    e.rect = r;
    e.pen = pen;
    e.brush = brush;
    list_.add(std::move(e));
    target_.drawRectangle(r, pen, brush);
}

void RecordingCanvas::drawPolygon(std::span<const Point> points, const Pen& pen, const Brush& brush, FillRule rule) {
    DisplayEntry e;
    e.op = DisplayOp::Polygon;
    e.points.assign(points.begin(), points.end());
    e.pen = pen;
    e.brush = brush;
    // The fill rule decides which parts of a self-crossing outline are filled, so replay needs it
    // as well as the points.
    e.rule = rule;
    list_.add(std::move(e));
    target_.drawPolygon(points, pen, brush, rule);
}

void RecordingCanvas::drawEllipse(const Rect& bounds, const Pen& pen, const Brush& brush) {
    DisplayEntry e;
    e.op = DisplayOp::Ellipse;
    e.rect = bounds;
    e.pen = pen;
    e.brush = brush;
    list_.add(std::move(e));
    target_.drawEllipse(bounds, pen, brush);
}

// Rectangles and regions get different ops, but one kind of PopClip entry undoes either.
void RecordingCanvas::pushClip(const Rect& r) {
    DisplayEntry e;
    e.op = DisplayOp::PushClipRect;
    e.rect = r;
    list_.add(std::move(e));
    target_.pushClip(r);
}

void RecordingCanvas::pushClip(const Region& region) {
    DisplayEntry e;
    e.op = DisplayOp::PushClipRegion;
    e.region = region;
    list_.add(std::move(e));
    target_.pushClip(region);
}

// Recorded even when no push came before it; replay is where unmatched pops are sorted out.
void RecordingCanvas::popClip() {
    DisplayEntry e;
    e.op = DisplayOp::PopClip;
    list_.add(std::move(e));
    target_.popClip();
}

// Stored as the entry's single point. Entries recorded earlier are not adjusted, so the position
// of this one in the list matters.
void RecordingCanvas::setOrigin(Point logical) {
    DisplayEntry e;
    e.op = DisplayOp::SetOrigin;
    e.points = {logical};
    list_.add(std::move(e));
    target_.setOrigin(logical);
}

namespace {
// Gives the entry a bitmap object of its own, so the caller may change or destroy the original
// afterwards. A headless bitmap offers its pixels directly; another kind is converted through
// toPixels(). The alpha flag goes along because dumps and blending depend on it.
std::shared_ptr<const HeadlessBitmap> Keep(const Bitmap& b) {
    if (auto* h = dynamic_cast<const HeadlessBitmap*>(&b))
        return std::make_shared<HeadlessBitmap>(h->pixels(), h->keepsAlpha());
    return std::make_shared<HeadlessBitmap>(b.toPixels(), b.keepsAlpha());
}
}  // namespace

void RecordingCanvas::drawBitmap(const Bitmap& bitmap, const Rect& src, const Rect& dst, RasterOp op) {
    DisplayEntry e;
    e.op = DisplayOp::Bitmap;
    // A new bitmap is made for each call, so drawing the same picture twice stores it twice.
    e.image = Keep(bitmap);
    e.source = src;
    e.rect = dst;
    e.rop = op;
    list_.add(std::move(e));
    target_.drawBitmap(bitmap, src, dst, op);
}

void RecordingCanvas::drawMasked(const Bitmap& image, const Bitmap& mask, const Rect& src, const Rect& dst) {
    DisplayEntry e;
    e.op = DisplayOp::Masked;
    e.image = Keep(image);
    // The mask is kept as well as the image, since replay draws with both.
    e.mask = Keep(mask);
    e.source = src;
    e.rect = dst;
    list_.add(std::move(e));
    target_.drawMasked(image, mask, src, dst);
}

void RecordingCanvas::drawBlended(const Bitmap& image, const Rect& src, const Rect& dst) {
    DisplayEntry e;
    e.op = DisplayOp::Blended;
    e.image = Keep(image);
    e.source = src;
    e.rect = dst;
    list_.add(std::move(e));
    target_.drawBlended(image, src, dst);
}

// The entry gets a copy of the palette, or an empty pointer for null, which replay passes on as
// null. The return value is the target's previous palette, so callers can restore it as they would
// without a recorder.
const Palette* RecordingCanvas::selectPalette(const Palette* palette) {
    DisplayEntry e;
    e.op = DisplayOp::SelectPalette;
    if (palette) e.palette = std::make_shared<Palette>(*palette);
    list_.add(std::move(e));
    return target_.selectPalette(palette);
}

void RecordingCanvas::playMetafile(const Metafile& metafile, const Rect& dst) {
    DisplayEntry e;
    e.op = DisplayOp::PlayMetafile;
    // The inner metafile stays a single entry; its own drawing calls are not unpacked into this
    // list.
    e.metafile = metafile.clone();
    e.rect = dst;
    list_.add(std::move(e));
    target_.playMetafile(metafile, dst);
}

// A page being recorded: a measuring canvas of the frame's size under a recorder.
class HeadlessMetafileRecorder final : public MetafileRecorder {
public:
    // recorder_ draws onto *device_, so device_ must be declared, and thus initialised, before it;
    // on destruction the recorder then goes first. The factory is held by reference and has to
    // outlive this object.
    HeadlessMetafileRecorder(HeadlessMetafileFactory& factory, Size frame, std::string creator,
                             std::string description, std::string path)
        : factory_(factory),
          frame_(frame),
          creator_(std::move(creator)),
          description_(std::move(description)),
          path_(std::move(path)),
          device_(HeadlessCanvas::measuring(frame, MetafileCaps(factory.ppi_), &factory.fonts_)),
          recorder_(std::make_unique<RecordingCanvas>(*device_)) {}

    Canvas& canvas() override {
        if (!recorder_) throw std::logic_error("metafile page already finished");
        return *recorder_;
    }

    // Works once: the list is moved into a shared, constant one, and dropping the recorder makes
    // later calls to finish() or canvas() throw std::logic_error. References obtained from
    // canvas() are dangling from then on.
    std::unique_ptr<Metafile> finish() override {
        if (!recorder_) throw std::logic_error("metafile page already finished");
        auto list = std::make_shared<const DisplayList>(recorder_->takeList());
        recorder_.reset();
        auto page = std::make_shared<const HeadlessMetafile>(list, frame_, creator_, description_);
        // A page recorded under the same path replaces the earlier one. With an empty path the
        // factory keeps nothing and the returned clone is the caller's only copy.
        if (!path_.empty()) factory_.pages_[path_] = page;
        return page->clone();
    }

private:
    // Both axes get the factory's resolution; the remaining capabilities keep their defaults.
    static DeviceCaps MetafileCaps(int ppi) {
        DeviceCaps caps;
        caps.pixelsPerInchX = caps.pixelsPerInchY = ppi;
        return caps;
    }

    HeadlessMetafileFactory& factory_;
    Size frame_;
    std::string creator_, description_, path_;
    std::unique_ptr<HeadlessCanvas> device_;
    // Null once the page is finished, which is the state canvas() and finish() test.
    std::unique_ptr<RecordingCanvas> recorder_;
};

// A resolution of zero or less becomes 96. Without a shared font source the factory creates its
// own, and own_ must be initialised before fonts_ can refer to it.
HeadlessMetafileFactory::HeadlessMetafileFactory(int ppi, HeadlessFontSource* shared)
    : ppi_(ppi > 0 ? ppi : 96),
      own_(shared ? nullptr : std::make_unique<HeadlessFontSource>()),
      fonts_(shared ? *shared : *own_) {}

std::unique_ptr<MetafileRecorder> HeadlessMetafileFactory::record(Size frame, std::string_view creator,
                                                                  std::string_view description,
                                                                  const std::string& path) {
    // Creator and description arrive as views and are turned into strings here, because the
    // recorder outlives this call.
    return std::make_unique<HeadlessMetafileRecorder>(*this, frame, std::string(creator), std::string(description),
                                                      path);
}

// Looks only among pages finished by this factory, not on disk, and returns null for an unknown
// path. The caller gets a clone, so the stored page can be loaded again.
std::unique_ptr<Metafile> HeadlessMetafileFactory::load(const std::string& path) {
    auto it = pages_.find(path);
    if (it == pages_.end()) return nullptr;
    return it->second->clone();
}

}  // namespace qv::gfx
