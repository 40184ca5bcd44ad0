// A frame-set page in the running program: it opens with a viewer per frame, a link in one
// frame loads another, and the main window's Back and Next buttons step the frame first
// and then the pages, and back again.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/control_ids.h"
#include "harness.h"
#include "win/registry.h"

namespace {

using qv::e2e::PellimProcess;
using qv::e2e::TempFile;
using qv::e2e::WaitUntil;
namespace ids = qv::app::ids;

std::string ClassOf(HWND w) {
    char name[64] = {};
    ::GetClassNameA(w, name, sizeof name);
    return name;
}

BOOL CALLBACK CollectShownViewer(HWND w, LPARAM data) {
    if (ClassOf(w) == "QuorvaleHTMLViewer" && ::IsWindowVisible(w))
        reinterpret_cast<std::vector<HWND>*>(data)->push_back(w);
    return TRUE;
}

// The document viewers shown on the HTML page, left to right.
std::vector<HWND> ShownViewers(HWND page) {
    std::vector<HWND> viewers;
    ::EnumChildWindows(page, &CollectShownViewer, reinterpret_cast<LPARAM>(&viewers));
    std::sort(viewers.begin(), viewers.end(), [](HWND a, HWND b) {
        RECT ra{}, rb{};
        ::GetWindowRect(a, &ra);
        ::GetWindowRect(b, &rb);
        return ra.left < rb.left;
    });
    return viewers;
}

HWND ChildOfClass(HWND parent, const char* className) { return ::FindWindowExA(parent, nullptr, className, nullptr); }

// A long document shows its vertical bar; the short ones here do not.
bool ShowsLongPage(HWND viewer) {
    for (HWND c = ::GetWindow(viewer, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        if (::lstrcmpiA(ClassOf(c).c_str(), "ScrollBar") != 0 || !::IsWindowVisible(c)) continue;
        RECT r{};
        ::GetWindowRect(c, &r);
        if (r.bottom - r.top > r.right - r.left) return true;
    }
    return false;
}

std::string LongPage() {
    std::string s = "<title>long</title>";
    for (int i = 0; i < 200; ++i) s += "<p>long page paragraph " + std::to_string(i);
    return s;
}

class FramesE2e : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(qv::win::DeleteKeyTree(HKEY_CURRENT_USER, qv::e2e::kSettings));
        p_ = std::make_unique<PellimProcess>(std::vector<std::string>{first_.Path()});
        ASSERT_TRUE(p_->WaitForMainWindow(30000)) << "Pellim did not open its window";
        ASSERT_TRUE(WaitUntil([&] { return p_->StatusText() == first_.Path(); }, 20000)) << p_->StatusText();
    }
    void TearDown() override {
        if (p_) p_->Close();
    }

    void OpenThroughFileList(const std::string& path) {
        HWND edit = ::FindWindowExA(p_->Control(ids::FileList), nullptr, "Edit", nullptr);
        ASSERT_TRUE(edit);
        ::SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
        ::SendMessageA(edit, WM_KEYDOWN, VK_RETURN, 1);
    }
    void Click(int button) const {
        HWND bar = p_->Control(ids::ToolBar1);
        ::SendMessageA(::GetParent(bar), WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(bar));
    }
    HWND Page() const { return p_->PageWindow("HTML"); }
    // The page shows `count` viewers, the right one (of two) with the long page or not.
    bool Shows(std::size_t count, bool rightLong = false) const {
        return WaitUntil(
            [&] {
                const std::vector<HWND> v = ShownViewers(Page());
                return v.size() == count && (count < 2 || ShowsLongPage(v[1]) == rightLong);
            },
            10000);
    }

    TempFile first_{"qv_e2e_frames_first.htm", "<title>first</title><p>a page before the frames"};
    TempFile left_{"qv_e2e_frames_left.htm",
                   "<a href=qv_e2e_frames_long.htm target=right>" + std::string(40, 'X') + "</a>"};
    TempFile short_{"qv_e2e_frames_short.htm", "<p>short"};
    TempFile long_{"qv_e2e_frames_long.htm", LongPage()};
    TempFile set_{"qv_e2e_frames_set.htm",
                  "<frameset cols=\"40%,*\"><frame name=left src=qv_e2e_frames_left.htm>"
                  "<frame name=right src=qv_e2e_frames_short.htm></frameset>"};
    std::unique_ptr<PellimProcess> p_;
};

TEST_F(FramesE2e, AFrameSetOpensAndBackAndNextStepItsFramesThenThePages) {
    ASSERT_TRUE(Shows(1));
    OpenThroughFileList(set_.Path());
    ASSERT_TRUE(Shows(2, false)) << "the frame set did not open with two frames";
    const std::vector<HWND> viewers = ShownViewers(Page());
    RECT l{}, r{};
    ::GetWindowRect(viewers[0], &l);
    ::GetWindowRect(viewers[1], &r);
    EXPECT_LT(l.right - l.left, r.right - r.left) << "40% and the rest";

    // The link in the left frame loads the right one.
    HWND panel = ChildOfClass(viewers[0], "QuorvaleHTMLPanel");
    ASSERT_TRUE(panel);
    ::SendMessageA(panel, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 12));
    ::SendMessageA(panel, WM_LBUTTONUP, 0, MAKELPARAM(40, 12));
    ASSERT_TRUE(Shows(2, true)) << "the link did not load the right frame";

    struct Step {
        int button;
        std::size_t viewers;
        bool rightLong;
    };
    const Step steps[] = {
        {ids::btnLeft, 2, false},  // the frame goes back first
        {ids::btnLeft, 1, false},  // then the page before the set
        {ids::btnRight, 2, false}, {ids::btnRight, 2, true}, {ids::btnLeft, 2, false},
    };
    for (const Step& s : steps) {
        Click(s.button);
        EXPECT_TRUE(Shows(s.viewers, s.rightLong))
            << (s.button == ids::btnLeft ? "Back" : "Next") << " to " << s.viewers << " viewers";
    }
    EXPECT_TRUE(p_->MessageBoxes().empty());
}

}  // namespace
