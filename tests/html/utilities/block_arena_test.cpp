#include "html/layout/block_arena.h"
#include "html/layout/sections.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace qv::html;

// Blocks live side by side in the arena's chunks: a block written full must leave its
// neighbours as they were, whatever the sizes.
TEST(BlockArena, BlocksOfEverySizeKeepTheirBytesApart) {
    BlockArena arena;
    struct Block {
        unsigned char* p;
        std::size_t n;
        unsigned char fill;
    };
    std::vector<Block> blocks;
    const std::size_t sizes[] = {1, 7, 8, 9, 16, 24, 40, 100, 1023, 1024, 1025, 5000};
    for (int round = 0; round < 200; ++round)
        for (std::size_t n : sizes) {
            auto* p = static_cast<unsigned char*>(arena.Allocate(n));
            ASSERT_NE(p, nullptr) << n;
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % BlockArena::kGrain, 0u) << n;
            const auto fill = static_cast<unsigned char>(blocks.size());
            std::memset(p, fill, n);
            blocks.push_back({p, n, fill});
        }
    for (const Block& b : blocks)
        ASSERT_TRUE(std::all_of(b.p, b.p + b.n, [&](unsigned char c) { return c == b.fill; })) << b.n;
    EXPECT_GT(arena.ChunkBytes(), 0u);
    for (const Block& b : blocks) arena.Free(b.p, b.n);
    EXPECT_EQ(arena.Allocate(0), nullptr);
    arena.Free(nullptr, 8);
}

TEST(BlockArena, AFreedBlockServesTheNextRequestOfItsSize) {
    BlockArena arena;
    void* a = arena.Allocate(24);
    void* b = arena.Allocate(24);
    void* c = arena.Allocate(40);
    arena.Free(a, 24);
    arena.Free(c, 40);
    EXPECT_EQ(arena.Allocate(40), c);
    EXPECT_EQ(arena.Allocate(17), a);  // 17 bytes take the 24-byte step
    void* fresh = arena.Allocate(24);
    EXPECT_NE(fresh, a);
    EXPECT_NE(fresh, b);
    // The rest of a chunk that cannot hold a request still serves its own size.
    const std::size_t before = arena.ChunkBytes();
    std::vector<void*> big;
    while (arena.ChunkBytes() == before) big.push_back(arena.Allocate(BlockArena::kLargest));
    EXPECT_EQ(arena.ChunkBytes(), before + BlockArena::kChunkSize);
    arena.Reset();
    EXPECT_EQ(arena.ChunkBytes(), 0u);
    EXPECT_NE(arena.Allocate(8), nullptr);
}

struct Value {
    int a, b;
};

TEST(ArenaVector, GrowsAssignsExactlyAndGivesItsRoomBack) {
    BlockArena arena;
    ArenaVector<Value> v;
    EXPECT_TRUE(v.empty());
    EXPECT_EQ(v.begin(), v.end());
    for (int i = 0; i < 300; ++i) {
        v.push_back(arena, {i, -i});
        ASSERT_EQ(v.size(), static_cast<std::size_t>(i + 1));
        ASSERT_EQ(v[0].a, 0);
        ASSERT_EQ(v.back().b, -i);  // regrowth keeps what was there, also past the heap threshold
    }
    EXPECT_THROW(v.at(300), std::out_of_range);
    const Value three[] = {{1, 2}, {3, 4}, {5, 6}};
    v.assign(arena, three, three + 3);
    EXPECT_EQ(v.capacity(), 3u);
    EXPECT_EQ(v.at(2).b, 6);
    const Value* room = v.begin();
    v.assign(arena, three, three + 3);
    EXPECT_EQ(v.begin(), room);  // room of the right size is kept
    v.clear();
    EXPECT_TRUE(v.empty());
    v.shrink_to_fit(arena);
    EXPECT_EQ(v.capacity(), 0u);
    v.push_back(arena, {7, 8});
    ArenaVector<Value> moved(std::move(v));
    EXPECT_TRUE(v.empty());
    EXPECT_EQ(moved[0].a, 7);
    void* block = moved.begin();
    moved.Release(arena);
    EXPECT_TRUE(moved.empty());
    EXPECT_EQ(arena.Allocate(sizeof(Value)), block);
}

