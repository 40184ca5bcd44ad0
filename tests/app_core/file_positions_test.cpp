/*
 * Checks the store of reading places, which keeps one DocumentPlace per file, newest first and at
 * most kMaxFiles of them. Remember moves a file to the front, replaces its earlier place and drops
 * the oldest entry when the limit is passed; PlaceOf finds a file whatever the case of its path.
 * Serialize writes the entries in that order and Parse reads them back, so the order survives
 * storage.
 */
#include "app/core/file_positions.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using qv::app::DocumentPlace;
using qv::app::FilePositions;

std::string Path(std::size_t i) { return "C:\\docs\\file" + std::to_string(i) + ".htm"; }

TEST(FilePositions, RememberedPlacesComeBackPerFile) {
    FilePositions p;
    p.Remember("C:\\a.htm", {3, 40});
    p.Remember("C:\\b.txt", {70000, 5});  // past the 16 bits of a packed position
    p.Remember("C:\\A.HTM", {4, 0});      // the same file: replaced, and now the newest
    EXPECT_EQ(p.PlaceOf("c:\\a.htm"), (DocumentPlace{4, 0}));
    EXPECT_EQ(p.PlaceOf("C:\\b.txt"), (DocumentPlace{70000, 5}));
    EXPECT_FALSE(p.PlaceOf("C:\\c.htm"));
    ASSERT_EQ(p.Entries().size(), 2u);
    EXPECT_EQ(p.Entries().front().path, "C:\\A.HTM");

    // A default place is the top of the document. Storing it removes the entry, since a file
    // without one opens there anyway.
    p.Remember("C:\\b.txt", {});  // left at its top: forgotten
    EXPECT_FALSE(p.PlaceOf("C:\\b.txt"));
    EXPECT_EQ(p.Entries().size(), 1u);
    p.Remember("", {1, 1});  // a document from no file
    EXPECT_EQ(p.Entries().size(), 1u);
}

TEST(FilePositions, TheOldestFileGoesPastTheLimit) {
    FilePositions p;
    // The place starts at i + 1 because {0, 0} would be taken as the top and not kept, leaving the
    // store one short of full.
    for (std::size_t i = 0; i < FilePositions::kMaxFiles; ++i) p.Remember(Path(i), {i + 1, 0});
    EXPECT_EQ(p.Entries().size(), FilePositions::kMaxFiles);
    p.Remember(Path(0), {500, 0});  // the oldest used again: nothing is dropped
    // This path must lie outside the filled range to count as a new file. Path(0) has just moved
    // to the front, so Path(1) is the one at the end that drops out.
    p.Remember(Path(1000), {1, 2});
    EXPECT_EQ(p.Entries().size(), FilePositions::kMaxFiles);
    EXPECT_FALSE(p.PlaceOf(Path(1)));  // now the oldest, and gone
    EXPECT_EQ(p.PlaceOf(Path(0)), (DocumentPlace{500, 0}));
    EXPECT_EQ(p.PlaceOf(Path(2)), (DocumentPlace{3, 0}));
    EXPECT_EQ(p.PlaceOf(Path(1000)), (DocumentPlace{1, 2}));
}

TEST(FilePositions, StoredTextRoundTripsInOrder) {
    FilePositions p;
    p.Remember("C:\\old, with comma.htm", {1, 2});
    p.Remember("\\\\server\\share\\new.txt", {123456, 789});
    std::string text = p.Serialize();
    // The file remembered last comes first. Only the first two commas separate fields, so a path
    // may contain commas of its own.
    EXPECT_EQ(text, "123456,789,\\\\server\\share\\new.txt\n1,2,C:\\old, with comma.htm\n");
    FilePositions back = FilePositions::Parse(text);
    ASSERT_EQ(back.Entries().size(), 2u);
    EXPECT_EQ(back.Entries()[0].path, "\\\\server\\share\\new.txt");
    EXPECT_EQ(back.PlaceOf("C:\\old, with comma.htm"), (DocumentPlace{1, 2}));
    EXPECT_TRUE(FilePositions::Parse("").Entries().empty());
}

TEST(FilePositions, DamagedLinesAreSkippedAndTheRestKept) {
    struct Case {
        const char* line;
        bool kept;
    } cases[] = {
        {"5,6,C:\\good.htm", true},
        {"5,6,C:\\crlf.htm\r", true},  // written by hand in an editor
        {"5,C:\\no-offset.htm", false},
        {"x,6,C:\\bad-section.htm", false},
        {"5,-6,C:\\negative.htm", false},
        {"5,99999999999,C:\\too-far.htm", false},
        {"-5,6,C:\\signed.htm", false},
        {" 5,6,C:\\blank.htm", false},
        {"5,6,", false},
        {"0,0,C:\\top.htm", false},  // never written: the top needs no entry
        {"5,6,C:\\tab\there.htm", false},
        {"", false},
        {"garbage", false},
    };
    for (const auto& c : cases) {
        // The tested line stands between two good ones, so a damaged line that spoiled its
        // neighbours would show. The last line has no line feed and must still be read.
        std::string stored = std::string("1,1,C:\\first.htm\n") + c.line + "\n2,2,C:\\last.htm";
        FilePositions p = FilePositions::Parse(stored);
        EXPECT_EQ(p.Entries().size(), c.kept ? 3u : 2u) << c.line;
        EXPECT_TRUE(p.PlaceOf("C:\\first.htm")) << c.line;
        EXPECT_EQ(p.PlaceOf("C:\\last.htm"), (DocumentPlace{2, 2})) << c.line;
    }
    EXPECT_EQ(FilePositions::Parse("5,6,C:\\crlf.htm\r\n").Entries().at(0).path, "C:\\crlf.htm");
}

TEST(FilePositions, ReadingKeepsTheFirstOfARepeatAndAtMostTheLimit) {
    // The first of two lines for one file wins, the reverse of Remember, where the later call
    // does. Stored text runs from newest to oldest, so both rules keep the newest place.
    FilePositions p = FilePositions::Parse("1,1,C:\\a.htm\n2,2,c:\\A.htm\n");
    ASSERT_EQ(p.Entries().size(), 1u);
    EXPECT_EQ(p.PlaceOf("C:\\a.htm"), (DocumentPlace{1, 1}));

    std::string many;
    for (std::size_t i = 0; i < FilePositions::kMaxFiles + 20; ++i) many += "1,1," + Path(i) + "\n";
    FilePositions bounded = FilePositions::Parse(many);
    // The surplus is cut from the end of the text, where the oldest entries stand: index kMaxFiles
    // - 1 is the last one kept.
    EXPECT_EQ(bounded.Entries().size(), FilePositions::kMaxFiles);
    EXPECT_TRUE(bounded.PlaceOf(Path(FilePositions::kMaxFiles - 1)));
    EXPECT_FALSE(bounded.PlaceOf(Path(FilePositions::kMaxFiles)));
}

}  // namespace
