// The toolkit's behaviour that the program relies on, with real windows under the test's
// own message loop.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/scope_exit.h"
#include "win/application.h"
#include "win/bars.h"
#include "win/controls.h"
#include "win/error_box.h"
#include "win/form.h"
#include "win/handle.h"
#include "win/menu.h"
#include "win/page_control.h"
#include "win/registry.h"

#include <uxtheme.h>

namespace {

using namespace qv::win;

class Toolkit : public testing::Test {
protected:
    static void SetUpTestSuite() { Application::Instance().Initialize(); }
    void SetUp() override {
        previous_ = SetErrorHandler([this](const std::string& m) { errors.push_back(m); });
        form.CreateTopLevel("toolkit test", 0, 0, 500, 400);
    }
    void TearDown() override { SetErrorHandler(std::move(previous_)); }
    Form form;
    std::vector<std::string> errors;
    ErrorHandler previous_;
};

// The text of a tab control's item, as the control itself answers ("" when it has none).
std::string TabText(HWND tabs, int index) {
    char text[32] = {};
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    if (!::SendMessageA(tabs, TCM_GETITEMA, index, reinterpret_cast<LPARAM>(&item))) return {};
    return text;
}

TEST_F(Toolkit, ATabHiddenAndShownAgainKeepsItsPlace) {
    PageControl pages(form.Handle(), 0, 0, 480, 360);
    for (const char* name : {"ASCII", "HTML", "RTF", "BMP"}) pages.AddPage(name);
    EXPECT_EQ(pages.VisibleTabs(), (std::vector<std::string>{"ASCII", "HTML", "RTF", "BMP"}));
    pages.SetTabVisible(*pages.FindPage("ASCII"), false);
    pages.SetTabVisible(*pages.FindPage("RTF"), false);
    EXPECT_EQ(pages.VisibleTabs(), (std::vector<std::string>{"HTML", "BMP"}));
    pages.SetTabVisible(*pages.FindPage("RTF"), true);
    EXPECT_EQ(pages.VisibleTabs(), (std::vector<std::string>{"HTML", "RTF", "BMP"}));
    EXPECT_EQ(::SendMessageA(pages.Handle(), TCM_GETITEMCOUNT, 0, 0), 3);

    pages.SetActivePage(pages.FindPage("RTF"));
    EXPECT_EQ(::SendMessageA(pages.Handle(), TCM_GETCURSEL, 0, 0), 1);
    for (int i = 0; i < pages.PageCount(); ++i)
        EXPECT_EQ(::GetWindowLongA(pages.Page(i).Handle(), GWL_STYLE) & WS_VISIBLE ? 1 : 0,
                  pages.Page(i).Caption() == "RTF" ? 1 : 0)
            << pages.Page(i).Caption();
    // The page's window text is its name, for readers outside the program.
    EXPECT_EQ(pages.FindPage("BMP")->Text(), "BMP");
    EXPECT_EQ(pages.FindPage("nope"), nullptr);
}

// The side of an icon, 0 for none.
int IconSide(HICON icon) {
    ICONINFO info{};
    if (!icon || !::GetIconInfo(icon, &info)) return 0;
    const OwnedBitmap color(info.hbmColor), mask(info.hbmMask);
    BITMAP b{};
    ::GetObjectA(color ? color.get() : mask.get(), sizeof b, &b);
    return b.bmWidth;
}

TEST_F(Toolkit, TopLevelClassesShareTheModuleIconsAndChildClassesHaveNone) {
    auto big = [](const Window& w) { return reinterpret_cast<HICON>(::GetClassLongPtrA(w.Handle(), GCLP_HICON)); };
    auto small = [](const Window& w) {
        return reinterpret_cast<HICON>(::GetClassLongPtrA(w.Handle(), GCLP_HICONSM));
    };
    ASSERT_NE(big(form), nullptr);
    EXPECT_EQ(IconSide(big(form)), ::GetSystemMetrics(SM_CXICON));
    EXPECT_EQ(IconSide(small(form)), ::GetSystemMetrics(SM_CXSMICON));
    Form other;
    other.CreateTopLevel("other", 0, 0, 100, 80, WS_POPUP | WS_CAPTION, 0, nullptr, "ToolkitTestOtherForm");
    EXPECT_EQ(big(other), big(form));
    EXPECT_EQ(small(other), small(form));
    Panel panel(form.Handle(), 0, 0, 50, 50);
    Form child;
    child.CreateChild(form.Handle(), 50, 50);
    for (const Window* w : {static_cast<const Window*>(&panel), static_cast<const Window*>(&child)}) {
        EXPECT_EQ(big(*w), nullptr);
        EXPECT_EQ(small(*w), nullptr);
    }
}

TEST_F(Toolkit, TheStatusLineIsTheStatusBarsWindowText) {
    StatusBar bar(form.Handle(), {300, 50});
    bar.SetPanelText(0, "panel text");
    char text[64] = {};
    ::SendMessageA(bar.Handle(), WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "panel text");
    bar.SetSimplePanel(true);
    bar.SetSimpleText("C:\\Docs\\page.htm");
    EXPECT_EQ(::SendMessageA(bar.Handle(), WM_GETTEXTLENGTH, 0, 0), 16);
    ::SendMessageA(bar.Handle(), WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "C:\\Docs\\page.htm");
    char tiny[5] = {};
    EXPECT_EQ(::SendMessageA(bar.Handle(), WM_GETTEXT, sizeof tiny, reinterpret_cast<LPARAM>(tiny)), 4);
    EXPECT_STREQ(tiny, "C:\\D");
}

// A handler that throws inside a window procedure is stopped at the boundary: the error
// box shows its message and the window goes on working.
TEST_F(Toolkit, ExceptionsStopAtTheWindowProcedure) {
    Button button(form.Handle(), "Go", 10, 10, 80, 24, 7);
    int clicks = 0;
    button.OnClick = [&] {
        ++clicks;
        throw std::runtime_error("'abc' is not a valid integer value");
    };
    ::SendMessageA(button.Handle(), BM_CLICK, 0, 0);
    ::SendMessageA(button.Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(errors,
              (std::vector<std::string>{"'abc' is not a valid integer value", "'abc' is not a valid integer value"}));
    EXPECT_EQ(Window::FromHandle(button.Handle()), &button);
    EXPECT_EQ(Window::FromHandle(::GetDesktopWindow()), nullptr);
}

TEST_F(Toolkit, EditsComboBoxesAndToolBarHintsRaiseTheirEvents) {
    Edit edit(form.Handle(), "10", 10, 40, 60, 22);
    UpDown upDown(form.Handle(), edit, 6, 32, 10);
    std::vector<std::string> seen;
    edit.OnChange = [&] { seen.push_back(edit.Text()); };
    upDown.SetPosition(12);
    edit.SetText("abc");
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), "abc");
    EXPECT_NE(std::find(seen.begin(), seen.end(), "12"), seen.end());

