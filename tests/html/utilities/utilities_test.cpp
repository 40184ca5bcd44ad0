#include "html/utilities.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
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
    const Case cases[] = {
        {"#ff0000", true, 0x0000FF},  {"red", true, 0x0000FF},     {"ReD", true, 0x0000FF},
        {"#FFF", true, 0xFF0F00},     {"FF0000", true, 0x0000FF},  {"navy", true, 0x800000},
        {"Fuchsia", true, 0xFF00FF},  {"#00ff0080", true, 0x8000FF}, {"x#123456", false, 0},
        {"#12345g", false, 0},        {"", false, 0},              {"#", false, 0},
        {"#123456789", false, 0},     {"grey", false, 0},          {"#ff0000 ", false, 0},
        {"12#3456", true, 0x563412},
    };
    for (const auto& c : cases) {
        std::uint32_t color = 0xDEADBEEF;
        EXPECT_EQ(ParseColor(c.text, color), c.ok) << c.text;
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
        {"file:///C|/Dir/Page.htm", "c:\\dir\\page.htm"},
        {"Page.HTM", "Page.HTM"},
        {"file://server/Share/A.htm", "server\\share\\a.htm"},
        {"Sub/Dir/File.HTM", "sub\\dir\\file.htm"},
        {"C:\\Keep\\Case.HTM", "C:\\Keep\\Case.HTM"},
        {"a/file:///b/file:///c", "a\\b\\file:\\\\\\c"},
    };
    for (const auto& c : cases) EXPECT_EQ(UrlToDosPath(c.in), c.out) << c.in;
    EXPECT_EQ(UrlToDosPathRooted("/docs/a.htm", "D:"), "D:\\docs\\a.htm");
    EXPECT_EQ(UrlToDosPathRooted("docs/a.htm", "D:"), "docs\\a.htm");
    EXPECT_EQ(UrlToDosPathRooted("", "D:"), "");
}

TEST(Text, TrimBlanks) {
    EXPECT_EQ(TrimBlanks(" \r\n\t "), "");
    EXPECT_EQ(TrimBlanks(std::string("\x01 a b \x1F", 7)), "a b");
    EXPECT_EQ(TrimBlanks("\xA0x\xA0"), "\xA0x\xA0");
}

struct Tracked {
    Tracked(std::vector<int>& log, int id) : log(log), id(id) {}
    ~Tracked() { log.push_back(id); }
    std::vector<int>& log;
    int id;
};

TEST(FreeList, FreesEveryItemFirstToLast) {
    std::vector<int> log;
    {
        TFreeList<Tracked> list;
        for (int i = 1; i <= 3; ++i) list.Add(std::make_unique<Tracked>(log, i));
        list.Clear();
        EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));
        EXPECT_TRUE(list.Empty());
        list.Add(std::make_unique<Tracked>(log, 4));
        list.Add(std::make_unique<Tracked>(log, 5));
        auto taken = list.Extract(0);
        EXPECT_EQ(list.Count(), 1u);
        EXPECT_EQ(taken->id, 4);
    }
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3, 4, 5}));  // the extracted item goes first: it was declared last
}

TEST(AttributeList, FindReturnsTheFirstAndClearingForgetsAll) {
    TAttributeList list;
    list.Add(attrAlign, "left", 0);
    list.Add(attrWidth, "50%", 50);
    list.Add(attrAlign, "right", 0);
    ASSERT_NE(list.Find(attrAlign), nullptr);
    EXPECT_EQ(list.Find(attrAlign)->StrValue, "left");
    EXPECT_EQ(list.Find(attrHeight), nullptr);
    EXPECT_EQ(list.BoundedValue(attrWidth, 7, {0, 40}), 40);
    EXPECT_EQ(list.BoundedValue(attrHeight, 7, {0, 40}), 7);
    list.Clear();
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(list.Find(attrAlign), nullptr);
    // Reused storage starts empty.
    TAttribute& a = list.AddEmpty();
    EXPECT_EQ(a.Code, symUnknownAttr);
    EXPECT_EQ(a.IntValue, 0);
    EXPECT_EQ(a.StrValue, "");
    EXPECT_THROW(list[1], std::out_of_range);
    TAttributeList copy = list;
    EXPECT_EQ(copy.Count(), 1u);
}

TEST(UrlTarget, AssignLeavesAbsentFieldsAlone) {
    TUrlTarget link;
    EXPECT_TRUE(link.Url.empty() && link.Target.empty());
    link.Assign("a.htm", "main");
    link.Assign(std::nullopt, "side");
    EXPECT_EQ(link.Url, "a.htm");
    EXPECT_EQ(link.Target, "side");
    link.Assign("", std::nullopt);
    EXPECT_EQ(link.Url, "");
    EXPECT_EQ(link.Target, "side");
    link.Clear();
    EXPECT_TRUE(link.Url.empty() && link.Target.empty());
}

TEST(SelTextCount, CountsAllButObjectPlaceholders) {
    SelTextCount count;
    count.AddChars("ab\4cd", 5);
    EXPECT_EQ(count.Count(), 4);
    count.AddCharsCR("\2x", 2);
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
    EXPECT_EQ(BoundedInt(5000000000LL, kSizeRange), kSizeRange.High);
    EXPECT_EQ(BoundedInt(0, kSpanRange), 1);
    EXPECT_EQ(BoundedInt(17, kSpanRange), 17);
    EXPECT_EQ(SaturatingAdd(kMax, 1), kMax);
    EXPECT_EQ(SaturatingAdd(kMin, -1), kMin);
    EXPECT_EQ(SaturatingAdd(-3, 5), 2);
    EXPECT_EQ(SaturatingMul(1 << 20, 1 << 20), kMax);
    EXPECT_EQ(SaturatingMul(-(1 << 20), 1 << 20), kMin);
    EXPECT_EQ(Min(3, -2), -2);
    EXPECT_EQ(Max(3, -2), 3);
}

TEST(AllocBlock, LargeFailuresAreCatchable) {
    auto block = AllocBlock(70000);
    ASSERT_NE(block->Ptr, nullptr);
    EXPECT_EQ(block->Size, 70000u);
    block->Ptr[69999] = 1;
    FreeBlock(std::move(block));
    EXPECT_NE(AllocBlock(0)->Ptr, nullptr);
    EXPECT_THROW(AllocBlock(std::numeric_limits<std::size_t>::max() / 2), EOutOfMemory);
}

}  // namespace
