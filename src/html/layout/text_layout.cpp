// Line breaking and fitting of text blocks, their width ranges, and the layout of cells.
//
// Costs stay linear in the length of a block: the fit of a text stretch measures only a
// window bounded by the room left on the line (a character is at least a pixel wide, so no
// more than room + 1 characters can fit; a wider window is measured only when a window
// fits whole), and runs, images and controls are found with cursors and binary searches
// over their ordered lists.
#include "base/muldiv.h"
#include "html/layout/layout_limits.h"
#include "html/layout/section_list.h"
#include "html/layout/sections.h"
#include "html/layout/tables.h"

#include <algorithm>
#include <limits>

namespace qv::html {

namespace {

// Wide enough that no pre-formatted line ever breaks, small enough that sums stay in range.
constexpr int kUnlimitedWidth = std::numeric_limits<int>::max() / 4;

// The largest n <= length whose extent (minus the overhang) fits into room; extent receives
// that width.
int FitStretch(gfx::TextMetrics& metrics, const TRun& run, const char* text, int length, int room, int& extent) {
    // Text is fitted window by window. With room 100 and 1000 characters the first window is
    // min(1000, max(16, 101)) = 101 characters, and another one follows when all 101 fit.
    int n = 0;
    extent = 0;
    // A negative room comes from indents that leave no width on the line. Nothing fits then, and
    // extent is already 0 for the caller to add.
    if (room < 0) return 0;
    const gfx::Font& font = run.Realised();
    while (n < length) {
        int left = room - extent;
        int window = std::min(length - n, std::max(16, left < kUnlimitedWidth ? left + 1 : kUnlimitedWidth));
        // The overhang is added to the room here and taken off the width below, so it does not
        // count against the line. The sum saturates because the room can be as large as
        // kUnlimitedWidth or more.
        gfx::FitResult r = metrics.fitText(font, std::string_view(text + n, static_cast<std::size_t>(window)),
                                           SaturatingAdd(left, run.Overhang()));
        // Without this stop a first character wider than the room would repeat the same window
        // forever, as n would not grow.
        if (r.count <= 0) break;
        n += r.count;
        extent += r.width - run.Overhang();
        // A window that was not filled means the room is used up; a filled one says nothing about
        // the text after it.
        if (r.count < window) break;
    }
    return n;
}

// Walks the runs of a block forward; `table` is the block's document's.
class RunCursor {
public:
    // RunAt leaves the index of the run holding p in index_, so there is one search here and plain
    // steps afterwards.
    RunCursor(const TFontTable& table, const TFontList& fonts, int p) : table_(table), fonts_(fonts) {
        fonts.RunAt(p, &index_);
    }
    // p must not decrease from call to call, as the index moves forward and is not searched again.
    // Several runs may be stepped over at once.
    TRun At(int p) {
        while (index_ + 1 < fonts_.Count() && fonts_[index_ + 1].Pos <= p) ++index_;
        return table_.Run(fonts_[index_]);
    }
    // Where the run holding p (after At(p)) ends.
    int End(int length) const {
        // The last run has no successor and ends with the block. The minimum keeps a run start
        // beyond the text from yielding an end past it.
        return index_ + 1 < fonts_.Count() ? std::min(fonts_[index_ + 1].Pos, length) : length;
    }
    std::size_t Index() const { return index_; }

private:
    const TFontTable& table_;
    const TFontList& fonts_;
    std::size_t index_ = 0;
};

// Width of [p, end) of a block, images, controls and text (extent minus overhang), with
// cursors that only move forward: successive stretches of one block cost no searches.
struct ForwardMeasure {
    // The block must belong to a document, since the font table is taken from DocList. Both object
    // cursors start at the first image or control at or after p.
    ForwardMeasure(const TSection& block, int p)
        : s(block),
          images(block.Images()),
          controls(block.Controls()),
          runs(block.DocList->FontTable, block.Fonts, p),
          nextImage(images.LowerBound(p)),
          nextControl(controls.LowerBound(p)) {}

