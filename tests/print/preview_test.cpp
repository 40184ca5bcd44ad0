// The print preview driven as a user drives it: messages to its buttons, keys and sheets
// from inside its modal loop, with the sheets' sizes and pages read back from the windows.
#include "print/preview_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

SIZE ClientSize(HWND w) {
    RECT r{};
    ::GetClientRect(w, &r);
    return {r.right, r.bottom};
}

SIZE WindowSize(HWND w) {
    RECT r{};
    ::GetWindowRect(w, &r);
    return {r.right - r.left, r.bottom - r.top};
}

class PreviewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { qv::win::Application::Instance().Initialize(); }
    void SetUp() override { owner.CreateTopLevel("owner", 0, 0, 400, 300); }

    std::unique_ptr<TfrmDraw> Open(const RenderedPages& pages, const std::string& style) {
        PreviewSettings settings;
        settings.printStyle = style;
        settings.printer = &printer;
        return TfrmDraw::Create(owner.Handle(), pages, settings, true);
    }
    // The sheet windows' sizes agree with the arrangement the preview reports.
    static void ExpectSheetsShown(TfrmDraw& form) {
        const SIZE box = ClientSize(Control(form.Handle(), TfrmDraw::kScrollBox1));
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
    char caption[128] = {};
    ::GetWindowTextA(booklet->Handle(), caption, sizeof caption);
    EXPECT_STREQ(caption, "Quorvale - three pages");
    EXPECT_EQ(booklet->PageSize().cx, 620);
    EXPECT_EQ(booklet->PageSize().cy, 877);
}

TEST_F(PreviewTest, AFirstPageMissingOrEmptyOpensNoPreview) {
    PageFiles files("QVM", 2, "two pages");
    RenderedPages none = files.Pages();
    none.count = 0;
    EXPECT_FALSE(Open(none, "Normal"));
    RenderedPages elsewhere = files.Pages();
    elsewhere.prefix = "QVX";  // no such files
    EXPECT_FALSE(Open(elsewhere, "Normal"));
    PageFiles empty("QVZ", 1, "no size", 0, 0);
    EXPECT_FALSE(Open(empty.Pages(), "Booklet"));
    EXPECT_EQ(::FindWindowA(TfrmDraw::kClassName, nullptr), nullptr);
}

// A shown message box of this thread is read and closed.
BOOL CALLBACK CloseMessageBox(HWND w, LPARAM texts) {
    char cls[16] = {};
    ::GetClassNameA(w, cls, sizeof cls);
    if (std::string(cls) != "#32770" || !::IsWindowVisible(w)) return TRUE;
    char text[256] = {};
    ::GetDlgItemTextA(w, 0xFFFF, text, sizeof text);  // the static text of a message box
    reinterpret_cast<std::vector<std::string>*>(texts)->push_back(text);
    ::PostMessageA(w, WM_COMMAND, IDOK, 0);
    return TRUE;
}

// Runs the action, closing the message boxes it shows; answers their texts.
std::vector<std::string> CloseMessageBoxes(const std::function<void()>& action) {
    std::vector<std::string> texts;
    qv::win::Timer closer;
    closer.SetInterval(50);
    closer.OnTimer = [&] {
        ::EnumThreadWindows(::GetCurrentThreadId(), &CloseMessageBox, reinterpret_cast<LPARAM>(&texts));
    };
    closer.SetEnabled(true);
    action();
    return texts;
}

TEST_F(PreviewTest, NothingToPrintIsSaidOnce) {
    RenderedPages none{"C:\\", "QVNONE", 0};
    PreviewSettings settings;
    settings.printer = &printer;
    std::unique_ptr<TfrmDraw> form;
    const auto said = CloseMessageBoxes([&] { form = TfrmDraw::Create(owner.Handle(), none, settings, false); });
    EXPECT_FALSE(form);
    EXPECT_EQ(said, (std::vector<std::string>{kNoPagesMessage}));
}

