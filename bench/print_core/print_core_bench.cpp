// The plans made before a print job of 10,000 pages begins (goal: under a millisecond).
#include "qv_bench.h"

#include "print/core/booklet.h"
#include "print/core/page_selection.h"

namespace {

using namespace qv::print;

constexpr int kPages = 10000;

// A range text as a user types it, with a few single pages and spans, some overlapping
// and some past the end.
const char* const kRangeText = "1,2,5,7-14,21,100-2500,2400-6000,7777,8000-12000";

QV_BENCH_CASE(BookletPlan10000Pages) {
    BookletPlan plan = PlanBooklet(kPages);
    benchmark::DoNotOptimize(plan);
}

QV_BENCH_CASE(SelectAllPages10000) {
    PageSelection s = SelectPages({PageScope::AllPages, "", PageParity::All, "1", 1}, kPages);
    benchmark::DoNotOptimize(s);
}

QV_BENCH_CASE(SelectRangeOddPages10000) {
    PageSelection s = SelectPages({PageScope::Range, kRangeText, PageParity::Odd, "2", 1}, kPages);
    benchmark::DoNotOptimize(s);
}

// A range text of one item per page, the longest a user could sensibly give.
QV_BENCH_CASE(SelectEveryPageNamed10000) {
    static const std::string text = [] {
        std::string t;
        for (int p = kPages; p >= 1; --p) t += std::to_string(p) + (p > 1 ? "," : "");
        return t;
    }();
    PageSelection s = SelectPages({PageScope::Range, text, PageParity::All, "1", 1}, kPages);
    benchmark::DoNotOptimize(s);
}

}  // namespace

QV_BENCH_MAIN()
