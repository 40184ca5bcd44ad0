// THTMLViewer in a real window under Wine, driven through window messages: keys and bars,
// resizing, selection by drag and its copy, links, anchors, history, busy refusals and
// waiting requests, painting without a buffer, backdrops, drag auto-scroll and animation.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "alpha_pictures.h"
#include "base/errors.h"
#include "base/stream.h"
#include "gif_builder.h"
#include "stb_image_encoder.h"
#include "viewer_window.h"
#include "win/error_box.h"
#include "win/gdi/gdi_bitmap.h"
#include "win/handle.h"

namespace {

using namespace qv::html;
using qv::html::testing::ViewerWindow;
namespace gfx = qv::gfx;

std::string TempPath(const std::string& name) { return ::testing::TempDir() + name; }

std::string WriteTemp(const std::string& name, const std::string& bytes) {
    std::string path = TempPath(name);
    qv::WriteFileBytes(path, bytes);
    return path;
}

std::string Lines(int count, const std::string& prefix = "line ") {
    std::string s;
    for (int i = 0; i < count; ++i) s += prefix + std::to_string(i) + "\n";
    return s;
}

LPARAM At(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

class Viewer : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = qv::win::SetErrorHandler([this](const std::string& m) { errors.push_back(m); });
    }
    void TearDown() override { qv::win::SetErrorHandler(std::move(previous_)); }

    void Key(WORD key) {
        ::SendMessageA(w.viewer->Handle(), WM_KEYDOWN, key, 0);
        w.Pump();
    }
    void Mouse(UINT message, int x, int y, WPARAM keys = 0) { ::SendMessageA(w.Panel(), message, keys, At(x, y)); }
    // A press and release at the same point (a click).
    void Click(int x, int y) {
        Mouse(WM_LBUTTONDOWN, x, y, MK_LBUTTON);
        Mouse(WM_LBUTTONUP, x, y);
        w.Pump();
    }
    int PanelHeight() { return w.viewer->PaintPanel().ClientHeight(); }

    ViewerWindow w{500, 300};
    std::vector<std::string> errors;

private:
    qv::win::ErrorHandler previous_;
};

TEST_F(Viewer, KeysAndBarsScrollTheDocument) {
    THTMLViewer& v = *w.viewer;
    ASSERT_EQ(v.LoadPlainFile(WriteTemp("qv_keys.txt", Lines(400))), LoadResult::Done);
    w.Pump();
    ASSERT_TRUE(v.VScrollBar().Visible());
    const int ph = PanelHeight();
    const int last = v.DocHeight() - ph;
    ASSERT_GT(last, 2000);

    // One line down moves the window contents and repaints only the strip that came in.
    v.PaintPanel().LastPaintClip = RECT{};
    Key(VK_DOWN);
    EXPECT_EQ(v.VScrollPosition(), 16);
    const RECT strip = v.PaintPanel().LastPaintClip;
    EXPECT_EQ(strip.bottom - strip.top, 16);
    EXPECT_EQ(strip.bottom, ph);

    struct Step {
        WORD key;
        int expected;
    };
    const Step steps[] = {
        {VK_NEXT, 16 + ph - 16}, {VK_PRIOR, 16},  {VK_UP, 0},   {VK_UP, 0},
        {VK_END, last},          {VK_DOWN, last}, {VK_HOME, 0},
    };
    for (const Step& s : steps) {
        Key(s.key);
        EXPECT_EQ(v.VScrollPosition(), s.expected) << "key " << s.key;
    }

    // The bar: its notifications come to the viewer and are handed to the bar's own object.
    auto bar = [&](WORD code) {
        ::SendMessageA(v.Handle(), WM_VSCROLL, MAKEWPARAM(code, 0),
                       reinterpret_cast<LPARAM>(v.VScrollBar().Handle()));
        w.Pump();
    };
    bar(SB_LINEDOWN);
    EXPECT_EQ(v.VScrollPosition(), 16);
    bar(SB_PAGEDOWN);
    EXPECT_EQ(v.VScrollPosition(), 16 + ph - 16);
    bar(SB_BOTTOM);
    EXPECT_EQ(v.VScrollPosition(), last);
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    ::GetScrollInfo(v.VScrollBar().Handle(), SB_CTL, &si);
    EXPECT_EQ(si.nPos, last);
    EXPECT_EQ(si.nMax, v.DocHeight());
    bar(SB_TOP);
    EXPECT_EQ(v.VScrollPosition(), 0);
    // The section list scrolls with the bar.
    EXPECT_EQ(v.SectionList().ScrollY, 0);
}

