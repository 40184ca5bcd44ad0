// The viewer's window-free logic: history, view positions, scroll arithmetic, backdrop
// tiling, names and links, word selection, search positioning and deferred requests.
#include "gfx/headless.h"
#include "html/forms/form_controls.h"
#include "html/host/headless_controls.h"
#include "html/parse/parser.h"
#include "html/viewer/control_places.h"
#include "html/viewer/viewer_geometry.h"
#include "html/viewer/viewer_history.h"
#include "html/viewer/viewer_links.h"
#include "html/viewer/viewer_requests.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace qv::html;
namespace gfx = qv::gfx;

// A document together with what it takes to parse and lay it out without a window. metrics stands
// before doc because doc is constructed from it: members are built in the order declared and
// destroyed in reverse, so metrics outlives doc. Call Html or Text first, then Layout.
struct Doc {
    gfx::HeadlessMetrics metrics;
    TSectionList doc{metrics};
    TNameList names;
    ParseResults results;
    void Html(const std::string& html) { ParseHtmlBuffer(doc, names, html.data(), html.size(), results); }
    void Text(const std::string& text) { ParseTextBuffer(doc, names, text.data(), text.size(), results); }
    int Layout(int width) { return doc.LayoutDocument(metrics, 5, width); }
};

// ---- history ----

HistoryDocument D(const char* file, std::size_t section = 0, int offset = 0, DocumentKind kind = DocumentKind::Html) {
    // The title is derived from the file name, so a test can tell whose title an entry kept. An
    // empty file name still gets a title that is not empty.
    return {file, std::string("title of ") + file, kind, {section, offset}};
}

TEST(ViewerHistory, PushesAsTheViewerDoes) {
    struct Step {
        HistoryDocument old, current;
        // What Push has to return: whether the history changed. It is false for the same place in
        // the same document, for an empty file name and while the maximum is 0.
        bool changed;
    };
    struct Case {
        const char* name;
        int max;
        std::vector<Step> steps;
        int stepBackTo;  // -1: none; else SetIndex before the last step
        // Newest first, so index 0 is the document pushed last. With a maximum of 3, five pushes
        // leave e, d and c; the oldest two fall off the end.
        std::vector<std::string> files;
        int index;
    };
    // Plays the old document when nothing was open before. The first push then records the new
    // document alone, which is why one push gives one entry.
    const HistoryDocument none{};
    const std::vector<Case> cases = {
        {"three newest of five",
         3,
         {{none, D("a"), true},
          {D("a"), D("b"), true},
          {D("b"), D("c"), true},
          {D("c"), D("d"), true},
          {D("d"), D("e"), true}},
         -1,
         {"e", "d", "c"},
         0},
        {"no history without a maximum", 0, {{none, D("a"), false}, {D("a"), D("b"), false}}, -1, {}, 0},
        {"the same place of the same document is not recorded",
         5,
         {{none, D("a"), true}, {D("a", 2, 7), D("a", 2, 7), false}},
         -1,
         {"a"},
         0},
        {"an anchor jump in the same document is",
         5,
         {{none, D("a"), true}, {D("a"), D("a", 3, 0), true}},
         -1,
         {"a", "a"},
         0},
        {"the same file as another kind is",
         5,
         {{none, D("a"), true}, {D("a"), D("a", 0, 0, DocumentKind::PlainText), true}},
         -1,
         {"a", "a"},
         0},
        {"a document with no file name is not", 5, {{none, D("a"), true}, {D("a"), D(""), false}}, -1, {"a"}, 0},
        {"a new document after stepping back drops the forward entries",
         5,
         {{none, D("a"), true}, {D("a"), D("b"), true}, {D("b"), D("c"), true}, {D("b", 4, 2), D("x"), true}},
         1,
         {"x", "b", "a"},
         0},
    };
    for (const Case& c : cases) {
        TViewerHistory h;
        h.SetMaxCount(c.max);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            // The step back comes just before the last push, when the list is c, b, a and index 1
            // is b. Pushing x from there drops c, the entry ahead of b, and puts x in front: x, b,
            // a, with the index back at 0.
            if (i + 1 == c.steps.size() && c.stepBackTo >= 0) {
                ASSERT_TRUE(h.SetIndex(c.stepBackTo)) << c.name;
            }
            EXPECT_EQ(h.Push(c.steps[i].old, c.steps[i].current), c.steps[i].changed) << c.name << " step " << i;
        }
        std::vector<std::string> files;
        for (int i = 0; i < h.Count(); ++i) files.push_back(h[i].FileName);
        EXPECT_EQ(files, c.files) << c.name;
        EXPECT_EQ(h.Index(), c.index) << c.name;
    }
}

