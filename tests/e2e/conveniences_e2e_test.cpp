// The main window's conveniences in the running program: where it opens (a rectangle left
// on a monitor that is gone, the maximised state across a restart), folders dropped from
// another X program, the neighbouring files of a folder, documents reopening where they
// were left. Settings are the real registry's; each test ends only the Pellim it started.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/control_ids.h"
#include "base/stream.h"
#include "harness.h"
#include "win/registry.h"

namespace {

using qv::e2e::ClipboardText;
using qv::e2e::EmptyTheClipboard;
using qv::e2e::FindByClass;
using qv::e2e::kSettings;
using qv::e2e::PellimProcess;
using qv::e2e::SendOpenFile;
using qv::e2e::SetSetting;
using qv::e2e::Setting;
using qv::e2e::TempFile;
using qv::e2e::WaitUntil;
namespace ids = qv::app::ids;

// The viewer's vertical position as its bar shows it. A viewer makes its bar only when a
// document first outgrows the panel; without one the document fits, and its view is at the
// top.
int VerticalPosition(HWND viewer) {
    if (!::IsWindow(viewer)) return -1;
    for (HWND w = ::GetWindow(viewer, GW_CHILD); w; w = ::GetWindow(w, GW_HWNDNEXT)) {
        char name[64] = {};
        ::GetClassNameA(w, name, sizeof name);
        if (_stricmp(name, "ScrollBar") != 0 || !(::GetWindowLongA(w, GWL_STYLE) & SBS_VERT)) continue;
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_POS;
        ::GetScrollInfo(w, SB_CTL, &si);
        return si.nPos;
    }
    return 0;
}

// What the viewer copies of its selection (WM_COPY, as Ctrl+C does).
std::string CopiedText(HWND viewer) {
    EmptyTheClipboard();
    ::SendMessageA(viewer, WM_COPY, 0, 0);
    return ClipboardText();
}

// A folder of the test's own in the temporary folder, removed with what it holds.
class TempFolder {
public:
    explicit TempFolder(const std::string& name) {
        char temp[MAX_PATH] = {};
        ::GetTempPathA(sizeof temp, temp);
        path_ = std::string(temp) + name;
        ::CreateDirectoryA(path_.c_str(), nullptr);
    }
    ~TempFolder() {
        for (const auto& f : files_) ::DeleteFileA(f.c_str());
        ::RemoveDirectoryA(path_.c_str());
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::string Add(const std::string& name, const std::string& bytes) {
        std::string file = path_ + "\\" + name;
        qv::WriteFileBytes(file, bytes);
        files_.push_back(file);
        return file;
    }
    const std::string& Path() const noexcept { return path_; }

private:
    std::string path_;
    std::vector<std::string> files_;
};

RECT PrimaryWorkArea() {
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    ::GetMonitorInfoA(::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &mi);
    return mi.rcWork;
}

bool SameRect(const RECT& a, const RECT& b) { return ::EqualRect(&a, &b) != FALSE; }

RECT WindowRect(HWND w) {
    RECT r{};
    ::GetWindowRect(w, &r);
    return r;
}

class Conveniences : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(qv::win::DeleteKeyTree(HKEY_CURRENT_USER, kSettings)); }
    void TearDown() override {
        if (p_) p_->Close();
    }

    void Start(const std::vector<std::string>& parameters = {}) {
        if (p_) p_->Close();
        p_ = std::make_unique<PellimProcess>(parameters);
        ASSERT_TRUE(p_->WaitForMainWindow(30000)) << "Pellim did not open its window";
        // Start-up has ended once the fonts are stored (its last step).
        ASSERT_TRUE(WaitUntil([] { return Setting("FontSize").has_value(); }, 20000));
    }

    void Open(const std::string& path) const { SendOpenFile(p_->MainWindow(), path); }

    bool StatusBecomes(const std::string& text, int ms = 10000) const {
        return WaitUntil([&] { return p_->StatusText() == text; }, ms);
    }

    HWND Viewer(const char* page = "HTML") const { return FindByClass(p_->PageWindow(page), "QuorvaleHTMLViewer"); }

