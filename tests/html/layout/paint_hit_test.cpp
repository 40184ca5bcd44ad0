// Painting (markers, selection, pre-formatted clipping, page cutting, controls) and the
// hit tests (links, image maps, caret, positions, search, selection text).
#include "test_document.h"

#include <gtest/gtest.h>

namespace {

using namespace qv::html;
using namespace qv::html::testing;
namespace gfx = qv::gfx;

const gfx::Rect kScreen{0, 0, 400, 300};

// The clip is in canvas coordinates. preClip is the width at which pre-formatted text is cut off;
// the default of 2000 is wider than the canvases used here, so it hides nothing unless a test
// passes a smaller one.
void PaintAll(TestDocument& t, Painted& p, gfx::Rect clip = kScreen, int preClip = 2000) {
    t.doc.Paint(p.canvas, clip, 0, 0, preClip);
}

TEST(Markers, TextOfNumberedItems) {
    struct Case {
        char style;
        int number;
        const char* text;
    };
    // Each style has its own upper limit: Roman numerals stop at 20, so 25 still gives "XX.", and
    // letters stop at 26, so 27 gives "Z.". Digits are cut to seven characters, which drops the
    // eighth digit and the full stop of 12345678. An unknown style such as 'x' falls back to
    // digits.
    const Case cases[] = {
        {'i', 4, "iv."},
        {'I', 25, "XX."},
        {'i', 20, "xx."},
        {'A', 27, "Z."},
        {'a', 1, "a."},
        {'1', 12, "12."},
        {'1', 12345678, "1234567"},
        {'x', 3, "3."},
        // Letters and numerals start at 1: numbers below are digits in every style.
        {'I', 0, "0."},
        {'i', -2, "-2."},
        {'A', 0, "0."},
        {'a', -7, "-7."},
    };
    for (const auto& c : cases) EXPECT_EQ(ListMarkerText(c.style, c.number), c.text) << c.style << c.number;
}

TEST(Markers, NumbersStandRightAlignedFivePixelsLeftOfTheItem) {
    TestDocument t;
    ModelBuilder b(t.doc);
    b.OpenList('i', 4).Item().Text("four").CloseList();
    b.Finish();
    t.Layout(400);
    Painted p({400, 300});
    PaintAll(t, p);
    auto texts = p.Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]->text, "iv.");
    // The item is indented by 35, the gap takes 5 and the three characters of "iv." take 30, so
    // the marker starts at 0.
    EXPECT_EQ(texts[0]->points[0].x, 35 - 5 - 30);
    // On the line's baseline: text top 0, height 19, descent 4.
    EXPECT_EQ(texts[0]->points[0].y, 15);
    EXPECT_EQ(texts[1]->points[0], (gfx::Point{35, 15}));
}

TEST(Markers, BulletsByBackgroundLevelAndPlainLists) {
    struct Case {
        const char* name;
        gfx::Color background;
        int level;
        bool plain;
        int ellipses;
        bool filled;
        gfx::Color color;
    };
    // The colour depends on both background and list level, and level 4 on white is navy again
    // like level 1. A background outside the known ones, here yellow, gets a black outline with no
    // fill.
    const Case cases[] = {
        {"level 1 on white", gfx::colors::White, 1, false, 1, true, gfx::colors::Navy},
        {"level 3 on silver", gfx::colors::Silver, 3, false, 1, true, gfx::colors::Red},
        {"level 2 on button face", gfx::colors::ButtonFace, 2, false, 1, true, gfx::colors::Maroon},
        {"level 4 on white", gfx::colors::White, 4, false, 1, true, gfx::colors::Navy},
        {"level 1 on yellow", gfx::Rgb(255, 255, 0), 1, false, 1, false, gfx::colors::Black},
        {"plain list", gfx::colors::White, 1, true, 0, false, 0},
    };
    for (const auto& c : cases) {
        TestDocument t;
        t.doc.SetBackground(c.background);
        ModelBuilder b(t.doc);
        // The outer lists are opened without items, so only the innermost one has a bullet to draw
        // and the count stays at one.
        for (int l = 1; l < c.level; ++l) b.OpenList('*');
        b.OpenList('*', 1, c.plain).Item().Text("item");
        b.Finish();
        t.Layout(400);
        Painted p({400, 300});
        PaintAll(t, p);
        auto ellipses = p.Of(gfx::DisplayOp::Ellipse);
        ASSERT_EQ(static_cast<int>(ellipses.size()), c.ellipses) << c.name;
        if (ellipses.empty()) continue;
        const auto& e = *ellipses[0];
        // Each level indents by 35. At level 3 the item starts at 105, so its bullet spans x 95 to
        // 100 and y 8 to 13.
        int mx = c.level * 35;
        // Centred on the text cell: 19 - 19 div 2 = 10.
        EXPECT_EQ(e.rect, (gfx::Rect{mx - 10, 10 - 2, mx - 5, 10 + 3})) << c.name;
        EXPECT_EQ(!e.brush.clear, c.filled) << c.name;
        EXPECT_EQ(e.pen.color, c.color) << c.name;
    }
}

