// Tables: attributes, span expansion, column widths, row heights, alignment, floating,
// painting, page breaks, hit tests, hostile tables and the work done per layout.
#include "test_document.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace qv::html;
using namespace qv::html::testing;
namespace gfx = qv::gfx;

using AttrPairs = std::vector<std::pair<Symbol, std::string>>;

// The integer beside each string comes from atoi, which reads leading digits only: "50%" gives 50,
// "-5" gives -5 and "Center" gives 0. Pairs are added in order and repeats are kept, which the
// case with two ALIGN attributes relies on.
TAttributeList List(const AttrPairs& pairs) {
    TAttributeList l;
    for (const auto& [k, v] : pairs) l.Add(k, v, std::atoi(v.c_str()));
    return l;
}

// The index counts the document's top-level blocks, not its tables. The reference cast throws
// std::bad_cast when the block there is something else, so a wrong index fails the test instead of
// reading a wrong object.
ThtmlTable& TableAt(TestDocument& t, std::size_t i) { return dynamic_cast<ThtmlTable&>(t.doc[i]); }

// The table is built directly from its attributes, without builder or layout, so the fields are
// checked just as the constructor leaves them.
TEST(TableAttributes, PaddingSpacingAlignAndWidth) {
    struct Case {
        const char* name;
        AttrPairs attrs;
        int padding, spacing, align;
        bool floating;
        int askWidth;
        bool askPercent;
        int sideSpace;
    };
    // Align is 1 for left and for words not recognised, 2 for centre, 3 for right, and case does
    // not matter. Out-of-range numbers are brought into bounds: a padding of 100000 ends as 50, a
    // spacing of 100000 as 40 and an HSPACE of -30 as 20. An absurd percentage keeps AskPercent
    // set but asks for width 0.
    const Case cases[] = {
        {"bordered", {{attrBorder, "1"}}, 2, 3, 1, false, 0, false, 5},
        {"plain", {}, 1, 3, 1, false, 0, false, 5},
        {"no spacing", {{attrCellspacing, "0"}}, 1, 1, 1, false, 0, false, 5},
        {"huge padding", {{attrCellpadding, "100000"}, {attrBorder, "2"}}, 50, 3, 1, false, 0, false, 5},
        {"huge spacing", {{attrCellspacing, "100000"}}, 1, 40, 1, false, 0, false, 5},
        {"centre", {{attrAlign, "Center"}}, 1, 3, 2, false, 0, false, 5},
        {"left floats", {{attrAlign, "left"}}, 1, 3, 1, true, 0, false, 5},
        {"right floats", {{attrAlign, "RIGHT"}, {attrHspace, "-30"}}, 1, 3, 3, true, 0, false, 20},
        // Every ALIGN counts in turn: a later centre does not undo the floating of an earlier left.
        {"left then centre", {{attrAlign, "left"}, {attrAlign, "center"}}, 1, 3, 2, true, 0, false, 5},
        {"unknown align", {{attrAlign, "middle"}}, 1, 3, 1, false, 0, false, 5},
        {"align with a blank", {{attrAlign, "right "}}, 1, 3, 1, false, 0, false, 5},
        {"pixel width", {{attrWidth, "300"}}, 1, 3, 1, false, 300, false, 5},
        {"negative width", {{attrWidth, "-5"}}, 1, 3, 1, false, 0, false, 5},
        {"percent width", {{attrWidth, "50%"}}, 1, 3, 1, false, 50, true, 5},
        {"absurd percent", {{attrWidth, "999999999%"}}, 1, 3, 1, false, 0, true, 5},
    };
    for (const auto& c : cases) {
        TestDocument t;
        ThtmlTable table(t.doc, 0, &t.doc, 1, List(c.attrs));
        EXPECT_EQ(table.Padding, c.padding) << c.name;
        EXPECT_EQ(table.Spacing, c.spacing) << c.name;
        EXPECT_EQ(table.Align, c.align) << c.name;
        EXPECT_EQ(table.Floating, c.floating) << c.name;
        EXPECT_EQ(table.AskWidth, c.askWidth) << c.name;
        EXPECT_EQ(table.AskPercent, c.askPercent) << c.name;
        EXPECT_EQ(table.SideSpace, c.sideSpace) << c.name;
    }
}

// A covers columns 0 and 1 of both rows, so B lands in column 2, and C, though the first cell
// written in its row, must land in column 2 as well.
TEST(TableGrid, SpansReserveSlots) {
    TestDocument t;
    ModelBuilder b(t.doc);
    b.Table().Row().Cell(Attrs({{attrColspan, "2"}, {attrRowspan, "2"}})).Text("A").Cell().Text("B");
    b.Row().Cell().Text("C").EndTable();
    b.Finish();
    ThtmlTable& table = TableAt(t, 0);
    // The grid is expanded by calling Prepare itself, so the slots can be checked without running
    // a layout.
    table.Prepare();
    EXPECT_EQ(table.ColCount, 3);
    // Draws a row as text: X where a cell begins, an underscore where the slot is only held for a
    // span, which its ColSpan of 0 tells.
    auto shape = [&](std::size_t r) {
        std::string s;
        for (const auto& slot : table.Rows[r]) s += slot->ColSpan > 0 ? "X" : "_";
        return s;
    };
    EXPECT_EQ(shape(0), "X_X");
    EXPECT_EQ(shape(1), "__X");
    // C sits at index 2 of its row because the slots reserved by A are real entries in the row and
    // shift the index.
    EXPECT_EQ(table.Rows[1][2].Cell->Count(), 1u);
}