    // A click into the viewer gives it the focus, as a user's would, so that no edit box
    // of the bars holds it.
    void FocusViewer(const char* page = "HTML") const {
        HWND panel = FindByClass(Viewer(page), "QuorvaleHTMLPanel");
        ::SendMessageA(panel, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
        ::SendMessageA(panel, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    }

    // Real key presses through the system's input queue (modifiers first, released last),
    // into the main window once it is the foreground window.
    void Press(std::vector<WORD> keys) const {
        ::SetForegroundWindow(p_->MainWindow());
        ASSERT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == p_->MainWindow(); }, 3000));
        std::vector<INPUT> inputs;
        auto add = [&](WORD vk, bool up) {
            INPUT in{};
            in.type = INPUT_KEYBOARD;
            in.ki.wVk = vk;
            in.ki.wScan = static_cast<WORD>(::MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
            const bool extended = vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP || vk == VK_DOWN;
            in.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (extended ? KEYEVENTF_EXTENDEDKEY : 0);
            inputs.push_back(in);
        };
        for (WORD k : keys) add(k, false);
        for (auto it = keys.rbegin(); it != keys.rend(); ++it) add(*it, true);
        ASSERT_EQ(::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)), inputs.size());
    }

    // A dialog of the program with this caption; closed as Cancel would.
    bool DialogOpensAndIsCancelled(const std::string& caption) const {
        HWND found = nullptr;
        bool opened = WaitUntil(
            [&] {
                for (const auto& box : p_->MessageBoxes())
                    if (box.caption == caption) found = box.window;
                return found != nullptr;
            },
            10000);
        if (!found) return opened;
        ::PostMessageA(found, WM_COMMAND, IDCANCEL, 0);
        return WaitUntil([&] { return !::IsWindow(found) || !::IsWindowVisible(found); }, 5000);
    }

    // A real drop: the GTK drag source drags the paths onto the middle of the pages.
    // The drag source's command line is split at blanks: no path may hold one.
    std::string Drop(const std::vector<std::string>& paths, const std::string& doneFile) const {
        RECT r{};
        ::GetWindowRect(p_->Control(ids::Notebook1), &r);
        std::string cmd = "/usr/bin/python3 ";
        for (const std::string& part : {std::string(QV_DRAG_SOURCE), std::to_string((r.left + r.right) / 2),
                                        std::to_string((r.top + r.bottom) / 2), qv::e2e::UnixPath(doneFile)})
            cmd.append(part).push_back(' ');
        for (const auto& path : paths) cmd.append(qv::e2e::UnixPath(path)).push_back(' ');
        bool finished = qv::e2e::RunLinuxProgram(cmd, doneFile, 40000);
        std::string result = finished ? qv::ReadFileBytes(doneFile) : "not finished";
        ::DeleteFileA(doneFile.c_str());
        return result;
    }

    std::unique_ptr<PellimProcess> p_;
};

// Rectangles no monitor shows any more, in every direction and far beyond: the window opens
// inside the primary monitor's work area at its stored size.
TEST_F(Conveniences, AWindowLeftOffEveryMonitorOpensOnThePrimaryOne) {
    const RECT work = PrimaryWorkArea();
    ASSERT_GT(work.right - work.left, 640) << "the display is too small for this test";
    struct Case {
        int left, top;
    } cases[] = {{-9000, 100}, {20000, 15000}, {100, -30000}, {-999000, 999000}, {30000, -200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.left) + "," + std::to_string(c.top));
        ASSERT_TRUE(qv::win::DeleteKeyTree(HKEY_CURRENT_USER, kSettings));
        SetSetting("WindowLeft", std::to_string(c.left));
        SetSetting("WindowTop", std::to_string(c.top));
        SetSetting("WindowRight", std::to_string(c.left + 600));
        SetSetting("WindowBottom", std::to_string(c.top + 420));
        Start();
        RECT r = WindowRect(p_->MainWindow());
        EXPECT_GE(r.left, work.left);
        EXPECT_GE(r.top, work.top);
        EXPECT_LE(r.right, work.right);
        EXPECT_LE(r.bottom, work.bottom);
        EXPECT_EQ(r.right - r.left, 600);
        EXPECT_EQ(r.bottom - r.top, 420);
        EXPECT_FALSE(::IsZoomed(p_->MainWindow()));
    }
}