    ComboBox fonts(form.Handle(), 10, 80, 200, 200, 0, ComboBox::Kind::DropDown, true);
    for (const char* f : {"Times New Roman", "Arial", "Courier New"}) fonts.Add(f);
    EXPECT_EQ(fonts.Count(), 3);
    EXPECT_EQ(fonts.Item(0), "Arial");
    EXPECT_EQ(fonts.Item(2), "Times New Roman");
    EXPECT_EQ(fonts.Item(7), "");

    ToolBar bar(form.Handle());
    int clicked = 0;
    bar.AddButton(101, STD_FILEOPEN, "Open", [&] { ++clicked; });
    bar.AddButton(102, STD_PRINT, "Print", {});
    NMTTDISPINFOA info{};
    info.hdr.hwndFrom = form.Handle();
    info.hdr.idFrom = 102;
    info.hdr.code = TTN_GETDISPINFOA;
    ::SendMessageA(bar.Handle(), WM_NOTIFY, 102, reinterpret_cast<LPARAM>(&info));
    ASSERT_NE(info.lpszText, nullptr);
    EXPECT_STREQ(info.lpszText, "Print");
    ::SendMessageA(form.Handle(), WM_COMMAND, MAKEWPARAM(101, BN_CLICKED), reinterpret_cast<LPARAM>(bar.Handle()));
    EXPECT_EQ(clicked, 1);
    bar.SetButtonEnabled(102, false);
    EXPECT_FALSE(bar.ButtonEnabled(102));
    EXPECT_TRUE(bar.ButtonEnabled(101));
}