TEST(TableColumns, WidthsFromMinimaMaximaAndAskedWidths) {
    struct Case {
        const char* name;
        AttrPairs table;
        std::vector<std::pair<AttrPairs, std::string>> cells;  // one row
        int avail;
        std::vector<int> widths;
    };
    // The headless font is 10 pixels a character, so these 29 characters measure 290 and a
    // four-letter word 40.
    const std::string words = "aaaa bbbb cccc dddd eeee ffff";  // 290 wide, widest word 40
    // The columns share the width less one spacing. Asked 500 leaves 497: 30% of it is 149 and the
    // other column takes the remaining 348. With 203 available 200 are left: "x" gets its full 14
    // and the long text 186, between its minimum 44 and maximum 294. With 50 available the minima
    // win and the table is wider than its room.
    const Case cases[] = {
        // Padding 1, spacing 3: every cell adds 2 + 3 - 1 = 4.
        {"only the maxima when they fit", {}, {{{}, "aaaa"}, {{}, "bbbb"}, {{}, "cccc"}}, 600, {44, 44, 44}},
        {"percentages of an asked width",
         {{attrWidth, "500"}},
         {{{{attrWidth, "30%"}}, "a"}, {{{attrWidth, "70%"}}, "b"}},
         600,
         {149, 348}},
        {"a pixel cell", {}, {{{{attrWidth, "200"}}, "a"}}, 600, {204}},
        {"squeezed to the minima", {}, {{{}, words}, {{}, words}}, 50, {44, 44}},
        {"between minima and maxima", {}, {{{}, words}, {{}, "x"}}, 203, {186, 14}},
        {"a percentage wider than its cell's minimum",
         {},
         {{{{attrWidth, "50%"}}, "x"}, {{}, "yyyy"}},
         400,
         {44, 44}},
    };
    for (const auto& c : cases) {
        TestDocument t;
        ModelBuilder b(t.doc);
        b.Table(List(c.table)).Row();
        for (const auto& [attrs, text] : c.cells) b.Cell(List(attrs)).Text(text);
        b.EndTable();
        b.Finish();
        t.Layout(c.avail);
        // Comparing whole vectors checks the number of columns along with their widths.
        EXPECT_EQ(TableAt(t, 0).ColWidths, c.widths) << c.name;
    }
}

// The second argument of Cell is the vertical alignment: 1 puts the content in the middle, 2 at
// the bottom.
TEST(TableRows, RowSpansAndVerticalAlignment) {
    TestDocument t;
    ModelBuilder b(t.doc);
    b.Table().Row();
    b.Cell(Attrs({{attrRowspan, "2"}}));
    for (int i = 0; i < 5; ++i) b.Text("w").Break();
    b.Cell({}, 1).Text("mid");
    b.Row().Cell({}, 2).Text("low").EndTable();
    b.Finish();
    t.Layout(400);
    ThtmlTable& table = TableAt(t, 0);
    // Row span 1: 19 + 4 each; the spanning cell needs 5 lines + 4 = 99, and the rows
    // share the 53 pixels missing, the odd one to the last.
    const int tall = 5 * 19 + 4;
    // The spanning cell needs 99 and the two rows have 46, so 53 are shared: 26 go to the first
    // row, making 49, and 27 to the last, making 50. Together they give exactly 99 again.
    EXPECT_EQ(table.Rows[0].RowHeight, 23 + (tall - 46) / 2);
    EXPECT_EQ(table.Rows[1].RowHeight, 23 + (tall - 46) / 2 + (tall - 46) % 2);
    const TCellObj& mid = table.Rows[0][1];
    const TCellObj& low = table.Rows[1][1];
    // The free height is the slot less one line of 19 and the 4 every cell adds. A middle cell
    // moves down by half of it, rounded down, a bottom cell by all of it.
    EXPECT_EQ(table.ContentShift(mid), (mid.SlotHeight - 19 - 4) / 2);
    EXPECT_EQ(table.ContentShift(low), low.SlotHeight - 19 - 4);
    // Bottom content touches the slot's bottom minus padding (the slot's box reaches one
    // pixel below SlotHeight).
    const int rowTop = table.Rows[0].RowHeight;
    EXPECT_EQ(low.Cell->TopY + 19, rowTop + low.SlotHeight + 1 - table.Padding);
    // The rows already hold the spacing above them, so only one more spacing closes the table at
    // the bottom: 99 + 3 = 102.
    EXPECT_EQ(table.BlockHeight, tall + table.Spacing);
}

