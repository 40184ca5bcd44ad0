// The table model: slots, rows and the table read from their attributes, the span
// expansion that turns them into a regular grid, print copies, and the queries that visit the
// cells in document order. Column widths and row heights are in table_layout.cpp; painting and
// hit routing in paint/table_paint.cpp.
#include "html/layout/tables.h"

#include "html/layout/layout_limits.h"
#include "html/layout/section_list.h"
#include "html/markup/colors.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

namespace qv::html {

namespace {

// The largest padding and spacing a table takes, and the widest space beside a floating one.
constexpr int kMaxPadding = 50;
// The limit applies to the stored value, which is the attribute plus one: cellspacing 39 and
// cellspacing 1000 both end as 40.
constexpr int kMaxSpacing = 40;
constexpr int kMaxSideSpace = 20;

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
    // AskPercent is set only together with a percentage in range, so column sizing may read
    // AskWidth as a percentage whenever the flag is on. A pixel width of 0 or less, or a
    // percentage out of range, changes neither field.
    if (const TAttribute* a = attributes.Find(attrWidth)) {
        if (!IsPercentage(*a)) {
            if (a->IntValue > 0) AskWidth = static_cast<std::int16_t>(BoundedInt(a->IntValue, kSizeRange));
        } else if (InRange(a->IntValue, kPercentRange)) {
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

// The slot is built in a block of the document's arena and flagged afterwards. The returned
// unique_ptr uses plain delete, which ends in the destroying delete below; the flag tells it to
// give the block back to the arena.
std::unique_ptr<TCellObj> TCellObj::Make(TSectionList& doc, const TAttributeList& attributes, int vAlign) {
    TCellObj* slot = MakeInArena<TCellObj>(
        doc.FontTable.Blocks(), [&](void* room) { return ::new (room) TCellObj(doc, attributes, vAlign); });
    slot->inArena_ = true;
    return std::unique_ptr<TCellObj>(slot);
}

// Serves the slots made with make_unique. A class-level operator new hides the global placement
// form, which is why the arena factories write ::new.
void* TCellObj::operator new(std::size_t bytes) { return ::operator new(bytes); }
void TCellObj::operator delete(void* room) noexcept { ::operator delete(room); }

// A destroying delete receives the slot still alive, so it can read inArena_ and follow the cell
// to its document. Both reads must come before the destructor call, which ends the cell.
void TCellObj::operator delete(TCellObj* slot, std::destroying_delete_t) noexcept {
    // A slot in an arena holds a cell of the arena's document until it goes.
    BlockArena* arena = slot->inArena_ ? &slot->Cell->DocList->FontTable.Blocks() : nullptr;
    slot->~TCellObj();
    if (arena) arena->Free(slot, sizeof(TCellObj));
    else ::operator delete(slot);
}

// A slot with a cell goes into the arena of the target document, not of the source. A filler
// without a cell comes from the heap, because the delete above finds the arena through the cell
// and could not find it for a filler.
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

// Only records the colour; Prepare hands it to those cells of the row that have none of their own.
void TCellList::ReadRowAttributes(const TAttributeList& attributes) {
    if (const TAttribute* a = attributes.Find(attrBgcolor)) {
        std::uint32_t c = 0;
        HasBackground = ParseColor(a->StrValue, c);
        BackgroundColor = c;
    }
}

// Shrinking may reallocate and so move the rows: a reference to a TCellList taken before this call
// must not be used after it. The slots stay where they are, since the rows hold only pointers to
// them.
void TRowList::ShrinkToFit() {
    rows_.shrink_to_fit();
    for (TCellList& row : rows_) row.Slots().shrink_to_fit();
}

// An index past the end appends: 5 in a row of three slots inserts at 3.
void TCellList::Insert(std::size_t i, std::unique_ptr<TCellObj> slot) {
    slots_.insert(slots_.begin() + static_cast<std::ptrdiff_t>(std::min(i, slots_.size())), std::move(slot));
}

// Heights and slots are copied, the row's background is not.
TCellList TCellList::Clone(TSectionList& into) const {
    TCellList copy;
    copy.RowHeight = RowHeight;
    copy.SpanHeight = SpanHeight;
    for (const auto& slot : *this) copy.Add(slot->Clone(into));
    return copy;
}

// ---- the table ----

ThtmlTable::ThtmlTable(TSectionList& doc, int level, TCell* cell, int justification, const TAttributeList& attributes)
    : TSectionBase(doc), Align(justification), NestLevel(std::clamp(level, 0, kMaxNestingDepth)), OwnerCell(cell) {
    for (const TAttribute& a : attributes) {
        switch (a.Code) {
            case attrAlign:
                // Left 1, centre 2, right 3; a table aligned left or right floats.
                if (const std::optional<int> k = KeywordIndex(a.StrValue, {"left", "center", "right"})) {
                    // KeywordIndex counts from 0, so "center" gives 1 and is stored as 2. An
                    // unknown word keeps the justification passed in.
                    Align = *k + 1;
                    if (Align != 2) Floating = true;
                }
                break;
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
                // Stored one higher than asked, and the last step of the constructor takes the one
                // back when there is no border: cellpadding 4 ends as 5 with a border and as 4
                // without. A negative value is ignored.
                if (a.IntValue >= 0) Padding = std::min(a.IntValue, kMaxPadding - 1) + 1;
                break;
            case attrCellspacing:
                if (a.IntValue >= 0) Spacing = std::min(a.IntValue, kMaxSpacing - 1) + 1;
                break;
            case attrWidth:
                if (!IsPercentage(a)) {
                    AskWidth = BoundedInt(a.IntValue, kSizeRange);
                } else {
                    AskPercent = true;
                    // Out of range, only AskPercent changes. Layout therefore goes by AskWidth >
                    // 0, not by the flag, to tell whether the table asks for a width.
                    if (InRange(a.IntValue, kPercentRange)) AskWidth = a.IntValue;
                }
                break;
            case attrHspace:
                SideSpace = static_cast<int>(std::min<std::int64_t>(kMaxSideSpace, std::llabs(a.IntValue)));
                break;
            default: break;
        }
    }
    // Has to wait until the loop is over, because border may come after cellpadding in the
    // attributes.
    if (!Bordered) --Padding;
}

void ThtmlTable::FinishBuilding() {
    Rows.ShrinkToFit();
    for (auto& row : Rows)
        for (const auto& slot : row)
            if (slot->Cell) slot->Cell->ShrinkToFit();
}

// Made on first use, so a table that is never asked for its caption slot has none. Later calls
// return the same slot.
TCellObj& ThtmlTable::CaptionSlot() {
    if (!Caption) Caption = TCellObj::Make(*DocList, TAttributeList{}, 0);
    return *Caption;
}

// Empties the cells into target in document order, the caption first or last according to its
// side. The sections change owner; the slots stay behind with empty cells.
void ThtmlTable::TakeSections(TCell& target) {
    auto take = [&target](TCell& cell) {
        // Sections are taken from the back and added in reverse: A, B, C come out as C, B, A and
        // reach target as A, B, C again.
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

// Turns the rows as written into a grid in which a slot's index is its column. The first pass puts
// empty slots to the right of each column span, the second puts them below each row span. Column
// sizing calls this first, and Prepared keeps the expansion from running twice.
void ThtmlTable::Prepare() {
    TSectionList& doc = *DocList;
    // Comes before the expansion, which passes the table's colour on to its cells.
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
        // A slot takes at least its own place, even with a ColSpan of 0: spans 1, 3 and 1 make a
        // row of five.
        for (const auto& slot : row) expanded += std::max<int>(1, slot->ColSpan);
        if (expanded > kMaxTableColumns) tooMany();
        std::vector<std::unique_ptr<TCellObj>> slots = std::move(row.Slots());
        row.Slots().clear();
        // The row's final length, known: one allocation of exactly its size.
        row.Slots().reserve(static_cast<std::size_t>(expanded));
        for (auto& slot : slots) {
            // The cell's own colour wins, then the row's, then the table's. The row's step must
            // come first: it sets HasBackground, which stops the table's step below from replacing
            // the colour.
            if (slot->Cell && !slot->Cell->HasBackground && row.HasBackground) {
                slot->Cell->HasBackground = true;
                slot->Cell->BackgroundColor = row.BackgroundColor;
            }
            // One such cell is enough: if the table asks for no width itself, its columns are then
            // sized by the pixel variant.
            if (slot->AskWidth > 0 && !slot->AskPercent && slot->ColSpan > 0) HasPixelCells = true;
            if (HasBackground && slot->Cell && !slot->Cell->HasBackground) {
                slot->Cell->HasBackground = true;
                slot->Cell->BackgroundColor = BackgroundColor;
            }
            // Read now, because the slot is moved into the row on the next line.
            int span = slot->ColSpan, rowSpan = slot->RowSpan;
            row.Add(std::move(slot));
            // These fillers keep the row span, so the second pass makes room under every column of
            // the cell: a cell spanning two columns and two rows pushes the next row along by two
            // slots, one for each column.
            for (int k = 1; k < span; ++k) row.Add(std::make_unique<TCellObj>(0, rowSpan));
        }
        colCount = std::max(colCount, static_cast<int>(row.Count()));
    }
    const int rows = static_cast<int>(Rows.Count());
    // Columns go left to right because an insertion shifts the rest of a lower row. With A (two
    // rows) and B above C and D, column 0 turns the second row into filler, C, D, and C is then
    // met in column 1, where it belongs. Inserted fillers have a row span of 0 and so insert
    // nothing themselves.
    for (int c = 0; c < colCount; ++c) {
        for (int r = 0; r < rows; ++r) {
            TCellList& row = Rows[static_cast<std::size_t>(r)];
            if (static_cast<int>(row.Count()) <= c) continue;
            TCellObj& slot = row[static_cast<std::size_t>(c)];
            // Cut to the rows that are left, so the loop below stays inside Rows: a span of 5 in
            // the last of three rows becomes 1.
            slot.RowSpan = static_cast<std::int16_t>(std::min<int>(slot.RowSpan, rows - r));
            for (int k = r + 1; k < r + slot.RowSpan; ++k) {
                TCellList& next = Rows[static_cast<std::size_t>(k)];
                // Tested before anything is added, so a row already at the limit never grows past
                // it.
                if (static_cast<int>(next.Count()) + 1 > kMaxTableColumns) tooMany();
                while (static_cast<int>(next.Count()) < c) next.Add(std::make_unique<TCellObj>(0, 0));
                // The loop above has filled a short row up to column c; without that, Insert would
                // append the filler too far left. A row of one slot and c = 3 gets two empty slots
                // first, then this one at index 3.
                next.Insert(static_cast<std::size_t>(c), std::make_unique<TCellObj>(0, 0));
            }
        }
    }
    // Counted again because insertions can make a row longer than colCount: in a table of two
    // columns, a two-slot row under a row span now has three.
    ColCount = 0;
    for (const auto& row : Rows) ColCount = std::max(ColCount, static_cast<int>(row.Count()));
    if (ColCount > kMaxTableColumns) tooMany();
    // One entry for each column, as column sizing writes both lists by column index.
    ColWidths.assign(static_cast<std::size_t>(ColCount), 0);
    ColPercents.assign(static_cast<std::size_t>(ColCount), 0);
    Rows.ShrinkToFit();
    Prepared = true;
}

namespace {

// Calls fn on the caption and the real cells in document order until fn returns true, and returns
// whether it did. Fillers are skipped before their missing cell is dereferenced.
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
    // Stops at the first cell with a match, which is the earliest in document order; a negative
    // result from a cell means go on.
    EachCellInOrder(*this, [&](const TCell& cell) {
        found = cell.FindText(start, text, matchCase);
        return found >= 0;
    });
    return found;
}

void ThtmlTable::FindAllText(std::string_view text, bool matchCase, std::vector<int>& found) const {
    EachCellInOrder(*this, [&](const TCell& cell) {
        // Returning false keeps the walk going, so matches are gathered from cell after cell.
        cell.FindAllText(text, matchCase, found);
        return false;
    });
}

bool ThtmlTable::PositionToPoint(gfx::TextMetrics& metrics, int pos, gfx::Point& at) const {
    // The end is included: with FirstPos 10 and PosCount 5, positions 10 to 15 pass, 15 being the
    // place after the last character.
    if (PosCount == 0 || pos < FirstPos || pos > FirstPos + PosCount) return false;
    return EachCellInOrder(*this, [&](const TCell& cell) { return cell.PositionToPoint(metrics, pos, at); });
}

bool ThtmlTable::CharAt(int pos, char& ch, TSection*& block) {
    if (pos < FirstPos || pos > FirstPos + PosCount) return false;
    // The walk hands out const cells, but this method is not const, so the cast only restores the
    // access the caller already has to the table.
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
    // Built without an owner cell, so Prepare cannot take a background from one, and with no
    // attributes, so the fields they set are copied below.
    auto copy = std::make_unique<ThtmlTable>(into, NestLevel, nullptr, Align, TAttributeList{});
    CopyBaseTo(*copy);
    for (const auto& row : Rows) copy->Rows.Add(row.Clone(into));
    if (Caption) copy->Caption = Caption->Clone(into);
    copy->CaptionOnTop = CaptionOnTop;
    // Must go along with the rows, which are cloned as they stand: a copy of expanded rows marked
    // unprepared would have its spans expanded again.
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
    // Overwrites the constructor's value, which was already lowered by one because an empty
    // attribute list means no border.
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