TEST(ViewerHistory, TheLeftEntryKeepsWhereTheViewStoodAndItsTitle) {
    TViewerHistory h;
    h.SetMaxCount(4);
    h.Push({}, D("a"));
    // The old document carries the view position at the moment of leaving, and that replaces the
    // 0, 0 recorded when "a" was pushed. Without it, going back would land at the top instead of
    // at offset 12 in section 70000.
    h.Push(D("a", 70000, 12), D("b"));
    ASSERT_EQ(h.Count(), 2);
    EXPECT_EQ(h[1].FileName, "a");
    EXPECT_EQ(h[1].Title, "title of a");
    // Full width: a section number past 16 bits survives.
    EXPECT_EQ(h[1].Position.ViewPosition, (TViewPosition{70000, 12}));
    EXPECT_EQ(h[0].Position.Kind, DocumentKind::Html);
}

TEST(ViewerHistory, MaximumChanges) {
    TViewerHistory h;
    // A negative maximum is refused and the value before it, here 0, stays.
    EXPECT_FALSE(h.SetMaxCount(-1));
    EXPECT_EQ(h.MaxCount(), 0);
    h.SetMaxCount(5);
    h.Push({}, D("a"));
    h.Push(D("a"), D("b"));
    EXPECT_FALSE(h.SetMaxCount(5));
    EXPECT_FALSE(h.SetMaxCount(8));  // larger: kept
    EXPECT_EQ(h.Count(), 2);
    // The maximum goes from 8 to 1, and the list is emptied instead of being cut to its newest
    // entry, so Count is 0 and not 1. The result is true because entries went; the Clear below
    // finds nothing left to remove and returns false.
    EXPECT_TRUE(h.SetMaxCount(1));  // smaller: emptied first
    EXPECT_EQ(h.Count(), 0);
    EXPECT_EQ(h.MaxCount(), 1);
    EXPECT_FALSE(h.Clear());
}

// ---- view positions ----

TEST(ViewPosition, PackedFormKeepsSixteenBitsEach) {
    EXPECT_EQ((TViewPosition{3, 17}).Packed(), (3u << 16) | 17u);
    EXPECT_EQ(TViewPosition::FromPacked((3u << 16) | 17u), (TViewPosition{3, 17}));
    // The section takes the upper 16 bits and the offset the lower 16; higher bits are dropped
    // without notice. 0x12345 becomes 0x2345 and 0x1FFFF becomes 0xFFFF, so a position with either
    // part above 65535 does not survive packing.
    EXPECT_EQ((TViewPosition{0x12345, 0x1FFFF}).Packed(), 0x2345FFFFu);
}

TEST(ViewPosition, AHundredThousandLineTextKeepsItsPlaceAcrossRelayout) {
    Doc d;
    std::string text;
    for (int i = 0; i < 100000; ++i) text += "line " + std::to_string(i) + " of a long file with words\n";
    d.Text(text);
    d.Layout(2000);
    ASSERT_GT(d.doc.Count(), 1000u);
    // Line 99,000's block and a place inside it.
    const std::size_t section = d.doc.Count() - 10;
    // A position is a section and a distance below that section's top, so a y 33 below the top has
    // to come back as offset 33.
    const int y = d.doc.TopOfSection(section) + 33;
    TViewPosition p = ViewPositionAt(d.doc, y);
    EXPECT_EQ(p, (TViewPosition{section, 33}));
    EXPECT_EQ(ViewPositionY(d.doc, p), y);
    // A narrow layout moves nothing in pre-formatted text, a font change moves everything:
    // the position stays in the same section either way.
    d.doc.FontSize = 20;
    d.doc.RefreshFonts();
    d.Layout(300);
    int moved = ViewPositionY(d.doc, p);
    EXPECT_GT(moved, y);
    // The offset is not scaled with the font. It was 33 below the section's top before the change
    // and is 33 below the new top now, though the sections above have grown.
    EXPECT_EQ(ViewPositionAt(d.doc, moved), p);
    // Input out of range: Count() is one past the last section and gives -1, while a y above the
    // document gives the first position, section 0 and offset 0.
    EXPECT_EQ(ViewPositionY(d.doc, {d.doc.Count(), 0}), -1);
    EXPECT_EQ(ViewPositionAt(d.doc, -5), (TViewPosition{}));
}