TEST(TableRows, SlotWidthsAndShiftsFollowTheColumnsAndAlignment) {
    // Four columns: an empty bottom-aligned cell (its content does not move: it has none), a
    // cell three lines high, and a middle-aligned cell spanning two columns beside it.
    TestDocument t;
    ModelBuilder b(t.doc);
    b.Table().Row();
    b.Cell({}, 2);
    b.Cell().Text("a").Break().Text("b").Break().Text("c");
    b.Cell(Attrs({{attrColspan, "2"}}), 1).Text("wide");
    b.Row().Cell().Text("d").Cell().Text("e").Cell().Text("f").Cell().Text("g").EndTable();
    b.Finish();
    t.Layout(400);
    const ThtmlTable& table = TableAt(t, 0);
    ASSERT_EQ(table.ColWidths.size(), 4u);
    const TCellObj& empty = table.Rows[0][0];
    const TCellObj& wide = table.Rows[0][2];
    // This slot lies under the second column of the wide cell. It must answer width 0 and shift 0,
    // as the wide cell's own slot already counts both columns.
    const TCellObj& span = table.Rows[0][3];
    ASSERT_TRUE(empty.Real());
    ASSERT_FALSE(empty.HasContent());
    // Bottom alignment would push content down by all the free height of the tall row, so a 0 here
    // shows that a cell without content is left out of the shift.
    EXPECT_EQ(table.ContentShift(empty), 0);
    EXPECT_EQ(table.SlotWidth(0, empty), table.ColWidths[0]);
    EXPECT_EQ(table.SlotWidth(2, wide), table.ColWidths[2] + table.ColWidths[3]);
    EXPECT_EQ(span.ColSpan, 0);
    EXPECT_EQ(table.SlotWidth(3, span), 0);
    EXPECT_EQ(table.ContentShift(span), 0);
    // The wide cell sits in the middle of the row the tall cell sets.
    const int f = table.Spacing + 2 * table.Padding - 1;
    // Checked apart from the formula below, which would also hold if there were no free height and
    // both sides were 0.
    EXPECT_GT(table.ContentShift(wide), 0);
    EXPECT_EQ(table.ContentShift(wide), (wide.SlotHeight - wide.ContentHeight - f) / 2);
    // TopY of the content is a document coordinate, not one relative to the slot. The cell is in
    // the first row, so no height of earlier rows enters the sum.
    EXPECT_EQ(wide.Cell->TopY, table.TopY + table.Spacing + table.Padding + table.ContentShift(wide));

    // A print copy answers the same.
    TestDocument copy;
    // The clone is asked without a layout of its own, so Clone has to carry over the column
    // widths, slot heights and content heights these answers are made from.
    std::unique_ptr<TSectionBase> cloned = table.Clone(copy.doc);
    const auto& twin = static_cast<const ThtmlTable&>(*cloned);
    EXPECT_EQ(twin.SlotWidth(2, twin.Rows[0][2]), table.SlotWidth(2, wide));
    EXPECT_EQ(twin.ContentShift(twin.Rows[0][2]), table.ContentShift(wide));
}

TEST(TableLayout, LeftTablesLetTextFlowBesideThem) {
    TestDocument t;
    ModelBuilder b(t.doc);
    b.Table(Attrs({{attrAlign, "left"}})).Row().Cell().Text("cell").EndTable();
    b.Text("beside the table");
    b.Finish();
    t.Layout(400);
    ThtmlTable& table = TableAt(t, 0);
    // A floating table takes no height in the flow, which is why the next block starts at the same
    // TopY. Its real height is kept in PaintHeight.
    EXPECT_EQ(table.BlockHeight, 0);
    EXPECT_GT(table.PaintHeight, 0);
    const TSection& text = t.Section(1);
    EXPECT_EQ(text.TopY, table.TopY);
    // The line starts past the table, its side space and one more pixel: 47 + 5 + 1 = 53.
    EXPECT_EQ(text.Lines[0].LineLeft, table.OuterWidth + table.SideSpace + 1);
}

// The four-letter cell makes a table 3 + 44 = 47 wide. In 400 pixels the centred one moves by 176
// and the right one by 353.
TEST(TableLayout, CentredAndRightTablesShift) {
    for (const auto& [align, shift] :
         std::vector<std::pair<std::string, int>>{{"center", (400 - 47) / 2}, {"right", 400 - 47}}) {
        TestDocument t;
        ModelBuilder b(t.doc);
        b.Table(Attrs({{attrAlign, align}})).Row().Cell().Text("cell").EndTable();
        b.Finish();
        t.Layout(400);
        // The expected shifts have the 47 written into them, so the width is checked first: if it
        // changes, this line tells why the shift is off.
        EXPECT_EQ(TableAt(t, 0).OuterWidth, 3 + 44) << align;
        EXPECT_EQ(TableAt(t, 0).Shift, shift) << align;
    }
}

