// The print preview driven as a user drives it: messages to its buttons, keys and sheets
// from inside its modal loop, with the sheets' sizes and pages read back from the windows.
#include "print/preview_window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/settings.h"
#include "base/wheel.h"
#include "find_control.h"
#include "modal_driver.h"
#include "page_fixture.h"
#include "print/page_choice_dialog.h"
#include "win/application.h"

namespace qv::print {
namespace {

using qv::win::ModalResult;
using testing::PageFiles;

HWND Control(HWND root, int id) { return qv::win::testing::FindControlById(root, id); }

// Titles longer than 255 characters are cut to fit the buffer.
std::string Text(HWND w) {
    char text[256] = {};
    ::GetWindowTextA(w, text, sizeof text);
    return text;
}

// A tool bar button pressed as a click would: the bar's WM_COMMAND to its parent.
void Press(TfrmDraw& form, int button) {
    ::SendMessageA(form.ToolBar1->Handle(), WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                   reinterpret_cast<LPARAM>(form.ToolBar1->Handle()));
}

// A client rectangle starts at 0, 0, so its right and bottom are already the width and height.
SIZE ClientSize(HWND w) {
    RECT r{};
    ::GetClientRect(w, &r);
    return {r.right, r.bottom};
}

// Window rectangles are in screen coordinates, so the size needs the subtraction; it includes the
// window's frame.
SIZE WindowSize(HWND w) {
    RECT r{};
    ::GetWindowRect(w, &r);
    return {r.right - r.left, r.bottom - r.top};
}

// Holds what each preview needs around it: an initialized application, an owner window and a
// printer that yields no device. The forms are locals of the tests, so they are destroyed before
// the owner and the printer they refer to.
class PreviewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { qv::win::Application::Instance().Initialize(); }
    void SetUp() override { owner.CreateTopLevel("owner", 0, 0, 400, 300); }

    // Answers null when the preview does not open, so callers assert the result before they use
    // it. Only the style differs between callers; the tests that need other settings call Create
    // themselves.
    std::unique_ptr<TfrmDraw> Open(const RenderedPages& pages, const std::string& style) {
        PreviewSettings settings;
        settings.printStyle = style;
        settings.printer = &printer;
        return TfrmDraw::Create(owner.Handle(), pages, settings, true);
    }
    // The sheet windows' sizes agree with the arrangement the preview reports.
    static void ExpectSheetsShown(TfrmDraw& form) {
        const SIZE box = ClientSize(Control(form.Handle(), TfrmDraw::kScrollBox1));
        // The arrangement is computed again from the form's present state, with the reported
        // arrangement passed in as the last argument. It must come out unchanged, so a form that
        // missed an update after a zoom or resize fails here.
        const SheetArrangement expected = ArrangeSheets(form.ZoomIndex(), form.OnePage(), form.PageSize().cx,
                                                        form.PageSize().cy, box.cx, box.cy, form.Sheets());
        EXPECT_EQ(form.Sheets().left, expected.left) << "zoom " << form.ZoomIndex();
        const SIZE left = WindowSize(Control(form.Handle(), TfrmDraw::kPanel1));
        EXPECT_EQ(left.cx, expected.left.width);
        EXPECT_EQ(left.cy, expected.left.height);
    }

