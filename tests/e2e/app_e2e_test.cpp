// Pellim.exe running under Wine and Xvfb, driven from outside: settings in the registry,
// message 0x0433 with a global atom, real drops from an XDND drag source, the command line,
// the pages for details, rich text, sound and tables, and the font box. Each test starts
// its own Pellim and ends only that process.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/control_ids.h"
#include "base/stream.h"
#include "companion/table_form.h"
#include "harness.h"
#include "print/options_dialog.h"
#include "views/detail_view.h"
#include "views/rtf_view.h"
#include "win/handle.h"
#include "win/registry.h"

namespace {

using qv::e2e::FindByClass;
using qv::e2e::kOpenFileAtom;
using qv::e2e::kSettings;
using qv::e2e::PellimProcess;
using qv::e2e::SendOpenFile;
using qv::e2e::SetSetting;
using qv::e2e::Setting;
using qv::e2e::TempFile;
using qv::e2e::WaitUntil;
namespace ids = qv::app::ids;

std::string ManualPath() {
    qv::win::Registry reg(HKEY_LOCAL_MACHINE, KEY_READ);
    reg.OpenKeyReadOnly("Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\PELLIM.EXE");
    std::string folder = reg.ReadString("Path").value_or("");
    while (!folder.empty() && folder.back() == '\\') folder.pop_back();
    return folder + "\\document\\Index.htm";
}

std::string RtfBytes() {
    return "{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Arial;}\\f0\\pard Hello {\\b bold} world\\par}";
}

class Pellim : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(qv::win::DeleteKeyTree(HKEY_CURRENT_USER, kSettings)); }

    // Starts Pellim and waits until start-up has finished.
    std::unique_ptr<PellimProcess> Start(const std::vector<std::string>& parameters = {},
                                         const std::vector<std::string>& environment = {}) {
        auto p = std::make_unique<PellimProcess>(parameters, environment);
        // ASSERT needs a function that returns void, so this records the failure and hands the
        // object back anyway. Tests that cannot go on without a window check MainWindow()
        // themselves.
        EXPECT_TRUE(p->WaitForMainWindow(30000)) << "Pellim did not open its window";
        return p;
    }

    // Sends 0x0433 with a global atom holding `path`, as another program would.
    static void SendAtom(PellimProcess& p, const std::string& path) { SendOpenFile(p.MainWindow(), path); }

    static bool StatusBecomes(PellimProcess& p, const std::string& text, int ms = 10000) {
        return WaitUntil([&] { return p.StatusText() == text; }, ms);
    }
};

TEST_F(Pellim, FirstStartWritesTheDefaultsAndShowsTheManual) {
    auto p = Start();
    ASSERT_TRUE(p->MainWindow());
    EXPECT_TRUE(StatusBecomes(*p, ManualPath())) << p->StatusText();
    EXPECT_EQ(p->ActivePage(), "HTML");
    EXPECT_EQ(p->VisibleTabs(), (std::vector<std::string>{"HTML"}));
    EXPECT_EQ(PellimProcess::WindowText(p->MainWindow()), "Quorvale");
    RECT r{};
    ::GetWindowRect(p->MainWindow(), &r);
    // The designed size. The position is left out, because without stored values the system
    // chooses it.
    EXPECT_EQ(r.right - r.left, 584);
    EXPECT_EQ(r.bottom - r.top, 544);
    EXPECT_EQ(Setting("FontName").value_or("<absent>"), "Times New Roman");
    EXPECT_EQ(Setting("FontSize").value_or("<absent>"), "10");
    EXPECT_EQ(Setting("HeadLeft").value_or("<absent>"), "Date: @Date");
    EXPECT_EQ(Setting("HeadRight").value_or("<absent>"), "Time: @Time");
    EXPECT_EQ(Setting("FootLeft").value_or("<absent>"), "Page: @PAGE of @PAGETOT");
    EXPECT_EQ(Setting("FootRight").value_or("<absent>"), "@Document");
    EXPECT_FALSE(Setting("WindowLeft"));  // nothing moved yet
    EXPECT_TRUE(p->ToolButtonEnabled(ids::ToolBar1, ids::btnLaunch));
    EXPECT_TRUE(p->MessageBoxes().empty());
}