TEST(TableLayout, CaptionsOnTopAndBelow) {
    for (bool top : {true, false}) {
        TestDocument t;
        ModelBuilder b(t.doc);
        b.Table().Caption(top).Text("caption").Row().Cell().Text("c").EndTable();
        b.Finish();
        t.Layout(400);
        ThtmlTable& table = TableAt(t, 0);
        // The caption fits on one line of 19. Its seven letters need 70 pixels, while the grid
        // with its single letter needs only 3 + 14 = 17, so the caption sets the outer width.
        EXPECT_EQ(table.CaptionHeight, 19);
        EXPECT_EQ(table.OuterWidth, 70);  // the caption is wider than the grid
        EXPECT_EQ(table.BlockHeight, 19 + table.GridHeight);
        // Positions: the caption first when on top, else after the cells.
        char ch = 0;
        TSection* block = nullptr;
        ASSERT_TRUE(t.doc.CharAt(0, ch, block));
        // Caption and cell text both begin with c, so position 0 cannot tell the two orders apart.
        // Position 1 can: it is the a of "caption" when that comes first, and the caption's c
        // after the one-letter cell otherwise.
        EXPECT_EQ(ch, top ? 'c' : 'c');
        ASSERT_TRUE(t.doc.CharAt(1, ch, block));
        EXPECT_EQ(ch, top ? 'a' : 'c');
    }
}

TEST(TablePaint, BackgroundsBordersAndBorderColour) {
    TestDocument t;
    ModelBuilder b(t.doc);
    b.Table(Attrs({{attrBorder, "1"}, {attrBordercolor, "blue"}}));
    b.Row().Cell(Attrs({{attrBgcolor, "yellow"}})).Text("a").Cell().Text("b").EndTable();
    b.Finish();
    t.Layout(400);
    Painted p({400, 300});
    t.doc.Paint(p.canvas, {0, 0, 400, 300}, 0, 0, 2000);
    ThtmlTable& table = TableAt(t, 0);
    auto fills = p.Of(gfx::DisplayOp::FillRect);
    // Only the yellow cell fills a rectangle. The second cell has no background and must add none.
    ASSERT_EQ(fills.size(), 1u);
    const TCellObj& first = table.Rows[0][0];
    // The box ends one pixel past the slot's size. A border makes the padding 2, so the column is
    // 10 + 3 + 4 - 1 = 16 wide: the letter runs from 5 to 15, and 2 pixels of padding end the box
    // at 17.
    EXPECT_EQ(fills[0]->rect,
              (gfx::Rect{table.Spacing, table.Spacing, table.SlotWidth(0, first) + 1, first.SlotHeight + 1}));
    auto regions = p.Of(gfx::DisplayOp::FillRegion);
    // The border colour is painted as one region for the whole table with the cells left out of
    // it, so it cannot cover a cell's background.
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_FALSE(regions[0]->region.contains({table.Spacing + 2, table.Spacing + 2}));  // inside a cell
    EXPECT_TRUE(regions[0]->region.contains({1, 1}));                                   // in the spacing
    // Text of both cells is drawn inside their slots.
    auto texts = p.Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]->points[0].x, table.Spacing + table.Padding);
    // The second cell's text is offset by the first slot's width and then by the same spacing and
    // padding as the first cell's.
    EXPECT_EQ(texts[1]->points[0].x, table.SlotWidth(0, first) + table.Spacing + table.Padding);
}