    qv::win::Form owner;
    testing::MissingPrinter printer;
};

TEST_F(PreviewTest, NormalShowsOnePageAtWholePageBookletTwo) {
    PageFiles files("QVP", 3, "three pages");
    // Only the exact word "Booklet" chooses two pages: the lower-case spelling and an empty style
    // both fall back to one page mode.
    for (const char* style : {"Normal", "booklet", ""}) {
        auto form = Open(files.Pages(), style);
        ASSERT_TRUE(form);
        EXPECT_TRUE(form->OnePage()) << style;
        EXPECT_FALSE(form->RightSheetVisible()) << style;
        EXPECT_EQ(form->ZoomIndex(), kZoomWholePage);
        EXPECT_EQ(form->PagesPerSheet(), 1);
    }
    auto booklet = Open(files.Pages(), "Booklet");
    ASSERT_TRUE(booklet);
    EXPECT_FALSE(booklet->OnePage());
    EXPECT_TRUE(booklet->RightSheetVisible());
    EXPECT_EQ(booklet->PagesPerSheet(), 2);
    EXPECT_EQ(booklet->LeftSheetPage(), 1);
    EXPECT_EQ(booklet->RightSheetPage(), 2);
    // "As printed" shows the front of the one sheet of three pages: a blank (4) and 1.
    booklet->SheetSidesClick();
    // Page number 0 stands for an empty side. Three pages fill a sheet of four, whose front pairs
    // page 4 with page 1, and page 4 does not exist.
    EXPECT_EQ(booklet->LeftSheetPage(), 0);
    EXPECT_EQ(booklet->RightSheetPage(), 1);
    booklet->SheetSidesClick();
    EXPECT_EQ(booklet->LeftSheetPage(), 1);
    EXPECT_EQ(booklet->RightSheetPage(), 2);
    char caption[128] = {};
    ::GetWindowTextA(booklet->Handle(), caption, sizeof caption);
    // Both parts come out of the page file: the creator and the description that PageFiles
    // recorded.
    EXPECT_STREQ(caption, "Quorvale - three pages");
    // The size is read back from the metafile and matches the default frame of PageFiles.
    EXPECT_EQ(booklet->PageSize().cx, 620);
    EXPECT_EQ(booklet->PageSize().cy, 877);
}

TEST_F(PreviewTest, AFirstPageMissingOrEmptyOpensNoPreview) {
    PageFiles files("QVM", 2, "two pages");
    RenderedPages none = files.Pages();
    // The files are on disk here; the count alone must keep the preview shut.
    none.count = 0;
    EXPECT_FALSE(Open(none, "Normal"));
    RenderedPages elsewhere = files.Pages();
    elsewhere.prefix = "QVX";  // no such files
    EXPECT_FALSE(Open(elsewhere, "Normal"));
    // This file exists and is within the count, but its frame has no width or height.
    PageFiles empty("QVZ", 1, "no size", 0, 0);
    EXPECT_FALSE(Open(empty.Pages(), "Booklet"));
    // A refused preview must not leave its window behind.
    EXPECT_EQ(::FindWindowA(TfrmDraw::kClassName, nullptr), nullptr);
}

// A shown message box of this thread is read and closed.
BOOL CALLBACK CloseMessageBox(HWND w, LPARAM texts) {
    // Sixteen characters are enough: a longer class name is cut and still cannot equal "#32770",
    // the class of dialogs and message boxes.
    char cls[16] = {};
    ::GetClassNameA(w, cls, sizeof cls);
    // TRUE continues the enumeration, so windows of other kinds are passed over without ending the
    // search.
    if (std::string(cls) != "#32770" || !::IsWindowVisible(w)) return TRUE;
    char text[256] = {};
    ::GetDlgItemTextA(w, 0xFFFF, text, sizeof text);  // the static text of a message box
    // The enumeration's LPARAM carries the address of the caller's list.
    reinterpret_cast<std::vector<std::string>*>(texts)->push_back(text);
    ::PostMessageA(w, WM_COMMAND, IDOK, 0);
    return TRUE;
}

// Runs the action, closing the message boxes it shows; answers their texts.
std::vector<std::string> CloseMessageBoxes(const std::function<void()>& action) {
    std::vector<std::string> texts;
    // A message box blocks the action but runs a message loop on this same thread, so the timer
    // still fires and can close the box from within.
    qv::win::Timer closer;
    closer.SetInterval(50);
    closer.OnTimer = [&] {
        ::EnumThreadWindows(::GetCurrentThreadId(), &CloseMessageBox, reinterpret_cast<LPARAM>(&texts));
    };
    // Has to come before the action, which does not return while a box is open.
    closer.SetEnabled(true);
    action();
    return texts;
}

TEST_F(PreviewTest, NothingToPrintIsSaidOnce) {
    RenderedPages none{"C:\\", "QVNONE", 0};
    PreviewSettings settings;
    settings.printer = &printer;
    std::unique_ptr<TfrmDraw> form;
    // The final argument is false here and true in the other tests that call Create.
    const auto said = CloseMessageBoxes([&] { form = TfrmDraw::Create(owner.Handle(), none, settings, false); });
    EXPECT_FALSE(form);
    // Comparing the whole list also fails when a second box appears, not just when the text is
    // wrong.
    EXPECT_EQ(said, (std::vector<std::string>{kNoPagesMessage}));
}

TEST_F(PreviewTest, ZoomButtonsListAndMouse) {
    PageFiles files("QVZ", 2, "zoom");
    auto form = Open(files.Pages(), "Normal");
    ASSERT_TRUE(form);
    TfrmDraw& f = *form;
    std::vector<int> seen;
    // Each step records the zoom and also checks that the sheet window has followed it.
    auto note = [&] {
        seen.push_back(f.ZoomIndex());
        ExpectSheetsShown(f);
    };
    HWND panel = Control(f.Handle(), TfrmDraw::kPanel1);
    // The steps run one by one inside the form's modal loop. Sent messages are handled before
    // SendMessage returns, so a step can act and take its note at once.
    const auto result = qv::test::RunModal(
        f, {[&] { note(); }, [&] { Press(f, TfrmDraw::kZoomIn), note(); },          // Whole Page -> 75%
            [&] { Press(f, TfrmDraw::kZoomOut), note(); },                          // 75% -> 50%? no: 100% -> 150%
            [&] { Press(f, TfrmDraw::kWholePageButton), note(); },                  // Whole Page
            [&] { Press(f, TfrmDraw::kZoomOut), note(); },                          // 150%
            [&] { Press(f, TfrmDraw::kPageWidthButton), note(); },                  // Page Width
            [&] { ::SendMessageA(panel, WM_LBUTTONDOWN, MK_LBUTTON, 0), note(); },  // zoom in: 75%
            [&] { ::SendMessageA(panel, WM_RBUTTONDOWN, MK_RBUTTON, 0), note(); },  // zoom out: 50%... 100%
            [&] { f.SelectZoom(0), Press(f, TfrmDraw::kZoomOut), note(); },         // 250% -> Whole Page
            [&] { f.SelectZoom(7), Press(f, TfrmDraw::kZoomIn), note(); },          // 10% -> Page Width
            [&] { ::SendMessageA(f.Handle(), WM_SIZE, 0, MAKELPARAM(300, 200)), note(); },
            [&] { Press(f, TfrmDraw::kCloseButton); }});
    EXPECT_EQ(result, ModalResult::Cancel);
    // A higher index is a smaller scale, with 0 at 250% and 7 at 10%. kZoomIn and the left button
    // raise the index, kZoomOut and the right button lower it. Past the ends, 0 goes to Whole Page
    // and 7 to Page Width. The last entry shows that a resize keeps Page Width.
    EXPECT_EQ(seen, (std::vector<int>{kZoomWholePage, 4, 3, kZoomWholePage, 2, kZoomPageWidth, 4, 3, kZoomWholePage,
                                      kZoomPageWidth, kZoomPageWidth}));
    // Page Width in one-page mode: 60 narrower than the box.
    EXPECT_EQ(f.Sheets().left.width, ClientSize(Control(f.Handle(), TfrmDraw::kScrollBox1)).cx - 60);
}

TEST_F(PreviewTest, PagingByButtonsAndKeysInOneAndTwoPageMode) {
    PageFiles files("QVG", 3, "paging");
    files.WriteStray(4);  // left from an earlier render: never shown
    auto form = Open(files.Pages(), "Booklet");
    ASSERT_TRUE(form);
    TfrmDraw& f = *form;
    HWND pageNo = Control(f.Handle(), TfrmDraw::kPageNo), pageTot = Control(f.Handle(), TfrmDraw::kPageTot);
    HWND next = Control(f.Handle(), TfrmDraw::kNextPage), prev = Control(f.Handle(), TfrmDraw::kPrevPage);
    std::vector<std::string> shown;
    auto note = [&] {
        // An entry reads box:left|right, with " one" added when the right sheet is hidden, so
        // "3:3|0" means page 3 beside an empty side.
        shown.push_back(Text(pageNo) + ":" + std::to_string(f.LeftSheetPage()) + "|" +
                        std::to_string(f.RightSheetPage()) + (f.RightSheetVisible() ? "" : " one"));
    };
    // Posted, so that the key passes through the modal loop like a real one. It is handled only
    // after the step ends, which is why the note is always a separate step.
    auto key = [&](WORD vk) {
        ::SetFocus(pageNo);
        ::PostMessageA(pageNo, WM_KEYDOWN, vk, 0);
    };
    const auto result = qv::test::RunModal(
        f, {[&] { note(); }, [&] { ::SendMessageA(next, BM_CLICK, 0, 0), note(); },
            [&] { ::SendMessageA(next, BM_CLICK, 0, 0), note(); }, [&] { key(VK_PRIOR); }, [&] { note(); },
            [&] { Press(f, TfrmDraw::kOnePage), note(); }, [&] { key(VK_NEXT); }, [&] { note(); },
            [&] { key(VK_NEXT); }, [&] { note(); }, [&] { key(VK_NEXT); }, [&] { note(); },
            [&] { ::SendMessageA(prev, BM_CLICK, 0, 0), note(); }, [&] { f.SetModalResult(ModalResult::Ok); }});
    EXPECT_EQ(result, ModalResult::Ok);
    // The stray fourth file must not raise the total, which comes from the reported count.
    EXPECT_EQ(Text(pageTot), "3");
    // With two pages shown, Next goes from 1 to 3 and then stays; with one page shown it goes 1,
    // 2, 3 and stays. A stray page that slipped in would read "3:3|4". The right page number is
    // still tracked while its sheet is hidden.
    EXPECT_EQ(shown, (std::vector<std::string>{"1:1|2", "3:3|0", "3:3|0", "1:1|2", "1:1|2 one", "2:2|3 one",
                                               "3:3|0 one", "3:3|0 one", "2:2|3 one"}));
}

TEST_F(PreviewTest, ThePrintButtonValidatesBeforeAnyJob) {
    PageFiles files("QVV", 4, "validation");
    auto form = Open(files.Pages(), "Normal");
    ASSERT_TRUE(form);
    std::vector<std::string> messages;
    // Replaces the message box, which would otherwise block the test, and keeps the texts in
    // order.
    form->ShowMessage = [&](const std::string& m) { messages.push_back(m); };
    int jobs = 0;
    form->OnJob = [&](PrintJob&) { ++jobs; };
    // Each showing of the dialog sets one choice and prints; the last one closes it.
    struct Choice {
        const char* range;
        int parity;
        // Kept as text so that a case can type something that is no number.
        const char* copies;
    };
    const std::vector<Choice> choices = {
        {"2 ,4", 0, "1"},  // a blank before the comma: not a number
        {"1-2", 0, "x"},   // copies not a number
        {"1-2", 0, "0"},   // no copies: the dialog again, no message
        {"9-12", 0, "1"},  // no page of the document
        {"3", 2, "1"},     // page 3, even pages only
        {"1,3", 1, "2"},   // a job per copy
    };
    std::size_t shown = 0;
    // AdditionalClick shows the options again after each attempt, so the single call below walks
    // through all six choices. The seventh showing answers Cancel, which ends it.
    form->ShowOptions = [&](TAddition& dialog) {
        if (shown == choices.size()) return ModalResult::Cancel;
        const Choice& c = choices[shown++];
        return qv::test::RunModal(dialog, {[&] {
                                      ::SendMessageA(dialog.Range->Handle(), BM_CLICK, 0, 0);
                                      // Edit1 accepts a range only after the Range choice is
                                      // clicked, so the click has to come first.
                                      EXPECT_TRUE(dialog.Edit1->Enabled());
                                      dialog.Edit1->SetText(c.range);
                                      dialog.ComboBox1->SetItemIndex(c.parity);
                                      dialog.Copies->SetText(c.copies);
                                      ::SendMessageA(dialog.Print->Handle(), BM_CLICK, 0, 0);
                                  }});
    };
    form->AdditionalClick();
    EXPECT_EQ(shown, choices.size());
    // Six choices give five messages because zero copies are refused silently. The quotes in '2 '
    // show that the blank belongs to the rejected text. Pages 9-12 of 4, and page 3 limited to
    // even pages, both select nothing; only "1,3" gets as far as the printer.
    EXPECT_EQ(messages,
              (std::vector<std::string>{"'2 ' is not a valid integer value", "'x' is not a valid integer value",
                                        kNothingSelectedMessage, kNothingSelectedMessage, kPrinterNotReady}));
    // The missing printer fails the first copy, which ends the copies: one job tried.
    EXPECT_EQ(jobs, 1);
}

TEST_F(PreviewTest, ABookletOffersOnlyTheCopiesCount) {
    PageFiles files("QVK", 2, "booklet choice");
    auto form = Open(files.Pages(), "Booklet");
    ASSERT_TRUE(form);
    // The expectations sit in the callback and would pass unnoticed if it never ran; this flag
    // proves that it did.
    bool asked = false;
    form->ShowOptions = [&](TAddition& dialog) {
        asked = true;
        EXPECT_FALSE(dialog.Range->Enabled());
        EXPECT_FALSE(dialog.Current->Enabled());
        EXPECT_FALSE(dialog.ComboBox1->Enabled());
        EXPECT_TRUE(dialog.Copies->Enabled());
        // Cancel leaves AdditionalClick without printing.
        return ModalResult::Cancel;
    };
    form->AdditionalClick();
    EXPECT_TRUE(asked);
}

TEST_F(PreviewTest, TheOptionsDialogRangeEditFollowsTheChoice) {
    // The dialog is never run modally here: sent clicks reach its controls directly and take
    // effect before the next line.
    TAddition dialog(owner.Handle());
    char caption[64] = {};
    ::GetWindowTextA(dialog.Handle(), caption, sizeof caption);
    EXPECT_STREQ(caption, "Print Options");
    EXPECT_TRUE(dialog.All->Checked());
    EXPECT_FALSE(dialog.Edit1->Enabled());
    EXPECT_EQ(dialog.Copies->Text(), "1");
    // The list positions double as the parity values of the validation test, where 2 means even
    // pages.
    EXPECT_EQ(dialog.ComboBox1->Count(), 3);
    EXPECT_EQ(dialog.ComboBox1->Item(2), "Print Even Pages");
    ::SendMessageA(dialog.Range->Handle(), BM_CLICK, 0, 0);
    EXPECT_TRUE(dialog.Edit1->Enabled());
    dialog.Edit1->SetText("1-3");
    // The argument is the page currently shown. It matters for the Current choice, where it comes
    // back as currentPage, as checked below.
    EXPECT_EQ(dialog.Options(2).scope, PageScope::Range);
    ::SendMessageA(dialog.Current->Handle(), BM_CLICK, 0, 0);
    EXPECT_FALSE(dialog.Edit1->Enabled());
    EXPECT_EQ(dialog.Edit1->Text(), "");  // emptied when another choice is made
    const PrintOptions current = dialog.Options(2);
    EXPECT_EQ(current.scope, PageScope::CurrentPage);
    EXPECT_EQ(current.currentPage, 2);
}

// What a typed page number shows, Enter or leaving the box: clamped into the document, and
// text that is no number gives the shown number back.
TEST_F(PreviewTest, ThePageBoxShowsTheTypedPage) {
    PageFiles files("QVT", 5, "typed");
    auto form = Open(files.Pages(), "Normal");
    ASSERT_TRUE(form);
    TfrmDraw& f = *form;
    HWND pageNo = Control(f.Handle(), TfrmDraw::kPageNo);
    struct Case {
        const char* typed;
        bool leave;  // the focus moves on instead of Enter
        int shown;
    };
    // The cases run in order on one form, so rejected text shows the result of the case before it:
    // "2a" gives back the 2 typed earlier and "1e3" the 4 from "+4". Surrounding blanks and a plus
    // sign are accepted. Twenty nines do not fit into 64 bits and still clamp to the last page, 5.
    const std::vector<Case> cases = {
        {"3", false, 3},  {" 4 ", false, 4}, {"9", false, 5},  {"0", false, 1},
        {"-2", false, 1}, {"x", false, 1},   {"", false, 1},   {"2", true, 2},
        {"2a", false, 2}, {"+4", true, 4},   {"1e3", true, 4}, {"99999999999999999999", false, 5},
    };
    std::vector<std::string> seen;
    std::vector<std::function<void()>> steps;
    for (const Case& c : cases) {
        // Typing and reading are two steps, since the posted Enter is handled only after the first
        // one returns. The case is copied into each closure because the steps run after this loop
        // has ended.
        steps.push_back([&f, pageNo, c] {
            ::SetFocus(pageNo);
            ::SetWindowTextA(pageNo, c.typed);
            if (c.leave) {
                ::SetFocus(Control(f.Handle(), TfrmDraw::kNextPage));
            } else {
                ::PostMessageA(pageNo, WM_KEYDOWN, VK_RETURN, 0);
            }
        });
        steps.push_back([&, c] {
            seen.push_back(std::string(c.typed) + ":" + Text(pageNo) + "|" + std::to_string(f.LeftSheetPage()));
        });
    }
    // Without this step the form would stay open after the last case.
    steps.push_back([&] { f.SetModalResult(ModalResult::Ok); });
    EXPECT_EQ(qv::test::RunModal(f, steps), ModalResult::Ok);
    std::vector<std::string> expected;
    // In one page mode the box and the left sheet must agree, so the same number is expected
    // twice.
    for (const Case& c : cases)
        expected.push_back(std::string(c.typed) + ":" + std::to_string(c.shown) + "|" + std::to_string(c.shown));
    EXPECT_EQ(seen, expected);
}

TEST_F(PreviewTest, ThePageBoxOfABookletCountsSheetSides) {
    PageFiles files("QVS", 6, "typed sides");
    auto form = Open(files.Pages(), "Booklet");
    ASSERT_TRUE(form);
    TfrmDraw& f = *form;
    // Switches from reading order to the sides as printed; from here on the page box counts sides
    // instead of pages.
    f.SheetSidesClick();
    HWND pageNo = Control(f.Handle(), TfrmDraw::kPageNo);
    std::vector<std::string> seen;
    auto type = [&](const char* text) {
        ::SetFocus(pageNo);
        ::SetWindowTextA(pageNo, text);
        ::PostMessageA(pageNo, WM_KEYDOWN, VK_RETURN, 0);
    };
    auto note = [&] {
        // An entry reads side/total:left|right.
        seen.push_back(Text(pageNo) + "/" + Text(Control(f.Handle(), TfrmDraw::kPageTot)) + ":" +
                       std::to_string(f.LeftSheetPage()) + "|" + std::to_string(f.RightSheetPage()));
    };
    const auto result = qv::test::RunModal(f, {[&] { note(); }, [&] { type("3"); }, [&] { note(); },
                                               [&] { type("7"); }, [&] { note(); }, [&] { type("?"); },
                                               [&] { note(); }, [&] { f.SetModalResult(ModalResult::Ok); }});
    EXPECT_EQ(result, ModalResult::Ok);
    // 6 pages on 2 sheets: (8) | 1, 2 | (7), 6 | 3, 4 | 5.
    EXPECT_EQ(seen, (std::vector<std::string>{"1/4:0|1", "3/4:6|3", "4/4:4|5", "4/4:4|5"}));
}

TEST_F(PreviewTest, EscapeClosesThePreview) {
    PageFiles files("QVE", 2, "escape");
    for (const char* style : {"Normal", "Booklet"}) {
        auto form = Open(files.Pages(), style);
        ASSERT_TRUE(form);
        // The key goes to the page box, since Escape has to work while an edit control has the
        // focus.
        HWND pageNo = Control(form->Handle(), TfrmDraw::kPageNo);
        // A form the key leaves open is cancelled by the driver's watchdog, which fails the test.
        const auto result = qv::test::RunModal(*form, {[&] {
            ::SetFocus(pageNo);
            ::PostMessageA(pageNo, WM_KEYDOWN, VK_ESCAPE, 0);
        }});
        EXPECT_EQ(result, ModalResult::Cancel) << style;
    }
}

TEST_F(PreviewTest, TheWheelScrollsTheBoxAndZoomsWithCtrl) {
    PageFiles files("QVW", 2, "wheel");
    auto form = Open(files.Pages(), "Normal");
    ASSERT_TRUE(form);
    TfrmDraw& f = *form;
    HWND box = Control(f.Handle(), TfrmDraw::kScrollBox1), sheet = Control(f.Handle(), TfrmDraw::kPanel1);
    // The expected positions depend on the user's wheel setting, so it is read instead of assumed.
    UINT lines = 0;
    ::SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    ASSERT_GT(lines, 0u);
    ASSERT_LT(lines, 10u);  // a page a notch would not tell notches apart here
    // The delta is the signed high word of wParam; going through short keeps a negative value
    // within those 16 bits.
    auto wheel = [&](HWND w, int delta, WORD keys) {
        ::PostMessageA(w, WM_MOUSEWHEEL, MAKEWPARAM(keys, static_cast<WORD>(static_cast<short>(delta))), 0);
    };
    std::vector<int> positions, zooms;
    auto note = [&] {
        positions.push_back(::GetScrollPos(box, SB_VERT));
        zooms.push_back(f.ZoomIndex());
    };
    // Each posted wheel message is followed by a separate note step, so the loop has handled it
    // before the position is read. The two half notches go to different windows, so what is left
    // over from the first must carry across from the box to the sheet.
    const auto result = qv::test::RunModal(
        f, {[&] { f.SelectZoom(0), note(); },                            // 250%: far taller than the box
            [&] { wheel(sheet, -kWheelDelta, 0); }, [&] { note(); },     // a notch down, sent to a sheet
            [&] { wheel(box, -2 * kWheelDelta, 0); }, [&] { note(); },   // two notches in one message
            [&] { wheel(box, kWheelDelta / 2, 0); }, [&] { note(); },    // half a notch: its whole lines
            [&] { wheel(sheet, kWheelDelta / 2, 0); }, [&] { note(); },  // the other half: a notch up
            [&] { f.SelectZoom(kZoomHundred), note(); }, [&] { wheel(sheet, kWheelDelta, MK_CONTROL); },
            [&] { note(); }, [&] { wheel(box, -2 * kWheelDelta, MK_CONTROL); }, [&] { note(); },
            [&] { wheel(box, -kWheelDelta / 2, MK_CONTROL); }, [&] { note(); },
            [&] { f.SetModalResult(ModalResult::Ok); }});
    EXPECT_EQ(result, ModalResult::Ok);
    const int line = 100 * static_cast<int>(lines);  // the box's arrow step
    const int hundred = kZoomHundred;
    // Ctrl with a notch up moves the way of ZoomOutIndex, to a larger scale. Two notches down then
    // take two steps back, ending one step below 100%. The half notch after that changes nothing,
    // so the last two zooms are equal.
    const int bigger = ZoomOutIndex(hundred), smaller = ZoomInIndex(ZoomInIndex(bigger));
    EXPECT_EQ(positions[0], 0);
    EXPECT_EQ(positions[1], line);
    EXPECT_EQ(positions[2], 3 * line);
    // With three lines a notch the positions run 0, 300, 900, then 600 at the end. Half a notch is
    // one and a half lines, so this one is only bounded between 600 and 900.
    EXPECT_LE(positions[3], positions[2]);
    EXPECT_GE(positions[3], positions[4]);
    EXPECT_EQ(positions[4], 2 * line);  // the halves add up to one notch
    EXPECT_EQ(zooms, (std::vector<int>{0, 0, 0, 0, 0, hundred, bigger, smaller, smaller}));
}

// The sheet drawn into a bitmap of ours: the dark pixels in the silver band above and below
// the page picture, where the headers and footers stand.
struct MarginInk {
    int above = 0;
    int below = 0;
};
// Has the sheet paint itself into a memory bitmap through WM_PRINTCLIENT, so the result does not
// depend on what is visible on the screen, and then counts the dark pixels in the two bands.
MarginInk DrawnMargins(HWND sheet) {
    const SIZE size = ClientSize(sheet);
    qv::win::OwnedMemoryDC dc(::CreateCompatibleDC(nullptr));
    BITMAPINFO info{};
    // The negative height puts the top row first, so that row y starts at y * width; at 32 bits a
    // pixel the rows need no padding.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), size.cx, -size.cy, 1, 32, BI_RGB};
    // Will point into the bitmap's own memory and is valid only while the bitmap lives. GDI may
    // batch its drawing, hence the GdiFlush before the pixels are read.
    void* bits = nullptr;
    qv::win::OwnedBitmap bitmap(::CreateDIBSection(dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    // Declared after the bitmap so that it is destroyed first and the bitmap is no longer selected
    // when it is deleted.
    qv::win::SelectedObject selected(dc.get(), bitmap.get());
    ::SendMessageA(sheet, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.get()), PRF_CLIENT);
    ::GdiFlush();
    const int border = SheetBorder(size.cx);
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    MarginInk ink;
    for (int y = 0; y < size.cy; ++y) {
        // The side borders are left out, so only ink straight above or below the page picture
        // counts.
        for (int x = border; x < size.cx - border; ++x) {
            const std::uint32_t p = pixels[y * size.cx + x];
            // All three channels must be below 96. Silver has 192 in each and does not count,
            // while the dark core of the lettering does.
            const bool dark = ((p >> 16) & 0xFF) < 96 && ((p >> 8) & 0xFF) < 96 && (p & 0xFF) < 96;
            if (dark && y < border) ++ink.above;
            if (dark && y >= size.cy - border) ++ink.below;
        }
    }
    return ink;
}

TEST_F(PreviewTest, HeadersAndFootersAreDrawnOnTheSheet) {
    PageFiles files("QVH", 2, "headers");
    qv::MemorySettingsStore store;
    PreviewSettings settings;
    settings.printStyle = "Normal";
    settings.printer = &printer;
    // Opens a new preview for each measurement. The settings and the store are captured by
    // reference, so changes made between the calls show in the next one.
    auto sheetInk = [&](int zoom) {
        auto form = TfrmDraw::Create(owner.Handle(), files.Pages(), settings, true);
        EXPECT_TRUE(form);
        // An ASSERT cannot be used in a lambda that returns a value, so a failed open is reported
        // above and measured as no ink.
        if (!form) return MarginInk{};
        form->SelectZoom(zoom);
        return DrawnMargins(Control(form->Handle(), TfrmDraw::kPanel1));
    };
    const MarginInk none = sheetInk(kZoomHundred);
    EXPECT_EQ(none.above + none.below, 0);  // no store: a bare sheet
    settings.headers = {&store, ""};        // the section named for the pages' creator
    store.WriteString("Quorvale", "HeadLeft", "HEADER @PAGE of @PAGETOT");
    const MarginInk head = sheetInk(kZoomHundred);
    EXPECT_GT(head.above, 20);
    // No footer is stored yet, so header text must not spill into the lower band.
    EXPECT_EQ(head.below, 0);
    store.WriteString("Quorvale", "FootRight", "@DOCUMENT");
    // The header is still in the store, so this sheet carries both texts.
    const MarginInk both = sheetInk(kZoomHundred);
    EXPECT_GT(both.below, 20);
    // The text grows with the sheet.
    const MarginInk large = sheetInk(0);
    // Going from 100% to 250% makes scaled lettering cover about 2.5 x 2.5 = 6.25 times the
    // pixels, so a factor of 2 leaves room for rounding and font smoothing.
    EXPECT_GT(large.above, 2 * both.above);
}

}  // namespace
}  // namespace qv::print
