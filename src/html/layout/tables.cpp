// Table layout, painting and hit tests.
#include "html/layout/tables.h"

#include "base/muldiv.h"
#include "html/paint/draw_utils.h"
#include "html/layout/layout_limits.h"
#include "html/layout/section_list.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

namespace qv::html {

namespace {

// a * b / c rounded, with 0 for a zero divisor.
int Scale(int a, int b, int c) { return c == 0 ? 0 : MulDiv(a, b, c); }

int Clamp(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, -kMaxDocumentY, kMaxDocumentY));
}

int SumOf(const std::vector<int>& v, std::size_t from, std::size_t n) {
    std::int64_t s = 0;
    for (std::size_t i = from; i < from + n && i < v.size(); ++i) s += v[i];
    return Clamp(s);
}

bool HasPercent(std::string_view s) { return s.find('%') != std::string_view::npos; }

std::string Upper(std::string_view s) {
    std::string u(s);
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

}  // namespace

// ---- slots and rows ----

// A table has a slot for every cell, each taking its size in its document's arena.
static_assert(sizeof(void*) != 8 || sizeof(TCellObj) <= 104, "a table slot grew past 104 bytes");
// The narrow fields of a slot hold every value they are given.
static_assert(kMaxTableColumns < (1 << 11) && kSpanRange.High <= std::numeric_limits<std::int16_t>::max() &&
              kSizeRange.High <= std::numeric_limits<std::int16_t>::max());

TCellObj::TCellObj(TSectionList& doc, const TAttributeList& attributes, int vAlign)
    : VAlign(static_cast<std::uint16_t>(vAlign)), Cell(doc) {
    // Spans are clamped as they are read: no later step ever sees a span wider than a table may be.
    if (const TAttribute* a = attributes.Find(attrColspan); a && a->IntValue > 1)
        ColSpan = static_cast<std::int16_t>(BoundedInt(a->IntValue, {1, kMaxTableColumns}));
    if (const TAttribute* a = attributes.Find(attrRowspan); a && a->IntValue > 1)
        RowSpan = static_cast<std::int16_t>(BoundedInt(a->IntValue, kSpanRange));
    if (const TAttribute* a = attributes.Find(attrWidth)) {
        if (!HasPercent(a->StrValue)) {
            if (a->IntValue > 0) AskWidth = static_cast<std::int16_t>(BoundedInt(a->IntValue, kSizeRange));
        } else if (a->IntValue >= 1 && a->IntValue <= 100) {
            AskWidth = static_cast<std::int16_t>(a->IntValue);
            AskPercent = true;
        }
    }
    if (const TAttribute* a = attributes.Find(attrHeight))
        AskHeight = static_cast<std::int16_t>(BoundedInt(a->IntValue, kSizeRange));
    if (const TAttribute* a = attributes.Find(attrBgcolor)) {
        std::uint32_t c = 0;
        Cell->HasBackground = ParseColor(a->StrValue, c);
        Cell->BackgroundColor = c;
    }
}

std::unique_ptr<TCellObj> TCellObj::Make(TSectionList& doc, const TAttributeList& attributes, int vAlign) {
    TCellObj* slot = MakeInArena<TCellObj>(doc.FontTable.Blocks(),
                                            [&](void* room) { return ::new (room) TCellObj(doc, attributes, vAlign); });
    slot->inArena_ = true;
    return std::unique_ptr<TCellObj>(slot);
}

void* TCellObj::operator new(std::size_t bytes) { return ::operator new(bytes); }
void TCellObj::operator delete(void* room) noexcept { ::operator delete(room); }

void TCellObj::operator delete(TCellObj* slot, std::destroying_delete_t) noexcept {
    // A slot in an arena holds a cell of the arena's document until it goes.
    BlockArena* arena = slot->inArena_ ? &slot->Cell->DocList->FontTable.Blocks() : nullptr;
    slot->~TCellObj();
    if (arena) arena->Free(slot, sizeof(TCellObj));
    else ::operator delete(slot);
}

