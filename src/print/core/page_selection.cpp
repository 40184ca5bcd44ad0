#include "print/core/page_selection.h"

#include "base/errors.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace qv::print {

namespace {

// Longer items cannot hold a 32-bit number with sensible leading blanks; reading only
// their first part (as a fixed-size string would) could print pages nobody asked for.
constexpr std::size_t kMaxItemLength = 255;
// The number after a dash is read from at most this many characters; more is an error
// rather than a silently ignored tail.
constexpr std::size_t kMaxLastLength = 20;

[[noreturn]] void NotAnInteger(std::string_view text) {
    throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
}

}  // namespace

int ReadPrintInteger(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ') ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const bool hex = i < n && text[i] == '$';
    if (hex) ++i;
    if (i == n) NotAnInteger(text);
    std::int64_t value = 0;
    // Hexadecimal spans the unsigned 32-bit range ("$FFFFFFFF" is -1), decimal the signed one.
    const std::int64_t limit = hex ? 0xFFFFFFFFLL : (negative ? 0x80000000LL : 0x7FFFFFFFLL);
    for (; i < n; ++i) {
        const char c = text[i];
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else NotAnInteger(text);
        value = value * (hex ? 16 : 10) + digit;
        if (value > limit) NotAnInteger(text);
    }
    if (hex) {
        value = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
        if (negative && value == std::numeric_limits<std::int32_t>::min()) NotAnInteger(text);
    }
    return static_cast<int>(negative ? -value : value);
}

std::vector<PageSpan> ParsePageRange(std::string_view text) {
    std::vector<PageSpan> spans;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        if (item.size() > kMaxItemLength) NotAnInteger(item);
        const std::size_t dash = item.find('-');
        if (dash == std::string_view::npos) {
            const int page = ReadPrintInteger(item);
            spans.push_back({page, page});
            continue;
        }
        const std::string_view last = item.substr(dash + 1);
        if (last.size() > kMaxLastLength) NotAnInteger(last);
        const int first = ReadPrintInteger(item.substr(0, dash));
        spans.push_back({first, ReadPrintInteger(last)});
    }
    return spans;
}

namespace {

bool ParityAllows(PageParity parity, int page) {
    switch (parity) {
        case PageParity::Odd: return page % 2 == 1;
        case PageParity::Even: return page % 2 == 0;
        case PageParity::All: break;
    }
    return true;
}

// Marks the named pages of 1..pageCount. Each span adds one at its start and takes one
// away behind its end, so the cost is the page count plus the items, however wide or
// overlapping the spans are (a long text of "1-99999" items must not take minutes).
std::vector<bool> NamedPages(const std::vector<PageSpan>& spans, int pageCount) {
    std::vector<int> starts(static_cast<std::size_t>(pageCount) + 2, 0);
    for (const PageSpan& s : spans) {
        const int from = std::max(s.first, 1);
        const int to = std::min(s.last, pageCount);
        if (from > to) continue;
        ++starts[static_cast<std::size_t>(from)];
        --starts[static_cast<std::size_t>(to) + 1];
    }
    std::vector<bool> named(static_cast<std::size_t>(pageCount) + 1, false);
    int open = 0;
    for (int p = 1; p <= pageCount; ++p) {
        open += starts[static_cast<std::size_t>(p)];
        named[static_cast<std::size_t>(p)] = open > 0;
    }
    return named;
}

std::vector<PageSpan> SpansOf(const PrintOptions& options) {
    switch (options.scope) {
        case PageScope::CurrentPage: return {{options.currentPage, options.currentPage}};
        // An empty range text filters nothing, as with "All Pages".
        case PageScope::Range:
            if (!options.rangeText.empty()) return ParsePageRange(options.rangeText);
            break;
        case PageScope::AllPages: break;
    }
    return {{1, std::numeric_limits<int>::max()}};
}

}  // namespace

PageSelection SelectPages(const PrintOptions& options, int pageCount) {
    PageSelection result;
    result.copies = ReadPrintInteger(options.copiesText);
    if (result.copies <= 0) {
        result.outcome = SelectionOutcome::AskAgain;
        return result;
    }
    const std::vector<PageSpan> spans = SpansOf(options);
    pageCount = std::max(pageCount, 0);
    const std::vector<bool> named = NamedPages(spans, pageCount);
    for (int p = 1; p <= pageCount; ++p)
        if (named[static_cast<std::size_t>(p)] && ParityAllows(options.parity, p)) result.pages.push_back(p);
    result.outcome = result.pages.empty() ? SelectionOutcome::NothingSelected : SelectionOutcome::Print;
    return result;
}

}  // namespace qv::print