    // Inlined into the width range's loop, the hottest of layout: called, it costs the
    // loop's registers on every word.
    [[gnu::always_inline]] int Width(gfx::TextMetrics& metrics, int p, int end) {
        // Each call must begin where the previous one ended (the first at the constructor's p). An
        // object that was skipped would leave its cursor behind i, the equality tests would miss
        // it, and stop - i below would turn negative and become a huge length.
        const int length = s.Length();
        int w = 0;
        int i = p;
        while (i < end) {
            if (nextImage < images.Count() && images[nextImage].Pos == i) {
                const InlineImage& image = *images[nextImage].Image;
                // A floating image takes no inline width, but its placeholder still uses up a
                // position and the cursor must pass it.
                if (!image.Floating()) w += image.BoxWidth;
                ++nextImage;
                ++i;
                continue;
            }
            if (nextControl < controls.Count() && controls[nextControl].Pos == i) {
                const InlineControl& control = *controls[nextControl].Control;
                if (control.HasWidget()) w += control.WidgetWidth();
                ++nextControl;
                ++i;
                continue;
            }
            // Text is measured in pieces that end at the next run, image, control or the end of
            // the stretch, because one textWidth call covers a single font and no objects.
            const TRun run = runs.At(i);
            int stop = std::min(end, runs.End(length));
            if (nextImage < images.Count()) stop = std::min(stop, images[nextImage].Pos);
            if (nextControl < controls.Count()) stop = std::min(stop, controls[nextControl].Pos);
            w += metrics.textWidth(run.Realised(),
                                   std::string_view(s.Text.data() + i, static_cast<std::size_t>(stop - i))) -
                 run.Overhang();
            i = stop;
        }
        return w;
    }