TEST_F(PreviewTest, ZoomButtonsListAndMouse) {
    PageFiles files("QVZ", 2, "zoom");
    auto form = Open(files.Pages(), "Normal");
    ASSERT_TRUE(form);
    TfrmDraw& f = *form;
    std::vector<int> seen;
    auto note = [&] {
        seen.push_back(f.ZoomIndex());
        ExpectSheetsShown(f);
    };
    HWND panel = Control(f.Handle(), TfrmDraw::kPanel1);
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
        shown.push_back(Text(pageNo) + ":" + std::to_string(f.LeftSheetPage()) + "|" +
                        std::to_string(f.RightSheetPage()) + (f.RightSheetVisible() ? "" : " one"));
    };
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
    EXPECT_EQ(Text(pageTot), "3");
    EXPECT_EQ(shown, (std::vector<std::string>{"1:1|2", "3:3|0", "3:3|0", "1:1|2", "1:1|2 one", "2:2|3 one",
                                               "3:3|0 one", "3:3|0 one", "2:2|3 one"}));
}

TEST_F(PreviewTest, ThePrintButtonValidatesBeforeAnyJob) {
    PageFiles files("QVV", 4, "validation");
    auto form = Open(files.Pages(), "Normal");
    ASSERT_TRUE(form);
    std::vector<std::string> messages;
    form->ShowMessage = [&](const std::string& m) { messages.push_back(m); };
    int jobs = 0;
    form->OnJob = [&](PrintJob&) { ++jobs; };
    // Each showing of the dialog sets one choice and prints; the last one closes it.
    struct Choice {
        const char* range;
        int parity;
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
    form->ShowOptions = [&](TAddition& dialog) {
        if (shown == choices.size()) return ModalResult::Cancel;
        const Choice& c = choices[shown++];
        return qv::test::RunModal(dialog, {[&] {
                                      ::SendMessageA(dialog.Range->Handle(), BM_CLICK, 0, 0);
                                      EXPECT_TRUE(dialog.Edit1->Enabled());
                                      dialog.Edit1->SetText(c.range);
                                      dialog.ComboBox1->SetItemIndex(c.parity);
                                      dialog.Copies->SetText(c.copies);
                                      ::SendMessageA(dialog.Print->Handle(), BM_CLICK, 0, 0);
                                  }});
    };
    form->AdditionalClick();
    EXPECT_EQ(shown, choices.size());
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
    bool asked = false;
    form->ShowOptions = [&](TAddition& dialog) {
        asked = true;
        EXPECT_FALSE(dialog.Range->Enabled());
        EXPECT_FALSE(dialog.Current->Enabled());
        EXPECT_FALSE(dialog.ComboBox1->Enabled());
        EXPECT_TRUE(dialog.Copies->Enabled());
        return ModalResult::Cancel;
    };
    form->AdditionalClick();
    EXPECT_TRUE(asked);
}

TEST_F(PreviewTest, TheOptionsDialogRangeEditFollowsTheChoice) {
    TAddition dialog(owner.Handle());
    char caption[64] = {};
    ::GetWindowTextA(dialog.Handle(), caption, sizeof caption);
    EXPECT_STREQ(caption, "Print Options");
    EXPECT_TRUE(dialog.All->Checked());
    EXPECT_FALSE(dialog.Edit1->Enabled());
    EXPECT_EQ(dialog.Copies->Text(), "1");
    EXPECT_EQ(dialog.ComboBox1->Count(), 3);
    EXPECT_EQ(dialog.ComboBox1->Item(2), "Print Even Pages");
    ::SendMessageA(dialog.Range->Handle(), BM_CLICK, 0, 0);
    EXPECT_TRUE(dialog.Edit1->Enabled());
    dialog.Edit1->SetText("1-3");
    EXPECT_EQ(dialog.Options(2).scope, PageScope::Range);
    ::SendMessageA(dialog.Current->Handle(), BM_CLICK, 0, 0);
    EXPECT_FALSE(dialog.Edit1->Enabled());
    EXPECT_EQ(dialog.Edit1->Text(), "");  // emptied when another choice is made
    const PrintOptions current = dialog.Options(2);
    EXPECT_EQ(current.scope, PageScope::CurrentPage);
    EXPECT_EQ(current.currentPage, 2);
}

}  // namespace
}  // namespace qv::print
