/*
 * Lays a document out and writes its sections as indented text, optionally with the positions the
 * layout gave them. DumpModel writes the document-wide settings, then lets a Dumper walk the
 * section tree, and appends the forms. The walk is recursive: a cell's sections are written one by
 * one, and a table writes its caption and cells through the same path, one level deeper and with a
 * new left edge. All of it goes to one stream in document order, so a line begun in one method may
 * be finished in another.
 */
#include "model_dump.h"

#include "dump_format.h"
#include "forms_dump.h"
#include "html/layout/image_obj.h"
#include "html/layout/tables.h"

#include <map>
#include <sstream>
#include <vector>

namespace qv::html::testing {

namespace {

const char* JustName(int j) { return j == 1 ? "left" : j == 2 ? "center" : j == 3 ? "right" : "?"; }

// Holds references to the document and its metrics, so it must not outlive them. The stream is
// public so that DumpModel can write before and after the walk.
class Dumper {
public:
    Dumper(TSectionList& doc, const TNameList& names, bool geometry)
        : doc_(doc), metrics_(doc.Screen), geometry_(geometry) {
        // Turns the list from name to section into one from section to names, since the walk meets
        // sections and several names may share one.
        for (const auto& [name, section] : names) anchors_[section].push_back(name);
    }

    // x: the document X of the cell's content left (geometry only).
    void Cell(const TCell& cell, int depth, int x) {
        // The x is only passed down for the geometry lines; the sections' text does not depend on
        // it.
        for (const auto& s : cell) Section(*s, depth, x);
    }

    std::ostringstream out;

private:
    void Indent(int depth) { out << IndentOf(depth); }

    // Writes only what differs from the document's defaults, so a plain run is "{}" and a bold
    // link is {b href="a"}.
    std::string RunText(const TRun& run) {
        const TMyFont& f = run.Font();
        std::vector<std::string> parts;
        const std::uint8_t st = f.Style();
        if (st & kEmphasisBold) parts.push_back("b");
        if (st & kEmphasisItalic) parts.push_back("i");
        if (st & kEmphasisUnderline) parts.push_back("u");
        if (st & kEmphasisStrikeOut) parts.push_back("s");
        if (f.NominalSize() != kBodyNominalSize) {
            std::string n = "n";
            n += std::to_string(f.NominalSize());
            parts.push_back(n);
        }
        if (f.FixedPitch()) parts.push_back("pre");
        // A fixed-pitch run is compared with the document's preformatted font and any other with
        // its body font; with a single default, ordinary preformatted text would report a face on
        // every run.
        if (f.Name() != (f.FixedPitch() ? doc_.PreFontName : doc_.FontName)) {
            std::string face = "face=";
            face += f.Name();
            parts.push_back(face);
        }
        // The mask leaves out the top byte, so colours differing only in flag bits count as equal.
        if ((f.Color() & 0xFFFFFF) != (doc_.FontColor & 0xFFFFFF)) parts.push_back(Colour(f.Color()));
        if (run.Shift == kShiftSubscript) parts.push_back("sub");
        if (run.Shift == kShiftSuperscript) parts.push_back("sup");
        if (!run.Link().Url.empty()) parts.push_back("href=" + Quoted(run.Link().Url));
        if (!run.Link().Target.empty()) parts.push_back("target=" + Quoted(run.Link().Target));
        std::string s = "{";
        for (std::size_t i = 0; i < parts.size(); ++i) s += (i ? " " : "") + parts[i];
        return s + "}";
    }