TEST(TablePaint, ControlsShowOnTheBackgroundOfTheCellTheyStandIn) {
    TestDocument t;
    t.doc.SetBackground(gfx::Rgb(1, 2, 3));
    ModelBuilder b(t.doc);
    // The builder hands out references that are read long after building, so the controls have to
    // stay at their addresses while blocks are added and laid out.
    BoxControl& inBody = b.Control(10, 10);
    b.Table().Row().Cell(Attrs({{attrBgcolor, "yellow"}}));
    BoxControl& beforeInner = b.Control(10, 10);
    // The yellow cell is still open, so this table is nested in it. EndTable goes back to that
    // cell and not to the body.
    b.Table(Attrs({{attrBgcolor, "red"}})).Row().Cell();
    BoxControl& inInner = b.Control(10, 10);
    b.Cell(Attrs({{attrBgcolor, "blue"}}));
    BoxControl& inBlueInner = b.Control(10, 10);
    b.EndTable();
    // After the inner table the outer cell paints on: its own background again.
    BoxControl& afterInner = b.Control(10, 10);
    b.Cell();
    BoxControl& inPlain = b.Control(10, 10);
    b.EndTable();
    BoxControl& afterTable = b.Control(10, 10);
    b.Finish();
    t.Layout(400);
    Painted p({400, 300});
    // ShownPanel is read only after this paint, since the background a control stands on is
    // settled while its cell is painted.
    t.doc.Paint(p.canvas, {0, 0, 400, 300}, 0, 0, 2000);

    // The control in the body comes before the table, so the table is block 1 here and not block
    // 0.
    const TCell& yellow = *TableAt(t, 1).Rows[0][0].Cell;
    ASSERT_TRUE(yellow.HasBackground);
    const gfx::Color red = gfx::Rgb(0xFF, 0, 0), blue = gfx::Rgb(0, 0, 0xFF);
    const struct {
        const char* name;
        const BoxControl& control;
        gfx::Color panel;
    } cases[] = {
        {"body", inBody, t.doc.Background},
        {"yellow cell", beforeInner, yellow.BackgroundColor},
        {"inner cell with the inner table's background", inInner, red},
        {"inner cell of its own background", inBlueInner, blue},
        {"yellow cell after the inner table", afterInner, yellow.BackgroundColor},
        {"cell without background", inPlain, t.doc.Background},
        {"body after the table", afterTable, t.doc.Background},
    };
    // Only the colour parts are compared, so other bits a Color may carry do not matter.
    for (const auto& c : cases) {
        EXPECT_TRUE(c.control.Visible) << c.name;
        EXPECT_EQ(gfx::RgbPart(c.control.ShownPanel), gfx::RgbPart(c.panel)) << c.name;
    }
    // If yellow and the page background were equal, the cases that tell them apart would pass
    // whatever was painted.
    EXPECT_NE(gfx::RgbPart(yellow.BackgroundColor), gfx::RgbPart(t.doc.Background));
    // Painting nested cells changes which cell is current, and the document must end with none, or
    // later painting would take a stale cell's background.
    EXPECT_EQ(t.doc.PaintingCell, nullptr);
}

TEST(TableSlots, SpanSlotsHoldNoCellAlsoInAPrintCopy) {
    TestDocument t;
    {
        // A slot's own cell: empty until made, made anew on request.
        TCellObj span(0, 0);
        EXPECT_FALSE(span.Cell);
        EXPECT_EQ(span.Cell.get(), nullptr);
        EXPECT_FALSE(span.Real());
        TCellObj real(t.doc, TAttributeList{}, 0);
        ASSERT_TRUE(real.Cell);
        EXPECT_EQ(real.Cell->DocList, &t.doc);
        EXPECT_TRUE(real.Real());
        EXPECT_FALSE(real.HasContent());
        real.Cell->Add(std::make_unique<TParagraphSpace>(t.doc));
        EXPECT_TRUE(real.HasContent());
        // Creates the cell in place and returns it; get must then point to that same object.
        TCell& fresh = span.Cell.emplace(t.doc);
        EXPECT_EQ(span.Cell.get(), &fresh);
        // The slot already holds a cell with one block. A count of 0 shows that emplace replaces
        // the cell instead of adding to the old one.
        EXPECT_EQ(real.Cell.emplace(t.doc).Count(), 0u);
    }
    ModelBuilder b(t.doc);
    b.Table().Row().Cell(Attrs({{attrColspan, "2"}, {attrRowspan, "2"}})).Text("wide").Cell().Text("r");
    b.Row().Cell().Text("s").EndTable();
    b.Finish();
    const int h = t.Layout(300);
    // The copy is laid out afresh with the same metrics and width, and must come to the same
    // height as the source.
    TSectionList copy(t.doc, PrintCopyTag{});
    EXPECT_EQ(copy.LayoutDocument(t.metrics, 0, 300), h);
    for (TSectionList* doc : {&t.doc, &copy}) {
        auto& table = dynamic_cast<ThtmlTable&>((*doc)[0]);
        std::string shape;
        for (const auto& row : table.Rows) {
            for (const auto& slot : row) {
                shape += slot->Cell ? "C" : "-";
                if (slot->Cell) {
                    // Each cell must point to the document it now belongs to. A copied cell still
                    // pointing to the source would mix the two and dangle once the source is gone.
                    EXPECT_EQ(slot->Cell->DocList, doc);
                }
            }
            shape += "|";
        }
        // The first row is the wide cell, a held slot and "r"; the second is two held slots and
        // "s".
        EXPECT_EQ(shape, "C-C|--C|") << (doc == &copy ? "copy" : "source");
    }
}

