// The two histories of a frame viewer: one per frame (what links inside that frame
// showed) and one of whole frame sets (what opening a file or a link to a new page
// showed), with the choice of which one Back and Forward step.
//
// Frame histories: entries newest first, each with the view position its frame's viewer
// had (full width, so a long document keeps its place) and a sequence number from one
// process-wide counter of 64 bits that is never reset, so Back and Forward order the steps
// of all frames by when they were made however long the program runs. A frame history
// keeps at most kMaxFrameHistoryEntries entries.
//
// A frame that showed a nested frame set and moved on keeps that set alive while an entry
// refers to it: the history owns every sub-set its frame showed (the one shown now
// included) and frees the others once no entry names them. The set history likewise owns
// the master sets: the current one and those its entries name; any other is freed at once.
//
// Sets are template parameters so the frame viewer's panel classes (or a test's plain
// structs) are held typed; nothing here touches a window.
#pragma once

#include "base/text.h"
#include "html/viewer/viewer_history.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace qv::html {

inline constexpr int kMaxFrameHistoryEntries = 100;

// The next number of the process-wide counter: 0 first, then 1, 2, ...
std::uint64_t NextFrameSequence() noexcept;

template <class SubSet>
class FrameHistory {
public:
    struct Entry {
        std::string Name;
        SubSet* Set = nullptr;  // the sub-set the frame showed for it, or none
        TViewPosition Position;
        std::uint64_t SequenceNumber = 0;
    };

    FrameHistory() = default;
    FrameHistory(const FrameHistory&) = delete;
    FrameHistory& operator=(const FrameHistory&) = delete;

    // Takes a sub-set the frame is about to show; it stays owned here.
    SubSet* Adopt(std::unique_ptr<SubSet> set) {
        owned_.push_back(std::move(set));
        return owned_.back().get();
    }

    // The first content of the frame.
    void Start(std::string name, SubSet* current, TViewPosition position) {
        Insert(std::move(name), current, position);
        ReleaseUnreferenced(current);
    }
    // Before a new entry: the shown entry takes the position the viewer had.
    void RecordOldPosition(TViewPosition position) {
        if (!entries_.empty()) entries_[Index()].Position = position;
    }
    // A new entry in front, after every frame of the tree cleared its forward entries.
    void Insert(std::string name, SubSet* current, TViewPosition position) {
        pos_ = 0;
        entries_.insert(entries_.begin(), Entry{std::move(name), current, position, NextFrameSequence()});
        if (entries_.size() > static_cast<std::size_t>(kMaxFrameHistoryEntries)) {
            entries_.resize(static_cast<std::size_t>(kMaxFrameHistoryEntries));
            ReleaseUnreferenced(current);
        }
    }
    // Deletes the entries newer than the shown one, freeing sub-sets only they named.
    void ClearForward(const SubSet* current) {
        entries_.erase(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(Index()));
        pos_ = 0;
        ReleaseUnreferenced(current);
    }
    void Clear(const SubSet* current) {
        entries_.clear();
        pos_ = 0;
        ReleaseUnreferenced(current);
    }
    // The shown entry becomes `index`; false (nothing changes) for the shown one or one
    // outside the history.
    bool MoveTo(int index) {
        if (index == pos_ || index < 0 || index >= Count()) return false;
        pos_ = index;
        return true;
    }
    void StoreShownPosition(TViewPosition position) { RecordOldPosition(position); }

    int Count() const noexcept { return static_cast<int>(entries_.size()); }
    int Pos() const noexcept { return pos_; }
    bool HasOlder() const noexcept { return pos_ < Count() - 1; }
    bool HasNewer() const noexcept { return pos_ > 0; }
    const Entry& At(int index) const { return entries_.at(static_cast<std::size_t>(index)); }
    std::size_t OwnedSubSets() const noexcept { return owned_.size(); }

    // Frees every owned sub-set that is not `current` and that no entry names.
    void ReleaseUnreferenced(const SubSet* current) {
        std::erase_if(owned_, [&](const std::unique_ptr<SubSet>& s) {
            if (s.get() == current) return false;
            return std::none_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.Set == s.get(); });
        });
    }

private:
    std::size_t Index() const noexcept { return static_cast<std::size_t>(std::min(pos_, Count())); }

    std::vector<Entry> entries_;
    int pos_ = 0;
    std::vector<std::unique_ptr<SubSet>> owned_;
};

// A frame of the tree as the step choice sees it: its history and the sub-set it shows.
template <class SubSet>
struct FrameHistoryRef {
    FrameHistory<SubSet>* History = nullptr;
    const SubSet* Current = nullptr;
};

// A new entry in one frame: the shown entry takes the old position, every frame of the
// tree loses its forward entries, then the entry goes in front.
template <class SubSet>
void PushFrameHistory(std::span<const FrameHistoryRef<SubSet>> frames, FrameHistory<SubSet>& target, std::string name,
                      SubSet* current, TViewPosition newPosition, TViewPosition oldPosition) {
    target.RecordOldPosition(oldPosition);
    // The target's new sub-set is named by no entry yet; it must survive the sweep.
    for (const FrameHistoryRef<SubSet>& f : frames)
        f.History->ClearForward(f.History == &target ? current : f.Current);
    target.ClearForward(current);
    target.Insert(std::move(name), current, newPosition);
}

