// Table layout: column widths from the cells' width ranges, row heights with row spans, and
// the placing of every cell.
//
// Column widths. Every slot's cell is asked for its width range (the narrowest it can be
// without overflowing, and the width it takes unbroken), widened by the padding and spacing
// around it. Slots spanning one column set their column's minimum and maximum directly; slots
// spanning several are visited after the narrower ones and spread what they need beyond their
// columns' sums over those columns, by the columns' percentages when any has one, else in
// proportion to what the columns already hold (equally when they hold nothing). Percentages
// asked for by cells are gathered per column the same way; a cell's pixel width counts as its
// share of a reference width. A table whose cells ask for pixel widths and that asks for no
// width itself takes the pixel variant instead: a cell's pixel width pins its column, and
// percentages play no part.
//
// With the ranges known, the available width decides: at or below the sum of the minima every
// column takes its minimum; a table that asks for a width of its own distributes it
// (WidthsForAskedWidth: percentage columns their share, pinned at their minimum when that is
// more, and the rest by the columns' slack between minimum and maximum); otherwise percentage
// columns take their share of the width the table needs to honour every percentage and every
// maximum when that much is there, the percentages are scaled down in bounded rounds when it
// is not, and the columns end between their minima and maxima in proportion to the room.
//
// Rows. Every real cell is laid out once at its slot's final width to measure it; row heights
// follow from those heights, slots of one row first, a taller spanning slot growing its rows
// equally. The measured cells are then moved into place rather than laid out again.
#include "html/layout/tables.h"

#include "base/muldiv.h"
#include "html/layout/layout_limits.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace qv::html {

namespace {

// A percentage of the whole.
constexpr int kWhole = 100;
// The narrowest room a table's columns are given together, however little there is.
constexpr int kMinGridWidth = 20;
// The width a table needs when its percentage columns ask for all of it and other columns
// still hold content: wider than any window, so the percentages are always scaled down.
constexpr int kUnreachableWidth = 30000;
// How often a table with a width of its own, too wide for it, pins percentage columns at
// their minimum before the rest is taken from the columns still free.
constexpr int kPinningPasses = 4;

// Each round of scaling percentages down either drops a column's percentage or settles, so a
// table of n columns settles within this many.
constexpr std::size_t PercentRounds(std::size_t columns) { return 2 * columns + 8; }

// a * b / c rounded, with 0 for a zero divisor.
int Scale(int a, int b, int c) { return c == 0 ? 0 : MulDiv(a, b, c); }

int Clamp(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, -kMaxDocumentY, kMaxDocumentY)); }

int SumOf(const std::vector<int>& v, std::size_t from, std::size_t n) {
    std::int64_t s = 0;
    for (std::size_t i = from; i < from + n && i < v.size(); ++i) s += v[i];
    return Clamp(s);
}

}  // namespace

int ThtmlTable::TableHeight() const {
    int h = CaptionCell() ? CaptionCell()->TableHeight() : 0;
    for (const auto& row : Rows)
        for (const auto& slot : row)
            if (slot->Cell) h = std::max(h, slot->Cell->TableHeight());
    return h + 1;
}

struct ThtmlTable::ColumnRanges {
    std::vector<int> Min, Max, Pct;
    int TotalMin = 0, TotalMax = 0;
    void Totals() {
        TotalMin = SumOf(Min, 0, Min.size());
        TotalMax = SumOf(Max, 0, Max.size());
    }
};

