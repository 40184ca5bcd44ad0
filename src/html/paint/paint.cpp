// Painting of cells, text blocks, rules and page markers, and the hit tests that map
// points to links, characters and positions, and positions back to points.
#include "base/muldiv.h"
#include "html/paint/draw_utils.h"
#include "html/layout/layout_limits.h"
#include "html/layout/section_list.h"
#include "html/layout/sections.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

namespace qv::html {

namespace {

bool LightBackground(const gfx::Canvas& canvas, gfx::Color background) {
    using namespace gfx;
    if (background == colors::ButtonFace) return true;
    if (!IsSystemColor(background) && (RgbPart(background) == colors::White || RgbPart(background) == colors::Silver))
        return true;
    return background == colors::Window && RgbPart(canvas.systemColor(SystemColor::Window)) == colors::White;
}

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
    Indents.LeftEdge = x;
    Indents.RightEdge = x + Indents.ContentWidth;
    Indents.PreClipWidth = preClipWidth;
    // Controls show this cell's background while its sections paint; the cell a table in
    // it paints takes over until it is done.
    struct PaintingGuard {
        TSectionList* doc;
        const TCell* previous;
        ~PaintingGuard() {
            if (doc) doc->PaintingCell = previous;
        }
    } guard{DocList, DocList ? std::exchange(DocList->PaintingCell, this) : nullptr};
    for (auto& s : *this) y = s->Paint(canvas, clip, Indents, x, y);
    return y;
}

bool TCell::LinkAt(gfx::TextMetrics& metrics, int x, int y, LinkHit& hit) {
    int top = 0;
    for (auto& s : *this) {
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
        int found = s->FindText(start, text, matchCase);
        if (found >= 0) return found;
    }
    return -1;
}

bool TCell::CharAt(int pos, char& ch, TSection*& block) {
    if (pos < FirstPos || pos > FirstPos + PosCount) return false;
    for (auto& s : *this)
        if (s->CharAt(pos, ch, block)) return true;
    return false;
}

void TCell::AppendSelection(SelTextCount& out) const {
    const TSectionList& doc = *DocList;
    for (const auto& s : *this) {
        if (s->FirstPos >= doc.SelEnd) break;
        if (s->FirstPos + s->PosCount > doc.SelStart) s->AppendSelection(out);
    }
}

// ---- text blocks ----

int TSection::Paint(gfx::Canvas& canvas, const gfx::Rect& clip, IndentManager& indents, int x, int y) {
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
        if (doc.Printing && ly + line.PaintHeight > doc.PageBottom && line.PaintHeight < clip.height()) {
            doc.PageBottom = std::min(doc.PageBottom, ly);
            break;
        }
        int extent = std::max(line.PaintHeight, line.Advance());
        if (ly - scroll + extent > clip.top && ly - scroll < clip.bottom) PaintLine(canvas, indents, line, i == 0, x, ly);
        ly = AddY(ly, line.Advance());
    }
    return result;
}