// Only one of the four stored header texts is enough to keep all of them as they are.
TEST_F(Pellim, StoredHeaderTextsAreLeftAlone) {
    SetSetting("FootRight", "mine");
    auto p = Start();
    EXPECT_EQ(Setting("FootRight").value_or(""), "mine");
    EXPECT_FALSE(Setting("HeadLeft"));
}

// View > Options shows the stored texts (the designed ones where a value is empty); OK
// stores all four edits, Cancel stores nothing. The main window is disabled meanwhile.
TEST_F(Pellim, ViewOptionsEditsTheHeaderAndFooterTexts) {
    using qv::print::TOptions;
    // The byte 0xE9 lies outside ASCII and has to pass through registry and edit field unchanged.
    SetSetting("HeadRight", "Right \xe9");  // one stored text: start-up writes no defaults
    SetSetting("FootLeft", "");
    auto p = Start();
    ASSERT_TRUE(p->MainWindow());
    HWND dialog = nullptr;
    // The command is posted because the dialog is modal: a send could stay blocked until it
    // closes. The variable dialog is captured by reference, so the helpers below act on the dialog
    // opened last.
    auto open = [&] {
        ::PostMessageA(p->MainWindow(), WM_COMMAND, MAKEWPARAM(ids::menuOptions, 0), 0);
        dialog = p->WaitForWindow(TOptions::kClassName, 10000);
        return dialog != nullptr;
    };
    auto text = [&](int id) { return PellimProcess::WindowText(PellimProcess::Descendant(dialog, id)); };
    // The system copies WM_SETTEXT strings between processes, so a pointer into this process will
    // do. The timeout keeps a hung Pellim from blocking the test for more than 5 seconds.
    auto type = [&](int id, const char* value) {
        DWORD_PTR ignored = 0;
        ::SendMessageTimeoutA(PellimProcess::Descendant(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(value),
                              SMTO_ABORTIFHUNG, 5000, &ignored);
    };
    auto close = [&](int button) {
        ::PostMessageA(PellimProcess::Descendant(dialog, button), BM_CLICK, 0, 0);
        // The dialog is freed only after the settings are written.
        return WaitUntil([&] { return !::IsWindow(dialog); }, 10000);
    };

    ASSERT_TRUE(open()) << "no options dialog";
    EXPECT_EQ(PellimProcess::WindowText(dialog), "Options");
    EXPECT_EQ(::GetWindow(dialog, GW_OWNER), p->MainWindow());
    EXPECT_FALSE(::IsWindowEnabled(p->MainWindow()));
    EXPECT_EQ(text(TOptions::kHeadLeft), "Date: @Date");
    EXPECT_EQ(text(TOptions::kHeadRight), "Right \xe9");
    // HeadLeft is absent here and FootLeft is stored as an empty text; both end up with the
    // designed text.
    EXPECT_EQ(text(TOptions::kFootLeft), "Page: @PAGE of @PAGETOT");
    EXPECT_EQ(text(TOptions::kFootRight), "@Document");
    type(TOptions::kFootRight, "@Document (draft)");
    ASSERT_TRUE(close(TOptions::kOK));
    EXPECT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(p->MainWindow()) != FALSE; }, 5000));
    // This value was absent before. OK stores what the edits show, so designed texts that the user
    // did not touch become settings too.
    EXPECT_EQ(Setting("HeadLeft").value_or("<absent>"), "Date: @Date");
    EXPECT_EQ(Setting("HeadRight").value_or("<absent>"), "Right \xe9");
    EXPECT_EQ(Setting("FootLeft").value_or("<absent>"), "Page: @PAGE of @PAGETOT");
    EXPECT_EQ(Setting("FootRight").value_or("<absent>"), "@Document (draft)");

    ASSERT_TRUE(open()) << "no options dialog the second time";
    EXPECT_EQ(text(TOptions::kFootRight), "@Document (draft)");
    type(TOptions::kHeadLeft, "discarded");
    type(TOptions::kFootRight, "");
    ASSERT_TRUE(close(TOptions::kCancel));
    EXPECT_EQ(Setting("HeadLeft").value_or("<absent>"), "Date: @Date");
    EXPECT_EQ(Setting("FootRight").value_or("<absent>"), "@Document (draft)");
    EXPECT_TRUE(p->MessageBoxes().empty());
}

