// The options dialog as a user meets it: its controls, texts and layout, and how each way
// of closing it answers, driven through window messages from inside its modal loop.
#include "print/options_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "find_control.h"
#include "modal_driver.h"
#include "win/application.h"

namespace {

using qv::print::TOptions;
using qv::win::ModalResult;

// Opens TOptions over a plain owner form and checks it through its window handles: style, texts,
// geometry, results and tab order. The helpers find a control by id, read its text and bring its
// rectangle into the dialog's coordinates, so that controls with different parents can be
// compared. The first three tests inspect a dialog that is never shown. The last two run it
// modally and hand RunModal steps that post messages, so that keys pass through the message queue
// as typed ones do.
HWND Control(HWND root, int id) { return qv::win::testing::FindControlById(root, id); }

std::string Text(HWND w) {
    // A missing control yields a text that no expected caption equals, so the comparison fails
    // with a readable message.
    if (!w) return "<no control>";
    // Room for 511 characters and the terminator; a longer text would come back cut.
    char text[512] = {};
    ::GetWindowTextA(w, text, sizeof text);
    return text;
}

// A control's rectangle in the dialog's client coordinates.
RECT Place(HWND dialog, HWND control) {
    // The rectangle arrives in screen coordinates and is mapped as two points, its top left and
    // bottom right corners.
    RECT r{};
    ::GetWindowRect(control, &r);
    ::MapWindowPoints(HWND_DESKTOP, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Shared edges count as inside, so a control may fill its container exactly.
bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// Rectangles that only touch do not overlap, since right and bottom lie just outside: one ending
// at x = 100 and one starting there are apart. An empty rectangle overlaps nothing.
bool Overlap(const RECT& a, const RECT& b) {
    RECT r{};
    return ::IntersectRect(&r, &a, &b) != FALSE;
}

// Googletest builds a new fixture for each test, so every test has its own owner window, while the
// application is initialised once for the suite. The dialogs are locals of the test bodies and are
// gone before the owner is destroyed.
class OptionsDialog : public testing::Test {
protected:
    static void SetUpTestSuite() { qv::win::Application::Instance().Initialize(); }
    // The owner needs a real window first, because each test passes its handle to the dialog's
    // constructor.
    void SetUp() override { owner.CreateTopLevel("owner", 0, 0, 600, 500); }
    qv::win::Form owner;
};

TEST_F(OptionsDialog, CaptionBorderSizeAndPlace) {
    TOptions dialog(owner.Handle());
    HWND w = dialog.Handle();
    char cls[64] = {};
    ::GetClassNameA(w, cls, sizeof cls);
    EXPECT_STREQ(cls, "TOptions");
    EXPECT_EQ(Text(w), "Options");
    EXPECT_EQ(::GetWindow(w, GW_OWNER), owner.Handle());
    // The layout test uses the same 493 by 449 as its client rectangle, so a change of size has to
    // be made in both places.
    EXPECT_EQ(dialog.ClientWidth(), 493);
    EXPECT_EQ(dialog.ClientHeight(), 449);
    // A dialog border: a caption and the system menu, no sizing frame, no minimise or
    // maximise buttons.
    LONG style = ::GetWindowLongA(w, GWL_STYLE), exStyle = ::GetWindowLongA(w, GWL_EXSTYLE);
    // WS_CAPTION consists of two bits, WS_BORDER and WS_DLGFRAME. A plain truth test would pass
    // with only one of them set, so the whole value is compared.
    EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_CHILD));
    EXPECT_TRUE(exStyle & WS_EX_DLGMODALFRAME);
    RECT r = dialog.ScreenRect();
    // Centred on the primary screen with integer division: a window 499 wide on a screen 1024 wide
    // starts at 525 / 2 = 262.
    EXPECT_EQ(r.left, (::GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2);
    EXPECT_EQ(r.top, (::GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top)) / 2);
    EXPECT_FALSE(dialog.Visible());  // until it is shown
}

TEST_F(OptionsDialog, ControlsAndTheirTexts) {
    TOptions dialog(owner.Handle());
    HWND w = dialog.Handle();
    HWND tabs = Control(w, TOptions::kPageControl1);
    ASSERT_TRUE(tabs);
    ASSERT_EQ(::SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0), 1);
    char caption[64] = {};
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = caption;
    // The tab control copies the text into the caller's buffer, so it has to be told how much
    // fits.
    item.cchTextMax = sizeof caption;
    ::SendMessageA(tabs, TCM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_STREQ(caption, "Headers and Footers");
    ASSERT_NE(dialog.HeadFoot, nullptr);
    EXPECT_EQ(dialog.HeadFoot->Caption(), "Headers and Footers");
    // Reads the page's own style bit. IsWindowVisible would also ask about the parents and answer
    // no, as the dialog has not been shown.
    EXPECT_TRUE(::GetWindowLongA(dialog.HeadFoot->Handle(), GWL_STYLE) & WS_VISIBLE);
    EXPECT_EQ(dialog.PageControl1->ActivePage(), dialog.HeadFoot);

    const struct {
        int id;
        const char* text;
    } texts[] = {
        {TOptions::kGroupBox1, "Headers"},
        {TOptions::kLabel1, "Left"},
        {TOptions::kLabel2, "Right"},
        {TOptions::kHeadLeft, "Date: @Date"},
        {TOptions::kHeadRight, "Time: @Time"},
        {TOptions::kGroupBox2, "Footers"},
        {TOptions::kLabel3, "Left"},
        {TOptions::kLabel4, "Right"},
        {TOptions::kFootLeft, "Page: @PAGE of @PAGETOT"},
        {TOptions::kFootRight, "@Document"},
        {TOptions::kLabel5, "Variables that can be used in the above"},
        {TOptions::kOK, "&OK"},
        {TOptions::kCancel, "Cancel"},
    };
    for (const auto& t : texts) {
        SCOPED_TRACE(t.text);
        HWND c = Control(w, t.id);
        // The ampersand of "&OK" is part of the window text; it marks O as the key that Alt+O uses
        // in the closing test.
        EXPECT_EQ(Text(c), t.text);
        // Everything but the buttons lies on the page.
        if (t.id != TOptions::kOK && t.id != TOptions::kCancel) {
            EXPECT_EQ(::GetParent(c), dialog.HeadFoot->Handle());
        }
    }
    // The dialog's members and the control ids must lead to the same windows, because the tests
    // use both.
    EXPECT_EQ(dialog.HeadLeft->Handle(), Control(w, TOptions::kHeadLeft));
    EXPECT_EQ(dialog.FootRight->Handle(), Control(w, TOptions::kFootRight));
    EXPECT_EQ(::GetParent(Control(w, TOptions::kOK)), w);
    // The default button answers Enter.
    EXPECT_EQ(::GetWindowLongA(Control(w, TOptions::kOK), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);

    // The runs of blanks belong to the expected texts and differ from line to line, so they must
    // not be evened out.
    const std::vector<std::string> lines = {
        "@Date              - Current Date",         "@Time             - Current Time",
        "@Page             - Current Page Number",   "@PageTot      - Total Number of Pages",
        "@Document    - Current HTML Document name",
    };
    // Stops the test on a wrong count, because the loop below reads five items by index.
    ASSERT_EQ(dialog.ListBox1->Count(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(dialog.ListBox1->Item(i), lines[static_cast<std::size_t>(i)]) << i;
}

// Each label stands before its edit on the same row, each row inside its frame; nothing
// overlaps what it should not, everything lies inside the client area, and the list shows
// all five lines without scrolling.
TEST_F(OptionsDialog, TheLayoutKeepsEveryRowReadable) {
    TOptions dialog(owner.Handle());
    HWND w = dialog.Handle();
    // Gives every rectangle in the dialog's client coordinates, although most of these controls
    // are children of the page.
    auto at = [&](int id) { return Place(w, Control(w, id)); };
    const RECT client{0, 0, 493, 449};
    const RECT page = Place(w, dialog.HeadFoot->Handle());
    EXPECT_TRUE(Inside(page, at(TOptions::kPageControl1)));
    EXPECT_TRUE(Inside(at(TOptions::kPageControl1), client));

    const struct {
        int frame, label, edit;
    } rows[] = {
        {TOptions::kGroupBox1, TOptions::kLabel1, TOptions::kHeadLeft},
        {TOptions::kGroupBox1, TOptions::kLabel2, TOptions::kHeadRight},
        {TOptions::kGroupBox2, TOptions::kLabel3, TOptions::kFootLeft},
        {TOptions::kGroupBox2, TOptions::kLabel4, TOptions::kFootRight},
    };
    std::vector<RECT> edits;
    for (const auto& row : rows) {
        SCOPED_TRACE(Text(Control(w, row.edit)));
        RECT frame = at(row.frame), label = at(row.label), edit = at(row.edit);
        EXPECT_TRUE(Inside(frame, page));
        EXPECT_TRUE(Inside(label, frame));
        EXPECT_TRUE(Inside(edit, frame));
        EXPECT_LE(label.right, edit.left);
        // The label's middle must fall strictly between the edit's edges, so their heights may
        // differ: a label from 20 to 33 has its middle at 26 and fits an edit from 16 to 37.
        int middle = (label.top + label.bottom) / 2;
        EXPECT_TRUE(middle > edit.top && middle < edit.bottom);
        EXPECT_GE(edit.right - edit.left, 300);  // room for a long text
        // Each edit is checked against those before it only, which covers every pair once.
        for (const RECT& other : edits) EXPECT_FALSE(Overlap(edit, other));
        edits.push_back(edit);
    }
    EXPECT_FALSE(Overlap(at(TOptions::kGroupBox1), at(TOptions::kGroupBox2)));
    RECT note = at(TOptions::kLabel5), list = at(TOptions::kListBox1);
    for (int frame : {TOptions::kGroupBox1, TOptions::kGroupBox2}) {
        EXPECT_FALSE(Overlap(note, at(frame)));
        EXPECT_FALSE(Overlap(list, at(frame)));
    }
    EXPECT_LE(note.bottom, list.top);
    EXPECT_TRUE(Inside(list, page));
    // The client area leaves out the border, which shows no lines. Its top is 0, so bottom is also
    // its height.
    RECT listClient{};
    ::GetClientRect(dialog.ListBox1->Handle(), &listClient);
    LRESULT itemHeight = ::SendMessageA(dialog.ListBox1->Handle(), LB_GETITEMHEIGHT, 0, 0);
    EXPECT_GE(listClient.bottom, 5 * itemHeight);

    RECT ok = at(TOptions::kOK), cancel = at(TOptions::kCancel);
    EXPECT_TRUE(Inside(ok, client));
    EXPECT_TRUE(Inside(cancel, client));
    EXPECT_LE(ok.right, cancel.left);
    // The buttons stand below the whole tab control, not just below the page inside it.
    EXPECT_GE(ok.top, at(TOptions::kPageControl1).bottom);
}

// Every way out gives its result; Enter and Alt+O confirm, Escape and closing the window
// cancel. The owner is disabled while the dialog is up and enabled again after.
TEST_F(OptionsDialog, EachWayOfClosingGivesItsResult) {
    const struct {
        const char* how;
        UINT message;
        WPARAM wParam;
        // For a key message the low word is the repeat count, hence 1. Bit 29 says that Alt is
        // held down, which is what makes the 'o' a shortcut.
        LPARAM lParam;
        int target;  // a control id, or 0 for the dialog
        ModalResult expected;
    } cases[] = {
        {"OK button", BM_CLICK, 0, 0, TOptions::kOK, ModalResult::Ok},
        {"Cancel button", BM_CLICK, 0, 0, TOptions::kCancel, ModalResult::Cancel},
        {"closing the window", WM_CLOSE, 0, 0, 0, ModalResult::Cancel},
        {"Enter in an edit", WM_KEYDOWN, VK_RETURN, 1, TOptions::kFootLeft, ModalResult::Ok},
        {"Escape in an edit", WM_KEYDOWN, VK_ESCAPE, 1, TOptions::kFootLeft, ModalResult::Cancel},
        {"Alt+O", WM_SYSCHAR, 'o', 1 | (1 << 29), TOptions::kFootLeft, ModalResult::Ok},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // A new dialog for each case, so no result or focus carries over from the one before.
        TOptions dialog(owner.Handle());
        HWND w = dialog.Handle();
        // Starts with the value that fails the check below, as focusAtOpen does with null, so a
        // step that never ran cannot pass unnoticed.
        bool ownerEnabledWhileShown = true;
        HWND focusAtOpen = nullptr;
        ModalResult result = qv::test::RunModal(dialog, {[&] {
                                                    ownerEnabledWhileShown = owner.Enabled();
                                                    // Read before the step moves the focus for the
                                                    // keyboard cases.
                                                    focusAtOpen = ::GetFocus();
                                                    HWND target = c.target ? Control(w, c.target) : w;
                                                    // Typed keys go to the focused window, so the target
                                                    // gets the focus first. Clicks and WM_CLOSE are
                                                    // addressed to their window and need none.
                                                    if (c.message == WM_KEYDOWN || c.message == WM_SYSCHAR)
                                                        ::SetFocus(target);
                                                    ::PostMessageA(target, c.message, c.wParam, c.lParam);
                                                }});
        EXPECT_EQ(result, c.expected);
        EXPECT_FALSE(ownerEnabledWhileShown);
        // Checked after RunModal has returned, when the owner must take input again.
        EXPECT_TRUE(owner.Enabled());
        EXPECT_FALSE(dialog.Visible());
        // The first edit has the focus when the dialog opens.
        EXPECT_EQ(focusAtOpen, dialog.HeadLeft->Handle());
    }
}

// Tab walks the edits in their order on the page; typed text stays in the edits after
// the dialog has closed, for whoever opened it to read.
TEST_F(OptionsDialog, TabWalksTheEditsAndTypedTextStays) {
    TOptions dialog(owner.Handle());
    std::vector<HWND> focus;
    // Notes the focus before posting Tab, so each step records where the previous Tab led.
    auto tab = [&] {
        focus.push_back(::GetFocus());
        ::PostMessageA(::GetFocus(), WM_KEYDOWN, VK_TAB, 1);
    };
    // Three Tabs and the closing step record four positions: the opening one and one after each
    // Tab.
    ModalResult result = qv::test::RunModal(dialog, {tab, tab, tab, [&] {
                                                         focus.push_back(::GetFocus());
                                                         // The text is set while the dialog is up and read
                                                         // only after OK has closed it, which shows that
                                                         // closing resets nothing.
                                                         dialog.FootRight->SetText("@Document, printed");
                                                         ::PostMessageA(dialog.OK->Handle(), BM_CLICK, 0, 0);
                                                     }});
    EXPECT_EQ(result, ModalResult::Ok);
    EXPECT_EQ(focus, (std::vector<HWND>{dialog.HeadLeft->Handle(), dialog.HeadRight->Handle(),
                                        dialog.FootLeft->Handle(), dialog.FootRight->Handle()}));
    EXPECT_EQ(dialog.FootRight->Text(), "@Document, printed");
    // An edit that was only passed through keeps its initial text.
    EXPECT_EQ(dialog.HeadLeft->Text(), "Date: @Date");
}

}  // namespace