TEST_F(Viewer, HorizontalScrollingReachesTheRealContentWidth) {
    THTMLViewer& v = *w.viewer;
    std::string wide = "start" + std::string(900, 'w') + "end\nshort\n";
    ASSERT_EQ(v.LoadPlainFile(WriteTemp("qv_wide.txt", wide)), LoadResult::Done);
    w.Pump();
    ASSERT_TRUE(v.HScrollBar().Visible());
    EXPECT_GT(v.ScrollWidth(), 2000);
    ::SendMessageA(v.Handle(), WM_HSCROLL, MAKEWPARAM(SB_RIGHT, 0),
                   reinterpret_cast<LPARAM>(v.HScrollBar().Handle()));
    w.Pump();
    const int right = v.HScrollPosition();
    EXPECT_EQ(right, v.HScrollBar().Max() - v.PaintPanel().ClientWidth());
    EXPECT_GT(right, 2000);
    Key(VK_LEFT);
    EXPECT_EQ(v.HScrollPosition(), right - 15);
    // Another file starts at the left again.
    ASSERT_EQ(v.LoadPlainFile(WriteTemp("qv_narrow.txt", "a\nb\n")), LoadResult::Done);
    EXPECT_EQ(v.HScrollPosition(), 0);
    EXPECT_FALSE(v.HScrollBar().Visible());
}

TEST_F(Viewer, ResizingRelaysOutOnlyForANewWidthAndKeepsTheTextAtTheTop) {
    THTMLViewer& v = *w.viewer;
    std::string html = "<body>";
    for (int i = 0; i < 200; ++i)
        html += "<p>Paragraph " + std::to_string(i) +
                " with enough words to wrap at narrow widths of the viewer.</p>";
    ASSERT_EQ(v.LoadHTMLFile(WriteTemp("qv_resize.htm", html)), LoadResult::Done);
    w.Pump();
    v.SetVScrollPosition(3000);
    const TViewPosition before = v.ViewPosition();
    ASSERT_GT(before.Section, 0u);
    const long layouts = v.Layouts();

    v.SetBounds(0, 0, 500, 250);  // height only
    w.Pump();
    EXPECT_EQ(v.Layouts(), layouts);
    EXPECT_EQ(v.ViewPosition().Section, before.Section);

    const int heightBefore = v.DocHeight();
    v.SetBounds(0, 0, 300, 250);  // narrower: more lines, the same paragraph on top
    w.Pump();
    EXPECT_EQ(v.Layouts(), layouts + 1);
    EXPECT_GT(v.DocHeight(), heightBefore);
    EXPECT_EQ(v.ViewPosition(), before);

    // A font change keeps the place too.
    v.SetDefFontSize(16);
    w.Pump();
    EXPECT_EQ(v.ViewPosition(), before);
}

// A shown bar's control holds the values its object keeps. (A hidden one may hold a page the
// system cut to its range: nobody reads it there.)
void ExpectBarAsKept(const T32ScrollBar& bar, const char* which) {
    SCOPED_TRACE(which);
    if (!bar.Visible()) return;
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    ASSERT_TRUE(::GetScrollInfo(bar.Handle(), SB_CTL, &si));
    EXPECT_EQ(si.nPos, bar.Position());
    EXPECT_EQ(si.nMin, bar.Min());
    EXPECT_EQ(si.nMax, bar.Max());
    EXPECT_EQ(static_cast<int>(si.nPage), bar.Page());
}

TEST_F(Viewer, ABarAppearsWhenTheDocumentOutgrowsThePanelAndGoesWhenItFitsAgain) {
    THTMLViewer& v = *w.viewer;
    // Short paragraphs and one line that cannot wrap: about 300 pixels wide at 12 points.
    std::string html = "<body>";
    for (int i = 0; i < 4; ++i) html += "<p>p" + std::to_string(i) + "</p>";
    html += "<pre>" + std::string(30, 'm') + "</pre>";
    ASSERT_EQ(v.LoadHTMLFile(WriteTemp("qv_bars.htm", html)), LoadResult::Done);
    w.Pump();
    // Never needed so far, so never made; the kept range is the document's all the same.
    EXPECT_EQ(v.VScrollBar().Handle(), nullptr);
    EXPECT_EQ(v.HScrollBar().Handle(), nullptr);
    EXPECT_EQ(v.VScrollBar().Max(), v.DocHeight());

    // Taller than the panel with no bars wanted: still none made, and the keys scroll on
    // the kept position.
    v.SetScrollBars(ScrollStyle::None);
    v.SetDefFontSize(40);
    w.Pump();
    ASSERT_GT(v.DocHeight(), PanelHeight() + 16);
    Key(VK_DOWN);
    EXPECT_EQ(v.VScrollPosition(), 16);
    EXPECT_EQ(v.VScrollBar().Handle(), nullptr);
    v.SetDefFontSize(12);
    v.SetScrollBars(ScrollStyle::Both);
    w.Pump();

    const int bar = ::GetSystemMetrics(SM_CXVSCROLL);
    struct Step {
        const char* label;
        std::function<void()> change;
        bool vertical, horizontal;
    };
    const Step steps[] = {
        {"a larger font relays it out taller and wider than the panel", [&] { v.SetDefFontSize(40); }, true, true},
        {"the smaller font again: it fits", [&] { v.SetDefFontSize(12); }, false, false},
        {"the viewer made shorter than the document", [&] { v.SetBounds(0, 0, 500, 60); }, true, false},
        {"its height again", [&] { v.SetBounds(0, 0, 500, 300); }, false, false},
        {"narrower than the long word", [&] { v.SetBounds(0, 0, 200, 300); }, false, true},
        {"its width again", [&] { v.SetBounds(0, 0, 500, 300); }, false, false},
        {"narrower and shorter at once", [&] { v.SetBounds(0, 0, 200, 60); }, true, true},
        {"both back", [&] { v.SetBounds(0, 0, 500, 300); }, false, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.label);
        s.change();
        w.Pump();
        EXPECT_EQ(v.VScrollBar().Visible(), s.vertical);
        EXPECT_EQ(v.HScrollBar().Visible(), s.horizontal);
        // The panel gives up the bars' room only while they show (one pixel of frame around it).
        EXPECT_EQ(v.PaintPanel().ClientWidth(), v.ClientWidth() - 2 - (s.vertical ? bar : 0));
        EXPECT_EQ(v.PaintPanel().ClientHeight(), v.ClientHeight() - 2 - (s.horizontal ? bar : 0));
        ExpectBarAsKept(v.VScrollBar(), "vertical");
        ExpectBarAsKept(v.HScrollBar(), "horizontal");
        if (s.vertical) EXPECT_EQ(v.VScrollBar().Max(), v.DocHeight());
    }
}