// Runs one Pellim per row. In the second row a left edge of "abc" discards the whole rectangle
// although the other three values are valid, and the third row does the same for a bottom of 0.
// The font size falls back to 10 for "abc" and for 99999999999, which does not fit in 32 bits,
// while 40 is cut to 30.
TEST_F(Pellim, StoredGeometryIsRestoredAndMalformedValuesCountAsAbsent) {
    struct Case {
        const char *left, *top, *right, *bottom, *fontSize;
        // In the last row the stored width is -8400 + 9000 = 600 and the height -8480 + 9000 =
        // 520. The size survives and the corner moves to 0,0, which gives {0, 0, 600, 520}.
        RECT expected;  // {0,0,0,0}: the designed size at the system's place
        const char* expectedFontBox;
    } cases[] = {
        {"100", "80", "740", "600", "12", {100, 80, 740, 600}, "12"},
        {"abc", "80", "740", "600", "abc", {0, 0, 0, 0}, "10"},
        {"100", "80", "740", "0", "99999999999", {0, 0, 0, 0}, "10"},
        {"-9000", "-9000", "-8400", "-8480", "40", {0, 0, 600, 520}, "30"},  // off every screen: pulled back
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.left) + "," + c.top + "," + c.right + "," + c.bottom + " size " + c.fontSize);
        // SetUp has just deleted the key, so the first round relies on success for a key that is
        // not there.
        ASSERT_TRUE(qv::win::DeleteKeyTree(HKEY_CURRENT_USER, kSettings));
        SetSetting("WindowLeft", c.left);
        SetSetting("WindowTop", c.top);
        SetSetting("WindowRight", c.right);
        SetSetting("WindowBottom", c.bottom);
        SetSetting("FontSize", c.fontSize);
        // Declared inside the loop, so this Pellim has ended before the next round deletes the key
        // and writes new values.
        auto p = Start();
        ASSERT_TRUE(p->MainWindow());
        RECT r{};
        ::GetWindowRect(p->MainWindow(), &r);
        // A right edge of 0 marks the rows without a usable rectangle; there the size alone can be
        // checked.
        if (c.expected.right == 0) {
            EXPECT_EQ(r.right - r.left, 584);
            EXPECT_EQ(r.bottom - r.top, 544);
        } else {
            EXPECT_EQ(r.left, c.expected.left);
            EXPECT_EQ(r.top, c.expected.top);
            EXPECT_EQ(r.right, c.expected.right);
            EXPECT_EQ(r.bottom, c.expected.bottom);
        }
        // The rest of start-up ran: the manual is open and the fonts were applied.
        EXPECT_TRUE(StatusBecomes(*p, ManualPath()));
        EXPECT_EQ(PellimProcess::WindowText(p->Control(ids::FontSize)), c.expectedFontBox);
        EXPECT_EQ(Setting("FontSize").value_or(""), c.expectedFontBox);
        EXPECT_TRUE(p->MessageBoxes().empty());
    }
}