void ThtmlTable::ColumnWidthRanges(gfx::TextMetrics& metrics, bool pixelVariant, int reference, ColumnRanges& r) {
    const std::size_t n = static_cast<std::size_t>(ColCount);
    r.Min.assign(n, 0);
    r.Max.assign(n, 0);
    r.Pct.assign(n, 0);
    const int around = Spacing + 2 * Padding - 1;  // padding on both sides and the spacing
    // Slots by span, narrow ones first; within a span in document order.
    struct Visit {
        int span;
        std::size_t c;
        TCellObj* slot;
    };
    std::vector<Visit> visits;
    for (auto& row : Rows)
        for (std::size_t c = 0; c < row.Count(); ++c) {
            TCellObj& slot = row[c];
            if (slot.Real()) visits.push_back({slot.ColSpan, c, &slot});
        }
    auto narrower = [](const Visit& a, const Visit& b) { return a.span < b.span; };
    if (!std::is_sorted(visits.begin(), visits.end(), narrower))
        std::stable_sort(visits.begin(), visits.end(), narrower);
    for (const Visit& v : visits) {
        const int span = v.span;
        const std::size_t c = v.c;
        TCellObj* slot = v.slot;
        const std::size_t s = std::min(static_cast<std::size_t>(span), n - c);
        if (s == 0) continue;
        int mn = 0, mx = 0;
        slot->Cell->WidthRange(metrics, mn, mx);
        mn = Clamp(std::int64_t{mn} + around);
        mx = Clamp(std::int64_t{mx} + around);
        if (pixelVariant) {
            if (s == 1) {
                if (slot->AskWidth > 0 && !slot->AskPercent) {
                    mn = std::max(mn, slot->AskWidth + around);
                    mx = mn;
                } else {
                    mx += 1;
                }
                r.Min[c] = std::max(r.Min[c], mn);
                r.Max[c] = std::max(r.Max[c], mx);
            } else {
                int sumMin = SumOf(r.Min, c, s), sumMax = SumOf(r.Max, c, s);
                for (std::size_t k = c; k < c + s; ++k) {
                    if (sumMin < mn)
                        r.Min[k] = sumMin == 0 ? mn / static_cast<int>(s)
                                               : r.Min[k] + Scale(r.Min[k], mn - sumMin, sumMin);
                    if (sumMax < mx)
                        r.Max[k] = sumMax == 0 ? mx / static_cast<int>(s)
                                               : r.Max[k] + Scale(r.Max[k], mx - sumMax, sumMax);
                }
            }
            continue;
        }
        int p = slot->AskPercent                      ? slot->AskWidth
                : slot->AskWidth > 0 && reference > 0 ? std::min(kWhole, Scale(slot->AskWidth, kWhole, reference))
                                                      : 0;
        if (s == 1) {
            r.Min[c] = std::max(r.Min[c], mn);
            r.Max[c] = std::max(r.Max[c], mx);
            r.Pct[c] = std::max(r.Pct[c], p);
            continue;
        }
        int sumMin = SumOf(r.Min, c, s), sumMax = SumOf(r.Max, c, s);
        int zero = 0, pSum = 0;
        for (std::size_t k = c; k < c + s; ++k) {
            if (r.Pct[k] == 0) ++zero;
            else pSum += r.Pct[k];
        }
        if (p > 0 || pSum > 0) {
            int w = zero > 0 ? std::max(0, (p - pSum) / zero) : 0;
            if (zero == 0 && pSum < p) {
                for (std::size_t k = c; k < c + s; ++k) r.Pct[k] = Scale(r.Pct[k], p, pSum);
            } else if (w > 0) {
                for (std::size_t k = c; k < c + s; ++k)
                    if (r.Pct[k] == 0) r.Pct[k] = w;
            }
            int q = std::max(pSum, p);
            for (std::size_t k = c; k < c + s; ++k) {
                if (mn > sumMin) r.Min[k] = std::max(r.Min[k], Scale(mn, r.Pct[k], q));
                if (mx > sumMax) r.Max[k] = std::max(r.Max[k], Scale(mx, r.Pct[k], q));
            }
        } else {
            for (std::size_t k = c; k < c + s; ++k) {
                if (mn > sumMin) r.Min[k] = sumMin == 0 ? mn / static_cast<int>(s) : Scale(mn, r.Min[k], sumMin);
                if (mx > sumMax) r.Max[k] = sumMax == 0 ? mx / static_cast<int>(s) : Scale(mx, r.Max[k], sumMax);
            }
        }
    }
    r.Totals();
}