// Every key event reports the same shift state: the form's key preview, an edit and the
// edit inside a combo box each see exactly the keys held, Alt included.
TEST_F(Toolkit, KeyEventsCarryTheShiftKeysHeld) {
    Edit edit(form.Handle(), "", 10, 40, 60, 22);
    ComboBox combo(form.Handle(), 10, 80, 200, 200);
    COMBOBOXINFO parts{};
    parts.cbSize = sizeof parts;
    ASSERT_TRUE(::GetComboBoxInfo(combo.Handle(), &parts));
    ASSERT_NE(parts.hwndItem, nullptr);
    unsigned previewed = 99, edited = 99, comboEdited = 99;
    form.SetKeyPreview(true);
    form.OnKeyDown = [&](WORD&, unsigned shift) { previewed = shift; };
    edit.OnKeyDown = [&](WORD&, unsigned shift) { edited = shift; };
    combo.OnKeyDown = [&](WORD&, unsigned shift) { comboEdited = shift; };
    BYTE saved[256] = {};
    ASSERT_TRUE(::GetKeyboardState(saved));
    qv::ScopeExit restoreKeys([&] { ::SetKeyboardState(saved); });
    const struct {
        bool shift, control, alt;
        unsigned expected;
    } cases[] = {
        {false, false, false, 0},
        {true, false, false, ShiftState::Shift},
        {false, true, false, ShiftState::Ctrl},
        {false, false, true, ShiftState::Alt},
        {true, true, true, ShiftState::Shift | ShiftState::Ctrl | ShiftState::Alt},
    };
    for (const auto& c : cases) {
        BYTE keys[256];
        std::memcpy(keys, saved, sizeof keys);
        keys[VK_SHIFT] = c.shift ? 0x80 : 0;
        keys[VK_CONTROL] = c.control ? 0x80 : 0;
        keys[VK_MENU] = c.alt ? 0x80 : 0;
        ASSERT_TRUE(::SetKeyboardState(keys));
        EXPECT_EQ(CurrentShiftState(), c.expected);
        // The preview runs in the message loop, so that key press is posted; the controls'
        // own events come with the message itself.
        previewed = edited = comboEdited = 99;
        ::PostMessageA(edit.Handle(), WM_KEYDOWN, 'A', 1);
        Application::Instance().ProcessMessages();
        EXPECT_EQ(previewed, c.expected);
        edited = 99;
        ::SendMessageA(edit.Handle(), WM_KEYDOWN, 'A', 1);
        EXPECT_EQ(edited, c.expected);
        ::SendMessageA(parts.hwndItem, WM_KEYDOWN, 'A', 1);
        EXPECT_EQ(comboEdited, c.expected);
    }
}

// Windows and wrapped controls find their objects by handle while they live; once a window
// is gone its handle finds nothing, whether its object, its parent or the caller ended it.
TEST_F(Toolkit, AHandleFindsItsObjectOnlyWhileTheWindowLives) {
    auto child = std::make_unique<Form>();
    child->CreateChild(form.Handle(), 100, 100);
    Edit inner(child->Handle(), "a", 0, 0, 50, 20);
    auto alone = std::make_unique<Edit>(form.Handle(), "b", 0, 30, 50, 20);
    Edit direct(form.Handle(), "c", 0, 60, 50, 20);
    const HWND childWnd = child->Handle(), innerWnd = inner.Handle(), aloneWnd = alone->Handle(),
               directWnd = direct.Handle();
    EXPECT_EQ(Window::FromHandle(childWnd), child.get());
    EXPECT_EQ(Window::FromHandle(innerWnd), &inner);
    EXPECT_EQ(Window::FromHandle(aloneWnd), alone.get());
    HWND foreign = ::CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, form.Handle(), nullptr, nullptr,
                                     nullptr);
    ASSERT_NE(foreign, nullptr);
    EXPECT_EQ(Window::FromHandle(foreign), nullptr);
    ::DestroyWindow(foreign);

    ::DestroyWindow(childWnd);  // takes the inner edit with it
    EXPECT_EQ(Window::FromHandle(childWnd), nullptr);
    EXPECT_EQ(Window::FromHandle(innerWnd), nullptr);
    EXPECT_EQ(inner.Handle(), nullptr);
    alone.reset();
    EXPECT_EQ(Window::FromHandle(aloneWnd), nullptr);
    ::DestroyWindow(directWnd);
    EXPECT_EQ(Window::FromHandle(directWnd), nullptr);
    EXPECT_EQ(direct.Handle(), nullptr);
}

// A combo box is made at the height of its closed box and takes its drop-down height with
// the first drop-down. Its list must then drop as far as that of a box made at its full
// height, and keep doing so.
TEST_F(Toolkit, AComboBoxDropsDownToItsGivenHeight) {
    ComboBox ours(form.Handle(), 10, 80, 200, 200);
    HWND made = ::CreateWindowExA(0, "COMBOBOX", "",
                                  WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_AUTOHSCROLL | CBS_DROPDOWN, 220, 80, 200,
                                  200, form.Handle(), nullptr, nullptr, nullptr);
    ASSERT_NE(made, nullptr);
    ::SendMessageA(made, WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), TRUE);
    auto dropped = [](HWND box) {
        RECT r{};
        ::SendMessageA(box, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&r));
        return r;
    };
    long first = 0;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        for (HWND box : {ours.Handle(), made}) {
            ::SendMessageA(box, CB_SHOWDROPDOWN, TRUE, 0);
            ::SendMessageA(box, CB_SHOWDROPDOWN, FALSE, 0);
        }
        const RECT a = dropped(ours.Handle()), b = dropped(made);
        // Made at its full height, a box measures that height with the system font it
        // starts with, so its list may come out a few pixels shorter than ours.
        EXPECT_GE(a.bottom - a.top, b.bottom - b.top);
        EXPECT_LE(a.bottom - a.top, 200);
        if (round == 0) first = a.bottom - a.top;
        EXPECT_EQ(a.bottom - a.top, first);
    }
    ::DestroyWindow(made);
}