TEST(Selection, TheSelectedStretchIsPaintedInInverseVideo) {
    for (bool printing : {false, true}) {
        TestDocument t;
        ModelBuilder b(t.doc);
        b.Text("abcdefgh");
        b.Finish();
        t.Layout(400);
        // The selection is half open: 2 to 5 covers "cde" and leaves out position 5. The line is
        // therefore painted in three pieces, starting at x 0, 20 and 50.
        t.doc.SelStart = 2;
        t.doc.SelEnd = 5;
        t.doc.Printing = printing;
        Painted p({400, 300});
        PaintAll(t, p);
        auto texts = p.Texts();
        // A printed page ignores the selection, so the line stays in one piece without a
        // background.
        if (printing) {
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_FALSE(texts[0]->textDraw.background.has_value());
            continue;
        }
        ASSERT_EQ(texts.size(), 3u);
        EXPECT_EQ(texts[0]->text, "ab");
        EXPECT_EQ(texts[1]->text, "cde");
        EXPECT_EQ(texts[2]->text, "fgh");
        EXPECT_EQ(texts[1]->points[0].x, 20);
        EXPECT_EQ(texts[2]->points[0].x, 50);
        EXPECT_FALSE(texts[0]->textDraw.background.has_value());
        ASSERT_TRUE(texts[1]->textDraw.background.has_value());
        // Inverse video draws the selected characters in the document's background colour, over a
        // background of their own.
        EXPECT_EQ(texts[1]->textDraw.color, t.doc.Background);
        EXPECT_FALSE(texts[2]->textDraw.background.has_value());
    }
}

TEST(Preformatted, TextIsClippedToThePreformattedWidth) {
    TestDocument t;
    ModelBuilder b(t.doc);
    // Sixty characters are 600 pixels wide, yet they stay on one line although the layout width is
    // 100: pre-formatted text does not wrap. The paint below cuts it at 120, well inside the
    // 400-pixel clip.
    b.Pre({std::string(60, 'p')});
    b.Finish();
    t.Layout(100);
    Painted p({400, 300});
    PaintAll(t, p, kScreen, 120);
    auto texts = p.Texts();
    ASSERT_EQ(texts.size(), 1u);
    ASSERT_TRUE(texts[0]->textDraw.clip.has_value());
    EXPECT_EQ(*texts[0]->textDraw.clip, (gfx::Rect{0, 0, 120, 19}));
}

