// Frame and set histories: entries, sequence order across frames, what Back and Forward
// step, and which sub-sets and sets stay alive.
#include "html/viewer/frame_history.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace qv::html;

// A set that counts how many of its kind are alive, so a test sees what was freed.
struct CountedSet {
    static inline int alive = 0;
    std::string name;
    explicit CountedSet(std::string n) : name(std::move(n)) { ++alive; }
    ~CountedSet() { --alive; }
    CountedSet(const CountedSet&) = delete;
    CountedSet& operator=(const CountedSet&) = delete;
};

TViewPosition At(int section, int offset = 0) { return {static_cast<std::size_t>(section), offset}; }

// Two frames, left and right, of one set.
struct TwoFrames {
    FrameHistory<CountedSet> left, right;
    std::array<FrameHistoryRef<CountedSet>, 2> Refs() { return {{{&left, nullptr}, {&right, nullptr}}}; }
    FrameHistory<CountedSet>& Of(char frame) { return frame == 'L' ? left : right; }

    TwoFrames() {
        left.Start("l0", nullptr, At(0));
        right.Start("r0", nullptr, At(0));
    }
    void Link(char frame, const std::string& name) {
        auto refs = Refs();
        PushFrameHistory<CountedSet>(refs, Of(frame), name, nullptr, At(0), At(0));
    }
    // 'L' or 'R' for the frame that stepped, '-' when the set history would have to.
    char Back() {
        auto refs = Refs();
        const int i = ChooseFrameStepBack<CountedSet>(refs);
        if (i < 0) return '-';
        FrameHistory<CountedSet>& h = *refs[static_cast<std::size_t>(i)].History;
        h.MoveTo(h.Pos() + 1);
        return i == 0 ? 'L' : 'R';
    }
    char Forward() {
        auto refs = Refs();
        const int i = ChooseFrameStepForward<CountedSet>(refs);
        if (i < 0) return '-';
        FrameHistory<CountedSet>& h = *refs[static_cast<std::size_t>(i)].History;
        h.MoveTo(h.Pos() - 1);
        return i == 0 ? 'L' : 'R';
    }
    std::string Shown() { return left.At(left.Pos()).Name + " " + right.At(right.Pos()).Name; }
};

TEST(FrameHistory, StepsAcrossTwoFramesInTheOrderOfNavigation) {
    struct Step {
        const char* action;  // "L name" / "R name" a link in that frame, "back", "fwd"
        char stepped;        // for back and fwd: the frame that stepped, '-' for none
        const char* shown;
    } steps[] = {
        {"L l1", 0, "l1 r0"},   {"R r1", 0, "l1 r1"},   {"back", 'R', "l1 r0"},  // the right frame was navigated last
        {"back", 'L', "l0 r0"}, {"back", '-', "l0 r0"},  // nothing older in any frame: the set history's turn
        {"fwd", 'L', "l1 r0"},                           // redone in the order made
        {"fwd", 'R', "l1 r1"},  {"fwd", '-', "l1 r1"},  {"back", 'R', "l1 r0"},
        {"L l2", 0, "l2 r0"},  // a new link drops every frame's forward entries
        {"fwd", '-', "l2 r0"},  {"back", 'L', "l1 r0"}, {"back", 'L', "l0 r0"},
        {"back", '-', "l0 r0"},
    };
    TwoFrames t;
    for (const Step& s : steps) {
        const std::string action = s.action;
        if (action == "back") EXPECT_EQ(t.Back(), s.stepped) << "back to " << s.shown;
        else if (action == "fwd") EXPECT_EQ(t.Forward(), s.stepped) << "forward to " << s.shown;
        else t.Link(action[0], action.substr(2));
        EXPECT_EQ(t.Shown(), s.shown) << action;
    }
}

TEST(FrameHistory, KeepsEachEntrysFullViewPosition) {
    FrameHistory<CountedSet> h;
    h.Start("a.htm", nullptr, At(0));
    std::array<FrameHistoryRef<CountedSet>, 1> refs{{{&h, nullptr}}};
    // Left at section 70000 (past what 16 bits hold), offset 12.
    PushFrameHistory<CountedSet>(refs, h, "b.htm", nullptr, At(0), At(70000, 12));
    EXPECT_EQ(h.At(1).Position, At(70000, 12));
    h.StoreShownPosition(At(80000, 3));
    EXPECT_EQ(h.At(0).Position, At(80000, 3));
    EXPECT_FALSE(h.MoveTo(0));  // the shown one
    EXPECT_FALSE(h.MoveTo(2));  // outside
    EXPECT_TRUE(h.MoveTo(1));
}

TEST(FrameHistory, SequenceOrderOutlastsAnySmallBound) {
    // Well past 9999 entries made in the process, Forward must still find its step.
    TwoFrames t;
    for (int i = 0; i < 10050; ++i) {
        std::string name = std::to_string(i);
        name.insert(name.begin(), 'l');
        t.Link('L', name);
    }
    t.Link('R', "r1");
    EXPECT_EQ(t.left.Count(), kMaxFrameHistoryEntries);
    EXPECT_EQ(t.Back(), 'R');
    EXPECT_EQ(t.Back(), 'L');
    EXPECT_EQ(t.Forward(), 'L');
    EXPECT_EQ(t.Forward(), 'R');
    EXPECT_EQ(t.Shown(), "l10049 r1");
}