TEST_F(Toolkit, TimersTickThroughTheMessageLoopAndZeroNeverTicks) {
    Timer timer;
    int ticks = 0;
    timer.OnTimer = [&] { ++ticks; };
    timer.SetInterval(0);
    timer.SetEnabled(true);
    DWORD until = ::GetTickCount() + 150;
    while (::GetTickCount() < until) Application::Instance().ProcessMessages();
    EXPECT_EQ(ticks, 0);
    timer.SetEnabled(false);
    timer.SetInterval(20);
    timer.SetEnabled(true);
    until = ::GetTickCount() + 2000;
    while (ticks < 2 && ::GetTickCount() < until) {
        Application::Instance().ProcessMessages();
        ::Sleep(5);
    }
    EXPECT_GE(ticks, 2);
    timer.SetEnabled(false);
    int after = ticks;
    until = ::GetTickCount() + 100;
    while (::GetTickCount() < until) Application::Instance().ProcessMessages();
    EXPECT_EQ(ticks, after);
}

// A command id given by the caller is the one the menu sends, beside the automatic ones,
// and a click reaching the form runs only that item.
TEST_F(Toolkit, MenuItemsWithFixedIdsDispatchBesideAutomaticOnes) {
    MainMenu menu;
    menu.AddPopup("&View");
    int first = 0, fixed = 0, last = 0;
    MenuItem& a = menu.AddItem("&Find...", [&] { ++first; });
    MenuItem& b = menu.AddItem(
        "&Options", [&] { ++fixed; }, 3201);
    MenuItem& c = menu.AddItem("&About", [&] { ++last; });
    EXPECT_EQ(b.Id(), 3201);
    EXPECT_NE(a.Id(), c.Id());
    EXPECT_NE(c.Id(), 3201);
    char caption[32] = {};
    ::GetMenuStringA(::GetSubMenu(menu.Handle(), 0), 3201, caption, sizeof caption, MF_BYCOMMAND);
    EXPECT_STREQ(caption, "&Options");
    form.SetMenu(&menu);
    ::SendMessageA(form.Handle(), WM_COMMAND, MAKEWPARAM(3201, 0), 0);
    ::SendMessageA(form.Handle(), WM_COMMAND, MAKEWPARAM(c.Id(), 0), 0);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(fixed, 1);
    EXPECT_EQ(last, 1);
    EXPECT_FALSE(menu.Dispatch(3202));
    form.SetMenu(nullptr);
}

TEST(RegistryIniFile, SectionsAreSubkeysAndAbsentValuesReadTheDefault) {
    const std::string key = "Software\\QuorvaleToolkitTest";
    ASSERT_TRUE(DeleteKeyTree(HKEY_CURRENT_USER, key));
    {
        RegistryIniFile ini(key);
        EXPECT_TRUE(Registry(HKEY_CURRENT_USER, KEY_READ).KeyExists(key));
        EXPECT_EQ(ini.ReadString("Printer", "PrintStyle", "Normal"), "Normal");
        ini.WriteString("Printer", "PrintStyle", "Booklet");
        EXPECT_TRUE(ini.LastWriteSucceeded());
        EXPECT_EQ(ini.ReadString("Printer", "PrintStyle", "Normal"), "Booklet");
        EXPECT_EQ(ini.ReadString("Other", "PrintStyle", "x"), "x");
    }
    Registry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey(key + "\\Printer", false));
    EXPECT_EQ(reg.ReadString("PrintStyle").value_or(""), "Booklet");
    // A value of another type reads as absent.
    DWORD number = 7;
    ::RegSetValueExA(HKEY_CURRENT_USER, nullptr, 0, REG_DWORD, nullptr, 0);
    {
        HKEY raw = nullptr;
        ASSERT_EQ(::RegOpenKeyExA(HKEY_CURRENT_USER, (key + "\\Printer").c_str(), 0, KEY_WRITE, &raw), ERROR_SUCCESS);
        const OwnedKey printer(raw);
        ::RegSetValueExA(printer.get(), "Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                         sizeof number);
        // A string stored without its closing NUL still reads whole.
        ::RegSetValueExA(printer.get(), "NoNul", 0, REG_SZ, reinterpret_cast<const BYTE*>("abc"), 3);
    }
    RegistryIniFile ini(key);
    EXPECT_EQ(ini.ReadString("Printer", "Number", "default"), "default");
    EXPECT_EQ(ini.ReadString("Printer", "NoNul", ""), "abc");
    EXPECT_TRUE(DeleteKeyTree(HKEY_CURRENT_USER, key));
    EXPECT_FALSE(Registry(HKEY_CURRENT_USER, KEY_READ).KeyExists(key));
}

}  // namespace