TEST_F(Viewer, DragSelectsOnlyInAFocusedViewerAndCopyGivesTheText) {
    THTMLViewer& v = *w.viewer;
    ASSERT_EQ(v.LoadPlainFile(WriteTemp("qv_select.txt", "alpha beta gamma\nsecond line\nthird\n")),
              LoadResult::Done);
    w.Pump();
    // The first line's top part and the second line (lines are 16 pixels or less apart
    // at the default size, and more than 4).
    const int lineY = v.MarginHeight() + 4;
    const int secondY = lineY + 16;

    // Not focused: the press only focuses, the drag selects nothing.
    ::SetFocus(w.host.Handle());
    Mouse(WM_LBUTTONDOWN, 1, lineY, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, 400, secondY, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, 400, secondY);
    EXPECT_EQ(v.SelLength(), 0);
    EXPECT_EQ(::GetFocus(), v.Handle());

    // Focused: from left of the first line to past the end of the second.
    Mouse(WM_LBUTTONDOWN, 1, lineY, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, 200, lineY, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, 400, secondY, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, 400, secondY);
    w.Pump();
    EXPECT_EQ(v.SelText(), "alpha beta gamma\r\nsecond line\r\n");
    EXPECT_EQ(v.SelLength(), static_cast<int>(v.SelText().size()));

    // Ctrl+C copies it.
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    ::CloseClipboard();
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    keys[VK_CONTROL] = 0x80;
    ::SetKeyboardState(keys);
    Key('C');
    keys[VK_CONTROL] = 0;
    ::SetKeyboardState(keys);
    ASSERT_TRUE(::OpenClipboard(nullptr));
    HANDLE data = ::GetClipboardData(CF_TEXT);
    std::string copied = data ? static_cast<const char*>(::GlobalLock(data)) : "";
    if (data) ::GlobalUnlock(data);
    ::CloseClipboard();
    EXPECT_EQ(copied, "alpha beta gamma\r\nsecond line\r\n");

    // Writing 3 changes nothing, writing 0 removes the selection.
    v.SetSelLength(3);
    EXPECT_GT(v.SelLength(), 3);
    v.SetSelLength(0);
    EXPECT_EQ(v.SelLength(), 0);

    // A double click selects the word under it, without the blank after it.
    ::SendMessageA(w.Panel(), WM_LBUTTONDBLCLK, MK_LBUTTON, At(v.MarginWidth() + 2, lineY));
    EXPECT_EQ(v.SelText(), "alpha");
}