TEST(BlockText, StaysZeroTerminatedThroughGrowthShrinkAndAssign) {
    BlockArena arena;
    BlockText t;
    EXPECT_TRUE(t.empty());
    EXPECT_STREQ(t.data(), "");
    std::string expected;
    for (int i = 0; i < 500; ++i) {
        const std::string piece = std::to_string(i) + (i % 3 ? " " : "");
        t.append(arena, piece);
        expected += piece;
        ASSERT_EQ(t.size(), expected.size());
        ASSERT_EQ(t.data()[t.size()], '\0') << i;  // searches rely on the 0 byte after the text
        ASSERT_EQ(t, expected) << i;
    }
    t.push_back(arena, '\x04');
    expected.push_back('\x04');
    EXPECT_EQ(t.back(), '\x04');
    EXPECT_EQ(t.find("499"), expected.find("499"));
    EXPECT_EQ(t.substr(1, 3), expected.substr(1, 3));
    t.shrink_to_fit(arena);
    EXPECT_EQ(t.capacity(), t.size());
    EXPECT_EQ(t, expected);
    EXPECT_EQ(t.data()[t.size()], '\0');
    t.assign(arena, "ab");
    EXPECT_EQ(t, "ab");
    EXPECT_EQ(t.data()[2], '\0');
    BlockText moved(std::move(t));
    EXPECT_TRUE(t.empty());
    EXPECT_EQ(moved, "ab");
    moved.Release(arena);
    EXPECT_TRUE(moved.empty());
    EXPECT_STREQ(moved.data(), "");
}

TEST(BlockText, RoomFollowsTheSizeAndGoesBackInFull) {
    // The room is not recorded: while the text grows it is the next power of two of the
    // size, once trimmed the size itself, and it must go back to the arena in the size it
    // was taken (the next request of that size then finds it).
    BlockArena arena;
    for (std::size_t n : {1u, 2u, 3u, 4u, 5u, 7u, 8u, 9u, 100u, 1000u, 1500u}) {
        BlockText t;
        std::string expected;
        for (std::size_t i = 0; i < n; ++i) {
            t.push_back(arena, static_cast<char>('a' + i % 26));
            expected.push_back(static_cast<char>('a' + i % 26));
        }
        EXPECT_EQ(t.capacity(), std::bit_ceil(n)) << n;
        t.shrink_to_fit(arena);
        EXPECT_EQ(t.capacity(), n) << n;
        EXPECT_EQ(t, expected) << n;
        EXPECT_EQ(t.data()[n], '\0') << n;
        const char* trimmed = t.data();
        t.Release(arena);
        void* again = arena.Allocate(n + 1);
        if (n + 1 <= BlockArena::kLargest) {
            EXPECT_EQ(again, trimmed) << n;
        }
        arena.Free(again, n + 1);

        // Assigned text is exact; appending to it grows again, keeping every character.
        t.assign(arena, expected);
        EXPECT_EQ(t.capacity(), n) << n;
        t.push_back(arena, '!');
        EXPECT_EQ(t.capacity(), std::bit_ceil(n + 1)) << n;
        EXPECT_EQ(t, expected + "!") << n;
        EXPECT_EQ(t.data()[n + 1], '\0') << n;
        const char* grown = t.data();
        const std::size_t room = t.capacity() + 1;
        t.Release(arena);
        again = arena.Allocate(room);
        if (room <= BlockArena::kLargest) {
            EXPECT_EQ(again, grown) << n;
        }
        arena.Free(again, room);
    }
}

// Every field, so that a line that lost or changed one shows which.
std::string Fields(const LineRec& l) {
    std::string s;
    for (int v : {l.Start, l.Count, l.TextHeight, l.Descent, l.GapAbove, l.GapBelow, l.PaintHeight, l.LineLeft})
        s += std::to_string(v) + " ";
    return s;
}

LineRec MakeLine(int i) { return {i * 10, 10, 19, 4, i % 3, i % 2, 19 + i % 3 + i % 2 + i, i - 5}; }