TEST(TablePaint, PrintingMovesALateTableToTheNextPage) {
    struct Case {
        const char* name;
        int linesBefore;
        int rows;
        int pageBottom;  // -1: the table's top
    };
    // The page is 150 high. After six lines a table starts at 114: four rows of 23 run past the
    // bottom, so the page ends at the table's top, while one row ends by 140 and the page keeps
    // its full 150.
    const Case cases[] = {
        {"starts low and does not fit", 6, 4, -1},
        // Rows of 23 from y 19: the sixth row (134 to 157) crosses the bottom and moves
        // whole, from its top rather than from its text's (138).
        {"starts high: the row that crosses moves whole", 1, 10, 134},
        {"fits", 6, 1, 150},
    };
    for (const auto& c : cases) {
        TestDocument t;
        ModelBuilder b(t.doc);
        for (int i = 0; i < c.linesBefore; ++i) b.Text("line").Break();
        b.Table();
        for (int r = 0; r < c.rows; ++r) b.Row().Cell().Text("row");
        b.EndTable();
        b.Finish();
        t.Layout(400);
        // Set after the layout, because page breaks are found while painting and reported through
        // PageBottom; the layout itself is the same as for the screen.
        t.doc.Printing = true;
        Painted p({400, 300});
        t.doc.Paint(p.canvas, {0, 0, 400, 150}, 0, 0, 400);
        // The table is the last block added, whatever number of lines stands before it.
        int tableTop = t.doc[t.doc.Count() - 1].TopY;
        EXPECT_EQ(t.doc.PageBottom, c.pageBottom < 0 ? tableTop : c.pageBottom) << c.name;
    }
}

TEST(TableHits, LinksAndCaretsInsideCells) {
    TestDocument t;
    ModelBuilder b(t.doc);
    b.Table().Row().Cell().Text("left").Cell().Link("inner.htm").Text("link").EndLink().EndTable();
    b.Finish();
    t.Layout(400);
    Painted p({400, 300});
    // PaintedX of the table is used below to find the cells, so the document is painted before any
    // hit is asked for.
    t.doc.Paint(p.canvas, {0, 0, 400, 300}, 0, 0, 2000);
    ThtmlTable& table = TableAt(t, 0);
    const TCellObj& right = table.Rows[0][1];
    // The first column is 44 wide, so the link's text starts at 44 + 3 + 1 = 48 from the table's
    // left edge.
    int textX = table.PaintedX + table.ColWidths[0] + table.Spacing + table.Padding;
    int textY = table.Spacing + table.Padding;
    LinkHit hit;
    ASSERT_TRUE(t.doc.LinkAt(t.metrics, textX + 5, textY + 5, hit));
    EXPECT_EQ(hit.Link->Url, "inner.htm");
    // Twenty pixels to the left is over the word "left" in the first cell, which carries no link.
    EXPECT_FALSE(t.doc.LinkAt(t.metrics, textX - 20, textY + 5, hit));
    CaretInfo caret;
    // Twelve pixels in is nearest the boundary after the first 10-pixel letter. The four letters
    // of the first cell come before, so the position is 4 + 1, and the caret snaps to that
    // boundary, not to the point asked.
    EXPECT_EQ(t.doc.PositionAt(t.metrics, textX + 12, textY + 5, caret), 4 + 1);
    EXPECT_EQ(caret.Cell, right.Cell.get());
    EXPECT_EQ(caret.Y, textY);
    EXPECT_EQ(caret.X, textX + 10);
}

// Lays out a document without crashing and answers the table that survived, if any.
struct Hostile {
    const char* name;
    std::function<void(ModelBuilder&)> build;
    // False when the layout is to take the table out of the document and report it; the text on
    // both sides stays in either case.
    bool survives;
};