TEST(PageCutting, LinesThatCrossThePageBottomMoveToTheNextPage) {
    struct Case {
        const char* name;
        gfx::Rect clip;
        int painted;
        int pageBottom;
    };
    // Three lines at 0, 19 and 38 (19 high); pages of 50 pixels.
    const Case cases[] = {
        {"third line crosses", {0, 0, 400, 50}, 2, 38},
        {"everything fits", {0, 0, 400, 60}, 3, 60},
        {"second page starts at the cut", {0, 38, 400, 88}, 1, 88},
    };
    for (const auto& c : cases) {
        TestDocument t;
        ModelBuilder b(t.doc);
        b.Text("aaaa bbbb cccc");
        b.Finish();
        // A width of 50 holds five characters, so each four-letter word gets a line of its own.
        t.Layout(50);
        ASSERT_EQ(t.Section(0).Lines.size(), 3u);
        t.doc.Printing = true;
        Painted p({400, 300});
        PaintAll(t, p, c.clip);
        EXPECT_EQ(static_cast<int>(p.Texts().size()), c.painted) << c.name;
        EXPECT_EQ(t.doc.PageBottom, c.pageBottom) << c.name;
    }
}

TEST(PageCutting, ALineTallerThanThePageIsPaintedAnyway) {
    TestDocument t;
    ModelBuilder b(t.doc);
    b.Text("a");
    // The image makes the line at least 100 high, twice the page. Such a line would cross the
    // bottom of every page, so moving it on would never place it; it is painted where it stands
    // and the page keeps its full 50.
    b.Image(20, 100);
    b.Finish();
    t.Layout(400);
    t.doc.Printing = true;
    Painted p({400, 300});
    PaintAll(t, p, {0, 0, 400, 50});
    EXPECT_EQ(p.Texts().size(), 1u);
    EXPECT_EQ(t.doc.PageBottom, 50);
}

TEST(PageCutting, PageMarkersBreakUnlessAtThePageTop) {
    struct Case {
        int clipTop;
        int pageBottom;
    };
    // The marker stands at y 19, below a one-line block.
    const Case cases[] = {{0, 19}, {13, 19}, {14, 63}, {16, 65}};
    for (const auto& c : cases) {
        TestDocument t;
        ModelBuilder b(t.doc);
        b.Text("a").PageBreak().Text("b");
        b.Finish();
        t.Layout(400);
        t.doc.Printing = true;
        Painted p({400, 300});
        PaintAll(t, p, {0, c.clipTop, 400, c.clipTop + 49});
        EXPECT_EQ(t.doc.PageBottom, c.pageBottom) << c.clipTop;
    }
}

TEST(PageCutting, TheDocumentEndsWhereNoLineIsLeft) {
    TestDocument t;
    ModelBuilder b(t.doc);
    b.Text("aaaa bbbb cccc");
    b.Finish();
    t.Layout(50);
    int top = 0;
    std::size_t index = 0;
    // The last line covers y 38 to 56, so 40 answers its top, while 57 is just past it and answers
    // null. A null answer is how the end of the document shows.
    ASSERT_NE(t.doc.LineTopAt(40, top, index), nullptr);
    EXPECT_EQ(top, 38);
    EXPECT_EQ(t.doc.LineTopAt(57, top, index), nullptr);
}

TEST(Controls, ShownWherePaintedAndHiddenAfterAScroll) {
    TestDocument t;
    ModelBuilder b(t.doc);
    b.Text("ab");
    BoxControl& control = b.Control(40, 30);
    b.Finish();
    t.Layout(400);
    // The control stands on the text bottom: the line grows by 30 - 19 above the text.
    EXPECT_EQ(t.Section(0).Lines[0].GapAbove, 11);
    // Layout has sized the control once, before any paint.
    EXPECT_EQ(control.Sized, 1);
    Painted p({400, 300});
    PaintAll(t, p);
    EXPECT_TRUE(control.Visible);
    EXPECT_EQ(control.ShownAt, (gfx::Point{20, 0}));
    // The line is only 30 high, so at scroll 200 it lies wholly above the clip and the control
    // must no longer show at its old place.
    t.doc.ScrollTo(200);
    PaintAll(t, p);
    EXPECT_FALSE(control.Visible);
}