// ---- where form controls stand ----

TEST(ControlPlaces, TheLineFoundHoldsTheWidgetThePaintPlaces) {
    // FindControlLine needs the layout only, while ShownAt is read after painting. Each case runs
    // both on one document and compares them, so a change to how lines, cells or captions are
    // placed has to keep the two in step.
    std::string text;
    // Forty paragraphs push the target far down. A line top counted from its cell or table,
    // instead of from the top of the document, would then fall well short of where the widget is
    // painted.
    for (int i = 0; i < 40; ++i) text += "<p>paragraph " + std::to_string(i);
    const std::string words(300, 'w');
    struct Case {
        const char* name;
        std::string html;
    };
    const Case cases[] = {
        {"a paragraph below others", text + "<p>last <input name=target>"},
        {"the second line of a wrapped paragraph", "<p>" + std::string(60, 'x') + " <input name=target>"},
        {"a cell of a later row", text + "<table><tr><td>a<tr><td>b<td><input name=target></table>"},
        {"a table's caption",
         text + "<table><caption><select name=target><option>x</select></caption><tr><td>c</table>"},
        {"a nested table",
         text + "<table><tr><td><table><tr><td>d<p><textarea name=target></textarea></table></table>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gfx::HeadlessMetrics metrics;
        HeadlessControlHost host;
        TSectionList doc(metrics);
        doc.Host = &host;
        TNameList names;
        ParseResults results;
        ParseHtmlBuffer(doc, names, c.html.data(), c.html.size(), results);
        TFormControlObj* target = nullptr;
        // The list holds base pointers to controls of different kinds. Name is reached through the
        // cast, and an entry that is not a TFormControlObj is passed over.
        for (InlineControl* control : doc.ControlList)
            if (auto* f = dynamic_cast<TFormControlObj*>(control); f && f->Name == "target") target = f;
        ASSERT_NE(target, nullptr);
        // Parsed but not laid out: no line holds it yet.
        EXPECT_FALSE(FindControlLine(doc, *target));
        const int height = doc.LayoutDocument(metrics, 5, 300);
        const std::optional<ControlLine> line = FindControlLine(doc, *target);
        ASSERT_TRUE(line);
        // As high as the document and 10 more, so that even a target on the last line lies inside
        // the painted area.
        gfx::HeadlessCanvas canvas({300, height + 10});
        doc.Paint(canvas, {0, 0, 300, height + 10}, 5, 0, 300);
        ASSERT_NE(target->Widget(), nullptr);
        const gfx::Point at = target->ShownAt();
        // The widget may be lower than its line, since other content can make the line taller, but
        // it may not stick out at the top or the bottom.
        EXPECT_GE(at.y, line->top);
        EXPECT_LE(at.y + target->WidgetHeight(), line->top + line->height);
        EXPECT_GT(line->top, 0);
    }
}

TEST(ControlPlaces, ControlsOutsideTheTextHaveNoLine) {
    gfx::HeadlessMetrics metrics;
    TSectionList doc(metrics), other(metrics);
    TNameList names;
    ParseResults results;
    const std::string html = "<form><input type=hidden name=h><input type=image name=i><input name=e></form>";
    ParseHtmlBuffer(doc, names, html.data(), html.size(), results);
    doc.LayoutDocument(metrics, 0, 300);
    // Controls without a place in the text are listed too, in source order, hence 3: the hidden
    // one, the image and the edit field.
    ASSERT_EQ(doc.ControlList.size(), 3u);
    EXPECT_FALSE(FindControlLine(doc, *doc.ControlList[0]));  // hidden: no placeholder
    EXPECT_FALSE(FindControlLine(doc, *doc.ControlList[1]));  // its picture stands there
    EXPECT_TRUE(FindControlLine(doc, *doc.ControlList[2]));
    // The control that was just found in doc, asked of a document that was never filled. The
    // answer depends on the document searched, not on the control alone.
    EXPECT_FALSE(FindControlLine(other, *doc.ControlList[2]));
}

// ---- scroll bars ----

TEST(ScrollBars, Arrangement) {
    // Worked for the case with both bars: a viewer of 300 by 200 loses 1 at each edge and 16 to
    // each bar, which leaves a panel from 1, 1 to 283, 183. vLarge is the panel height less 16,
    // 182 - 16 = 166, but at least 1, as the tiny viewer shows. hMax is the content width with 10
    // added on both sides, 5020, or the panel width where that is larger.
    struct Case {
        const char* name;
        ScrollBarInput in;
        bool v, h;
        gfx::Rect panel;
        int vLarge, hMax;
    };
    const Case cases[] = {
        {"short narrow document: no bars",
         {300, 200, 16, 150, 200, 10, ScrollStyle::Both, true},
         false,
         false,
         {1, 1, 299, 199},
         182,
         298},
        {"long document: vertical bar",
         {300, 200, 16, 5000, 200, 10, ScrollStyle::Both, true},
         true,
         false,
         {1, 1, 283, 199},
         182,
         282},
        {"wide content: both bars, real width",
         {300, 200, 16, 5000, 5000, 10, ScrollStyle::Both, true},
         true,
         true,
         {1, 1, 283, 183},
         166,
         5020},
        {"content wider than GDI allows is cut",
         {300, 200, 16, 100, 900000, 10, ScrollStyle::Both, true},
         false,
         true,
         {1, 1, 299, 183},
         166,
         20 + kMaxScrollWidth},
        {"no bars at all with ssNone",
         {300, 200, 16, 99999, 99999, 10, ScrollStyle::None, true},
         false,
         false,
         {1, 1, 299, 199},
         182,
         20 + kMaxScrollWidth},
        {"vertical only never shows the horizontal",
         {300, 200, 16, 99999, 99999, 10, ScrollStyle::Vertical, true},
         true,
         false,
         {1, 1, 283, 199},
         182,
         20 + kMaxScrollWidth},
        {"horizontal only",
         {300, 200, 16, 99999, 400, 10, ScrollStyle::Horizontal, false},
         false,
         true,
         {0, 0, 300, 184},
         168,
         420},
        {"a tiny viewer still steps a page",
         {20, 10, 16, 500, 0, 0, ScrollStyle::Both, true},
         true,
         false,
         {1, 1, 3, 9},
         1,
         2},
    };
    for (const Case& c : cases) {
        ScrollBarLayout l = ArrangeScrollBars(c.in);
        EXPECT_EQ(l.VVisible, c.v) << c.name;
        EXPECT_EQ(l.HVisible, c.h) << c.name;
        EXPECT_EQ(l.Panel, c.panel) << c.name;
        EXPECT_EQ(l.VLargeChange, c.vLarge) << c.name;
        EXPECT_EQ(l.HMax, c.hMax) << c.name;
        // Windows scroll bars end at maximum - page + 1. With the page one larger than the panel
        // height, a document of 5000 in a panel of 198 ends at 5000 - 199 + 1 = 4802, exactly
        // document less panel. Page and maximum are filled in even where the bar is hidden.
        EXPECT_EQ(l.VPage, c.panel.height() + 1) << c.name;
        EXPECT_EQ(l.VMax, c.in.DocHeight) << c.name;
        EXPECT_EQ(l.VBar.height(), c.panel.height()) << c.name;
    }
}

TEST(ScrollBars, KeysClampsAndAutoScrollSteps) {
    // KeyScrollTarget is not told the panel height, so the stop at 800 has to come from
    // ClampScroll: PageDown from 700 aims at 884 and is cut to 800. A key that does not scroll
    // returns the current position.
    struct KeyCase {
        ScrollKey key;
        int current, expected;
    };
    // Large change 184, document 1000 high, panel 200: the farthest position is 800.
    const KeyCase keys[] = {
        {ScrollKey::Down, 0, 16},      {ScrollKey::Up, 0, 0},           {ScrollKey::Up, 40, 24},
        {ScrollKey::PageDown, 0, 184}, {ScrollKey::PageDown, 700, 800}, {ScrollKey::PageUp, 100, 0},
        {ScrollKey::End, 5, 800},      {ScrollKey::Home, 500, 0},       {ScrollKey::Other, 321, 321},
    };
    for (const KeyCase& k : keys)
        EXPECT_EQ(ClampScroll(KeyScrollTarget(k.key, k.current, 184, 1000), 1000, 200), k.expected)
            << static_cast<int>(k.key) << " from " << k.current;
    // A document shorter than the panel never scrolls.
    EXPECT_EQ(ClampScroll(50, 100, 200), 0);
    // The same rule sideways: 1000 wide less 300 visible leaves 700 as the farthest position, and
    // content narrower than the panel stays at 0.
    EXPECT_EQ(ClampHScroll(900, 1000, 300), 700);
    EXPECT_EQ(ClampHScroll(-4, 1000, 300), 0);
    EXPECT_EQ(ClampHScroll(10, 100, 300), 0);

    struct AutoCase {
        int y, step;
    };
    // The step depends on how far the mouse is outside the panel of height 200. Up to 15 away it
    // is 16, from 16 away it is 128: y 215 gives 16 and y 216 gives 128. Upward steps are
    // negative, and y 0 already scrolls.
    const AutoCase autos[] = {{-16, -128}, {-15, -16}, {0, -16}, {201, 16}, {215, 16}, {216, 128}};
    for (const AutoCase& a : autos) EXPECT_EQ(AutoScrollStep(a.y, 200), a.step) << a.y;
}

// ---- backdrop tiles ----

TEST(Backdrop, TilesCoverTheClipAndMoveWithTheDocument) {
    const gfx::Rect clip{13, 7, 113, 57};
    struct Case {
        gfx::Size tile;
        // The distances scrolled, which shift the tiles left and up. At 25 and 13 the pattern
        // starts at -25, -13; the last tile corner not past the clip's corner 13, 7 is -5, 7. Six
        // columns of 20 then reach 115, beyond 113, and five rows of 10 reach 57 exactly.
        int h, v;
        gfx::Point first;
        int cols, rows;
    };
    const Case cases[] = {
        {{20, 10}, 0, 0, {0, 0}, 6, 6},    {{20, 10}, 5, 3, {-5, 7}, 6, 5},  // anchored at (-5, -3)
        {{20, 10}, 25, 13, {-5, 7}, 6, 5}, {{200, 200}, 0, 0, {0, 0}, 1, 1},
        {{0, 10}, 0, 0, {0, 0}, 0, 0},     {{10, 0}, 0, 0, {0, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        TileGrid g = TileGridFor(c.tile, c.h, c.v, clip);
        EXPECT_EQ(g.First, c.first) << c.tile.width << "x" << c.tile.height << " at " << c.h << "," << c.v;
        EXPECT_EQ(g.Columns, c.cols);
        EXPECT_EQ(g.Rows, c.rows);
        // A tile with a zero side gives a grid without columns, which covers nothing, so the
        // coverage checks are for the other cases.
        if (g.Columns > 0) {
            EXPECT_LE(g.First.x, clip.left);
            EXPECT_LE(g.First.y, clip.top);
            EXPECT_GE(g.First.x + g.Columns * c.tile.width, clip.right);
            EXPECT_GE(g.First.y + g.Rows * c.tile.height, clip.bottom);
        }
    }
}

TEST(Backdrop, TinyPicturesAreRepeatedIntoALargerTile) {
    EXPECT_EQ(ExpandedTileSize({1, 1}), (gfx::Size{64, 64}));
    // Each side grows by itself to its smallest whole multiple of at least 64: 3 becomes 22 * 3 =
    // 66, while 100 stays. Whole multiples keep the pattern unbroken where the larger tiles meet.
    EXPECT_EQ(ExpandedTileSize({3, 100}), (gfx::Size{66, 100}));
    EXPECT_EQ(ExpandedTileSize({64, 80}), (gfx::Size{64, 80}));
    EXPECT_EQ(ExpandedTileSize({0, 5}), (gfx::Size{}));
    // A 1-pixel backdrop over a full screen then takes a few hundred copies, not a million.
    TileGrid g = TileGridFor(ExpandedTileSize({1, 1}), 0, 0, {0, 0, 1280, 1024});
    EXPECT_EQ(g.Columns * g.Rows, 20 * 16);
}

// ---- names and links ----

NameContext Context(std::string base = "", std::string current = "c:\\docs\\page.htm", std::string root = "") {
    // With no base given, relative names are resolved against the folder of current, by default
    // c:\docs.
    NameContext c{std::move(base), std::move(current), std::move(root), {}};
    // Full expansion: a rooted path goes to drive C:, ".." steps up once.
    c.FullPath = [](const std::string& p) {
        std::string r = p[0] == '\\' ? "c:" + p : p;
        std::size_t up = r.find("\\..\\");
        if (up != std::string::npos) {
            std::size_t before = r.rfind('\\', up - 1);
            r.erase(before, up + 3 - before);
        }
        return r;
    };
    return c;
}

TEST(ViewerNames, ExpandName) {
    // Names are trimmed, slashes become backslashes, "e|" becomes "e:" and the result is in lower
    // case. A base replaces the current document's folder, with or without a slash at its end, and
    // DOSPATH as base leaves the name as it is. A leading slash means the server root where one is
    // set.
    struct Case {
        const char* name;
        NameContext context;
        const char* expected;
    };
    const Case cases[] = {
        {"next.htm", Context(), "c:\\docs\\next.htm"},
        {"  sub/Next.HTM\t", Context(), "c:\\docs\\sub\\next.htm"},
        {"..\\up.htm", Context(), "c:\\up.htm"},
        {"d:\\abs.htm", Context(), "d:\\abs.htm"},
        {"file:///e|/Web/x.htm", Context(), "e:\\web\\x.htm"},
        {"\\top.htm", Context(), "c:\\top.htm"},
        {"/site/a.htm", Context("", "c:\\docs\\page.htm", "f:\\srv"), "f:\\srv\\site\\a.htm"},
        {"pic.gif", Context("file:///g|/base/"), "g:\\base\\pic.gif"},
        {"pic.gif", Context("g:\\base"), "g:\\base\\pic.gif"},
        {"pic.gif", Context("DOSPATH"), "pic.gif"},
    };
    for (const Case& c : cases) EXPECT_EQ(ExpandName(c.name, c.context), c.expected) << c.name;
    EXPECT_EQ(NormalizeServerRoot("  c:\\root\\ \x01"), "c:\\root");
    // Only one closing backslash is removed, so the second of the two stays.
    EXPECT_EQ(NormalizeServerRoot("c:\\root\\\\"), "c:\\root\\");
}

TEST(ViewerNames, WhichLinksAreFollowedAndHow) {
    using A = LinkPlan::Action;
    // The part from the hash sign on goes to destination, with the sign, and does not count for
    // the extension. Unlike ExpandName, the plan keeps the case of the file name. An ignored link
    // still has its file filled in, and a dot in a folder name is not taken for an extension.
    struct Case {
        const char* url;
        A what;
        const char* file;
        const char* destination;
    };
    const Case cases[] = {
        {"#part2", A::Anchor, "", "#part2"},
        {"other.htm#Part2", A::Html, "c:\\docs\\other.htm", "#Part2"},
        {"other.HTML", A::Html, "c:\\docs\\other.HTML", ""},
        {"other.htmlx", A::Html, "c:\\docs\\other.htmlx", ""},  // extensions are cut to five characters
        {"pic.JPEG", A::Picture, "c:\\docs\\pic.JPEG", ""},
        {"pic.png#x", A::Picture, "c:\\docs\\pic.png", "#x"},
        {"notes.txt", A::Ignore, "c:\\docs\\notes.txt", ""},
        {"folder.htm\\file", A::Ignore, "c:\\docs\\folder.htm\\file", ""},
    };
    for (const Case& c : cases) {
        LinkPlan p = PlanLink(c.url, Context());
        EXPECT_EQ(p.What, c.what) << c.url;
        EXPECT_EQ(p.File, c.file) << c.url;
        EXPECT_EQ(p.Destination, c.destination) << c.url;
    }
    std::string longAnchor = "#" + std::string(400, 'a');
    // The length includes the leading hash sign, which destinations keep.
    EXPECT_EQ(PlanLink(longAnchor, Context()).Destination.size(), kMaxLinkPart + 1);
}

// ---- words ----

TEST(ViewerWords, WordCharacters) {
    // Codes from 128 up turn negative where char is signed, so IsWordChar must not compare the
    // plain value with these ranges.
    for (int c = 0; c < 256; ++c) {
        // The upper ranges are the Latin-1 letters. The gaps at 215 and 247 are the multiplication
        // and division signs, which separate words, and so does the underscore.
        bool expected = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                        (c >= 192 && c <= 214) || (c >= 216 && c <= 246) || c >= 248;
        EXPECT_EQ(IsWordChar(static_cast<char>(c)), expected) << c;
    }
}

TEST(ViewerWords, DoubleClickWordInTheDocument) {
    Doc d;
    // "\xC9t\xE9" is an accented word; \xD7 (multiplication sign) separates.
    d.Html("<body><p>alpha beta, gamma \xC9t\xE9\xD7x</p><p>delta</p>");
    d.Layout(600);
    const CharLookup chars = DocumentChars(d.doc);
    // Spells out the word around a position. End is one past the last character, and each position
    // in the range has to yield a character, since the lookup's result is dereferenced unchecked.
    auto word = [&](int pos) -> std::string {
        auto w = WordAt(pos, chars);
        if (!w) return "<none>";
        std::string s;
        for (int p = w->Start; p < w->End; ++p) s += chars(p)->Ch;
        return s;
    };
    const TSection* found = nullptr;
    // Takes the first block that has text; the test on found stops later blocks from replacing it.
    // Positions count through the whole document, so an index into the block's text needs FirstPos
    // added.
    for (const auto& section : d.doc)
        if (auto* block = dynamic_cast<const TSection*>(section.get()); block && !block->Text.empty() && !found)
            found = block;
    ASSERT_NE(found, nullptr);
    const TSection& first = *found;
    const int base = first.FirstPos;
    const std::string_view text = first.Text;
    // Two characters in is the "t", so the word has to be extended in both directions.
    EXPECT_EQ(word(base + static_cast<int>(text.find("beta")) + 2), "beta");  // the comma stays out
    EXPECT_EQ(word(base + static_cast<int>(text.find(','))), "<none>");
    EXPECT_EQ(word(base + static_cast<int>(text.find("\xC9"))), "\xC9t\xE9");
    EXPECT_EQ(word(base), "alpha");
    // The last word of one block and the first of the next are different words.
    int lastOfFirst = base + static_cast<int>(text.size()) - 1;
    // No separator character stands between "x" and "delta" in the two texts, so the end of the
    // block itself has to end the word.
    EXPECT_EQ(word(lastOfFirst), "x");
    EXPECT_EQ(word(-1), "<none>");
}

TEST(ViewerSearch, FoundTextIsBroughtIntoView) {
    // A y from v to v + height - 20 counts as visible; for 400 and 300 that is 400 to 680. Outside
    // it, the target puts the text half a height down: 681 - 150 = 531 and 399 - 150 = 249.
    struct Case {
        int y, v, height;
        std::optional<int> target;
    };
    const Case cases[] = {
        {500, 400, 300, std::nullopt},  // inside
        {680, 400, 300, std::nullopt},  // exactly 20 above the bottom
        {681, 400, 300, 531},          {399, 400, 300, 249}, {10, 0, 300, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(SearchScrollTarget(c.y, c.v, c.height), c.target) << c.y;
}

// ---- deferred requests ----

TEST(DeferredRequests, WaitWhileBusyRunInOrderAndNoneIsLost) {
    DeferredRequests q;
    std::vector<std::string> ran, errors;
    bool busy = true;
    // Captures by reference, so a request that sets busy is noticed before the next one starts.
    auto isBusy = [&] { return busy; };
    auto onError = [&](const std::exception& e) { errors.push_back(e.what()); };
    q.Add([&] { ran.push_back("link 1"); });
    // The exception has to reach onError and must not stop the queue: "history step" behind it
    // still runs in the same call.
    q.Add([&] { throw std::runtime_error("bad link"); });
    q.Add([&] {
        ran.push_back("history step");
        busy = true;  // starts a load: the rest waits again
    });
    q.Add([&] { ran.push_back("link 2"); });
    q.RunWhileFree(isBusy, onError);
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(q.Count(), 4u);
    busy = false;
    q.RunWhileFree(isBusy, onError);
    EXPECT_EQ(ran, (std::vector<std::string>{"link 1", "history step"}));
    EXPECT_EQ(errors, (std::vector<std::string>{"bad link"}));
    // Only "link 2" is left. The request that threw was taken out like the ones that succeeded, so
    // it is not tried again.
    EXPECT_EQ(q.Count(), 1u);
    busy = false;
    // A request that runs the queue again inside itself does not start the next one early.
    q.Add([&] {
        // Runs while this request is itself still active. "nested" appears just once in the
        // result, so the inner call did not start the active request a second time.
        q.RunWhileFree(isBusy, onError);
        ran.push_back("nested");
    });
    q.RunWhileFree(isBusy, onError);
    EXPECT_EQ(ran, (std::vector<std::string>{"link 1", "history step", "link 2", "nested"}));
    EXPECT_TRUE(q.Empty());
}

}  // namespace
