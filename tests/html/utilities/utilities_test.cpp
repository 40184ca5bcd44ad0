/*
 * Checks the small helpers around the HTML code one by one: colour and path parsing, trimming,
 * owning and compact containers, attribute lookup, link targets, selection counting, clamped
 * arithmetic and memory blocks. Parsing helpers run through tables of input and expected result,
 * with the input printed on failure. The owning-list tests put items into a list whose destructors
 * write to a shared log, so the order of the log proves who freed what and when. The vector tests
 * compare whole contents after each change and watch capacity and addresses to see when room is
 * kept or given back.
 */
#include "html/image/memory_block.h"
#include "html/layout/containers.h"
#include "html/layout/selection_text.h"
#include "html/layout/text_pool.h"
#include "html/markup/attributes.h"
#include "html/markup/bounded_int.h"
#include "html/markup/colors.h"
#include "html/markup/url_path.h"
#include "html/markup/url_target.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace qv::html;

TEST(ParseColor, NamesAndHexadecimalValues) {
    struct Case {
        const char* text;
        bool ok;
        std::uint32_t color;  // colour reference, 0x00BBGGRR
    };
    // Digits fill RRGGBB from the right and are not doubled: "#FFF" reads as 000FFF, so red 00,
    // green 0F, blue FF, which is 0xFF0F00 in this byte order. Of eight digits the lowest six
    // count: "#00ff0080" gives FF0080 and thus 0x8000FF. A '#' between digits is skipped, so
    // "12#3456" equals 123456, while a nine-digit value, a trailing blank or an unknown name
    // fails.
    const Case cases[] = {
        {"#ff0000", true, 0x0000FF},
        {"red", true, 0x0000FF},
        {"ReD", true, 0x0000FF},
        {"#FFF", true, 0xFF0F00},
        {"FF0000", true, 0x0000FF},
        {"navy", true, 0x800000},
        {"Fuchsia", true, 0xFF00FF},
        {"#00ff0080", true, 0x8000FF},
        {"x#123456", false, 0},
        {"#12345g", false, 0},
        {"", false, 0},
        {"#", false, 0},
        {"#123456789", false, 0},
        {"grey", false, 0},
        {"#ff0000 ", false, 0},
        {"12#3456", true, 0x563412},
    };
    for (const auto& c : cases) {
        // Starts from a value no case expects, so a parser that reports success without storing a
        // colour is caught.
        std::uint32_t color = 0xDEADBEEF;
        EXPECT_EQ(ParseColor(c.text, color), c.ok) << c.text;
        // On failure only the return value is checked; what the output then holds is left open.
        if (c.ok) {
            EXPECT_EQ(color, c.color) << c.text;
        }
    }
}

TEST(Paths, UrlToDosPathAndRooted) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"file:///C|/Dir/Page.htm", "c:\\dir\\page.htm"},      {"Page.HTM", "Page.HTM"},
        {"file://server/Share/A.htm", "server\\share\\a.htm"}, {"Sub/Dir/File.HTM", "sub\\dir\\file.htm"},
        {"C:\\Keep\\Case.HTM", "C:\\Keep\\Case.HTM"},          {"a/file:///b/file:///c", "a\\b\\file:\\\\\\c"},
    };
    for (const auto& c : cases) EXPECT_EQ(UrlToDosPath(c.in), c.out) << c.in;
    // Only a path that starts with a slash gets the root in front, and the root keeps its own
    // case; relative and empty paths come back without it.
    EXPECT_EQ(UrlToDosPathRooted("/docs/a.htm", "D:"), "D:\\docs\\a.htm");
    EXPECT_EQ(UrlToDosPathRooted("docs/a.htm", "D:"), "docs\\a.htm");
    EXPECT_EQ(UrlToDosPathRooted("", "D:"), "");
}

TEST(Text, TrimBlanks) {
    EXPECT_EQ(TrimBlanks(" \r\n\t "), "");
    // Control characters count as blanks at both ends, while the blank between the letters stays.
    EXPECT_EQ(TrimBlanks(std::string("\x01 a b \x1F", 7)), "a b");
    // Byte 0xA0 is negative where char is signed, so a plain comparison with the space character
    // would wrongly trim it.
    EXPECT_EQ(TrimBlanks("\xA0x\xA0"), "\xA0x\xA0");
}