TEST_F(Viewer, ALinkClickRaisesTheEventsAndLoadsTheTarget) {
    THTMLViewer& v = *w.viewer;
    WriteTemp("qv_target.htm", "<title>Page B</title><body><p>the target</p>");
    const std::string a = WriteTemp("qv_links.htm",
                                    "<title>Page A</title><body><a href=\"qv_target.htm\">go to b</a>"
                                    "<p>plain text</p>");
    v.SetHistoryMaxCount(5);
    std::vector<std::string> covered, clicked;
    int historyChanges = 0;
    v.OnHotSpotCovered = [&](THTMLViewer&, const std::string& url) { covered.push_back(url); };
    bool handle = true;
    v.OnHotSpotClick = [&](THTMLViewer&, const std::string& url, bool& handled) {
        clicked.push_back(url);
        handled = handle;
    };
    v.OnHistoryChange = [&](THTMLViewer&) { ++historyChanges; };
    ASSERT_EQ(v.LoadHTMLFile(a), LoadResult::Done);
    w.Pump();
    const int x = v.MarginWidth() + 6, y = v.MarginHeight() + 6;

    Mouse(WM_MOUSEMOVE, x, y);
    Mouse(WM_MOUSEMOVE, x + 1, y);  // the same link: reported once
    EXPECT_EQ(v.PaintPanel().Cursor(), ::LoadCursor(nullptr, IDC_HAND));
    Mouse(WM_MOUSEMOVE, x, y + 200);  // off the link
    EXPECT_EQ(covered, (std::vector<std::string>{"qv_target.htm", ""}));
    EXPECT_EQ(v.PaintPanel().Cursor(), v.Cursor());

    // A handler that handles the click keeps the viewer where it is.
    Click(x, y);
    EXPECT_EQ(clicked, (std::vector<std::string>{"qv_target.htm"}));
    EXPECT_EQ(v.DocTitle(), "Page A");

    handle = false;
    Click(x, y);
    EXPECT_EQ(v.DocTitle(), "Page B");
    EXPECT_EQ(v.LoadedFile(), TempPath("qv_target.htm"));
    ASSERT_EQ(v.History().Count(), 2);
    EXPECT_EQ(v.History()[1].FileName, a);
    EXPECT_EQ(v.History()[0].Title, "Page B");
    EXPECT_GE(historyChanges, 2);

    // Stepping back shows the first page again.
    v.ShowHistoryEntry(1);
    EXPECT_EQ(v.DocTitle(), "Page A");
    EXPECT_EQ(v.HistoryIndex(), 1);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(Viewer, AnchorsScrollToTheirSection) {
    THTMLViewer& v = *w.viewer;
    std::string html = "<body><a href=\"#Far\">down</a>";
    for (int i = 0; i < 150; ++i) html += "<p>filler " + std::to_string(i) + "</p>";
    html += "<p><a name=\"far\">the far place</a></p>";
    for (int i = 0; i < 150; ++i) html += "<p>after " + std::to_string(i) + "</p>";
    const std::string file = WriteTemp("qv_anchor.htm", html);
    v.SetHistoryMaxCount(5);

    ASSERT_EQ(v.LoadHTMLFile(file + "#FAR"), LoadResult::Done);
    const TSectionBase* farSection = v.NameList().Find("far");
    ASSERT_NE(farSection, nullptr);
    EXPECT_EQ(v.VScrollPosition(), farSection->TopY);
    EXPECT_EQ(v.LoadedFile(), file);

    // An unknown anchor leaves the view where it was.
    const int at = v.VScrollPosition();
    EXPECT_FALSE(v.ScrollToAnchor("nowhere"));
    ASSERT_EQ(v.LoadHTMLFile(file + "#nowhere"), LoadResult::Done);
    EXPECT_EQ(v.VScrollPosition(), at);

    // A click on "#Far" from the top scrolls without reloading and records the jump.
    farSection = v.NameList().Find("FAR");  // the reload made a new document
    ASSERT_NE(farSection, nullptr);
    v.ScrollToY(0);
    w.Pump();
    const long layouts = v.Layouts();
    const int before = v.History().Count();
    Click(v.MarginWidth() + 4, v.MarginHeight() + 6);
    EXPECT_EQ(v.VScrollPosition(), farSection->TopY);
    EXPECT_EQ(v.Layouts(), layouts);
    EXPECT_EQ(v.History().Count(), before + 1);
}

TEST_F(Viewer, SearchFindsSelectsAndShowsEachOccurrence) {
    THTMLViewer& v = *w.viewer;
    std::string text = Lines(300, "row ");
    text += "needle one\n" + Lines(300, "more ") + "needle two\n";
    ASSERT_EQ(v.LoadPlainFile(WriteTemp("qv_search.txt", text)), LoadResult::Done);
    ASSERT_TRUE(v.SearchText("NEEDLE", false));
    EXPECT_EQ(v.SelText(), "needle");
    const int first = v.VScrollPosition();
    EXPECT_GT(first, 0);
    ASSERT_TRUE(v.SearchText("NEEDLE", false));
    EXPECT_GT(v.VScrollPosition(), first);
    const int selStart = v.SectionList().SelStart;
    EXPECT_FALSE(v.SearchText("NEEDLE", false));
    EXPECT_EQ(v.SectionList().SelStart, selStart);
    EXPECT_FALSE(v.SearchText("needle", true));
}

// Files in UTF-8 or UTF-16 are read into the system's code page, so find and selection see
// the characters their authors wrote; tabs in a text file keep their columns.
TEST_F(Viewer, DocumentsInOtherEncodingsAreReadIntoTheSystemCodePage) {
    if (::GetACP() != 1252) GTEST_SKIP() << "the expected bytes are code page 1252's";
    THTMLViewer& v = *w.viewer;
    const std::string utf16 = std::string(
        "\xFF\xFE"
        "c\0a\0f\0\xE9\0\t\0\x14\x20"
        "x\0",
        16);
    ASSERT_EQ(v.LoadPlainFile(WriteTemp("qv_utf16.txt", utf16)), LoadResult::Done);
    EXPECT_TRUE(v.SearchText("caf\xE9    \x97", true));
    EXPECT_EQ(v.SelText(), "caf\xE9    \x97");

    ASSERT_EQ(v.LoadPlainFile(WriteTemp("qv_utf8.txt", "\xEF\xBB\xBFna\xC3\xAFve\n")), LoadResult::Done);
    EXPECT_TRUE(v.SearchText("na\xEFve", true));

    const std::string page =
        "<meta charset=utf-8><title>Men\xC3\xBC</title><style>p{}</style>"
        "<p>Chapter\xC2\xA0"
        "9 &mdash; &#x201C;caf\xC3\xA9&#8221;";
    ASSERT_EQ(v.LoadHTMLFile(WriteTemp("qv_utf8.htm", page)), LoadResult::Done);
    EXPECT_EQ(v.DocTitle(), "Men\xFC");
    EXPECT_TRUE(
        v.SearchText("Chapter\xA0"
                     "9 \x97 \x93"
                     "caf\xE9\x94",
                     true));
    EXPECT_FALSE(v.SearchText("p{}", true));
}

TEST_F(Viewer, ALoadWhileProcessingIsRefusedAndOwnRequestsWait) {
    THTMLViewer& v = *w.viewer;
    const std::string a = WriteTemp("qv_busy_a.htm", "<title>A</title><body>a");
    const std::string b = WriteTemp("qv_busy_b.htm", "<title>B</title><body>b");
    const std::string c = WriteTemp("qv_busy_c.htm", "<title>C</title><body>c");
    v.SetHistoryMaxCount(5);
    ASSERT_EQ(v.LoadHTMLFile(a), LoadResult::Done);
    ASSERT_EQ(v.LoadHTMLFile(b), LoadResult::Done);
    std::vector<LoadResult> refused;
    bool once = true;
    v.OnProcessing = [&](THTMLViewer& sender, bool on) {
        if (!on || !once) return;
        once = false;
        // What another part of the program asks meanwhile.
        refused.push_back(sender.LoadPlainFile(a));
        refused.push_back(sender.LoadHTMLBuffer("x", 1));
        // What the viewer asks of itself: a history step back to B's entry.
        sender.ShowHistoryEntry(1);
    };
    ASSERT_EQ(v.LoadHTMLFile(c), LoadResult::Done);
    EXPECT_EQ(refused, (std::vector<LoadResult>{LoadResult::Busy, LoadResult::Busy}));
    EXPECT_EQ(v.DocTitle(), "C");
    EXPECT_EQ(v.RequestsWaiting(), 1);
    w.Pump();
    EXPECT_EQ(v.RequestsWaiting(), 0);
    EXPECT_EQ(v.DocTitle(), "B");
    EXPECT_TRUE(errors.empty());
}

TEST_F(Viewer, AFormSubmissionReachesTheOwnerAfterTheCurrentEvent) {
    THTMLViewer& v = *w.viewer;
    std::vector<std::string> got;
    v.SubmitRequested("ignored.cgi", "GET", nullptr);  // no handler: nothing is kept or posted
    v.SetOnFormSubmit([&](THTMLViewer&, const std::string& action, const std::string& method,
                          std::unique_ptr<qv::StringList> results) {
        got.push_back(action + " " + method + " " + results->Text());
    });
    auto results = std::make_unique<qv::StringList>();
    results->Add("name=value");
    v.SubmitRequested("form.cgi", "POST", std::move(results));
    EXPECT_TRUE(got.empty());
    w.Pump();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].substr(0, 24), "form.cgi POST name=value");
}