// Maximised, the window comes back maximised after a restart, and restoring it gives the
// rectangle it had before; restored, it starts restored. The normal rectangle is stored
// apart and is never the maximised one.
TEST_F(Conveniences, TheMaximisedStateSurvivesARestart) {
    Start();
    EXPECT_FALSE(Setting("WindowMaximized")) << "nothing is written before the state changes";
    HWND w = p_->MainWindow();
    ::SetWindowPos(w, nullptr, 150, 120, 600, 450, SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(WaitUntil([] { return Setting("WindowLeft").value_or("") == "150"; }, 5000));
    ::ShowWindow(w, SW_MAXIMIZE);
    ASSERT_TRUE(WaitUntil([] { return Setting("WindowMaximized").value_or("") == "1"; }, 5000));
    EXPECT_EQ(Setting("WindowLeft").value_or(""), "150");

    Start();
    w = p_->MainWindow();
    EXPECT_TRUE(::IsZoomed(w));
    ::ShowWindow(w, SW_RESTORE);
    ASSERT_TRUE(WaitUntil([] { return Setting("WindowMaximized").value_or("") == "0"; }, 5000));
    RECT r = WindowRect(w);
    EXPECT_EQ(r.left, 150);
    EXPECT_EQ(r.top, 120);
    EXPECT_EQ(r.right, 750);
    EXPECT_EQ(r.bottom, 570);

    Start();
    EXPECT_FALSE(::IsZoomed(p_->MainWindow()));
    EXPECT_EQ(WindowRect(p_->MainWindow()).left, 150);
    EXPECT_TRUE(p_->MessageBoxes().empty());
}

// The screen's resolution as Wine keeps it for the session's programs (read when a program
// starts); put back to what it was when the scope ends, whatever the test did.
class ScreenResolution {
public:
    explicit ScreenResolution(DWORD dpi) {
        ::RegCreateKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key_, nullptr);
        DWORD size = sizeof saved_;
        had_ = key_ && ::RegQueryValueExA(key_, "LogPixels", nullptr, nullptr, reinterpret_cast<BYTE*>(&saved_),
                                          &size) == ERROR_SUCCESS;
        Set(dpi);
    }
    ~ScreenResolution() {
        if (!key_) return;
        if (had_) Set(saved_);
        else ::RegDeleteValueA(key_, "LogPixels");
        ::RegCloseKey(key_);
    }
    ScreenResolution(const ScreenResolution&) = delete;
    ScreenResolution& operator=(const ScreenResolution&) = delete;
    bool Ok() const noexcept { return key_ != nullptr; }

private:
    static constexpr const char* kKey = "System\\CurrentControlSet\\Hardware Profiles\\Current\\Software\\Fonts";
    void Set(DWORD dpi) {
        if (key_) ::RegSetValueExA(key_, "LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof dpi);
    }
    HKEY key_ = nullptr;
    DWORD saved_ = 96;
    bool had_ = false;
};

// At 120 pixels per inch the designed sizes grow by a quarter, at 144 by a half: the
// window's designed size, the band bar's height and the controls' font, measured from
// outside. (Wine's stock GUI font grows with the resolution by itself, which Windows' does
// not, so here the font's part cannot fail on its own.)
TEST_F(Conveniences, DesignedSizesGrowWithTheScreensResolution) {
    struct Case {
        DWORD dpi;
        int width, height, barHeight;
    } cases[] = {{96, 584, 544, 57}, {120, 730, 680, 71}, {144, 876, 816, 86}};
    long previousListHeight = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.dpi) + " pixels per inch");
        ScreenResolution resolution(c.dpi);
        ASSERT_TRUE(resolution.Ok());
        Start();
        RECT r = WindowRect(p_->MainWindow());
        EXPECT_EQ(r.right - r.left, c.width);
        EXPECT_EQ(r.bottom - r.top, c.height);
        RECT bar = WindowRect(p_->Control(ids::CoolBar1));
        EXPECT_EQ(bar.bottom - bar.top, c.barHeight);
        // The file list's height follows its font, which grows with the resolution too.
        RECT list = WindowRect(p_->Control(ids::FileList));
        EXPECT_GT(list.bottom - list.top, previousListHeight);
        previousListHeight = list.bottom - list.top;
        p_->Close();
    }
}

