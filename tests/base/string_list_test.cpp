/*
 * Checks how a string list splits text into lines, joins them again, and keeps itself sorted.
 */
#include "base/string_list.h"

#include <gtest/gtest.h>

namespace {

TEST(StringList, SplitsEveryKindOfLineEnd) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"\n", {""}},
    };
    // CR LF is one line end, so in "a\r\r\nb" the first CR ends "a" and the CR LF ends an empty
    // line. A final line end adds no further item.
    for (const auto& c : cases) {
        qv::StringList l;
        l.SetText(c.text);
        EXPECT_EQ(l.Items(), c.lines) << '"' << c.text << '"';
    }
}

TEST(StringList, SortedListsIgnoreDuplicatesWithoutRegardToCase) {
    qv::StringList l;
    l.SetSorted(true);
    l.Add("Times New Roman");
    l.Add("Arial");
    l.Add("arial");
    l.Add("Courier New");
    // The first spelling stays: "arial" is dropped because "Arial" is already there.
    EXPECT_EQ(l.Items(), (std::vector<std::string>{"Arial", "Courier New", "Times New Roman"}));
    EXPECT_EQ(l.IndexOf("COURIER NEW"), 1u);
    EXPECT_EQ(l.IndexOf("Helvetica"), qv::StringList::npos);
    EXPECT_EQ(l.Text(), "Arial\r\nCourier New\r\nTimes New Roman\r\n");
}

}  // namespace
