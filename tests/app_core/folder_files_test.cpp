/*
 * Checks the name order of files in a folder and the two features built on it: replacing dropped
 * folders by their files, and stepping to the next or previous file. Both reach the disk only
 * through a FolderReader, a pair of functions that tell whether a path is a folder and list the
 * names in it, so Disk can stand in with a map. The names are listed unsorted on purpose, which
 * leaves the sorting to the code under test.
 */
#include "app/core/folder_files.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using qv::app::FolderReader;
using qv::app::FolderStep;

// A made-up disk: folders (with a trailing backslash) and the file names directly in them,
// in the order the platform happens to hand them out, which is not name order.
FolderReader Disk(std::map<std::string, std::vector<std::string>> folders) {
    // Adds the trailing backslash the map's keys have, so "C:\pics" and "C:\pics\" find the same
    // folder. An empty path stays empty and matches no folder.
    auto key = [](std::string path) {
        if (!path.empty() && path.back() != '\\') path += '\\';
        return path;
    };
    // Both functions capture by value, so the reader holds its own copy of the folders and stays
    // valid after Disk returns.
    return {[=](const std::string& path) { return folders.count(key(path)) != 0; },
            [=](const std::string& folder) {
                // An unknown folder gives an empty list and no error, which is how a folder that
                // has gone looks to the code under test.
                auto it = folders.find(key(folder));
                return it == folders.end() ? std::vector<std::string>{} : it->second;
            }};
}

// Bytes break the tie between names that differ only in case, so two different names never count
// as equal. The upper half compares as unsigned: 0xe9 comes after 'e' (0x65), while as a signed
// char it would be negative and come first.
TEST(FolderFiles, NameOrderIgnoresCaseAndStaysTotal) {
    struct Case {
        const char *a, *b;
        bool less;
        const char* why;
    } cases[] = {
        {"a.htm", "B.htm", true, "case folded, although 'B' < 'a' in bytes"},
        {"B.htm", "a.htm", false, "and the other way round"},
        {"abc", "abcd", true, "a prefix first"},
        {"ABC", "abc", true, "equal but for case: by bytes, so the order is total"},
        {"abc", "ABC", false, "and the other way round"},
        {"abc", "abc", false, "equal names"},
        {"z_1", "z10", false, "'_' sorts after '1' folded too: no number order"},
        {"\xe9t\xe9", "ete", false, "the code page's upper half by its bytes"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qv::app::NameOrderLess(c.a, c.b), c.less) << c.a << " < " << c.b << ": " << c.why;
}

TEST(FolderFiles, DroppedFoldersBecomeTheirFilesInNameOrder) {
    FolderReader disk = Disk({
        {"C:\\pics\\", {"b.png", "A.gif", "c.jpg", "a10.bmp"}},
        {"C:\\empty\\", {}},
        {"D:\\", {"root.txt"}},
    });
    // A dropped path that the reader does not call a folder passes through as it is, with no check
    // that the file exists.
    struct Case {
        std::vector<std::string> dropped, expected;
    } cases[] = {
        {{"C:\\pics"}, {"C:\\pics\\A.gif", "C:\\pics\\a10.bmp", "C:\\pics\\b.png", "C:\\pics\\c.jpg"}},
        {{"C:\\pics\\"}, {"C:\\pics\\A.gif", "C:\\pics\\a10.bmp", "C:\\pics\\b.png", "C:\\pics\\c.jpg"}},
        // Files keep the drop's order and a folder's files stand where the folder was.
        {{"C:\\z.htm", "C:\\empty", "D:\\", "C:\\a.htm"}, {"C:\\z.htm", "D:\\root.txt", "C:\\a.htm"}},
        {{"C:\\empty"}, {}},
        {{"C:\\one.htm"}, {"C:\\one.htm"}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qv::app::ExpandDroppedFolders(c.dropped, disk), c.expected)
            << (c.dropped.empty() ? "<none>" : c.dropped.front());
    }
}

// The sorted order is A.txt, b.htm, B.HTM.bak, c.htm. The current file has to be found without
// regard to case: by bytes "B.HTM" sorts before "b.htm", so the next file would be the same one
// again. A name that is gone still has a place: "bb.htm" falls between B.HTM.bak and c.htm,
// because 'b' sorts after '.'.
TEST(FolderFiles, NeighboursAreTheNextAndPreviousInNameOrder) {
    FolderReader disk = Disk({
        {"C:\\docs\\", {"c.htm", "A.txt", "b.htm", "B.HTM.bak"}},
        {"C:\\alone\\", {"only.htm"}},
    });
    struct Case {
        const char* current;
        FolderStep step;
        const char* expected;  // nullptr: none
    } cases[] = {
        {"C:\\docs\\A.txt", FolderStep::Next, "C:\\docs\\b.htm"},
        {"C:\\docs\\b.htm", FolderStep::Next, "C:\\docs\\B.HTM.bak"},
        {"C:\\docs\\b.htm", FolderStep::Previous, "C:\\docs\\A.txt"},
        {"C:\\docs\\B.HTM", FolderStep::Next, "C:\\docs\\B.HTM.bak"},  // the same file in other case
        {"C:\\docs\\c.htm", FolderStep::Next, nullptr},                // the last: no wrap
        {"C:\\docs\\A.txt", FolderStep::Previous, nullptr},            // the first
        {"C:\\docs\\bb.htm", FolderStep::Next, "C:\\docs\\c.htm"},     // deleted meanwhile: its place counts
        {"C:\\docs\\bb.htm", FolderStep::Previous, "C:\\docs\\B.HTM.bak"},
        {"C:\\docs\\0.htm", FolderStep::Previous, nullptr},
        {"C:\\alone\\only.htm", FolderStep::Next, nullptr},
        {"C:\\alone\\only.htm", FolderStep::Previous, nullptr},
        {"C:\\gone\\x.htm", FolderStep::Next, nullptr},  // the folder itself is gone
        {"x.htm", FolderStep::Next, nullptr},            // no folder to look in
        {"C:\\docs\\", FolderStep::Next, nullptr},       // a folder, no file
    };
    for (const auto& c : cases) {
        auto got = qv::app::NeighbourInFolder(c.current, c.step, disk);
        const char* dir = c.step == FolderStep::Next ? " next" : " previous";
        // value_or lets an empty result fail the comparison without being dereferenced. In the
        // other branch *got is evaluated only when the check fails, which is when it holds a
        // value.
        if (c.expected) EXPECT_EQ(got.value_or("<none>"), c.expected) << c.current << dir;
        else EXPECT_FALSE(got) << c.current << dir << ": " << *got;
    }
}

}  // namespace
