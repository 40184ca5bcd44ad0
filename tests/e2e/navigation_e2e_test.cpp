// Moving between documents in the running program. The slide show: three files dropped
// from another X program, the show stepping on its timer with the counter following, the
// interval box, Stop, the Left and Right buttons with their wrap, and a slide file that
// vanishes while the show runs. The file list: typing opens nothing, Enter opens.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/control_ids.h"
#include "base/stream.h"
#include "harness.h"
#include "win/registry.h"

namespace {

using qv::e2e::PellimProcess;
using qv::e2e::TempFile;
using qv::e2e::WaitUntil;
namespace ids = qv::app::ids;
using Clock = std::chrono::steady_clock;

class NavigationE2e : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(qv::win::DeleteKeyTree(HKEY_CURRENT_USER, qv::e2e::kSettings));
        p_ = std::make_unique<PellimProcess>();
        ASSERT_TRUE(p_->WaitForMainWindow(30000)) << "Pellim did not open its window";
        ASSERT_TRUE(WaitUntil([&] { return !p_->StatusText().empty(); }, 20000));  // the manual is shown
    }
    void TearDown() override {
        if (p_) p_->Close();
    }

    // A real drop: the GTK drag source drags the files onto the middle of the pages.
    std::string Drop(const std::vector<const TempFile*>& files) {
        RECT r{};
        ::GetWindowRect(p_->Control(ids::Notebook1), &r);
        std::string done = files.front()->Path() + ".done";
        std::string cmd = "/usr/bin/python3 ";
        for (const std::string& part : {std::string(QV_DRAG_SOURCE), std::to_string((r.left + r.right) / 2),
                                        std::to_string((r.top + r.bottom) / 2), qv::e2e::UnixPath(done)})
            cmd.append(part).push_back(' ');
        for (auto* f : files) cmd.append(qv::e2e::UnixPath(f->Path())).push_back(' ');
        bool finished = qv::e2e::RunLinuxProgram(cmd, done, 40000);
        std::string result = finished ? qv::ReadFileBytes(done) : "not finished";
        ::DeleteFileA(done.c_str());
        return result;
    }

    std::string Counter() const { return PellimProcess::WindowText(p_->Control(ids::CurSlide)); }

    // The file in the status line and the counter naming it, both at once.
    bool Shows(const TempFile& file, const char* counter, int ms = 6000) const {
        return WaitUntil([&] { return p_->StatusText() == file.Path() && Counter() == counter; }, ms);
    }

    // What the tool bar does for a click: WM_COMMAND to its parent, from the bar.
    void Click(int button, int toolBar = ids::ToolBar2) const {
        HWND bar = p_->Control(toolBar);
        ::SendMessageA(::GetParent(bar), WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(bar));
    }

    void SetInterval(const char* text) const {
        ::SendMessageA(p_->Control(ids::SlideshowTime), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    }

    bool PrintEnabled() const { return p_->ToolButtonEnabled(ids::ToolBar1, ids::btnPrint); }

    std::unique_ptr<PellimProcess> p_;
};