TEST_F(Pellim, MovingTheWindowStoresItsNormalRectangleOnly) {
    auto p = Start();
    HWND w = p->MainWindow();
    ::SetWindowPos(w, nullptr, 150, 120, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(WaitUntil([] { return Setting("WindowLeft").value_or("") == "150"; }, 5000));
    EXPECT_EQ(Setting("WindowTop").value_or(""), "120");
    // The size is still the designed 584 by 544: 150 + 584 = 734 and 120 + 544 = 664.
    EXPECT_EQ(Setting("WindowRight").value_or(""), "734");
    EXPECT_EQ(Setting("WindowBottom").value_or(""), "664");
    ::ShowWindow(w, SW_MINIMIZE);
    ::Sleep(500);
    ::ShowWindow(w, SW_MAXIMIZE);
    ::Sleep(500);
    // Minimized and maximized windows have other rectangles, and storing one of those would spoil
    // the next start. A change that must not happen gives no signal to wait for, hence the fixed
    // pauses before this look.
    EXPECT_EQ(Setting("WindowLeft").value_or(""), "150");
    EXPECT_EQ(Setting("WindowBottom").value_or(""), "664");
}

TEST_F(Pellim, AnotherProgramOpensAFileThroughAGlobalAtom) {
    TempFile text("qv_e2e_atom.txt", "plain text\r\n");
    auto p = Start();
    // Start-up opens the manual by itself. Sending the atom earlier could let the manual replace
    // the file that the test asks for.
    ASSERT_TRUE(StatusBecomes(*p, ManualPath()));
    SendAtom(*p, text.Path());
    EXPECT_TRUE(StatusBecomes(*p, text.Path())) << p->StatusText();
    EXPECT_EQ(p->ActivePage(), "HTML");
    EXPECT_EQ(p->VisibleTabs(), (std::vector<std::string>{"HTML"}));
    EXPECT_EQ(PellimProcess::WindowText(p->Control(ids::FileList)), text.Path());

    // An atom that names nothing, and an atom naming a file that is not there: ignored.
    ::SendMessageA(p->MainWindow(), kOpenFileAtom, 0, MAKELPARAM(0xBEEF, 0));
    SendAtom(*p, text.Path() + ".missing");
    SendAtom(*p, "file:///" + text.Path().substr(0, 2) + "/no/such%20file.htm");
    ::Sleep(300);
    EXPECT_EQ(p->StatusText(), text.Path());
    EXPECT_TRUE(p->MessageBoxes().empty());

    // "file:///" and "%20" forms open the file they name.
    TempFile spaced("qv e2e spaced.htm", "<p>spaced</p>");
    // Turns a path such as C:\t\qv e2e spaced.htm into the URL form with slashes and %20. The
    // status bar must then show the plain Windows path, so Pellim has to undo both.
    std::string url = "file:///" + spaced.Path();
    std::replace(url.begin(), url.end(), '\\', '/');
    std::string escaped;
    for (char c : url) escaped += c == ' ' ? std::string("%20") : std::string(1, c);
    SendAtom(*p, escaped);
    EXPECT_TRUE(StatusBecomes(*p, spaced.Path())) << p->StatusText();
}

// The viewer's scroll bars are child controls, so the position is read from the vertical one with
// SB_CTL. Without such a bar the result is -1, which fails both the checks for 0 and the checks
// for more than 0.
int VerticalPosition(HWND viewer) {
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
    return -1;
}

TEST_F(Pellim, TheManualIsLaidOutInTheHtmlPage) {
    auto p = Start();
    ASSERT_TRUE(StatusBecomes(*p, ManualPath()));
    HWND viewer = FindByClass(p->PageWindow("HTML"), "QuorvaleHTMLViewer");
    ASSERT_TRUE(viewer);
    EXPECT_EQ(VerticalPosition(viewer), 0);
    // The manual is many pages long: it scrolls only if it was parsed and laid out.
    ::PostMessageA(viewer, WM_KEYDOWN, VK_NEXT, 0);
    EXPECT_TRUE(WaitUntil([&] { return VerticalPosition(viewer) > 0; }, 5000));
    ::SendMessageA(viewer, WM_KEYDOWN, VK_END, 0);
    // VK_END is sent, not posted, so its handler has returned by the time the position is read.
    const int end = VerticalPosition(viewer);
    EXPECT_GT(end, 2000);
    ::SendMessageA(viewer, WM_KEYDOWN, VK_HOME, 0);
    EXPECT_EQ(VerticalPosition(viewer), 0);
    EXPECT_TRUE(p->MessageBoxes().empty());
}

TEST_F(Pellim, AProgramSourceOpensInTheAsciiPageScrollsAndSelects) {
    // Tags and an ampersand in the first line show whether the text is taken literally: read as
    // HTML, the copy below would lose them.
    std::string source = "program Demo; { <b>bold</b> & <tag> }\r\n";
    for (int i = 0; i < 300; ++i) source += "  Writeln('line " + std::to_string(i) + "');\r\n";
    TempFile pas("qv_e2e_demo.PAS", source);
    auto p = Start();
    ASSERT_TRUE(StatusBecomes(*p, ManualPath()));
    SendAtom(*p, pas.Path());
    ASSERT_TRUE(WaitUntil([&] { return p->ActivePage() == "ASCII"; }, 10000)) << p->ActivePage();
    HWND viewer = FindByClass(p->PageWindow("ASCII"), "QuorvaleHTMLViewer");
    ASSERT_TRUE(viewer);
    HWND panel = FindByClass(viewer, "QuorvaleHTMLPanel");
    ASSERT_TRUE(panel);
    EXPECT_EQ(VerticalPosition(viewer), 0);

    ::PostMessageA(viewer, WM_KEYDOWN, VK_NEXT, 0);
    EXPECT_TRUE(WaitUntil([&] { return VerticalPosition(viewer) > 0; }, 5000));
    ::SendMessageA(viewer, WM_KEYDOWN, VK_HOME, 0);
    EXPECT_EQ(VerticalPosition(viewer), 0);

    // The first press focuses the viewer; the second press and the drag select the first line.
    ::SendMessageA(panel, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 8));
    ::SendMessageA(panel, WM_LBUTTONUP, 0, MAKELPARAM(1, 8));
    ::SendMessageA(panel, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 8));
    ::SendMessageA(panel, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(300, 8));
    ::SendMessageA(panel, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(700, 8));
    ::SendMessageA(panel, WM_LBUTTONUP, 0, MAKELPARAM(700, 8));
    // Emptied first, so that text from an earlier copy cannot pass for the result. The clipboard
    // must also be closed before WM_COPY, because Pellim could not open it while this process
    // holds it.
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    ::CloseClipboard();
    ::SendMessageA(viewer, WM_COPY, 0, 0);
    ASSERT_TRUE(::OpenClipboard(nullptr));
    // The handle belongs to the clipboard, so the text is copied out while the clipboard is open
    // and the handle is not freed. Without text the result is empty.
    HANDLE data = ::GetClipboardData(CF_TEXT);
    std::string copied = data ? static_cast<const char*>(::GlobalLock(data)) : "";
    if (data) ::GlobalUnlock(data);
    ::CloseClipboard();
    // The markup is text here, shown and copied as written.
    EXPECT_EQ(copied, "program Demo; { <b>bold</b> & <tag> }\r\n");
    EXPECT_TRUE(p->MessageBoxes().empty());
}

