// Rich text that would end the program inside the platform's rich-edit control: Pellim
// opens each such file, shows why in place of the page and goes on to show an ordinary
// file after it.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "harness.h"
#include "views/rtf_view.h"
#include "win/registry.h"

namespace {

using qv::e2e::PellimProcess;
using qv::e2e::SendOpenFile;
using qv::e2e::TempFile;
using qv::e2e::WaitUntil;

// A count of zero or less gives an empty string.
std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

void SendAtom(PellimProcess& p, const std::string& path) { SendOpenFile(p.MainWindow(), path); }

TEST(RichTextE2e, FilesTheControlCannotTakeShowWhyAndTheNextFileShows) {
    // The stored settings go before the process object is made, so values left by an earlier run
    // cannot change what this one shows.
    ASSERT_TRUE(qv::win::DeleteKeyTree(HKEY_CURRENT_USER, qv::e2e::kSettings));
    // The outer group stays open here, so each text built on it must end with its own closing
    // brace.
    const std::string head = "{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Arial;}\\f0 ";
    // Each file breaks one limit: 1 outer group plus 63 makes 64 levels against 24; a repeated
    // \trowd comes with no \cell before it; one \cellx defines one cell but three \cell follow.
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;  // a part of the message shown
    } cases[] = {
        {"qv_e2e_groups64.rtf", "{\\rtf1\\ansi " + Repeat("{", 63) + "deep" + Repeat("}", 63) + "}",
         "groups are nested deeper than 24"},
        {"qv_e2e_cells10000.rtf", head + Repeat("\\trowd\\cellx1000\\intbl x", 10000) + "\\cell\\row\\par}",
         "a table row begins inside a cell"},
        {"qv_e2e_cells_beyond.rtf", head + "\\trowd\\cellx1000\\pard\\intbl a\\cell b\\cell c\\cell\\row\\par}",
         "more cells than it defines"},
        {"qv_e2e_tables70.rtf", head + "\\pard\\intbl\\itap70 deep\\nestcell\\par}", "nested 70 levels deep"},
    };
    TempFile ordinary("qv_e2e_ordinary.rtf", head + "\\pard Hello {\\b bold} world\\par}");
    // One process serves all the cases, so each file also meets whatever state the earlier ones
    // left.
    PellimProcess p;
    ASSERT_TRUE(p.WaitForMainWindow(30000));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFile file(c.name, c.bytes);
        SendAtom(p, file.Path());
        // The status text becomes the path even for a refused file, which makes it the signal that
        // the open was handled.
        ASSERT_TRUE(WaitUntil([&] { return p.StatusText() == file.Path(); }, 10000)) << p.StatusText();
        EXPECT_EQ(p.ActivePage(), "RTF");
        // This handle is used again for the ordinary file below, so the control's window must
        // outlive the refusal.
        HWND rich = p.Control(qv::views::TfrmRTF::kRichEditId);
        ASSERT_TRUE(rich);
        EXPECT_TRUE(
            WaitUntil([&] { return PellimProcess::WindowText(rich).find(c.reason) != std::string::npos; }, 5000))
            << PellimProcess::WindowText(rich);
        ASSERT_TRUE(p.Running());
        // The reason belongs in the page, not in a dialog.
        EXPECT_TRUE(p.MessageBoxes().empty());

        SendAtom(p, ordinary.Path());
        ASSERT_TRUE(WaitUntil([&] { return p.StatusText() == ordinary.Path(); }, 10000)) << p.StatusText();
        EXPECT_TRUE(WaitUntil(
            [&] { return PellimProcess::WindowText(rich).find("Hello bold world") != std::string::npos; }, 5000))
            << PellimProcess::WindowText(rich);
        ASSERT_TRUE(p.Running());
    }
    p.Close();
}

}  // namespace