TEST(HostileTables, LayOutWithinBounds) {
    const Hostile cases[] = {
        {"empty table", [](ModelBuilder& b) { b.Table().EndTable(); }, true},
        {"rows without cells", [](ModelBuilder& b) { b.Table().Row().Row().EndTable(); }, true},
        {"cells with only floats",
         [](ModelBuilder& b) {
             b.Table().Row().Cell();
             b.Image(30, 30, ImagePlacement::Left);
             b.Cell();
             b.Image(30, 30, ImagePlacement::Right);
             b.EndTable();
         },
         true},
        {"a span of a million columns",
         [](ModelBuilder& b) {
             b.Table().Row().Cell(Attrs({{attrColspan, "1000000"}})).Text("x").EndTable();
         },
         true},
        {"a span of a million rows",
         [](ModelBuilder& b) {
             b.Table().Row().Cell(Attrs({{attrRowspan, "1000000"}, {attrColspan, "3"}})).Text("x");
             b.Row().Cell().Text("y").EndTable();
         },
         true},
        {"widths of -5 and 999999999%",
         [](ModelBuilder& b) {
             b.Table(Attrs({{attrWidth, "999999999%"}})).Row().Cell(Attrs({{attrWidth, "-5"}})).Text("x");
             b.Cell(Attrs({{attrWidth, "999999999%"}})).Text("y").EndTable();
         },
         true},
        {"cellpadding 100000",
         [](ModelBuilder& b) {
             b.Table(Attrs({{attrCellpadding, "100000"}})).Row().Cell().Text("x").EndTable();
         },
         true},
        {"percentages over 100 in a narrow table",
         [](ModelBuilder& b) {
             b.Table().Row();
             for (int i = 0; i < 50; ++i) b.Cell(Attrs({{attrWidth, "90%"}})).Text("wwwwwwww");
             b.EndTable();
         },
         true},
        {"no unpinned column",
         [](ModelBuilder& b) {
             b.Table(Attrs({{attrWidth, "60"}})).Row();
             b.Cell(Attrs({{attrWidth, "50%"}})).Text("wwwwwwwwww");
             b.Cell(Attrs({{attrWidth, "50%"}})).Text("wwwwwwwwww");
             b.EndTable();
         },
         true},
        {"a different row span in every row",
         [](ModelBuilder& b) {
             b.Table();
             // The spans asked for run from 3000 down to 1, so each one ends exactly at the last
             // row and no two rows ask for the same span.
             for (int r = 0; r < 3000; ++r) b.Row().Cell(Attrs({{attrRowspan, std::to_string(3000 - r)}})).Text("r");
             b.EndTable();
         },
         true},
        {"1000 columns",
         [](ModelBuilder& b) {
             b.Table().Row();
             // Exactly 1000 columns are still accepted; one more is refused, as the test with 1001
             // cells shows.
             for (int i = 0; i < 1000; ++i) b.Cell().Text("c");
             b.EndTable();
         },
         true},
        {"10000 columns",
         [](ModelBuilder& b) {
             b.Table().Row();
             for (int i = 0; i < 10000; ++i) b.Cell().Text("c");
             b.EndTable();
         },
         false},
        {"spans past 1000 columns",
         [](ModelBuilder& b) {
             // Neither span is over 1000 by itself; only their sum of 1200 is, so the limit has to
             // look at the row as a whole.
             b.Table().Row().Cell(Attrs({{attrColspan, "600"}})).Cell(Attrs({{attrColspan, "600"}})).EndTable();
         },
         false},
    };
    for (const auto& c : cases) {
        TestDocument t;
        std::vector<std::string> reported;
        int calls = 0;
        // The handler keeps the last list and counts its calls, so both a report that never comes
        // and a repeated one are noticed.
        t.doc.OnLayoutErrors = [&](const std::vector<std::string>& errors) {
            reported = errors;
            ++calls;
        };
        {
            ModelBuilder b(t.doc);
            b.Text("before");
            c.build(b);
            b.Text("after");
            b.Finish();
        }
        int h = t.Layout(100);
        EXPECT_GT(h, 0) << c.name;
        bool hasTable = false;
        // Looking at the top-level blocks is enough, as each case builds its table directly
        // between the two texts.
        for (const auto& s : t.doc) hasTable = hasTable || dynamic_cast<ThtmlTable*>(s.get());
        EXPECT_EQ(hasTable, c.survives) << c.name;
        if (c.survives) {
            EXPECT_EQ(calls, 0) << c.name;
        } else {
            EXPECT_EQ(calls, 1) << c.name;
            EXPECT_EQ(reported, (std::vector<std::string>{"Table has too many Columns"})) << c.name;
        }
        // The text around the table stays.
        EXPECT_EQ(t.doc.FindText(0, "after", true) >= 0, true) << c.name;
        // Painting also has to cope with what the layout left, be it extreme sizes or a document
        // whose table was removed.
        Painted p({100, 100});
        t.doc.Paint(p.canvas, {0, 0, 100, 100}, 0, 0, 100);
    }
}

TEST(HostileTables, TooManyColumnsIsReportedOncePerPass) {
    TestDocument t;
    int calls = 0;
    t.doc.OnLayoutErrors = [&](const std::vector<std::string>& errors) {
        ++calls;
        EXPECT_EQ(errors.size(), 1u);
    };
    ModelBuilder b(t.doc);
    // Two tables break the limit in one pass, yet the handler runs once and gets a single message,
    // not one for each table.
    for (int k = 0; k < 2; ++k) {
        b.Table().Row();
        for (int i = 0; i < 1001; ++i) b.Cell();
        b.EndTable();
    }
    b.Finish();
    t.Layout(300);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(t.doc.LastLayoutErrors().size(), 1u);
    t.Layout(300);  // the tables are gone: nothing more to report
    EXPECT_EQ(calls, 1);
}

// Tables nested depth deep, each with a 2 x 2 grid whose first cell holds the next level.
void Nest(ModelBuilder& b, int depth) {
    // Each level's first cell is left open, so the next table opens inside it. The level's own
    // text, such as d0, is added before that.
    for (int d = 0; d < depth; ++d) b.Table().Row().Cell().Text("d").Text(std::to_string(d));
    // Closes from the innermost level outwards. The other three cells of a level follow its nested
    // table, so all the d texts come before any x, y or z.
    for (int d = 0; d < depth; ++d) {
        b.Cell().Text("x").Row().Cell().Text("y").Cell().Text("z");
        b.EndTable();
    }
}