void ThtmlTable::WidthRange(gfx::TextMetrics& metrics, int& min, int& max) {
    Prepare();
    ColumnRanges r;
    if (HasPixelCells && AskWidth == 0) ColumnWidthRanges(metrics, true, 0, r);
    else ColumnWidthRanges(metrics, false, AskPercent ? 0 : AskWidth, r);
    int totalMin = Clamp(std::int64_t{r.TotalMin} + Spacing), totalMax = Clamp(std::int64_t{r.TotalMax} + Spacing);
    if (AskWidth > 0 && !AskPercent) {
        totalMin = std::max(totalMin, AskWidth);
        totalMax = std::max(totalMax, AskWidth);
    }
    int capMax = 0;
    CaptionMin = 0;
    if (CaptionCell()) CaptionCell()->WidthRange(metrics, CaptionMin, capMax);
    min = std::max(CaptionMin, totalMin);
    max = std::max(CaptionMin, totalMax);
}

void ThtmlTable::WidthsForAskedWidth(ColumnRanges& r, int w) {
    const std::size_t n = static_cast<std::size_t>(ColCount);
    std::vector<int>& width = ColWidths;
    std::vector<bool> pinned(n, false);
    int plain = 0, slack = 0, sp = 0;
    for (std::size_t c = 0; c < n; ++c) {
        if (r.Pct[c] == 0) {
            width[c] = r.Min[c];
            ++plain;
            slack += r.Max[c] - r.Min[c];
        } else {
            int a = Scale(w, r.Pct[c], kWhole);
            if (r.Min[c] < a) {
                width[c] = a;
                sp += r.Pct[c];
            } else {
                width[c] = r.Min[c];
                pinned[c] = true;
            }
        }
    }
    int e = SumOf(width, 0, n) - w;
    if (e < 0) {
        if (plain == 0) {
            for (std::size_t c = 0; c < n; ++c)
                if (r.Pct[c] > 0 && !pinned[c]) width[c] += Scale(-e, r.Pct[c], sp);
        } else if (slack <= 0) {
            for (std::size_t c = 0; c < n; ++c)
                if (r.Pct[c] == 0) width[c] += -e / plain;
        } else {
            for (std::size_t c = 0; c < n; ++c)
                if (r.Pct[c] == 0) width[c] += Scale(-e, r.Max[c] - r.Min[c], slack);
        }
    } else if (e > 0) {
        for (int pass = 0; pass < kPinningPasses; ++pass) {
            bool pinnedAny = false;
            for (std::size_t c = 0; c < n; ++c) {
                if (r.Pct[c] == 0 || pinned[c] || sp <= 0) continue;
                int d = Scale(e, r.Pct[c], sp);
                if (width[c] - d < r.Min[c]) {
                    int old = width[c];
                    width[c] = r.Min[c];
                    pinned[c] = true;
                    sp -= r.Pct[c];
                    e -= old - r.Min[c];
                    pinnedAny = true;
                }
            }
            if (!pinnedAny) break;
        }
        for (std::size_t c = 0; c < n; ++c)
            if (r.Pct[c] > 0 && !pinned[c]) width[c] -= Scale(e, r.Pct[c], sp);
    }
    if (n == 0) return;
    int d = SumOf(width, 0, n) - w;
    if (d <= 0) {
        width[0] += -d;
    } else {
        for (std::size_t c = 0; c < n; ++c)
            if (r.Pct[c] == 0 || !pinned[c]) {
                width[c] -= d;
                break;
            }
    }
}

