// Painting of tables (backgrounds, 3D borders, the border colour between cells, a table
// moved whole to the next printed page) and the routing of points into their cells.
#include "html/layout/layout_limits.h"
#include "html/layout/section_list.h"
#include "html/layout/tables.h"
#include "html/paint/draw_utils.h"
#include "html/paint/page_break.h"

#include <algorithm>

namespace qv::html {

// The caller's x and y are document coordinates while clip is in screen coordinates, so y - scroll
// is what gets compared with clip. The bottom edge is worked out first and returned on each path,
// painted or not.
int ThtmlTable::Paint(gfx::Canvas& canvas, const gfx::Rect& clip, IndentManager& indents, int x, int y) {
    TSectionList& doc = *DocList;
    const int scroll = doc.ScrollY;
    const int result = AddY(y, BlockHeight);
    // A table that starts in the upper half of the page stays and has its rows cut.
    if (y - scroll > (clip.top + clip.bottom) / 2 && MovesToNextPage(doc, clip, y, BlockHeight)) return result;
    if (y - scroll + PaintHeight < clip.top || y - scroll >= clip.bottom || (doc.Printing && doc.PageBottom <= y))
        return result;
    const int x0 = x + GridX;
    // RoutePoint measures from PaintedX, so it depends on this painting having run; a table
    // skipped above keeps the place of its last painting.
    PaintedX = x0;
    PaintedY = y;
    int gridTop = y;
    if (CaptionOnTop) {
        if (CaptionCell()) CaptionCell()->Paint(canvas, clip, y, x + Shift, OuterWidth);
        gridTop = y + CaptionHeight;
    }
    const bool borderColor = HasBorderColor && !doc.Printing;
    // The region starts as the visible part of the grid and painted slots are cut out of it, which
    // leaves the gaps to fill after the loop. It is held to the clip's height because rows outside
    // the clip are skipped and would not be cut out.
    gfx::Region border;
    if (borderColor)
        border = gfx::Region(gfx::Rect{x0, std::max(clip.top - 1, gridTop - scroll), x0 + GridWidth,
                                       std::min(clip.bottom, gridTop + GridHeight - scroll)});
    const TFrameBackground frame{doc.Printing, doc.Background};
    int rowTop = gridTop;
    for (TCellList& row : Rows) {
        const int screenTop = rowTop - scroll;
        if (screenTop >= clip.bottom) break;
        if (MovesToNextPage(doc, clip, rowTop, row.SpanHeight)) break;
        // SpanHeight decides whether a row shows but RowHeight moves rowTop on, so a row scrolled
        // off the top is still painted when a cell of it reaches down into view.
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
                    // The cell takes a document y built from rowTop, unlike the fills around it,
                    // which use screenTop. With a width of 100, Spacing 2 and Padding 1 the
                    // content starts at cx + 3 and is 96 wide, which leaves 1 of padding before cx
                    // + 100.
                    cell.Paint(canvas, clip, rowTop + Spacing + Padding + ContentShift(slot), cx + Spacing + Padding,
                               width - Spacing - 2 * Padding);
                    if (Bordered)
                        Draw3DFrame(frame, canvas, cx + Spacing, top, cx + width, screenTop + slot.SlotHeight, false);
                    if (borderColor) {
                        int grow = Bordered ? 1 : 0;
                        border.subtract({cx + Spacing, top, cx + width + grow, screenTop + slot.SlotHeight + grow});
                    }
                }
                if (c < ColWidths.size()) cx += ColWidths[c];
            }
        }
        rowTop = AddY(rowTop, row.RowHeight);
    }
    if (borderColor && !border.empty()) canvas.fillRegion(border, BorderColor | gfx::PaletteRelativeFlag);
    if (Bordered) {
        // The bottom is summed afresh over all rows because the loop above may have stopped early
        // and left rowTop short of it.
        int gridBottom = gridTop;
        for (const auto& row : Rows) gridBottom = AddY(gridBottom, row.RowHeight);
        Draw3DFrame(frame, canvas, x0, gridTop - scroll, x0 + GridWidth, gridBottom + Spacing - scroll, true);
    }
    if (!CaptionOnTop && CaptionCell())
        CaptionCell()->Paint(canvas, clip, gridTop + GridHeight, x + Shift, OuterWidth);
    return result;
}

// Here x is on the same scale as in Paint, but y counts from the table's top. On success cellY +
// offsetY equals y; on false the outputs are untouched.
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
            // A slot may be taller than its row and hold a point that lies beside later rows, so
            // the search does not pick the row by RowHeight first.
            if (slot.Real() && x >= cx && x < cx + SlotWidth(c, slot) && gy >= rowTop &&
                gy < rowTop + slot.SlotHeight) {
                cell = slot.Cell.get();
                // For rowTop 40, Spacing 2, Padding 1 and a shift of 5, inner is 48: a gy of 60
                // gives cellY 12, and under a caption 20 high offsetY is 68. A point above the
                // content gives a negative cellY.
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
    // The cell reports the caret from its own top; the offset makes that a height from the table's
    // top.
    if (pos >= 0) caret.Y += offset;
    return pos;
}

}  // namespace qv::html
