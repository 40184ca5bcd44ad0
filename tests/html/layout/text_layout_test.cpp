// Text blocks: building, line breaking, alignment, floats, list levels, pre-formatted
// text, fixed heights, clearing and the print copy. Headless metrics with a fixed-pitch
// face: every character is 10 pixels wide and a line is 19 pixels high.
#include "html/layout/tables.h"
#include "test_document.h"

#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

namespace {

using namespace qv::html;
using namespace qv::html::testing;
namespace gfx = qv::gfx;

// Whether `p` is the room the arena hands out next for `bytes`: a block given back goes onto
// the free list of its size, so the next request of that size finds it there.
bool NextRoomIs(BlockArena& arena, const void* p, std::size_t bytes) {
    // The probe block is given straight back, so a check that succeeds leaves the free list as it
    // found it and the next check is not shifted. `p` is compared and never read, because its
    // block is already gone by the time of the call.
    void* next = arena.Allocate(bytes);
    arena.Free(next, bytes);
    return next == p;
}

// Two documents are used so that the arena a clone lives in can be told from its original's. The
// checks run in pairs: note the address, destroy the object, then ask that object's arena for the
// same number of bytes.
TEST(TextBuilding, BlocksAndSlotsLiveInTheirDocumentsArenaAndGiveItBack) {
    TestDocument t, other;
    const TMyFont font = t.doc.BaseFont();
    struct Kind {
        std::function<std::unique_ptr<TSection>(TSectionList&)> make;
        std::size_t bytes;  // the size of the kind itself: a list item is larger than a paragraph
    };
    // Each maker returns its block through a TSection pointer, while the size beside it is taken
    // from the concrete class. A kind that reported its base's size would fail the comparison
    // below.
    const Kind kinds[] = {
        {[&](TSectionList& d) { return MakeBlock<TSection>(d, 0, 1, nullptr, font); }, sizeof(TSection)},
        {[&](TSectionList& d) { return MakeBlock<TPreFormated>(d, 0, 1, nullptr, font); }, sizeof(TPreFormated)},
        {[&](TSectionList& d) { return MakeBlock<TUListItem>(d, 1, nullptr, font); }, sizeof(TUListItem)},
        {[&](TSectionList& d) { return MakeBlock<TDListItem>(d, 1, nullptr, font); }, sizeof(TDListItem)},
        {[&](TSectionList& d) { return MakeBlock<TOListItem>(d, 1, nullptr, font, 'i', 4); }, sizeof(TOListItem)},
    };
    BlockArena& arena = t.doc.FontTable.Blocks();
    for (std::size_t k = 0; k < std::size(kinds); ++k) {
        std::unique_ptr<TSection> block = kinds[k].make(t.doc);
        block->AddText("some text");
        const std::size_t bytes = block->ArenaBytes();
        // The size has to be the concrete kind's, as it is what the room is asked for by in
        // NextRoomIs; a wrong size would look on another free list.
        EXPECT_EQ(bytes, kinds[k].bytes) << k;

        // A print copy's block lives in the copy's arena, and goes back there.
        std::unique_ptr<TSectionBase> copy = block->Clone(other.doc);
        EXPECT_EQ(copy->ArenaBytes(), bytes) << k;
        // typeid on a reference to a polymorphic object gives its dynamic type, so a clone cut
        // down to a plain TSection would be caught here.
        const TSectionBase& copied = *copy;
        const TSectionBase& original = *block;
        EXPECT_EQ(typeid(copied), typeid(original)) << k;
        // The address must be taken before reset(), which leaves the pointer null.
        const void* copyAt = copy.get();
        copy.reset();
        EXPECT_TRUE(NextRoomIs(other.doc.FontTable.Blocks(), copyAt, bytes)) << k;

        // The copy went first, into the other document's arena, so the original's room must still
        // come back to its own.
        const void* at = block.get();
        block.reset();
        EXPECT_TRUE(NextRoomIs(arena, at, bytes)) << k;
    }

    // A block made with new is on the heap and goes back there (the sanitizers' builds
    // catch a heap block given to the arena or the other way round).
    auto heap = std::make_unique<TSection>(t.doc, 0, 1, nullptr, font);
    // Zero is how a block says that it has no room in an arena.
    EXPECT_EQ(heap->ArenaBytes(), 0u);
    heap->AddText("heap");
    std::unique_ptr<TSectionBase> heapCopy = heap->Clone(t.doc);
    EXPECT_EQ(heapCopy->ArenaBytes(), sizeof(TSection));  // copies are made in the arena
    heap.reset();
    heapCopy.reset();

    // Slots: a real one in its document's arena, span slots on the heap; a clone of a real
    // slot in the arena of the document it is cloned into.
    std::unique_ptr<TCellObj> slot = TCellObj::Make(t.doc, TAttributeList{}, 1);
    ASSERT_TRUE(slot->Real());
    EXPECT_EQ(slot->VAlign, 1);
    // The slot gets one block, so that the clone has contents to copy and its count of 1 below
    // means something.
    slot->Cell->Add(MakeBlock<TSection>(t.doc, 0, 1, nullptr, font));
    std::unique_ptr<TCellObj> slotCopy = slot->Clone(other.doc);
    ASSERT_TRUE(slotCopy->Real());
    // The cloned cell has to name the new document as its list; a pointer left at the old one
    // would tie the copy to the original's lifetime.
    EXPECT_EQ(slotCopy->Cell->DocList, &other.doc);
    EXPECT_EQ(slotCopy->Cell->Count(), 1u);
    const void* slotCopyAt = slotCopy.get();
    slotCopy.reset();
    EXPECT_TRUE(NextRoomIs(other.doc.FontTable.Blocks(), slotCopyAt, sizeof(TCellObj)));
    const void* slotAt = slot.get();
    slot.reset();
    EXPECT_TRUE(NextRoomIs(arena, slotAt, sizeof(TCellObj)));
    // A span slot has no contents of its own, so Real() is false. Its clone must stay that way and
    // carry the row span of 2 along.
    auto span = std::make_unique<TCellObj>(0, 2);
    std::unique_ptr<TCellObj> spanCopy = span->Clone(other.doc);
    EXPECT_FALSE(spanCopy->Real());
    EXPECT_EQ(spanCopy->RowSpan, 2);
}

// The table's count is followed through building, cloning and destruction. Plain text must add
// nothing to it, while a block with an image or with several line starts adds one entry.
TEST(TextBuilding, ImagesAndLineStartsAreKeptInTheDocumentsTableOnlyForBlocksThatHaveThem) {
    TestDocument t, other;
    const TMyFont font = t.doc.BaseFont();
    const BlockObjectTable& table = t.doc.ObjectTable;

    auto plain = MakeBlock<TSection>(t.doc, 0, 1, nullptr, font);
    plain->AddText("only text");
    plain->FinishBuilding();
    EXPECT_EQ(table.Count(), 0u);
    // A block without an entry still answers questions about images: the list is empty and the
    // lookup gives null, so callers need no check beforehand.
    EXPECT_TRUE(plain->Images().Empty());
    EXPECT_EQ(plain->ImageAt(0), nullptr);

    auto pictured = MakeBlock<TSection>(t.doc, 0, 1, nullptr, font);
    pictured->AddText("a");
    // The reference is kept to show that FinishBuilding leaves the image where it is: the lookup
    // below must give the same address.
    InlineImage& image = pictured->AddImage(std::make_unique<BoxImage>(20, 20, ImagePlacement::Bottom), &t.doc);
    pictured->AddText("b");
    pictured->FinishBuilding();
    EXPECT_EQ(table.Count(), 1u);
    ASSERT_EQ(pictured->Images().Count(), 1u);
    // The image takes one character of the text, between "a" at 0 and "b" at 2, and is therefore
    // found at position 1.
    EXPECT_EQ(pictured->ImageAt(1), &image);
    EXPECT_EQ(pictured->ImageAt(0), nullptr);

    // This block has no image; its second line start is what earns it an entry, which brings the
    // count to 2.
    auto pre = MakeBlock<TPreFormated>(t.doc, 0, 1, nullptr, font);
    pre->AddText("one");
    pre->StartLine();
    pre->AddText("two");
    pre->FinishBuilding();
    EXPECT_EQ(pre->LineCount(), 2);
    EXPECT_EQ(table.Count(), 2u);
    EXPECT_TRUE(pre->Images().Empty());

    // A print copy's block has its entry in the copy's table.
    std::unique_ptr<TSectionBase> copy = pictured->Clone(other.doc);
    EXPECT_EQ(other.doc.ObjectTable.Count(), 1u);
    EXPECT_EQ(table.Count(), 2u);
    const auto& copied = static_cast<const TSection&>(*copy);
    ASSERT_EQ(copied.Images().Count(), 1u);
    // The clone owns an image of its own at the same position: the address differs while the width
    // of 20 is carried over.
    EXPECT_NE(copied.ImageAt(1), &image);
    EXPECT_EQ(static_cast<const BoxImage*>(copied.ImageAt(1))->PicWidth, 20);

    // Every block erases its own entry as it goes (the sanitizers' builds catch an image
    // left behind).
    pictured.reset();
    // Destroying the original takes out one entry here, leaving that of `pre`, and does not touch
    // the copy's entry in the other table.
    EXPECT_EQ(table.Count(), 1u);
    EXPECT_EQ(other.doc.ObjectTable.Count(), 1u);
    copy.reset();
    EXPECT_EQ(other.doc.ObjectTable.Count(), 0u);
    pre.reset();
    // This block never had an entry, so its destruction must leave the table's count alone.
    plain.reset();
    EXPECT_EQ(table.Count(), 0u);
}

TEST(TextBuilding, LeadingSpacesAreDroppedWhereTheySeparateNothing) {
    struct Case {
        const char* name;
        std::vector<std::string> pieces;
        bool leftFloatFirst;
        bool pre;
        std::string expected;
    };
    // A leading space goes when the block is still empty, already ends in a space, or holds just a
    // left float. For example "one " and " two" join to "one two", but "one" and " two" keep the
    // space, since it is what parts the words. Pre-formatted text is exempt: " " and " a  b" give
    // all four spaces.
    const Case cases[] = {
        {"single space then text", {" ", "text"}, false, false, "text"},
        {"after a trailing space", {"one ", " two"}, false, false, "one two"},
        {"no space to drop", {"one", " two"}, false, false, "one two"},
        {"after a left float", {" after"}, true, false, "\4after"},
        {"pre keeps every space", {" ", " a  b"}, false, true, "  a  b"},
        {"empty pieces", {"", "x", ""}, false, false, "x"},
    };
    for (const auto& c : cases) {
        TestDocument t;
        std::unique_ptr<TSection> block = c.pre
                                              ? std::make_unique<TPreFormated>(t.doc, 0, 1, nullptr, t.doc.BaseFont())
                                              : std::make_unique<TSection>(t.doc, 0, 1, nullptr, t.doc.BaseFont());
        // The float has to come before the text: it puts its \4 byte into the block, and the space
        // that follows then stands at the start of the line.
        if (c.leftFloatFirst) block->AddImage(std::make_unique<BoxImage>(20, 20, ImagePlacement::Left), &t.doc);
        for (const auto& p : c.pieces) block->AddText(p);
        EXPECT_EQ(block->Text, c.expected) << c.name;
    }
}

TEST(TextBuilding, EmptyBlocksGetOneSpaceWhereTheyMustKeepTheirHeight) {
    TestDocument t;
    TSection block(t.doc, 0, 3, nullptr, t.doc.BaseFont());
    EXPECT_EQ(block.EnsureContent(), 3);
    EXPECT_EQ(block.Text, " ");
    // No EnsureContent call is made for this block, so the space found below was put in while the
    // empty block was added to the document.
    t.doc.Add(std::make_unique<TPreFormated>(t.doc, 0, 1, nullptr, t.doc.BaseFont()));
    EXPECT_EQ(t.Section(0).Text, " ");
    t.Layout(400);
    // The single space is enough to give the block one full line of height.
    EXPECT_EQ(t.Section(0).BlockHeight, t.LineHeight());
}

TEST(TextBuilding, LongBlocksKeepEveryCharacter) {
    TestDocument t;
    ModelBuilder b(t.doc);
    std::string word(40, 'w');
    std::string text;
    // This makes 2000 times 41, or 82,000 characters, which is more than a 16-bit position could
    // count.
    for (int i = 0; i < 2000; ++i) text += word + " ";
    b.Text(text);
    b.Finish();
    t.Layout(800);
    const TSection& s = t.Section(0);
    EXPECT_EQ(s.Length(), static_cast<int>(text.size()));
    // Each character has one position, the space at the very end included.
    EXPECT_EQ(s.PosCount, s.Length());
    // 41 characters per word and space, 80 per 800-pixel line: one word a line.
    EXPECT_EQ(s.Lines.size(), 2000u);
}

// Lines of a block of the given text laid out in a column of the given width.
TEST(LineBreaking, BreaksAtSpacesAndObjectsOnly) {
    struct Case {
        const char* name;
        int width;
        std::string text;
        std::vector<std::string> lines;
    };
    const std::string longWord(100, 'w');
    // A word moves down if it fits only without the space after it: at 70 pixels "aaa bbb" would
    // fit exactly, but with its space it needs 80, so the first line is "aaa ". A word too long
    // for the width is kept whole on a line of its own. The literals with \xA0 are split because a
    // hex escape takes in all the hex digits that follow it, and b and c are such digits.
    const Case cases[] = {
        {"fits", 200, "aaa bbb", {"aaa bbb"}},
        {"break keeps the spaces", 60, "aaa   bbb", {"aaa   ", "bbb"}},
        {"break before the last word", 70, "aaa bbb ccc", {"aaa ", "bbb ccc"}},
        {"overlong word stands alone", 50, longWord + " next word", {longWord + " ", "next ", "word"}},
        {"no break at a non-breaking space",
         50,
         "aa\xA0"
         "bb cc",
         {"aa\xA0"
          "bb ",
          "cc"}},
        {"an image byte without an image is a letter", 40, "aa\4bb cc", {"aa\4bb ", "cc"}},
        {"every line holds a character", 5, "ab", {"ab"}},
    };
    for (const auto& c : cases) {
        TestDocument t;
        ModelBuilder b(t.doc);
        b.Text(c.text);
        b.Finish();
        t.Layout(c.width);
        EXPECT_EQ(LineTexts(t.Section(0)), c.lines) << c.name;
    }
}

TEST(LineBreaking, ImagesAreBreakOpportunities) {
    TestDocument t;
    ModelBuilder b(t.doc);
    b.Text("aaa");
    b.Image(30, 10);
    b.Text("bbbbb");
    b.Finish();
    // "aaa" takes 30 pixels and the image 30 more, which is over 50. The second line comes to 80
    // pixels and still is not split, so the break falls before the image and not after it.
    t.Layout(50);
    // The image does not fit after "aaa": the line ends before it.
    EXPECT_EQ(LineTexts(t.Section(0)), (std::vector<std::string>{"aaa", "\4bbbbb"}));
}

TEST(Alignment, LineLeftByJustification) {
    struct Case {
        const char* name;
        int justification;
        std::string text;
        int width;
        int lineLeft;
    };
    // With 40 pixels of text in 200, centring leaves (200 - 40) / 2 = 80 and right alignment 200 -
    // 40 = 160. Text of 300 pixels would be centred at -50 and is held at 0, while right alignment
    // lets it run out to 200 - 300 = -100.
    const Case cases[] = {
        {"left", 1, "abcd", 200, 0},
        {"centre", 2, "abcd", 200, 80},
        {"centre ignores trailing spaces", 2, "abcd  ", 200, 80},
        {"right", 3, "abcd", 200, 160},
        {"centre wider than the room starts at the indent", 2, std::string(30, 'x'), 200, 0},
        {"right wider than the room starts left of the indent", 3, std::string(30, 'x'), 200, -100},
    };
    for (const auto& c : cases) {
        TestDocument t;
        ModelBuilder b(t.doc);
        b.Paragraph(c.justification).Text(c.text);
        b.Finish();
        t.Layout(c.width);
        // The text is in block 1, because Paragraph puts another block ahead of it.
        EXPECT_EQ(t.Section(1).Lines.at(0).LineLeft, c.lineLeft) << c.name;
    }
}

TEST(Floats, ALeadingFloatNarrowsItsOwnLineAndALaterOneTheNextLines) {
    // A float first: 40 + 5 side space taken from the first line on.
    {
        TestDocument t;
        ModelBuilder b(t.doc);
        b.Image(40, 60, ImagePlacement::Left);
        b.Text("aaaa bbbb cccc dddd");
        b.Finish();
        // Beside the float 145 - 45 = 100 pixels remain, exactly the ten characters of "aaaa bbbb
        // ".
        t.Layout(145);
        const TSection& s = t.Section(0);
        ASSERT_GE(s.Lines.size(), 2u);
        EXPECT_EQ(s.Lines[0].LineLeft, 45);
        // The second line starts 19 pixels down, still beside the 60-pixel float, so it is
        // indented as well.
        EXPECT_EQ(s.Lines[1].LineLeft, 45);
        // The float keeps its \4 byte in the line's text although it takes no room between the
        // letters.
        EXPECT_EQ(LineTexts(s)[0], "\4aaaa bbbb ");
        EXPECT_EQ(s.Images()[0].Image->FloatX, 0);
        // Two lines make 38 pixels, but the float hangs down to 60, and painting has to reach that
        // far.
        EXPECT_EQ(s.PaintHeight, 60);
    }
    // After text on the line: the first line keeps its width, the next ones are narrower.
    {
        TestDocument t;
        ModelBuilder b(t.doc);
        b.Text("aaaa ");
        b.Image(40, 60, ImagePlacement::Right);
        b.Text("bbbb cccc dddd eeee");
        b.Finish();
        t.Layout(145);
        const TSection& s = t.Section(0);
        // The line still has the full 145 pixels: "cccc" would end at 140, but with its space it
        // needs 150 and moves down.
        EXPECT_EQ(LineTexts(s)[0], "aaaa \4bbbb ");
        EXPECT_EQ(LineTexts(s)[1], "cccc dddd ");  // 145 - 45 leaves 100 pixels
        // A right float stands against the right edge, at 145 - 40 = 105, with its 5 pixels of
        // side space towards the text.
        EXPECT_EQ(s.Images()[0].Image->FloatX, 105);
        // A float met after text starts below that line, so the line's painted reach is its own 19
        // pixels plus the float's 60.
        EXPECT_EQ(s.Lines[0].PaintHeight, 60 + t.LineHeight());
    }
}

TEST(Floats, ClearedBlocksStartBelowTheFloats) {
    struct Case {
        const char* clear;
        int height;
    };
    // A 50-pixel left float beside a 19-pixel line: a block cleared below it drops 31.
    const Case cases[] = {{"all", 31}, {"LEFT", 31}, {"right", 0}, {"", 0}};
    for (const auto& c : cases) {
        TestDocument t;
        ModelBuilder b(t.doc);
        b.Image(30, 50, ImagePlacement::Left);
        b.Text("x");
        b.Break(c.clear);
        b.Finish();
        t.Layout(300);
        ASSERT_EQ(t.doc.Count(), 2u);
        EXPECT_EQ(t.doc[0].BlockHeight, 19) << c.clear;
        EXPECT_EQ(t.doc[1].BlockHeight, c.height) << c.clear;
        // The block after the break holds no text, so its height is purely the distance dropped.
        EXPECT_TRUE(t.Section(1).Lines.empty()) << c.clear;
    }
}

TEST(ListLevels, NestedLevelsIndentAndCloseAboveTheNextBlock) {
    TestDocument t;
    ModelBuilder b(t.doc);
    b.OpenList('*').Item().Text("one").OpenList('*').Item().Text("two").CloseList().CloseList();
    b.Text("after");
    b.Finish();
    t.Layout(400);
    // Each level adds 35 pixels, so the inner item starts at 70 and the text after both lists is
    // back at 0.
    EXPECT_EQ(t.Section(0).Lines[0].LineLeft, 35);
    EXPECT_EQ(t.Section(1).Lines[0].LineLeft, 70);
    const TSection& after = t.Section(2);
    EXPECT_EQ(after.Lines[0].LineLeft, 0);
    // Once both lists are closed, the indents left over must belong to level 0 and end on the row
    // just above the next block. One reaching further down would push "after" to the right.
    for (const auto& r : t.doc.Indents.LeftRecs()) {
        EXPECT_EQ(r.Level, 0);
        EXPECT_EQ(r.BottomY, after.TopY - 1);
    }
}

TEST(ListLevels, HostileDepthIsClampedToTheModelsLimit) {
    TestDocument t;
    // The item is made directly, without the builder, so the limit has to be kept by the item
    // itself. The indent is then worked out from the clamped level and not from 10000.
    TUListItem item(t.doc, 10000, nullptr, t.doc.BaseFont());
    EXPECT_EQ(item.NestLevel, kMaxNestingDepth);
    EXPECT_EQ(item.LevelIndent(), kMaxNestingDepth * 35);
}

TEST(Preformatted, NeverWrapsAndReportsItsWholeWidth) {
    TestDocument t;
    ModelBuilder b(t.doc);
    // The list is there for its 35-pixel indent, which must be counted in the reported width.
    b.OpenList('d');
    b.Pre({std::string(80, 'p'), "", "short line"});
    b.CloseList();
    b.Finish();
    // The widths lie on both sides of the 800-pixel line, so neither a narrow nor a wide column
    // may change the lines or the report.
    for (int width : {10, 100, 5000}) {
        int reported = 0;
        t.doc.LayoutDocument(t.metrics, 0, width, &reported);
        const TSection& pre = t.Section(0);
        // The empty line comes back as one space, which keeps its height.
        EXPECT_EQ(LineTexts(pre), (std::vector<std::string>{std::string(80, 'p'), " ", "short line"})) << width;
        EXPECT_EQ(reported, 800 + 35) << width;
    }
    int mn = 0, mx = 0;
    t.doc[0].WidthRange(t.metrics, mn, mx);
    // The upper end of the range is the longest line with its indent, 800 + 35. The lower end is
    // less, so the block does not insist on the full width.
    EXPECT_EQ(mx, 835);
    EXPECT_EQ(mn, 500);
}

TEST(Preformatted, LinesOfOneBlockActLikeBlocksOfTheirOwn) {
    TestDocument t;
    ModelBuilder b(t.doc);
    b.Pre({"abc", "cde"});
    b.Finish();
    t.Layout(400);
    // Line ends take no position of their own: the two lines of three characters give 6, not 8.
    EXPECT_EQ(t.doc.PosCount, 6);
    EXPECT_EQ(t.doc.FindText(0, "cc", true), -1);  // "abc" + "cde" would match across the line end
    EXPECT_EQ(t.doc.FindText(0, "cd", true), 3);
    t.doc.SelStart = 0;
    // The end is exclusive, just past the last character. The text copied still closes both lines
    // with \r\n, although those two characters have no positions.
    t.doc.SelEnd = 6;
    EXPECT_EQ(t.doc.SelectedText(), "abc\r\ncde\r\n");
}

TEST(FixedHeights, GapsAndRulesScaleWithTheFontSize) {
    struct Case {
        int fontSize;
        std::vector<int> heights;  // paragraph, H1..H6, rule of thickness 2, rule SIZE=6
    };
    // The gaps scale with the font size and are rounded, but a rule's thickness does not scale. At
    // size 10 a paragraph gives 14 * 10 / 12 = 11.67, so 12. A rule is 18 plus its thickness at
    // size 12, hence 20 and 24, and 15 plus its thickness at size 10, hence 17 and 21.
    const Case cases[] = {
        {12, {14, 16, 12, 10, 8, 6, 4, 20, 24}},
        {10, {12, 13, 10, 8, 7, 5, 3, 17, 21}},
    };
    for (const auto& c : cases) {
        TestDocument t;
        // The size is set before any block is made, because no layout runs in this test to correct
        // the heights afterwards.
        t.doc.FontSize = c.fontSize;
        t.doc.Add(std::make_unique<TParagraphSpace>(t.doc));
        for (int h = 1; h <= 6; ++h) t.doc.Add(std::make_unique<THeadingSpace>(t.doc, h));
        t.doc.Add(std::make_unique<THorzLine>(t.doc, TAttributeList{}));
        t.doc.Add(std::make_unique<THorzLine>(t.doc, Attrs({{attrSize, "6"}})));
        t.doc.Add(std::make_unique<TPage>(t.doc));
        std::vector<int> got;
        // The loop stops one short, leaving out the page break, whose height of 0 is checked on
        // its own.
        for (std::size_t i = 0; i + 1 < t.doc.Count(); ++i) got.push_back(t.doc[i].BlockHeight);
        EXPECT_EQ(got, c.heights) << c.fontSize;
        EXPECT_EQ(t.doc[t.doc.Count() - 1].BlockHeight, 0);
    }
}

TEST(Rules, AttributesGiveThicknessWidthAndColour) {
    struct Case {
        std::vector<std::pair<Symbol, std::string>> attrs;
        int thickness, width;
        bool percent, hasColor;
    };
    // A value out of range falls back to the default: size 21 gives 2 while 20 is taken, and a
    // negative width gives -1, which stands for no width set. "150%" loses its width too, yet
    // Percent stays true, so Percent must not be read as a sign that Width is usable.
    const Case cases[] = {
        {{}, 2, -1, false, false},
        {{{attrSize, "21"}}, 2, -1, false, false},
        {{{attrSize, "20"}, {attrWidth, "300"}}, 20, 300, false, false},
        {{{attrWidth, "50%"}}, 2, 50, true, false},
        {{{attrWidth, "150%"}}, 2, -1, true, false},
        {{{attrWidth, "-5"}}, 2, -1, false, false},
        {{{attrColor, "red"}}, 2, -1, false, true},
        {{{attrColor, "nonsense"}}, 2, -1, false, false},
    };
    for (const auto& c : cases) {
        TestDocument t;
        TAttributeList list;
        // atoi stops at the first character that is no digit, so "50%" is stored as 50 with the
        // full string beside it, and "red" is stored as 0.
        for (const auto& [k, v] : c.attrs) list.Add(k, v, std::atoi(v.c_str()));
        THorzLine rule(t.doc, list);
        EXPECT_EQ(rule.Thickness, c.thickness);
        EXPECT_EQ(rule.Width, c.width);
        EXPECT_EQ(rule.Percent, c.percent);
        EXPECT_EQ(rule.HasColor, c.hasColor);
    }
}

TEST(Positions, AreNumberedInDocumentOrderByEveryLayout) {
    TestDocument t;
    ModelBuilder b(t.doc);
    b.Text("abc").Paragraph().Text("de");
    b.Image(10, 10);
    b.Table().Row().Cell().Text("fg").Cell().Text("h").EndTable();
    b.Text("ij");
    b.Finish();
    t.Layout(400);
    std::string all;
    // Walking the positions one by one shows that there are no gaps and that CharAt reaches into
    // table cells.
    for (int p = 0; p < t.doc.PosCount; ++p) {
        char ch = 0;
        TSection* block = nullptr;
        ASSERT_TRUE(t.doc.CharAt(p, ch, block)) << p;
        all.push_back(ch);
    }
    // The image counts as one character, so the 5 before it and the 5 after it make 11 positions.
    EXPECT_EQ(all, "abcde\4fghij");
    t.Layout(30);  // positions are the same at any width
    EXPECT_EQ(t.doc.PosCount, 11);
}

TEST(PrintCopy, ClonesTheDocumentAndLaysOutTheSame) {
    TestDocument t;
    t.doc.SetBackground(gfx::Rgb(1, 2, 3));
    ModelBuilder b(t.doc);
    // The blocks end up as item 0, pre-formatted text 1, rule 2 and table 3, which is what the
    // indexes into the copy below rely on.
    b.OpenList('1', 3).Item().Text("first item text").CloseList();
    b.Pre({"pre line"});
    b.Rule(Attrs({{attrWidth, "50%"}}));
    b.Table(Attrs({{attrBgcolor, "yellow"}, {attrBorder, "1"}})).Row().Cell().Text("cell").EndTable();
    b.Finish();
    int h1 = t.Layout(120);
    TSectionList copy(t.doc, PrintCopyTag{});
    // The copy is laid out afresh with the same metrics and width, so equal heights mean that
    // nothing affecting size was lost in cloning.
    int h2 = copy.LayoutDocument(t.metrics, 0, 120);
    EXPECT_EQ(h1, h2);
    ASSERT_EQ(copy.Count(), t.doc.Count());
    EXPECT_EQ(copy.Background, t.doc.Background);
    EXPECT_EQ(dynamic_cast<TOListItem&>(copy[0]).ItemNumber, 3);
    EXPECT_EQ(LineTexts(dynamic_cast<TSection&>(copy[0])), LineTexts(t.Section(0)));
    auto& table = dynamic_cast<ThtmlTable&>(copy[3]);
    // The yellow of the table does not reach the copy's cells, whereas the document's own
    // background was carried over above.
    EXPECT_FALSE(table.Rows[0][0].Cell->HasBackground);
    EXPECT_EQ(table.ColWidths, dynamic_cast<ThtmlTable&>(t.doc[3]).ColWidths);
}

TEST(Clear, EmptiesTheDocument) {
    TestDocument t;
    ModelBuilder b(t.doc);
    b.Text("x");
    // The control fills the document's control list, and together with the text it gives the
    // selection below two positions to cover.
    b.Control(20, 10);
    b.Finish();
    t.doc.SetBackgroundBitmap("back.gif");
    t.doc.SelStart = 1;
    t.doc.SelEnd = 2;
    t.doc.Clear();
    EXPECT_TRUE(t.doc.Empty());
    EXPECT_TRUE(t.doc.ControlList.empty());
    EXPECT_TRUE(t.doc.FormList.Empty());
    EXPECT_TRUE(t.doc.BackgroundBitmapName.empty());
    EXPECT_EQ(t.doc.SelStart, 0);
    EXPECT_EQ(t.doc.SelEnd, 0);
    // A cleared document can still be laid out, and its height is 0.
    EXPECT_EQ(t.Layout(100), 0);
}

TEST(Fonts, ApplyFontsResizesEveryRunAndHeights) {
    TestDocument t;
    ModelBuilder b(t.doc);
    b.Text("abc").Paragraph().Text("def");
    b.Finish();
    t.doc.ApplyFonts("Courier New", "Courier New", gfx::colors::White, gfx::colors::Blue, gfx::colors::Black, 24);
    EXPECT_EQ(t.doc.FontSize, 24);
    // This is checked before the layout, so ApplyFonts must itself bring fixed heights up to date:
    // 14 at size 12 becomes 28 at 24. Line heights are checked after the layout below.
    EXPECT_EQ(t.doc[1].BlockHeight, 28);  // the paragraph gap follows the size
    t.Layout(400);
    // A block's run holds a key into the document's font table, so the new size is looked up
    // there.
    EXPECT_EQ(t.doc.FontTable.Run(t.Section(0).Fonts[0]).Font().Size(), 24);
    // The height is not simply 2 * 19 = 38, so it has to be measured anew at the new size.
    EXPECT_EQ(t.Section(0).Lines[0].TextHeight, 39);  // 19 at 12 points
}

TEST(TextBuilding, RunsStartOnlyWhereTheFontChanges) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> styles;  // a font change to each style, with text after each
        std::size_t runs;
    };
    // The text before the loop makes the first run in the plain style. Plain, bold, plain then
    // adds two more, for 3, and bold twice adds one, for 2.
    const Case cases[] = {
        {"same font again", {gfx::StyleNone, gfx::StyleNone, gfx::StyleNone}, 1},
        {"bold between", {gfx::StyleNone, gfx::StyleBold, gfx::StyleNone}, 3},
        {"bold twice", {gfx::StyleBold, gfx::StyleBold}, 2},
    };
    for (const auto& c : cases) {
        TestDocument t;
        ModelBuilder b(t.doc);
        b.Text("start ");
        for (auto style : c.styles) b.Font(t.doc.FontName, 12, style).Text("word ");
        // The count is read before Finish, while the block is still the builder's current one.
        EXPECT_EQ(b.Block().Fonts.Count(), c.runs) << c.name;
        b.Finish();
    }
    // A link run starts even in the same font.
    TestDocument t;
    ModelBuilder b(t.doc);
    b.Text("a ").Link("x.htm").Text("b").EndLink().Text(" c");
    // The link's end starts a run as well: "a ", "b" and " c" make three although the font never
    // changes.
    EXPECT_EQ(b.Block().Fonts.Count(), 3u);
}