void ThtmlTable::ComputeColumnWidths(gfx::TextMetrics& metrics, int avail) {
    // A percentage outside 1..100 was ignored when read: such a table has no width.
    const bool hasWidth = AskWidth > 0;
    int w = !hasWidth ? avail : AskPercent ? Scale(avail, AskWidth, kWhole) : AskWidth;
    w = std::max(w - Spacing, kMinGridWidth);
    Prepare();
    const std::size_t n = static_cast<std::size_t>(ColCount);
    ColumnRanges r;
    auto interpolate = [&] {
        for (std::size_t c = 0; c < n; ++c)
            ColWidths[c] = r.Min[c] + Scale(r.Max[c] - r.Min[c], w - r.TotalMin, r.TotalMax - r.TotalMin);
    };
    if (HasPixelCells && AskWidth == 0) {
        ColumnWidthRanges(metrics, true, 0, r);
        if (r.TotalMin >= w) ColWidths = r.Min;
        else if (r.TotalMax <= w) ColWidths = r.Max;
        else interpolate();
        ColPercents = r.Pct;
        return;
    }
    ColumnWidthRanges(metrics, false, w, r);
    ColPercents = r.Pct;
    if (w <= r.TotalMin) {
        ColWidths = r.Min;
        return;
    }
    if (hasWidth) {
        WidthsForAskedWidth(r, w);
        return;
    }
    int totalPc = SumOf(r.Pct, 0, n);
    if (totalPc > 0 && totalPc <= kWhole) {
        int nonPcMax = 0, pcNeed = 0;
        for (std::size_t c = 0; c < n; ++c) {
            if (r.Pct[c] == 0) nonPcMax = Clamp(std::int64_t{nonPcMax} + r.Max[c]);
            else pcNeed = std::max(pcNeed, Scale(r.Max[c], kWhole, r.Pct[c]));
        }
        int nonPcNeed = totalPc < kWhole ? Scale(nonPcMax, kWhole, kWhole - totalPc)
                        : nonPcMax > 0   ? kUnreachableWidth
                                         : 0;
        int need = std::max(pcNeed, nonPcNeed);
        if (w >= need) {
            int rest = Scale(need, kWhole - totalPc, kWhole);
            for (std::size_t c = 0; c < n; ++c)
                ColWidths[c] = r.Pct[c] > 0 ? Scale(need, r.Pct[c], kWhole) : Scale(r.Max[c], rest, nonPcMax);
            return;
        }
        for (std::size_t round = 0; round < PercentRounds(n); ++round) {
            int pcSum = 0, other = 0;
            bool any = false;
            for (std::size_t c = 0; c < n; ++c) {
                if (r.Pct[c] > 0) {
                    int pw = Scale(w, r.Pct[c], kWhole) - 1;
                    if (r.Min[c] > pw) {
                        r.Pct[c] = 0;
                        other = Clamp(std::int64_t{other} + r.Min[c]);
                    } else {
                        pcSum += pw;
                        any = true;
                    }
                } else {
                    other = Clamp(std::int64_t{other} + r.Min[c]);
                }
            }
            if (!any || pcSum <= 0) break;
            if (w >= pcSum + other) {
                for (std::size_t c = 0; c < n; ++c)
                    if (r.Pct[c] > 0) r.Min[c] = r.Max[c] = Scale(w, r.Pct[c], kWhole);
                r.Totals();
                break;
            }
            for (std::size_t c = 0; c < n; ++c)
                if (r.Pct[c] > 0) r.Pct[c] = static_cast<int>(std::int64_t{r.Pct[c]} * (w - other) / pcSum);
        }
        ColPercents = r.Pct;
    }
    if (w >= r.TotalMax || r.TotalMax == r.TotalMin) ColWidths = r.Max;
    else interpolate();
}