TEST_F(Viewer, MissingFilesLeaveTheDocumentAndLayoutErrorsShowOnce) {
    THTMLViewer& v = *w.viewer;
    ASSERT_EQ(v.LoadHTMLFile(WriteTemp("qv_keep.htm", "<title>kept</title><body>kept")), LoadResult::Done);
    try {
        v.LoadHTMLFile(TempPath("qv_missing.htm"));
        ADD_FAILURE() << "no error";
    } catch (const qv::EFOpenError& e) {
        EXPECT_EQ(std::string(e.what()), "Can't locate file: " + TempPath("qv_missing.htm"));
    }
    EXPECT_EQ(v.DocTitle(), "kept");
    EXPECT_FALSE(v.Processing());

    // A table wider than the layout allows is removed, and the message is shown once, after
    // the layout, not from inside it.
    std::string table = "<body><table><tr>";
    for (int i = 0; i < 1200; ++i) table += "<td>c</td>";
    table += "</tr></table><p>after</p>";
    ASSERT_EQ(v.LoadHTMLBuffer(table.data(), table.size()), LoadResult::Done);
    EXPECT_TRUE(errors.empty());
    v.SetBounds(0, 0, 450, 300);  // a second layout before the message is shown
    w.Pump();
    EXPECT_EQ(errors, (std::vector<std::string>{"Table has too many Columns"}));
}

TEST_F(Viewer, PaintingWithoutAnOffscreenBitmapDrawsDirectlyAndSaysNothing) {
    THTMLViewer& v = *w.viewer;
    ASSERT_EQ(v.LoadPlainFile(WriteTemp("qv_paint.txt", Lines(50))), LoadResult::Done);
    w.Pump();
    v.PaintPanel().FailOffscreenForTesting = true;
    const long direct = v.PaintPanel().DirectPaints;
    ::InvalidateRect(w.Panel(), nullptr, FALSE);
    ::UpdateWindow(w.Panel());
    EXPECT_EQ(v.PaintPanel().DirectPaints, direct + 1);
    EXPECT_TRUE(errors.empty());
    v.PaintPanel().FailOffscreenForTesting = false;
}