TEST(LineList, HeightsOutsideSixteenBitsKeepEveryLineWhole) {
    constexpr int kMax = 32767, kMin = -32768;
    struct Case {
        const char* name;
        LineRec line;
        bool narrow;
    };
    const Case cases[] = {
        {"text", MakeLine(7), true},
        {"limits of the heights", {0, 1, kMax, kMin, kMax, kMin, 1 << 30, -(1 << 30)}, true},
        {"text height past", {0, 1, kMax + 1, 0, 0, 0, 0, 0}, false},
        {"descent below", {0, 1, 0, kMin - 1, 0, 0, 0, 0}, false},
        {"gap above past", {0, 1, 19, 4, kMax + 1, 0, 0, 0}, false},
        {"gap below past", {0, 1, 19, 4, 0, 1 << 30, 0, 0}, false},
        {"wide start and paint height fit anyway", {1 << 30, 1 << 30, 19, 4, 0, 0, kMax + 1, kMin - 1}, true},
    };
    BlockArena arena;
    for (const auto& c : cases) {
        // Appended after lines of text: the lines held so far survive a change of form.
        LineList lines;
        for (int i = 0; i < 5; ++i) lines.push_back(arena, MakeLine(i));
        ASSERT_TRUE(lines.Narrow());
        lines.push_back(arena, c.line);
        EXPECT_EQ(lines.Narrow(), c.narrow) << c.name;
        ASSERT_EQ(lines.size(), 6u);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(Fields(lines[i]), Fields(MakeLine(i))) << c.name << " " << i;
        EXPECT_EQ(Fields(lines.at(5)), Fields(c.line)) << c.name;
        EXPECT_THROW(lines.at(6), std::out_of_range);

        // Assigned: the form follows the lines given, and iteration reads the same values.
        std::vector<LineRec> given{MakeLine(1), c.line, MakeLine(2)};
        lines.assign(arena, given.data(), given.data() + given.size());
        EXPECT_EQ(lines.Narrow(), c.narrow) << c.name;
        std::string read, expected;
        for (const LineRec& l : lines) read += Fields(l) + "| ";
        for (const LineRec& l : given) expected += Fields(l) + "| ";
        EXPECT_EQ(read, expected) << c.name;
        lines.assign(arena, given.data(), given.data() + 1);
        EXPECT_TRUE(lines.Narrow()) << c.name;
        EXPECT_EQ(Fields(lines[0]), Fields(MakeLine(1))) << c.name;

        // Emptied: the next lines choose the form again.
        lines.clear();
        lines.push_back(arena, c.line);
        EXPECT_EQ(lines.Narrow(), c.narrow) << c.name;
        lines.clear();
        lines.reserve(arena, 4);
        lines.push_back(arena, MakeLine(3));
        EXPECT_TRUE(lines.Narrow()) << c.name;
        lines.shrink_to_fit(arena);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(Fields(lines[0]), Fields(MakeLine(3))) << c.name;
        lines.Release(arena);
        EXPECT_TRUE(lines.empty());
    }
}

TEST(LineList, GivesItsRoomBackInTheSizeOfItsForm) {
    // Small lines take 16 bytes, narrow ones 24, whole ones 32: the room goes back to the
    // free list of its own size, where the next request of that size finds it.
    BlockArena arena;
    const LineRec tall{0, 1, 40000, 0, 0, 0, 40000, 0};
    for (const auto& [line, bytes] : {std::pair{MakeLine(1), std::size_t{3 * 16}},
                                      std::pair{LineRec{0, 1, 19, 200, 0, 0, 19, 0}, std::size_t{3 * 24}},
                                      std::pair{tall, std::size_t{3 * 32}}}) {
        void* probe = arena.Allocate(bytes);
        arena.Free(probe, bytes);
        LineList lines;
        const LineRec three[] = {line, line, line};
        lines.assign(arena, three, three + 3);  // takes the probe's room
        EXPECT_NE(arena.Allocate(bytes), probe) << bytes;
        lines.Release(arena);
        EXPECT_TRUE(lines.empty());
        EXPECT_EQ(arena.Allocate(bytes), probe) << bytes;
    }
}