// A document already laid out and painted, because the hit tests take a line's X from the last
// paint. The canvas may go away with the constructor: what the tests need is recorded in the
// document. "plain " takes x 0 to 59, "linked" 60 to 119, and " tail" follows.
struct LinkDoc : TestDocument {
    LinkDoc() {
        ModelBuilder b(doc);
        b.Text("plain ").Link("http://host/page", "frame").Text("linked").EndLink().Text(" tail");
        b.Paragraph();
        b.Link("map.cgi");
        image = &b.Image(40, 40);
        image->ServerMap = true;
        b.EndLink();
        b.Finish();
        Layout(400);
        Painted p({400, 300});
        doc.Paint(p.canvas, kScreen, 0, 0, 2000);
    }
    BoxImage* image = nullptr;
};

TEST(HitTests, LinksUnderPoints) {
    LinkDoc t;
    const int mapTop = t.doc[2].TopY;
    struct Case {
        const char* name;
        int x, y;
        const char* url;  // null: no link
    };
    // A server map adds the point to its URL, counted from inside the 1-pixel frame: x 11 and y
    // mapTop + 21 give "10,20". On the frame itself there is no such point, so the bare URL is
    // answered. With the frame the image is 42 wide, which leaves x 50 outside the link.
    const Case cases[] = {
        {"on the link text", 65, 5, "http://host/page"},
        {"first character of the link", 60, 18, "http://host/page"},
        {"before the link", 55, 5, nullptr},
        {"after the link", 125, 5, nullptr},
        {"right of the line", 300, 5, nullptr},
        {"on the server map", 1 + 10, mapTop + 1 + 20, "map.cgi?10,20"},
        {"right of the map", 50, mapTop + 10, nullptr},
        {"on the map frame: still inside the link", 0, mapTop, "map.cgi"},
        {"below everything", 10, 1000, nullptr},
    };
    for (const auto& c : cases) {
        // A fresh hit for each case keeps an earlier link from passing for this one's answer.
        LinkHit hit;
        bool found = t.doc.LinkAt(t.metrics, c.x, c.y, hit);
        EXPECT_EQ(found, c.url != nullptr) << c.name;
        if (c.url && found) {
            ASSERT_TRUE(hit.Link.has_value()) << c.name;
            EXPECT_EQ(hit.Link->Url, c.url) << c.name;
        }
    }
    LinkHit hit;
    ASSERT_TRUE(t.doc.LinkAt(t.metrics, 65, 5, hit));
    EXPECT_EQ(hit.Link->Target, "frame");
}

TEST(HitTests, CaretSnapsToTheNearerCharacterBoundary) {
    TestDocument t;
    ModelBuilder b(t.doc);
    b.Text("abcdef");
    b.Finish();
    t.Layout(400);
    Painted p({400, 300});
    PaintAll(t, p);
    struct Case {
        int x, y;
        int pos;
        int caretX;
    };
    // Each character is 10 wide, so "c" spans 20 to 30 with its middle at 25. The line covers y 0
    // to 18, so 19 is already below the block and answers -1; the caret is then not looked at.
    const Case cases[] = {
        {27, 5, 3, 30},                    // 2 pixels right of the middle of "c": after it
        {24, 5, 2, 20},                    // 1 pixel left of the middle: before it
        {0, 5, 0, 0},    {500, 5, 6, 60},  // right of the line: its end
        {10, 19, -1, 0},                   // below the block
    };
    for (const auto& c : cases) {
        CaretInfo caret;
        EXPECT_EQ(t.doc.PositionAt(t.metrics, c.x, c.y, caret), c.pos) << c.x;
        if (c.pos >= 0) {
            EXPECT_EQ(caret.X, c.caretX) << c.x;
            EXPECT_EQ(caret.Height, 19);
            // The text stands in no table, so the caret's cell is the document itself.
            EXPECT_EQ(caret.Cell, &t.doc);
        }
    }
}