// The off-screen bitmap outlives a paint: a panel that grows past the size it had at its
// first paint gets a larger one, and the text in the new part is drawn.
TEST_F(Viewer, ThePanelPaintsWholeAfterItGrows) {
    THTMLViewer& v = *w.viewer;
    std::string text(200, 'M');
    text = "<body bgcolor=white><pre>" + Lines(80, text) + "</pre>";
    ASSERT_EQ(v.LoadHTMLBuffer(text.data(), static_cast<int>(text.size())), LoadResult::Done);
    ::MoveWindow(w.host.Handle(), 0, 0, 760, 520, TRUE);
    v.SetBounds(0, 0, 700, 420);
    w.Pump();
    ::InvalidateRect(w.Panel(), nullptr, FALSE);
    ::UpdateWindow(w.Panel());
    ASSERT_GE(v.PaintPanel().ClientWidth(), 650);
    ASSERT_GE(v.PaintPanel().ClientHeight(), 380);
    // Beyond the 500 by 300 of the first paint: text pixels, not only the erased backdrop.
    int inked = 0;
    {
        qv::win::WindowDC dc(w.Panel());
        for (int y = 320; y < 380; y += 2)
            for (int x = 520; x < 650; x += 2) inked += ::GetPixel(dc.get(), x, y) != RGB(255, 255, 255);
    }
    EXPECT_GT(inked, 50);
    EXPECT_EQ(v.PaintPanel().DirectPaints, 0);
}

TEST_F(Viewer, ATinyBackdropTilesThePanel) {
    THTMLViewer& v = *w.viewer;
    // The backdrop comes through the document's picture request, as an application's would.
    gfx::Size size{1, 1};
    int requests = 0;
    v.SetOnBitmapRequest(
        [&](THTMLViewer*, const std::string& src, std::unique_ptr<gfx::Bitmap>& bitmap, std::optional<gfx::Color>&) {
            ++requests;
            EXPECT_EQ(src, "tile" + std::to_string(size.width) + ".bmp");  // as written while a handler is set
            gfx::PixelBuffer pixels(size.width, size.height, gfx::PixelFromColor(gfx::Rgb(200, 20, 30)));
            bitmap = qv::win::gdi::GdiBitmap::fromPixels(pixels);
        });
    for (gfx::Size s : {gfx::Size{1, 1}, gfx::Size{3, 2}}) {
        size = s;
        // A distinct name per size: the cache would otherwise answer the first picture.
        const std::string html = "<body background=\"tile" + std::to_string(size.width) + ".bmp\">";
        ASSERT_EQ(v.LoadHTMLBuffer(html.data(), static_cast<int>(html.size())), LoadResult::Done);
        ::InvalidateRect(w.Panel(), nullptr, FALSE);
        ::UpdateWindow(w.Panel());
        qv::win::WindowDC dc(w.Panel());
        for (POINT p : {POINT{0, 0}, POINT{250, 140}, POINT{v.PaintPanel().ClientWidth() - 1, 5}})
            EXPECT_EQ(::GetPixel(dc.get(), p.x, p.y), RGB(200, 20, 30)) << size.width << " at " << p.x << "," << p.y;
    }
    EXPECT_EQ(requests, 2);
    v.SetOnBitmapRequest(nullptr);
}

ViewerWindow* dragTarget = nullptr;
int dragEnd = 0;

void CALLBACK EndDrag(HWND, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(nullptr, id);
    if (dragEnd == 0) ::PostMessageA(dragTarget->Panel(), WM_LBUTTONUP, 0, At(50, 100));
    if (dragEnd == 1) ::SendMessageA(dragTarget->Panel(), WM_CANCELMODE, 0, 0);
    if (dragEnd == 2) dragTarget->viewer.reset();
}

TEST_F(Viewer, DragAutoScrollEndsOnReleaseCancelModeAndDestruction) {
    enum class End { Release, CancelMode, Destroy };
    for (End end : {End::Release, End::CancelMode, End::Destroy}) {
        ViewerWindow local{400, 200};
        THTMLViewer* v = local.viewer.get();
        ASSERT_EQ(v->LoadPlainFile(WriteTemp("qv_drag.txt", Lines(600))), LoadResult::Done);
        v->SetVScrollPosition(5000);
        local.Pump();
        const int start = v->VScrollPosition();
        v->SetFocus();
        ::SendMessageA(local.Panel(), WM_LBUTTONDOWN, MK_LBUTTON, At(50, 100));
        // The pointer far above the panel: eight lines a step.
        POINT above{50, -60};
        ::ClientToScreen(local.Panel(), &above);
        ::SetCursorPos(above.x, above.y);
        ::SendMessageA(local.Panel(), WM_MOUSEMOVE, MK_LBUTTON, At(50, static_cast<WORD>(-60)));
        // What ends the loop arrives while it runs.
        dragTarget = &local;
        dragEnd = static_cast<int>(end);
        ::SetTimer(nullptr, 0, 450, &EndDrag);
        const DWORD t0 = ::GetTickCount();
        local.PumpFor(900);
        if (end == End::Destroy) {
            EXPECT_EQ(local.viewer, nullptr);
            continue;
        }
        EXPECT_FALSE(v->AutoScrolling());
        const int moved = start - v->VScrollPosition();
        EXPECT_GE(moved, 2 * 128) << static_cast<int>(end);
        EXPECT_EQ(moved % 128, 0) << static_cast<int>(end);
        EXPECT_LE(moved, 8 * 128) << static_cast<int>(end);
        EXPECT_GT(v->SelLength(), 0);
        EXPECT_LT(::GetTickCount() - t0, 5000u);
        // Nothing scrolls once the loop has ended.
        const int after = v->VScrollPosition();
        local.PumpFor(250);
        EXPECT_EQ(v->VScrollPosition(), after);
        ::ReleaseCapture();
    }
}