    const TSection& s;
    const TImageList& images;
    const TFormControlList& controls;
    RunCursor runs;
    std::size_t nextImage;
    std::size_t nextControl;
};

}  // namespace

// Shared by FitCount and FinishLine during one Layout call. FitCount resets the two numbers for
// each line and appends to deferred, which FinishLine empties again after placing the images.
struct TSection::FitState {
    // The scratch list may still hold the lines of an earlier block, so it is emptied before use.
    explicit FitState(std::vector<LineRec>& scratch) : lines(scratch) { lines.clear(); }
    // Height of the tallest float placed at the top of this line; FinishLine uses it so that the
    // line's paint height covers the image.
    int tallestFloat = 0;
    int inlineWidth = 0;  // width of the inline content fitted on the line
    // Floats met after inline content on the line. They are placed below it, since room taken
    // beside the line would invalidate what was already fitted.
    std::vector<InlineImage*> deferred;
    // The lines as they are made; the block keeps an exact copy.
    std::vector<LineRec>& lines;
};

// A break is the position where the next line starts. With breaks 5 and 12, p = 0 gives 5 and p =
// 5 gives 12. The strict search matters: answering 5 for p = 5 would leave Layout a line of no
// characters.
int TSection::LineEndLimit(int p) const {
    const std::vector<int>& breaks = HardBreaks();
    auto it = std::upper_bound(breaks.begin(), breaks.end(), p);
    return it == breaks.end() ? Length() : *it;
}

// How far the block must move down to pass the floats it clears: side 1 the left ones, side 2 the
// right ones, other nonzero values both. Floats that end above y give a negative distance, which
// becomes 0.
int TSection::ClearDrop(const IndentManager& indents, int y) const {
    if (ClearSide == 0) return 0;
    int lb = indents.ClearBottom(true) - y - 1;
    int rb = indents.ClearBottom(false) - y - 1;
    switch (ClearSide) {
        case 1: return std::max(0, lb);
        case 2: return std::max(0, rb);
        default: return std::max({lb, rb, 0});
    }
}

// Counts the positions from p, at most max, that fit into width. Text, images and controls each
// use up positions. An object that overflows is left out of the count, so the answer can be 0, and
// Layout raises it to 1. Calling this is not free of effects: floats at the start of the line are
// entered into indents, which changes the indents FinishLine reads.
int TSection::FitCount(gfx::TextMetrics& metrics, IndentManager& indents, int p, int max, int width, int y,
                       FitState& state) {
    const TImageList& images = Images();
    const TFormControlList& controls = Controls();
    // used is what was taken from width, floats included; state.inlineWidth leaves the floats out,
    // as they are not part of the line's own content.
    int used = 0, count = 0;
    bool atLineStart = true;
    state.tallestFloat = 0;
    state.inlineWidth = 0;
    const int length = Length();
    RunCursor runs(Table(), Fonts, p);
    std::size_t nextImage = images.LowerBound(p);
    std::size_t nextControl = controls.LowerBound(p);
    for (;;) {
        const TRun run = runs.At(p);
        while (nextImage < images.Count() && images[nextImage].Pos < p) ++nextImage;
        while (nextControl < controls.Count() && controls[nextControl].Pos < p) ++nextControl;
        // Distance to the next object, or to the end of the text when none is left. Zero means the
        // object stands at p itself.
        int toImage = nextImage < images.Count() ? images[nextImage].Pos - p : length - p;
        int toControl = nextControl < controls.Count() ? controls[nextControl].Pos - p : length - p;
        int n = 0;
        if (toImage == 0) {
            InlineImage& image = *images[nextImage].Image;
            if (image.Floating()) {
                // A float before any inline content can sit beside this line. Several in a row all
                // qualify, because a float does not clear atLineStart.
                if (atLineStart) {
                    image.FloatX = indents.AddFloat(
                        y, image.Placement == ImagePlacement::Left ? FloatSide::Left : FloatSide::Right,
                        image.BoxWidth, image.BoxHeight, image.SideSpace);
                    // width was computed by the caller before this float existed, so its room is
                    // deducted here.
                    used += image.BoxWidth + image.SideSpace;
                    state.tallestFloat = std::max(state.tallestFloat, image.BoxHeight);
                } else {
                    state.deferred.push_back(&image);
                }
            } else {
                used += image.BoxWidth;
                state.inlineWidth += image.BoxWidth;
                atLineStart = false;
            }
            n = 1;
            if (used > width) return count;
        } else if (toControl == 0) {
            InlineControl& control = *controls[nextControl].Control;
            // A control without a widget takes no width but still counts as one position.
            int w = control.HasWidget() ? control.WidgetWidth() : 0;
            used += w;
            state.inlineWidth += w;
            atLineStart = false;
            n = 1;
            if (used > width) return count;
        } else {
            // The longest piece that one font covers without an object and without passing max.
            // Both distances are above 0 here, so the piece is not empty.
            int stretch = std::min({runs.End(length) - p, toImage, toControl, max - count});
            int extent = 0;
            if (preformatted_) {
                // Nothing breaks a pre-formatted line: measure, never fit.
                n = stretch;
                extent = metrics.textWidth(run.Realised(),
                                           std::string_view(Text.data() + p, static_cast<std::size_t>(n))) -
                         run.Overhang();
            } else {
                n = FitStretch(metrics, run, Text.data() + p, stretch, width - used, extent);
            }
            // Reaching max has to return at once: p would otherwise come to the end of the line's
            // text, where no run or distance is left to work with.
            if (count + n >= max) {
                state.inlineWidth += extent;
                return max;
            }
            count += n;
            // The piece broke off inside, so the line is full. inlineWidth misses this last part,
            // which does no harm: Layout uses it for pre-formatted text, where n equals stretch.
            if (n < stretch) return count;
            used += extent;
            state.inlineWidth += extent;
            atLineStart = false;
            p += n;
            continue;
        }
        if (count + n >= max) return max;
        count += n;
        p += n;
    }
}

// Turns the n positions from p into a LineRec and moves y below it. The order matters: text height
// first, then the gaps that objects need beyond it, then the left edge at the old y, and the
// deferred floats at the new y.
void TSection::FinishLine(gfx::TextMetrics& metrics, IndentManager& indents, int p, int n, int& y, FitState& state) {
    const TImageList& images = Images();
    const TFormControlList& controls = Controls();
    LineRec line;
    line.Start = p;
    line.Count = n;
    int lastDescent = 0;
    bool anyText = false;
    // A line of objects alone keeps its text height as it started, so an image does not inherit
    // the height of a font that shows no character.
    for (int i = p; i < p + n && !anyText; ++i) anyText = !IsObjectAt(i);
    if (anyText) {
        std::size_t first = 0;
        Fonts.RunAt(p, &first);
        const TFontTable& table = Table();
        for (std::size_t index = first; index < Fonts.Count(); ++index) {
            const TRun run = table.Run(Fonts[index]);
            // The first run usually starts before p and is taken in any case; the later ones count
            // while they start inside the line.
            if (index != first && run.Pos >= p + n) break;
            line.TextHeight = std::max(line.TextHeight, run.LineHeight());
            line.Descent = std::max(line.Descent, run.Descent());
            lastDescent = run.Descent();
        }
    }
    for (std::size_t i = images.LowerBound(p); i < images.Count() && images[i].Pos < p + n; ++i) {
        const InlineImage& image = *images[i].Image;
        int h = image.BoxHeight;
        switch (image.Placement) {
            case ImagePlacement::Top: line.GapBelow = std::max(line.GapBelow, h - line.TextHeight); break;
            case ImagePlacement::Middle: {
                // The excess over the text is split, the odd pixel going above: an image of 30 on
                // text of 17 gives 6 below and 30 - 17 - 6 = 7 above.
                int half = (h - line.TextHeight) / 2;
                line.GapBelow = std::max(line.GapBelow, half);
                line.GapAbove = std::max(line.GapAbove, h - line.TextHeight - half);
                break;
            }
            case ImagePlacement::Bottom:
                // The image stands on the baseline of the last run. With height 40, text height 20
                // and descent 5, the text reaches 15 above the baseline and 25 more are needed.
                line.GapAbove = std::max(line.GapAbove, h - (line.TextHeight - lastDescent));
                break;
            default: break;
        }
    }
    for (std::size_t i = controls.LowerBound(p); i < controls.Count() && controls[i].Pos < p + n; ++i) {
        const InlineControl& control = *controls[i].Control;
        if (!control.HasWidget()) continue;
        int h = control.WidgetHeight();
        // Baseline alignment lets the descent hang below the control; otherwise its bottom meets
        // the bottom of the text and less extra room is needed above.
        if (control.BaselineAligned()) line.GapAbove = std::max(line.GapAbove, h - (line.TextHeight - lastDescent));
        else line.GapAbove = std::max(line.GapAbove, h - line.TextHeight);
    }
    // Read before y moves on, and after FitCount placed the floats at the line's start, so the
    // text begins beside them.
    int x = indents.LeftIndent(y);
    if (Justification == 1) {
        line.LineLeft = x;
    } else if (Justification == 2) {
        int w = RunWidth(metrics, p, n, true);
        // Centred between the indents without trailing spaces: left 10, right 210 and width 100
        // give (210 + 10 - 100) / 2 = 60. A line wider than the room starts at the left indent
        // instead of before it.
        line.LineLeft = std::max(x, (indents.RightIndent(y) + x - w) / 2);
    } else {
        line.LineLeft = indents.RightIndent(y) - RunWidth(metrics, p, n, true);
    }
    // Taken once the heights and gaps above are final, since it gives the step to the next line.
    int advance = line.Advance();
    // Heights of hostile documents (thousands of tall images) saturate instead of wrapping.
    BlockHeight = AddY(BlockHeight, advance);
    y = AddY(y, advance);
    line.PaintHeight = std::max(advance, state.tallestFloat);
    // The top of these images is already one advance below the top of the line, so an image of 100
    // after a line of 20 needs a paint height of 120.
    for (InlineImage* image : state.deferred) {
        image->FloatX =
            indents.AddFloat(y, image->Placement == ImagePlacement::Left ? FloatSide::Left : FloatSide::Right,
                             image->BoxWidth, image->BoxHeight, image->SideSpace);
        line.PaintHeight = std::max(line.PaintHeight, image->BoxHeight + advance);
    }
    // The same state serves the next line, which would otherwise place these images again.
    state.deferred.clear();
    state.lines.push_back(line);
}

// Breaks the block into Lines from y downwards and returns the height it takes. pos enters as the
// block's first document position and leaves just after its last; width receives the width the
// block needs.
int TSection::Layout(gfx::TextMetrics& metrics, int y, IndentManager& indents, int& pos, int& width) {
    TopY = y;
    FirstPos = pos;
    BlockHeight = 0;
    Lines.clear();
    painted_ = false;
    indents.SetLevel(y, NestLevel);
    // An empty block can still clear floats: it takes that drop as its height, owns no positions
    // and leaves pos as it was.
    if (Text.empty()) {
        int h = ClearDrop(indents, y);
        BlockHeight = PaintHeight = h;
        PosCount = 0;
        width = 0;
        return h;
    }
    PosCount = Length();
    // Only list items draw a marker at the left indent of their top.
    if (Marker != MarkerKind::None) static_cast<TUListItem*>(this)->LeftAtTop = indents.LeftIndent(y);
    width = indents.ContentWidth;
    // Images get their size before any line is fitted, because FitCount, FinishLine and RunWidth
    // all read BoxWidth and BoxHeight.
    int avail = indents.RightIndent(y) - indents.LeftIndent(y);
    for (const auto& e : Images()) {
        e.Image->SizeFor(*DocList, metrics, avail, Table().Run(*Fonts.RunAt(e.Pos)));
        width = std::max(width, e.Image->BoxWidth + LevelIndent());
    }
    for (const auto& e : Controls())
        if (e.Control->HasWidget()) width = std::max(width, e.Control->WidgetWidth() + LevelIndent());

    if (preformatted_) {
        Lines.reserve(Blocks(), HardBreaks().size() + 1 + (ClearSide ? 1 : 0));
        int widest = 0;
        // y is passed by value, and a refusal leaves Lines and BlockHeight as they were, so the
        // general layout below can start from the same state.
        if (LayoutPreformattedLines(metrics, indents, y, widest)) {
            pos = FirstPos + PosCount;
            if (NestLevel > 0) BlockHeight = std::max(BlockHeight, indents.LevelClearY() - TopY);
            // Floats may hang below the last line. They enlarge what has to be painted but not the
            // returned height, so that the next block can still flow beside them.
            PaintHeight = std::min(std::max(BlockHeight, indents.FloatBottom() - TopY), kMaxDocumentY);
            width = widest + LevelIndent();
            Lines.shrink_to_fit(Blocks());
            return BlockHeight;
        }
    }
    // The lines are gathered in the document's scratch list and copied once, exactly sized:
    // a model of 300,000 lines grows no vectors line by line (a block laid out inside this
    // one's layout finds the scratch taken and uses a list of its own).
    std::vector<LineRec> scratch = std::move(DocList->LineScratch);
    FitState state(scratch);
    const int length = Length();
    int widest = 0;  // widest line content, for pre-formatted text
    int p = 0;
    bool first = true;
    while (p < length) {
        // The drop for cleared floats becomes a line record of its own, so the heights of the
        // records still add up to the position of the first text line.
        if (first) {
            first = false;
            int d = ClearDrop(indents, y);
            if (d > 0) {
                LineRec gap;
                gap.Start = p;
                gap.TextHeight = gap.PaintHeight = d;
                gap.LineLeft = indents.LeftIndent(y);
                state.lines.push_back(gap);
                BlockHeight = AddY(BlockHeight, d);
                y = AddY(y, d);
            }
        }
        int limit = LineEndLimit(p);
        int remaining = limit - p;
        // Both indents are read anew for each line, since y has moved and a float may have begun
        // or ended in between.
        int lineWidth = preformatted_ ? kUnlimitedWidth : indents.RightIndent(y) - indents.LeftIndent(y);
        // At least one position is taken even when nothing fits, for example an image wider than
        // the line; with 0 the loop would not end.
        int n = std::max(1, FitCount(metrics, indents, p, remaining, lineWidth, y, state));
        widest = std::max(widest, state.inlineWidth);
        if (preformatted_) {
            // Pre-formatted text ends at its hard break, whatever was fitted.
            n = remaining;
        } else if (n < remaining) {
            const char* t = Text.data();
            // The line already ends in a space, so further spaces stay on it and the next line
            // does not begin with them.
            if (t[p + n - 1] == ' ') {
                while (p + n < limit && t[p + n] == ' ') ++n;
            } else if (!IsObjectAt(p + n)) {
                // The break fell inside a word: go back to the last space or object, which stays
                // on this line. In "one two three" with 10 characters fitted, i goes from 9 to the
                // space at 7 and n becomes 8.
                int i = p + n - 1;
                while (i > p && t[i] != ' ' && !IsObjectAt(i)) --i;
                if (i > p) {
                    n = i - p + 1;
                } else {
                    // One word longer than the line: it stands whole on its own line.
                    int j = p + n;
                    while (j < limit && t[j] != ' ' && !IsObjectAt(j)) ++j;
                    while (j < limit && t[j] == ' ') ++j;
                    // The spaces after the word were taken along as well, so the next line starts
                    // with a word or an object.
                    n = j - p;
                }
            }
        }
        FinishLine(metrics, indents, p, n, y, state);
        p += n;
    }
    pos = FirstPos + PosCount;
    if (NestLevel > 0) BlockHeight = std::max(BlockHeight, indents.LevelClearY() - TopY);
    PaintHeight = std::min(std::max(BlockHeight, indents.FloatBottom() - TopY), kMaxDocumentY);
    // Pre-formatted text reports its widest line instead of the content width set above, so short
    // lines do not claim the whole room.
    if (preformatted_) width = widest + LevelIndent();
    Lines.assign(Blocks(), scratch.data(), scratch.data() + scratch.size());
    // Hands the list back with its capacity for the next block.
    DocList->LineScratch = std::move(scratch);
    return BlockHeight;
}

// Pre-formatted lines of one font with nothing beside them: every line is a line of the
// text as it stands, measured once; the indents cannot change within the block. Answers
// false, having done nothing, when the block needs the general line layout.
bool TSection::LayoutPreformattedLines(gfx::TextMetrics& metrics, IndentManager& indents, int y, int& widest) {
    // One font gives all lines the same height, and without objects or a clearing drop nothing but
    // text needs placing.
    if (!Images().Empty() || !Controls().Empty() || Fonts.Count() != 1 || ClearSide != 0) return false;
    for (const auto recs : {indents.LeftRecs(), indents.RightRecs()})
        for (const IndentRec& r : recs)
            if (r.TopY > y || r.BottomY != kOpenLevelBottom) return false;
    const TRun run = Table().Run(Fonts[0]);
    const gfx::Font& font = run.Realised();
    // A width per character, not a line step. When it is 0 or more a line costs one
    // multiplication, 80 characters of 8 giving 640; a negative answer means the text must be
    // measured.
    const int advance = DocList->UniformAdvance(metrics, font);
    const int left = indents.LeftIndent(y), right = indents.RightIndent(y);
    const char* text = Text.data();
    auto measure = [&](int start, int n) {
        if (n <= 0) return 0;
        if (advance >= 0) return static_cast<int>(std::min<std::int64_t>(std::int64_t{n} * advance, kUnlimitedWidth));
        return metrics.textWidth(font, std::string_view(text + start, static_cast<std::size_t>(n))) - run.Overhang();
    };
    LineRec line;
    line.TextHeight = line.PaintHeight = run.LineHeight();
    line.Descent = run.Descent();
    int start = 0;
    widest = 0;
    const std::vector<int>& breaks = HardBreaks();
    // There is one line more than there are breaks: the last one runs from the final break to the
    // end of the text.
    for (std::size_t k = 0; k <= breaks.size(); ++k) {
        const int end = k < breaks.size() ? breaks[k] : Length();
        const int w = measure(start, end - start);
        widest = std::max(widest, w);
        line.Start = start;
        line.Count = end - start;
        if (Justification == 1) {
            line.LineLeft = left;
        } else {
            int trimmed = end;
            while (trimmed - start > 1 && text[trimmed - 1] == ' ') --trimmed;
            // Measured again only if spaces were cut. Between 0 and 600, a trimmed width of 200
            // puts a centred line at 200 and a right-aligned one at 400.
            const int tw = trimmed == end ? w : measure(start, trimmed - start);
            line.LineLeft = Justification == 2 ? std::max(left, (right + left - tw) / 2) : right - tw;
        }
        Lines.push_back(Blocks(), line);
        BlockHeight = AddY(BlockHeight, run.LineHeight());
        start = end;
    }
    return true;
}

// Nothing differs here: the pre-formatted behaviour comes from the tests of preformatted_ in
// TSection::Layout and FitCount.
int TPreFormated::Layout(gfx::TextMetrics& metrics, int y, IndentManager& indents, int& pos, int& width) {
    return TSection::Layout(metrics, y, indents, pos, width);
}

// Width of n positions from p, with floating images counted as 0. When trailing spaces are ignored
// p + n must lie within the text, because they are looked at before the end is clamped; one
// character is kept.
int TSection::RunWidth(gfx::TextMetrics& metrics, int p, int n, bool ignoreTrailing) const {
    if (ignoreTrailing)
        while (n > 1 && Text[static_cast<std::size_t>(p + n - 1)] == ' ') --n;
    const int end = std::min(p + n, Length());
    if (p >= end) return 0;
    // Plain text in a single font needs one measurement and no cursors.
    if (Images().Empty() && Controls().Empty() && Fonts.Count() == 1) {
        const TRun run = Table().Run(Fonts[0]);
        return metrics.textWidth(run.Realised(),
                                 std::string_view(Text.data() + p, static_cast<std::size_t>(end - p))) -
               run.Overhang();
    }
    return ForwardMeasure(*this, p).Width(metrics, p, end);
}

// The same walk as FitCount, but without effects: it places no floats and counts them as positions
// of no width. The answer is the number of positions from start that fit into w, at most max.
int TSection::CharsInWidth(gfx::TextMetrics& metrics, int w, int max, int start) const {
    const TImageList& images = Images();
    const TFormControlList& controls = Controls();
    int used = 0, count = 0;
    const int length = Length();
    max = std::min(max, length - start);
    // Nothing is left after start, or nothing was asked for; a negative max becomes 0.
    if (max <= 0) return std::max(max, 0);
    RunCursor runs(Table(), Fonts, start);
    std::size_t nextImage = images.LowerBound(start);
    std::size_t nextControl = controls.LowerBound(start);
    int i = start;
    for (;;) {
        if (count >= max) return max;
        if (nextImage < images.Count() && images[nextImage].Pos == i) {
            const InlineImage& image = *images[nextImage].Image;
            if (!image.Floating()) {
                used += image.BoxWidth;
                // An object that only partly fits is not counted.
                if (w < used) return count;
            }
            ++nextImage;
            ++count;
            ++i;
            continue;
        }
        if (nextControl < controls.Count() && controls[nextControl].Pos == i) {
            const InlineControl& control = *controls[nextControl].Control;
            used += control.HasWidget() ? control.WidgetWidth() : 0;
            if (w < used) return count;
            ++nextControl;
            ++count;
            ++i;
            continue;
        }
        const TRun run = runs.At(i);
        int stop = std::min(start + max, runs.End(length));
        if (nextImage < images.Count()) stop = std::min(stop, images[nextImage].Pos);
        if (nextControl < controls.Count()) stop = std::min(stop, controls[nextControl].Pos);
        int extent = 0;
        int n = FitStretch(metrics, run, Text.data() + i, stop - i, w - used, extent);
        count += n;
        if (count >= max) return max;
        // The text broke off before its end, so the width is used up.
        if (n < stop - i) return count;
        used += extent;
        i = stop;
    }
}

// min is the narrowest width that cuts no word or inline image, max the width of everything on one
// line. Floats and the level indent are added to both: a widest word of 60, a total of 300 and a
// float of 100 with side space 5 give 165 and 405, without an indent.
void TSection::WidthRange(gfx::TextMetrics& metrics, int& min, int& max) {
    min = max = 0;
    if (Text.empty()) return;
    int floats = 0;
    for (const auto& e : Images()) {
        e.Image->SizeFor(*DocList, metrics, 0, Table().Run(*Fonts.RunAt(e.Pos)));
        // The size of such an image depends on the room it is given, so it sets no lower limit.
        if (e.Image->AskPercent) continue;
        if (e.Image->Floating()) floats += e.Image->BoxWidth + e.Image->SideSpace;
        else min = std::max(min, e.Image->BoxWidth);
    }
    // One pass: words (cut at spaces and images; controls stay inside their word) and the
    // spaces between them, each measured once; the whole width is their sum.
    const int length = Length();
    const char* t = Text.data();
    std::int64_t total = 0;
    ForwardMeasure measure(*this, 0);
    int i = 0;
    while (i < length) {
        // The placeholder character may also occur as plain text, so the image list decides. The
        // cheap comparison comes first and spares the lookup for other characters.
        if (t[i] == kImagePlaceholder && ImageAt(i)) {
            total += measure.Width(metrics, i, i + 1);
            ++i;
            continue;
        }
        int j = i;
        if (t[i] == ' ') {
            while (j < length && t[j] == ' ') ++j;
            // Spaces count towards the whole width but not towards min, since a line can break
            // there.
            total += measure.Width(metrics, i, j);
        } else {
            while (j < length && t[j] != ' ' && !(t[j] == kImagePlaceholder && ImageAt(j))) ++j;
            int w = measure.Width(metrics, i, j);
            total += w;
            min = std::max(min, w);
        }
        i = j;
    }
    // Summed in 64 bits and then capped, so a very long block cannot overflow int.
    max = static_cast<int>(std::min<std::int64_t>(total + floats + LevelIndent(), kUnlimitedWidth));
    min += floats + LevelIndent();
}

// Lines do not wrap, so the widest one, trailing spaces included, sets max. min is the same up to
// a limit of 500: a widest line of 300 gives 300 and 300, one of 800 gives 500 and 800.
void TPreFormated::WidthRange(gfx::TextMetrics& metrics, int& min, int& max) {
    int widest = 0;
    int start = 0;
    const std::vector<int>& breaks = HardBreaks();
    for (std::size_t k = 0; k <= breaks.size(); ++k) {
        int end = k < breaks.size() ? breaks[k] : Length();
        widest = std::max(widest, RunWidth(metrics, start, end - start, false));
        start = end;
    }
    max = widest + LevelIndent();
    min = std::min(500, max);
}

// ---- cells ----

int TCell::Layout(gfx::TextMetrics& metrics, int y, int width, int& pos, int& reportedWidth) {
    // Stacks the sections from y downwards in the given width and returns the height. pos runs
    // through all of them, and reportedWidth becomes the largest width a section reported.
    ++DocList->CellLayouts;
    Indents.Reset(width);
    TopY = y;
    FirstPos = pos;
    int h = 0;
    reportedWidth = 0;
    // The index advances in the body, because extracting a faulty section moves the next one to
    // the same index.
    for (std::size_t i = 0; i < Count();) {
        int w = 0;
        // Indents that ended above this section's top are dropped before it is laid out.
        Indents.RetireAbove(AddY(y, h));
        try {
            // h grows after the section's layout has returned, so a section that throws adds no
            // height.
            h = AddY(h, (*this)[i].Layout(metrics, AddY(y, h), Indents, pos, w));
            reportedWidth = std::max(reportedWidth, w);
            ++i;
        } catch (const EProcessError& e) {
            DocList->Errors().Report(e.message());
            Extract(i);
        }
    }
    PosCount = pos - FirstPos;
    // The cell also has to contain floats that hang below its last section, whose own height
    // leaves them out.
    return std::min(std::max(h, Indents.FloatBottom() - TopY), kMaxDocumentY);
}

void TCell::WidthRange(gfx::TextMetrics& metrics, int& min, int& max) {
    // The ranges are kept for one layout pass and recognised by its number, so a new pass makes
    // them stale without any clearing. Outside a layout, or with pass number 0, they are computed
    // afresh.
    const bool memo = DocList->LayoutPass != 0 && DocList->InLayout;
    if (memo && rangePass_ == DocList->LayoutPass) {
        min = rangeMin_;
        max = rangeMax_;
        return;
    }
    min = max = 0;
    for (std::size_t i = 0; i < Count();) {
        int mn = 0, mx = 0;
        try {
            (*this)[i].WidthRange(metrics, mn, mx);
            ++i;
        } catch (const EProcessError& e) {
            DocList->Errors().Report(e.message());
            // The section leaves the cell while it is being measured, so the layout that follows
            // does not meet it and report it again.
            Extract(i);
            continue;
        }
        // Sections stand below one another, so the cell needs the largest of their widths and not
        // the sum.
        min = std::max(min, mn);
        max = std::max(max, mx);
    }
    if (memo) {
        rangePass_ = DocList->LayoutPass;
        rangeMin_ = min;
        rangeMax_ = max;
    }
}

}  // namespace qv::html