std::unique_ptr<TCellObj> TCellObj::Clone(TSectionList& into) const {
    std::unique_ptr<TCellObj> copy;
    if (Cell) {
        copy.reset(MakeInArena<TCellObj>(into.FontTable.Blocks(), [&](void* room) {
            auto* slot = ::new (room) TCellObj(ColSpan, RowSpan);
            slot->Cell.emplace(into);
            slot->inArena_ = true;
            return slot;
        }));
    } else {
        copy = std::make_unique<TCellObj>(ColSpan, RowSpan);
    }
    copy->SlotHeight = SlotHeight;
    copy->ContentHeight = ContentHeight;
    copy->AskHeight = AskHeight;
    copy->VAlign = VAlign;
    copy->AskWidth = AskWidth;
    copy->AskPercent = AskPercent;
    if (Cell) Cell->CloneSectionsInto(*copy->Cell, into);
    return copy;
}

void TCellList::ReadRowAttributes(const TAttributeList& attributes) {
    if (const TAttribute* a = attributes.Find(attrBgcolor)) {
        std::uint32_t c = 0;
        HasBackground = ParseColor(a->StrValue, c);
        BackgroundColor = c;
    }
}

void TRowList::ShrinkToFit() {
    rows_.shrink_to_fit();
    for (TCellList& row : rows_) row.Slots().shrink_to_fit();
}

void TCellList::Insert(std::size_t i, std::unique_ptr<TCellObj> slot) {
    slots_.insert(slots_.begin() + static_cast<std::ptrdiff_t>(std::min(i, slots_.size())), std::move(slot));
}

TCellList TCellList::Clone(TSectionList& into) const {
    TCellList copy;
    copy.RowHeight = RowHeight;
    copy.SpanHeight = SpanHeight;
    for (const auto& slot : *this) copy.Add(slot->Clone(into));
    return copy;
}

// ---- the table ----

ThtmlTable::ThtmlTable(TSectionList& doc, int level, TCell* cell, int justification,
                       const TAttributeList& attributes)
    : TSectionBase(doc), Align(justification),
      NestLevel(std::clamp(level, 0, kMaxNestingDepth)), OwnerCell(cell) {
    for (const TAttribute& a : attributes) {
        switch (a.Code) {
            case attrAlign: {
                std::string v = Upper(a.StrValue);
                if (v == "CENTER") {
                    Align = 2;
                } else if (v == "LEFT") {
                    Align = 1;
                    Floating = true;
                } else if (v == "RIGHT") {
                    Align = 3;
                    Floating = true;
                }
                break;
            }
            case attrBgcolor: {
                std::uint32_t c = 0;
                HasBackground = ParseColor(a.StrValue, c);
                BackgroundColor = c;
                break;
            }
            case attrBordercolor: {
                std::uint32_t c = 0;
                HasBorderColor = ParseColor(a.StrValue, c);
                BorderColor = c;
                break;
            }
            case attrBorder: Bordered = a.IntValue > 0; break;
            case attrCellpadding:
                if (a.IntValue >= 0) Padding = std::min(a.IntValue, 49) + 1;
                break;
            case attrCellspacing:
                if (a.IntValue >= 0) Spacing = std::min(a.IntValue, 39) + 1;
                break;
            case attrWidth:
                if (!HasPercent(a.StrValue)) {
                    AskWidth = BoundedInt(a.IntValue, kSizeRange);
                } else {
                    AskPercent = true;
                    if (a.IntValue >= 1 && a.IntValue <= 100) AskWidth = a.IntValue;
                }
                break;
            case attrHspace: SideSpace = static_cast<int>(std::min<std::int64_t>(20, std::llabs(a.IntValue))); break;
            default: break;
        }
    }
    if (!Bordered) --Padding;
}