TEST(Preformatted, CountedAndMeasuredWidthsAgree) {
    // A fixed-pitch and a proportional face are both tried, as a width reckoned from the number of
    // characters would hold for the first alone.
    for (const char* face : {"Courier New", "Times New Roman"}) {
        TestDocument t;
        t.doc.PreFontName = face;
        ModelBuilder b(t.doc);
        // The lines include an empty one and bytes outside plain ASCII letters, which must come
        // out the same whether counted or measured.
        b.Pre({"int main() { return 0; }", "", "\x01\x7f\xff wide line with W and i", "  }"});
        b.Finish();
        int reported = 0;
        t.doc.LayoutDocument(t.metrics, 0, 300, &reported);
        const TSection& pre = t.Section(0);
        int widest = 0;
        for (const auto& line : pre.Lines) {
            const TRun run = t.doc.FontTable.Run(pre.Fonts[0]);
            // The expected width is measured line by line with the font of the first run, which
            // serves the whole block, less the font's overhang.
            int w = t.metrics.textWidth(run.Realised(), pre.Text.substr(line.Start, line.Count)) - run.Overhang();
            widest = std::max(widest, w);
        }
        EXPECT_EQ(reported, widest) << face;
        EXPECT_EQ(pre.Lines.size(), 4u) << face;
    }
}