bool ranWhileProcessing = false;
THTMLViewer* decodingViewer = nullptr;

void CALLBACK DuringDecode(HWND, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(nullptr, id);
    ranWhileProcessing = decodingViewer && decodingViewer->Processing();
}

// The program's picture decoder lets window messages run between bands of a large picture,
// so the window stays responsive; the viewer is busy meanwhile and refuses other loads.
TEST_F(Viewer, WindowMessagesRunWhileALargePictureDecodes) {
    THTMLViewer& v = *w.viewer;
    const int width = 400, height = 1500;
    WriteTemp("qv_large.png", qv::test::PngOf(qv::test::Photo(width, height), width, height));
    const std::string page = WriteTemp("qv_large.htm", "<body><img src=\"qv_large.png\">");
    decodingViewer = &v;
    ranWhileProcessing = false;
    ::SetTimer(nullptr, 0, 1, DuringDecode);
    ::Sleep(30);  // due before the load starts, so only a pump inside the load can run it
    ASSERT_EQ(v.LoadHTMLFile(page), LoadResult::Done);
    decodingViewer = nullptr;
    EXPECT_TRUE(ranWhileProcessing);
    EXPECT_GE(v.DocHeight(), height);  // the picture was decoded and laid out at its size
}

// The panel's pixels as 0xFFRRGGBB, read back from the window.
gfx::PixelBuffer PanelPixels(HWND panel, int width, int height) {
    gfx::PixelBuffer out(width, height);
    HDC dc = ::GetDC(panel);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const COLORREF c = ::GetPixel(dc, x, y);
            out.set(x, y, gfx::PixelFromColor(gfx::Rgb(GetRValue(c), GetGValue(c), GetBValue(c))));
        }
    ::ReleaseDC(panel, dc);
    return out;
}

// The first pixel of a colour, row by row; (-1, -1) when there is none.
gfx::Point Find(const gfx::PixelBuffer& px, gfx::Pixel colour) {
    for (int y = 0; y < px.height(); ++y)
        for (int x = 0; x < px.width(); ++x)
            if (px.at(x, y) == colour) return {x, y};
    return {-1, -1};
}

// A PNG of opaque red, clear and half-transparent blue bands, and a GIF whose one green
// frame covers only the lower right quarter of its screen, four times their size on a
// teal page: the page shows through what is transparent, and the half-transparent blue is
// blended with it.
TEST_F(Viewer, PicturesWithAlphaShowThePageThroughThem) {
    THTMLViewer& v = *w.viewer;
    gfx::PixelBuffer bands(6, 2);
    for (int x = 0; x < 6; ++x)
        for (int y = 0; y < 2; ++y) bands.set(x, y, x < 2 ? 0xFFFF0000u : x < 4 ? 0x00000000u : 0x800000FFu);
    WriteTemp("qv_bands.png", qv::test::RgbaPng(bands));
    qv::test::GifFrameFields frame;
    frame.left = 2;
    frame.top = 1;
    frame.width = 2;
    frame.height = 1;
    frame.pixels = {0, 0};
    WriteTemp("qv_small.gif", qv::test::BuildGif(4, 2, {0x00FF00, 0x000000}, {frame}));
    const std::string page =
        WriteTemp("qv_alpha.htm",
                  "<body bgcolor=\"#008080\"><img src=\"qv_bands.png\" width=24 height=8 align=top> "
                  "<img src=\"qv_small.gif\" width=16 height=8 align=top>");
    ASSERT_EQ(v.LoadHTMLFile(page), LoadResult::Done);
    ::InvalidateRect(w.Panel(), nullptr, FALSE);
    ::UpdateWindow(w.Panel());
    const gfx::PixelBuffer px = PanelPixels(w.Panel(), 200, 60);
    const gfx::Pixel teal = 0xFF008080u;
    const gfx::Point red = Find(px, 0xFFFF0000u);
    ASSERT_GE(red.x, 0) << "no picture drawn";
    EXPECT_EQ(px.at(red.x + 7, red.y + 7), 0xFFFF0000u);
    EXPECT_EQ(px.at(red.x + 12, red.y + 4), teal);  // clear
    const gfx::Pixel half = px.at(red.x + 20, red.y + 4), want = gfx::BlendOver(0x800000FFu, teal);
    for (int shift : {0, 8, 16})
        EXPECT_NEAR(static_cast<int>((half >> shift) & 0xFF), static_cast<int>((want >> shift) & 0xFF), 2)
            << std::hex << half;
    const gfx::Point green = Find(px, 0xFF00FF00u);
    ASSERT_GE(green.x, red.x + 24) << "no frame drawn";
    EXPECT_EQ(green.y, red.y + 4);  // the frame's top, half way down the picture
    EXPECT_EQ(px.at(green.x + 7, green.y + 3), 0xFF00FF00u);
    for (gfx::Point uncovered : {gfx::Point{green.x - 4, green.y - 2}, gfx::Point{green.x + 4, green.y - 2},
                                 gfx::Point{green.x - 4, green.y + 2}})
        EXPECT_EQ(px.at(uncovered.x, uncovered.y), teal) << uncovered.x << "," << uncovered.y;
}