    // Like RunText, this leaves out defaults: bottom placement and a side space of 5 are not
    // written. A negative asked size means none was given, while 0 is written; a width of 50 with
    // the percent flag becomes width=50%.
    std::string ImageText(const InlineImage& image) {
        std::string s = "<img";
        if (auto* p = dynamic_cast<const TImageObj*>(&image)) {
            if (!p->Source.empty()) s += " src=" + Quoted(p->Source);
            if (!p->AltText.empty()) s += " alt=" + Quoted(p->AltText);
            if (p->AskWidth >= 0) s += " width=" + std::to_string(p->AskWidth) + (p->AskPercent ? "%" : "");
            if (p->AskHeight >= 0) s += " height=" + std::to_string(p->AskHeight);
            if (p->NoFrame) s += " noframe";
        }
        // Indexed by the placement's numeric value, so the order must follow the enum.
        static const char* const kPlacements[] = {"top", "middle", "bottom", "left", "right"};
        if (image.Placement != ImagePlacement::Bottom)
            s += std::string(" align=") + kPlacements[static_cast<int>(image.Placement)];
        if (image.SideSpace != 5) s += " hspace=" + std::to_string(image.SideSpace);
        if (image.ServerMap) s += " ismap";
        return s + ">";
    }

    // The text of a block with its runs, images and (pre-formatted) line breaks.
    void Content(const TSection& s) {
        std::vector<int> breaks;
        // Only preformatted blocks show their breaks. Line starts of other blocks come from
        // wrapping and would change with the layout width. Counting starts at 1 because the first
        // line opens the block and is no break.
        if (s.IsPreformatted())
            for (std::size_t i = 1; i < s.Lines.size(); ++i) breaks.push_back(s.Lines[i].Start);
        std::size_t run = 0, brk = 0;
        std::string pending;
        // Characters collect in pending until something else has to be written; flushing first
        // keeps the text before it in its place.
        auto flush = [&] {
            if (!pending.empty()) out << Quoted(pending);
            pending.clear();
        };
        const int n = s.Length();
        // The loop goes one step past the last character so that a run or break placed at the very
        // end is still written; the check for i == n then stops it before any character is read.
        for (int i = 0; i <= n; ++i) {
            // Several runs can start at one position, hence a loop. For "ab" with a second, bold
            // run at 1 the output is {}"a"{b}"b". Both cursors only move forward, so runs and
            // breaks must be in ascending order: an entry behind i would hold up all those after
            // it.
            while (run < s.Fonts.Count() && s.Fonts[run].Pos == i) {
                flush();
                out << RunText(s.DocList->FontTable.Run(s.Fonts[run++]));
            }
            while (brk < breaks.size() && breaks[brk] == i) {
                flush();
                out << " / ";
                ++brk;
            }
            if (i == n) break;
            // Only images are replaced by a tag here. At a control's position the character from
            // the text is kept and quoted, unlike in LineText.
            if (const InlineImage* image = s.ImageAt(i)) {
                flush();
                out << ImageText(*image);
            } else {
                pending += s.Text[static_cast<std::size_t>(i)];
            }
        }
        flush();
    }

    // Writes the names after the section they belong to, at that section's own depth; a section
    // without names adds nothing.
    void Anchors(const TSectionBase& s, int depth) {
        auto it = anchors_.find(&s);
        if (it == anchors_.end()) return;
        for (const auto& name : it->second) {
            Indent(depth);
            out << "anchor " << name << "\n";
        }
    }

