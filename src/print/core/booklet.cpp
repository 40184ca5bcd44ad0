#include "print/core/booklet.h"

#include <algorithm>

namespace qv::print {

BookletPlan PlanBooklet(int pageCount) {
    BookletPlan plan;
    if (pageCount <= 0) return plan;
    plan.pageCount = pageCount;
    // In 64 bits, so that a page count near the 32-bit limit cannot overflow 4S.
    const long long sheets = (static_cast<long long>(pageCount) + 3) / 4;
    plan.sheets = static_cast<int>(sheets);
    // Page 0 stands for a half that nothing is printed on.
    const auto pageAt = [&](long long page) { return page <= pageCount ? static_cast<int>(page) : 0; };
    plan.firstPass.reserve(static_cast<std::size_t>(sheets));
    for (long long k = 0; k < sheets; ++k) plan.firstPass.push_back({pageAt(4 * sheets - 2 * k), pageAt(2 * k + 1)});
    if (pageCount < 2) return plan;
    plan.secondPass.reserve(static_cast<std::size_t>(sheets));
    for (long long k = 0; k < sheets; ++k)
        plan.secondPass.push_back({pageAt(2 * k + 2), pageAt(4 * sheets - 2 * k - 1)});
    const std::size_t rows = std::min<std::size_t>(2, static_cast<std::size_t>(sheets));
    for (std::size_t r = 0; r < rows; ++r) plan.turnOver.push_back({plan.secondPass[r], plan.firstPass[r]});
    return plan;
}

bool TurnOverFollows(const BookletPlan& plan, bool firstPassAborted) noexcept {
    return !firstPassAborted && !plan.secondPass.empty();
}

std::string TurnOverField(int page) { return page > 0 ? std::to_string(page) : std::string(); }

}  // namespace qv::print