TEST_F(Pellim, AFileOnTheCommandLineKeepsThePageChosenForIt) {
    TempFile rtf("qv_e2e_letter.rtf", RtfBytes());
    auto p = Start({rtf.Path()});
    // Without a file, start-up opens the manual. The status text and the page show that it does
    // not do so on top of a file from the command line.
    EXPECT_TRUE(StatusBecomes(*p, rtf.Path())) << p->StatusText();
    EXPECT_EQ(p->ActivePage(), "RTF");
    EXPECT_EQ(p->VisibleTabs(), (std::vector<std::string>{"RTF"}));
    HWND rich = p->Control(qv::views::TfrmRTF::kRichEditId);
    ASSERT_TRUE(rich);
    std::string shown = PellimProcess::WindowText(rich);
    EXPECT_NE(shown.find("Hello bold world"), std::string::npos) << shown;
    EXPECT_TRUE(::GetWindowLongA(rich, GWL_STYLE) & ES_READONLY);
}

TEST_F(Pellim, TheDetailsPageShowsTheVersionOfAProgram) {
    char temp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, temp);
    std::string probe = std::string(temp) + "qv_e2e_probe.exe";
    // Pellim's own program file serves as the sample, because its version texts are known. FALSE
    // lets the copy overwrite one left by an earlier run that stopped halfway.
    ASSERT_TRUE(::CopyFileA(PellimProcess::ExePath().c_str(), probe.c_str(), FALSE));
    auto p = Start({probe});
    EXPECT_TRUE(StatusBecomes(*p, probe));
    EXPECT_EQ(p->ActivePage(), "FileDetails");
    EXPECT_EQ(p->VisibleTabs(), (std::vector<std::string>{"FileDetails"}));
    using qv::views::TfrmDetail;
    auto value = [&](int label) { return PellimProcess::WindowText(p->Control(TfrmDetail::kVersionValue + label)); };
    EXPECT_EQ(value(26), "Brennet");
    EXPECT_EQ(value(25), "Quorvale file viewer");
    EXPECT_EQ(value(24), "1.0.0.0");
    EXPECT_EQ(value(21), "Pellim.exe");
    EXPECT_EQ(value(20), "Quorvale");
    EXPECT_EQ(value(19), "1.0");
    EXPECT_EQ(PellimProcess::WindowText(p->Control(TfrmDetail::kFileName)), "qv_e2e_probe.exe");
    EXPECT_EQ(PellimProcess::WindowText(p->Control(TfrmDetail::kFileType)), "Disk based file");
    // Ended here and not by the destructor, since a program that still held the copy open would
    // keep it from being deleted.
    p->Close();
    ::DeleteFileA(probe.c_str());
}

