// Work the running program hands to other programs, and what it keeps to itself: an
// Office viewer (a stand-in program with the Word viewer's window class, registered
// where the viewer is looked for) placed over the page and closed when the next file
// opens; Launch through a file association registered in the prefix; the links of an HTML
// page to a program and to a script; and the window's size, which only a move stores.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/control_ids.h"
#include "base/stream.h"
#include "base/text.h"
#include "harness.h"
#include "win/registry.h"

namespace {

using qv::e2e::kSettings;
using qv::e2e::PellimProcess;
using qv::e2e::SendOpenFile;
using qv::e2e::Setting;
using qv::e2e::TempFile;
using qv::e2e::WaitUntil;
namespace ids = qv::app::ids;

constexpr const char* kViewerAppPath = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\WORDVIEW.EXE";
constexpr const char* kLaunchExt = "Software\\Classes\\.htr";
constexpr const char* kLaunchType = "Software\\Classes\\Quorvale.TestLaunch";

void WriteDefault(HKEY root, const std::string& key, const std::string& value) {
    qv::win::Registry reg(root);
    ASSERT_TRUE(reg.OpenKey(key, true)) << key;
    ASSERT_TRUE(reg.WriteString("", value)) << key;
}

std::string WindowsPath(std::string path) {
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

const std::string kStandIn = WindowsPath(QV_STAND_IN_EXE);
const std::string kStandInLog = kStandIn + ".log";

// One entry of the stand-in's log.
struct LogLine {
    std::string event;  // "start" or "closed"
    DWORD pid;
    std::string commandLine;  // for "start"
};

std::vector<LogLine> StandInLog() {
    std::vector<LogLine> lines;
    if (!qv::FileExists(kStandInLog)) return lines;
    std::istringstream in(qv::ReadFileBytes(kStandInLog));
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream fields(line);
        LogLine l{};
        fields >> l.event >> l.pid;
        std::getline(fields >> std::ws, l.commandLine);
        lines.push_back(l);
    }
    return lines;
}

std::optional<LogLine> WaitForLog(const std::string& event, std::size_t index, int ms = 20000) {
    std::optional<LogLine> found;
    WaitUntil(
        [&] {
            std::size_t seen = 0;
            for (const LogLine& l : StandInLog())
                if (l.event == event && seen++ == index) found = l;
            return found.has_value();
        },
        ms);
    return found;
}

struct ClassSearch {
    DWORD pid;
    HWND found;
};
BOOL CALLBACK FindViewerWindow(HWND w, LPARAM param) {
    auto& s = *reinterpret_cast<ClassSearch*>(param);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(w, &pid);
    char cls[64] = {};
    ::GetClassNameA(w, cls, sizeof cls);
    if (pid == s.pid && std::string(cls) == "WrdVwrApp") {
        s.found = w;
        return FALSE;
    }
    return TRUE;
}

HWND StandInWindow(DWORD pid) {
    ClassSearch s{pid, nullptr};
    ::EnumWindows(&FindViewerWindow, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

bool ProcessEnds(DWORD pid, int ms) {
    HANDLE h = ::OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (!h) return true;  // gone already
    bool ended = ::WaitForSingleObject(h, ms) == WAIT_OBJECT_0;
    ::CloseHandle(h);
    return ended;
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Describe(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

struct PanelSearch {
    HWND found;
};
BOOL CALLBACK FindPanel(HWND w, LPARAM param) {
    char cls[64] = {};
    ::GetClassNameA(w, cls, sizeof cls);
    if (std::string(cls) == "QuorvaleHTMLPanel" && ::IsWindowVisible(w)) {
        reinterpret_cast<PanelSearch*>(param)->found = w;
        return FALSE;
    }
    return TRUE;
}

class ExternalE2e : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(qv::win::DeleteKeyTree(HKEY_CURRENT_USER, kSettings));
        ::DeleteFileA(kStandInLog.c_str());
    }
    void TearDown() override {
        if (p_) p_->Close();
        // Whatever stand-in is still up goes with its window.
        for (const LogLine& l : StandInLog())
            if (HWND w = l.event == "start" ? StandInWindow(l.pid) : nullptr) {
                ::PostMessageA(w, WM_CLOSE, 0, 0);
                ProcessEnds(l.pid, 5000);
            }
        qv::win::DeleteKeyTree(HKEY_LOCAL_MACHINE, kViewerAppPath);
        if (associated_) {
            qv::win::DeleteKeyTree(HKEY_LOCAL_MACHINE, kLaunchExt);
            qv::win::DeleteKeyTree(HKEY_LOCAL_MACHINE, kLaunchType);
        }
        ::DeleteFileA(kStandInLog.c_str());
    }

    void Start() {
        p_ = std::make_unique<PellimProcess>();
        ASSERT_TRUE(p_->WaitForMainWindow(30000)) << "Pellim did not open its window";
        ASSERT_TRUE(WaitUntil([&] { return !p_->StatusText().empty(); }, 20000));  // the manual is shown
    }

    void Open(const std::string& path) { SendOpenFile(p_->MainWindow(), path); }

    RECT PageRect() const {
        RECT r{};
        ::GetWindowRect(p_->PageWindow("FileDetails"), &r);
        return r;
    }

    void ClickToolButton(int button) const {
        HWND bar = p_->Control(ids::ToolBar1);
        ::PostMessageA(::GetParent(bar), WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(bar));
    }

    // The HTML page's document surface.
    HWND HtmlPanel() const {
        PanelSearch search{nullptr};
        WaitUntil(
            [&] {
                ::EnumChildWindows(p_->PageWindow("HTML"), &FindPanel, reinterpret_cast<LPARAM>(&search));
                return search.found != nullptr;
            },
            5000);
        return search.found;
    }

    // Where a link is: the mouse goes down the page until the status line names it.
    std::optional<LPARAM> Hover(HWND panel, const std::string& url) const {
        for (int y = 2; y < 400; y += 4) {
            LPARAM at = MAKELPARAM(40, y);
            ::SendMessageA(panel, WM_MOUSEMOVE, 0, at);
            if (p_->StatusText() == url) return at;
        }
        return std::nullopt;
    }

    static void Click(HWND panel, LPARAM at) {
        ::SendMessageA(panel, WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::SendMessageA(panel, WM_LBUTTONUP, 0, at);
    }

    std::unique_ptr<PellimProcess> p_;
    bool associated_ = false;  // the test's association is in the registry
};

TEST_F(ExternalE2e, TheStartedViewerIsPlacedOverThePageFollowsItAndClosesWithTheNextFile) {
    WriteDefault(HKEY_LOCAL_MACHINE, kViewerAppPath, kStandIn);
    // A window of the viewer's class that another program owns: never taken over.
    WNDCLASSA wc{};
    wc.lpfnWndProc = &::DefWindowProcA;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "WrdVwrApp";
    ASSERT_TRUE(::RegisterClassA(&wc));
    HWND foreign = ::CreateWindowExA(0, "WrdVwrApp", "foreign", WS_POPUP, 5, 5, 50, 40, nullptr, nullptr,
                                     wc.hInstance, nullptr);
    ASSERT_TRUE(foreign);
    Start();
    TempFile doc("qv_viewer_stand_in.doc", "not really a Word document\r\n");
    TempFile next("qv_after_viewer.txt", "the next file\r\n");
    Open(doc.Path());

    auto started = WaitForLog("start", 0);
    ASSERT_TRUE(started) << "the viewer was not started";
    EXPECT_EQ(started->commandLine, kStandIn + " \"" + doc.Path() + "\"");  // the documented form
    HWND viewer = nullptr;
    ASSERT_TRUE(
        WaitUntil([&] { return (viewer = StandInWindow(started->pid)) && ::IsWindowVisible(viewer); }, 20000));
    RECT r{};
    EXPECT_TRUE(WaitUntil([&] { return ::GetWindowRect(viewer, &r) && SameRect(r, PageRect()); }, 5000))
        << Describe(r) << " is not the page's " << Describe(PageRect());
    EXPECT_TRUE(::GetWindowLongA(viewer, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_FALSE(p_->ToolButtonEnabled(ids::ToolBar1, ids::btnPrint));
    EXPECT_EQ(p_->StatusText(), doc.Path());
    RECT f{};
    ::GetWindowRect(foreign, &f);
    EXPECT_EQ(Describe(f), "5,5-55,45");
    EXPECT_FALSE(::GetWindowLongA(foreign, GWL_EXSTYLE) & WS_EX_TOPMOST);

    // The main window grows: the viewer follows the page.
    RECT main{};
    ::GetWindowRect(p_->MainWindow(), &main);
    ::SetWindowPos(p_->MainWindow(), nullptr, 0, 0, main.right - main.left + 120, main.bottom - main.top + 80,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(WaitUntil([&] { return ::GetWindowRect(viewer, &r) && SameRect(r, PageRect()); }, 5000))
        << Describe(r) << " is not the page's " << Describe(PageRect());

    Open(next.Path());
    EXPECT_TRUE(WaitForLog("closed", 0)) << "the viewer was not asked to close";
    EXPECT_TRUE(ProcessEnds(started->pid, 10000));
    EXPECT_TRUE(WaitUntil([&] { return p_->StatusText() == next.Path(); }, 10000));
    EXPECT_EQ(p_->ActivePage(), "HTML");
    EXPECT_TRUE(p_->MessageBoxes().empty());
    ::DestroyWindow(foreign);
    ::UnregisterClassA("WrdVwrApp", wc.hInstance);
}

TEST_F(ExternalE2e, AViewerLeftOpenIsClosedWhenTheProgramEnds) {
    WriteDefault(HKEY_LOCAL_MACHINE, kViewerAppPath, kStandIn);
    Start();
    TempFile doc("qv_viewer_at_exit.doc", "not really a Word document\r\n");
    Open(doc.Path());
    auto started = WaitForLog("start", 0);
    ASSERT_TRUE(started);
    ASSERT_TRUE(WaitUntil(
        [&] { return StandInWindow(started->pid) && ::IsWindowVisible(StandInWindow(started->pid)); }, 20000));
    ::PostMessageA(p_->MainWindow(), WM_COMMAND, ids::menuExit, 0);
    EXPECT_TRUE(p_->WaitForExit(15000));
    EXPECT_TRUE(WaitForLog("closed", 0)) << "the viewer outlived the program";
    EXPECT_TRUE(ProcessEnds(started->pid, 10000));
}

// The file Launch acts on is the page opened, not the link the status line shows (nor the
// empty line once the mouse has left the link). The page's kind (".htr", an HTML kind no
// program of the prefix claims) is associated with the stand-in.
TEST_F(ExternalE2e, LaunchStartsTheAssociatedProgramWithTheCurrentFile) {
    ASSERT_FALSE(qv::win::Registry(HKEY_LOCAL_MACHINE, KEY_READ).OpenKeyReadOnly(kLaunchExt))
        << "the prefix associates .htr already";
    associated_ = true;
    WriteDefault(HKEY_LOCAL_MACHINE, kLaunchExt, "Quorvale.TestLaunch");
    WriteDefault(HKEY_LOCAL_MACHINE, std::string(kLaunchType) + "\\shell\\open\\command",
                 "\"" + kStandIn + "\" \"%1\"");
    Start();
    TempFile other("qv_launch_other.qvnothing", "the link's file\r\n");
    TempFile page(
        "qv_launch_me.htr",
        "<html><body><p><a href=\"qv_launch_other.qvnothing\"><font size=\"7\">OTHER</font></a></body></html>");
    Open(page.Path());
    ASSERT_TRUE(WaitUntil([&] { return p_->StatusText() == page.Path(); }, 10000));
    HWND panel = HtmlPanel();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(Hover(panel, "qv_launch_other.qvnothing")) << "no link under the mouse";
    ClickToolButton(ids::btnLaunch);
    auto started = WaitForLog("start", 0);
    ASSERT_TRUE(started) << "Launch started nothing";
    EXPECT_NE(started->commandLine.find(page.Path()), std::string::npos) << started->commandLine;
    EXPECT_TRUE(p_->MessageBoxes().empty());

    ::SendMessageA(panel, WM_MOUSEMOVE, 0, MAKELPARAM(400, 390));  // off the link
    ASSERT_TRUE(WaitUntil([&] { return p_->StatusText().empty(); }, 3000)) << p_->StatusText();
    ClickToolButton(ids::btnLaunch);
    auto again = WaitForLog("start", 1);
    ASSERT_TRUE(again) << "Launch with an empty status line started nothing";
    EXPECT_NE(again->commandLine.find(page.Path()), std::string::npos) << again->commandLine;

    // Nothing associated: said so, nothing started.
    TempFile plain("qv_launch_none.qvnothing", "no program for this\r\n");
    Open(plain.Path());
    ASSERT_TRUE(WaitUntil([&] { return p_->StatusText() == plain.Path(); }, 10000));
    ClickToolButton(ids::btnLaunch);
    auto box = p_->WaitForMessageBox(10000);
    ASSERT_TRUE(box.window) << "no message without an association";
    EXPECT_EQ(box.text, "No program is associated with " + plain.Path());
    PellimProcess::Dismiss(box);
    EXPECT_EQ(StandInLog().size(), 2u);
}

// Resizing stores nothing, and neither does closing the resized window.
TEST_F(ExternalE2e, ResizingAndThenExitingWritesNoGeometry) {
    Start();
    HWND w = p_->MainWindow();
    RECT r{};
    ::GetWindowRect(w, &r);
    ::SetWindowPos(w, nullptr, 0, 0, r.right - r.left + 150, r.bottom - r.top + 90,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT grown{};
    ASSERT_TRUE(WaitUntil([&] { return ::GetWindowRect(w, &grown) && grown.right == r.right + 150; }, 5000));
    ::Sleep(300);
    EXPECT_FALSE(Setting("WindowRight"));
    ::PostMessageA(w, WM_COMMAND, ids::menuExit, 0);
    ASSERT_TRUE(p_->WaitForExit(15000));
    for (const char* name : {"WindowLeft", "WindowTop", "WindowRight", "WindowBottom"})
        EXPECT_FALSE(Setting(name)) << name << " = " << Setting(name).value_or("");
}

// A page of two links: one to a program with a parameter, one to a script that would leave
// a mark if it ever ran. Hovering shows each link; the program starts by its full name, the
// script never runs.
TEST_F(ExternalE2e, APageLinkStartsAProgramByItsFullNameButNeverRunsAScript) {
    TempFile marker("qv_link_script_ran.txt", "");
    ::DeleteFileA(marker.Path().c_str());
    TempFile script("qv_link_script.bat", "@echo ran> \"" + marker.Path() + "\"\r\n");
    const std::string programLink = kStandIn + "?hello";
    TempFile page("qv_links.htm",
                  "<html><body><p><a href=\"qv_link_script.bat\"><font size=\"7\">SCRIPT</font></a>"
                  "<p><a href=\"" +
                      programLink + "\"><font size=\"7\">PROGRAM</font></a></body></html>");
    Start();
    Open(page.Path());
    ASSERT_TRUE(WaitUntil([&] { return p_->StatusText() == page.Path(); }, 10000));
    HWND panel = HtmlPanel();
    ASSERT_TRUE(panel);

    auto programAt = Hover(panel, programLink);
    ASSERT_TRUE(programAt) << "no link to the program under the mouse";
    Click(panel, *programAt);
    auto started = WaitForLog("start", 0);
    ASSERT_TRUE(started) << "the program link started nothing";
    // The name as the view expands it (the drive letter may change case), quoted.
    EXPECT_TRUE(qv::SameText(started->commandLine, "\"" + kStandIn + "\" hello")) << started->commandLine;

    auto scriptAt = Hover(panel, "qv_link_script.bat");
    ASSERT_TRUE(scriptAt) << "no link to the script under the mouse";
    Click(panel, *scriptAt);
    ::Sleep(3000);
    EXPECT_FALSE(qv::FileExists(marker.Path())) << "the script ran";
    EXPECT_TRUE(p_->MessageBoxes().empty());
    ::SendMessageA(panel, WM_MOUSEMOVE, 0, MAKELPARAM(400, 390));  // off every link
    EXPECT_TRUE(WaitUntil([&] { return p_->StatusText().empty(); }, 3000)) << p_->StatusText();
}

}  // namespace
