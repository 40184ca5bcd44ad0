// TFrameViewer in a real window under Wine, on small frame-set files: links routed by
// target, Back and Forward across frames with their view positions, border drags driven by
// mouse messages, the error page of a missing source, and a set that loads itself.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/stream.h"
#include "base/text.h"
#include "html/win/frame_viewer.h"
#include "win/application.h"
#include "win/error_box.h"
#include "win/form.h"

namespace {

using namespace qv::html;

std::string Temp(const std::string& name) { return ::testing::TempDir() + name; }

std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = Temp(name);
    qv::WriteFileBytes(path, bytes);
    return path;
}

// A page whose first line is one long link, easy to hit at (40, 12).
std::string LinkPage(const std::string& title, const std::string& attributes) {
    return "<title>" + title + "</title><body><a " + attributes + ">" + std::string(40, 'X') + "</a><p>" + title +
           "</p>";
}

std::string LongPage(const std::string& title) {
    std::string s = "<title>" + title + "</title><body>";
    for (int i = 0; i < 300; ++i) s += "<p>" + title + " paragraph " + std::to_string(i) + "</p>";
    return s;
}

class FrameViewerTest : public ::testing::Test {
protected:
    void SetUp() override {
        qv::win::Application::Instance().Initialize();
        previous_ = qv::win::SetErrorHandler([this](const std::string& m) { errors.push_back(m); });
        host.CreateTopLevel("frames host", 0, 0, 660, 520);
        fv = std::make_unique<TFrameViewer>(host.Handle(), 0, 0, 600, 440);
        fv->SetHistoryMaxCount(5);
        ::ShowWindow(host.Handle(), SW_SHOWNORMAL);
        ::UpdateWindow(host.Handle());
        Pump();
    }
    void TearDown() override {
        fv.reset();
        host.DestroyHandle();
        qv::win::SetErrorHandler(std::move(previous_));
    }

    void Pump() {
        for (int i = 0; i < 100; ++i) {
            MSG msg;
            if (!::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) break;
            qv::win::Application::Instance().ProcessMessages();
        }
    }

    TFrame& Frame(const std::string& name) {
        TFrame* f = fv->CurFrameSet().NamedFrames.Find(name);
        if (!f) throw std::runtime_error("no frame " + name);
        return *f;
    }
    THTMLViewer& ViewerOf(const std::string& name) {
        TFrame& f = Frame(name);
        if (!f.Viewer) throw std::runtime_error("frame " + name + " shows no viewer");
        return *f.Viewer;
    }
    std::string FileIn(const std::string& name) { return qv::ExtractFileName(ViewerOf(name).LoadedFile()); }

    void ClickLink(THTMLViewer& v) {
        const HWND panel = v.PaintPanel().Handle();
        ::SendMessageA(panel, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 12));
        ::SendMessageA(panel, WM_LBUTTONUP, 0, MAKELPARAM(40, 12));
        Pump();
    }

    qv::win::Form host;
    std::unique_ptr<TFrameViewer> fv;
    std::vector<std::string> errors;

private:
    qv::win::ErrorHandler previous_;
};

// Two columns, "nav" holding a link with the given attributes and "main" showing one.htm;
// the set's own BASE TARGET is `baseTarget`.
std::string TwoColumns(const std::string& prefix, const std::string& navAttributes,
                       const std::string& baseTarget = "") {
    Write(prefix + "nav.htm", LinkPage("nav", navAttributes));
    Write(prefix + "one.htm", LinkPage("one", "href=two.htm"));
    Write(prefix + "two.htm", LinkPage("two", "href=one.htm"));
    const std::string base = baseTarget.empty() ? "" : "<base target=\"" + baseTarget + "\">";
    return Write(prefix + "set.htm", "<html><head><title>the set</title>" + base +
                                         "</head><frameset cols=\"200,*\"><frame name=nav src=" + prefix +
                                         "nav.htm><frame name=Main src=" + prefix + "one.htm></frameset></html>");
}

