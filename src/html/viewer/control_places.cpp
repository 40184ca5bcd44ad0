/*
 * Walks a cell's sections in order, depth first, and stops at the first line whose character range
 * covers the control's position. FindControlLine and InTable call each other, so tables nested in
 * cells are searched too, while InBlock does the actual matching.
 */
#include "html/viewer/control_places.h"

#include "html/layout/tables.h"

namespace qv::html {

namespace {

std::optional<ControlLine> InBlock(const TSection& block, const InlineControl& control) {
    const TFormControlList& controls = block.Controls();
    int pos = -1;
    for (const TFormControlList::Entry& e : controls)
        if (e.Control == &control) pos = e.Pos;
    if (pos < 0) return std::nullopt;
    int top = block.TopY;
    for (const LineRec& line : block.Lines) {
        if (pos >= line.Start && pos < line.Start + line.Count) return ControlLine{top, line.PaintHeight};
        top += line.PaintHeight;
    }
    return std::nullopt;  // placed in the text, but not laid out yet
}

std::optional<ControlLine> InTable(const ThtmlTable& table, const InlineControl& control) {
    // Slots may be null, and those not Real are skipped.
    for (const TCellList& row : table.Rows)
        for (const auto& slot : row)
            if (slot && slot->Real())
                if (auto found = FindControlLine(*slot->Cell, control)) return found;
    if (const TCell* caption = table.CaptionCell()) return FindControlLine(*caption, control);
    return std::nullopt;
}

}  // namespace

std::optional<ControlLine> FindControlLine(const TCell& cell, const InlineControl& control) {
    for (std::size_t i = 0; i < cell.Count(); ++i) {
        const TSectionBase& section = cell[i];
        std::optional<ControlLine> found;
        if (const auto* block = dynamic_cast<const TSection*>(&section)) found = InBlock(*block, control);
        else if (const auto* table = dynamic_cast<const ThtmlTable*>(&section)) found = InTable(*table, control);
        // An empty result also covers a block that lists the control but has no line for it; the
        // search then simply continues.
        if (found) return found;
    }
    return std::nullopt;
}

}  // namespace qv::html