TEST(LineList, TextLinesTakeSixteenBytesUpToTheLimitsOfThatForm) {
    // Each case changes one field of a line of text to a limit of the 16-byte form or one
    // past it; one past moves the block to the 24-byte form (or, for a height, past that to
    // whole lines), never clamping.
    using Form = LineList::Form;
    constexpr int k16 = 32767, kMin16 = -32768;
    struct Case {
        const char* name;
        LineRec line;
        Form form;
    };
    const LineRec text = MakeLine(4);  // {40, 10, 19, 4, 1, 0, 24, -1}
    auto with = [&](auto edit) {
        LineRec l = text;
        edit(l);
        return l;
    };
    const Case cases[] = {
        {"text", text, Form::Small},
        {"start any 32 bits", with([](LineRec& l) { l.Start = (1 << 30) + 12345; }), Form::Small},
        {"count 65535", with([](LineRec& l) { l.Count = 65535; }), Form::Small},
        {"count 65536", with([](LineRec& l) { l.Count = 65536; }), Form::Narrow},
        {"count 0", with([](LineRec& l) { l.Count = 0; }), Form::Small},
        {"count below 0", with([](LineRec& l) { l.Count = -1; }), Form::Narrow},
        {"left at both ends", with([](LineRec& l) { l.LineLeft = kMin16; }), Form::Small},
        {"left past", with([](LineRec& l) { l.LineLeft = k16 + 1; }), Form::Narrow},
        {"left below", with([](LineRec& l) { l.LineLeft = kMin16 - 1; }), Form::Narrow},
        {"paint height limit", with([](LineRec& l) { l.PaintHeight = k16; }), Form::Small},
        {"paint height past", with([](LineRec& l) { l.PaintHeight = k16 + 1; }), Form::Narrow},
        {"text height limit", with([](LineRec& l) { l.TextHeight = k16; }), Form::Small},
        {"text height past", with([](LineRec& l) { l.TextHeight = k16 + 1; }), Form::Whole},
        {"gap above limits", with([](LineRec& l) { l.GapAbove = kMin16; }), Form::Small},
        {"gap above past", with([](LineRec& l) { l.GapAbove = k16 + 1; }), Form::Whole},
        {"descent 127", with([](LineRec& l) { l.Descent = 127; }), Form::Small},
        {"descent -128", with([](LineRec& l) { l.Descent = -128; }), Form::Small},
        {"descent 128", with([](LineRec& l) { l.Descent = 128; }), Form::Narrow},
        {"descent -129", with([](LineRec& l) { l.Descent = -129; }), Form::Narrow},
        {"gap below 127", with([](LineRec& l) { l.GapBelow = 127; }), Form::Small},
        {"gap below 128", with([](LineRec& l) { l.GapBelow = 128; }), Form::Narrow},
        {"gap below -129", with([](LineRec& l) { l.GapBelow = -129; }), Form::Narrow},
        {"gap below past 16 bits", with([](LineRec& l) { l.GapBelow = kMin16 - 1; }), Form::Whole},
    };
    BlockArena arena;
    for (const auto& c : cases) {
        // Alone, then after and before lines of text: the form is the widest any line needs,
        // and the lines held survive each change of form.
        LineList lines;
        lines.push_back(arena, c.line);
        EXPECT_EQ(lines.KeptAs(), c.form) << c.name;
        EXPECT_EQ(Fields(lines[0]), Fields(c.line)) << c.name;
        lines.clear();
        for (int i = 0; i < 3; ++i) lines.push_back(arena, MakeLine(i));
        ASSERT_EQ(lines.KeptAs(), Form::Small) << c.name;
        lines.push_back(arena, c.line);
        lines.push_back(arena, MakeLine(9));
        EXPECT_EQ(lines.KeptAs(), c.form) << c.name;
        ASSERT_EQ(lines.size(), 5u);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(Fields(lines[i]), Fields(MakeLine(i))) << c.name << " " << i;
        EXPECT_EQ(Fields(lines[3]), Fields(c.line)) << c.name;
        EXPECT_EQ(Fields(lines[4]), Fields(MakeLine(9))) << c.name;

        const LineRec given[] = {MakeLine(5), c.line};
        lines.assign(arena, given, given + 2);
        EXPECT_EQ(lines.KeptAs(), c.form) << c.name;
        EXPECT_EQ(lines.RecordSize(), c.form == Form::Small ? 16u : c.form == Form::Narrow ? 24u : 32u) << c.name;
        EXPECT_EQ(Fields(lines[0]), Fields(MakeLine(5))) << c.name;
        EXPECT_EQ(Fields(lines[1]), Fields(c.line)) << c.name;
        lines.assign(arena, given, given + 1);
        EXPECT_EQ(lines.KeptAs(), Form::Small) << c.name;
        lines.Release(arena);
    }
}