// The program declares itself aware of the system's resolution in its manifest, which the
// loader reads before any of its code runs.
TEST_F(Conveniences, TheProgramDeclaresItselfAwareOfTheSystemResolution) {
    HMODULE exe = ::LoadLibraryExA(PellimProcess::ExePath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(exe) << PellimProcess::ExePath();
    HRSRC found = ::FindResourceA(exe, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
    ASSERT_TRUE(found);
    const char* bytes = static_cast<const char*>(::LockResource(::LoadResource(exe, found)));
    std::string manifest(bytes, ::SizeofResource(exe, found));
    ::FreeLibrary(exe);
    EXPECT_NE(
        manifest.find("<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true</dpiAware>"),
        std::string::npos)
        << manifest;
}

// Every key of the main window, pressed as a user would, each row with the effect only its
// command has. The rows run in order on one program: the documents they open stay open for
// the rows after them.
TEST_F(Conveniences, EachKeyRunsItsCommand) {
    TempFolder folder("qv_keys");
    const std::string a = folder.Add("a.htm", "<p>Alpha page</p>");
    const std::string b = folder.Add("b.htm", "<p>Bravo page</p>");
    const std::string c = folder.Add("c.txt", "Charlie text\r\n");
    Start();
    HWND w = p_->MainWindow();
    Open(b);
    ASSERT_TRUE(StatusBecomes(b));
    FocusViewer();
    RECT normal = WindowRect(w);
    auto shownText = [&](const char* page = "HTML") {
        Press({VK_CONTROL, 'A'});
        std::string text;
        WaitUntil([&] { return !(text = CopiedText(Viewer(page))).empty(); }, 5000);
        return text;
    };
    auto changeA = [&] { qv::WriteFileBytes(a, "<p>Alpha page, changed</p>"); };
    // The print command's first window is its setup dialog: found, cancelled, gone.
    auto cancelPrintSetup = [&] {
        HWND setup = p_->WaitForWindow("TPrintSetup", 10000);
        if (!setup || PellimProcess::WindowText(setup) != "Print Setup") return false;
        ::PostMessageA(PellimProcess::Descendant(setup, IDCANCEL), BM_CLICK, 0, 0);
        return WaitUntil([&] { return !::IsWindowVisible(setup); }, 5000);
    };
    struct Row {
        const char* name;
        std::vector<WORD> keys;
        std::function<bool()> effect;
        std::function<void()> before = [] {};
    } rows[] = {
        {"Ctrl+O opens the open dialog", {VK_CONTROL, 'O'}, [&] { return DialogOpensAndIsCancelled("Open File"); }},
        {"Ctrl+F opens the find dialog", {VK_CONTROL, 'F'}, [&] { return DialogOpensAndIsCancelled("Find"); }},
        {"F3 with nothing to find asks for it", {VK_F3}, [&] { return DialogOpensAndIsCancelled("Find"); }},
        {"Ctrl+A selects the whole document", {}, [&] { return shownText() == "Bravo page\r\n"; }},
        {"Ctrl+Shift+Right opens the next file of the folder",
         {VK_CONTROL, VK_SHIFT, VK_RIGHT},
         [&] { return StatusBecomes(c); }},
        {"Ctrl+Shift+Right at the last file opens nothing",
         {VK_CONTROL, VK_SHIFT, VK_RIGHT},
         [&] { return !StatusBecomes(b, 700) && p_->StatusText() == c; }},
        {"Ctrl+Shift+Left opens the previous one", {VK_CONTROL, VK_SHIFT, VK_LEFT}, [&] { return StatusBecomes(b); }},
        {"and again", {VK_CONTROL, VK_SHIFT, VK_LEFT}, [&] { return StatusBecomes(a); }},
        {"Alt+Left steps back in the viewer's history",
         {VK_MENU, VK_LEFT},
         [&] { return WaitUntil([&] { return shownText() == "Bravo page\r\n"; }, 5000); }},
        {"Alt+Right steps forward",
         {VK_MENU, VK_RIGHT},
         [&] { return WaitUntil([&] { return shownText() == "Alpha page\r\n"; }, 5000); }},
        {"F5 reads the document again",
         {VK_F5},
         [&] { return WaitUntil([&] { return shownText() == "Alpha page, changed\r\n"; }, 5000); },
         changeA},
        {"F11 fills the monitor without frame or menu",
         {VK_F11},
         [&] {
             MONITORINFO mi{};
             mi.cbSize = sizeof mi;
             ::GetMonitorInfoA(::MonitorFromWindow(w, MONITOR_DEFAULTTONEAREST), &mi);
             return WaitUntil([&] { return SameRect(mi.rcMonitor, WindowRect(w)); }, 5000) &&
                    !(::GetWindowLongA(w, GWL_STYLE) & WS_CAPTION) && !::GetMenu(w);
         }},
        {"Esc leaves full screen for the window as it was",
         {VK_ESCAPE},
         [&] {
             return WaitUntil([&] { return SameRect(normal, WindowRect(w)); }, 5000) &&
                    (::GetWindowLongA(w, GWL_STYLE) & WS_CAPTION) && ::GetMenu(w);
         }},
        // Both commands begin with the print setup dialog; Cancel ends them there.
        {"Ctrl+P prints (the print command's setup dialog)", {VK_CONTROL, 'P'}, [&] { return cancelPrintSetup(); }},
        {"Ctrl+Shift+P previews (the print command's setup dialog)",
         {VK_CONTROL, VK_SHIFT, 'P'},
         [&] { return cancelPrintSetup(); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        row.before();
        if (!row.keys.empty()) Press(row.keys);
        EXPECT_TRUE(row.effect()) << p_->StatusText();
        WaitUntil([&] { return p_->MessageBoxes().empty(); }, 5000);
    }
    EXPECT_TRUE(p_->MessageBoxes().empty());
}

// A dropped folder fills the slide list with its files in name order (not the order the
// folder hands them out, nor its subfolders), and Esc stops the show it starts.
TEST_F(Conveniences, ADroppedFolderBecomesASlideShowInNameOrder) {
    TempFolder folder("qv_drop_folder");
    const std::string second = folder.Add("B second.txt", "second\r\n");
    const std::string first = folder.Add("a first.txt", "first\r\n");
    const std::string third = folder.Add("c third.txt", "third\r\n");
    TempFolder inner("qv_drop_folder\\inner");
    inner.Add("z.txt", "not a slide\r\n");
    Start();
    ASSERT_EQ(Drop({folder.Path()}, folder.Path() + ".done"), "ok\n");
    ASSERT_TRUE(WaitUntil([&] { return PellimProcess::WindowText(p_->Control(ids::CntSlides)) == "3"; }, 10000));
    ::SendMessageA(p_->Control(ids::SlideshowTime), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("1"));
    for (const std::string* slide : {&first, &second, &third, &first})
        EXPECT_TRUE(StatusBecomes(*slide, 6000)) << *slide << " / " << p_->StatusText();
    EXPECT_FALSE(p_->ToolButtonEnabled(ids::ToolBar1, ids::btnPrint));  // the show runs

    Press({VK_ESCAPE});
    EXPECT_TRUE(WaitUntil([&] { return p_->ToolButtonEnabled(ids::ToolBar1, ids::btnPrint); }, 5000));
    const std::string stoppedOn = p_->StatusText();
    ::Sleep(2500);
    EXPECT_EQ(p_->StatusText(), stoppedOn);
    EXPECT_TRUE(p_->MessageBoxes().empty());
}

// A document opens where it was left: after another file was shown meanwhile, and after
// the program was closed and started again. A file left at its top opens at its top.
TEST_F(Conveniences, ADocumentReopensWhereItWasLeft) {
    std::string lines;
    for (int i = 1; i <= 3000; ++i) lines += "line " + std::to_string(i) + "\r\n";
    TempFile longText("qv_places_long.txt", lines);
    TempFile other("qv_places_other.htm", "<p>other</p>");
    Start();
    Open(longText.Path());
    ASSERT_TRUE(StatusBecomes(longText.Path()));
    // The HTML page makes a viewer for each document it shows: each is looked up anew.
    ASSERT_TRUE(Viewer());
    for (int i = 0; i < 5; ++i) ::SendMessageA(Viewer(), WM_KEYDOWN, VK_NEXT, 0);
    const int left = VerticalPosition(Viewer());
    ASSERT_GT(left, 1000);

    Open(other.Path());
    ASSERT_TRUE(StatusBecomes(other.Path()));
    EXPECT_EQ(VerticalPosition(Viewer()), 0);
    Open(longText.Path());
    ASSERT_TRUE(StatusBecomes(longText.Path()));
    EXPECT_EQ(VerticalPosition(Viewer()), left);

    ::SendMessageA(Viewer(), WM_KEYDOWN, VK_NEXT, 0);
    const int leftAtClose = VerticalPosition(Viewer());
    ASSERT_GT(leftAtClose, left);
    p_->Close();
    EXPECT_NE(Setting("FilePositions").value_or("").find(longText.Path()), std::string::npos);
    Start();
    Open(longText.Path());
    ASSERT_TRUE(StatusBecomes(longText.Path()));
    EXPECT_EQ(VerticalPosition(Viewer()), leftAtClose);
    Open(other.Path());
    ASSERT_TRUE(StatusBecomes(other.Path()));
    EXPECT_EQ(VerticalPosition(Viewer()), 0) << "a file left at its top";
    EXPECT_TRUE(p_->MessageBoxes().empty());
}

// Real wheel messages: a notch moves the system's lines per notch, with Ctrl it zooms
// through the font size box, which applies and stores the size.
TEST_F(Conveniences, TheWheelScrollsAndWithCtrlZooms) {
    std::string lines;
    for (int i = 1; i <= 500; ++i) lines += "line " + std::to_string(i) + "\r\n";
    TempFile longText("qv_wheel.txt", lines);
    Start();
    Open(longText.Path());
    ASSERT_TRUE(StatusBecomes(longText.Path()));
    HWND viewer = Viewer();
    ASSERT_TRUE(viewer);
    UINT linesPerNotch = 0;
    ASSERT_TRUE(::SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &linesPerNotch, 0));
    ASSERT_GT(linesPerNotch, 0u);
    auto wheel = [&](int delta, WORD keys) {
        ::SendMessageA(viewer, WM_MOUSEWHEEL, MAKEWPARAM(keys, static_cast<WORD>(static_cast<short>(delta))),
                       MAKELPARAM(100, 100));
    };
    struct Case {
        int delta;
        int expected;  // the position after it
    } cases[] = {
        {-120, static_cast<int>(linesPerNotch) * 16},
        {-120, static_cast<int>(linesPerNotch) * 32},
        {120, static_cast<int>(linesPerNotch) * 16},
        {120, 0},
        {120, 0},  // at the top already
    };
    for (const auto& c : cases) {
        wheel(c.delta, 0);
        EXPECT_EQ(VerticalPosition(viewer), c.expected) << c.delta;
    }

    // The picture page: a metafile taller than the page scrolls by the same lines a notch,
    // the wheel reaching it through the main window, as nothing on that page takes the focus.
    const std::string tall = std::string(longText.Path()) + ".emf";
    {
        RECT frame{0, 0, 30000, 80000};  // hundredths of a millimetre: some 3000 pixels tall
        HDC dc = ::CreateEnhMetaFileA(nullptr, tall.c_str(), &frame, "test\0tall\0");
        ASSERT_TRUE(dc);
        ::Rectangle(dc, 0, 0, 1000, 3000);
        ::DeleteEnhMetaFile(::CloseEnhMetaFile(dc));
    }
    Open(tall);
    ASSERT_TRUE(StatusBecomes(tall));
    EXPECT_EQ(p_->ActivePage(), "BMP");
    // The box scrolls by moving its picture: how far the picture stands above the box's top.
    HWND box = p_->Control(ids::BmpScrollBox);
    HWND picture = p_->Control(ids::BmpImage);
    auto boxPosition = [&] {
        POINT top{0, 0};
        ::ClientToScreen(box, &top);
        RECT r{};
        ::GetWindowRect(picture, &r);
        return static_cast<int>(top.y - r.top);
    };
    ASSERT_EQ(boxPosition(), 0);
    ::SendMessageA(p_->MainWindow(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<short>(-120))),
                   MAKELPARAM(100, 100));
    EXPECT_EQ(boxPosition(), static_cast<int>(linesPerNotch) * 16);
    ::SendMessageA(p_->MainWindow(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<short>(240))),
                   MAKELPARAM(100, 100));
    EXPECT_EQ(boxPosition(), 0);
    ::DeleteFileA(tall.c_str());
    Open(longText.Path());
    ASSERT_TRUE(StatusBecomes(longText.Path()));
    viewer = Viewer();  // the HTML page made a new one for the document
    ASSERT_TRUE(viewer);

    HWND sizeBox = p_->Control(ids::FontSize);
    ASSERT_EQ(PellimProcess::WindowText(sizeBox), "10");
    wheel(120, MK_CONTROL);
    EXPECT_TRUE(WaitUntil([] { return Setting("FontSize").value_or("") == "11"; }, 5000));
    EXPECT_EQ(PellimProcess::WindowText(sizeBox), "11");
    wheel(-240, MK_CONTROL);
    EXPECT_TRUE(WaitUntil([] { return Setting("FontSize").value_or("") == "9"; }, 5000));
    EXPECT_EQ(VerticalPosition(viewer), 0) << "a zoom is no scroll";
    EXPECT_TRUE(p_->MessageBoxes().empty());
}

// Find through real keys: the find dialog's button and F3 go forward and stop at the last
// match, Shift+F3 goes back; with Wrap Around Search both go round the ends with a note. Every
// match is marked on screen and the status line counts them beside the file's name.
TEST_F(Conveniences, FindCountsMarksAndWrapsTheMatches) {
    TempFile page("qv_find.htm", "<p>a cat here</p><p>a dog</p><p>Cat there</p><p>the last cat</p>");
    Start();
    Open(page.Path());
    ASSERT_TRUE(StatusBecomes(page.Path()));
    FocusViewer();
    auto count = [&] { return p_->StatusPanelText(1); };
    auto counts = [&](const std::string& expected) { return WaitUntil([&] { return count() == expected; }, 5000); };
    auto noFurtherMatch = [&] {
        auto box = p_->WaitForMessageBox(5000);
        if (box.window) PellimProcess::Dismiss(box);
        return box.text == "No further occurances of \"cat\"";
    };

    // The dialog's own button, as a user would type the text and press it.
    Press({VK_CONTROL, 'F'});
    HWND dialog = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
            for (const auto& box : p_->MessageBoxes())
                if (box.caption == "Find") dialog = box.window;
            return dialog != nullptr;
        },
        10000));
    ::SendMessageA(::GetDlgItem(dialog, 0x480), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("cat"));
    ::SendMessageA(::GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    EXPECT_TRUE(counts("1 of 3")) << count();
    ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindowVisible(dialog); }, 5000));
    EXPECT_EQ(p_->StatusText(), page.Path()) << "the file's name stays the status line's text";

    // Every match marked: the marking yellow shows in the viewer's panel.
    HWND panel = FindByClass(Viewer(), "QuorvaleHTMLPanel");
    auto markedPixels = [&] {
        RECT r{};
        ::GetWindowRect(panel, &r);
        HDC screen = ::GetDC(nullptr);
        int n = 0;
        for (int y = r.top; y < std::min<LONG>(r.bottom, r.top + 150); y += 2)
            for (int x = r.left; x < std::min<LONG>(r.right, r.left + 300); x += 2)
                if (::GetPixel(screen, x, y) == RGB(255, 255, 0)) ++n;
        ::ReleaseDC(nullptr, screen);
        return n;
    };
    EXPECT_TRUE(WaitUntil([&] { return markedPixels() > 20; }, 5000));

    struct Step {
        std::vector<WORD> keys;
        const char* counted;  // nullptr: the message that nothing further was found
    } forwardOnly[] = {
        {{VK_F3}, "2 of 3"},           {{VK_F3}, "3 of 3"},           {{VK_F3}, nullptr},
        {{VK_SHIFT, VK_F3}, "2 of 3"}, {{VK_SHIFT, VK_F3}, "1 of 3"}, {{VK_SHIFT, VK_F3}, nullptr},
    };
    for (const auto& step : forwardOnly) {
        SCOPED_TRACE(step.counted ? step.counted : "no further match");
        Press(step.keys);
        if (step.counted) EXPECT_TRUE(counts(step.counted)) << count();
        else EXPECT_TRUE(noFurtherMatch());
    }

    ::SendMessageA(p_->MainWindow(), WM_COMMAND, MAKEWPARAM(ids::menuWrapSearch, 0), 0);
    Step wrapping[] = {
        {{VK_SHIFT, VK_F3}, "3 of 3 (wrapped to the bottom)"},
        {{VK_F3}, "1 of 3 (wrapped to the top)"},
        {{VK_F3}, "2 of 3"},
    };
    for (const auto& step : wrapping) {
        SCOPED_TRACE(step.counted);
        Press(step.keys);
        EXPECT_TRUE(counts(step.counted)) << count();
    }
    EXPECT_TRUE(p_->MessageBoxes().empty());
}

}  // namespace