    void Section(const TSectionBase& s, int depth, int x) {
        // The indent is written for every kind of section, so the branches, Table included, must
        // start with their text and not indent again.
        Indent(depth);
        if (auto* t = dynamic_cast<const ThtmlTable*>(&s)) {
            Table(*t, depth, x);
            return;
        }
        if (auto* sec = dynamic_cast<const TSection*>(&s)) {
            // The list items are also TSection objects, so they are tested before the general
            // cases; a list item that is preformatted is written as a list item, not as "pre".
            if (auto* o = dynamic_cast<const TOListItem*>(sec)) {
                out << "ol L" << int{o->NestLevel} << " style=" << o->NumberStyle << " n=" << o->ItemNumber;
            } else if (dynamic_cast<const TDListItem*>(sec)) {
                out << "dl L" << int{sec->NestLevel};
            } else if (auto* u = dynamic_cast<const TUListItem*>(sec)) {
                out << "ul L" << int{u->NestLevel} << (u->NoBullet ? " plain" : " bullet");
            } else if (sec->IsPreformatted()) {
                out << "pre L" << int{sec->NestLevel};
            } else {
                out << "text L" << int{sec->NestLevel} << " " << JustName(sec->Justification);
            }
            if (sec->ClearSide) out << " clear=" << int(sec->ClearSide);
            out << ": ";
            Content(*sec);
            out << "\n";
            if (geometry_) BlockGeometry(*sec, depth + 1, x);
            // Called after the geometry lines, so that those directly follow their block.
            Anchors(s, depth);
            return;
        }
        if (dynamic_cast<const TParagraphSpace*>(&s)) {
            out << "gap\n";
        } else if (auto* h = dynamic_cast<const THeadingSpace*>(&s)) {
            out << "heading-gap " << h->HeadingLevel << "\n";
        } else if (auto* r = dynamic_cast<const THorzLine*>(&s)) {
            out << "rule size=" << r->Thickness << " width=" << r->Width << (r->Percent ? "%" : "");
            if (r->HasColor) out << " color=" << Colour(r->Color);
            out << "\n";
        } else if (dynamic_cast<const TPage*>(&s)) {
            out << "page\n";
        } else {
            out << "section?\n";
        }
        // Reached only by the simple sections; tables and text blocks have returned by now, having
        // written their own geometry and anchors.
        if (geometry_) At(s, depth + 1);
        Anchors(s, depth);
    }

    // ---- geometry ----

    void At(const TSectionBase& s, int depth, const std::string& extra = {}) {
        // The paint height is written only where it differs from the height the block takes up in
        // the layout.
        Indent(depth);
        out << "at y=" << s.TopY << " h=" << s.BlockHeight;
        if (s.PaintHeight != s.BlockHeight) out << " paint=" << s.PaintHeight;
        out << extra << "\n";
    }

    // A line's characters: text quoted, objects by kind.
    std::string LineText(const TSection& s, int start, int count) {
        std::string text, pending;
        auto flush = [&] {
            if (!pending.empty()) text += Quoted(pending);
            pending.clear();
        };
        // The second condition stops at the end of the text even if the line record reaches
        // further. A line with no characters comes out as a pair of quotes, so the column is never
        // blank.
        for (int i = start; i < start + count && i < s.Length(); ++i) {
            if (s.ImageAt(i)) {
                flush();
                text += "<img>";
            } else if (s.ControlAt(i)) {
                flush();
                text += "<control>";
            } else {
                pending += s.Text[static_cast<std::size_t>(i)];
            }
        }
        flush();
        return text.empty() ? "\"\"" : text;
    }

    // Writes the block's position, then its lines, then its images. Lines carry no y of their own
    // here: each starts where the advances before it end, so with TopY 100 and advances of 16 the
    // lines stand at 100, 116 and 132. The order of Lines therefore matters.
    void BlockGeometry(const TSection& s, int depth, int x) {
        std::string marker;
        if (auto* item = dynamic_cast<const TUListItem*>(&s); item && s.Marker != MarkerKind::None)
            marker = " marker=" + std::to_string(x + item->LeftAtTop);
        At(s, depth, marker);
        int y = s.TopY;
        for (const LineRec& line : s.Lines) {
            Indent(depth);
            // An empty line is given width 0 without being measured.
            const int width = line.Count > 0 ? s.RunWidth(metrics_, line.Start, line.Count, true) : 0;
            out << "line " << Box(x + line.LineLeft, y, width, line.Advance());
            if (line.GapAbove || line.GapBelow) out << " gaps=" << line.GapAbove << "/" << line.GapBelow;
            if (line.PaintHeight != line.Advance()) out << " paint=" << line.PaintHeight;
            out << " " << LineText(s, line.Start, line.Count) << "\n";
            y += line.Advance();
        }
        for (const auto& e : s.Images()) {
            const InlineImage& image = *e.Image;
            Indent(depth);
            // A floating image has its own x offset, while one in the text is placed by measuring
            // the line in front of it; both are relative to the block's left edge.
            if (image.Floating()) {
                out << "float " << (image.Placement == ImagePlacement::Left ? "left" : "right")
                    << " x=" << x + image.FloatX;
            } else {
                out << "image x=" << x + InlineX(s, e.Pos);
            }
            out << " " << image.BoxWidth << "x" << image.BoxHeight << "\n";
        }
    }