int ThtmlTable::Layout(gfx::TextMetrics& metrics, int y, IndentManager& indents, int& pos, int& width) {
    TopY = y;
    FirstPos = pos;
    indents.SetLevel(y, NestLevel);
    const int avail = indents.RightIndent(y) - indents.LeftIndent(y);
    ComputeColumnWidths(metrics, avail);
    const std::size_t rows = Rows.Count();
    GridWidth = Clamp(std::int64_t{Spacing} + SumOf(ColWidths, 0, ColWidths.size()));
    int capMax = 0;
    CaptionMin = 0;
    if (CaptionCell()) CaptionCell()->WidthRange(metrics, CaptionMin, capMax);
    OuterWidth = std::max(GridWidth, CaptionMin);

    const int around = Spacing + 2 * Padding - 1;  // padding on both sides and the spacing
    // Slot widths, and every cell measured once at its final width.
    struct Spanning {
        int span;
        std::size_t row;
        const TCellObj* slot;
    };
    std::vector<Spanning> bySpan;
    for (std::size_t r = 0; r < rows; ++r) {
        TCellList& row = Rows[r];
        for (std::size_t c = 0; c < row.Count(); ++c) {
            TCellObj& slot = row[c];
            if (!slot.Real()) continue;
            int scratch = 0, ignored = 0;
            slot.ContentHeight = slot.Cell->Layout(metrics, 0, SlotWidth(c, slot) - around, scratch, ignored);
            bySpan.push_back({std::max<int>(1, slot.RowSpan), r, &slot});
        }
    }
    // Row heights, span by span and row by row: a row with no slot of a span is left as it is
    // by that span, so only the rows that have one are visited.
    auto before = [](const Spanning& a, const Spanning& b) {
        return a.span != b.span ? a.span < b.span : a.row < b.row;
    };
    if (!std::is_sorted(bySpan.begin(), bySpan.end(), before)) std::stable_sort(bySpan.begin(), bySpan.end(), before);
    std::vector<int> heights(rows, around);
    for (std::size_t i = 0; i < bySpan.size();) {
        const int span = bySpan[i].span;
        const std::size_t r = bySpan[i].row;
        int h = 0;
        for (; i < bySpan.size() && bySpan[i].span == span && bySpan[i].row == r; ++i)
            h = std::max({h, bySpan[i].slot->ContentHeight, bySpan[i].slot->AskHeight - 2 * Padding + 2});
        h += around;
        if (span == 1) {
            heights[r] = h;
        } else if (r + static_cast<std::size_t>(span) <= rows) {
            int sum = SumOf(heights, r, static_cast<std::size_t>(span));
            if (sum < h) {
                int each = (h - sum) / span;
                for (std::size_t k = r; k < r + static_cast<std::size_t>(span); ++k) heights[k] += each;
                heights[r + static_cast<std::size_t>(span) - 1] += (h - sum) % span;
            }
        }
    }

    int ignored = 0;
    if (CaptionOnTop) {
        CaptionHeight = BlockHeight = CaptionCell() ? CaptionCell()->Layout(metrics, y, OuterWidth, pos, ignored) : 0;
        y = AddY(y, CaptionHeight);
    } else {
        BlockHeight = 0;
    }
    int gridRows = 0;
    for (std::size_t r = 0; r < rows; ++r) {
        TCellList& row = Rows[r];
        row.RowHeight = heights[r];
        row.SpanHeight = 0;
        for (auto& slot : row) {
            slot->SlotHeight = SumOf(heights, r, static_cast<std::size_t>(std::max<int>(1, slot->RowSpan)));
            row.SpanHeight = std::max(row.SpanHeight, slot->SlotHeight);
        }
        BlockHeight = AddY(BlockHeight, heights[r]);
        gridRows = AddY(gridRows, heights[r]);
        for (auto& slot : row) {
            if (!slot->HasContent()) continue;
            // Measured at this very width above: moved into place, not laid out again.
            TCell& cell = *slot->Cell;
            cell.MoveBy(y + Padding + Spacing + ContentShift(*slot) - cell.TopY, pos - cell.FirstPos);
            pos += cell.PosCount;
        }
        y = AddY(y, heights[r]);
    }
    BlockHeight = AddY(BlockHeight, Spacing);
    GridHeight = AddY(gridRows, Spacing);
    if (!CaptionOnTop) {
        CaptionHeight = CaptionCell() ? CaptionCell()->Layout(metrics, TopY + GridHeight, OuterWidth, pos, ignored)
                                      : 0;
        BlockHeight = AddY(BlockHeight, CaptionHeight);
    }
    Shift = 0;
    if (OuterWidth < avail) {
        if (Align == 2) Shift = (avail - OuterWidth) / 2;
        else if (Align == 3) Shift = avail - OuterWidth;
    }
    Shift += indents.LeftIndent(TopY);
    GridX = (OuterWidth - GridWidth) / 2 + Shift;
    PosCount = pos - FirstPos;
    width = OuterWidth;
    PaintHeight = BlockHeight;
    if (Floating) {
        indents.AddFloatRect(TopY, OuterWidth + SideSpace + 1, Align, BlockHeight);
        BlockHeight = 0;
    }
    return BlockHeight;
}

void ThtmlTable::MoveBy(int dy, int dpos) {
    TSectionBase::MoveBy(dy, dpos);
    if (CaptionCell()) CaptionCell()->MoveBy(dy, dpos);
    for (auto& row : Rows)
        for (auto& slot : row)
            if (slot->Cell) slot->Cell->MoveBy(dy, dpos);
}

}  // namespace qv::html
