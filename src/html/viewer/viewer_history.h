// The viewer's own history of documents and the view position it keeps for each.
//
// A view position is the section that holds the top of the view and the distance from that
// section's top, both full-width, so a document of a hundred thousand lines keeps its place
// across re-layout, font changes and history steps. The packed 32-bit form (section in the
// high 16 bits, offset in the low 16) exists only for callers outside the viewer that store
// a single integer; it cannot describe a position past section 65535.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qv::html {

class TSectionList;

struct TViewPosition {
    std::size_t Section = 0;
    int Offset = 0;

    friend bool operator==(const TViewPosition&, const TViewPosition&) = default;

    std::uint32_t Packed() const noexcept {
        return (static_cast<std::uint32_t>(Section & 0xFFFF) << 16) | (static_cast<std::uint32_t>(Offset) & 0xFFFF);
    }
    static TViewPosition FromPacked(std::uint32_t packed) noexcept {
        return {packed >> 16, static_cast<int>(packed & 0xFFFF)};
    }
};

// The position of document Y `y` (the vertical scroll offset): the section that holds it
// and the distance into it; {0, 0} when no section does.
TViewPosition ViewPositionAt(TSectionList& doc, int y);
// The scroll offset of a position, or nothing (-1) when its section is not in the document.
int ViewPositionY(const TSectionList& doc, const TViewPosition& position);

enum class DocumentKind : std::uint8_t { Html = 0, PlainText = 1, Picture = 2 };

// One history position.
struct PositionObj {
    TViewPosition ViewPosition;
    DocumentKind Kind = DocumentKind::Html;
    friend bool operator==(const PositionObj&, const PositionObj&) = default;
};

struct HistoryEntry {
    std::string FileName;
    std::string Title;
    PositionObj Position;
};

// A document as the history sees it.
struct HistoryDocument {
    std::string FileName;
    std::string Title;
    DocumentKind Kind = DocumentKind::Html;
    TViewPosition Position;
};

// Index 0 is the newest entry; Index() is the entry of the document shown.
class TViewerHistory {
public:
    int MaxCount() const noexcept { return maxCount_; }
    // Negative values and the same value are ignored; a smaller value first clears the
    // history. Answers whether the history's entries changed.
    bool SetMaxCount(int count);

    // Records that `current` is now shown after `old`. Answers whether anything changed.
    bool Push(const HistoryDocument& old, const HistoryDocument& current);
    // Answers whether there was anything to clear.
    bool Clear();

    // Remembers where the view stands in the shown document before the history is stepped.
    void UpdateShownPosition(const TViewPosition& position);
    // Makes entry `index` the shown one; false when there is no such entry.
    bool SetIndex(int index);

    int Index() const noexcept { return index_; }
    int Count() const noexcept { return static_cast<int>(entries_.size()); }
    bool Empty() const noexcept { return entries_.empty(); }
    const HistoryEntry& operator[](int i) const { return entries_.at(static_cast<std::size_t>(i)); }

private:
    std::vector<HistoryEntry> entries_;
    int index_ = 0;
    int maxCount_ = 0;
};

}  // namespace qv::html