    // The layout X of an inline object: its line's left plus what stands before it.
    int InlineX(const TSection& s, int pos) {
        for (const LineRec& line : s.Lines)
            if (pos >= line.Start && pos < line.Start + line.Count) {
                // With a line starting at 10 and an object at 13, three characters are measured
                // and added to the line's left. An object that opens its line needs no measuring;
                // a position in no line gives 0.
                const int before = pos - line.Start;
                return line.LineLeft + (before > 0 ? s.RunWidth(metrics_, line.Start, before, false) : 0);
            }
        return 0;
    }

    // Continues the line that Section has already indented. Settings come first, then grid,
    // caption and rows, and last the table's anchors.
    void Table(const ThtmlTable& t, int depth, int x) {
        out << "table L" << t.NestLevel << " align=" << t.Align << (t.Floating ? " float" : "")
            << " border=" << (t.Bordered ? 1 : 0) << " pad=" << t.Padding << " spacing=" << t.Spacing;
        if (t.AskWidth) out << " width=" << t.AskWidth << (t.AskPercent ? "%" : "");
        if (t.HasBackground) out << " bg=" << Colour(t.BackgroundColor);
        out << "\n";
        const int gridX = x + t.GridX;
        // A caption on top pushes the grid down: with TopY 50 and a caption height of 18 the rows
        // start at 68. A bottom caption does not move it.
        const int gridTop = t.TopY + (t.CaptionOnTop ? t.CaptionHeight : 0);
        if (geometry_) {
            At(t, depth + 1);
            Indent(depth + 1);
            out << "grid " << Box(gridX, gridTop, t.GridWidth, t.GridHeight) << " columns";
            for (int w : t.ColWidths) out << " " << w;
            out << "\n";
        }
        // The caption cell may be null, so it is tested before use; an empty one is not written.
        if (t.CaptionCell() && !t.CaptionCell()->Empty()) {
            Indent(depth + 1);
            out << "caption " << (t.CaptionOnTop ? "top" : "bottom") << "\n";
            if (geometry_) {
                Indent(depth + 2);
                out << "box " << Box(x + t.Shift, t.CaptionCell()->TopY, t.OuterWidth, t.CaptionHeight) << "\n";
            }
            // The caption starts at the table's shift, not at the grid's left edge, which is
            // tracked separately.
            Cell(*t.CaptionCell(), depth + 2, x + t.Shift);
        }
        int rowTop = gridTop;
        for (const auto& row : t.Rows) {
            Indent(depth + 1);
            out << "row";
            if (row.HasBackground) out << " bg=" << Colour(row.BackgroundColor);
            out << "\n";
            if (geometry_) {
                Indent(depth + 2);
                out << "at y=" << rowTop << " h=" << row.RowHeight;
                if (row.SpanHeight != row.RowHeight) out << " span=" << row.SpanHeight;
                out << "\n";
            }
            int cx = gridX;
            for (std::size_t c = 0; c < row.Count(); ++c) {
                const TCellObj& slot = row[c];
                Indent(depth + 2);
                // A slot without a cell gets a line of its own, so the slots written for a row
                // still match its columns.
                if (!slot.Cell) {
                    out << "span-slot\n";
                } else {
                    out << "cell valign=" << slot.VAlign;
                    if (slot.ColSpan != 1) out << " colspan=" << slot.ColSpan;
                    if (slot.RowSpan != 1) out << " rowspan=" << slot.RowSpan;
                    if (slot.AskWidth) out << " width=" << slot.AskWidth << (slot.AskPercent ? "%" : "");
                    if (slot.Cell->HasBackground) out << " bg=" << Colour(slot.Cell->BackgroundColor);
                    out << "\n";
                    // The cell's sections start inside spacing and padding: a column at 10 with
                    // spacing 2 and padding 1 gives 13.
                    const int contentX = cx + t.Spacing + t.Padding;
                    if (geometry_) CellGeometry(t, slot, c, cx, rowTop, contentX, depth + 3);
                    Cell(*slot.Cell, depth + 3, contentX);
                }
                // Runs for empty slots as well, or the cells to their right would be placed too
                // far left. The check guards against rows with more slots than there are column
                // widths.
                if (c < t.ColWidths.size()) cx += t.ColWidths[c];
            }
            // Adds the row's own height, not the span height, so a cell spanning rows does not
            // push the next row down.
            rowTop += row.RowHeight;
        }
        Anchors(t, depth);
    }