namespace {

// A band whose tool bar is made only when it first shows keeps its place among the others,
// and its child is seen exactly while the band is.
TEST_F(Toolkit, AHiddenBandTakesItsChildLaterAndShowsItOnlyWithTheBand) {
    CoolBar bar(form.Handle());
    ToolBar first(form.Handle()), last(form.Handle());
    bar.AddBand(first, "", 100, 26);
    EXPECT_EQ(bar.AddHiddenBand("Later ", 120, 26), 1);
    bar.AddBand(last, "Last", 100, 26);
    ASSERT_EQ(bar.BandCount(), 3);
    EXPECT_FALSE(bar.BandVisible(1));
    EXPECT_EQ(bar.BandText(1), "Later ");

    ToolBar later(bar.Handle());
    bar.SetBandChild(1, later);
    EXPECT_FALSE(bar.BandVisible(1));
    EXPECT_FALSE(::GetWindowLongA(later.Handle(), GWL_STYLE) & WS_VISIBLE);
    bar.SetBandVisible(1, true);
    EXPECT_TRUE(bar.BandVisible(1));
    EXPECT_TRUE(::GetWindowLongA(later.Handle(), GWL_STYLE) & WS_VISIBLE);
    EXPECT_EQ(::GetParent(later.Handle()), bar.Handle());
    bar.SetBandVisible(1, false);
    EXPECT_FALSE(::GetWindowLongA(later.Handle(), GWL_STYLE) & WS_VISIBLE);
    EXPECT_EQ(bar.BandText(2), "Last");
}

}  // namespace