// Hit tests take a line's X from the block's last paint: every line of a painted block,
// also the lines outside the clip, answers the paint's X plus its own left; a block the
// clip missed, or one laid out again since, answers 0.
TEST(HitTests, LinesAnswerWhereTheLastPaintPutThem) {
    TestDocument t;
    ModelBuilder b(t.doc);
    b.Paragraph(2).Text("aaaa bbbb cccc dddd eeee ffff");
    b.Paragraph().Text("below");
    b.Finish();
    std::vector<const TSection*> blocks;
    // The document also holds sections that are not text blocks, such as paragraph gaps; the cast
    // picks out the blocks that have lines.
    for (const auto& s : t.doc)
        if (auto* block = dynamic_cast<const TSection*>(s.get())) blocks.push_back(block);
    ASSERT_EQ(blocks.size(), 2u);
    const TSection& centred = *blocks[0];
    const TSection& below = *blocks[1];
    t.Layout(100);
    ASSERT_GE(centred.Lines.size(), 3u);
    auto xs = [](const TSection& block) {
        std::vector<int> out;
        for (const LineRec& line : block.Lines) out.push_back(block.PaintedX(line));
        return out;
    };
    EXPECT_EQ(xs(centred), std::vector<int>(centred.Lines.size(), 0));
    Painted p({400, 300});
    // An X other than 0 tells a painted line from one never painted, which answers 0.
    const int x = 8;
    // Only the first line lies inside the clip; the second block lies below it.
    const int top = centred.TopY;
    t.doc.Paint(p.canvas, {0, top, 400, top + 5}, 0, x, 2000);
    // The expected list covers all lines of the centred block, including those below the 5-pixel
    // clip, because one paint places the whole block.
    std::vector<int> expected;
    for (const LineRec& line : centred.Lines) expected.push_back(x + line.LineLeft);
    EXPECT_EQ(xs(centred), expected);
    EXPECT_GT(centred.Lines[0].LineLeft, 0);  // centred: the paint X alone would not do
    EXPECT_EQ(xs(below), std::vector<int>(below.Lines.size(), 0));
    // A point left of a painted line's start takes the line's first position, no caret X.
    CaretInfo caret;
    EXPECT_EQ(t.doc.PositionAt(t.metrics, x + centred.Lines[0].LineLeft - 1, top + 5, caret), centred.FirstPos);
    EXPECT_FALSE(caret.XSet);
    // Even a layout at the same width forgets the painted X; the answers are 0 until the next
    // paint.
    t.Layout(100);
    EXPECT_EQ(xs(centred), std::vector<int>(centred.Lines.size(), 0));
}

TEST(HitTests, PositionsMapBackToPoints) {
    TestDocument t;
    ModelBuilder b(t.doc);
    b.Text("aaaa bbbb").Paragraph().Text("cc");
    b.Finish();
    t.Layout(50);
    struct Case {
        int pos;
        bool found;
        gfx::Point at;
    };
    // The first block holds positions 0 to 8 in two lines, so "cc" starts at 9, below two lines of
    // 19 and a paragraph gap of 14. Position 11, behind the last character, has no point, and
    // neither does -1.
    const Case cases[] = {
        {0, true, {0, 0}},       {2, true, {20, 0}},
        {5, true, {0, 19}},       // the end of a line is the start of the next
        {9, true, {0, 38 + 14}},  // the end of a block is the start of the next block
        {10, true, {10, 52}},    {11, false, {}},
        {-1, false, {}},
    };
    for (const auto& c : cases) {
        gfx::Point at;
        EXPECT_EQ(t.doc.PositionToPoint(t.metrics, c.pos, at), c.found) << c.pos;
        if (c.found) {
            EXPECT_EQ(at, c.at) << c.pos;
        }
    }
}

