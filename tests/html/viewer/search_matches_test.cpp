/*
 * Tests the search for text in a laid-out document, the stepping from match to match and the
 * marking of matches on screen. A document is parsed, laid out without a window and only then
 * searched, because matches are given as character positions and layout assigns those. Stepping
 * and numbering work on a plain sorted list of positions and need no document at all. The painting
 * test records the draw calls and picks out the stretches that carry the marking background.
 */
#include "html/viewer/search_matches.h"

#include "gfx/headless.h"
#include "gfx/recording.h"
#include "html/layout/section_list.h"
#include "html/layout/sections.h"
#include "html/parse/parser.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace qv;
using namespace qv::html;

// The document lives only inside this call; the result holds bare positions and stays usable
// afterwards. The plain flag picks the text parser, which the case with line breaks needs, since
// HTML treats a line break inside a paragraph as mere white space.
std::vector<int> AllMatches(const std::string& html, const std::string& text, bool matchCase, bool plain = false) {
    gfx::HeadlessMetrics metrics;
    TSectionList doc(metrics);
    TNameList names;
    ParseResults results;
    if (plain) ParseTextBuffer(doc, names, html.data(), html.size(), results);
    else ParseHtmlBuffer(doc, names, html.data(), html.size(), results);
    doc.LayoutDocument(metrics, 8, 600);  // which gives every character its position
    std::vector<int> found;
    doc.FindAllText(text, matchCase, found);
    // Every match is one the forward search finds too, starting there.
    for (int at : found) EXPECT_EQ(doc.FindText(at, text, matchCase), at) << text;
    return found;
}

TEST(SearchMatches, EveryMatchInDocumentOrder) {
    struct Case {
        const char* html;
        const char* text;
        bool matchCase, plain;
        // Only number and order are compared, not the positions themselves. Searching "aaaa" for
        // "aa" finds the first and third letter but not the second, because the search goes on
        // behind a match: 2, not 3.
        std::size_t count;
        const char* why;
    } cases[] = {
        {"<p>cat Cat CAT</p>", "cat", false, false, 3, "case ignored"},
        {"<p>cat Cat CAT</p>", "Cat", true, false, 1, "case matched"},
        {"<p>aaaa</p>", "aa", false, false, 2, "matches do not overlap"},
        {"<p>one cat</p><table><tr><td>cat</td><td>a cat</td></tr></table><p>cat</p>", "cat", false, false, 4,
         "into table cells, in order"},
        {"<table><tr><td><table><tr><td>cat</td></tr></table></td></tr></table>", "cat", false, false, 1,
         "nested tables"},
        {"ca\r\nt cat\r\ncat", "cat", false, true, 2, "plain text: no match across two lines"},
        {"<p>dog</p>", "cat", false, false, 0, "none"},
        {"<p>cat</p>", "", false, false, 0, "nothing to find"},
    };
    for (const auto& c : cases) {
        std::vector<int> found = AllMatches(c.html, c.text, c.matchCase, c.plain);
        EXPECT_EQ(found.size(), c.count) << c.why;
        // Equal neighbours also pass as sorted, so it is the count above that catches a match
        // reported twice.
        EXPECT_TRUE(std::is_sorted(found.begin(), found.end())) << c.why;
    }
}

TEST(SearchMatches, StepsForwardBackwardAndRound) {
    const std::vector<int> m = {10, 20, 30};
    struct Case {
        // A forward step takes the first match at or after caret, a backward step the last one
        // before selStart. With the match at 10 selected, caret is 13 and selStart 10: forward
        // gives 20, index 1, and backward finds nothing unless wrap leads round to 30, index 2.
        int caret, selStart;
        bool backwards, wrap;
        std::optional<std::size_t> index;
        bool wrapped;
        const char* why;
    } cases[] = {
        {0, 0, false, false, 0, false, "forward from the top"},
        {13, 10, false, false, 1, false, "behind the first match"},
        {20, 20, false, false, 1, false, "a match at the caret is the next one"},
        {33, 30, false, false, std::nullopt, false, "past the last, no wrapping: none"},
        {33, 30, false, true, 0, true, "past the last: round to the first"},
        {23, 20, true, false, 0, false, "back from the second: the first"},
        {13, 10, true, false, std::nullopt, false, "back from the first, no wrapping: none"},
        {13, 10, true, true, 2, true, "back from the first: round to the last"},
        {99, 99, true, false, 2, false, "back from beyond the end"},
        {25, 25, true, false, 1, false, "back from inside the text after the second"},
    };
    for (const auto& c : cases) {
        auto step = StepToMatch(m, c.caret, c.selStart, c.backwards, c.wrap);
        ASSERT_EQ(step.has_value(), c.index.has_value()) << c.why;
        if (!step) continue;
        EXPECT_EQ(step->Index, *c.index) << c.why;
        EXPECT_EQ(step->Wrapped, c.wrapped) << c.why;
    }
    // Wrapping is on in both calls, yet an empty list has no match to go round to.
    EXPECT_FALSE(StepToMatch({}, 0, 0, false, true)) << "no match at all";
    EXPECT_FALSE(StepToMatch({}, 0, 0, true, true));
    // Counts from 1, unlike Index above, so that 0 can mean no match starts exactly here, as for
    // 21.
    EXPECT_EQ(MatchNumber(m, 20), 2u);
    EXPECT_EQ(MatchNumber(m, 10), 1u);
    EXPECT_EQ(MatchNumber(m, 21), 0u);
    EXPECT_EQ(MatchNumber({}, 0), 0u);
}

// The marked matches are painted as stretches of their own with the marking background;
// the selection keeps its own colours over a mark, and paper shows no marks.
TEST(SearchMatches, MarkedMatchesArePaintedOnScreenOnly) {
    const std::string html = "<p>a cat and a cat and a dog</p>";
    struct Case {
        bool printing;
        int selStart, selEnd;
        std::vector<std::string> marked;  // the stretches drawn with the marking background
    } cases[] = {
        {false, 0, 0, {"cat", "cat"}},
        {false, 2, 5, {"cat"}},  // the first match is selected
        {true, 0, 0, {}},
    };
    for (const auto& c : cases) {
        gfx::HeadlessMetrics metrics;
        TSectionList doc(metrics);
        TNameList names;
        ParseResults results;
        ParseHtmlBuffer(doc, names, html.data(), html.size(), results);
        doc.LayoutDocument(metrics, 8, 600);
        // Highlights takes only the starts of the matches; HighlightLength supplies the one length
        // they share and has to fit the text searched for.
        doc.FindAllText("cat", false, doc.Highlights);
        doc.HighlightLength = 3;
        doc.SelStart = c.selStart;
        doc.SelEnd = c.selEnd;
        doc.Printing = c.printing;
        gfx::HeadlessCanvas target({620, 200});
        gfx::RecordingCanvas canvas(target);
        doc.Paint(canvas, {0, 0, 620, 200}, 8, 8, 2000);
        std::vector<std::string> marked;
        std::string all;
        for (const auto& e : canvas.list().entries()) {
            if (e.op != gfx::DisplayOp::Text) continue;
            // Gathered whatever the background, so text lost or repeated where a line is split at
            // a mark shows up below.
            all += e.text;
            if (e.textDraw.background == gfx::Rgb(255, 255, 0)) marked.push_back(e.text);
        }
        EXPECT_EQ(marked, c.marked) << "printing " << c.printing << " selection " << c.selStart;
        EXPECT_EQ(all, "a cat and a cat and a dog") << "every character drawn once";
    }
}

}  // namespace