void ThtmlTable::FinishBuilding() {
    Rows.ShrinkToFit();
    for (auto& row : Rows)
        for (const auto& slot : row)
            if (slot->Cell) slot->Cell->ShrinkToFit();
}

TCellObj& ThtmlTable::CaptionSlot() {
    if (!Caption) Caption = TCellObj::Make(*DocList, TAttributeList{}, 0);
    return *Caption;
}

int ThtmlTable::TableHeight() const {
    int h = CaptionCell() ? CaptionCell()->TableHeight() : 0;
    for (const auto& row : Rows)
        for (const auto& slot : row)
            if (slot->Cell) h = std::max(h, slot->Cell->TableHeight());
    return h + 1;
}

void ThtmlTable::TakeSections(TCell& target) {
    auto take = [&target](TCell& cell) {
        std::vector<std::unique_ptr<TSectionBase>> sections;
        while (!cell.Empty()) sections.push_back(cell.Extract(cell.Count() - 1));
        for (auto it = sections.rbegin(); it != sections.rend(); ++it) target.Add(std::move(*it));
    };
    if (CaptionOnTop && CaptionCell()) take(*CaptionCell());
    for (auto& row : Rows)
        for (auto& slot : row)
            if (slot->Cell) take(*slot->Cell);
    if (!CaptionOnTop && CaptionCell()) take(*CaptionCell());
}

int ThtmlTable::SlotWidth(std::size_t column, const TCellObj& slot) const {
    return SumOf(ColWidths, column, static_cast<std::size_t>(std::max<int>(0, slot.ColSpan)));
}

int ThtmlTable::ContentShift(const TCellObj& slot) const {
    if (!slot.HasContent()) return 0;
    const int f = Spacing + 2 * Padding - 1;
    switch (slot.VAlign) {
        case 1: return (slot.SlotHeight - slot.ContentHeight - f) / 2;
        case 2: return slot.SlotHeight - slot.ContentHeight - f;
        default: return 0;
    }
}