TEST_F(NavigationE2e, TheShowStepsOnItsTimerStopsAndTheButtonsStepFromTheSlideShown) {
    TempFile a("qv_slide_a.txt", "first slide\r\n"), b("qv_slide_b.txt", "second slide\r\n"),
        c("qv_slide_c.txt", "third slide\r\n");
    ASSERT_EQ(Drop({&a, &b, &c}), "ok\n");
    ASSERT_TRUE(WaitUntil([&] { return PellimProcess::WindowText(p_->Control(ids::CntSlides)) == "3"; }, 10000));
    SetInterval("1");

    // The timer: 1, 2, 3 and round to 1, each about a second after the one before.
    ASSERT_TRUE(Shows(a, "1"));
    EXPECT_FALSE(PrintEnabled());  // printing waits while the show runs
    auto shownA = Clock::now();
    ASSERT_TRUE(Shows(b, "2"));
    auto gap = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - shownA).count();
    EXPECT_GT(gap, 500);
    EXPECT_LT(gap, 4000);
    // Text that is no interval is ignored without a message; the show keeps its second.
    SetInterval("abc");
    SetInterval("0");
    ASSERT_TRUE(Shows(c, "3"));
    ASSERT_TRUE(Shows(a, "1"));
    EXPECT_TRUE(p_->MessageBoxes().empty());

    // Stop halts it where it is.
    Click(ids::btnSlideShowStop);
    std::string stoppedOn = p_->StatusText();
    std::string stoppedCounter = Counter();
    ::Sleep(2500);
    EXPECT_EQ(p_->StatusText(), stoppedOn);
    EXPECT_EQ(Counter(), stoppedCounter);
    EXPECT_TRUE(PrintEnabled());

    // Left and Right step from the slide on screen, and wrap.
    const TempFile* slides[] = {&a, &b, &c};
    int at = std::stoi(stoppedCounter) - 1;
    ASSERT_GE(at, 0);
    struct {
        int button;
        int step;
    } presses[] = {{ids::btnSlideRight, 1}, {ids::btnSlideLeft, -1}, {ids::btnSlideLeft, -1},
                   {ids::btnSlideLeft, -1}, {ids::btnSlideLeft, -1}, {ids::btnSlideRight, 1},
                   {ids::btnSlideRight, 1}, {ids::btnSlideRight, 1}};
    for (const auto& press : presses) {
        at = (at + press.step + 3) % 3;
        Click(press.button);
        std::string counter = std::to_string(at + 1);
        EXPECT_TRUE(Shows(*slides[at], counter.c_str()))
            << "expected slide " << counter << ", status " << p_->StatusText() << ", counter " << Counter();
    }
    ::Sleep(1500);  // a button stops the show: nothing moves on
    EXPECT_EQ(p_->StatusText(), slides[at]->Path());

    // A slide that vanishes is passed over when the show runs again.
    while (at != 0) {
        Click(ids::btnSlideLeft);
        at = (at + 2) % 3;
    }
    ASSERT_TRUE(Shows(a, "1"));
    ASSERT_TRUE(::DeleteFileA(b.Path().c_str()));
    Click(ids::btnSlideShowStop);
    EXPECT_FALSE(PrintEnabled());
    ASSERT_TRUE(Shows(c, "3"));
    ASSERT_TRUE(Shows(a, "1"));
    Click(ids::btnSlideShowStop);
}

// Typing a whole existing path into the file list opens nothing until Enter.
TEST_F(NavigationE2e, TheFileListOpensOnEnterNotWhileTyping) {
    TempFile typed("qv_filelist_typed.txt", "typed\r\n");
    HWND edit = ::FindWindowExA(p_->Control(ids::FileList), nullptr, "Edit", nullptr);
    ASSERT_TRUE(edit);
    std::string before = p_->StatusText();
    ::SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
    for (char ch : typed.Path()) ::SendMessageA(edit, WM_CHAR, static_cast<unsigned char>(ch), 0);
    ASSERT_EQ(PellimProcess::WindowText(edit), typed.Path());
    ::Sleep(1500);  // time for an open the keystrokes should not have caused
    EXPECT_EQ(p_->StatusText(), before);
    ::SendMessageA(edit, WM_KEYDOWN, VK_RETURN, 1);
    EXPECT_TRUE(WaitUntil([&] { return p_->StatusText() == typed.Path(); }, 10000)) << p_->StatusText();
    auto items = p_->ComboItems(ids::FileList);
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.back(), typed.Path());
}

// Launch on a file that has gone says so; Help without a help file shows the manual.
TEST_F(NavigationE2e, LaunchReportsAGoneFileAndHelpFallsBackToTheManual) {
    std::string manual = p_->StatusText();
    std::string gone;
    {
        TempFile file("qv_launch_gone.txt", "soon gone\r\n");
        gone = file.Path();
        HWND edit = ::FindWindowExA(p_->Control(ids::FileList), nullptr, "Edit", nullptr);
        ::SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(gone.c_str()));
        ::SendMessageA(edit, WM_KEYDOWN, VK_RETURN, 1);
        ASSERT_TRUE(WaitUntil([&] { return p_->StatusText() == gone; }, 10000));
    }
    ::PostMessageA(::GetParent(p_->Control(ids::ToolBar1)), WM_COMMAND, MAKEWPARAM(ids::btnLaunch, BN_CLICKED),
                   reinterpret_cast<LPARAM>(p_->Control(ids::ToolBar1)));
    auto box = p_->WaitForMessageBox(10000);
    ASSERT_TRUE(box.window) << "no message for a gone file";
    EXPECT_EQ(box.text, "Can't locate file: " + gone);
    PellimProcess::Dismiss(box);

    ::PostMessageA(p_->MainWindow(), WM_KEYDOWN, VK_F1, 0);
    EXPECT_TRUE(WaitUntil([&] { return p_->StatusText() == manual; }, 10000)) << p_->StatusText();
    EXPECT_TRUE(p_->MessageBoxes().empty());
}

}  // namespace