    // The box a cell's frame and background cover: from the slot's corner past the
    // spacing to its far edges, both included; inside it the content, padding away.
    void CellGeometry(const ThtmlTable& t, const TCellObj& slot, std::size_t column, int cx, int rowTop, int contentX,
                      int depth) {
        const int width = t.SlotWidth(column, slot);
        // What spacing and padding take from the slot's width, less one because both edges count.
        // For width 60, spacing 2 and padding 1, the box is 59 wide and f is 3, so the content is
        // 57: the box less one pixel of padding on each side.
        const int f = t.Spacing + 2 * t.Padding - 1;
        Indent(depth);
        out << "box "
            << Box(cx + t.Spacing, rowTop + t.Spacing, width - t.Spacing + 1, slot.SlotHeight - t.Spacing + 1);
        // The content's top comes from the cell itself, so the effect of vertical alignment is
        // visible against the box.
        if (slot.HasContent()) out << " content " << Box(contentX, slot.Cell->TopY, width - f, slot.ContentHeight);
        out << "\n";
    }

    TSectionList& doc_;
    // The metrics of doc.Screen, which DumpModel also lays out with, so measured widths match the
    // line breaks.
    gfx::TextMetrics& metrics_;
    bool geometry_;
    std::map<const TSectionBase*, std::vector<std::string>> anchors_;
};

}  // namespace

std::string DumpModel(TSectionList& doc, const TNameList& names, const ParseResults& results,
                      const DumpOptions& options) {
    int widest = 0;
    // Layout has to come before the walk, even with geometry off: Content reads the line records
    // to place breaks in preformatted text.
    const int height = doc.LayoutDocument(doc.Screen, 0, options.Width, &widest);
    Dumper d(doc, names, options.Geometry);
    if (options.Geometry) {
        d.out << "layout width=" << options.Width << " height=" << height << " widest=" << widest << "\n";
        // Layout errors are written into the dump, so they show up as a difference in a
        // comparison.
        for (const std::string& e : doc.LastLayoutErrors()) d.out << "layout-error " << Quoted(e) << "\n";
    }
    if (!results.Title.empty()) d.out << "title " << Quoted(results.Title) << "\n";
    if (!results.Base.empty()) d.out << "base " << Quoted(results.Base) << "\n";
    if (!results.BaseTarget.empty()) d.out << "base-target " << Quoted(results.BaseTarget) << "\n";
    // A fresh list supplies the defaults, so only settings the document changed are written and no
    // default value is repeated here.
    const TSectionList defaults(doc.Screen);
    if (doc.FontName != defaults.FontName) d.out << "font-face " << Quoted(doc.FontName) << "\n";
    if (doc.PreFontName != defaults.PreFontName) d.out << "pre-font-face " << Quoted(doc.PreFontName) << "\n";
    if (doc.Background != defaults.Background) d.out << "background " << Colour(doc.Background) << "\n";
    if (doc.FontColor != defaults.FontColor) d.out << "text-color " << Colour(doc.FontColor) << "\n";
    if (doc.HotSpotColor != defaults.HotSpotColor) d.out << "link-color " << Colour(doc.HotSpotColor) << "\n";
    if (!doc.BackgroundBitmapName.empty()) d.out << "backdrop " << Quoted(doc.BackgroundBitmapName) << "\n";
    // The document is itself passed as the outermost cell, starting at depth 0 and x 0.
    d.Cell(doc, 0, 0);
    d.out << DumpForms(doc);
    return d.out.str();
}

}  // namespace qv::html::testing