TEST_F(Pellim, ASoundOpensAndPlaysToItsEnd) {
    TempFile wav("qv_e2e_tone.wav", qv::e2e::WavBytes(600));
    auto p = Start({wav.Path()});
    EXPECT_TRUE(WaitUntil([&] { return p->ActivePage() == "MultiMedia"; }, 10000));
    EXPECT_EQ(p->VisibleTabs(), (std::vector<std::string>{"MultiMedia"}));
    EXPECT_FALSE(p->ToolButtonEnabled(ids::ToolBar1, ids::btnPrint));  // no printing of sound
    HWND player = p->Control(ids::MediaPlayer1);
    ASSERT_TRUE(player);
    HWND state = PellimProcess::Descendant(player, ids::MediaState);
    // This text is reached only if playing started without a click and ran through the whole
    // length, which is the 600 ms asked of WavBytes.
    EXPECT_TRUE(WaitUntil([&] { return PellimProcess::WindowText(state) == "Stopped  600 / 600 ms"; }, 10000))
        << PellimProcess::WindowText(state);
    EXPECT_TRUE(p->MessageBoxes().empty());
    EXPECT_EQ(p->StatusText(), wav.Path());
}

TEST_F(Pellim, ADatabaseTableShowsTheCompanionLibrarysText) {
    // The length is given because the bytes contain zeros: taken as a C string, the contents would
    // end after the first three.
    TempFile db("qv_e2e_orders.db", std::string("\x03\x01\x02\x00\x00\x00", 6));
    auto p = Start({db.Path()});
    EXPECT_TRUE(WaitUntil([&] { return p->ActivePage() == "DBTable"; }, 10000));
    HWND memo = PellimProcess::Descendant(p->PageWindow("DBTable"), qv::companion::TfrmTable::kMemoId);
    ASSERT_TRUE(memo);
    EXPECT_EQ(PellimProcess::WindowText(memo), qv::companion::TfrmTable::kText);
    EXPECT_TRUE(::GetWindowLongA(memo, GWL_STYLE) & ES_READONLY);
    // The client rectangle starts at 0, so page.right is already the width, while the form's
    // rectangle is in screen coordinates and needs the subtraction.
    RECT page{}, form{};
    ::GetClientRect(p->PageWindow("DBTable"), &page);
    ::GetWindowRect(::GetParent(memo), &form);
    EXPECT_EQ(form.right - form.left, page.right);  // sized to the page
}

TEST_F(Pellim, TheFontBoxHoldsThePrintersFontsOrTheScreensWithoutAPrinter) {
    auto has = [](const std::vector<std::string>& v, const char* s) {
        return std::find(v.begin(), v.end(), s) != v.end();
    };
    {
        auto p = Start();
        // The box is filled right after the window shows.
        EXPECT_TRUE(WaitUntil([&] { return p->ComboItems(ids::Fonts).size() > 5; }, 10000));
        auto fonts = p->ComboItems(ids::Fonts);
        std::string all;
        for (auto& f : fonts) all += f + "|";
        EXPECT_TRUE(has(fonts, "Helvetica")) << all;  // a font of the PostScript printer
        EXPECT_TRUE(has(fonts, "ITC Zapf Chancery"));
        // The order has to ignore letter case, so a plain string comparison would not do: it puts
        // Z before a.
        EXPECT_TRUE(std::is_sorted(fonts.begin(), fonts.end(), [](const std::string& a, const std::string& b) {
            return _stricmp(a.c_str(), b.c_str()) < 0;
        }));
    }
    {
        // CUPS out of reach: Wine then knows no printer.
        auto p = Start({}, {"CUPS_SERVER=/nonexistent/quorvale-test.sock"});
        EXPECT_TRUE(WaitUntil([&] { return p->ComboItems(ids::Fonts).size() > 5; }, 10000));
        auto fonts = p->ComboItems(ids::Fonts);
        EXPECT_FALSE(has(fonts, "Helvetica"));
        EXPECT_TRUE(has(fonts, "Liberation Serif"));
        EXPECT_TRUE(has(fonts, "Times New Roman"));
        EXPECT_GT(fonts.size(), 5u);
    }
}

