// Stepping through every match of a search, as F3 and Shift+F3 do: forward from where the
// last match ended (the caret), or back from the start of the selection; with `wrap` round
// past either end of the document, else nothing there.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace qv::html {

struct MatchStep {
    std::size_t Index = 0;  // into the matches
    bool Wrapped = false;   // went round an end of the document to get there
};

// `matches`: the starts of every match in document order.
std::optional<MatchStep> StepToMatch(const std::vector<int>& matches, int caret, int selStart, bool backwards,
                                     bool wrap);

// The 1-based number of the match starting at `start` among `matches`, 0 when none does.
std::size_t MatchNumber(const std::vector<int>& matches, int start);

}  // namespace qv::html