void ThtmlTable::Prepare() {
    TSectionList& doc = *DocList;
    if (!doc.Printing && !HasBackground && OwnerCell && OwnerCell->HasBackground) {
        HasBackground = true;
        BackgroundColor = OwnerCell->BackgroundColor;
    }
    if (Prepared) return;
    const auto tooMany = [] { throw EProcessError(kTooManyColumnsMessage); };
    int colCount = 0;
    for (auto& row : Rows) {
        // The expanded length first, so a hostile span never makes its slots.
        std::int64_t expanded = 0;
        for (const auto& slot : row) expanded += std::max<int>(1, slot->ColSpan);
        if (expanded > kMaxTableColumns) tooMany();
        std::vector<std::unique_ptr<TCellObj>> slots = std::move(row.Slots());
        row.Slots().clear();
        // The row's final length, known: one allocation of exactly its size.
        row.Slots().reserve(static_cast<std::size_t>(expanded));
        for (auto& slot : slots) {
            if (slot->Cell && !slot->Cell->HasBackground && row.HasBackground) {
                slot->Cell->HasBackground = true;
                slot->Cell->BackgroundColor = row.BackgroundColor;
            }
            if (slot->AskWidth > 0 && !slot->AskPercent && slot->ColSpan > 0) HasPixelCells = true;
            if (HasBackground && slot->Cell && !slot->Cell->HasBackground) {
                slot->Cell->HasBackground = true;
                slot->Cell->BackgroundColor = BackgroundColor;
            }
            int span = slot->ColSpan, rowSpan = slot->RowSpan;
            row.Add(std::move(slot));
            for (int k = 1; k < span; ++k) row.Add(std::make_unique<TCellObj>(0, rowSpan));
        }
        colCount = std::max(colCount, static_cast<int>(row.Count()));
    }
    const int rows = static_cast<int>(Rows.Count());
    for (int c = 0; c < colCount; ++c) {
        for (int r = 0; r < rows; ++r) {
            TCellList& row = Rows[static_cast<std::size_t>(r)];
            if (static_cast<int>(row.Count()) <= c) continue;
            TCellObj& slot = row[static_cast<std::size_t>(c)];
            slot.RowSpan = static_cast<std::int16_t>(std::min<int>(slot.RowSpan, rows - r));
            for (int k = r + 1; k < r + slot.RowSpan; ++k) {
                TCellList& next = Rows[static_cast<std::size_t>(k)];
                if (static_cast<int>(next.Count()) + 1 > kMaxTableColumns) tooMany();
                while (static_cast<int>(next.Count()) < c) next.Add(std::make_unique<TCellObj>(0, 0));
                next.Insert(static_cast<std::size_t>(c), std::make_unique<TCellObj>(0, 0));
            }
        }
    }
    ColCount = 0;
    for (const auto& row : Rows) ColCount = std::max(ColCount, static_cast<int>(row.Count()));
    if (ColCount > kMaxTableColumns) tooMany();
    ColWidths.assign(static_cast<std::size_t>(ColCount), 0);
    ColPercents.assign(static_cast<std::size_t>(ColCount), 0);
    Rows.ShrinkToFit();
    Prepared = true;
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
    const int l = 2 * Padding + Spacing - 1;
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
    if (!std::is_sorted(visits.begin(), visits.end(), narrower)) std::stable_sort(visits.begin(), visits.end(), narrower);
    for (const Visit& v : visits) {
        const int span = v.span;
        const std::size_t c = v.c;
        TCellObj* slot = v.slot;
        const std::size_t s = std::min(static_cast<std::size_t>(span), n - c);
        if (s == 0) continue;
        int mn = 0, mx = 0;
        slot->Cell->WidthRange(metrics, mn, mx);
        mn = Clamp(std::int64_t{mn} + l);
        mx = Clamp(std::int64_t{mx} + l);
        if (pixelVariant) {
            if (s == 1) {
                if (slot->AskWidth > 0 && !slot->AskPercent) {
                    mn = std::max(mn, slot->AskWidth + l);
                    mx = mn;
                } else {
                    mx += 1;
                }
                r.Min[c] = std::max(r.Min[c], mn);
                r.Max[c] = std::max(r.Max[c], mx);
            } else {
                int sumMin = SumOf(r.Min, c, s), sumMax = SumOf(r.Max, c, s);
                for (std::size_t k = c; k < c + s; ++k) {
                    if (sumMin < mn) r.Min[k] = sumMin == 0 ? mn / static_cast<int>(s) : r.Min[k] + Scale(r.Min[k], mn - sumMin, sumMin);
                    if (sumMax < mx) r.Max[k] = sumMax == 0 ? mx / static_cast<int>(s) : r.Max[k] + Scale(r.Max[k], mx - sumMax, sumMax);
                }
            }
            continue;
        }
        int p = slot->AskPercent ? slot->AskWidth
                : slot->AskWidth > 0 && reference > 0 ? std::min(100, Scale(slot->AskWidth, 100, reference))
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
    if (HasPixelCells && AskWidth == 0)
        ColumnWidthRanges(metrics, true, 0, r);
    else
        ColumnWidthRanges(metrics, false, AskPercent ? 0 : AskWidth, r);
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
            int a = Scale(w, r.Pct[c], 100);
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
        for (int pass = 0; pass < 4; ++pass) {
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
    int w = !hasWidth ? avail : AskPercent ? Scale(avail, AskWidth, 100) : AskWidth;
    w = std::max(w - Spacing, 20);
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
    if (totalPc > 0 && totalPc <= 100) {
        int nonPcMax = 0, pcNeed = 0;
        for (std::size_t c = 0; c < n; ++c) {
            if (r.Pct[c] == 0) nonPcMax = Clamp(std::int64_t{nonPcMax} + r.Max[c]);
            else pcNeed = std::max(pcNeed, Scale(r.Max[c], 100, r.Pct[c]));
        }
        int nonPcNeed = totalPc < 100 ? Scale(nonPcMax, 100, 100 - totalPc) : nonPcMax > 0 ? 30000 : 0;
        int need = std::max(pcNeed, nonPcNeed);
        if (w >= need) {
            int rest = Scale(need, 100 - totalPc, 100);
            for (std::size_t c = 0; c < n; ++c)
                ColWidths[c] = r.Pct[c] > 0 ? Scale(need, r.Pct[c], 100) : Scale(r.Max[c], rest, nonPcMax);
            return;
        }
        // Each round either drops a percentage or rescales them; a bounded number of rounds
        // settles every table a document can hold.
        for (std::size_t round = 0; round < 2 * n + 8; ++round) {
            int pcSum = 0, other = 0;
            bool any = false;
            for (std::size_t c = 0; c < n; ++c) {
                if (r.Pct[c] > 0) {
                    int pw = Scale(w, r.Pct[c], 100) - 1;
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
                    if (r.Pct[c] > 0) r.Min[c] = r.Max[c] = Scale(w, r.Pct[c], 100);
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

    const int f = Spacing + 2 * Padding - 1;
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
            slot.ContentHeight = slot.Cell->Layout(metrics, 0, SlotWidth(c, slot) - f, scratch, ignored);
            bySpan.push_back({std::max<int>(1, slot.RowSpan), r, &slot});
        }
    }
    // Row heights, span by span and row by row: a row with no slot of a span is left as it is
    // by that span, so only the rows that have one are visited.
    auto before = [](const Spanning& a, const Spanning& b) { return a.span != b.span ? a.span < b.span : a.row < b.row; };
    if (!std::is_sorted(bySpan.begin(), bySpan.end(), before)) std::stable_sort(bySpan.begin(), bySpan.end(), before);
    std::vector<int> heights(rows, f);
    for (std::size_t i = 0; i < bySpan.size();) {
        const int span = bySpan[i].span;
        const std::size_t r = bySpan[i].row;
        int h = 0;
        for (; i < bySpan.size() && bySpan[i].span == span && bySpan[i].row == r; ++i)
            h = std::max({h, bySpan[i].slot->ContentHeight, bySpan[i].slot->AskHeight - 2 * Padding + 2});
        h += f;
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
        CaptionHeight = CaptionCell() ? CaptionCell()->Layout(metrics, TopY + GridHeight, OuterWidth, pos, ignored) : 0;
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

int ThtmlTable::Paint(gfx::Canvas& canvas, const gfx::Rect& clip, IndentManager& indents, int x, int y) {
    TSectionList& doc = *DocList;
    const int scroll = doc.ScrollY;
    const int result = AddY(y, BlockHeight);
    if (doc.Printing && y - scroll > (clip.top + clip.bottom) / 2 && doc.PageBottom < y + BlockHeight &&
        clip.height() > BlockHeight) {
        doc.PageBottom = std::min(doc.PageBottom, y);
        return result;
    }
    if (y - scroll + PaintHeight < clip.top || y - scroll >= clip.bottom || (doc.Printing && doc.PageBottom <= y))
        return result;
    const int x0 = x + GridX;
    PaintedX = x0;
    PaintedY = y;
    int gridTop = y;
    if (CaptionOnTop) {
        if (CaptionCell()) CaptionCell()->Paint(canvas, clip, y, x + Shift, OuterWidth);
        gridTop = y + CaptionHeight;
    }
    const bool borderColor = HasBorderColor && !doc.Printing;
    gfx::Region border;
    if (borderColor)
        border = gfx::Region(gfx::Rect{x0, std::max(clip.top - 1, gridTop - scroll), x0 + GridWidth,
                                       std::min(clip.bottom, gridTop + GridHeight - scroll)});
    const TFrameBackground frame{doc.Printing, doc.Background};
    int rowTop = gridTop;
    for (TCellList& row : Rows) {
        const int screenTop = rowTop - scroll;
        if (screenTop >= clip.bottom) break;
        if (screenTop + row.SpanHeight >= clip.top && (!doc.Printing || rowTop < doc.PageBottom)) {
            int cx = x0;
            for (std::size_t c = 0; c < row.Count(); ++c) {
                TCellObj& slot = row[c];
                if (slot.HasContent()) {
                    TCell& cell = *slot.Cell;
                    const int width = SlotWidth(c, slot);
                    const int top = screenTop + Spacing;
                    if (cell.HasBackground && !doc.Printing)
                        canvas.fillRect({cx + Spacing, top, cx + width + 1, screenTop + slot.SlotHeight + 1},
                                        cell.BackgroundColor);
                    cell.Paint(canvas, clip, rowTop + Spacing + Padding + ContentShift(slot), cx + Spacing + Padding,
                               width - Spacing - 2 * Padding);
                    if (Bordered)
                        Draw3DFrame(frame, canvas, cx + Spacing, top, cx + width, screenTop + slot.SlotHeight,
                                    false);
                    if (borderColor) {
                        int grow = Bordered ? 1 : 0;
                        border.subtract({cx + Spacing, top, cx + width + grow,
                                         screenTop + slot.SlotHeight + grow});
                    }
                }
                if (c < ColWidths.size()) cx += ColWidths[c];
            }
        }
        rowTop = AddY(rowTop, row.RowHeight);
    }
    if (borderColor && !border.empty()) canvas.fillRegion(border, BorderColor | gfx::PaletteRelativeFlag);
    if (Bordered) {
        int gridBottom = gridTop;
        for (const auto& row : Rows) gridBottom = AddY(gridBottom, row.RowHeight);
        Draw3DFrame(frame, canvas, x0, gridTop - scroll, x0 + GridWidth, gridBottom + Spacing - scroll, true);
    }
    if (!CaptionOnTop && CaptionCell()) CaptionCell()->Paint(canvas, clip, gridTop + GridHeight, x + Shift, OuterWidth);
    return result;
}

bool ThtmlTable::RoutePoint(int x, int y, TCell*& cell, int& cellY, int& offsetY) {
    const int x0 = PaintedX;
    const int captionLeft = PaintedX + Shift - GridX;
    auto toCaption = [&](int cy, int offset) {
        if (!CaptionCell() || x < captionLeft || x > captionLeft + OuterWidth) return false;
        cell = CaptionCell();
        cellY = cy;
        offsetY = offset;
        return true;
    };
    int gy = y, gridOffset = 0;
    if (CaptionOnTop) {
        if (y < CaptionHeight) return toCaption(y, 0);
        gy = y - CaptionHeight;
        gridOffset = CaptionHeight;
    } else if (y >= GridHeight) {
        return toCaption(y - GridHeight, GridHeight);
    }
    if (x < x0 || x > x0 + GridWidth) return false;
    int rowTop = 0;
    for (auto& row : Rows) {
        int cx = x0;
        for (std::size_t c = 0; c < row.Count(); ++c) {
            TCellObj& slot = row[c];
            if (slot.Real() && x >= cx && x < cx + SlotWidth(c, slot) && gy >= rowTop && gy < rowTop + slot.SlotHeight) {
                cell = slot.Cell.get();
                int inner = rowTop + Spacing + Padding + ContentShift(slot);
                cellY = gy - inner;
                offsetY = gridOffset + inner;
                return true;
            }
            if (c < ColWidths.size()) cx += ColWidths[c];
        }
        rowTop = AddY(rowTop, row.RowHeight);
    }
    return false;
}

bool ThtmlTable::LinkAt(gfx::TextMetrics& metrics, int x, int y, LinkHit& hit) {
    if (y > PaintHeight) return false;
    TCell* cell = nullptr;
    int cy = 0, offset = 0;
    return RoutePoint(x, y, cell, cy, offset) && cell->LinkAt(metrics, x, cy, hit);
}

int ThtmlTable::PositionAt(gfx::TextMetrics& metrics, int x, int y, CaretInfo& caret) {
    if (y > BlockHeight) return -1;
    TCell* cell = nullptr;
    int cy = 0, offset = 0;
    if (!RoutePoint(x, y, cell, cy, offset)) return -1;
    int pos = cell->PositionAt(metrics, x, cy, caret);
    if (pos >= 0) caret.Y += offset;
    return pos;
}

namespace {

template <class Fn>
bool EachCellInOrder(const ThtmlTable& table, Fn&& fn) {
    if (table.CaptionOnTop && table.CaptionCell() && fn(*table.CaptionCell())) return true;
    for (const auto& row : table.Rows)
        for (const auto& slot : row)
            if (slot->Real() && fn(*slot->Cell)) return true;
    return !table.CaptionOnTop && table.CaptionCell() && fn(*table.CaptionCell());
}

}  // namespace

int ThtmlTable::FindText(int start, std::string_view text, bool matchCase) const {
    int found = -1;
    EachCellInOrder(*this, [&](const TCell& cell) {
        found = cell.FindText(start, text, matchCase);
        return found >= 0;
    });
    return found;
}

bool ThtmlTable::PositionToPoint(gfx::TextMetrics& metrics, int pos, gfx::Point& at) const {
    if (PosCount == 0 || pos < FirstPos || pos > FirstPos + PosCount) return false;
    return EachCellInOrder(*this, [&](const TCell& cell) { return cell.PositionToPoint(metrics, pos, at); });
}

bool ThtmlTable::CharAt(int pos, char& ch, TSection*& block) {
    if (pos < FirstPos || pos > FirstPos + PosCount) return false;
    return EachCellInOrder(*this, [&](const TCell& cell) { return const_cast<TCell&>(cell).CharAt(pos, ch, block); });
}

void ThtmlTable::AppendSelection(SelTextCount& out) const {
    EachCellInOrder(*this, [&](const TCell& cell) {
        cell.AppendSelection(out);
        return false;
    });
}

void ThtmlTable::RefreshFonts() {
    for (auto& row : Rows)
        for (auto& slot : row)
            if (slot->Cell) slot->Cell->RefreshFonts();
    if (CaptionCell()) CaptionCell()->RefreshFonts();
}

std::unique_ptr<TSectionBase> ThtmlTable::Clone(TSectionList& into) const {
    auto copy = std::make_unique<ThtmlTable>(into, NestLevel, nullptr, Align, TAttributeList{});
    CopyBaseTo(*copy);
    for (const auto& row : Rows) copy->Rows.Add(row.Clone(into));
    if (Caption) copy->Caption = Caption->Clone(into);
    copy->CaptionOnTop = CaptionOnTop;
    copy->Prepared = Prepared;
    copy->Bordered = Bordered;
    copy->Floating = Floating;
    copy->ColCount = ColCount;
    copy->ColWidths = ColWidths;
    copy->ColPercents = ColPercents;
    copy->GridWidth = GridWidth;
    copy->OuterWidth = OuterWidth;
    copy->CaptionMin = CaptionMin;
    copy->CaptionHeight = CaptionHeight;
    copy->GridHeight = GridHeight;
    copy->Shift = Shift;
    copy->GridX = GridX;
    copy->AskWidth = AskWidth;
    copy->AskPercent = AskPercent;
    copy->HasPixelCells = HasPixelCells;
    copy->Padding = Padding;
    copy->Spacing = Spacing;
    copy->SideSpace = SideSpace;
    // A printed page shows no table, row or cell backgrounds and no border colour.
    for (auto& row : copy->Rows)
        for (auto& slot : row)
            if (slot->Cell) slot->Cell->HasBackground = false;
    return copy;
}

}  // namespace qv::html