namespace {

// Many tabs changed in one call end as the same calls one by one would leave them: order
// kept, the shown page's tab selected, only visible tabs in the control.
TEST_F(Toolkit, TabsChangedTogetherKeepTheirOrderAndTheSelection) {
    PageControl pages(form.Handle(), 0, 0, 480, 360);
    for (const char* name : {"ASCII", "HTML", "RTF", "BMP", "IE"}) pages.AddPage(name);
    auto page = [&](const char* name) { return pages.FindPage(name); };
    pages.SetActivePage(page("RTF"));
    pages.SetTabsVisible({{page("ASCII"), false}, {page("HTML"), false}, {page("IE"), false}, {nullptr, false}});
    EXPECT_EQ(pages.VisibleTabs(), (std::vector<std::string>{"RTF", "BMP"}));
    EXPECT_EQ(::SendMessageA(pages.Handle(), TCM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_EQ(::SendMessageA(pages.Handle(), TCM_GETCURSEL, 0, 0), 0);
    pages.SetTabsVisible({{page("IE"), true}, {page("BMP"), false}, {page("ASCII"), true}});
    EXPECT_EQ(pages.VisibleTabs(), (std::vector<std::string>{"ASCII", "RTF", "IE"}));
    EXPECT_EQ(::SendMessageA(pages.Handle(), TCM_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(TabText(pages.Handle(), 2), "IE");
    // The shown page's own tab hidden: nothing is selected, the page stays shown.
    pages.SetTabsVisible({{page("RTF"), false}});
    EXPECT_EQ(::SendMessageA(pages.Handle(), TCM_GETCURSEL, 0, 0), -1);
    EXPECT_EQ(pages.ActivePage(), page("RTF"));
}

}  // namespace

namespace {

// A page made to get its window when needed has its tab at once and its window, in the
// display area and named after the page, the first time it is shown or asked for.
TEST_F(Toolkit, APageGetsItsWindowWhenFirstShownOrAskedFor) {
    PageControl pages(form.Handle(), 0, 0, 480, 360);
    using When = PageControl::PageWindow;
    TabSheet& first = pages.AddPage("ASCII", When::WhenNeeded);  // the first page is shown, so made
    TabSheet& later = pages.AddPage("RTF", When::WhenNeeded);
    TabSheet& asked = pages.AddPage("BMP", When::WhenNeeded);
    EXPECT_TRUE(first.HasWindow());
    EXPECT_FALSE(later.HasWindow());
    EXPECT_FALSE(asked.HasWindow());
    EXPECT_EQ(pages.VisibleTabs(), (std::vector<std::string>{"ASCII", "RTF", "BMP"}));
    EXPECT_EQ(::FindWindowExA(pages.Handle(), nullptr, "QuorvalePage", "RTF"), nullptr);

    pages.SetTabVisible(later, false);  // a tab needs no window
    EXPECT_FALSE(later.HasWindow());
    pages.SetActivePage(&later);
    ASSERT_TRUE(later.HasWindow());
    EXPECT_EQ(later.Text(), "RTF");
    EXPECT_TRUE(::GetWindowLongA(later.Handle(), GWL_STYLE) & WS_VISIBLE);
    RECT area = pages.DisplayArea(), placed = later.BoundsRect();
    EXPECT_TRUE(::EqualRect(&area, &placed));

    EXPECT_EQ(&pages.EnsureWindow(asked), &asked);
    ASSERT_TRUE(asked.HasWindow());
    EXPECT_EQ(::FindWindowExA(pages.Handle(), nullptr, "QuorvalePage", "BMP"), asked.Handle());
    EXPECT_FALSE(::GetWindowLongA(asked.Handle(), GWL_STYLE) & WS_VISIBLE);  // made, not shown
    HWND made = asked.Handle();
    pages.EnsureWindow(asked);
    EXPECT_EQ(asked.Handle(), made);  // once
    // A page made after the control was resized still fills the display area.
    pages.SetBounds(0, 0, 400, 300);
    RECT now = pages.DisplayArea(), moved = asked.BoundsRect();
    EXPECT_TRUE(::EqualRect(&now, &moved));
}

// Tab item messages sent to one window, counted by a hook on this thread.
struct TabItemMessages {
    static inline HWND target = nullptr;
    static inline int count = 0;
    static LRESULT CALLBACK Hook(int code, WPARAM w, LPARAM l) {
        const auto* m = reinterpret_cast<const CWPSTRUCT*>(l);
        if (code >= 0 && m->hwnd == target &&
            (m->message == TCM_INSERTITEMA || m->message == TCM_DELETEITEM || m->message == TCM_DELETEALLITEMS))
            ++count;
        return ::CallNextHookEx(nullptr, code, w, l);
    }
    explicit TabItemMessages(HWND w)
        : hook(::SetWindowsHookExA(WH_CALLWNDPROC, &Hook, nullptr, ::GetCurrentThreadId())) {
        target = w;
        count = 0;
    }
    ~TabItemMessages() { ::UnhookWindowsHookEx(hook); }
    HHOOK hook;
};

TEST_F(Toolkit, TabItemsWaitWhileTheControlIsNotOnTheScreen) {
    PageControl pages(form.Handle(), 0, 0, 480, 360);
    TabItemMessages sent(pages.Handle());
    const RECT bare = pages.DisplayArea();  // no tab, no tab row
    std::vector<std::pair<TabSheet*, bool>> allButHtml;
    for (const char* name : {"ASCII", "HTML", "RTF", "BMP", "IE"}) {
        TabSheet& page = pages.AddPage(name, PageControl::PageWindow::WhenNeeded);
        if (std::string(name) != "HTML") allButHtml.emplace_back(&page, false);
    }
    const RECT withRow = pages.DisplayArea();
    EXPECT_LT(withRow.bottom, bare.bottom);  // the first tab made the row at once
    pages.SetTabsVisible(allButHtml);
    pages.SetActivePage(pages.FindPage("HTML"));
    EXPECT_EQ(sent.count, 1);  // the form is not shown: only that first tab was made
    EXPECT_EQ(pages.VisibleTabs(), (std::vector<std::string>{"HTML"}));
    RECT placed = pages.FindPage("HTML")->BoundsRect(), now = pages.DisplayArea();
    EXPECT_TRUE(::EqualRect(&placed, &withRow));
    EXPECT_TRUE(::EqualRect(&now, &withRow));

    // Asked, the control answers with the tabs as they are.
    EXPECT_EQ(::SendMessageA(pages.Handle(), TCM_GETITEMCOUNT, 0, 0), 1);
    EXPECT_EQ(TabText(pages.Handle(), 0), "HTML");
    EXPECT_EQ(::SendMessageA(pages.Handle(), TCM_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(sent.count, 3);  // ASCII taken away, HTML put in: the other tabs never came

    // Without a tab there is no tab row, shown or not.
    pages.SetTabVisible(*pages.FindPage("HTML"), false);
    RECT none = pages.DisplayArea();
    EXPECT_TRUE(::EqualRect(&none, &bare));
    pages.SetTabVisible(*pages.FindPage("HTML"), true);

    // On the screen every change reaches the control at once.
    ::ShowWindow(form.Handle(), SW_SHOWNOACTIVATE);
    sent.count = 0;
    pages.SetTabsVisible({{pages.FindPage("RTF"), true}, {pages.FindPage("IE"), true}});
    EXPECT_EQ(sent.count, 2);
    pages.SetActivePage(pages.FindPage("IE"));
    EXPECT_EQ(sent.count, 2);
    EXPECT_EQ(::SendMessageA(pages.Handle(), TCM_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(pages.VisibleTabs(), (std::vector<std::string>{"HTML", "RTF", "IE"}));
    ::ShowWindow(form.Handle(), SW_HIDE);
}

TEST_F(Toolkit, APageAddedWithItsTabHiddenHasNoTabUntilShown) {
    PageControl pages(form.Handle(), 0, 0, 480, 360);
    using When = PageControl::PageWindow;
    using Tab = PageControl::Tab;
    TabSheet& hidden = pages.AddPage("Info", When::WhenNeeded, Tab::Hidden);
    EXPECT_EQ(pages.ActivePage(), nullptr);  // a hidden first page is not shown
    EXPECT_FALSE(hidden.HasWindow());
    EXPECT_FALSE(hidden.TabVisible());
    TabSheet& shown = pages.AddPage("HTML", When::WhenNeeded);
    pages.AddPage("RTF", When::WhenNeeded, Tab::Hidden);
    EXPECT_EQ(pages.ActivePage(), &shown);
    EXPECT_EQ(pages.VisibleTabs(), (std::vector<std::string>{"HTML"}));
    EXPECT_EQ(::SendMessageA(pages.Handle(), TCM_GETITEMCOUNT, 0, 0), 1);
    pages.SetTabVisible(hidden, false);  // already so
    EXPECT_EQ(::SendMessageA(pages.Handle(), TCM_GETITEMCOUNT, 0, 0), 1);
    pages.SetTabVisible(hidden, true);
    EXPECT_EQ(pages.VisibleTabs(), (std::vector<std::string>{"Info", "HTML"}));
    EXPECT_EQ(::SendMessageA(pages.Handle(), TCM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_EQ(::SendMessageA(pages.Handle(), TCM_GETCURSEL, 0, 0), 1);  // the selection stays on its page
    pages.SetTabsVisible({{pages.FindPage("RTF"), true}, {&hidden, false}});
    EXPECT_EQ(pages.VisibleTabs(), (std::vector<std::string>{"HTML", "RTF"}));
}

// Windows of ours, and the controls we wrap, skip the default frame painting only when
// there is no frame: a bordered panel still gets its border, an edit its sunken client
// edge, drawn over whatever was there.
TEST_F(Toolkit, AWindowOfOursWithAFrameStillHasItPainted) {
    Panel bordered(form.Handle(), 10, 10, 60, 40, 0, WS_BORDER);
    Panel bare(form.Handle(), 80, 10, 60, 40);
    Edit edged(form.Handle(), "10", 150, 10, 60, 22);
    ::ShowWindow(form.Handle(), SW_SHOWNOACTIVATE);
    ::UpdateWindow(form.Handle());
    for (const Window* w : {static_cast<const Window*>(&bordered), static_cast<const Window*>(&bare),
                            static_cast<const Window*>(&edged)}) {
        {
            WindowDC whole(w->Handle(), WindowArea::Whole);
            RECT all{0, 0, 60, 40};
            ::FillRect(whole.get(), &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        }
        ::RedrawWindow(w->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
    const struct {
        const Window& window;
        int colour;
    } framed[] = {{bordered, COLOR_WINDOWFRAME}, {edged, COLOR_BTNSHADOW}};  // the sunken edge's outer top left
    for (const auto& f : framed) {
        const COLORREF corner = ::GetPixel(WindowDC(f.window.Handle(), WindowArea::Whole).get(), 0, 0);
        EXPECT_EQ(corner, ::GetSysColor(f.colour));
    }
    RECT window{}, client{};
    ::GetWindowRect(bare.Handle(), &window);
    ::GetClientRect(bare.Handle(), &client);
    EXPECT_EQ(window.right - window.left, client.right);  // nothing around the bare one
}

// A system control made through the toolkit, as the HTML view makes its scroll bars.
class ScrollBarControl : public Window {
public:
    explicit ScrollBarControl(HWND parent) {
        CreateControl("SCROLLBAR", WS_CHILD | SBS_VERT, 0, parent, "", 0, 0, 16, 100);
    }
};

// Without a version-6 manifest Windows draws the program's controls in the classic look;
// Wine themes them anyway unless told, so every control and the parts it makes for itself
// (a combo box's list, a tool bar's tooltip, which Wine makes with the first mouse move)
// must come out of the toolkit with no theme to draw with.
// A paint scope is given the invalid part of the window and leaves it valid, so the system
// does not send WM_PAINT again for it.
TEST_F(Toolkit, APaintScopeValidatesTheRegionItWasGiven) {
    Panel panel(form.Handle(), 10, 10, 100, 60);
    ::ShowWindow(form.Handle(), SW_SHOWNOACTIVATE);
    ::UpdateWindow(form.Handle());
    ASSERT_FALSE(::GetUpdateRect(panel.Handle(), nullptr, FALSE));
    const RECT invalid{20, 10, 50, 30};
    ::InvalidateRect(panel.Handle(), &invalid, FALSE);
    {
        PaintDC paint(panel.Handle());
        EXPECT_NE(paint.get(), nullptr);
        EXPECT_TRUE(::EqualRect(&paint.updateRect(), &invalid));
    }
    EXPECT_FALSE(::GetUpdateRect(panel.Handle(), nullptr, FALSE));
}

TEST_F(Toolkit, ControlsAndTheirPartsTakeTheClassicLook) {
    // The same kind of control made past the toolkit shows whether the system themes at all.
    HWND raw = ::CreateWindowExA(0, WC_TABCONTROLA, "", WS_CHILD, 0, 0, 100, 100, form.Handle(), nullptr,
                                 ::GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(raw, nullptr);
    const bool systemThemes = ::GetWindowTheme(raw) != nullptr;
    ::DestroyWindow(raw);
    if (!systemThemes) GTEST_SKIP() << "no theme is active, so every control is classic already";

    PageControl pages(form.Handle(), 0, 200, 300, 150);
    pages.AddPage("HTML");
    CoolBar coolBar(form.Handle());
    ToolBar bar(form.Handle());
    bar.AddButton(101, STD_FILEOPEN, "Open", {});
    StatusBar status(form.Handle(), {300, 50});
    Edit edit(form.Handle(), "10", 10, 40, 60, 22);
    UpDown upDown(form.Handle(), edit, 6, 32, 10);
    ComboBox combo(form.Handle(), 10, 80, 200, 200);
    ListBox list(form.Handle(), 220, 80, 100, 100);
    ProgressBar progress(form.Handle(), 10, 120, 100, 16);
    Button button(form.Handle(), "OK", 10, 150, 80, 24, 7);
    ScrollBarControl scrollBar(form.Handle());

    // Wine makes the tool bar's tooltip when the mouse first moves over a button.
    RECT first{};
    ::SendMessageA(bar.Handle(), TB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
    ::SendMessageA(bar.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(first.left + 2, first.top + 2));
    auto tooltip = reinterpret_cast<HWND>(::SendMessageA(bar.Handle(), TB_GETTOOLTIPS, 0, 0));
    ASSERT_NE(tooltip, nullptr);
    COMBOBOXINFO comboParts{};
    comboParts.cbSize = sizeof comboParts;
    ASSERT_TRUE(::GetComboBoxInfo(combo.Handle(), &comboParts));

    const struct {
        const char* what;
        HWND wnd;
    } windows[] = {{"tab control", pages.Handle()},
                   {"band bar", coolBar.Handle()},
                   {"tool bar", bar.Handle()},
                   {"tooltip", tooltip},
                   {"status bar", status.Handle()},
                   {"edit", edit.Handle()},
                   {"up-down", upDown.Handle()},
                   {"combo box", combo.Handle()},
                   {"combo list", comboParts.hwndList},
                   {"combo edit", comboParts.hwndItem},
                   {"list box", list.Handle()},
                   {"progress bar", progress.Handle()},
                   {"button", button.Handle()},
                   {"scroll bar", scrollBar.Handle()},
                   {"form", form.Handle()}};
    for (const auto& w : windows) {
        SCOPED_TRACE(w.what);
        ASSERT_NE(w.wnd, nullptr);
        EXPECT_EQ(::GetWindowTheme(w.wnd), nullptr);  // what the control draws with
    }
    // Windows with scroll bars of their own (the lists) open the scroll bar's part when
    // they draw; the same opening must find nothing for them. Asked last: the opening
    // becomes the window's theme.
    for (HWND wnd : {comboParts.hwndList, list.Handle()}) {
        HTHEME theme = ::OpenThemeData(wnd, L"ScrollBar");
        EXPECT_EQ(theme, nullptr);
        if (theme) ::CloseThemeData(theme);
    }
}

}  // namespace