// Drops made the way a user makes them: a drag from another X program onto the window.
TEST_F(Pellim, DroppedFilesOpenOneOrFillTheSlideList) {
    TempFile a("qv_e2e_drop_a.txt", "a\r\n"), b("qv_e2e_drop_b.txt", "b\r\n"), c("qv_e2e_drop_c.htm", "<p>c");
    auto p = Start();
    ASSERT_TRUE(StatusBecomes(*p, ManualPath()));
    RECT r{};
    ::GetWindowRect(p->Control(ids::Notebook1), &r);
    int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    std::string done = a.Path() + ".done";
    auto drop = [&](const std::vector<const TempFile*>& files) {
        // Appended piece by piece: GCC 12 warns (falsely) about the chain of temporaries.
        std::string cmd = "/usr/bin/python3 ";
        for (const std::string& part :
             {std::string(QV_DRAG_SOURCE), std::to_string(x), std::to_string(y), qv::e2e::UnixPath(done)})
            cmd.append(part).push_back(' ');
        for (auto* f : files) cmd.append(qv::e2e::UnixPath(f->Path())).push_back(' ');
        bool finished = qv::e2e::RunLinuxProgram(cmd, done, 40000);
        std::string result = finished ? qv::ReadFileBytes(done) : "not finished";
        ::DeleteFileA(done.c_str());
        return result;
    };

    ASSERT_EQ(drop({&a, &b, &c}), "ok\n");
    EXPECT_TRUE(WaitUntil([&] { return PellimProcess::WindowText(p->Control(ids::CntSlides)) == "3"; }, 10000));
    EXPECT_EQ(PellimProcess::WindowText(p->Control(ids::CurSlide)), "0");
    EXPECT_TRUE(::IsWindowVisible(p->Control(ids::ToolBar2)));  // the slide band shows
    EXPECT_TRUE(p->ToolButtonEnabled(ids::ToolBar2, ids::btnSlideRight));
    EXPECT_FALSE(p->ToolButtonEnabled(ids::ToolBar1, ids::btnPrint));  // the show is running
    EXPECT_EQ(p->StatusText(), ManualPath());                          // a slide list opens nothing by itself

    ASSERT_EQ(drop({&b}), "ok\n");
    EXPECT_TRUE(StatusBecomes(*p, b.Path())) << p->StatusText();
    EXPECT_EQ(p->ActivePage(), "HTML");
    EXPECT_EQ(PellimProcess::WindowText(p->Control(ids::CntSlides)), "0");
    EXPECT_FALSE(::IsWindowVisible(p->Control(ids::ToolBar2)));
    EXPECT_FALSE(p->ToolButtonEnabled(ids::ToolBar2, ids::btnSlideRight));
    EXPECT_TRUE(p->ToolButtonEnabled(ids::ToolBar1, ids::btnPrint));  // a single drop ends the show
}