TEST(NestedTables, EachCellIsLaidOutOncePerPass) {
    for (int depth : {1, 3, 8, 25}) {
        TestDocument t;
        ModelBuilder b(t.doc);
        Nest(b, depth);
        b.Finish();
        t.Layout(2000);
        const long cells = 4L * depth;
        // The root, every cell once, every caption once.
        EXPECT_LE(t.doc.CellLayouts, 1 + cells + depth) << depth;
        EXPECT_GE(t.doc.CellLayouts, 1 + cells) << depth;
        EXPECT_EQ(t.doc.FindText(0, "d" + std::to_string(depth - 1), true) >= 0, true);
    }
}

TEST(NestedTables, AMeasuredCellIsPlacedWhereALayoutWouldPutIt) {
    TestDocument t;
    ModelBuilder b(t.doc);
    b.Text("top").Paragraph();
    Nest(b, 3);
    b.Finish();
    t.Layout(1000);
    // Every text block inside the tables starts where its positions and lines say.
    std::function<void(const TCell&)> check = [&](const TCell& cell) {
        int y = cell.TopY;
        for (const auto& s : cell) {
            // Blocks stack without gaps: each starts where the heights before it end. A cell that
            // was measured at one place and then moved must have moved all its blocks, nested ones
            // too.
            EXPECT_EQ(s->TopY, y);
            if (auto* table = dynamic_cast<const ThtmlTable*>(s.get())) {
                for (const auto& row : table->Rows)
                    for (const auto& slot : row)
                        if (slot->HasContent()) check(*slot->Cell);
            }
            y += s->BlockHeight;
        }
    };
    // The document is itself a cell, so the same check starts at the root.
    check(t.doc);
    // Positions run without gaps: every character is found once, in order.
    std::string all;
    for (int p = 0; p < t.doc.PosCount; ++p) {
        char ch = 0;
        TSection* block = nullptr;
        ASSERT_TRUE(t.doc.CharAt(p, ch, block)) << p;
        all.push_back(ch);
    }
    // That is 3 + 6 + 9 = 18 positions. The paragraph space after "top" takes none, and the first
    // xyz belongs to the innermost table.
    EXPECT_EQ(all, "topd0d1d2xyzxyzxyz");
}

TEST(NestedTables, DepthBeyondTheLimitKeepsTheText) {
    TestDocument t;
    {
        // The builder, like the parser, opens no table deeper than the limit.
        ModelBuilder b(t.doc);
        // No table is ever closed, so Finish is called with all those still open.
        for (int d = 0; d < 10000; ++d) b.Table().Row().Cell().Text("n");
        b.Finish();
    }
    EXPECT_EQ(t.doc.TableHeight(), kMaxNestingDepth);
    t.Layout(500);
    // One letter was added per attempt, so a count of 10000 shows that no text was lost where a
    // table could not be opened.
    EXPECT_EQ(t.doc.PosCount, 10000);
    Painted p({500, 300});
    t.doc.Paint(p.canvas, {0, 0, 500, 300}, 0, 0, 500);
}

TEST(NestedTables, TheModelFlattensTablesAddedTooDeep) {
    // Built inside out, as a parser closes tables: each table is added to the cell of the
    // next one out. Past the limit the outer tables give up their grids, not their text.
    TestDocument t;
    // Goes 25 levels past the limit, so several tables have to give up their grids and not just
    // one.
    const int depth = kMaxNestingDepth + 25;
    std::unique_ptr<ThtmlTable> inner;
    for (int d = 0; d < depth; ++d) {
        auto table = std::make_unique<ThtmlTable>(t.doc, 0, nullptr, 1, TAttributeList{});
        auto row = std::make_unique<TCellList>();
        // The slot is filled through this reference before its row is moved into the table.
        TCellObj& slot = row->Add(std::make_unique<TCellObj>(t.doc, TAttributeList{}, 0));
        auto text = std::make_unique<TSection>(t.doc, 0, 1, nullptr, t.doc.BaseFont());
        text->AddText("t");
        slot.Cell->Add(std::move(text));
        // Empty in the first round only. Later rounds place the table built so far after this
        // level's letter, then the new table takes its place.
        if (inner) slot.Cell->Add(std::move(inner));
        table->Rows.Add(std::move(row));
        inner = std::move(table);
    }
    // The whole chain reaches the document in a single Add of the outermost table, so the depth
    // cannot be watched level by level from the outside in.
    t.doc.Add(std::move(inner));
    EXPECT_EQ(t.doc.TableHeight(), kMaxNestingDepth);
    t.Layout(800);
    // One letter per level, also from the levels whose tables were flattened.
    EXPECT_EQ(t.doc.PosCount, depth);
}

TEST(NestedTables, DeepListsInsideTables) {
    TestDocument t;
    ModelBuilder b(t.doc);
    b.Table().Row().Cell();
    // The nesting here is of lists inside a single cell, none of them closed, so it is the lists'
    // own depth that layout must cope with and not the tables'.
    for (int d = 0; d < 10000; ++d) b.OpenList('*').Item().Text("i");
    b.Finish();
    EXPECT_GT(t.Layout(500), 0);
}

}  // namespace
