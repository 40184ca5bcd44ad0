// Form controls as real widgets in the viewer under Wine, driven through window messages:
// typing and clicking submit hands the submission to the owner after the click; check
// boxes, radio buttons, lists and reset change what is submitted; Tab walks the controls;
// a click on a map area follows its link; script text never shows; a page of 20,000 inputs
// keeps only a screen's widget windows alive while it is scrolled through.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/errors.h"
#include "base/stream.h"
#include "base/string_list.h"
#include "base/text.h"
#include "viewer_window.h"

namespace {

using namespace qv::html;
using qv::html::testing::ViewerWindow;

std::string WriteTemp(const std::string& name, const std::string& bytes) {
    std::string path = ::testing::TempDir() + name;
    qv::WriteFileBytes(path, bytes);
    return path;
}

// The buffer starts zeroed, so a failed call gives an empty string. A class name longer than 63
// characters would come back cut short.
std::string ClassOf(HWND wnd) {
    char name[64] = {};
    ::GetClassNameA(wnd, name, sizeof name);
    return name;
}

// Within one process this call asks the control itself, so an edit returns what was typed into it
// and a drop-down list returns its chosen item. Text is cut at 255 characters, so longer contents
// need another way of reading.
std::string TextOf(HWND wnd) {
    char text[256] = {};
    ::GetWindowTextA(wnd, text, sizeof text);
    return text;
}

// `list` carries the address of the caller's vector through the enumeration. Returning FALSE would
// end the enumeration at the first window.
BOOL CALLBACK Collect(HWND wnd, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(wnd);
    return TRUE;
}

// Every window under `parent`, however deep (a radio button stands on a panel of its own).
std::vector<HWND> Descendants(HWND parent) {
    // The enumeration finishes before the call returns, which is why the callback may be given the
    // address of this local. Windows walks the grandchildren itself, so no recursion is needed
    // here.
    std::vector<HWND> found;
    ::EnumChildWindows(parent, &Collect, reinterpret_cast<LPARAM>(&found));
    return found;
}

// The visible widgets of one window class, in reading order on the screen.
std::vector<HWND> Shown(HWND panel, const std::string& className) {
    // Push buttons, check boxes and radio buttons share the class "Button", so an index into that
    // list counts all three kinds. Visible means that the window and its parents are shown; a
    // widget is not tested for lying inside the panel's edges.
    std::vector<HWND> out;
    for (HWND w : Descendants(panel))
        if (::IsWindowVisible(w) && qv::SameText(ClassOf(w), className)) out.push_back(w);
    // Pairs compare by top first and by left for equal tops. Screen coordinates make widgets with
    // different parents comparable. Two widgets on one text line whose tops differ by a pixel are
    // ordered by that pixel and not from left to right, so tests that index the result depend on
    // how tall the controls are.
    auto place = [](HWND w) {
        RECT r{};
        ::GetWindowRect(w, &r);
        return std::pair{r.top, r.left};
    };
    std::sort(out.begin(), out.end(), [&](HWND a, HWND b) { return place(a) < place(b); });
    return out;
}

// One submission as the owner received it, with the results as "name=value" strings in the order
// they were delivered.
struct Submission {
    std::string action, method;
    std::vector<std::string> results;
};

class FormWidgets : public ::testing::Test {
public:
    // The handler owns `results` and frees it on return, so the strings are copied into the
    // fixture. Tests can then count and compare submissions long after the click, and `submitted`
    // grows until a test clears it.
    void SetUp() override {
        w.viewer->SetOnFormSubmit([this](THTMLViewer&, const std::string& action, const std::string& method,
                                         std::unique_ptr<qv::StringList> results) {
            Submission s{action, method, {}};
            for (std::size_t i = 0; i < results->Count(); ++i) s.results.push_back((*results)[i]);
            submitted.push_back(std::move(s));
        });
    }
    // Pumping lets the first paint run and then the creation of the widgets, which comes after it.
    // Looking for widgets before the pump could find none.
    void Load(const std::string& html) {
        ASSERT_EQ(w.viewer->LoadHTMLBuffer(html.data(), html.size()), LoadResult::Done);
        w.Pump();
    }
    // Compares the whole caption, case included, and returns the first match in reading order. The
    // result is nullptr when no visible button has it, so callers check it before sending
    // messages.
    HWND Button(const std::string& caption) {
        for (HWND b : Shown(w.Panel(), "Button"))
            if (TextOf(b) == caption) return b;
        return nullptr;
    }
    // An empty selection at the end of the text puts the caret there, so typing appends: "ab"
    // followed by "cd" gives "abcd". The cast to unsigned char keeps characters above 127 from
    // turning into negative codes. The messages are sent, not posted, so the edit holds the text
    // on return.
    void Type(HWND edit, const std::string& text) {
        const int end = ::GetWindowTextLengthA(edit);
        ::SendMessageA(edit, EM_SETSEL, end, end);
        for (char c : text) ::SendMessageA(edit, WM_CHAR, static_cast<unsigned char>(c), 1);
    }
    // BM_CLICK is sent, so the button's whole click handling has run when this returns. Whatever
    // the viewer posts for later is still waiting for a Pump.
    void Press(HWND button) { ::SendMessageA(button, BM_CLICK, 0, 0); }
    // Tab (or Shift+Tab) where the focus is, as the keyboard would send it.
    void Tab(bool backwards = false) {
        // A sent WM_KEYDOWN does not alter the thread's key state, so Shift has to be set by hand.
        // The old Shift value is kept for putting back at the end, or later keys would be taken as
        // shifted.
        BYTE keys[256];
        ::GetKeyboardState(keys);
        const BYTE shift = keys[VK_SHIFT];
        // The high bit, 0x80, marks a key as held down. Writing 0 for a plain Tab also clears a
        // Shift left over from elsewhere.
        keys[VK_SHIFT] = backwards ? 0x80 : 0;
        ::SetKeyboardState(keys);
        ::SendMessageA(::GetFocus(), WM_KEYDOWN, VK_TAB, 1);
        keys[VK_SHIFT] = shift;
        // The pump runs while the set Shift state is still in force, so work the key posted sees
        // the same direction. The state is then read afresh, and Shift is the one key written back
        // to its old value.
        w.Pump();
        ::GetKeyboardState(keys);
        keys[VK_SHIFT] = shift;
        ::SetKeyboardState(keys);
    }

