/*
 * Checks the list of opened files and the rule for when an event in its box opens one. FileHistory
 * is a bounded queue: Add appends at the end and drops the oldest entry past fifteen, without
 * merging repeats. FileToOpen keeps no state and decides from the event, the typed text and the
 * chosen item alone.
 */
#include "app/core/file_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using qv::app::FileHistory;
using qv::app::FileListEvent;
using qv::app::FileToOpen;

// Both ends are included: Range(26, 40) gives the fifteen names "f26" to "f40".
std::vector<std::string> Range(int from, int to) {
    std::vector<std::string> v;
    for (int i = from; i <= to; ++i) {
        std::string name = "f";
        name += std::to_string(i);
        v.push_back(std::move(name));
    }
    return v;
}

TEST(FileHistory, KeepsTheLastFifteenInOrderOfOpeningWithRepeats) {
    const struct {
        const char* name;
        std::vector<std::string> opened;
        std::vector<std::string> listed;
    } cases[] = {
        {"none", {}, {}},
        {"fifteen are all kept", Range(1, 15), Range(1, 15)},
        {"the sixteenth pushes out the oldest", Range(1, 16), Range(2, 16)},
        {"forty keep the last fifteen", Range(1, 40), Range(26, 40)},
        {"the same file twice is listed twice", {"a", "b", "a"}, {"a", "b", "a"}},
        {"a repeat is not moved up", {"a", "a", "b"}, {"a", "a", "b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FileHistory history;
        for (const auto& p : c.opened) history.Add(p);
        EXPECT_EQ(history.Items(), c.listed);
        // Current is the file added last, which is the end of the list and not its front; with
        // nothing added it is empty.
        EXPECT_EQ(history.Current(), c.opened.empty() ? "" : c.opened.back());
    }
}

TEST(FileListEvents, OpenOnAChosenItemOrEnterNeverWhileTyping) {
    const struct {
        FileListEvent event;
        const char* editText;
        // Used only for SelectionConfirmed; EnterPressed takes the typed text even when an item is
        // chosen. Whichever applies, an empty one opens nothing, and typed blanks count as empty.
        const char* chosen;
        std::optional<std::string> opens;
    } cases[] = {
        {FileListEvent::TextEdited, "C:\\docs\\a", "", std::nullopt},
        {FileListEvent::TextEdited, "C:\\docs\\a.htm", "", std::nullopt},  // even a full name
        {FileListEvent::OtherKey, "C:\\docs\\a.htm", "", std::nullopt},
        {FileListEvent::SelectionBrowsed, "C:\\old.htm", "C:\\b.htm", std::nullopt},
        {FileListEvent::SelectionConfirmed, "C:\\old.htm", "C:\\b.htm", "C:\\b.htm"},
        {FileListEvent::EnterPressed, "C:\\typed.txt", "C:\\b.htm", "C:\\typed.txt"},
        {FileListEvent::EnterPressed, "  ", "", std::nullopt},
        {FileListEvent::EnterPressed, "", "", std::nullopt},
        {FileListEvent::SelectionConfirmed, "C:\\old.htm", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.editText) + " | " + c.chosen);
        EXPECT_EQ(FileToOpen(c.event, c.editText, c.chosen), c.opens);
    }
}

}  // namespace
