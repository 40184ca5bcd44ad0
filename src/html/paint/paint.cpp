// Painting of cells, text blocks, rules and page markers. The hit tests that map points back
// into them are in hit_test.cpp.
#include "base/muldiv.h"
#include "html/layout/layout_limits.h"
#include "html/layout/section_list.h"
#include "html/layout/sections.h"
#include "html/paint/draw_utils.h"
#include "html/paint/page_break.h"

#include <algorithm>
#include <utility>

namespace qv::html {

namespace {

// Matches of a search are marked as a highlighter pen would: black on yellow.
constexpr gfx::Color kMatchText = gfx::colors::Black;
constexpr gfx::Color kMatchBackground = gfx::Rgb(255, 255, 0);

// ButtonFace counts as light without asking the canvas, a plain colour only when it is white or
// silver, and Window only when the canvas resolves it to white. Other system colours count as
// dark.
bool LightBackground(const gfx::Canvas& canvas, gfx::Color background) {
    using namespace gfx;
    if (background == colors::ButtonFace) return true;
    if (!IsSystemColor(background) && (RgbPart(background) == colors::White || RgbPart(background) == colors::Silver))
        return true;
    return background == colors::Window && RgbPart(canvas.systemColor(SystemColor::Window)) == colors::White;
}

// The marked matches of the last search along one line of a block, in the block's own
// positions. Marks are met in order as the line is painted, so a cursor walks them once.
class LineMarks {
public:
    // The binary search needs the marks in ascending order and finds the first one that still
    // reaches the line. With firstPos 100, lineStart 20 and length 5 it looks for a mark above
    // 115: one at 115 covers up to 119 and is skipped, one at 116 covers 120 and is kept. When
    // printing, or without a match length, the cursor starts at the end and nothing is marked.
    LineMarks(const TSectionList& doc, int firstPos, int lineStart)
        : marks_(doc.Highlights), length_(doc.HighlightLength), firstPos_(firstPos) {
        if (doc.Printing || length_ <= 0) next_ = marks_.size();
        else
            next_ = static_cast<std::size_t>(
                std::upper_bound(marks_.begin(), marks_.end(), firstPos + lineStart - length_) - marks_.begin());
    }
    // The end of the stretch from i that is wholly marked or wholly not, at most `stop`.
    int StopFor(int i, int stop) {
        while (next_ < marks_.size() && marks_[next_] - firstPos_ + length_ <= i) ++next_;
        if (next_ == marks_.size()) return stop;
        // For a match at 10 of length 4, a call from 6 stops at 10 and a call from 10 stops at 14;
        // from 14 on the cursor has passed it.
        const int start = marks_[next_] - firstPos_;
        return std::min(stop, i < start ? start : start + length_);
    }
    // Looks only at the mark under the cursor, so StopFor must have been called for the same i
    // first.
    bool Marked(int i) const {
        return next_ < marks_.size() && i >= marks_[next_] - firstPos_ && i < marks_[next_] - firstPos_ + length_;
    }

private:
    // Refers to the document's own list, which must not change while a line is being painted.
    const std::vector<int>& marks_;
    int length_;
    int firstPos_;
    std::size_t next_;
};

gfx::Color BulletColor(int level) {
    switch (level % 3) {
        case 0: return gfx::colors::Red;
        case 1: return gfx::colors::Navy;
        default: return gfx::colors::Maroon;
    }
}

}  // namespace

// ---- cells ----

int TCell::Paint(gfx::Canvas& canvas, const gfx::Rect& clip, int y, int x, int preClipWidth) {
    return PaintFrom(canvas, clip, 0, y, x, preClipWidth);
}

// Here y is the top of section `first`, not of the cell. Each section's Paint answers its own
// bottom, which becomes the top of the next one.
int TCell::PaintFrom(gfx::Canvas& canvas, const gfx::Rect& clip, std::size_t first, int y, int x, int preClipWidth,
                     bool toClipBottom) {
    // The edges are set again on every paint because floats and rules take their X from them, not
    // from the x passed along.
    Indents.LeftEdge = x;
    Indents.RightEdge = x + Indents.ContentWidth;
    Indents.PreClipWidth = preClipWidth;
    // Controls show this cell's background while its sections paint; the cell a table in
    // it paints takes over until it is done.
    struct PaintingGuard {
        TSectionList* doc;
        const TCell* previous;
        ~PaintingGuard() {
            // Restoring in the destructor also covers a section that throws, so no later control
            // takes its background from a cell that is no longer painting.
            if (doc) doc->PaintingCell = previous;
        }
    } guard{DocList, DocList ? std::exchange(DocList->PaintingCell, this) : nullptr};
    const int scroll = DocList ? DocList->ScrollY : 0;
    for (std::size_t i = first; i < Count(); ++i) {
        // After this early end the result is the top of the first section left out, not the bottom
        // of the cell.
        if (toClipBottom && y - scroll >= clip.bottom) break;
        y = (*this)[i].Paint(canvas, clip, Indents, x, y);
    }
    return y;
}

// ---- text blocks ----

int TSection::Paint(gfx::Canvas& canvas, const gfx::Rect& clip, IndentManager& indents, int x, int y) {
    // Taken from the layout before anything is drawn, so neither clipping nor a page break changes
    // where the next section stands.
    const int result = AddY(y, BlockHeight);
    TSectionList& doc = *DocList;
    const int scroll = doc.ScrollY;
    if (y - scroll + PaintHeight < clip.top || y - scroll >= clip.bottom) return result;
    // Hit tests find every line where this paint puts it, also the lines off the clip.
    paintedX_ = x;
    painted_ = true;
    int ly = y;
    for (std::size_t i = 0; i < Lines.size(); ++i) {
        const LineRec& line = Lines[i];
        // With PageBottom at 1000, a line at 990 that is 20 high would end at 1010: PageBottom
        // becomes 990, the loop ends, and the next page starts with this line.
        if (MovesToNextPage(doc, clip, ly, line.PaintHeight)) break;
        // The larger of the two heights keeps a line in play while only what hangs below its
        // advance is still inside the clip.
        int extent = std::max(line.PaintHeight, line.Advance());
        if (ly - scroll + extent > clip.top && ly - scroll < clip.bottom) {
            // A printed page holds the text of its own lines only; a line of an earlier
            // page reaches into this one with the floats that hang below it.
            if (doc.Printing && ly - scroll + line.Advance() <= clip.top) PaintLineFloats(canvas, indents, line, ly);
            else PaintLine(canvas, indents, line, i == 0, x, ly);
        }
        ly = AddY(ly, line.Advance());
    }
    return result;
}

void TSection::PaintLineFloats(gfx::Canvas& canvas, IndentManager& indents, const LineRec& line, int ly) {
    TSectionList& doc = *DocList;
    const TImageList& images = Images();
    const int end = line.Start + line.Count;
    // As PaintLine places them: at the line's top while only floats came before on the
    // line, else at the top of the next line.
    bool onlyFloatsBefore = true;
    // A gap in the positions means text or a control stood between. On a line starting at 40,
    // floats at 40 and 41 stay at the line's top, but one at 43 goes below because 42 was
    // something else.
    int expected = line.Start;
    for (std::size_t n = images.LowerBound(line.Start); n < images.Count() && images[n].Pos < end; ++n) {
        InlineImage& image = *images[n].Image;
        if (images[n].Pos != expected) onlyFloatsBefore = false;
        expected = images[n].Pos + 1;
        if (!image.Floating()) {
            onlyFloatsBefore = false;
            continue;
        }
        std::size_t runIndex = 0;
        Fonts.RunAt(images[n].Pos, &runIndex);
        const int top = onlyFloatsBefore ? ly : ly + line.Advance();
        try {
            image.Paint(canvas, doc, indents.LeftEdge + image.FloatX, top, top, Table().Run(Fonts[runIndex]));
        } catch (...) {
            // As in PaintLine: a picture that cannot be drawn leaves its box empty.
        }
    }
}

// Walks the line by position, with xx as the pen. A picture or control takes up one position; text
// is drawn in stretches of uniform look.
void TSection::PaintLine(gfx::Canvas& canvas, IndentManager& indents, const LineRec& line, bool first, int x,
                         int ly) {
    TSectionList& doc = *DocList;
    const int scroll = doc.ScrollY;
    // baseY is the bottom of the text and the baseline lies Descent above it. With ly 100,
    // GapAbove 2, TextHeight 16 and Descent 4 they are 118 and 114.
    const int baseY = ly + line.GapAbove + line.TextHeight;
    const int baseline = baseY - line.Descent;
    // The casts rest on Marker alone: anything but None must be a TUListItem, and Number must be a
    // TOListItem.
    const int mx = Marker != MarkerKind::None ? x + static_cast<const TUListItem*>(this)->LeftAtTop : x;
    const TSharedFont* markerFont = Marker == MarkerKind::Number ? static_cast<const TOListItem*>(this)->MarkerFont
                                                                 : nullptr;
    if (first && markerFont) {
        const TOListItem* item = static_cast<const TOListItem*>(this);
        std::string text = ListMarkerText(item->NumberStyle, item->ItemNumber);
        const gfx::Font& font = canvas.font(markerFont->Font().Desc());
        int w = canvas.textWidth(font, text);
        gfx::TextDraw how;
        how.color = markerFont->Font().Color();
        how.anchor = gfx::TextAnchor::Baseline;
        // Numbers are right-aligned, ending 5 pixels left of mx whatever their width: with mx 40
        // and a width of 14 the text runs from 21 to 35.
        canvas.drawText({mx - 5 - w, baseline - scroll}, text, font, how);
    } else if (first && Marker == MarkerKind::Bullet && !static_cast<const TUListItem*>(this)->NoBullet) {
        int cy = baseY - line.TextHeight / 2 - scroll;
        gfx::Rect box{mx - 10, cy - 2, mx - 5, cy + 3};
        if (LightBackground(canvas, doc.Background)) {
            // Levels up to 5 get a filled bullet whose colour repeats every three levels; deeper
            // ones are outlined and filled with the background.
            if (NestLevel <= 5) {
                gfx::Color c = BulletColor(NestLevel);
                canvas.drawEllipse(box, gfx::Pen{c, 1, gfx::PenStyle::Solid}, gfx::Brush::solid(c));
            } else {
                canvas.drawEllipse(box, gfx::Pen{doc.FontColor, 1, gfx::PenStyle::Solid},
                                   gfx::Brush::solid(doc.Background));
            }
        } else {
            canvas.drawEllipse(box, gfx::Pen{doc.FontColor, 1, gfx::PenStyle::Solid}, gfx::Brush::none());
        }
    }

    int xx = x + line.LineLeft;
    const int end = line.Start + line.Count;
    // Both ends may lie outside the block and need no clamping. With FirstPos 100, a selection
    // from 90 to 130 becomes -10 to 30, so the block is selected from its start.
    const int sb = doc.SelStart - FirstPos;
    const int se = doc.SelEnd - FirstPos;
    const bool selecting = !doc.Printing && se > sb;
    LineMarks marks(doc, FirstPos, line.Start);
    bool firstInline = true;
    int i = line.Start;
    std::size_t runIndex = 0;
    Fonts.RunAt(i, &runIndex);
    // Looked up once: a block's objects are in its document's table.
    const TImageList& images = Images();
    const TFormControlList& controls = Controls();
    std::size_t nextImage = images.LowerBound(i);
    std::size_t nextControl = controls.LowerBound(i);
    const TFontTable& table = Table();
    while (i < end) {
        while (runIndex + 1 < Fonts.Count() && Fonts[runIndex + 1].Pos <= i) ++runIndex;
        const TRun run = table.Run(Fonts[runIndex]);
        if (nextImage < images.Count() && images[nextImage].Pos == i) {
            InlineImage& image = *images[nextImage].Image;
            try {
                if (image.Floating()) {
                    // A float is placed from the left edge, not from the pen, and goes below the
                    // line once something in the line came before it.
                    int top = firstInline ? ly : ly + line.Advance();
                    image.Paint(canvas, doc, indents.LeftEdge + image.FloatX, top, top, run);
                } else {
                    image.Paint(canvas, doc, xx, baseY - line.TextHeight, baseline, run);
                }
            } catch (...) {
                // A picture that cannot be drawn leaves its box empty; the line goes on.
            }
            // Kept outside the try so that a picture that failed to draw still takes its width.
            if (!image.Floating()) {
                xx += image.BoxWidth;
                firstInline = false;
            }
            ++nextImage;
            ++i;
            continue;
        }
        if (nextControl < controls.Count() && controls[nextControl].Pos == i) {
            InlineControl& control = *controls[nextControl].Control;
            // A control without a widget still uses up its position but takes no width.
            if (control.HasWidget()) {
                control.Placed = true;
                int h = control.WidgetHeight();
                // With baseY 118, Descent 4 and a height of 20, the top is 94 when the control
                // sits on the baseline and 98 when it sits on the bottom of the text.
                int top = control.BaselineAligned() ? baseY - h - line.Descent - scroll : baseY - h - scroll;
                if (doc.Printing) {
                    control.PaintImitation(canvas, xx, top);
                } else {
                    // PaintFrom keeps PaintingCell at the innermost cell being painted; if that
                    // has no background the document's is used.
                    const TCell* owner = doc.PaintingCell;
                    control.ShowAt(xx, top, owner && owner->HasBackground ? owner->BackgroundColor : doc.Background);
                }
                xx += control.WidgetWidth();
            }
            firstInline = false;
            ++nextControl;
            ++i;
            continue;
        }
        // The stretch ends at the nearest change of any kind. For a line of 50 with a font change
        // at 30, a picture at 42 and a selection from 10 to 20, the stretches are 0-10, 10-20,
        // 20-30, 30-42 and 43-50.
        int stop = end;
        if (runIndex + 1 < Fonts.Count()) stop = std::min(stop, Fonts[runIndex + 1].Pos);
        if (nextImage < images.Count()) stop = std::min(stop, images[nextImage].Pos);
        if (nextControl < controls.Count()) stop = std::min(stop, controls[nextControl].Pos);
        if (selecting) {
            if (i < sb) stop = std::min(stop, sb);
            else if (i < se) stop = std::min(stop, se);
        }
        stop = marks.StopFor(i, stop);
        std::string_view text(Text.data() + i, static_cast<std::size_t>(stop - i));
        const bool selected = selecting && i >= sb && i < se;
        const gfx::Font& font = run.Realised();
        gfx::TextDraw how;
        how.anchor = gfx::TextAnchor::Baseline;
        // The selection wins over a search match and swaps the colours: text in the document's
        // background on the font's colour.
        if (selected) {
            how.color = doc.Background;
            how.background = run.Font().Color();
        } else if (marks.Marked(i)) {
            how.color = kMatchText;
            how.background = kMatchBackground;
        } else {
            how.color = run.Font().Color();
        }
        // Half the overhang is taken off the start and all of it off the advance: a stretch
        // measuring 50 with an overhang of 2 is drawn at xx - 1 and moves the pen by 48.
        const int ovh = run.Overhang();
        if (preformatted_) {
            // Preformatted text is cut at PreClipWidth from the block's left edge, and is drawn
            // without the superscript or subscript shift.
            how.clip = gfx::Rect{x, ly - scroll, x + indents.PreClipWidth, baseY - scroll};
            canvas.drawText({xx - ovh / 2, baseline - scroll}, text, font, how);
        } else {
            // Positive is downwards: a line height of 18 raises a superscript by 6, a descent of 5
            // lowers a subscript by 3.
            int shift = run.Shift == kShiftSuperscript ? -(run.LineHeight() / 3)
                        : run.Shift == kShiftSubscript ? run.Descent() / 2 + 1
                                                       : 0;
            canvas.drawText({xx - ovh / 2, baseline + shift - scroll}, text, font, how);
        }
        // The last stretch of a line moves nothing after it: no need to measure it.
        if (stop < end) xx += canvas.textWidth(font, text) - ovh;
        firstInline = false;
        i = stop;
    }
}

// ---- rules and page markers ----

int THorzLine::Paint(gfx::Canvas& canvas, const gfx::Rect& clip, IndentManager& indents, int x, int y) {
    // Recorded before the clip test, so a rule that is not drawn has its position too.
    TopY = y;
    const TSectionList& doc = *DocList;
    const int scroll = doc.ScrollY;
    // When printing, PageBottom may already have been lowered by an earlier block; a rule at or
    // below it is left to the next page.
    if (y + BlockHeight - scroll < clip.top || y - scroll >= clip.bottom || (doc.Printing && y >= doc.PageBottom))
        return AddY(y, BlockHeight);
    int l = indents.LeftEdge + leftOffset_, r = indents.RightEdge + rightOffset_;
    if (Width < 0 && !Percent) {
        l += 10;
        r -= 10;
    } else {
        // A percentage with a negative Width counts as 100. Between edges 0 and 400, 50 percent
        // gives a width of 200, from 100 to 300.
        int w = Percent ? MulDiv(r - l, Width < 0 ? 100 : Width, 100) : Width;
        l += (r - l - w) / 2;
        r = l + w;
    }
    // Centres the rule in its block: a height of 20 and a thickness of 2 leave 9 pixels above it.
    const int ry = y + (BlockHeight - Thickness) / 2 - scroll;
    if (HasColor) {
        canvas.fillRect({l, ry, r, ry + Thickness}, Color);
    } else {
        const gfx::DeviceCaps caps = canvas.caps();
        const bool mono = doc.Printing && caps.monochrome();
        const bool light = doc.Printing ||
                           (!gfx::IsSystemColor(doc.Background) &&
                            gfx::RgbPart(doc.Background) == gfx::colors::White) ||
                           (doc.Background == gfx::colors::Window &&
                            gfx::RgbPart(canvas.systemColor(gfx::SystemColor::Window)) == gfx::colors::White);
        gfx::Color dark = mono ? gfx::colors::Black : gfx::colors::ButtonShadow;
        // The two polylines make a sunken box, dark at the top and left, bright at the bottom and
        // right. Silver replaces the highlight colour on a light background, where a white edge
        // would not show; a monochrome printer gets black for both.
        gfx::Color bright = mono ? gfx::colors::Black : light ? gfx::colors::Silver : gfx::colors::ButtonHighlight;
        const gfx::Point shadow[3] = {{l, ry + Thickness}, {l, ry}, {r, ry}};
        const gfx::Point highlight[3] = {{r, ry}, {r, ry + Thickness}, {l, ry + Thickness}};
        canvas.drawPolyline(shadow, gfx::Pen{dark, 1, gfx::PenStyle::Solid});
        canvas.drawPolyline(highlight, gfx::Pen{bright, 1, gfx::PenStyle::Solid});
    }
    return AddY(y, BlockHeight);
}

int TPage::Paint(gfx::Canvas&, const gfx::Rect& clip, IndentManager&, int, int y) {
    TopY = y;
    TSectionList& doc = *DocList;
    // Draws nothing. Once the marker has lowered PageBottom, the sections after it are still
    // walked, but MovesToNextPage holds back their lines and rules test PageBottom themselves.
    BreakPageAt(doc, clip, y);
    return AddY(y, BlockHeight);
}

}  // namespace qv::html