    // Google Test builds a new fixture for each test, so a test begins with its own viewer and an
    // empty `submitted`. The 500 by 300 size matters: tests rely on what fits on one screen and on
    // restoring this width.
    ViewerWindow w{500, 300};
    std::vector<Submission> submitted;
};

TEST_F(FormWidgets, TypingAndSubmitHandTheFormToTheOwnerAfterTheClick) {
    Load(
        "<form action=\"find.cgi\" method=\"post\"><input name=q value=\"ab\"> "
        "<input type=password name=pw> <input type=submit name=go value=\"Go\"></form>");
    // The password box is an "Edit" too, so it comes second, after the text box on its left.
    const std::vector<HWND> edits = Shown(w.Panel(), "Edit");
    ASSERT_EQ(edits.size(), 2u);
    Type(edits[0], "cd");
    Type(edits[1], "secret");
    EXPECT_EQ(::SendMessageA(edits[1], EM_GETPASSWORDCHAR, 0, 0), '*');
    HWND go = Button("Go");
    ASSERT_NE(go, nullptr);
    Press(go);
    // Never run inside the click: the owner may end the document the button belongs to.
    EXPECT_TRUE(submitted.empty());
    w.Pump();
    ASSERT_EQ(submitted.size(), 1u);
    EXPECT_EQ(submitted[0].action, "find.cgi");
    EXPECT_EQ(submitted[0].method, "post");
    // The first edit began with "ab" and had "cd" appended, the password is submitted as plain
    // text although it shows as '*', and the pressed button adds its own name and value at the
    // end.
    EXPECT_EQ(submitted[0].results, (std::vector<std::string>{"q=abcd", "pw=secret", "go=Go"}));

    // Enter in the only control of a form submits it; with two controls it does not.
    Load("<form action=one><input name=a value=1></form><form action=two><input name=b><input name=c></form>");
    // The first edit is alone in form "one"; the other two belong to form "two". Enter goes to
    // form "two" first, so if it submitted there, the count below would be 2 and not 1.
    const std::vector<HWND> more = Shown(w.Panel(), "Edit");
    ASSERT_EQ(more.size(), 3u);
    submitted.clear();
    ::SendMessageA(more[1], WM_KEYDOWN, VK_RETURN, 1);
    ::SendMessageA(more[0], WM_KEYDOWN, VK_RETURN, 1);
    w.Pump();
    ASSERT_EQ(submitted.size(), 1u);
    EXPECT_EQ(submitted[0].action, "one");
    EXPECT_EQ(submitted[0].results, (std::vector<std::string>{"a=1"}));
}

TEST_F(FormWidgets, ScrollKeysInAnEditScrollTheDocument) {
    std::string html = "<p><input name=e value=text>";
    // A hundred paragraphs make the document much taller than the 300-pixel window, so Page Down
    // has room to scroll a full step.
    for (int i = 0; i < 100; ++i) html += "<p>line " + std::to_string(i);
    Load(html);
    THTMLViewer& v = *w.viewer;
    const std::vector<HWND> edits = Shown(w.Panel(), "Edit");
    ASSERT_EQ(edits.size(), 1u);
    ::SetFocus(edits[0]);
    ::SendMessageA(edits[0], WM_KEYDOWN, VK_NEXT, 1);
    EXPECT_EQ(v.VScrollPosition(), 0);  // posted to the viewer, not scrolled inside the key
    w.Pump();
    // Page Down moves by exactly one large step of the scroll bar.
    EXPECT_EQ(v.VScrollPosition(), v.VScrollBar().LargeChange);
    // The edit went with the page it stood on; the viewer has the keys now.
    EXPECT_TRUE(Shown(w.Panel(), "Edit").empty());
    // If the focus stayed with an edit that is no longer shown, the Home key sent next would have
    // no proper receiver.
    EXPECT_EQ(::GetFocus(), v.Handle());
    ::SendMessageA(v.Handle(), WM_KEYDOWN, VK_HOME, 1);
    w.Pump();
    EXPECT_EQ(v.VScrollPosition(), 0);
    ASSERT_EQ(Shown(w.Panel(), "Edit").size(), 1u);
    // The value outlives the edit's absence from the screen.
    EXPECT_EQ(TextOf(Shown(w.Panel(), "Edit")[0]), "text");
}

TEST_F(FormWidgets, ChecksRadiosListsAndResetChangeWhatIsSubmitted) {
    // One row of the table: `controls` goes inside a form, `act` changes them through their
    // widgets, and `expected` is the complete list of results. A control that should add nothing
    // is tested by its absence from that list.
    struct Case {
        const char* name;
        std::string controls;
        std::function<void(FormWidgets&)> act;
        std::vector<std::string> expected;
    };
    // In the radio case, index 1 is the button named "R"; pressing it clears "r" because the two
    // names form one group, while "o" keeps its own choice. CB_SETCURSEL and LB_SETSEL send no
    // selection notice to the parent, so the expected values can come only from the state read out
    // of the widget.
    const std::vector<Case> cases = {
        {"check boxes toggle",
         "<input type=checkbox name=c><input type=checkbox name=d value=x checked>",
         [](FormWidgets& t) {
             // The first box goes from off to on and submits "On", since its tag gives no value.
             // The second goes from checked to off and submits nothing, which leaves just "c=On".
             const auto boxes = Shown(t.w.Panel(), "Button");
             t.Press(boxes[0]);
             t.Press(boxes[1]);
         },
         {"c=On"}},
        {"a radio excludes its name in another case",
         "<input type=radio name=r value=1 checked><input type=radio name=R value=2><input type=radio name=o "
         "value=3 checked>",
         [](FormWidgets& t) { t.Press(Shown(t.w.Panel(), "Button")[1]); },
         {"R=2", "o=3"}},
        {"a drop-down list's choice",
         "<select name=s><option>A<option value=b2>B</select>",
         [](FormWidgets& t) { ::SendMessageA(Shown(t.w.Panel(), "ComboBox")[0], CB_SETCURSEL, 1, 0); },
         {"s=b2"}},
        {"a multiple list's selection",
         "<select name=m multiple size=3><option>A<option selected>B<option>C</select>",
         [](FormWidgets& t) {
             // B starts selected and is switched off, while A and C are switched on. Each selected
             // item adds its own "m=" entry, in list order.
             HWND list = Shown(t.w.Panel(), "ListBox")[0];
             ::SendMessageA(list, LB_SETSEL, TRUE, 0);
             ::SendMessageA(list, LB_SETSEL, FALSE, 1);
             ::SendMessageA(list, LB_SETSEL, TRUE, 2);
         },
         {"m=A", "m=C"}},
        {"a memo's lines",
         "<textarea name=t>one</textarea>",
         [](FormWidgets& t) { ::SetWindowTextA(Shown(t.w.Panel(), "Edit")[0], "one\r\ntwo"); },
         {"t=one", "t=two"}},
        {"reset puts back texts, checks and choices",
         "<input name=q value=a><input type=checkbox name=c checked><select name=s><option>A<option>B</select>"
         "<input type=reset>",
         [](FormWidgets& t) {
             ::SetWindowTextA(Shown(t.w.Panel(), "Edit")[0], "changed");
             // Index 0 has to be the check box, so it must sort ahead of the Reset button that
             // stands after it. Pressing it clears the box, which reset must then check again.
             t.Press(Shown(t.w.Panel(), "Button")[0]);
             ::SendMessageA(Shown(t.w.Panel(), "ComboBox")[0], CB_SETCURSEL, 1, 0);
             // The tag gives no value, so the button is found by its default caption.
             t.Press(t.Button("Reset"));
         },
         {"q=a", "c=On", "s=A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The submit button has no name, so it adds no entry to the results. Its own paragraph
        // puts it below the controls under test, which keeps the button indexes used in `act`
        // valid.
        Load("<form action=a>" + c.controls + "<p><input type=submit></form>");
        c.act(*this);
        // Drops the submission of the case before, so a count of exactly one belongs to this
        // case's click.
        submitted.clear();
        HWND submit = Button("Submit");
        ASSERT_NE(submit, nullptr);
        Press(submit);
        w.Pump();
        ASSERT_EQ(submitted.size(), 1u);
        EXPECT_EQ(submitted[0].results, c.expected);
    }
}

TEST_F(FormWidgets, WidgetsFollowTheirLinesAcrossARelayout) {
    std::string words;
    for (int i = 0; i < 60; ++i) words += "word" + std::to_string(i) + " ";
    // Sixty words stand before the input, so its height on the page depends on how many lines they
    // wrap into. At 120 pixels they need far more lines than at 500.
    Load("<p>" + words + "<input name=e value=here><p>" + words + words + words);
    THTMLViewer& v = *w.viewer;
    const std::vector<HWND> before = Shown(w.Panel(), "Edit");
    ASSERT_EQ(before.size(), 1u);
    RECT r{};
    ::GetWindowRect(before[0], &r);
    // Saved apart because `r` is filled again after the second resize.
    const int topBefore = r.top;
    // Narrower: the paragraph wraps into more lines and pushes the input below the panel.
    v.SetBounds(0, 0, 120, 300);
    w.Pump();
    EXPECT_TRUE(Shown(w.Panel(), "Edit").empty());
    // Back to the width it had: the input shows where it stood, with what it held.
    v.SetBounds(0, 0, 500, 300);
    w.Pump();
    const std::vector<HWND> after = Shown(w.Panel(), "Edit");
    ASSERT_EQ(after.size(), 1u);
    ::GetWindowRect(after[0], &r);
    EXPECT_EQ(r.top, topBefore);
    EXPECT_EQ(TextOf(after[0]), "here");
}

TEST_F(FormWidgets, AnImageInputSubmitsThePointClicked) {
    Load(
        "<form action=map><input type=hidden name=h value=1>"
        "<input type=image name=pic width=80 height=60 border=0></form>");
    THTMLViewer& v = *w.viewer;
    // An image input is painted on the panel and has no window to press, so the click goes to the
    // panel in its coordinates. The margins lead to the picture's corner, and 5 and 7 pixels more
    // lie well inside its 80 by 60 area.
    const int x = v.MarginWidth() + 5, y = v.MarginHeight() + 7;
    ::SendMessageA(w.Panel(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    ::SendMessageA(w.Panel(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    EXPECT_TRUE(submitted.empty());
    w.Pump();
    ASSERT_EQ(submitted.size(), 1u);
    // Must hold before the entries are indexed: one hidden value and two for the point.
    ASSERT_EQ(submitted[0].results.size(), 3u);
    EXPECT_EQ(submitted[0].results[0], "h=1");
    // rfind with position 0 tests for a prefix. The numbers after "pic.x=" and "pic.y=" are not
    // checked.
    EXPECT_EQ(submitted[0].results[1].rfind("pic.x=", 0), 0u);
    EXPECT_EQ(submitted[0].results[2].rfind("pic.y=", 0), 0u);
}

TEST_F(FormWidgets, TabWalksTheControlsInDocumentOrder) {
    // The hidden input should not be a stop for Tab, so it must not show up in the walk below.
    std::string html =
        "<p><input name=a> <input type=checkbox name=b> <input type=hidden name=h>"
        "<select name=c><option>x</select>";
    for (int i = 0; i < 100; ++i) html += "<p>line " + std::to_string(i);
    html += "<p><input name=far value=\"far\">";
    Load(html);
    THTMLViewer& v = *w.viewer;
    // The last input lies far below: no paint reached it, so it has no widget yet.
    ASSERT_EQ(v.WidgetHost().LiveWidgets(), 3u);

    v.SetFocus();
    std::vector<std::string> walked;
    // Four Tabs visit the four controls that can take the focus, and the fifth leaves the last one
    // and returns to the viewer.
    for (int i = 0; i < 5; ++i) {
        Tab();
        HWND focus = ::GetFocus();
        // An empty edit and the check box have no text, hence "Edit:" and "Button:" with nothing
        // after the colon. The list shows its chosen item, "x".
        walked.push_back(focus == v.Handle() ? "viewer" : ClassOf(focus) + ":" + TextOf(focus));
    }
    EXPECT_EQ(walked, (std::vector<std::string>{"Edit:", "Button:", "ComboBox:x", "Edit:far", "viewer"}));
    // The input that was made when tabbed to stands wholly inside the panel.
    auto inPanel = [&](HWND wnd) {
        // A RECT is laid out as two POINTs, so both corners are converted from screen to panel
        // coordinates in one call. Just the top and bottom edges are compared.
        RECT r{};
        ::GetWindowRect(wnd, &r);
        ::MapWindowPoints(nullptr, w.Panel(), reinterpret_cast<POINT*>(&r), 2);
        return r.top >= 0 && r.bottom <= v.PaintPanel().ClientHeight();
    };

    // Shift+Tab from the viewer goes to the last control, and on back up the page.
    Tab(true);
    EXPECT_EQ(TextOf(::GetFocus()), "far");
    EXPECT_TRUE(inPanel(::GetFocus()));
    const int bottom = v.VScrollPosition();
    // The last input lies below a hundred paragraphs, so bringing it into view must scroll a long
    // way. The next Shift+Tab has to undo nearly all of that.
    EXPECT_GT(bottom, 1000);
    Tab(true);
    EXPECT_EQ(ClassOf(::GetFocus()), "ComboBox");
    EXPECT_TRUE(inPanel(::GetFocus()));
    EXPECT_LT(v.VScrollPosition(), 100);
}

TEST_F(FormWidgets, TabScrollsAcrossToAControlRightOfThePanel) {
    // The first cell alone is 1200 pixels wide in a 500-pixel window, so the input starts beyond
    // the right edge.
    Load("<table><tr><td width=1200>wide<td><input name=right value=r></table>");
    THTMLViewer& v = *w.viewer;
    ASSERT_TRUE(v.HScrollBar().Visible());
    v.SetFocus();
    Tab();
    HWND focus = ::GetFocus();
    ASSERT_EQ(TextOf(focus), "r");
    EXPECT_GT(v.HScrollPosition(), 0);
    RECT r{};
    ::GetWindowRect(focus, &r);
    ::MapWindowPoints(nullptr, w.Panel(), reinterpret_cast<POINT*>(&r), 2);
    // Both edges must be inside, so scrolling until a part of the input shows is not enough.
    EXPECT_GE(r.left, 0);
    EXPECT_LE(r.right, v.PaintPanel().ClientWidth());
}

TEST_F(FormWidgets, AClickOnAMapAreaFollowsItsLink) {
    const std::string first = WriteTemp("qv_map_first.htm", "<p>first");
    const std::string second = WriteTemp("qv_map_second.htm", "<p>second");
    // No file is written for the picture; its width and height attributes still give the map a 200
    // by 200 area. The pages share one folder, which lets the relative links in the map find the
    // other two.
    const std::string page =
        WriteTemp("qv_map.htm",
                  "<img src=\"missing.gif\" width=200 height=200 border=0 usemap=\"#m\">"
                  "<map name=\"m\"><area shape=rect coords=\"0,0,100,150\" href=\"qv_map_first.htm\">"
                  "<area shape=rect coords=\"100,0,200,150\" href=\"qv_map_second.htm\"></map>");
    struct Case {
        int x, y;  // inside the picture
        std::string expected;
    };
    // Both areas end at y = 150. The point (30, 60) is in the left one and (170, 60) in the right
    // one, while (30, 190) is below both and must leave the page as it was.
    const Case cases[] = {{30, 60, first}, {170, 60, second}, {30, 190, page}};
    THTMLViewer& v = *w.viewer;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Loaded again for each case, because the click before may have led to another page.
        ASSERT_EQ(v.LoadHTMLFile(page), LoadResult::Done);
        w.Pump();
        const int x = v.MarginWidth() + c.x, y = v.MarginHeight() + c.y;
        ::SendMessageA(w.Panel(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        ::SendMessageA(w.Panel(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        w.Pump();
        EXPECT_TRUE(qv::SameText(v.LoadedFile(), c.expected)) << v.LoadedFile();
    }
}

TEST_F(FormWidgets, ScriptTextNeverShows) {
    // The script holds markup that would show as a paragraph if it were parsed, and a "</script >"
    // with a space, which must not end the script. Only the last tag does, so "before" and "after"
    // meet in the selected text.
    const std::string html =
        "<p>before<script language=\"JavaScript\">document.write(\"<p>shown</p>\");\n"
        "var s = '</script >';</script>after";
    // The script text has to stay hidden both when a handler takes it and when there is none.
    for (const bool handled : {false, true}) {
        SCOPED_TRACE(handled ? "with a handler" : "without");
        THTMLViewer& v = *w.viewer;
        std::vector<std::pair<std::string, std::string>> scripts;
        if (handled)
            v.SetOnScript([&](THTMLViewer& sender, const std::string& language, std::string script) {
                EXPECT_EQ(&sender, &v);
                scripts.emplace_back(language, std::move(script));
            });
        else v.SetOnScript(nullptr);
        Load(html);
        v.SelectAll();
        const std::string text = v.SelText();
        EXPECT_NE(text.find("beforeafter"), std::string::npos) << text;
        EXPECT_EQ(text.find("shown"), std::string::npos) << text;
        EXPECT_EQ(text.find("var"), std::string::npos) << text;
        if (handled) {
            ASSERT_EQ(scripts.size(), 1u);
            EXPECT_EQ(scripts[0].first, "JavaScript");
            // The handler gets the text unparsed, and the single "\n" of the source arrives as
            // "\r\n".
            EXPECT_NE(scripts[0].second.find("document.write(\"<p>shown</p>\");\r\nvar s = '</script >';"),
                      std::string::npos)
                << scripts[0].second;
        }
    }
}

TEST_F(FormWidgets, TwentyThousandInputsKeepAScreensWidgetWindows) {
    std::string html;
    for (int i = 0; i < 20000; ++i) html += "<p><input name=i" + std::to_string(i) + ">\n";
    Load(html);
    THTMLViewer& v = *w.viewer;
    // The first paint draws the controls; their windows follow it.
    const std::size_t screen = Descendants(w.Panel()).size();
    // The limits catch both failures: too few windows would make the later comparison worthless,
    // and 40 or more would mean that inputs off the screen have windows.
    ASSERT_GT(screen, 3u);
    ASSERT_LT(screen, 40u);
    const int last = v.DocHeight() - v.PaintPanel().ClientHeight();
    // Checks that the page really has its full height, at more than 15 pixels for each input,
    // before the loop relies on it.
    ASSERT_GT(last, 20000 * 15);
    // Through the whole page, a few panels at a time, with a line step now and then.
    std::size_t most = 0;
    int steps = 0;
    // Each stop is more than five panels past the last, so the inputs on screen are replaced
    // completely. With a 300-pixel panel the step would be 1507 pixels.
    for (int y = 0; y < last; y += 5 * v.PaintPanel().ClientHeight() + 7) {
        v.SetVScrollPosition(y);
        if (++steps % 16 == 0) ::SendMessageA(v.Handle(), WM_KEYDOWN, VK_DOWN, 0);
        ::UpdateWindow(w.Panel());
        w.Pump();  // the windows come after the paint
        const std::size_t alive = Descendants(w.Panel()).size();
        most = std::max(most, alive);
        // The host's own count must match the windows that exist. A window left behind, or one
        // counted after its end, fails at the stop where it happens.
        ASSERT_EQ(alive, v.WidgetHost().LiveWidgets()) << "at " << y;
    }
    v.SetVScrollPosition(last);
    ::UpdateWindow(w.Panel());
    w.Pump();
    // Two more than the first screen are allowed, since a scrolled panel can cut through an input
    // at its top and another at its bottom.
    EXPECT_LE(most, screen + 2);
    const std::vector<HWND> atEnd = Shown(w.Panel(), "Edit");
    ASSERT_FALSE(atEnd.empty());
    EXPECT_LE(Descendants(w.Panel()).size(), screen + 2);
    // What shows at the end is the last inputs', typed into as any other.
    HWND lastEdit = atEnd.back();
    ::SendMessageA(lastEdit, WM_CHAR, 'z', 1);
    EXPECT_EQ(TextOf(lastEdit), "z");
}

}  // namespace