// Holds the log by reference and writes to it when destroyed, so the log must be declared before,
// and outlive, every list or pointer that owns such an item.
struct Tracked {
    Tracked(std::vector<int>& log, int id) : log(log), id(id) {}
    ~Tracked() { log.push_back(id); }
    std::vector<int>& log;
    int id;
};

TEST(FreeList, FreesEveryItemFirstToLast) {
    std::vector<int> log;
    {
        // The inner scope ends the list's life before the last check, so the log then also holds
        // what its destructor freed.
        TFreeList<Tracked> list;
        for (int i = 1; i <= 3; ++i) list.Add(std::make_unique<Tracked>(log, i));
        list.Clear();
        EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));
        EXPECT_TRUE(list.Empty());
        list.Add(std::make_unique<Tracked>(log, 4));
        list.Add(std::make_unique<Tracked>(log, 5));
        // Extract hands ownership to the caller: item 4 leaves the list without being destroyed,
        // and item 5 moves up.
        auto taken = list.Extract(0);
        EXPECT_EQ(list.Count(), 1u);
        EXPECT_EQ(taken->id, 4);
    }
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3, 4, 5}));  // the extracted item goes first: it was declared last
}

// Trimming a grown list keeps its items, their order and their ownership, whether what is
// left fits the list's own slot (none or one item in a block) or still needs a block; the
// trimmed list grows again.
TEST(FreeList, ShrinkToFitKeepsItemsAndGrowsAgain) {
    struct Case {
        int added, extracted;
    };
    // The pairs leave zero, one or several items: {2, 1} leaves one item in a list that had grown
    // to two, and {9, 4} leaves items 5 to 9.
    for (const Case c : {Case{0, 0}, Case{1, 0}, Case{2, 1}, Case{2, 2}, Case{3, 0}, Case{5, 0}, Case{9, 4}}) {
        std::vector<int> log;
        {
            TFreeList<Tracked> list;
            for (int i = 1; i <= c.added; ++i) list.Add(std::make_unique<Tracked>(log, i));
            for (int i = 0; i < c.extracted; ++i) list.Extract(0).reset();
            // Forgets the extracted items, which were destroyed at once by reset, so whatever the
            // log holds next comes from the trim itself.
            log.clear();
            list.ShrinkToFit();
            EXPECT_TRUE(log.empty()) << c.added << "/" << c.extracted;  // nothing freed by the trim
            std::vector<int> ids, expected;
            for (const auto& item : list) ids.push_back(item->id);
            for (int i = c.extracted + 1; i <= c.added; ++i) expected.push_back(i);
            EXPECT_EQ(ids, expected) << c.added << "/" << c.extracted;
            list.ShrinkToFit();  // a fitting list stays as it is
            EXPECT_EQ(list.Count(), expected.size());
            list.Add(std::make_unique<Tracked>(log, 100));
            list.Add(std::make_unique<Tracked>(log, 101));
            EXPECT_EQ(list.Last().id, 101);
            EXPECT_EQ(list.Count(), expected.size() + 2);
        }
        std::vector<int> freed;
        for (int i = c.extracted + 1; i <= c.added; ++i) freed.push_back(i);
        freed.push_back(100);
        freed.push_back(101);
        // The destructor must free the surviving items first to last, then the two added after the
        // trim: {9, 4} ends with 5, 6, 7, 8, 9, 100, 101.
        EXPECT_EQ(log, freed) << c.added << "/" << c.extracted;
    }
}

