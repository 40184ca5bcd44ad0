// The hit tests that map points to links, characters and positions and positions back to
// points, and the queries that walk the text in document order (search, characters,
// selection), for cells and text blocks; tables route theirs in table_paint.cpp.
#include "base/text.h"
#include "html/layout/layout_limits.h"
#include "html/layout/section_list.h"
#include "html/layout/sections.h"

#include <algorithm>
#include <string>

namespace qv::html {

// ---- cells ----

bool TCell::LinkAt(gfx::TextMetrics& metrics, int x, int y, LinkHit& hit) {
    int top = 0;
    for (auto& s : *this) {
        // The test uses PaintHeight but the step uses BlockHeight, so a block may paint over the
        // ones after it. One without a link at the point does not end the search; later blocks
        // still get their turn.
        if (y >= top && y < top + s->PaintHeight && s->LinkAt(metrics, x, y - top, hit)) return true;
        top = AddY(top, s->BlockHeight);
    }
    return false;
}

int TCell::PositionAt(gfx::TextMetrics& metrics, int x, int y, CaretInfo& caret) {
    int top = 0;
    std::size_t index = 0;
    TSectionBase* s = SectionAt(y, top, index);
    if (!s) return -1;
    int pos = s->PositionAt(metrics, x, y - top, caret);
    if (pos >= 0) {
        // The block reports Y from its own top, and each enclosing cell adds its offset on the way
        // out. Cell is filled only while unset, so the innermost cell that claimed the caret keeps
        // it.
        caret.Y += top;
        if (!caret.Cell) caret.Cell = this;
    }
    return pos;
}

bool TCell::PositionToPoint(gfx::TextMetrics& metrics, int pos, gfx::Point& at) const {
    for (const auto& s : *this)
        if (s->PositionToPoint(metrics, pos, at)) return true;
    return false;
}

int TCell::FindText(int start, std::string_view text, bool matchCase) const {
    for (const auto& s : *this) {
        // The start goes to each block unchanged: blocks ending at or before it answer -1, later
        // ones search from their beginning. Since each searches its own text, no match spans two
        // blocks.
        int found = s->FindText(start, text, matchCase);
        if (found >= 0) return found;
    }
    return -1;
}

void TCell::FindAllText(std::string_view text, bool matchCase, std::vector<int>& found) const {
    for (const auto& s : *this) s->FindAllText(text, matchCase, found);
}

bool TCell::CharAt(int pos, char& ch, TSection*& block) {
    // Only a quick way out; the position just past the end still passes, and the blocks' own tests
    // decide.
    if (pos < FirstPos || pos > FirstPos + PosCount) return false;
    for (auto& s : *this)
        if (s->CharAt(pos, ch, block)) return true;
    return false;
}

void TCell::AppendSelection(SelTextCount& out) const {
    const TSectionList& doc = *DocList;
    for (const auto& s : *this) {
        // Relies on blocks standing in ascending FirstPos order. The selection is half open: a
        // block covering 10 to 19 is skipped when SelStart is 20, and the walk stops at a block
        // starting at SelEnd.
        if (s->FirstPos >= doc.SelEnd) break;
        if (s->FirstPos + s->PosCount > doc.SelStart) s->AppendSelection(out);
    }
}

// ---- text blocks ----

bool TSection::LinkAt(gfx::TextMetrics& metrics, int x, int y, LinkHit& hit) {
    // Images remember where they were last painted in document coordinates, while y counts from
    // the block's top, so y is converted before comparing. Images are tested before text, and one
    // under the point settles the result.
    const int docY = y + TopY;
    for (const auto& e : Images()) {
        InlineImage& image = *e.Image;
        // PaintedX and PaintedY already lie inside the frame, so its two border pixels come off
        // the box size.
        int w = image.BoxWidth - (image.Framed ? 2 : 0);
        int h = image.BoxHeight - (image.Framed ? 2 : 0);
        int dx = x - image.PaintedX, dy = docY - image.PaintedY;
        if (dx < 0 || dx >= w || dy < 0 || dy >= h) continue;
        if (image.InputControl) {
            image.InputControl->SetClickPoint(dx, dy);
            hit.Control = image.InputControl;
            return true;
        }
        std::optional<TUrlTarget> area;
        if (image.MapLinkAt(*DocList, dx, dy, area)) {
            // The map claimed the point but gives no target there, so the link around the image is
            // not tried.
            if (!area) return false;
            hit.Link = std::move(area);
            return true;
        }
        const TFontObj* obj = Fonts.RunAt(e.Pos);
        if (!obj) return false;
        const TRun run = Table().Run(*obj);
        if (!run.IsLink()) return false;
        TUrlTarget link = run.Link();
        // A server-side map receives the click relative to the picture: dx 12 and dy 30 append
        // "?12,30".
        if (image.ServerMap) link.Url.append("?").append(std::to_string(dx)).append(",").append(std::to_string(dy));
        hit.Link = std::move(link);
        return true;
    }
    int top = 0;
    for (const LineRec& line : Lines) {
        if (y >= top && y < top + line.Advance()) {
            const int paintedX = PaintedX(line);
            if (x < paintedX) return false;
            // The number of characters fitting left of x is also the index of the character under
            // it. With Start 20 and k 3, the run at 23 decides; k equal to Count means x lies
            // right of the text.
            int k = CharsInWidth(metrics, x - paintedX, line.Count, line.Start);
            if (k >= line.Count) return false;
            const TFontObj* obj = Fonts.RunAt(line.Start + k);
            if (!obj) return false;
            const TRun run = Table().Run(*obj);
            if (!run.IsLink()) return false;
            hit.Link = run.Link();
            return true;
        }
        top = AddY(top, line.Advance());
    }
    return false;
}

int TSection::PositionAt(gfx::TextMetrics& metrics, int x, int y, CaretInfo& caret) {
    int top = 0;
    for (const LineRec& line : Lines) {
        if (y >= top && y < top + line.Advance()) {
            caret.Height = line.TextHeight;
            caret.Y = top + line.GapAbove;
            const int paintedX = PaintedX(line);
            if (x < paintedX) {
                // Left of the text the caret goes to the line's first character, and X is left for
                // the caller to settle.
                caret.XSet = false;
                return FirstPos + line.Start;
            }
            int d = x - paintedX;
            int k = CharsInWidth(metrics, d, line.Count, line.Start);
            int w = RunWidth(metrics, line.Start, k, false);
            caret.X = paintedX + w;
            caret.XSet = true;
            if (k < line.Count) {
                int cw = RunWidth(metrics, line.Start + k, 1, false);
                // The nearer edge of the character wins. If three characters take 24 and the next
                // is 8 wide, d 27 stays before it, while d 29 passes the middle at 28 and moves
                // the caret behind it, to 32.
                if (d > w + cw / 2) {
                    ++k;
                    caret.X += cw;
                }
            }
            return FirstPos + line.Start + k;
        }
        top = AddY(top, line.Advance());
    }
    return -1;
}

bool TSection::PositionToPoint(gfx::TextMetrics& metrics, int pos, gfx::Point& at) const {
    if (Text.empty() || pos < FirstPos || pos > FirstPos + PosCount) return false;
    int rest = pos - FirstPos;
    int y = TopY;
    for (const LineRec& line : Lines) {
        // A line's end counts as the start of the next. With lines of 5 and 4 characters, offset 5
        // becomes 0 on the second line; offset 9 passes both and yields false, so the cell asks
        // the next block.
        if (rest >= line.Count) {
            rest -= line.Count;
            y = AddY(y, line.Advance());
            continue;
        }
        at = {RunWidth(metrics, line.Start, rest, false) + line.LineLeft, y};
        return true;
    }
    return false;
}

namespace {

// The first occurrence of text in [from, to) of buffer, or -1.
int FindIn(std::string_view buffer, int from, int to, std::string_view text, bool matchCase) {
    // The search without matchCase reads text[0], so an empty text must be turned away first.
    if (text.empty()) return -1;
    if (matchCase) {
        std::size_t found = buffer.find(text, static_cast<std::size_t>(from));
        // If the first match runs past the limit, every later one would too, so there is no need
        // to look further.
        if (found == std::string::npos || static_cast<int>(found + text.size()) > to) return -1;
        return static_cast<int>(found);
    }
    const int l = static_cast<int>(std::min<std::size_t>(text.size(), 255));
    const char lower = LowerChar(text[0]), upper = UpperChar(text[0]);
    for (int i = from; i + l <= to; ++i) {
        char c = buffer[static_cast<std::size_t>(i)];
        if (c != lower && c != upper) continue;
        int k = 1;
        while (k < l &&
               LowerChar(buffer[static_cast<std::size_t>(i + k)]) == LowerChar(text[static_cast<std::size_t>(k)]))
            ++k;
        if (k == l) return i;
    }
    return -1;
}

}  // namespace

int TSection::FindText(int start, std::string_view text, bool matchCase) const {
    if (Text.empty() || start >= FirstPos + PosCount) return -1;
    // A start before the block is clamped to its first character. With FirstPos 100 and start 40,
    // the search begins at offset 0, and a match at offset 7 is returned as 107.
    int from = std::max(0, start - FirstPos);
    int found = FindIn(Text, from, Length(), text, matchCase);
    return found < 0 ? -1 : FirstPos + found;
}

// One walk through the block: each search starts where the last match ended. FindText is
// the kind's own, so pre-formatted lines keep their rule that no match spans two lines.
void TSection::FindAllText(std::string_view text, bool matchCase, std::vector<int>& found) const {
    if (text.empty()) return;
    const int length = static_cast<int>(text.size());
    // Matches never overlap: "aa" in a block "aaaa" at position 0 gives 0 and 2, not 1.
    for (int at = FindText(FirstPos, text, matchCase); at >= 0; at = FindText(at + length, text, matchCase))
        found.push_back(at);
}

int TPreFormated::FindText(int start, std::string_view text, bool matchCase) const {
    if (Text.empty() || start >= FirstPos + PosCount) return -1;
    int from = std::max(0, start - FirstPos);
    // Each line of the block counts as a block of its own: no match spans two lines.
    const std::vector<int>& breaks = HardBreaks();
    // Finds the first break beyond from, which needs the breaks in ascending order. With breaks 5
    // and 12 and length 20, from 3 searches 3 to 5, then 5 to 12, then 12 to 20, each end
    // exclusive.
    auto it = std::upper_bound(breaks.begin(), breaks.end(), from);
    int lineEnd = it == breaks.end() ? Length() : *it;
    for (;;) {
        int found = FindIn(Text, from, lineEnd, text, matchCase);
        if (found >= 0) return FirstPos + found;
        if (it == breaks.end()) return -1;
        from = lineEnd;
        ++it;
        lineEnd = it == breaks.end() ? Length() : *it;
    }
}

bool TSection::CharAt(int pos, char& ch, TSection*& block) {
    // The end is exclusive here, and on failure ch and block stay untouched.
    if (pos < FirstPos || pos >= FirstPos + PosCount) return false;
    ch = Text[static_cast<std::size_t>(pos - FirstPos)];
    block = this;
    return true;
}

void TSection::AppendSelection(SelTextCount& out) const {
    // Both ends become block offsets and may fall outside the text. With FirstPos 100 and a
    // selection from 90 to 105 they are -10 and 5, so a first line of 8 characters gives its first
    // 5.
    const int sb = DocList->SelStart - FirstPos;
    const int se = DocList->SelEnd - FirstPos;
    for (const LineRec& line : Lines) {
        const int s = line.Start;
        // A line that ends where the selection begins holds none of it (its line end
        // belongs to it, not to the selection); an empty line inside the selection does.
        if (!(s < se && (s + line.Count > sb || s >= sb))) continue;
        int e = std::max(0, sb - s);
        int l = std::min(line.Count, se - s);
        // Indentation is imitated only when the line is copied from its start: a LineLeft of 80
        // gives two rounds, six blanks.
        if (e == 0)
            for (int k = 0; k < line.LineLeft / 35; ++k) out.AddChars("   ", 3);
        if (l > e) out.AddChars(Text.data() + s + e, l - e);
        // The line end is copied only if the selection reaches the line's last character; an empty
        // line adds just this.
        if (l == line.Count) out.AddChars("\r\n", 2);
    }
}

}  // namespace qv::html
