// Booklet order: pages imposed two to a landscape sheet side so that the printed stack,
// turned over between two passes and folded in the middle, reads 1, 2, 3, ... in order.
// S = ceil(N / 4) sheets; the first pass prints the outer sides, the second the inner ones:
//
//   sheet K (0-based)   left slot        right slot
//   outer (pass 1)      4S - 2K          2K + 1
//   inner (pass 2)      2K + 2           4S - 2K - 1
//
// A slot whose page lies beyond the document stays blank (page 0 here). The second pass
// and the turn-over prompt exist only for documents of two pages or more.
#pragma once

#include <string>
#include <vector>

namespace qv::print {

// One sheet side: the pages of its left and right halves, 0 for a blank half.
struct SheetSide {
    int left = 0;
    int right = 0;
    bool operator==(const SheetSide&) const = default;
};

// One row of the turn-over prompt: the next side to print and the printed side it goes on
// the back of.
struct TurnOverRow {
    SheetSide next;
    SheetSide backOf;
    bool operator==(const TurnOverRow&) const = default;
};

struct BookletPlan {
    int pageCount = 0;
    int sheets = 0;
    std::vector<SheetSide> firstPass;   // one side per sheet, in printing order
    std::vector<SheetSide> secondPass;  // empty for a document of fewer than two pages
    // The first two sheets that exist (one row for 2 to 4 pages, none below 2 pages).
    std::vector<TurnOverRow> turnOver;
};

// The plan for a document of pageCount pages (none for 0 or fewer).
BookletPlan PlanBooklet(int pageCount);

// Whether the turn-over prompt and the second pass follow the first pass: only when there
// is a second pass and the first was not aborted (an aborted job asks nothing more).
bool TurnOverFollows(const BookletPlan& plan, bool firstPassAborted) noexcept;

// The text of one number field of the prompt: the page number, empty for a blank half.
std::string TurnOverField(int page);

}  // namespace qv::print