TEST(HitTests, FindText) {
    TestDocument t;
    ModelBuilder b(t.doc);
    b.Text("xx ABC yy").Paragraph().Text("aBc ab").Paragraph().Text("c and a");
    b.Image(10, 10);
    b.Text("bc");
    b.Finish();
    t.Layout(400);
    struct Case {
        const char* text;
        int start;
        bool matchCase;
        int found;
    };
    // The blocks start at positions 0, 9 and 15. A search includes its start position, so "yy" at
    // 7 is found from 7 but not from 8. From 10, "ab" followed by the next paragraph's "c" looks
    // like a match but does not count.
    const Case cases[] = {
        {"abc", 0, false, 3},   {"abc", 4, false, 9},   {"abc", 0, true, -1},
        {"ABC", 0, true, 3},    {"ab c", 0, false, -1},  // split between two paragraphs
        {"abc", 10, false, -1},                          // not across an image either
        {"", 0, false, -1},     {"yy", 8, false, -1},   {"yy", 7, false, 7},
    };
    for (const auto& c : cases) EXPECT_EQ(t.doc.FindText(c.start, c.text, c.matchCase), c.found) << c.text << c.start;
}

TEST(Selection, LengthCountsLineEndsGapsAndIndents) {
    TestDocument t;
    ModelBuilder b(t.doc);
    b.Text("abc").Paragraph().Text("de");
    b.OpenList('*').Item().Text("fg").CloseList();
    b.Finish();
    t.Layout(400);
    struct Case {
        int start, end;
        int length;
        const char* text;
    };
    // SelectionLength must agree with the text that SelectedText builds. For 0 to 5 that is "abc",
    // its line end, an empty line for the paragraph gap, then "de" and its line end: 11
    // characters. The list item adds three spaces of indent, "fg" and a line end, making 18. A
    // stretch inside a line gets no line end, and an empty or reversed selection gives nothing.
    const Case cases[] = {
        {0, 5, 3 + 2 + 2 + 2 + 2, "abc\r\n\r\nde\r\n"},
        {0, 7, 11 + 3 + 2 + 2, "abc\r\n\r\nde\r\n   fg\r\n"},
        {1, 2, 1, "b"},
        {3, 3, 0, ""},
        {4, 2, 0, ""},
    };
    for (const auto& c : cases) {
        t.doc.SelStart = c.start;
        t.doc.SelEnd = c.end;
        EXPECT_EQ(t.doc.SelectionLength(), c.length) << c.start << "-" << c.end;
        EXPECT_EQ(t.doc.SelectedText(), c.text) << c.start << "-" << c.end;
    }
}

TEST(Painting, ClipAndScrollDecideWhatIsDrawn) {
    TestDocument t;
    ModelBuilder b(t.doc);
    for (int i = 0; i < 50; ++i) b.Text("line " + std::to_string(i)).Break();
    b.Finish();
    t.Layout(400);
    t.doc.ScrollTo(19 * 10);
    Painted p({400, 300});
    PaintAll(t, p, {0, 0, 400, 38});
    auto texts = p.Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]->text, "line 10");
    EXPECT_EQ(texts[0]->points[0].y, 15);
    EXPECT_EQ(texts[1]->text, "line 11");
}