TEST_F(Pellim, BadInputGetsTheDocumentedAnswerAndNeverACrash) {
    auto p = Start({std::string(300, 'q') + ".htm"});  // a 300-character name that is not there
    ASSERT_TRUE(p->MainWindow());
    EXPECT_TRUE(StatusBecomes(*p, ManualPath()));
    EXPECT_EQ(p->ActivePage(), "HTML");

    TempFile empty("qv_e2e_empty.qqq", "");
    SendAtom(*p, empty.Path());
    EXPECT_TRUE(StatusBecomes(*p, empty.Path()));
    EXPECT_EQ(p->ActivePage(), "HTML");  // an empty file is text

    TempFile noExtension("qv_e2e_noext", "\x89PNG\r\n\x1a\n");
    SendAtom(*p, noExtension.Path());
    EXPECT_TRUE(StatusBecomes(*p, noExtension.Path()));
    EXPECT_EQ(p->ActivePage(), "FileDetails");
    auto tabs = p->VisibleTabs();
    EXPECT_NE(std::find(tabs.begin(), tabs.end(), "HTML"), tabs.end());  // the other tab stays
    EXPECT_NE(std::find(tabs.begin(), tabs.end(), "FileDetails"), tabs.end());

    // A media file that does not open: the device's own message, then the program goes on.
    TempFile badAvi("qv_e2e_broken.avi", "RIFF\x10\0\0\0AVI junk that is no film");
    ::PostMessageA(p->MainWindow(), kOpenFileAtom, 0, MAKELPARAM(::GlobalAddAtomA(badAvi.Path().c_str()), 0));
    auto box = p->WaitForMessageBox(10000);
    ASSERT_TRUE(box.window) << "no error box for a broken film";
    EXPECT_EQ(box.caption, "Quorvale");
    EXPECT_FALSE(box.text.empty());
    PellimProcess::Dismiss(box);
    EXPECT_TRUE(WaitUntil([&] { return p->MessageBoxes().empty(); }, 5000));
    EXPECT_EQ(p->StatusText(), badAvi.Path());  // the steps done before the error stay done

    // A file of unknown kind that cannot be opened for the text test.
    TempFile locked("qv_e2e_locked.xyz", "x");
    {
        const qv::win::OwnedHandle hold = qv::win::OwnFileHandle(::CreateFileA(
            locked.Path().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(hold);
        ::PostMessageA(p->MainWindow(), kOpenFileAtom, 0, MAKELPARAM(::GlobalAddAtomA(locked.Path().c_str()), 0));
        box = p->WaitForMessageBox(10000);
        ASSERT_TRUE(box.window) << "no error box for a locked file";
        EXPECT_EQ(box.text, "Cannot open file \"" + locked.Path() + "\"");
        PellimProcess::Dismiss(box);
    }

    // The font size box: a text that is no number is refused and nothing is stored;
    // a size above 30 is taken as 30.
    SendAtom(*p, empty.Path());  // back on the HTML page, whose view takes the size
    EXPECT_TRUE(WaitUntil([&] { return p->ActivePage() == "HTML"; }, 5000));
    HWND size = p->Control(ids::FontSize);
    ::PostMessageA(size, WM_SETTEXT, 0, 0);  // empty: nothing happens
    ::SendMessageTimeoutA(size, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("abc"), SMTO_NORMAL, 100, nullptr);
    box = p->WaitForMessageBox(10000);
    ASSERT_TRUE(box.window) << "no error box for size abc";
    EXPECT_EQ(box.text, "'abc' is not a valid integer value");
    PellimProcess::Dismiss(box);
    EXPECT_TRUE(WaitUntil([&] { return p->MessageBoxes().empty(); }, 5000));
    EXPECT_EQ(Setting("FontSize").value_or(""), "10");
    ::SendMessageA(size, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("40"));
    EXPECT_TRUE(WaitUntil([&] { return Setting("FontSize").value_or("") == "30"; }, 5000));
    EXPECT_EQ(PellimProcess::WindowText(size), "30");
    EXPECT_TRUE(p->Running());
    EXPECT_TRUE(p->MessageBoxes().empty());
}

// The print command does not exist yet: the print mode opens each file and ends, without
// a window, the manual, or restoring geometry and fonts.
TEST_F(Pellim, ThePrintModeOpensTheFilesAndEnds) {
    TempFile a("qv_e2e_print_a.htm", "<p>a"), b("qv_e2e_print_b.txt", "b");
    // Built directly and not through Start, which would report a missing main window as a failure.
    // The last file does not exist and must not keep the program from ending.
    PellimProcess p({"-p", a.Path(), "/B", b.Path(), "C:\\no\\such\\file.txt"});
    EXPECT_TRUE(p.WaitForExit(20000));
    // Once the process has ended, WaitForMainWindow gives up at its first look. The further
    // conditions accept a window that is hidden or minimized.
    EXPECT_FALSE(p.WaitForMainWindow(100) && ::IsWindowVisible(p.MainWindow()) && !::IsIconic(p.MainWindow()));
    EXPECT_EQ(Setting("HeadLeft").value_or(""), "Date: @Date");  // written before the command line is read
    EXPECT_FALSE(Setting("FontName"));
    EXPECT_FALSE(Setting("FontSize"));
}

}  // namespace
