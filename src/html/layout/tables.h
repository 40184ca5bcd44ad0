// Tables: rows of cell slots, column and row spans expanded into a regular grid, column
// widths from the cells' minimum and maximum widths, row heights with row spans, placing
// cells with vertical alignment, painting (backgrounds, 3D borders, border colour, page
// breaks while printing) and hit tests routed into the cells.
//
// Hostile tables stay bounded: spans are clamped when read, a row that would grow past
// kMaxTableColumns slots stops the expansion before more slots are made (the table is then
// removed from the document with "Table has too many Columns", reported once through the
// error sink), span slots hold no cell, every division is guarded and the percentage
// loop runs a bounded number of times. Each cell is laid out once per pass: the measuring
// layout is moved into place when the cell's width is unchanged.
#pragma once

#include "base/errors.h"
#include "html/layout/layout_limits.h"
#include "html/layout/sections.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace qv::html {

class ThtmlTable;

// The cell of a slot, held inside the slot instead of in a block of its own (a document
// has a slot for every table cell). Reads like the pointer it replaces: empty for span
// slots, get() for the address, -> and * for the cell. A span slot holds a cell of no
// document, which is never handed out: every real cell belongs to a document, so the slot
// needs no flag of its own (and no padding for one).
class SlotCell {
public:
    SlotCell() = default;
    explicit SlotCell(TSectionList& doc) : cell_(&doc) {}
    SlotCell(const SlotCell&) = delete;
    SlotCell& operator=(const SlotCell&) = delete;

    // A fresh cell of `doc` in place of whatever the slot held.
    TCell& emplace(TSectionList& doc) {
        std::destroy_at(&cell_);
        std::construct_at(&cell_, &doc);
        return cell_;
    }
    TCell* get() noexcept { return cell_.DocList ? &cell_ : nullptr; }
    const TCell* get() const noexcept { return cell_.DocList ? &cell_ : nullptr; }
    TCell* operator->() noexcept { return &cell_; }
    const TCell* operator->() const noexcept { return &cell_; }
    TCell& operator*() noexcept { return cell_; }
    const TCell& operator*() const noexcept { return cell_; }
    explicit operator bool() const noexcept { return cell_.DocList != nullptr; }

private:
    TCell cell_{nullptr};
};

// One slot of the grid. Slots inserted for spans have ColSpan 0 and no cell.
class TCellObj {
public:
    TCellObj(TSectionList& doc, const TAttributeList& attributes, int vAlign);
    // A span slot.
    TCellObj(int colSpan, int rowSpan)
        : ColSpan(static_cast<std::int16_t>(colSpan)), RowSpan(static_cast<std::int16_t>(rowSpan)) {}
    TCellObj(const TCellObj&) = delete;
    TCellObj& operator=(const TCellObj&) = delete;
    // A slot holding a cell of doc, in doc's block arena: a document has a slot for every
    // table cell, which the arena keeps without the C allocator's header and rounding.
    static std::unique_ptr<TCellObj> Make(TSectionList& doc, const TAttributeList& attributes, int vAlign);
    // Gives the slot's room back to its document's arena or to the heap, where it came from.
    static void operator delete(TCellObj* slot, std::destroying_delete_t) noexcept;
    // A slot made with new is on the heap (the plain delete takes back the room of one
    // whose constructor threw).
    static void* operator new(std::size_t bytes);
    static void operator delete(void* room) noexcept;

    // A table has a slot for every cell: the spans (kSpanRange, at most kMaxTableColumns
    // columns), the sizes asked for (kSizeRange, or a percentage) and the alignment are
    // narrow, and the flags share the column span's word.
    std::int16_t ColSpan : 12 = 1;
    std::uint16_t VAlign : 2 = 0;  // 0 top, 1 middle, 2 bottom
    bool AskPercent : 1 = false;

private:
    bool inArena_ : 1 = false;  // made by Make or cloned into an arena

public:
    std::int16_t RowSpan = 1;
    std::int16_t AskHeight = 0;
    std::int16_t AskWidth = 0;
    // Of the last layout. The slot's width and the shift of its content follow from these
    // and the table's columns (ThtmlTable::SlotWidth and ContentShift), and are not kept.
    int SlotHeight = 0;
    int ContentHeight = 0;
    SlotCell Cell;  // empty for span slots