// A screen paint starts at the first section that can reach the clip. Floats hang below
// the block that holds them, a table and a rule have their own ways to tell whether they
// show: at every scroll position and for a strip as well as a screen, what is drawn must
// be what a walk of every section draws (the fonts' refresh makes the next paint walk).
TEST(Painting, AScreenDrawsWhatAWalkOfEverySectionDraws) {
    TestDocument t;
    ModelBuilder b(t.doc);
    b.Text("float holder");
    // The float is 120 high while its holder's text line is 19, so it can still show when that
    // line has long been scrolled away.
    b.Image(30, 120, ImagePlacement::Left);
    b.Paragraph();
    for (int i = 0; i < 6; ++i) b.Text("beside the float " + std::to_string(i)).Break();
    b.Rule();
    b.Table(Attrs({{attrBorder, "1"}}));
    for (int r = 0; r < 4; ++r) b.Row().Cell().Text("cell " + std::to_string(r));
    b.EndTable();
    b.Text("after the table");
    b.Image(20, 60, ImagePlacement::Right);
    b.Paragraph();
    for (int i = 0; i < 12; ++i) b.Text("tail " + std::to_string(i)).Break();
    b.Finish();
    t.doc.RefreshFonts();  // it gives the runs their palette colours: both paints have them
    const int height = t.Layout(300);
    ASSERT_GT(height, 300);
    int shown = 0;
    for (const gfx::Rect clip : {gfx::Rect{0, 0, 300, 80}, gfx::Rect{0, 50, 300, 65}}) {
        // Steps of 7 do not divide the line height of 19, so the clip edges fall at varying places
        // within the lines.
        for (int scroll = 0; scroll < height; scroll += 7) {
            // The order matters: the layout starts each round afresh, the first paint must come
            // before RefreshFonts, and the second after it. A refresh ahead of both would make
            // both walk, and the comparison would prove nothing.
            t.Layout(300);
            t.doc.ScrollY = scroll;
            Painted fromReach({300, 200});
            const int bottom = t.doc.Paint(fromReach.canvas, clip, 0, 0, 2000);
            t.doc.RefreshFonts();
            Painted walked({300, 200});
            EXPECT_EQ(t.doc.Paint(walked.canvas, clip, 0, 0, 2000), bottom) << scroll;
            EXPECT_EQ(fromReach.canvas.dump(), walked.canvas.dump())
                << "scroll " << scroll << " clip top " << clip.top;
            if (!fromReach.Texts().empty()) ++shown;
        }
    }
    EXPECT_GT(shown, 20);  // the comparisons were of something drawn
}

TEST(Painting, RulesAreEtchedOrFilled) {
    TestDocument t;
    ModelBuilder b(t.doc);
    b.Rule();
    b.Rule(Attrs({{attrColor, "red"}, {attrWidth, "50%"}, {attrSize, "4"}}));
    b.Finish();
    t.Layout(200);
    Painted p({400, 300});
    PaintAll(t, p);
    auto lines = p.Of(gfx::DisplayOp::Polyline);
    // One etched rule makes two polylines; the first runs up the left end and along the top. The
    // second rule, given a colour, adds none and is a single filled rectangle instead.
    ASSERT_EQ(lines.size(), 2u);
    // Full width less 10 on each side; centred in the 20-pixel block.
    EXPECT_EQ(lines[0]->points, (std::vector<gfx::Point>{{10, 11}, {10, 9}, {190, 9}}));
    auto fills = p.Of(gfx::DisplayOp::FillRect);
    ASSERT_EQ(fills.size(), 1u);
    // Half of 200 is 100, centred from 50 to 150. The block starts at 20, below the first rule's,
    // and a size of 4 gives y 29 to 33.
    EXPECT_EQ(fills[0]->rect, (gfx::Rect{50, 20 + 9, 150, 20 + 13}));
}

}  // namespace

namespace {

using namespace qv::html;
using namespace qv::html::testing;
namespace gfx = qv::gfx;

TEST(Painting, TheSharedPaletteIsSelectedAndPutBack) {
    TestDocument t;
    ModelBuilder b(t.doc);
    b.Text("text");
    b.Finish();
    t.Layout(200);
    gfx::Palette palette{{gfx::colors::Red, gfx::colors::Navy}};
    t.doc.SharedPalette = &palette;
    Painted p({200, 100});
    t.doc.Paint(p.canvas, {0, 0, 200, 100}, 0, 0, 2000);
    auto selects = p.Of(gfx::DisplayOp::SelectPalette);
    // One paint selects twice: the shared palette before drawing, then whatever the canvas had
    // before. The second entry must be there even when that was no palette, or the shared one
    // would stay selected on the target.
    ASSERT_EQ(selects.size(), 2u);
    ASSERT_TRUE(selects[0]->palette);
    EXPECT_EQ(selects[0]->palette->entries, palette.entries);
    EXPECT_FALSE(selects[1]->palette);  // the canvas had none before
    EXPECT_EQ(p.target.palette(), nullptr);
}

}  // namespace
