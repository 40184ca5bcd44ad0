/*
 * Finds a keyword by a linear search in the caller's order, so the first matching word wins.
 */
#include "html/markup/attributes.h"

#include "base/text.h"

namespace qv::html {

std::optional<int> KeywordIndex(std::string_view value, std::initializer_list<std::string_view> words) noexcept {
    int n = 0;
    for (std::string_view w : words) {
        if (SameText(value, w)) return n;
        ++n;
    }
    return std::nullopt;
}

}  // namespace qv::html
