#include "html/viewer/search_matches.h"

#include <algorithm>

namespace qv::html {

std::optional<MatchStep> StepToMatch(const std::vector<int>& matches, int caret, int selStart, bool backwards,
                                     bool wrap) {
    if (matches.empty()) return std::nullopt;
    if (!backwards) {
        auto at = std::lower_bound(matches.begin(), matches.end(), caret);
        if (at != matches.end()) return MatchStep{static_cast<std::size_t>(at - matches.begin()), false};
        if (!wrap) return std::nullopt;
        return MatchStep{0, true};
    }
    auto after = std::lower_bound(matches.begin(), matches.end(), selStart);
    if (after != matches.begin()) return MatchStep{static_cast<std::size_t>(after - matches.begin()) - 1, false};
    if (!wrap) return std::nullopt;
    return MatchStep{matches.size() - 1, true};
}

std::size_t MatchNumber(const std::vector<int>& matches, int start) {
    auto at = std::lower_bound(matches.begin(), matches.end(), start);
    return at != matches.end() && *at == start ? static_cast<std::size_t>(at - matches.begin()) + 1 : 0;
}

}  // namespace qv::html
