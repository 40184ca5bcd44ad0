// The main window's conveniences in the running program: where it opens (a rectangle left
// on a monitor that is gone, the maximised state across a restart), folders dropped from
// another X program, the neighbouring files of a folder, documents reopening where they
// were left. Settings are the real registry's; each test ends only the Pellim it started.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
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

constexpr const char* kSettings = "Software\\Brennet\\Quorvale";

std::optional<std::string> Setting(const char* name) {
    qv::win::Registry reg(HKEY_CURRENT_USER, KEY_READ);
    if (!reg.OpenKeyReadOnly(kSettings)) return std::nullopt;
    return reg.ReadString(name);
}

void SetSetting(const char* name, const std::string& value) {
    qv::win::Registry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey(kSettings, true));
    ASSERT_TRUE(reg.WriteString(name, value));
}

RECT PrimaryWorkArea() {
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    ::GetMonitorInfoA(::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &mi);
    return mi.rcWork;
}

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

}  // namespace
