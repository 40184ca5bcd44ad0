// The parser's entry points, plain text, hostile nesting and the one-picture document.
#include "model_dump.h"

#include "base/stream.h"
#include "base/string_list.h"
#include "gfx/headless.h"
#include "html/layout/image_obj.h"
#include "html/layout/layout_limits.h"
#include "html/layout/tables.h"
#include "html/parse/parser.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qv::html {
namespace {

using Lines = std::vector<std::string>;

struct Loaded {
    gfx::HeadlessMetrics metrics;
    TSectionList doc{metrics};
    TNameList names;
    ParseResults results;
};

// Every section of the document, tables entered, in document order.
void ForEachSection(TCell& cell, const std::function<void(TSectionBase&)>& visit) {
    for (auto& s : cell) {
        visit(*s);
        if (auto* t = dynamic_cast<ThtmlTable*>(s.get())) {
            if (t->CaptionCell()) ForEachSection(*t->CaptionCell(), visit);
            for (auto& row : t->Rows)
                for (auto& slot : row)
                    if (slot->Cell) ForEachSection(*slot->Cell, visit);
        }
    }
}

// The lines of the pre-formatted blocks, as laid out (a block may hold several lines).
Lines PreLines(Loaded& l) {
    l.doc.LayoutDocument(l.metrics, 0, 600);
    Lines lines;
    ForEachSection(l.doc, [&](TSectionBase& s) {
        auto* pre = dynamic_cast<TPreFormated*>(&s);
        if (!pre) return;
        for (const LineRec& line : pre->Lines)
            lines.push_back(
                pre->Text.substr(static_cast<std::size_t>(line.Start), static_cast<std::size_t>(line.Count)));
    });
    return lines;
}

// A byte 2 or 4 in a block always stands for an object of that block.
void ExpectPlaceholdersHaveObjects(TSectionList& doc) {
    ForEachSection(doc, [](TSectionBase& s) {
        auto* sec = dynamic_cast<TSection*>(&s);
        if (!sec) return;
        for (int i = 0; i < sec->Length(); ++i) {
            const char c = sec->Text[static_cast<std::size_t>(i)];
            if (c == kImagePlaceholder) {
                EXPECT_NE(sec->ImageAt(i), nullptr) << "byte 4 at " << i;
            } else if (c == kControlPlaceholder) {
                EXPECT_NE(sec->ControlAt(i), nullptr) << "byte 2 at " << i;
            }
        }
    });
}

TEST(PlainText, EveryByteIsShownLineByLine) {
    const std::string longLine(100000, 'x');
    struct Case {
        const char* what;
        std::string text;
        Lines lines;  // an empty line is one space
    } cases[] = {
        {"tabs advance to the next multiple of 8 columns",
         "a\tb\t\tc\n\tx\n1234567\ty\n12345678\tz",
         {"a       b               c", "        x", "1234567 y", "12345678        z"}},
        {"a control byte is one column", std::string("\x01\tq", 3), {"?       q"}},
        {"every kind of line end", "1\r\n2\n3\r4\n\r5\n\n6", {"1", "2", "3", "4", "5", " ", "6"}},
        {"a final line end leaves an empty last line", "a\r\n", {"a", " "}},
        {"an empty file is one empty line", "", {" "}},
        {"markup and references are ordinary text", "<b>&amp;</b> x > y & z", {"<b>&amp;</b> x > y & z"}},
        {"comments stay",
         "<!-- c --> <!DOCTYPE x>\n<!-- never closed",
         {"<!-- c --> <!DOCTYPE x>", "<!-- never closed"}},
        {"byte 26 does not end the text",
         std::string("a\x1A"
                     "b\nc",
                     5),
         {"a?b", "c"}},
        {"control bytes show as the substitute", std::string("\x02\x04\x00\x1B\x7F|", 6), {"?????|"}},
        {"a long line stays whole", longLine + "\nend", {longLine, "end"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Loaded l;
        ParseTextBuffer(l.doc, l.names, c.text.data(), c.text.size(), l.results);
        EXPECT_EQ(PreLines(l), c.lines);
        ExpectPlaceholdersHaveObjects(l.doc);
    }
}

// One control byte, tab or line end at every place of lines of every length around the
// eight-byte steps of the reader and of the test for control bytes, between bytes that are
// no control bytes (32, 126, 128, 255 included).
TEST(PlainText, AControlByteAnywhereInALineIsSubstituted) {
    const char neighbours[] = {' ', '~', '\x80', '\xFF', 'a', '!'};
    const char controls[] = {'\x01', '\x1F', '\x7F', '\x00', '\x1A'};
    for (std::size_t length = 1; length <= 25; ++length) {
        std::string clean;
        for (std::size_t i = 0; i < length; ++i) clean.push_back(neighbours[i % std::size(neighbours)]);
        for (std::size_t at = 0; at < length; ++at) {
            std::string line = clean;
            line[at] = controls[(length + at) % std::size(controls)];
            std::string shown = clean;
            shown[at] = kControlSubstitute;
            SCOPED_TRACE("length " + std::to_string(length) + ", at " + std::to_string(at));
            Loaded l;
            ParseTextBuffer(l.doc, l.names, line.data(), line.size(), l.results);
            EXPECT_EQ(PreLines(l), Lines{shown});

            // A tab there advances to the next multiple of 8 columns; a line end there splits
            // the line.
            line[at] = '\t';
            const std::string expanded = clean.substr(0, at) + std::string(8 - at % 8, ' ') + clean.substr(at + 1);
            Loaded tab;
            ParseTextBuffer(tab.doc, tab.names, line.data(), line.size(), tab.results);
            EXPECT_EQ(PreLines(tab), Lines{expanded});
            line[at] = (at % 2) ? '\n' : '\r';
            const std::string before = clean.substr(0, at), after = clean.substr(at + 1);
            Loaded split;
            ParseTextBuffer(split.doc, split.names, line.data(), line.size(), split.results);
            EXPECT_EQ(PreLines(split), (Lines{before.empty() ? " " : before, after.empty() ? " " : after}));
        }
        Loaded l;
        ParseTextBuffer(l.doc, l.names, clean.data(), clean.size(), l.results);
        EXPECT_EQ(PreLines(l), Lines{clean}) << "length " << length;
    }
}

TEST(PlainText, LinesAreFixedPitchAndShareBoundedBlocks) {
    std::string text;
    Lines expected;
    for (int i = 0; i < 1000; ++i) {
        expected.push_back("line " + std::to_string(i));
        text += expected.back() + "\n";
    }
    expected.push_back(" ");
    Loaded l;
    ParseTextBuffer(l.doc, l.names, text.data(), text.size(), l.results);
    EXPECT_EQ(PreLines(l), expected);
    int blocks = 0;
    ForEachSection(l.doc, [&](TSectionBase& s) {
        auto* pre = dynamic_cast<TPreFormated*>(&s);
        if (!pre) return;
        ++blocks;
        EXPECT_LE(pre->LineCount(), kPlainLinesPerBlock);
        ASSERT_EQ(pre->Fonts.Count(), 1u);
        const TMyFont& font = l.doc.FontTable.Run(pre->Fonts[0]).Font();
        EXPECT_TRUE(font.FixedPitch());
        EXPECT_EQ(font.Name(), l.doc.PreFontName);
        EXPECT_EQ(font.NominalSize(), kFixedPitchNominalSize);
    });
    EXPECT_EQ(blocks, (1001 + kPlainLinesPerBlock - 1) / kPlainLinesPerBlock);
}

// The same document through every source kind gives the same model; the unterminated
// comment is kept quiet only for files, and never costs the text before it.
TEST(EntryPoints, EverySourceBuildsTheSameModel) {
    // Ends in a line end, as every line of a string list does.
    const std::string html = "<title>T</title><h1>Head</h1>\n<p>para <b>bold</b>\n<ul><li>item</ul>\n";
    const std::string path = ::testing::TempDir() + "qv_parser_entry.htm";
    qv::WriteFileBytes(path, html);
    qv::StringList strings;
    strings.SetText(html);

    Loaded reference;
    ParseHtmlBuffer(reference.doc, reference.names, html.data(), html.size(), reference.results);
    const std::string expected = testing::DumpModel(reference.doc, reference.names, reference.results);
    EXPECT_NE(expected.find("title \"T\""), std::string::npos) << expected;

    using Load = std::function<void(Loaded&)>;
    const std::pair<const char*, Load> sources[] = {
        {"file", [&](Loaded& l) { ParseHtmlFile(l.doc, l.names, path, l.results); }},
        {"strings", [&](Loaded& l) { ParseHtmlStrings(l.doc, l.names, strings, l.results); }},
        {"stream",
         [&](Loaded& l) {
             qv::MemoryStream stream(html);
             stream.SetPosition(7);  // read from position 0 whatever the position was
             ParseHtmlStream(l.doc, l.names, stream, l.results);
         }},
    };
    for (const auto& [name, load] : sources) {
        SCOPED_TRACE(name);
        Loaded l;
        load(l);
        EXPECT_EQ(testing::DumpModel(l.doc, l.names, l.results), expected);
    }
}

TEST(EntryPoints, AnOpenCommentIsKeptQuietOnlyForFiles) {
    const std::string html = "<title>Kept</title>text before <!-- never closed";
    const std::string path = ::testing::TempDir() + "qv_parser_open_comment.htm";
    qv::WriteFileBytes(path, html);
    qv::StringList strings;
    strings.SetText(html);
    qv::MemoryStream stream(html);

    using Load = std::function<void(Loaded&)>;
    const struct {
        const char* name;
        Load load;
        bool raises;
    } sources[] = {
        {"file", [&](Loaded& l) { ParseHtmlFile(l.doc, l.names, path, l.results); }, false},
        {"buffer", [&](Loaded& l) { ParseHtmlBuffer(l.doc, l.names, html.data(), html.size(), l.results); }, true},
        {"strings", [&](Loaded& l) { ParseHtmlStrings(l.doc, l.names, strings, l.results); }, true},
        {"stream", [&](Loaded& l) { ParseHtmlStream(l.doc, l.names, stream, l.results); }, true},
    };
    for (const auto& s : sources) {
        SCOPED_TRACE(s.name);
        Loaded l;
        std::string error;
        try {
            s.load(l);
        } catch (const EParseError& e) {
            error = e.what();
        }
        EXPECT_EQ(error, s.raises ? "Open Comment at End of HTML File" : "");
        EXPECT_EQ(l.results.Title, "Kept");
        EXPECT_EQ(testing::DumpModel(l.doc, l.names, l.results),
                  "title \"Kept\"\ntext L0 left: {}\"text before \"\n");
    }
}

TEST(EntryPoints, AFileThatCannotBeOpenedRaisesTheOpenError) {
    const std::string missing = ::testing::TempDir() + "no-such-dir/none.htm";
    Loaded html, text;
    EXPECT_THROW(ParseHtmlFile(html.doc, html.names, missing, html.results), qv::EFOpenError);
    EXPECT_THROW(ParseTextFile(text.doc, text.names, missing, text.results), qv::EFOpenError);
    // What the parse had set up is released into the document: nothing is left dangling.
    EXPECT_EQ(html.doc.Count(), 1u);
    EXPECT_EQ(text.doc.Count(), 1u);
}

TEST(EntryPoints, PlainTextFromFilesAndStringLists) {
    const std::string path = ::testing::TempDir() + "qv_parser_plain.txt";
    qv::WriteFileBytes(path, "begin {<b>}\r\n\tend;");
    Loaded file;
    ParseTextFile(file.doc, file.names, path, file.results);
    EXPECT_EQ(PreLines(file), (Lines{"begin {<b>}", "        end;"}));

    // Every line of a string list ends in a line end, the last one included.
    qv::StringList strings;
    strings.Add("one & <two>");
    strings.Add("");
    strings.Add("three");
    Loaded list;
    ParseTextStrings(list.doc, list.names, strings, list.results);
    EXPECT_EQ(PreLines(list), (Lines{"one & <two>", " ", "three", " "}));
}

// Text files with a byte-order mark: the mark goes, the text comes in the code page, and
// tabs count the columns of the converted line.
TEST(EntryPoints, TextFilesWithMarksAreConverted) {
    const struct {
        const char* what;
        std::string bytes;
        Lines lines;
    } cases[] = {
        {"UTF-8",
         "\xEF\xBB\xBF"
         "caf\xC3\xA9\t|\n\xE2\x80\x94",
         {"caf\xE9    |", "\x97"}},
        {"UTF-16 little endian",
         std::string("\xFF\xFE"
                     "h\0\xE9\0\t\0z\0\r\0\n\0w\0",
                     16),
         {"h\xE9      z", "w"}},
        {"UTF-16 big endian",
         std::string("\xFE\xFF\0a\x20\x14\0b", 8),
         {"a\x97"
          "b"}},
    };
    const std::string path = ::testing::TempDir() + "qv_parser_marked.txt";
    for (const auto& c : cases) {
        qv::WriteFileBytes(path, c.bytes);
        Loaded file;
        ParseTextFile(file.doc, file.names, path, file.results);
        EXPECT_EQ(PreLines(file), c.lines) << c.what;
    }
    std::remove(path.c_str());
}

TEST(PictureDocument, TheFileNameNeverPassesTheReader) {
    // Longer than the reader's strings, with a reference, a comment start and a quote.
    const std::string name = "C:\\pictures\\" + std::string(300, 'p') + " &amp; <!-- \"x\".gif";
    Loaded l;
    BuildPictureDocument(l.doc, l.names, name, l.results);
    std::vector<const TImageObj*> images;
    ForEachSection(l.doc, [&](TSectionBase& s) {
        if (auto* sec = dynamic_cast<TSection*>(&s))
            for (const auto& e : sec->Images()) images.push_back(dynamic_cast<const TImageObj*>(e.Image.get()));
    });
    ASSERT_EQ(images.size(), 1u);
    ASSERT_NE(images[0], nullptr);
    EXPECT_EQ(images[0]->Source, name);
    EXPECT_EQ(images[0]->Placement, ImagePlacement::Bottom);
    ExpectPlaceholdersHaveObjects(l.doc);
}

std::string Repeat(const std::string& s, int n) {
    std::string out;
    out.reserve(s.size() * static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

int DeepestListLevel(TSectionList& doc) {
    int deepest = 0;
    ForEachSection(doc, [&](TSectionBase& s) {
        if (auto* sec = dynamic_cast<TSection*>(&s)) deepest = std::max(deepest, int{sec->NestLevel});
    });
    return deepest;
}

bool HasText(TSectionList& doc, const std::string& text) {
    bool found = false;
    ForEachSection(doc, [&](TSectionBase& s) {
        if (auto* sec = dynamic_cast<TSection*>(&s)) found = found || sec->Text.find(text) != std::string::npos;
    });
    return found;
}

// Nesting far beyond the model's limit loads, lays out, paints and closes: deeper opening
// tags of a kind are ignored, and the text after the nest is still there.
TEST(HostileNesting, DeepNestsStayWithinTheModelsDepth) {
    const struct {
        const char* what;
        std::string html;
        int listLevel;   // the deepest list level expected
        int tableDepth;  // the deepest table nesting expected
    } cases[] = {
        {"100,000 nested lists", Repeat("<ul><li>i", 100000) + Repeat("</ul>", 100000) + "end", kMaxNestingDepth, 0},
        {"100,000 nested blockquotes", Repeat("<blockquote>q", 100000) + "end", kMaxNestingDepth, 0},
        {"100,000 nested DIVs", Repeat("<div align=center>d", 100000) + Repeat("</div>", 100000) + "end", 0, 0},
        {"100,000 nested CENTERs in a list", "<ol><li>" + Repeat("<center>c", 100000) + "</ol>end", 1, 0},
        {"10,000 nested tables", Repeat("<table><tr><td>t", 10000) + Repeat("</td></tr></table>", 10000) + "end", 0,
         kMaxNestingDepth},
        // Lists start again at level 1 in every cell.
        {"10,000 tables never closed", Repeat("<table><tr><td><ul><li><div>", 10000) + "end", 1, kMaxNestingDepth},
        {"lists and tables interleaved", Repeat("<ul><li><table><tr><td><ol><li>", 5000) + "end", 2,
         kMaxNestingDepth},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto l = std::make_unique<Loaded>();
        ParseHtmlBuffer(l->doc, l->names, c.html.data(), c.html.size(), l->results);
        EXPECT_EQ(DeepestListLevel(l->doc), c.listLevel);
        EXPECT_EQ(l->doc.TableHeight(), c.tableDepth);
        EXPECT_TRUE(HasText(l->doc, "end"));
        const int height = l->doc.LayoutDocument(l->metrics, 0, 800);
        EXPECT_GT(height, 0);
        gfx::HeadlessCanvas canvas(gfx::Size{800, 600});
        l->doc.Paint(canvas, gfx::Rect{0, 0, 800, 600}, 0, 0, 800);
        l.reset();  // closes without recursing through the nest
    }
}

}  // namespace
}  // namespace qv::html
