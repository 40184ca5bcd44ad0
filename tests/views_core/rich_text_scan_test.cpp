/*
 * Feeds small rich text documents to the scanner and checks its verdict, the depths it reports and
 * the refusal text made from them. Helpers build samples just at and just past each nesting limit:
 * 24 groups and 64 tables. Each sample is scanned whole and again in pieces through one scanner,
 * which must carry its state from one Feed to the next. Finish comes after the last piece and
 * before Result.
 */
#include "views/core/rich_text_scan.h"

#include <gtest/gtest.h>

#include <string>

#include "base/stream.h"

namespace {

using qv::views::RichTextVerdict;
using qv::views::ScanRichText;

// Leaves the document group open, so a complete sample adds its own closing brace. The blank at
// the end closes the control word \f0, keeping following text out of it.
const std::string kHead = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0 ";

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Groups nested n deep counting the document's own.
std::string Nested(int n) { return "{\\rtf1\\ansi " + Repeat("{\\b ", n - 1) + "deep" + Repeat("}", n - 1) + "}"; }

// Tables nested n deep as word processors write them: the innermost cell first, each
// nested row's definition after its cells.
std::string NestedTables(int n) {
    // For n = 2 this writes a cell at \itap2 ended by \nestcell, then the nested row's definition
    // with \cellx1002, then \itap1 ended by \cell, and last the outer row.
    std::string s = kHead + "\\trowd\\cellx9000\\pard\\intbl\\itap" + std::to_string(n) + " inner\\nestcell ";
    // Stops at 2 because the outermost row is not a nested one; the return line writes it with a
    // plain \row.
    for (int d = n; d > 1; --d) {
        s += "{\\*\\nesttableprops\\trowd\\cellx" + std::to_string(1000 + d) + "\\nestrow}{\\nonesttables\\par}";
        // Back at level 1 the cell belongs to the outermost table, so it ends in \cell instead of
        // \nestcell.
        s += "\\pard\\intbl\\itap" + std::to_string(d - 1) + (d - 1 > 1 ? " \\nestcell " : " \\cell ");
    }
    return s + "\\trowd\\cellx9000\\row\\pard after\\par}";
}

TEST(RichTextScan, VerdictsOnDocumentsOfEveryShape) {
    struct Case {
        const char* name;
        std::string rtf;
        RichTextVerdict verdict;
    };
    // Most limits are tested from both sides. The fields open two groups a level, so 12 levels and
    // the document's own group make 25, one past 24. With two cells defined in a row, three are
    // still readable and four are not. A new \trowd while a cell's text is still open is refused
    // even once, but \par inside a cell does not end it. The oversized \itap value must count as
    // too deep, not wrap round to a small or negative number.
    const Case cases[] = {
        {"a letter", kHead + "\\pard Hello {\\b bold} world\\par}", RichTextVerdict::Readable},
        {"groups at the limit", Nested(24), RichTextVerdict::Readable},
        {"groups one past it", Nested(25), RichTextVerdict::GroupsTooDeep},
        {"64 nested groups", Nested(64), RichTextVerdict::GroupsTooDeep},
        {"fields two groups a level", kHead + Repeat("{\\field{\\*\\fldinst ", 12) + "x" + Repeat("}}", 12) + "}",
         RichTextVerdict::GroupsTooDeep},
        {"many groups side by side", kHead + Repeat("{\\b x}", 5000) + "}", RichTextVerdict::Readable},
        {"escaped braces are text", kHead + Repeat("\\{", 100) + " and " + Repeat("\\}", 100) + "\\par}",
         RichTextVerdict::Readable},
        // Binary data may hold any bytes, braces included.
        {"braces inside binary data", kHead + "{\\pict\\bin40 " + std::string(40, '{') + "}\\par}",
         RichTextVerdict::Readable},
        {"rows as Word 97 writes them",
         kHead + Repeat("\\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\cell b\\cell\\row ", 300) + "\\pard x\\par}",
         RichTextVerdict::Readable},
        {"rows defined before and after their cells",
         kHead +
             Repeat("\\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\cell b\\cell\\pard\\intbl"
                    "{\\trowd\\cellx1000\\cellx2000\\row}",
                    300) +
             "\\pard x\\par}",
         RichTextVerdict::Readable},
        {"a row defined only after its cells",
         kHead + "\\pard\\intbl a\\cell b\\cell c\\cell\\trowd\\cellx1\\cellx2\\cellx3\\row\\pard x\\par}",
         RichTextVerdict::Readable},
        {"a cell of two paragraphs",
         kHead + "\\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\par b\\cell c\\cell\\row\\pard x\\par}",
         RichTextVerdict::Readable},
        {"tables nested 3 deep", NestedTables(3), RichTextVerdict::Readable},
        {"tables nested at the limit", NestedTables(64), RichTextVerdict::Readable},
        {"tables nested one past it", NestedTables(65), RichTextVerdict::TablesTooDeep},
        {"cells nested 10,000 deep", kHead + Repeat("\\trowd\\cellx1000\\intbl x", 10000) + "\\cell\\row\\par}",
         RichTextVerdict::RowInsideOpenCell},
        {"a row inside a cell, once",
         kHead + "\\trowd\\cellx1000\\intbl x\\trowd\\cellx1000\\intbl y\\cell\\row\\par}",
         RichTextVerdict::RowInsideOpenCell},
        {"one cell more than defined, the most taken",
         kHead + "\\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\cell b\\cell c\\cell\\row\\pard x\\par}",
         RichTextVerdict::Readable},
        {"two cells more than defined",
         kHead + "\\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\cell b\\cell c\\cell d\\cell\\row\\pard x\\par}",
         RichTextVerdict::CellsBeyondRow},
        {"more closing braces than opening", kHead + "}}}}} text", RichTextVerdict::Readable},
        {"a truncated file", kHead + "{\\b unfinished \\itap", RichTextVerdict::Readable},
        {"a huge parameter", kHead + "\\itap99999999999999999999 x\\par}", RichTextVerdict::TablesTooDeep},
        {"a negative parameter", kHead + "\\itap-5\\intbl x\\cell\\row\\par}", RichTextVerdict::Readable},
    };
    for (const Case& c : cases) {
        // Adds the sample's name to a failure inside the loop, as the checks themselves compare
        // only verdicts.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScanRichText(c.rtf).verdict, c.verdict);
        // Any cut into pieces gives the same answer: the file is read in chunks.
        for (std::size_t piece : {1u, 7u, 4096u}) {
            // A new scanner for each size, since the state of an earlier pass would spoil the
            // count. Pieces of 1 byte split every control word and the \bin data, 7 cuts at
            // shifting places, and 4096 takes the short samples whole.
            qv::views::RichTextScanner scanner;
            for (std::size_t at = 0; at < c.rtf.size(); at += piece)
                scanner.Feed(std::string_view(c.rtf).substr(at, piece));
            // Marks the end of the data. The truncated sample stops right after \itap, with
            // nothing behind it to close the word.
            scanner.Finish();
            EXPECT_EQ(scanner.Result().verdict, c.verdict) << "in pieces of " << piece;
        }
    }
}

TEST(RichTextScan, ReportsTheDepthsItSawAndSaysWhyItRefuses) {
    auto readable = ScanRichText(NestedTables(5));
    // The depth stands in the sample's first \itap5; the groups that define nested rows lie side
    // by side and add no depth.
    EXPECT_EQ(readable.tableDepth, 5);
    EXPECT_EQ(readable.groupDepth, 3);  // document, font table, font
    EXPECT_TRUE(qv::views::RichTextRefusal(readable).empty());

    // The same scan through the stream overload instead of a string.
    qv::MemoryStream deep(Nested(64));
    auto refused = ScanRichText(deep);
    EXPECT_EQ(refused.verdict, RichTextVerdict::GroupsTooDeep);
    EXPECT_EQ(refused.groupDepth, 25);  // the scan stops where the limit is passed
    EXPECT_EQ(qv::views::RichTextRefusal(refused),
              "This rich text file is not shown: its groups are nested deeper than 24 levels, more than the "
              "rich-edit control can read.");
    // Reports 70 and not 65, unlike the groups: \itap70 states the whole depth at once, while
    // group depth grows one brace at a time.
    EXPECT_EQ(qv::views::RichTextRefusal(ScanRichText(NestedTables(70))),
              "This rich text file is not shown: its tables are nested 70 levels deep, more than 64.");
}

}  // namespace
