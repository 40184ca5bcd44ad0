// The paged renderer on the headless backend: page boxes, break positions and each page's
// recording as reviewed dumps (input/*.html, first line "<!-- page WxH ... -->"), and the
// renderer's contract: file names and numbering, page ranges, the header and footer, the
// refused setups, re-entry, and a print copy that outlives changes to its source.
//
// The body face is fixed-pitch: 10 pixels a character, 19 pixels a line of body text.
#include "dump_format.h"
#include "expected_files.h"
#include "page_dump.h"
#include "test_document.h"

#include "base/errors.h"
#include "gfx/recording.h"
#include "html/paint/paged_render.h"
#include "html/parse/parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace qv::html {
namespace {

using testing::ModelBuilder;
using testing::TestDocument;

// Has no separator at its end; PageFileName puts one in, as the second row of the FileNames test
// expects.
constexpr const char* kFolder = "T:\\pages";

// Width and height are those of the content. The full page is as wide but 40 pixels higher, so
// PageOf(100, 40) describes a page of 100 by 80 in all.
PageSetup PageOf(int width, int height) {
    PageSetup s;
    s.Width = width;
    s.Height = height;
    s.FullWidth = width;
    s.FullHeight = height + 40;
    s.Folder = kFolder;
    s.Description = "Test";
    return s;
}

// Holds a parsed document together with what it depends on. metrics is declared before doc because
// doc is constructed from it, and members are made in the order of declaration.
struct Parsed {
    gfx::HeadlessMetrics metrics;
    TSectionList doc{metrics};
    TNameList names;
    ParseResults results;