    bool Real() const noexcept { return ColSpan > 0 && Cell; }
    bool HasContent() const noexcept { return Real() && !Cell->Empty(); }
    std::unique_ptr<TCellObj> Clone(TSectionList& into) const;
};

// One row: owns its slots.
class TCellList {
public:
    int RowHeight = 0;
    int SpanHeight = 0;
    bool HasBackground = false;
    gfx::Color BackgroundColor = 0;

    void ReadRowAttributes(const TAttributeList& attributes);
    TCellObj& Add(std::unique_ptr<TCellObj> slot) {
        slots_.push_back(std::move(slot));
        return *slots_.back();
    }
    // Inserts a slot at index i (at the end for i >= Count()).
    void Insert(std::size_t i, std::unique_ptr<TCellObj> slot);
    std::size_t Count() const noexcept { return slots_.size(); }
    bool Empty() const noexcept { return slots_.empty(); }
    TCellObj& operator[](std::size_t i) { return *slots_.at(i); }
    const TCellObj& operator[](std::size_t i) const { return *slots_.at(i); }
    auto begin() noexcept { return slots_.begin(); }
    auto end() noexcept { return slots_.end(); }
    auto begin() const noexcept { return slots_.begin(); }
    auto end() const noexcept { return slots_.end(); }
    std::vector<std::unique_ptr<TCellObj>>& Slots() noexcept { return slots_; }
    TCellList Clone(TSectionList& into) const;

private:
    std::vector<std::unique_ptr<TCellObj>> slots_;
};

// The rows of a table, held by value in one block: a table has a row for every TR, and a
// block of its own for each would cost the allocator's header and a pointer more. Rows
// move as the list grows: hold them by index while adding.
class TRowList {
public:
    // Takes over the row's slots and fields (the emptied row is left to the caller).
    TCellList& Add(std::unique_ptr<TCellList> row) { return Add(std::move(*row)); }
    TCellList& Add(TCellList&& row) {
        rows_.push_back(std::move(row));
        return rows_.back();
    }
    std::size_t Count() const noexcept { return rows_.size(); }
    bool Empty() const noexcept { return rows_.empty(); }
    TCellList& operator[](std::size_t i) { return rows_.at(i); }
    const TCellList& operator[](std::size_t i) const { return rows_.at(i); }
    TCellList& Last() { return rows_.back(); }
    auto begin() noexcept { return rows_.begin(); }
    auto end() noexcept { return rows_.end(); }
    auto begin() const noexcept { return rows_.begin(); }
    auto end() const noexcept { return rows_.end(); }
    // Gives back what growing reserved in the rows and their slot lists (the table is
    // finished, or its spans are expanded).
    void ShrinkToFit();

private:
    std::vector<TCellList> rows_;
};

class ThtmlTable : public TSectionBase {
public:
    // cell: the cell the table stands in; justification: the alignment in force there.
    ThtmlTable(TSectionList& doc, int level, TCell* cell, int justification, const TAttributeList& attributes);

    // Grouped by width, so that the hundreds of tables of a long page pack without gaps.
    int Align = 1;
    int ColCount = 0;
    int GridWidth = 0, OuterWidth = 0, CaptionMin = 0, CaptionHeight = 0, GridHeight = 0;
    int Shift = 0, GridX = 0;
    int AskWidth = 0;
    int Padding = 2, Spacing = 3, SideSpace = 5;
    int NestLevel = 0;
    int PaintedX = 0, PaintedY = 0;
    gfx::Color BackgroundColor = 0;
    gfx::Color BorderColor = 0;
    bool CaptionOnTop = true;
    bool Prepared = false;
    bool Bordered = false;
    bool Floating = false;
    bool AskPercent = false;
    bool HasPixelCells = false;
    bool HasBackground = false;
    bool HasBorderColor = false;
    TRowList Rows;
    // Made with the document's first CAPTION of the table (CaptionSlot): most tables have none.
    std::unique_ptr<TCellObj> Caption;
    TCellObj& CaptionSlot();
    // The caption's cell; null for a table without a caption.
    TCell* CaptionCell() const noexcept { return Caption ? Caption->Cell.get() : nullptr; }
    std::vector<int> ColWidths;
    std::vector<int> ColPercents;
    TCell* OwnerCell = nullptr;