void TSection::PaintLine(gfx::Canvas& canvas, IndentManager& indents, const LineRec& line, bool first, int x,
                         int ly) {
    TSectionList& doc = *DocList;
    const int scroll = doc.ScrollY;
    const int baseY = ly + line.GapAbove + line.TextHeight;
    const int baseline = baseY - line.Descent;
    const int mx = Marker != MarkerKind::None ? x + static_cast<const TUListItem*>(this)->LeftAtTop : x;
    const TSharedFont* markerFont =
        Marker == MarkerKind::Number ? static_cast<const TOListItem*>(this)->MarkerFont : nullptr;
    if (first && markerFont) {
        const TOListItem* item = static_cast<const TOListItem*>(this);
        std::string text = ListMarkerText(item->NumberStyle, item->ItemNumber);
        const gfx::Font& font = canvas.font(markerFont->Font().Desc());
        int w = canvas.textWidth(font, text);
        gfx::TextDraw how;
        how.color = markerFont->Font().Color();
        how.anchor = gfx::TextAnchor::Baseline;
        canvas.drawText({mx - 5 - w, baseline - scroll}, text, font, how);
    } else if (first && Marker == MarkerKind::Bullet && !static_cast<const TUListItem*>(this)->NoBullet) {
        int cy = baseY - line.TextHeight / 2 - scroll;
        gfx::Rect box{mx - 10, cy - 2, mx - 5, cy + 3};
        if (LightBackground(canvas, doc.Background)) {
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
    const int sb = doc.SelStart - FirstPos;
    const int se = doc.SelEnd - FirstPos;
    const bool selecting = !doc.Printing && se > sb;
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
                    int top = firstInline ? ly : ly + line.Advance();
                    image.Paint(canvas, doc, indents.LeftEdge + image.FloatX, top, top, run);
                } else {
                    image.Paint(canvas, doc, xx, baseY - line.TextHeight, baseline, run);
                }
            } catch (...) {
                // A picture that cannot be drawn leaves its box empty; the line goes on.
            }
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
            if (control.HasWidget()) {
                control.Placed = true;
                int h = control.WidgetHeight();
                int top = control.BaselineAligned() ? baseY - h - line.Descent - scroll : baseY - h - scroll;
                if (doc.Printing) {
                    control.PaintImitation(canvas, xx, top);
                } else {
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
        int stop = end;
        if (runIndex + 1 < Fonts.Count()) stop = std::min(stop, Fonts[runIndex + 1].Pos);
        if (nextImage < images.Count()) stop = std::min(stop, images[nextImage].Pos);
        if (nextControl < controls.Count()) stop = std::min(stop, controls[nextControl].Pos);
        if (selecting) {
            if (i < sb) stop = std::min(stop, sb);
            else if (i < se) stop = std::min(stop, se);
        }
        std::string_view text(Text.data() + i, static_cast<std::size_t>(stop - i));
        const bool selected = selecting && i >= sb && i < se;
        const gfx::Font& font = run.Realised();
        gfx::TextDraw how;
        how.anchor = gfx::TextAnchor::Baseline;
        if (selected) {
            how.color = doc.Background;
            how.background = run.Font().Color();
        } else {
            how.color = run.Font().Color();
        }
        const int ovh = run.Overhang();
        if (preformatted_) {
            how.clip = gfx::Rect{x, ly - scroll, x + indents.PreClipWidth, baseY - scroll};
            canvas.drawText({xx - ovh / 2, baseline - scroll}, text, font, how);
        } else {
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

bool TSection::LinkAt(gfx::TextMetrics& metrics, int x, int y, LinkHit& hit) {
    const int docY = y + TopY;
    for (const auto& e : Images()) {
        InlineImage& image = *e.Image;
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
            if (!area) return false;
            hit.Link = std::move(area);
            return true;
        }
        const TFontObj* obj = Fonts.RunAt(e.Pos);
        if (!obj) return false;
        const TRun run = Table().Run(*obj);
        if (!run.IsLink()) return false;
        TUrlTarget link = run.Link();
        if (image.ServerMap) link.Url.append("?").append(std::to_string(dx)).append(",").append(std::to_string(dy));
        hit.Link = std::move(link);
        return true;
    }
    int top = 0;
    for (const LineRec& line : Lines) {
        if (y >= top && y < top + line.Advance()) {
            const int paintedX = PaintedX(line);
            if (x < paintedX) return false;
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
    if (text.empty()) return -1;
    if (matchCase) {
        std::size_t found = buffer.find(text, static_cast<std::size_t>(from));
        if (found == std::string::npos || static_cast<int>(found + text.size()) > to) return -1;
        return static_cast<int>(found);
    }
    const int l = static_cast<int>(std::min<std::size_t>(text.size(), 255));
    const unsigned char c0 = static_cast<unsigned char>(text[0]);
    const char lower = static_cast<char>(std::tolower(c0)), upper = static_cast<char>(std::toupper(c0));
    for (int i = from; i + l <= to; ++i) {
        char c = buffer[static_cast<std::size_t>(i)];
        if (c != lower && c != upper) continue;
        int k = 1;
        while (k < l && std::tolower(static_cast<unsigned char>(buffer[static_cast<std::size_t>(i + k)])) ==
                            std::tolower(static_cast<unsigned char>(text[static_cast<std::size_t>(k)])))
            ++k;
        if (k == l) return i;
    }
    return -1;
}

}  // namespace

int TSection::FindText(int start, std::string_view text, bool matchCase) const {
    if (Text.empty() || start >= FirstPos + PosCount) return -1;
    int from = std::max(0, start - FirstPos);
    int found = FindIn(Text, from, Length(), text, matchCase);
    return found < 0 ? -1 : FirstPos + found;
}

int TPreFormated::FindText(int start, std::string_view text, bool matchCase) const {
    if (Text.empty() || start >= FirstPos + PosCount) return -1;
    int from = std::max(0, start - FirstPos);
    // Each line of the block counts as a block of its own: no match spans two lines.
    const std::vector<int>& breaks = HardBreaks();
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
    if (pos < FirstPos || pos >= FirstPos + PosCount) return false;
    ch = Text[static_cast<std::size_t>(pos - FirstPos)];
    block = this;
    return true;
}

void TSection::AppendSelection(SelTextCount& out) const {
    const int sb = DocList->SelStart - FirstPos;
    const int se = DocList->SelEnd - FirstPos;
    for (const LineRec& line : Lines) {
        const int s = line.Start;
        // A line that ends where the selection begins holds none of it (its line end
        // belongs to it, not to the selection); an empty line inside the selection does.
        if (!(s < se && (s + line.Count > sb || s >= sb))) continue;
        int e = std::max(0, sb - s);
        int l = std::min(line.Count, se - s);
        if (e == 0)
            for (int k = 0; k < line.LineLeft / 35; ++k) out.AddChars("   ", 3);
        if (l > e) out.AddChars(Text.data() + s + e, l - e);
        if (l == line.Count) out.AddChars("\r\n", 2);
    }
}

// ---- rules and page markers ----

int THorzLine::Paint(gfx::Canvas& canvas, const gfx::Rect& clip, IndentManager& indents, int x, int y) {
    TopY = y;
    const TSectionList& doc = *DocList;
    const int scroll = doc.ScrollY;
    if (y + BlockHeight - scroll < clip.top || y - scroll >= clip.bottom || (doc.Printing && y >= doc.PageBottom))
        return AddY(y, BlockHeight);
    int l = indents.LeftEdge + leftOffset_, r = indents.RightEdge + rightOffset_;
    if (Width < 0 && !Percent) {
        l += 10;
        r -= 10;
    } else {
        int w = Percent ? MulDiv(r - l, Width < 0 ? 100 : Width, 100) : Width;
        l += (r - l - w) / 2;
        r = l + w;
    }
    const int ry = y + (BlockHeight - Thickness) / 2 - scroll;
    if (HasColor) {
        canvas.fillRect({l, ry, r, ry + Thickness}, Color);
    } else {
        const gfx::DeviceCaps caps = canvas.caps();
        const bool mono = doc.Printing && caps.monochrome();
        const bool light = doc.Printing ||
                           (!gfx::IsSystemColor(doc.Background) && gfx::RgbPart(doc.Background) == gfx::colors::White) ||
                           (doc.Background == gfx::colors::Window &&
                            gfx::RgbPart(canvas.systemColor(gfx::SystemColor::Window)) == gfx::colors::White);
        gfx::Color dark = mono ? gfx::colors::Black : gfx::colors::ButtonShadow;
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
    const int screenY = y - doc.ScrollY;
    // A marker within a few pixels of the page top would only leave an empty page.
    if (doc.Printing && clip.top + 5 < screenY && screenY < clip.bottom && y < doc.PageBottom) doc.PageBottom = y;
    return AddY(y, BlockHeight);
}

}  // namespace qv::html