    explicit Parsed(const std::string& html) {
        // Body and pre-formatted text get the same fixed-pitch face, set before the parse, so that
        // character counts give pixel widths for both.
        doc.FontName = "Courier New";
        doc.PreFontName = "Courier New";
        ParseHtmlBuffer(doc, names, html.data(), html.size(), results);
    }
};

TEST(PagedCases, PageDumpsMatchTheReviewedOnes) {
    testing::CheckCaseFolder(QV_PAGED_CASES_DIR, ".html", [](const testing::CaseInput& c) -> std::string {
        int width = 0, height = 0;
        // Both numbers must be read; a width alone gives 1 and is refused. The message returned
        // takes the place of the page dump.
        if (std::sscanf(c.Text.c_str(), "<!-- page %dx%d", &width, &height) != 2)
            return "input must start with <!-- page WxH";
        Parsed parsed(c.Text);
        gfx::HeadlessMetafileFactory pages;
        PagedRenderer renderer(pages);
        PageSetup setup = PageOf(width, height);
        setup.Description = parsed.results.Title.empty() ? c.Name : parsed.results.Title;
        return testing::DumpPages(renderer.Render(parsed.doc, setup), pages);
    });
}

// Every line of a long paragraph is recorded on exactly one page, the one whose range
// holds its top, and in document order.
TEST(PagedRender, EachPageRecordsExactlyItsOwnLines) {
    TestDocument t;
    ModelBuilder b(t.doc);
    std::string text;
    // At 10 pixels a character a line of 100 pixels holds 10 characters. "word0 word1" needs 11,
    // so each word gets a line of its own: 60 lines, two to a page of 50 pixels, since a third
    // would end at 57.
    for (int i = 0; i < 60; ++i) text += "word" + std::to_string(i) + " ";
    b.Text(text);
    b.Finish();
    gfx::HeadlessMetafileFactory pages;
    PagedRenderer renderer(pages);
    const PagedResult result = renderer.Render(t.doc, PageOf(100, 50));

    // The source is not laid out by the renderer; lay out a copy the same way to know the lines.
    TSectionList copy(t.doc, PrintCopyTag{});
    // Width and starting position must be those of the render above, or the lines would break
    // elsewhere and the comparison below would mean nothing.
    copy.LayoutDocument(t.metrics, 0, 100);
    const TSection& block = dynamic_cast<const TSection&>(copy[0]);
    std::vector<std::string> lines = testing::LineTexts(block);
    ASSERT_GT(lines.size(), 10u);
    ASSERT_GT(result.PageCount(), 4);

    std::vector<std::string> recorded;
    // Each page has to start where the one before it ended, the first at 0. Together with the
    // check on the last page's bottom this shows that the pages cover the whole document.
    int expectedTop = 0;
    for (const PageBox& box : result.Pages) {
        EXPECT_EQ(box.Top, expectedTop) << "pages follow each other without gap or overlap";
        EXPECT_LE(box.Bottom - box.Top, 50);
        expectedTop = box.Bottom;
        auto page = pages.load(box.File);
        ASSERT_NE(page, nullptr) << box.File;
        for (const auto& e : dynamic_cast<const gfx::HeadlessMetafile&>(*page).list().entries()) {
            // Text entries keep document coordinates, because the shift to the page is a separate
            // origin entry. A position can therefore be compared with box.Top directly, on later
            // pages too.
            if (e.op != gfx::DisplayOp::Text) continue;
            const int lineTop = e.points[0].y - 15;  // baseline of a 19-pixel line: top + 15
            EXPECT_GE(lineTop, box.Top) << e.text;
            EXPECT_LE(lineTop + 19, box.Bottom) << e.text << ": a line is never cut in two";
            recorded.push_back(e.text);
        }
    }
    // Blanks at the end of a line are dropped on both sides, since a line's character range can
    // include the space at which it was wrapped.
    for (std::string& line : lines)
        while (!line.empty() && line.back() == ' ') line.pop_back();
    for (std::string& line : recorded)
        while (!line.empty() && line.back() == ' ') line.pop_back();
    // Comparing the whole lists catches a line that is missing, recorded twice or out of order.
    EXPECT_EQ(recorded, lines);
    EXPECT_EQ(result.Pages.back().Bottom, result.DocumentHeight);
}

TEST(PagedRender, FileNames) {
    struct Case {
        const char* folder;
        const char* prefix;
        int number;
        const char* name;
    };
    // The number is padded to five digits, a separator is added only where the folder lacks one,
    // and an empty prefix falls back to PRN.
    const Case cases[] = {
        {"C:\\Temp\\", "PRN", 1, "C:\\Temp\\PRN00001.EMF"},
        {"C:\\Temp", "PRN", 12, "C:\\Temp\\PRN00012.EMF"},
        {"/tmp/", "ABC", 99999, "/tmp/ABC99999.EMF"},
        {"C:\\Temp\\", "", 3, "C:\\Temp\\PRN00003.EMF"},
    };
    for (const auto& c : cases) EXPECT_EQ(PageFileName(c.folder, c.prefix, c.number), c.name);
}

// Ten lines of 19 pixels: two to a page of 40, five pages.
void TenLines(TestDocument& t) {
    ModelBuilder b(t.doc);
    // Break closes the block of each line and opens the next, so every line is a block of its own.
    // Two lines take 38 of the 40 pixels and a third would end at 57. The last Break leaves an
    // empty block after line10, and the tests still expect five pages.
    for (int i = 1; i <= 10; ++i) b.Text("line" + std::to_string(i)).Break();
    b.Finish();
}

// The name expected from a setup that leaves its prefix at the default: FileOf(7) ends in
// PRN00007.EMF.
std::string FileOf(int number) { return PageFileName(kFolder, "PRN", number); }

TEST(PagedRender, PageRangesAndNumbering) {
    struct Case {
        const char* name;
        // from and to are page numbers in the document, while firstFile only numbers the files.
        // The two run independently.
        int from, to, firstFile;
        std::vector<int> pages;  // the document pages written, in order
        int last;                // the last page cut
        bool truncated;
    };
    // Pages before the range are cut but not written, so "from two to three" gives files 1 and 2
    // for pages 2 and 3. A range past the end writes nothing, yet the last page cut is 5 and
    // nothing counts as truncated. From 99998 two file numbers are left, 99998 and 99999, so the
    // run ends after page 2 and is truncated.
    const Case cases[] = {
        {"all", 1, 9999, 1, {1, 2, 3, 4, 5}, 5, false},
        {"exactly to the end", 1, 5, 1, {1, 2, 3, 4, 5}, 5, false},
        {"from two to three", 2, 3, 1, {2, 3}, 3, true},
        {"numbered on from 7", 1, 2, 7, {1, 2}, 2, true},
        {"from past the end", 9, 12, 1, {}, 5, false},
        {"the last file number is reached", 1, 9999, 99998, {1, 2}, 2, true},
        {"pages beyond 9999 are allowed when asked for", 1, 99999, 1, {1, 2, 3, 4, 5}, 5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestDocument t;
        TenLines(t);
        gfx::HeadlessMetafileFactory pages;
        PagedRenderer renderer(pages);
        PageSetup setup = PageOf(100, 40);
        setup.FromPage = c.from;
        setup.ToPage = c.to;
        setup.FirstFileNumber = c.firstFile;
        const PagedResult r = renderer.Render(t.doc, setup);
        ASSERT_EQ(r.PageCount(), static_cast<int>(c.pages.size()));
        for (std::size_t i = 0; i < c.pages.size(); ++i) {
            EXPECT_EQ(r.Pages[i].Page, c.pages[i]);
            EXPECT_EQ(r.Pages[i].File, FileOf(c.firstFile + static_cast<int>(i)));
            // A page is cut after its last whole line, so pages are 38 pixels apart, not 40: page
            // 3 starts at 76. The top counts from the start of the document even when earlier
            // pages were not written.
            EXPECT_EQ(r.Pages[i].Top, (c.pages[i] - 1) * 38);
        }
        EXPECT_EQ(pages.pageCount(), c.pages.size()) << "no file beyond those reported";
        EXPECT_EQ(r.LastPage, c.last);
        EXPECT_EQ(r.Truncated, c.truncated);
    }
}

TEST(PagedRender, SetupsThatCannotPrintMakeNoPages) {
    struct Case {
        const char* name;
        int width, height;
        const char* folder;
        const char* message;
        // These come last and have defaults so that rows about size or folder can leave them out.
        // Such rows then fail for the one reason they name.
        int from = 1, to = 9999, firstFile = 1;
    };
    const Case cases[] = {
        {"page height below the minimum", 200, kMinPageHeight - 1, kFolder, kPageTooSmall},
        {"no height at all", 200, 0, kFolder, kPageTooSmall},
        {"negative height (margins past the paper)", 200, -300, kFolder, kPageTooSmall},
        {"width below the minimum", kMinPageWidth - 1, 200, kFolder, kPageTooSmall},
        {"no folder", 200, 200, "", kNoPageFolder},
        {"from page 0", 200, 200, kFolder, kNoPageInRange, 0, 5},
        {"to before from", 200, 200, kFolder, kNoPageInRange, 3, 2},
        {"first file number 0", 200, 200, kFolder, kNoPageInRange, 1, 5, 0},
        {"first file number past five digits", 200, 200, kFolder, kNoPageInRange, 1, 5, 100000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestDocument t;
        TenLines(t);
        gfx::HeadlessMetafileFactory pages;
        PagedRenderer renderer(pages);
        PageSetup setup = PageOf(c.width, c.height);
        setup.Folder = c.folder;
        setup.FromPage = c.from;
        setup.ToPage = c.to;
        setup.FirstFileNumber = c.firstFile;
        try {
            renderer.Render(t.doc, setup);
            // Reached only when Render did not throw. The failure is not fatal, so the remaining
            // rows still run.
            ADD_FAILURE() << "rendered";
        } catch (const qv::Exception& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_EQ(pages.pageCount(), 0u);
        // The exception must not leave the renderer marked as busy, or every later render with it
        // would be refused.
        EXPECT_FALSE(renderer.Busy());
    }
    // The smallest page that is allowed prints: two lines a page.
    TestDocument t;
    TenLines(t);
    gfx::HeadlessMetafileFactory pages;
    EXPECT_EQ(PagedRenderer(pages).Render(t.doc, PageOf(kMinPageWidth, kMinPageHeight)).PageCount(), 5);
}

TEST(PagedRender, AnEmptyDocumentMakesNoPageFile) {
    TestDocument t;
    gfx::HeadlessMetafileFactory pages;
    // Unlike the refused setups above, a document without content is no error: Render returns
    // normally, with no pages.
    const PagedResult r = PagedRenderer(pages).Render(t.doc, PageOf(200, 100));
    EXPECT_EQ(r.PageCount(), 0);
    EXPECT_EQ(pages.pageCount(), 0u);
}

TEST(PagedRender, HeaderAndFooterDrawOnEveryPageAndCanStop) {
    TestDocument t;
    TenLines(t);
    gfx::HeadlessMetafileFactory pages;
    PagedRenderer renderer(pages);
    struct Call {
        char kind;
        int page, width, height;
    };
    std::vector<Call> calls;
    std::vector<int> announced;
    PageEvents events;
    events.OnPrintPage = [&](int page) { announced.push_back(page); };
    auto decoration = [&](char kind) {
        // kind is captured by value because the parameter is gone once the outer lambda returns.
        // calls and t outlive the render and are captured by reference.
        return [&calls, kind, &t](gfx::Canvas& canvas, int page, int width, int height, bool& stop) {
            calls.push_back({kind, page, width, height});
            gfx::TextDraw how;
            canvas.drawText({0, 0}, std::string(1, kind) + std::to_string(page), canvas.font(t.doc.BaseFont().Desc()),
                            how);
            // The stop comes from the last callback of page 3, after its header and content. That
            // page is kept and page 4 is never announced.
            if (kind == 'F' && page == 3) stop = true;
        };
    };
    events.OnPrintHeader = decoration('H');
    events.OnPrintFooter = decoration('F');
    const PagedResult r = renderer.Render(t.doc, PageOf(100, 40), events);
    EXPECT_TRUE(r.Stopped);
    ASSERT_EQ(r.PageCount(), 3) << "the page that asked to stop is still written";
    EXPECT_EQ(announced, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(calls.size(), 6u);
    for (std::size_t i = 0; i < calls.size(); ++i) {
        // Header and footer alternate, so two calls make a page: calls 0 and 1 belong to page 1,
        // and call 5 is the footer of page 3.
        const bool header = i % 2 == 0;
        EXPECT_EQ(calls[i].kind, header ? 'H' : 'F');
        EXPECT_EQ(calls[i].page, static_cast<int>(i / 2) + 1);
        EXPECT_EQ(calls[i].width, 100);
        EXPECT_EQ(calls[i].height, header ? 0 : 40);
    }
    // On the page: the header drawn from the page's top, the footer from the content's bottom.
    auto page2 = pages.load(r.Pages[1].File);
    const auto& entries = dynamic_cast<const gfx::HeadlessMetafile&>(*page2).list().entries();
    std::vector<std::string> tail;
    // Other drawing entries are left out, and text entries are cut before the face name to drop
    // the font details. An origin entry has no such part, so find returns npos and the entry stays
    // whole.
    for (const auto& e : entries)
        if (e.op == gfx::DisplayOp::SetOrigin || e.op == gfx::DisplayOp::Text)
            tail.push_back(gfx::DumpEntry(e).substr(0, gfx::DumpEntry(e).find(" Courier")));
    // The origin is subtracted from a position to place it on the page. With origin 38 the
    // baselines 53 and 72 land at 15 and 34; the header is drawn with origin 0, and origin -40
    // puts the footer's 0 at 40, just below the content.
    EXPECT_EQ(tail,
              (std::vector<std::string>{"origin 0,38", "text 0,53 baseline \"line3\"", "text 0,72 baseline \"line4\"",
                                        "origin 0,0", "text 0,0 top \"H2\"", "origin 0,-40", "text 0,0 top \"F2\""}));
}

TEST(PagedRender, ASecondRenderFromInsideTheFirstIsRefused) {
    TestDocument t;
    TenLines(t);
    gfx::HeadlessMetafileFactory pages;
    PagedRenderer renderer(pages);
    PageEvents events;
    std::vector<std::string> refusals;
    events.ProcessMessages = [&] {
        // The exception of the inner call is caught inside the callback, so it cannot pass through
        // the outer render and end it.
        try {
            renderer.Render(t.doc, PageOf(100, 40));
        } catch (const qv::Exception& e) {
            refusals.push_back(e.what());
        }
    };
    const PagedResult r = renderer.Render(t.doc, PageOf(100, 40), events);
    EXPECT_EQ(r.PageCount(), 5);
    // Shows that the callback ran at all; with an empty list the loop below would check nothing.
    ASSERT_FALSE(refusals.empty());
    for (const auto& m : refusals) EXPECT_EQ(m, kAlreadyRendering);
    EXPECT_FALSE(renderer.Busy());
    EXPECT_EQ(renderer.Render(t.doc, PageOf(100, 40)).PageCount(), 5) << "free again afterwards";
}

// Messages run between pages, and what they do to the shown document (a new load clears
// it) must not reach the pages: the renderer prints from its own copy.
TEST(PagedRender, TheSourceMayChangeWhileMessagesRun) {
    TestDocument t;
    TenLines(t);
    gfx::HeadlessMetafileFactory pages;
    PagedRenderer renderer(pages);
    PageEvents events;
    events.ProcessMessages = [&] { t.doc.Clear(); };
    const PagedResult r = renderer.Render(t.doc, PageOf(100, 40), events);
    ASSERT_EQ(r.PageCount(), 5);
    // The last page is recorded after messages have run between the earlier ones, so its text must
    // come from the renderer's own copy, as the source is empty by then.
    auto last = pages.load(r.Pages[4].File);
    std::string texts;
    for (const auto& e : dynamic_cast<const gfx::HeadlessMetafile&>(*last).list().entries())
        if (e.op == gfx::DisplayOp::Text) texts += e.text + ";";
    EXPECT_EQ(texts, "line9;line10;");
}

// The rightmost edge of any text recorded on the page, measured in its own font.
int TextRight(const gfx::Metafile& page) {
    // Trailing blanks are left out of the width, since a space at a wrapped line's end may hang
    // over the edge without showing. A page without text gives 0.
    gfx::HeadlessMetrics metrics;
    int right = 0;
    for (const auto& e : dynamic_cast<const gfx::HeadlessMetafile&>(page).list().entries()) {
        if (e.op != gfx::DisplayOp::Text) continue;
        std::string text = e.text;
        while (!text.empty() && text.back() == ' ') text.pop_back();
        right = std::max(right, e.points[0].x + metrics.textWidth(metrics.font(e.font), text));
    }
    return right;
}

// Shrunk, every page holds its text inside the page's content edge (in the page's own
// units) and keeps the paper's shape; what already fits is drawn exactly as without it.
TEST(PagedRender, ShrinkToWidthFitsWideContentToThePage) {
    std::string cells;
    // Starting at 10000000 gives every cell 12 characters without a space to break at. Eight cells
    // of 120 pixels need at least 960, far more than the page's 300.
    for (int i = 0; i < 8; ++i) cells += "<td>cell" + std::to_string(10000000 + i) + "</td>";
    struct Case {
        const char* name;
        std::string html;
        bool wide;
    };
    const Case cases[] = {
        {"wide table", "<p>before</p><table border=1><tr>" + cells + "</tr><tr>" + cells + "</tr></table>", true},
        {"long pre line", "<pre>" + std::string(80, 'x') + "\nshort\n</pre><p>after the line</p>", true},
        {"narrow text", "<p>a few words</p><pre>short</pre>", false},
    };
    PageSetup setup = PageOf(300, 60);
    setup.Left = 20;
    // The expected shape is kMinFrameWidth over the content height of 60, not the setup's full
    // width over its full height. The cast avoids an integer division.
    const double frameShape = static_cast<double>(kMinFrameWidth) / setup.Height;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Parsed parsed(c.html);
        // Both runs give their pages the same file names, so each needs a factory of its own.
        gfx::HeadlessMetafileFactory plainPages, shrunkPages;
        const PagedResult plain = PagedRenderer(plainPages).Render(parsed.doc, setup);
        setup.ShrinkToWidth = true;
        const PagedResult shrunk = PagedRenderer(shrunkPages).Render(parsed.doc, setup);
        // setup is shared by all cases, so the flag has to be off again before the next plain
        // render.
        setup.ShrinkToWidth = false;
        ASSERT_GT(shrunk.PageCount(), 0);

        int plainRight = 0;
        for (const PageBox& box : plain.Pages)
            plainRight = std::max(plainRight, TextRight(*plainPages.load(box.File)));
        EXPECT_EQ(plainRight > setup.Left + setup.Width, c.wide) << "unshrunk, wide content reaches past the page";
        if (!c.wide) {
            EXPECT_EQ(shrunk.Scale, 1.0);
            EXPECT_EQ(testing::DumpPages(shrunk, shrunkPages), testing::DumpPages(plain, plainPages));
            continue;
        }
        EXPECT_LT(shrunk.Scale, 1.0);
        // Shrinking leaves the recording in its own larger units, so the limits grow by 1 / Scale.
        // At a scale of 0.5 the edge 20 + 300 becomes 640 and the height 60 becomes 120; the 1
        // added to each allows for rounding.
        const double contentRight = (setup.Left + setup.Width) / shrunk.Scale + 1;
        const double pageHeight = setup.Height / shrunk.Scale + 1;
        for (const PageBox& box : shrunk.Pages) {
            SCOPED_TRACE(box.File);
            const auto page = shrunkPages.load(box.File);
            EXPECT_LE(TextRight(*page), contentRight);
            EXPECT_LE(TextRight(*page), page->frameSize().width) << "the frame is what reaches the paper";
            EXPECT_LE(box.Bottom - box.Top, pageHeight);
            const gfx::Size frame = page->frameSize();
            // Frame sizes are whole pixels, so the ratio can be met only approximately.
            EXPECT_NEAR(static_cast<double>(frame.width) / frame.height, frameShape, 0.05);
        }
        EXPECT_EQ(shrunk.Pages.back().Bottom, shrunk.DocumentHeight);
    }
}

// A stop asked for while messages run ends the run after the page it came in, keeping the
// pages written so far.
TEST(PagedRender, AStopRequestedBetweenPagesEndsTheRunThere) {
    for (int stopAfter : {1, 3, 5}) {
        SCOPED_TRACE(stopAfter);
        TestDocument t;
        TenLines(t);
        gfx::HeadlessMetafileFactory pages;
        PageEvents events;
        // Starts at 0, which equals none of the stop values, so a request polled before the first
        // page does not end the run.
        int written = 0;
        events.OnPrintPage = [&](int page) { written = page; };
        events.StopRequested = [&] { return written == stopAfter; };
        const PagedResult r = PagedRenderer(pages).Render(t.doc, PageOf(100, 40), events);
        EXPECT_EQ(r.PageCount(), stopAfter);
        EXPECT_EQ(r.Stopped, stopAfter < 5) << "a stop after the last page is no stop";
        // The factory's own count shows that no page was written beyond those reported.
        EXPECT_EQ(pages.pageCount(), static_cast<std::size_t>(stopAfter));
    }
}

}  // namespace
}  // namespace qv::html