// The list keeps a single item in itself and moves to a block of its own from the second:
// every size around that change must keep order, ownership and moves intact.
TEST(FreeList, KeepsOrderAndOwnershipAcrossItsInlineSlot) {
    for (int n : {0, 1, 2, 3, 5}) {
        std::vector<int> log;
        {
            TFreeList<Tracked> list;
            for (int i = 1; i <= n; ++i) EXPECT_EQ(list.Add(std::make_unique<Tracked>(log, i)).id, i);
            TFreeList<Tracked> moved(std::move(list));
            EXPECT_TRUE(list.Empty()) << n;
            ASSERT_EQ(moved.Count(), static_cast<std::size_t>(n));
            std::vector<int> ids;
            for (const auto& item : moved) ids.push_back(item->id);
            std::vector<int> expected;
            for (int i = 1; i <= n; ++i) expected.push_back(i);
            EXPECT_EQ(ids, expected) << n;
            // Index n is one past the last item and must throw, also for the empty list, where it
            // is 0.
            EXPECT_THROW(moved[static_cast<std::size_t>(n)], std::out_of_range) << n;
            if (n > 0) {
                EXPECT_EQ(moved.Last().id, n);
                auto first = moved.Extract(0);
                EXPECT_EQ(first->id, 1);
                // Destroys item 1 while the lists still live, which puts its id ahead of the 0
                // marker in the log.
                first.reset();
                if (n > 1) {
                    EXPECT_EQ(moved[0].id, 2) << n;
                }
                // An emptied list takes items again, in its own slot or its block.
                moved.Add(std::make_unique<Tracked>(log, 10));
                EXPECT_EQ(moved.Last().id, 10) << n;
            }
            // Move assignment goes back into the list emptied above. One item was taken and one
            // added, so the count is n again.
            list = std::move(moved);
            EXPECT_TRUE(moved.Empty()) << n;
            EXPECT_EQ(list.Count(), static_cast<std::size_t>(n)) << n;
            log.push_back(0);  // what the list frees comes after this
        }
        std::vector<int> expected;
        if (n > 0) expected.push_back(1);
        expected.push_back(0);
        for (int i = 2; i <= n; ++i) expected.push_back(i);
        if (n > 0) expected.push_back(10);
        // For n = 3 the log reads 1, 0, 2, 3, 10: the extracted item, the marker, then the list's
        // items in order. A double free or a leak by any of the moves would add or drop an id.
        EXPECT_EQ(log, expected) << n;
    }
}

struct Point3 {
    int x, y, z;
    friend bool operator==(const Point3&, const Point3&) = default;
};

// Copies the contents into a std::vector, so that one comparison covers both length and every
// value.
std::vector<Point3> Values(const CompactVector<Point3>& v) { return {v.begin(), v.end()}; }

TEST(CompactVector, GrowsKeepsItsValuesAndAssignsInExactRoom) {
    CompactVector<Point3> v;
    EXPECT_TRUE(v.empty());
    EXPECT_EQ(v.begin(), v.end());
    std::vector<Point3> expected;
    for (int i = 0; i < 100; ++i) {
        v.push_back({i, -i, i * i});
        expected.push_back({i, -i, i * i});
        ASSERT_EQ(Values(v), expected) << i;  // every regrowth copies what was there
    }
    // Only a lower bound, since growth may take spare room; exact capacity is expected only after
    // assign and shrink_to_fit.
    EXPECT_GE(v.capacity(), 100u);
    EXPECT_EQ(v.back(), (Point3{99, -99, 9801}));
    EXPECT_THROW(v.at(100), std::out_of_range);

    // Copies and moves are independent values.
    CompactVector<Point3> copy = v;
    copy[0].x = 7;
    EXPECT_EQ(v[0].x, 0);
    CompactVector<Point3> moved = std::move(copy);
    EXPECT_EQ(moved.size(), 100u);
    EXPECT_EQ(moved[0].x, 7);

    // assign takes exactly the room its values need, and reuses room of that size.
    const Point3 three[] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    // The vector had room for at least 100 values, so a capacity of 3 shows that assign also gives
    // up room that is too large.
    v.assign(three, three + 3);
    EXPECT_EQ(v.size(), 3u);
    EXPECT_EQ(v.capacity(), 3u);
    v.assign(three + 1, three + 3);
    EXPECT_EQ(Values(v), (std::vector<Point3>{{4, 5, 6}, {7, 8, 9}}));
    EXPECT_EQ(v.capacity(), 2u);
    const Point3 other[] = {{0, 0, 1}, {0, 0, 2}};
    // Kept as an integer because a pointer into room that assign might free could not be validly
    // compared afterwards.
    const auto before = reinterpret_cast<std::uintptr_t>(v.begin());
    v.assign(other, other + 2);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(v.begin()), before);  // same count: no new room
    EXPECT_EQ(Values(v), (std::vector<Point3>{{0, 0, 1}, {0, 0, 2}}));
    v.assign(other, other);
    EXPECT_TRUE(v.empty());

    // clear keeps the room; shrink_to_fit gives it back.
    moved.clear();
    EXPECT_TRUE(moved.empty());
    EXPECT_GE(moved.capacity(), 100u);
    moved.push_back({1, 1, 1});
    moved.shrink_to_fit();
    EXPECT_EQ(moved.capacity(), 1u);
    EXPECT_EQ(moved[0], (Point3{1, 1, 1}));
}