TEST_F(FrameViewerTest, ALinkLoadsTheFrameItsTargetNames) {
    struct Case {
        const char* label;
        std::string navLink;  // attributes of nav's link
        std::string baseTarget;
        std::string navAfter, mainAfter;  // files shown after the click; empty: the set was replaced
        bool blankWindow;
    };
    const std::string p = "qv_ft_";
    const Case cases[] = {
        {"named frame", "href=" + p + "two.htm target=main", "", p + "nav.htm", p + "two.htm", false},
        {"name in another case", "href=" + p + "two.htm target=MAIN", "", p + "nav.htm", p + "two.htm", false},
        {"_self", "href=" + p + "two.htm target=_self", "", p + "two.htm", p + "one.htm", false},
        {"no target", "href=" + p + "two.htm", "", p + "two.htm", p + "one.htm", false},
        {"set's BASE TARGET", "href=" + p + "two.htm", "main", p + "nav.htm", p + "two.htm", false},
        {"link's target over BASE", "href=" + p + "two.htm target=_self", "main", p + "two.htm", p + "one.htm",
         false},
        {"_top", "href=" + p + "two.htm target=_top", "", "", "", false},
        {"_parent of a top frame", "href=" + p + "two.htm target=_parent", "", "", "", false},
        {"unknown name", "href=" + p + "two.htm target=elsewhere", "", p + "nav.htm", p + "one.htm", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        fv->ClearAllHistory();
        const std::string set = TwoColumns(p, c.navLink, c.baseTarget);
        std::string blankTarget;
        fv->OnBlankWindowRequest = [&](TFrameViewer&, const std::string& target, const std::string&) {
            blankTarget = target;
        };
        fv->OpenFile(set);
        Pump();
        ASSERT_EQ(fv->CurFrameSet().ViewerCount(), 2);
        ClickLink(ViewerOf("nav"));
        if (c.navAfter.empty()) {
            EXPECT_EQ(fv->CurFrameSet().ViewerCount(), 1);
            EXPECT_EQ(qv::ExtractFileName(fv->CurrentFile()), p + "two.htm");
            EXPECT_EQ(fv->SetHistoryList().Count(), 2) << "a new page adds a set history entry";
        } else {
            EXPECT_EQ(FileIn("nav"), c.navAfter);
            EXPECT_EQ(FileIn("main"), c.mainAfter);
            EXPECT_EQ(qv::ExtractFileName(fv->CurrentFile()), p + "set.htm");
        }
        EXPECT_EQ(blankTarget, c.blankWindow ? "elsewhere" : "");
        fv->OnBlankWindowRequest = nullptr;
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(FrameViewerTest, BackAndForwardStepFramesInTheOrderTheyMovedThenTheSets) {
    const std::string p = "qv_fb_";
    const std::string first = Write(p + "first.htm", "<title>first</title><p>before the set");
    Write(p + "left1.htm", LinkPage("left1", "href=" + p + "left2.htm"));
    Write(p + "left2.htm", LinkPage("left2", "href=" + p + "left1.htm"));
    Write(p + "right1.htm", LongPage("right1") + "<a name=end>end</a>");
    Write(p + "right2.htm", LinkPage("right2", "href=" + p + "right1.htm"));
    const std::string set = Write(p + "set.htm", "<frameset rows=\"*,*\"><frame name=left src=" + p +
                                                     "left1.htm><frame name=right src=" + p +
                                                     "right1.htm></frameset>");
    int historyChanges = 0;
    fv->OnHistoryChange = [&](TFrameViewer&) { ++historyChanges; };
    fv->OpenFile(first);
    fv->OpenFile(set);
    Pump();

    // The right frame is scrolled well down before it navigates; Back must bring that back.
    THTMLViewer& right = ViewerOf("right");
    right.SetVScrollPosition(1500);
    const TViewPosition scrolled = right.ViewPosition();
    ASSERT_GT(scrolled.Section, 10u);

    ClickLink(ViewerOf("left"));  // left: left1 -> left2
    right.ScrollToAnchor("end");
    const TViewPosition atEnd = right.ViewPosition();
    fv->CurFrameSet().NamedFrames.Find("right")->OpenInFrame(Temp(p + "right2.htm"), "", true);
    Pump();
    ASSERT_EQ(FileIn("left"), p + "left2.htm");
    ASSERT_EQ(FileIn("right"), p + "right2.htm");
    EXPECT_GT(historyChanges, 3);

    struct Step {
        bool back;
        const char* shown;  // the set's file, or the two frames' files
        const char* left;
        const char* right;
    };
    const Step steps[] = {
        {true, "set", "left2", "right1"},  {true, "set", "left1", "right1"},  {true, "first", "", ""},
        {false, "set", "left1", "right1"}, {false, "set", "left2", "right1"}, {false, "set", "left2", "right2"},
        {true, "set", "left2", "right1"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.back ? "back to " : "forward to ") + s.shown + " " + s.left + " " + s.right);
        if (s.back) fv->StepBack();
        else fv->StepForward();
        Pump();
        EXPECT_EQ(qv::ExtractFileName(fv->CurrentFile()), p + s.shown + ".htm");
        if (*s.left) {
            EXPECT_EQ(FileIn("left"), p + s.left + ".htm");
            EXPECT_EQ(FileIn("right"), p + s.right + ".htm");
        }
    }
    // Back from right2 shows right1 where it was left: at its end, not at its top.
    EXPECT_EQ(ViewerOf("right").ViewPosition(), atEnd);
    EXPECT_TRUE(fv->BackButtonEnabled());
    EXPECT_TRUE(fv->FwdButtonEnabled());
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// A frame that loads a frame-set document shows it as a nested set with its own named
// frames; "_parent" inside it goes to that frame; Back and Forward switch the frame between
// its viewer and the nested set, which stays alive with its names while an entry names it.
TEST_F(FrameViewerTest, AFrameShowingANestedSetSwitchesBetweenItAndItsViewer) {
    const std::string p = "qv_fn_";
    Write(p + "nav.htm", LinkPage("nav", "href=" + p + "inner.htm target=main"));
    Write(p + "one.htm", LinkPage("one", "href=" + p + "nav.htm"));
    Write(p + "leaf.htm", LinkPage("leaf", "href=" + p + "one.htm target=_parent"));
    Write(p + "inner.htm", "<frameset rows=\"*,*\"><frame name=up src=" + p + "leaf.htm><frame name=down src=" + p +
                               "one.htm></frameset>");
    fv->OpenFile(Write(p + "set.htm", "<frameset cols=\"150,*\"><frame name=nav src=" + p +
                                          "nav.htm><frame name=main src=" + p + "one.htm></frameset>"));
    Pump();
    ClickLink(ViewerOf("nav"));
    TFrame& main = Frame("main");
    ASSERT_NE(main.SubSet, nullptr) << "the frame-set document did not become a nested set";
    EXPECT_EQ(main.Viewer, nullptr);
    EXPECT_EQ(FileIn("up"), p + "leaf.htm");
    EXPECT_EQ(fv->CurFrameSet().ViewerCount(), 3);
    TSubFrameSet* nested = main.SubSet;

    fv->StepBack();
    Pump();
    EXPECT_EQ(main.SubSet, nullptr);
    EXPECT_EQ(FileIn("main"), p + "one.htm");
    EXPECT_EQ(fv->CurFrameSet().NamedFrames.Find("up"), nullptr) << "a hidden set's names still answer";
    fv->StepForward();
    Pump();
    EXPECT_EQ(main.SubSet, nested) << "the nested set was made again instead of kept";
    EXPECT_EQ(FileIn("up"), p + "leaf.htm");

    // "_parent" from the nested set's frame: the frame that shows the nested set.
    ClickLink(ViewerOf("up"));
    EXPECT_EQ(main.SubSet, nullptr);
    EXPECT_EQ(FileIn("main"), p + "one.htm");
    EXPECT_EQ(FileIn("nav"), p + "nav.htm");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(FrameViewerTest, WithoutASetHistoryOnlyTheFramesRemember) {
    const std::string p = "qv_f0_";
    fv->SetHistoryMaxCount(0);
    const std::string set = TwoColumns(p, "href=" + p + "two.htm target=main");
    fv->OpenFile(Write(p + "before.htm", "<p>before"));
    fv->OpenFile(set);
    Pump();
    EXPECT_EQ(fv->SetHistoryList().Count(), 0);
    EXPECT_EQ(fv->SetHistoryList().OwnedSets(), 1u) << "the previous set was kept";
    EXPECT_FALSE(fv->BackButtonEnabled());
    ClickLink(ViewerOf("nav"));
    EXPECT_EQ(FileIn("main"), p + "two.htm");
    EXPECT_TRUE(fv->BackButtonEnabled());
    fv->StepBack();
    Pump();
    EXPECT_EQ(FileIn("main"), p + "one.htm");
    EXPECT_FALSE(fv->BackButtonEnabled());
    fv->StepBack();  // nothing older anywhere
    Pump();
    EXPECT_EQ(qv::ExtractFileName(fv->CurrentFile()), p + "set.htm");
}

// The screen point of a panel's client point, and the window of ours that gets a mouse
// message there (or the one holding the capture), as the system would route it.
struct MouseRoute {
    HWND window;
    POINT client;
};
MouseRoute RouteAt(POINT screen) {
    HWND w = ::GetCapture();
    if (!w) w = ::WindowFromPoint(screen);
    POINT client = screen;
    ::ScreenToClient(w, &client);
    return {w, client};
}

void SendMouse(UINT message, POINT screen, WPARAM keys) {
    const MouseRoute r = RouteAt(screen);
    ::SendMessageA(r.window, message, keys, MAKELPARAM(r.client.x, r.client.y));
}

TEST_F(FrameViewerTest, DraggingABorderResizesAndEndsOnEscapeCaptureLossOrRelease) {
    const std::string p = "qv_fd_";
    Write(p + "a.htm", "<p>a");
    Write(p + "b.htm", "<p>b");
    Write(p + "c.htm", "<p>c");
    const std::string set = Write(p + "set.htm", "<frameset cols=\"100,*,100\"><frame name=a src=" + p +
                                                     "a.htm><frame name=b src=" + p + "b.htm><frame name=c src=" + p +
                                                     "c.htm noresize></frameset>");
    struct Case {
        const char* label;
        int dx;         // how far the mouse moves from border 1
        int how;        // 0 release, 1 Escape, 2 capture lost, 3 cancel mode
        int expectedA;  // width of frame a afterwards
    };
    const Case cases[] = {
        {"released", 60, 0, 159},
        {"Escape", 60, 1, 100},
        {"capture lost", 60, 2, 100},
        {"cancel mode", 60, 3, 100},
        {"clamped at the left", -300, 0, 1},
        {"clamped at the right", 600, 0, 495},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        fv->OpenFile(Write(p + "reload.htm", "<p>other"));
        fv->OpenFile(set);
        Pump();
        TFrame& a = Frame("a");
        ASSERT_EQ(a.Width(), 100);
        RECT ar = a.ScreenRect();
        // The last pixel of frame a, on its bevel: border 1 is picked up there.
        POINT at{ar.right - 1, (ar.top + ar.bottom) / 2};
        SendMouse(WM_MOUSEMOVE, at, 0);
        SendMouse(WM_LBUTTONDOWN, at, MK_LBUTTON);
        ASSERT_TRUE(fv->CurFrameSet().DragSet) << "the drag did not start";
        POINT to{at.x + c.dx, at.y};
        SendMouse(WM_MOUSEMOVE, to, MK_LBUTTON);
        switch (c.how) {
            case 0: SendMouse(WM_LBUTTONUP, to, 0); break;
            case 1: ::SendMessageA(::GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0); break;
            case 2: ::ReleaseCapture(); break;
            case 3: ::SendMessageA(::GetCapture(), WM_CANCELMODE, 0, 0); break;
        }
        Pump();
        EXPECT_FALSE(fv->CurFrameSet().DragSet);
        EXPECT_EQ(::GetCapture(), nullptr);
        EXPECT_EQ(Frame("a").Width(), c.expectedA);
        // Frames stay adjacent: b fills what a leaves up to c.
        EXPECT_EQ(Frame("a").Width() + Frame("b").Width() + Frame("c").Width(), 600 - 4);
    }
    // Border 2 sits beside a NORESIZE frame: no drag starts there.
    fv->OpenFile(Temp(p + "reload.htm"));
    fv->OpenFile(set);
    Pump();
    RECT br = Frame("b").ScreenRect();
    POINT at{br.right - 1, (br.top + br.bottom) / 2};
    SendMouse(WM_MOUSEMOVE, at, 0);
    SendMouse(WM_LBUTTONDOWN, at, MK_LBUTTON);
    EXPECT_FALSE(fv->CurFrameSet().DragSet);
    SendMouse(WM_LBUTTONUP, at, 0);
}

// The same drag by the system's own input: the pointer moved and the button pressed
// through SendInput, so capture, the cursor's confinement and the message routing are
// the system's.
TEST_F(FrameViewerTest, ABorderDraggedWithSystemInputMovesToWhereItWasReleased) {
    const std::string p = "qv_fi_";
    Write(p + "a.htm", "<p>a");
    Write(p + "b.htm", "<p>b");
    fv->OpenFile(Write(p + "set.htm", "<frameset cols=\"100,*\"><frame name=a src=" + p +
                                          "a.htm><frame name=b src=" + p + "b.htm></frameset>"));
    Pump();
    ::SetForegroundWindow(host.Handle());
    Pump();
    const RECT ar = Frame("a").ScreenRect();
    const POINT from{ar.right - 1, (ar.top + ar.bottom) / 2};
    auto input = [&](DWORD flags) {
        INPUT in{};
        in.type = INPUT_MOUSE;
        in.mi.dwFlags = flags;
        ::SendInput(1, &in, sizeof in);
        Pump();
        ::Sleep(50);
        Pump();
    };
    ::SetCursorPos(from.x, from.y);
    input(MOUSEEVENTF_MOVE);
    input(MOUSEEVENTF_LEFTDOWN);
    ASSERT_TRUE(fv->CurFrameSet().DragSet) << "the press on the border started no drag";
    for (int dx = 10; dx <= 80; dx += 10) {
        ::SetCursorPos(from.x + dx, from.y);
        input(MOUSEEVENTF_MOVE);
    }
    input(MOUSEEVENTF_LEFTUP);
    EXPECT_FALSE(fv->CurFrameSet().DragSet);
    EXPECT_EQ(::GetCapture(), nullptr);
    // The border goes where the button came up: a's last pixel moved 80 to the right.
    EXPECT_EQ(Frame("a").Width(), from.x - ar.left + 80);
    RECT clip{};
    ::GetClipCursor(&clip);
    EXPECT_GT(clip.right - clip.left, 800) << "the cursor stayed confined";
}

TEST_F(FrameViewerTest, AMissingFrameSourceShowsItsNameAsText) {
    const std::string p = "qv_fe_";
    const std::string set = Write(p + "set.htm",
                                  "<frameset rows=\"*,*\"><frame name=gone src=\"no&amp;such&lt;b&gt;x.htm\">"
                                  "<frame name=here src=" +
                                      p + "here.htm></frameset>");
    Write(p + "here.htm", "<p>present");
    fv->OpenFile(set);
    Pump();
    THTMLViewer& gone = ViewerOf("gone");
    gone.SelectAll();
    const std::string text = gone.SelText();
    EXPECT_NE(text.find("Can't load "), std::string::npos) << text;
    EXPECT_NE(text.find("no&such<b>x.htm"), std::string::npos) << text;
    EXPECT_EQ(FileIn("here"), p + "here.htm");
    EXPECT_TRUE(errors.empty());
}

TEST_F(FrameViewerTest, FindSearchesTheFrameWhoseViewerLastHadTheFocus) {
    const std::string p = "qv_ff_";
    Write(p + "a.htm", "<p>alpha only here");
    Write(p + "b.htm", "<p>beta only here, beta twice");
    fv->OpenFile(Write(p + "set.htm", "<frameset cols=\"*,*\"><frame name=a src=" + p +
                                          "a.htm><frame name=b src=" + p + "b.htm></frameset>"));
    Pump();
    int activeChanges = 0;
    fv->OnActiveFrameChange = [&](TFrameViewer&) { ++activeChanges; };
    // No viewer had the focus yet: the first frame counts.
    EXPECT_EQ(fv->FocusedViewer(), &ViewerOf("a"));
    EXPECT_TRUE(fv->SearchText("alpha", false));
    EXPECT_FALSE(fv->SearchText("beta", false));
    ViewerOf("b").SetFocus();
    Pump();
    EXPECT_EQ(activeChanges, 1);
    EXPECT_EQ(fv->FocusedViewer(), &ViewerOf("b"));
    EXPECT_TRUE(fv->SearchText("beta", false));
    EXPECT_TRUE(fv->SearchText("beta", false));
    EXPECT_FALSE(fv->SearchText("beta", false)) << "only two matches";
    EXPECT_FALSE(fv->SearchText("alpha", false));
    EXPECT_FALSE(fv->SearchText("BETA", true));
}

// A property set on the frame viewer reaches every viewer of the shown set, and a parked
// set's viewers when it is shown again.
TEST_F(FrameViewerTest, PropertiesReachEveryViewerOfTheSetAndOfASetShownAgain) {
    const std::string p = "qv_fp_";
    const std::string set = TwoColumns(p, "href=" + p + "two.htm target=main");
    fv->OpenFile(set);
    fv->OpenFile(Write(p + "after.htm", "<p>after"));
    Pump();
    fv->SetDefFontSize(17);
    fv->SetDefFontName("Arial");
    fv->SetViewImages(false);
    fv->SetNoSelect(true);
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        ASSERT_FALSE(fv->CurFrameSet().AllViewers.empty());
        for (THTMLViewer* v : fv->CurFrameSet().AllViewers) {
            EXPECT_EQ(v->DefFontSize(), 17);
            EXPECT_EQ(v->DefFontName(), "Arial");
            EXPECT_FALSE(v->ViewImages());
            EXPECT_TRUE(v->NoSelect());
        }
    };
    check("the shown set");
    fv->StepBack();
    Pump();
    ASSERT_EQ(fv->CurFrameSet().ViewerCount(), 2);
    check("the parked set shown again");
}

// A frame's viewer makes its bar only when its document no longer fits: when the control
// shrinks under it, the bar shows and the panel gives up its room; grown again, it goes.
TEST_F(FrameViewerTest, AFrameMadeSmallerThanItsDocumentShowsItsBarAndGrownAgainHidesIt) {
    const std::string p = "qv_fb_";
    std::string page = "<body>";
    for (int i = 0; i < 6; ++i) page += "<p>paragraph " + std::to_string(i) + "</p>";
    Write(p + "tall.htm", page);
    Write(p + "short.htm", "<p>b");
    fv->OpenFile(Write(p + "set.htm", "<frameset cols=\"*,*\"><frame name=a src=" + p +
                                          "tall.htm><frame name=b src=" + p + "short.htm></frameset>"));
    Pump();
    THTMLViewer& a = ViewerOf("a");
    THTMLViewer& b = ViewerOf("b");
    ASSERT_LT(a.DocHeight(), a.PaintPanel().ClientHeight());
    EXPECT_EQ(a.VScrollBar().Handle(), nullptr);
    const int docHeight = a.DocHeight();
    const int bar = ::GetSystemMetrics(SM_CXVSCROLL);
    struct Step {
        const char* label;
        int height;  // of the frame viewer
        bool bar;    // on frame a
    };
    const Step steps[] = {
        {"shorter than a's document", docHeight / 2, true},
        {"its height again", 440, false},
        {"shorter again", docHeight / 2, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.label);
        fv->SetBounds(0, 0, 600, s.height);
        Pump();
        EXPECT_EQ(a.VScrollBar().Visible(), s.bar);
        EXPECT_EQ(a.PaintPanel().ClientWidth(), a.ClientWidth() - 2 - (s.bar ? bar : 0));
        if (s.bar) {
            SCROLLINFO si{};
            si.cbSize = sizeof si;
            si.fMask = SIF_ALL;
            ASSERT_TRUE(::GetScrollInfo(a.VScrollBar().Handle(), SB_CTL, &si));
            EXPECT_EQ(si.nMax, a.DocHeight());
            EXPECT_EQ(static_cast<int>(si.nPage), a.VScrollBar().Page());
        }
        // b's one line fits at every height: its bar is never made.
        EXPECT_EQ(b.VScrollBar().Handle(), nullptr);
    }
}

// The frame viewer's script event is every viewer's: each frame's SCRIPT reaches it, and
// once it is cleared, none does.
TEST_F(FrameViewerTest, ScriptsOfEveryFrameReachTheFrameViewersEvent) {
    const std::string p = "qv_fs_";
    Write(p + "a.htm", "<script language=VBScript>first</script><p>a");
    Write(p + "b.htm", "<script>second</script><p>b");
    const std::string set = Write(p + "set.htm", "<frameset cols=\"*,*\"><frame name=a src=" + p +
                                                     "a.htm><frame name=b src=" + p + "b.htm></frameset>");
    std::vector<std::string> seen;
    fv->SetOnScript(
        [&](const std::string& language, std::string script) { seen.push_back(language + ":" + script); });
    fv->OpenFile(set);
    Pump();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NE(seen[0].find("first"), std::string::npos) << seen[0];
    EXPECT_EQ(seen[0].rfind("VBScript:", 0), 0u) << seen[0];
    EXPECT_NE(seen[1].find("second"), std::string::npos) << seen[1];
    fv->SetOnScript(nullptr);
    fv->OpenFile(Write(p + "other.htm", "<p>other"));
    fv->OpenFile(set);
    Pump();
    EXPECT_EQ(seen.size(), 2u);
}

// Each document a set of one frame showing the next: content nests four deep, so the
// fifth level's frame stays empty and the last documents are never read.
TEST_F(FrameViewerTest, FrameSetsNestedFiveDeepLeaveTheFifthLevelEmpty) {
    const std::string p = "qv_fl_";
    for (int level = 1; level <= 6; ++level)
        Write(p + std::to_string(level) + ".htm", "<frameset rows=\"*\"><frame name=level" + std::to_string(level) +
                                                      " src=" + p + std::to_string(level + 1) + ".htm></frameset>");
    Write(p + "7.htm", "<p>the bottom");
    fv->OpenFile(Temp(p + "1.htm"));
    Pump();
    for (int level = 1; level <= 4; ++level) {
        SCOPED_TRACE(level);
        TFrame& f = Frame("level" + std::to_string(level));
        EXPECT_NE(f.SubSet, nullptr);
        EXPECT_EQ(f.Viewer, nullptr);
    }
    TFrame& fifth = Frame("level5");
    EXPECT_EQ(fifth.SubSet, nullptr);
    EXPECT_EQ(fifth.Viewer, nullptr);
    EXPECT_EQ(fv->CurFrameSet().NamedFrames.Find("level6"), nullptr);
    EXPECT_EQ(fv->FocusedViewer(), nullptr);
    EXPECT_FALSE(fv->SearchText("bottom", false));
}

TEST_F(FrameViewerTest, ASetThatLoadsItselfStaysBounded) {
    struct Case {
        const char* name;
        int columns;
    };
    for (const Case c : {Case{"qv_fs_four.htm", 4}, Case{"qv_fs_twenty.htm", 20}}) {
        SCOPED_TRACE(c.name);
        std::string doc = "<frameset cols=\"*";
        for (int i = 1; i < c.columns; ++i) doc += ",*";
        doc += "\">";
        for (int i = 0; i < c.columns; ++i) doc += std::string("<frame src=") + c.name + ">";
        const std::string path = Write(c.name, doc + "</frameset>");
        const DWORD start = ::GetTickCount();
        fv->ClearAllHistory();
        fv->OpenFile(path);
        Pump();
        EXPECT_LT(::GetTickCount() - start, 60000u);
        std::vector<TFrame*> frames;
        fv->CurFrameSet().CollectFrames(frames);
        EXPECT_LE(static_cast<int>(frames.size()), kMaxFramesPerViewer);
        EXPECT_LE(fv->CurFrameSet().Limit.Used(), kMaxFramesPerViewer);
        EXPECT_GE(static_cast<int>(frames.size()), 2 * c.columns) << "the nested sets were not loaded";
    }
    EXPECT_TRUE(errors.empty());
}

}  // namespace
