// Limits the document model keeps so that hostile documents stay cheap, and the sink that
// collects what went wrong during one layout pass.
//
// Nesting: tables inside tables and list levels inside list levels both make recursion or
// indentation grow with the document. The parser asks NestingAllowed before it opens a
// deeper table or list; the model enforces the same limit on its own (a table added deeper
// than the limit is flattened into its container, list levels are clamped), so a model
// built by any route stays within it.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace qv::html {

// The deepest table nesting (a table in a cell of a table ... counts one per table) and the
// deepest list level the model holds.
inline constexpr int kMaxNestingDepth = 40;

// True when something may be opened at `depth` (1 for a table or list at top level).
constexpr bool NestingAllowed(int depth) noexcept { return depth <= kMaxNestingDepth; }

// Document Y values and heights stay below this, so that a Y plus a height (or a scroll
// offset plus a height) never leaves the range of an int, however tall a hostile document.
inline constexpr int kMaxDocumentY = (1 << 30) - 1;

constexpr int AddY(int a, int b) noexcept {
    const long long s = static_cast<long long>(a) + b;
    return s > kMaxDocumentY ? kMaxDocumentY : s < -kMaxDocumentY ? -kMaxDocumentY : static_cast<int>(s);
}

// The widest table the layout accepts after span expansion; wider tables are removed from
// the document with the message below.
inline constexpr int kMaxTableColumns = 1000;
inline constexpr const char* kTooManyColumnsMessage = "Table has too many Columns";

// Distinct error messages, each kept once in the order first reported: those of one layout
// pass (layout never shows a message or raises to its caller: it reports here, and the
// caller receives the list after the pass), and the viewer's of every pass until it shows
// them.
class LayoutErrorSink {
public:
    void Report(const std::string& message) {
        for (const auto& m : messages_)
            if (m == message) return;
        messages_.push_back(message);
    }
    bool Empty() const noexcept { return messages_.empty(); }
    std::vector<std::string> Take() { return std::exchange(messages_, {}); }

private:
    std::vector<std::string> messages_;
};

}  // namespace qv::html