TEST(LineList, LinesOfPlainTextTakeEightBytesUpToTheLimitsOfThatForm) {
    // A line of text only (no gaps, painting no lower than its height) in a block of at most
    // 65535 characters; each case moves one field to a limit of the 8-byte form or past it.
    using Form = LineList::Form;
    struct Case {
        const char* name;
        LineRec line;
        Form form;
    };
    const Case cases[] = {
        {"text", {100, 10, 19, 4, 0, 0, 19, -5}, Form::Tiny},
        {"only objects", {100, 1, 0, 0, 0, 0, 0, 0}, Form::Tiny},
        {"start 65535", {65535, 0, 19, 4, 0, 0, 19, 0}, Form::Tiny},
        {"start 65536", {65536, 1, 19, 4, 0, 0, 19, 0}, Form::Small},
        {"start below 0", {-1, 1, 19, 4, 0, 0, 19, 0}, Form::Small},
        {"count 65535", {0, 65535, 19, 4, 0, 0, 19, 0}, Form::Tiny},
        {"count 65536", {0, 65536, 19, 4, 0, 0, 19, 0}, Form::Narrow},
        {"left at both ends", {0, 1, 19, 4, 0, 0, 19, -32768}, Form::Tiny},
        {"left past", {0, 1, 19, 4, 0, 0, 19, 32768}, Form::Narrow},
        {"height 255", {0, 1, 255, 4, 0, 0, 255, 0}, Form::Tiny},
        {"height 256", {0, 1, 256, 4, 0, 0, 256, 0}, Form::Small},
        {"height below 0", {0, 1, -1, 4, 0, 0, -1, 0}, Form::Small},
        {"descent 127", {0, 1, 19, 127, 0, 0, 19, 0}, Form::Tiny},
        {"descent -128", {0, 1, 19, -128, 0, 0, 19, 0}, Form::Tiny},
        {"descent 128", {0, 1, 19, 128, 0, 0, 19, 0}, Form::Narrow},
        {"gap above", {0, 1, 19, 4, 1, 0, 20, 0}, Form::Small},
        {"gap below", {0, 1, 19, 4, 0, 1, 20, 0}, Form::Small},
        {"float below the line", {0, 1, 19, 4, 0, 0, 60, 0}, Form::Small},
        {"paint height short of the line", {0, 1, 19, 4, 0, 0, 18, 0}, Form::Small},
    };
    const LineRec text{0, 10, 19, 4, 0, 0, 19, 0};
    BlockArena arena;
    for (const auto& c : cases) {
        LineList lines;
        for (int i = 0; i < 3; ++i) lines.push_back(arena, LineRec{i * 10, 10, 19, 4, 0, 0, 19, i});
        ASSERT_EQ(lines.KeptAs(), Form::Tiny) << c.name;
        ASSERT_EQ(lines.RecordSize(), 8u);
        lines.push_back(arena, c.line);
        lines.push_back(arena, text);
        EXPECT_EQ(lines.KeptAs(), c.form) << c.name;
        ASSERT_EQ(lines.size(), 5u);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Fields(lines[i]), Fields(LineRec{i * 10, 10, 19, 4, 0, 0, 19, i})) << c.name << " " << i;
        EXPECT_EQ(Fields(lines[3]), Fields(c.line)) << c.name;
        EXPECT_EQ(Fields(lines[4]), Fields(text)) << c.name;

        const LineRec given[] = {c.line, text};
        lines.assign(arena, given, given + 2);
        EXPECT_EQ(lines.KeptAs(), c.form) << c.name;
        EXPECT_EQ(Fields(lines[0]), Fields(c.line)) << c.name;
        lines.shrink_to_fit(arena);
        lines.assign(arena, given + 1, given + 2);
        EXPECT_EQ(lines.KeptAs(), Form::Tiny) << c.name;
        EXPECT_EQ(Fields(lines[0]), Fields(text)) << c.name;
        lines.Release(arena);
    }
}

}  // namespace