TEST(Rules, KeepTheIndentOfTheirLayoutWhenPaintedLater) {
    TestDocument t;
    ModelBuilder b(t.doc);
    b.OpenList('*').Item().Text("item");
    b.Rule();
    b.CloseList();
    // These blocks carry the layout well past the end of the list. A rule that asked for the
    // current indent while painting would get the outer one.
    for (int i = 0; i < 20; ++i) b.Text("after").Break();
    b.Finish();
    t.Layout(300);
    Painted p({400, 600});
    t.doc.Paint(p.canvas, {0, 0, 400, 600}, 0, 0, 2000);
    auto lines = p.Of(gfx::DisplayOp::Polyline);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->points[0].x, 35 + 10);  // the list's indent plus the rule's margin
    // The right end comes from the layout width of 300, not from the 400-pixel canvas.
    EXPECT_EQ(lines[0]->points[2].x, 300 - 10);
}

}  // namespace

namespace {

using namespace qv::html;
using namespace qv::html::testing;

TEST(ObjectLists, NoFurtherItemIsAnExplicitNone) {
    TestDocument t;
    ModelBuilder b(t.doc);
    // Far past any small sentinel: an image after 12,000 characters must still be found.
    b.Text(std::string(12000, 'a'));
    b.Image(20, 60);
    b.Text("tail");
    b.Finish();
    const TSection& s = t.Section(0);
    // The distance is counted from the position given: 12000 from the start, 0 at the image
    // itself, and none one step past it.
    EXPECT_EQ(s.Images().DistanceToNext(0), std::optional<int>(12000));
    EXPECT_EQ(s.Images().DistanceToNext(12000), std::optional<int>(0));
    EXPECT_EQ(s.Images().DistanceToNext(12001), std::nullopt);
    EXPECT_EQ(s.Controls().DistanceToNext(0), std::nullopt);
    t.Layout(400);
    // The overlong word stands alone; the image opens the next line and makes it taller.
    ASSERT_EQ(s.Lines.size(), 2u);
    EXPECT_EQ(s.Lines[1].Start, 12000);
    // Of the 19-pixel line, 4 lie below the baseline, so the text covers 15 of the image's 60
    // pixels and 45 are added above.
    EXPECT_EQ(s.Lines[1].GapAbove, 60 - (19 - 4));
}

TEST(Lines, TextFarIntoALongBlockKeepsItsExactPlace) {
    // Lines of plain text are kept in their smallest form only while their starts fit it:
    // a block of more than 65535 characters keeps every line exact past that.
    for (const int words : {100, 20000}) {
        TestDocument t;
        ModelBuilder b(t.doc);
        std::string text;
        for (int i = 0; i < words; ++i) text += "abcd ";
        b.Text(text);
        b.Finish();
        t.Layout(400);
        const TSection& s = t.Section(0);
        ASSERT_GT(s.Lines.size(), 1u) << words;
        EXPECT_EQ(s.Lines.KeptAs(), words == 100 ? LineList::Form::Tiny : LineList::Form::Small) << words;
        // Every line follows the one before and holds whole words; the last ends the text.
        int expected = 0;
        for (const LineRec& l : s.Lines) {
            EXPECT_EQ(l.Start, expected) << words;
            EXPECT_EQ(l.TextHeight, 19) << words;
            expected = l.Start + l.Count;
        }
        // The last line may leave out the final space, hence the allowance of one character.
        EXPECT_GE(expected, s.Length() - 1) << words;
        EXPECT_EQ(s.BlockHeight, 19 * static_cast<int>(s.Lines.size())) << words;
    }
}

TEST(Lines, PicturesTallerThanSixteenBitsLayOutAsAnyOther) {
    // A bottom-aligned picture h high stands on the baseline: the gap above is h - (19 - 4).
    const struct {
        int height;
        bool narrow;
    } cases[] = {{60, true}, {32767 + 15, true}, {32768 + 15, false}, {200000, false}};
    for (const auto& c : cases) {
        TestDocument t;
        ModelBuilder b(t.doc);
        b.Text("before").Image(20, c.height);
        b.Text(" after and more text to wrap onto a second line of its own");
        b.Finish();
        t.Layout(200);
        const TSection& s = t.Section(0);
        ASSERT_GE(s.Lines.size(), 2u) << c.height;
        EXPECT_EQ(s.Lines.Narrow(), c.narrow) << c.height;
        const LineRec first = s.Lines[0];
        EXPECT_EQ(first.GapAbove, c.height - (19 - 4)) << c.height;
        EXPECT_EQ(first.TextHeight, 19) << c.height;
        // The line moves down by its gap plus its text height: for a height of 60 that is 45 + 19
        // = 64, or the height plus 4.
        EXPECT_EQ(first.Advance(), c.height + 4) << c.height;
        // The picture must raise its own line alone; the lines after it are plain 19-pixel ones,
        // as the block's total below also requires.
        EXPECT_EQ(s.Lines[1].GapAbove, 0) << c.height;
        EXPECT_EQ(s.BlockHeight, c.height + 4 + 19 * static_cast<int>(s.Lines.size() - 1)) << c.height;
    }
}

}  // namespace