TEST_F(Viewer, ABackdropWithAlphaLiesOverTheDocumentsColour) {
    THTMLViewer& v = *w.viewer;
    gfx::PixelBuffer tile(3, 1);
    tile.set(0, 0, 0xFFFF0000u);
    tile.set(1, 0, 0x00000000u);
    tile.set(2, 0, 0x800000FFu);
    WriteTemp("qv_tile_alpha.png", qv::test::RgbaPng(tile));
    const std::string page = WriteTemp("qv_tile_alpha.htm",
                                       "<body bgcolor=\"#008080\" background=\"qv_tile_alpha.png\">");
    ASSERT_EQ(v.LoadHTMLFile(page), LoadResult::Done);
    ::InvalidateRect(w.Panel(), nullptr, FALSE);
    ::UpdateWindow(w.Panel());
    const gfx::PixelBuffer px = PanelPixels(w.Panel(), 9, 2);
    const gfx::Pixel teal = 0xFF008080u, half = gfx::BlendOver(0x800000FFu, teal);
    for (int x = 0; x < 9; ++x) {
        const gfx::Pixel got = px.at(x, 1), want = x % 3 == 0 ? 0xFFFF0000u : x % 3 == 1 ? teal : half;
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(static_cast<int>((got >> shift) & 0xFF), static_cast<int>((want >> shift) & 0xFF), 2)
                << "x=" << x << " " << std::hex << got;
    }
}

// The first animated image of the document.
TImageObj* FirstImage(TSectionList& doc) {
    for (std::size_t i = 0; i < doc.Count(); ++i)
        if (auto* block = dynamic_cast<TSection*>(&doc[i]))
            for (auto& entry : block->Images())
                if (auto* image = dynamic_cast<TImageObj*>(entry.Image.get())) return image;
    return nullptr;
}

TEST_F(Viewer, AnAnimatedGifInADocumentPlaysAndStopsAfterItsLoops) {
    THTMLViewer& v = *w.viewer;
    using qv::test::BuildGif;
    using qv::test::GifFrameFields;
    std::vector<GifFrameFields> frames(3);
    for (int i = 0; i < 3; ++i) {
        frames[i].width = frames[i].height = 4;
        frames[i].pixels.assign(16, static_cast<std::uint8_t>(i));
        frames[i].control = true;
        frames[i].delayCentiseconds = 6;
    }
    WriteTemp("qv_anim.gif", BuildGif(4, 4, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}, frames, 2));  // two passes
    ASSERT_EQ(v.LoadHTMLFile(WriteTemp("qv_anim.htm", "<body>x <img src=\"qv_anim.gif\" width=40 height=40>")),
              LoadResult::Done);
    TImageObj* image = FirstImage(v.SectionList());
    ASSERT_NE(image, nullptr);
    TGIFImage* gif = image->Animation();
    ASSERT_NE(gif, nullptr);
    ::UpdateWindow(w.Panel());
    ASSERT_TRUE(v.Animation().Enabled());
    std::vector<int> seen;
    const DWORD t0 = ::GetTickCount();
    while (::GetTickCount() - t0 < 3000 && !gif->Finished()) {
        w.PumpFor(20);
        if (seen.empty() || seen.back() != gif->ShownFrame()) seen.push_back(gif->ShownFrame());
    }
    EXPECT_TRUE(gif->Finished());
    EXPECT_GE(seen.size(), 4u);  // it went through its frames more than once
    const int last = gif->ShownFrame();
    w.PumpFor(300);
    EXPECT_EQ(gif->ShownFrame(), last);
    v.ClearDocument();
    EXPECT_FALSE(v.Animation().Enabled());
}

TEST_F(Viewer, CtrlAAndEmSetSelSelectTheWholeDocument) {
    THTMLViewer& v = *w.viewer;
    ASSERT_EQ(v.LoadHTMLFile(WriteTemp("qv_all.htm",
                                       "<h1>Title</h1><p>one <b>two</b></p><table><tr><td>cell"
                                       "</table><p>last words")),
              LoadResult::Done);
    w.Pump();
    // Every block, the table's cell among them, with the line ends of the gaps between.
    const std::string all = "Title\r\n\r\n\r\none two\r\n\r\ncell\r\n\r\nlast words\r\n";
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    keys[VK_CONTROL] = 0x80;
    ::SetKeyboardState(keys);
    Key('A');
    keys[VK_CONTROL] = 0;
    ::SetKeyboardState(keys);
    EXPECT_EQ(v.SelText(), all);
    Key('A');  // without Ctrl: nothing changes
    EXPECT_EQ(v.SelText(), all);

    v.SetSelLength(0);
    ::SendMessageA(v.Handle(), EM_SETSEL, 0, 5);  // only "everything" is understood
    EXPECT_EQ(v.SelLength(), 0);
    ::SendMessageA(v.Handle(), EM_SETSEL, 0, -1);
    EXPECT_EQ(v.SelText(), all);

    v.SetSelLength(0);
    v.SetNoSelect(true);
    ::SendMessageA(v.Handle(), EM_SETSEL, 0, -1);
    EXPECT_EQ(v.SelLength(), 0);
}

}  // namespace
