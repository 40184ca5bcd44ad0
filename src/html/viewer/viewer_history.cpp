/*
 * Keeps visited documents newest first and converts between scroll offsets and section-based
 * positions. Given a named old document, Push overwrites the shown entry with the place that
 * document was left at and drops what is newer; the new document then goes in at index 0. index_
 * names an existing entry while there are entries and is 0 when there are none.
 */
#include "html/viewer/viewer_history.h"

#include "html/layout/section_list.h"

namespace qv::html {

TViewPosition ViewPositionAt(TSectionList& doc, int y) {
    int top = 0;
    std::size_t index = 0;
    if (!doc.SectionAt(y, top, index)) return {};
    return {index, y - top};
}

int ViewPositionY(const TSectionList& doc, const TViewPosition& position) {
    if (position.Section >= doc.Count()) return -1;
    // Offset 50 in a section that now starts at 1100 gives 1150, even if the section started at
    // 900 when the position was taken.
    return doc.TopOfSection(position.Section) + position.Offset;
}

bool TViewerHistory::SetMaxCount(int count) {
    if (count < 0 || count == maxCount_) return false;
    bool changed = false;
    if (count < maxCount_) changed = Clear();
    maxCount_ = count;
    return changed;
}

bool TViewerHistory::Push(const HistoryDocument& old, const HistoryDocument& current) {
    if (maxCount_ <= 0 || current.FileName.empty()) return false;
    if (old.FileName == current.FileName && old.Kind == current.Kind && old.Position == current.Position)
        return false;
    if (!entries_.empty() && !old.FileName.empty()) {
        // The shown entry takes the place the old document was left at; everything newer
        // than it is the forward history, which a new document ends.
        HistoryEntry& shown = entries_.at(static_cast<std::size_t>(index_));
        shown = {old.FileName, old.Title, {old.Position, old.Kind}};
        // With entries D, C, B, A and B shown at index 2, D and C go; the insert below then makes
        // E, B, A.
        entries_.erase(entries_.begin(), entries_.begin() + index_);
    }
    index_ = 0;
    entries_.insert(entries_.begin(),
                    HistoryEntry{current.FileName, current.Title, {current.Position, current.Kind}});
    // One insert exceeds the limit by at most one, so removing the single oldest entry is enough.
    if (Count() > maxCount_) entries_.erase(entries_.begin() + maxCount_);
    return true;
}

bool TViewerHistory::Clear() {
    bool had = !entries_.empty();
    entries_.clear();
    index_ = 0;
    return had;
}

void TViewerHistory::UpdateShownPosition(const TViewPosition& position) {
    if (index_ < Count()) entries_[static_cast<std::size_t>(index_)].Position.ViewPosition = position;
}

bool TViewerHistory::SetIndex(int index) {
    if (index < 0 || index >= Count()) return false;
    index_ = index;
    return true;
}

}  // namespace qv::html