TEST(FrameHistory, SubSetsLiveWhileAnEntryNamesThem) {
    CountedSet::alive = 0;
    {
        FrameHistory<CountedSet> h;
        CountedSet* first = h.Adopt(std::make_unique<CountedSet>("first"));
        h.Start("set.htm", first, At(0));
        std::array<FrameHistoryRef<CountedSet>, 1> refs{{{&h, first}}};

        // The frame moves on to a document: the parked set stays, an entry names it.
        PushFrameHistory<CountedSet>(refs, h, "doc.htm", nullptr, At(0), At(0));
        EXPECT_EQ(CountedSet::alive, 1);

        // Back to the set, then a new link: the document's entry goes, the set stays.
        ASSERT_TRUE(h.MoveTo(1));
        refs[0].Current = first;
        PushFrameHistory<CountedSet>(refs, h, "other.htm", nullptr, At(0), At(0));
        EXPECT_EQ(CountedSet::alive, 1);
        EXPECT_EQ(h.Count(), 2);

        // A second set shown and left; back past it and a new link frees it.
        CountedSet* second = h.Adopt(std::make_unique<CountedSet>("second"));
        refs[0].Current = nullptr;
        PushFrameHistory<CountedSet>(refs, h, "set2.htm", second, At(0), At(0));
        refs[0].Current = second;
        PushFrameHistory<CountedSet>(refs, h, "doc2.htm", nullptr, At(0), At(0));
        EXPECT_EQ(CountedSet::alive, 2);
        ASSERT_TRUE(h.MoveTo(2));  // "other.htm", forward of it the two entries of `second`
        refs[0].Current = nullptr;
        PushFrameHistory<CountedSet>(refs, h, "doc3.htm", nullptr, At(0), At(0));
        EXPECT_EQ(CountedSet::alive, 1);

        // Entries past the bound go, and with them the sets only they named.
        for (int i = 0; i < kMaxFrameHistoryEntries + 5; ++i) {
            CountedSet* s = h.Adopt(std::make_unique<CountedSet>("s"));
            refs[0].Current = s;
            PushFrameHistory<CountedSet>(refs, h, "s.htm", s, At(0), At(0));
        }
        EXPECT_EQ(h.Count(), kMaxFrameHistoryEntries);
        EXPECT_EQ(CountedSet::alive, kMaxFrameHistoryEntries);
        EXPECT_EQ(h.OwnedSubSets(), static_cast<std::size_t>(kMaxFrameHistoryEntries));

        h.Clear(refs[0].Current);  // only the shown set remains
        EXPECT_EQ(CountedSet::alive, 1);
    }
    EXPECT_EQ(CountedSet::alive, 0);
}

struct SetStep {
    const char* action;  // "open F", "reopen", "inplace F", "back", "fwd"
    const char* files;   // the history, newest first, the shown one in brackets
    int alive;           // sets alive afterwards
};

void RunSetSteps(int maxCount, std::initializer_list<SetStep> steps) {
    CountedSet::alive = 0;
    {
        SetHistory<CountedSet> h(std::make_unique<CountedSet>(""));
        h.SetMaxCount(maxCount);
        std::string currentFile;
        for (const SetStep& s : steps) {
            const std::string action = s.action;
            const SetFacts old{currentFile, "title " + currentFile};
            if (action.starts_with("open ")) {
                currentFile = action.substr(5);
                h.ShowNew(std::make_unique<CountedSet>(currentFile), {currentFile, "title " + currentFile}, old,
                          At(1));
            } else if (action == "reopen") {
                h.ReopenedCurrent(old, At(2));
            } else if (action.starts_with("inplace ")) {
                currentFile = action.substr(8);
                h.ChangedInPlace({currentFile, "title " + currentFile}, old, At(3));
            } else {
                h.StoreShown(old, At(4));
                if (const auto* e = h.MoveTo(h.Pos() + (action == "back" ? 1 : -1))) currentFile = e->File;
            }
            std::string files;
            for (int i = 0; i < h.Count(); ++i) {
                const std::string f = h.At(i).File;
                if (i) files += ' ';
                files += i == h.Pos() ? "[" + f + "]" : f;
            }
            EXPECT_EQ(files, s.files) << action;
            EXPECT_EQ(CountedSet::alive, s.alive) << action;
            EXPECT_EQ(h.OwnedSets(), static_cast<std::size_t>(s.alive)) << action;
        }
    }
    EXPECT_EQ(CountedSet::alive, 0);
}

TEST(SetHistory, KeepsTheSetsItsEntriesName) {
    RunSetSteps(3, {
                       {"open a", "[a]", 1},  // the empty first set is freed
                       {"open b", "[b] a", 2},
                       {"open c", "[c] b a", 3},
                       {"open d", "[d] c b", 3},  // the oldest entry and its set go
                       {"back", "d [c] b", 3},
                       {"back", "d c [b]", 3},
                       {"open e", "[e] b", 2},       // forward entries go with their sets
                       {"reopen", "[e] e b", 2},     // the same set twice, nothing freed
                       {"inplace f", "[f] e e", 1},  // one set for all three entries; b's set freed
                       {"back", "f [e] e", 1},
                       {"fwd", "[f] e e", 1},
                       {"fwd", "[f] e e", 1},
                   });
}

TEST(SetHistory, WithoutACountKeepsOnlyTheCurrentSet) {
    RunSetSteps(0, {
                       {"open a", "", 1},
                       {"open b", "", 1},
                       {"reopen", "", 1},
                       {"inplace c", "", 1},
                       {"back", "", 1},
                   });
}

}  // namespace