TEST(SparseVector, CostsOnePointerUntilFilledAndBehavesAsAVector) {
    EXPECT_EQ(sizeof(SparseVector<int>), sizeof(void*));
    SparseVector<int> v;
    EXPECT_TRUE(v.empty());
    EXPECT_EQ(v.size(), 0u);
    EXPECT_EQ(v.begin(), v.end());
    for (int i = 0; i < 10; ++i) v.push_back(i);
    EXPECT_EQ(std::vector<int>(v.begin(), v.end()), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // Removes 0, 3, 6 and 9 by the usual remove-then-erase pair, which needs writable iterators
    // and an erase that takes a range up to the end.
    v.erase(std::remove_if(v.begin(), v.end(), [](int x) { return x % 3 == 0; }), v.end());
    EXPECT_EQ(std::vector<int>(v.begin(), v.end()), (std::vector<int>{1, 2, 4, 5, 7, 8}));
    SparseVector<int> copy = v;
    copy[0] = 100;
    EXPECT_EQ(v[0], 1);
    EXPECT_EQ(copy.back(), 8);
    v.clear();
    EXPECT_TRUE(v.empty());
    v.shrink_to_fit();
    SparseVector<int> empty;
    // The target held six values before, so a null begin afterwards shows that its storage was
    // dropped and not merely emptied.
    copy = empty;  // copying an empty one leaves nothing allocated behind
    EXPECT_TRUE(copy.empty());
    EXPECT_EQ(copy.begin(), nullptr);
}

TEST(AttributeList, FindReturnsTheFirstAndClearingForgetsAll) {
    TAttributeList list;
    list.Add(attrAlign, "left", 0);
    list.Add(attrWidth, "50%", 50);
    list.Add(attrAlign, "right", 0);
    ASSERT_NE(list.Find(attrAlign), nullptr);
    EXPECT_EQ(list.Find(attrAlign)->StrValue, "left");
    EXPECT_EQ(list.Find(attrHeight), nullptr);
    // The stored 50 is cut to the upper bound 40; the absent height on the next line yields the
    // default 7.
    EXPECT_EQ(list.BoundedValue(attrWidth, 7, {0, 40}), 40);
    EXPECT_EQ(list.BoundedValue(attrHeight, 7, {0, 40}), 7);
    list.Clear();
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(list.Find(attrAlign), nullptr);
    // Reused storage starts empty.
    TAttribute& a = list.AddEmpty();
    // The first entry held attrAlign and "left" before Clear, so leftovers from it would show
    // here.
    EXPECT_EQ(a.Code, symUnknownAttr);
    EXPECT_EQ(a.IntValue, 0);
    EXPECT_EQ(a.StrValue, "");
    // Three entries were stored earlier, but the bound is the current count of one, so index 1
    // must throw and not reach an old entry.
    EXPECT_THROW(list[1], std::out_of_range);
    TAttributeList copy = list;
    EXPECT_EQ(copy.Count(), 1u);
}

TEST(AttributeList, KeywordValuesIgnoreCaseButMatchWhole) {
    struct Case {
        std::string_view value;
        std::optional<int> index;
    };
    const Case cases[] = {
        {"left", 0},
        {"CENTER", 1},
        {"Right", 2},
        {"rIgHt", 2},
        {"", std::nullopt},        // an empty value is no keyword
        {"lef", std::nullopt},     // a prefix is not the word
        {"left ", std::nullopt},   // nor a word with a blank after it
        {"centre", std::nullopt},  // nor another spelling
        {"\xC9", std::nullopt},    // bytes above 127 fold to nothing
    };
    // The result is the position in the given word list, so the order of the words is part of the
    // caller's contract.
    for (const Case& c : cases) EXPECT_EQ(KeywordIndex(c.value, {"left", "center", "right"}), c.index) << c.value;
    EXPECT_EQ(KeywordIndex("x", {}), std::nullopt);
}

TEST(UrlTarget, AssignLeavesAbsentFieldsAlone) {
    TUrlTarget link;
    EXPECT_TRUE(link.Url.empty() && link.Target.empty());
    link.Assign("a.htm", "main");
    link.Assign(std::nullopt, "side");
    EXPECT_EQ(link.Url, "a.htm");
    EXPECT_EQ(link.Target, "side");
    // An empty string is a present value and overwrites the URL, whereas nullopt leaves the field
    // as it was.
    link.Assign("", std::nullopt);
    EXPECT_EQ(link.Url, "");
    EXPECT_EQ(link.Target, "side");
    link.Clear();
    EXPECT_TRUE(link.Url.empty() && link.Target.empty());
}

TEST(SelTextCount, CountsAllButObjectPlaceholders) {
    SelTextCount count;
    count.AddChars("ab\4cd", 5);
    // Five bytes go in, but the \4 placeholder is not counted, which leaves 4.
    EXPECT_EQ(count.Count(), 4);
    count.AddCharsCR("\2x", 2);
    // The \2 is skipped, x adds one, and the line end adds two for CR and LF: 4 + 3 = 7.
    EXPECT_EQ(count.Count(), 7);
    count.AddChars("ignored", 0);
    count.AddChars("ignored", -3);
    EXPECT_EQ(count.Count(), 7);

    // A text buffer derives from it; AddCharsCR reaches the override for both parts.
    struct Buffer : SelTextCount {
        std::string text;
        void AddChars(const char* t, int n) override {
            SelTextCount::AddChars(t, n);
            text.append(t, static_cast<std::size_t>(n));
        }
    } buffer;
    buffer.AddCharsCR("line", 4);
    EXPECT_EQ(buffer.text, "line\r\n");
    EXPECT_EQ(buffer.Count(), 6);
}

TEST(Integers, BoundedAndSaturating) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    EXPECT_EQ(BoundedInt(-5, kSizeRange), 0);
    // The value needs more than 32 bits; cut to an int before the comparison it would become
    // 705032704 instead of being limited to the top of the range.
    EXPECT_EQ(BoundedInt(5000000000LL, kSizeRange), kSizeRange.High);
    EXPECT_EQ(BoundedInt(0, kSpanRange), 1);
    EXPECT_EQ(BoundedInt(17, kSpanRange), 17);
    EXPECT_EQ(SaturatingAdd(kMax, 1), kMax);
    EXPECT_EQ(SaturatingAdd(kMin, -1), kMin);
    EXPECT_EQ(SaturatingAdd(-3, 5), 2);
    // The true product is 2 to the 40th, far beyond an int, so the result stops at the limit on
    // the side of its sign.
    EXPECT_EQ(SaturatingMul(1 << 20, 1 << 20), kMax);
    EXPECT_EQ(SaturatingMul(-(1 << 20), 1 << 20), kMin);
    EXPECT_EQ(Min(3, -2), -2);
    EXPECT_EQ(Max(3, -2), 3);
}

TEST(AllocBlock, LargeFailuresAreCatchable) {
    auto block = AllocBlock(70000);
    ASSERT_NE(block->Ptr, nullptr);
    // 70000 is past 65535; a size held in 16 bits would come back as 4464.
    EXPECT_EQ(block->Size, 70000u);
    // Writes the last byte, so that a block shorter than asked for can show up under a memory
    // checker.
    block->Ptr[69999] = 1;
    FreeBlock(std::move(block));
    // A request for zero bytes still yields a non-null pointer, so callers need no special case
    // for it.
    EXPECT_NE(AllocBlock(0)->Ptr, nullptr);
    // Half the address range cannot be allocated; the failure must arrive as an EOutOfMemory
    // exception, not as a block with a null pointer.
    EXPECT_THROW(AllocBlock(std::numeric_limits<std::size_t>::max() / 2), EOutOfMemory);
}

}  // namespace