namespace {

using namespace qv::html;
using namespace qv::html::testing;

TEST(HostileHeights, ThousandsOfTallImagesSaturateInsteadOfWrapping) {
    TestDocument t;
    ModelBuilder b(t.doc);
    // The 35,000 images standing in lines come to 1,120,000,000 pixels at 32,000 each. The odd
    // ones float left, and each third break clears them, so both ways of moving down are put under
    // strain.
    for (int i = 0; i < 70000; ++i) {
        b.Image(1, 32000, i % 2 ? ImagePlacement::Left : ImagePlacement::Bottom);
        b.Text("x");
        b.Break(i % 3 ? "" : "all");
    }
    b.Finish();
    int h = t.Layout(100);
    // The height stops exactly at the limit. A sum that wrapped round would give a smaller or a
    // negative value.
    EXPECT_EQ(h, kMaxDocumentY);
    EXPECT_LE(t.doc[t.doc.Count() - 1].TopY, kMaxDocumentY);
    // Scrolling, painting and finding a position close to the limit have no results checked here;
    // they are run because adding to coordinates this large is where an overflow would show.
    t.doc.ScrollTo(kMaxDocumentY - 50);
    Painted p({100, 100});
    t.doc.Paint(p.canvas, {0, 0, 100, 100}, 0, 0, 100);
    CaretInfo caret;
    t.doc.PositionAt(t.metrics, 5, kMaxDocumentY - 10, caret);
}

}  // namespace