    std::unique_ptr<TSectionBase> Clone(TSectionList& into) const override;
    void AppendSelection(SelTextCount& out) const override;
    int Layout(gfx::TextMetrics& metrics, int y, IndentManager& indents, int& pos, int& width) override;
    int Paint(gfx::Canvas& canvas, const gfx::Rect& clip, IndentManager& indents, int x, int y) override;
    bool LinkAt(gfx::TextMetrics& metrics, int x, int y, LinkHit& hit) override;
    int PositionAt(gfx::TextMetrics& metrics, int x, int y, CaretInfo& caret) override;
    int FindText(int start, std::string_view text, bool matchCase) const override;
    void FindAllText(std::string_view text, bool matchCase, std::vector<int>& found) const override;
    bool PositionToPoint(gfx::TextMetrics& metrics, int pos, gfx::Point& at) const override;
    bool CharAt(int pos, char& ch, TSection*& block) override;
    void RefreshFonts() override;
    void WidthRange(gfx::TextMetrics& metrics, int& min, int& max) override;
    void MoveBy(int dy, int dpos) override;
    int TableHeight() const override;
    // The table grows no more: its rows, slots and cells give back the room growing reserved.
    void FinishBuilding() override;

    // The width of the slot in column `column` at the last layout: its columns together.
    int SlotWidth(std::size_t column, const TCellObj& slot) const;
    // How far the content of a slot lies below the slot's inner top at the last layout
    // (its vertical alignment); 0 for a slot without content.
    int ContentShift(const TCellObj& slot) const;

    // Expands the spans (once) and inherits backgrounds; raises EProcessError with
    // "Table has too many Columns" when the grid is too wide.
    void Prepare();
    // Hands over every section of the caption and the cells, in document order (a table
    // nested too deeply is flattened into its container this way).
    void TakeSections(TCell& target);

private:
    struct ColumnRanges;
    void ColumnWidthRanges(gfx::TextMetrics& metrics, bool pixelVariant, int reference, ColumnRanges& out);
    void ComputeColumnWidths(gfx::TextMetrics& metrics, int avail);
    void WidthsForAskedWidth(ColumnRanges& r, int w);
    // The cell under a point (Y relative to the table top), the Y inside it, and the offset
    // from the table top to the cell's top.
    bool RoutePoint(int x, int y, TCell*& cell, int& cellY, int& offsetY);
};

// Layout, painting and hit tests ask these of every slot they visit.
inline int ThtmlTable::SlotWidth(std::size_t column, const TCellObj& slot) const {
    const std::size_t span = static_cast<std::size_t>(std::max<int>(0, slot.ColSpan));
    std::int64_t sum = 0;
    for (std::size_t i = column; i < column + span && i < ColWidths.size(); ++i) sum += ColWidths[i];
    return static_cast<int>(std::clamp<std::int64_t>(sum, -kMaxDocumentY, kMaxDocumentY));
}

inline int ThtmlTable::ContentShift(const TCellObj& slot) const {
    if (!slot.HasContent()) return 0;
    const int around = Spacing + 2 * Padding - 1;  // padding on both sides and the spacing
    switch (slot.VAlign) {
        case 1: return (slot.SlotHeight - slot.ContentHeight - around) / 2;
        case 2: return slot.SlotHeight - slot.ContentHeight - around;
        default: return 0;
    }
}

// Raised by a section's layout for a fault that removes that section from its cell.
class EProcessError : public qv::Exception {
public:
    explicit EProcessError(const std::string& message) : qv::Exception(message) {}
};

}  // namespace qv::html