// Back undoes the newest step of any frame: the frame with an older entry whose shown
// entry has the largest sequence number (the first of equals). -1 when no frame can step,
// so the set history steps instead.
template <class SubSet>
int ChooseFrameStepBack(std::span<const FrameHistoryRef<SubSet>> frames) {
    int chosen = -1;
    std::uint64_t best = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const FrameHistory<SubSet>& h = *frames[i].History;
        if (!h.HasOlder()) continue;
        const std::uint64_t seq = h.At(h.Pos()).SequenceNumber;
        if (chosen < 0 || seq > best) {
            chosen = static_cast<int>(i);
            best = seq;
        }
    }
    return chosen;
}

// Forward redoes the oldest undone step: the frame whose next newer entry has the
// smallest sequence number (the first of equals); -1 when none.
template <class SubSet>
int ChooseFrameStepForward(std::span<const FrameHistoryRef<SubSet>> frames) {
    int chosen = -1;
    std::uint64_t best = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const FrameHistory<SubSet>& h = *frames[i].History;
        if (!h.HasNewer()) continue;
        const std::uint64_t seq = h.At(h.Pos() - 1).SequenceNumber;
        if (chosen < 0 || seq < best) {
            chosen = static_cast<int>(i);
            best = seq;
        }
    }
    return chosen;
}

// What the set history records of a set.
struct SetFacts {
    std::string File;
    std::string Title;
};

// The history of master sets, newest first; it owns the current set and every set an
// entry names. The caller shows and hides the sets' windows and, before a push that
// parks the old set, clears the old set's frames' forward entries.
template <class Set>
class SetHistory {
public:
    struct Entry {
        std::string File;
        std::string Title;
        TViewPosition Position;
        Set* FrameSet = nullptr;
    };

    explicit SetHistory(std::unique_ptr<Set> first) { current_ = Own(std::move(first)); }
    SetHistory(const SetHistory&) = delete;
    SetHistory& operator=(const SetHistory&) = delete;

    Set& Current() const noexcept { return *current_; }
    int MaxCount() const noexcept { return maxCount_; }
    void SetMaxCount(int count) noexcept { maxCount_ = count; }

    // A new current set after opening another file; `old` is what the old set was.
    // Answers whether the history changed.
    bool ShowNew(std::unique_ptr<Set> next, const SetFacts& now, const SetFacts& old, TViewPosition oldPosition) {
        Set* previous = current_;
        current_ = Own(std::move(next));
        if (maxCount_ <= 0 || now.File.empty()) {
            Release();
            return false;
        }
        if (!entries_.empty()) entries_[Index()] = Entry{old.File, old.Title, oldPosition, previous};
        Insert(now);
        return true;
    }
    // The current file was opened again.
    bool ReopenedCurrent(const SetFacts& now, TViewPosition position) {
        if (maxCount_ <= 0 || now.File.empty()) return false;
        if (!entries_.empty()) entries_[Index()] = Entry{now.File, now.Title, position, current_};
        Insert(now);
        return true;
    }
    // A single-viewer set changed its document in place.
    bool ChangedInPlace(const SetFacts& now, const SetFacts& old, TViewPosition oldPosition) {
        if (maxCount_ <= 0 || old.File.empty()) return false;
        if (!entries_.empty()) entries_[Index()] = Entry{old.File, old.Title, oldPosition, current_};
        Insert(now);
        return true;
    }

    // The shown entry takes what the current set shows now, before a jump.
    void StoreShown(const SetFacts& now, TViewPosition position) {
        if (entries_.empty() || now.File.empty()) return;
        Entry& e = entries_[Index()];
        e.Title = now.Title;
        e.Position = position;
    }
    // Entry `index` becomes the shown one and its set the current one; null (nothing
    // changes) for the shown entry or one outside the history.
    const Entry* MoveTo(int index) {
        if (index == pos_ || index < 0 || index >= Count()) return nullptr;
        pos_ = index;
        current_ = entries_[Index()].FrameSet;
        return &entries_[Index()];
    }
    // Empties the history; only the current set stays. Answers whether it held anything.
    bool Clear() {
        const bool had = !entries_.empty();
        entries_.clear();
        pos_ = 0;
        Release();
        return had;
    }

    int Count() const noexcept { return static_cast<int>(entries_.size()); }
    int Pos() const noexcept { return pos_; }
    const Entry& At(int index) const { return entries_.at(static_cast<std::size_t>(index)); }
    std::size_t OwnedSets() const noexcept { return owned_.size(); }

private:
    Set* Own(std::unique_ptr<Set> set) {
        owned_.push_back(std::move(set));
        return owned_.back().get();
    }
    std::size_t Index() const noexcept { return static_cast<std::size_t>(std::min(pos_, Count())); }
    void Insert(const SetFacts& now) {
        entries_.erase(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(Index()));
        pos_ = 0;
        entries_.insert(entries_.begin(), Entry{now.File, now.Title, TViewPosition{}, current_});
        if (Count() > maxCount_) entries_.resize(static_cast<std::size_t>(maxCount_));
        Release();
    }
    // Frees every set that is not current and that no entry names.
    void Release() {
        std::erase_if(owned_, [&](const std::unique_ptr<Set>& s) {
            if (s.get() == current_) return false;
            return std::none_of(entries_.begin(), entries_.end(),
                                [&](const Entry& e) { return e.FrameSet == s.get(); });
        });
    }

    std::vector<Entry> entries_;
    int pos_ = 0;
    int maxCount_ = 0;
    Set* current_ = nullptr;
    std::vector<std::unique_ptr<Set>> owned_;
};

}  // namespace qv::html
