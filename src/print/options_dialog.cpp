#include "print/options_dialog.h"

namespace qv::print {

const std::array<const char*, 4> TOptions::kDesignedTexts = {"Date: @Date", "Time: @Time", "Page: @PAGE of @PAGETOT",
                                                             "@Document"};

const std::array<const char*, 5> TOptions::kVariableLines = {
    "@Date              - Current Date",         "@Time             - Current Time",
    "@Page             - Current Page Number",   "@PageTot      - Total Number of Pages",
    "@Document    - Current HTML Document name",
};

namespace {
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;

// Positions inside the page: two frames of two rows each, then the list.
constexpr int kFrameLeft = 8, kFrameWidth = 453, kFrameHeight = 84;
constexpr int kLabelLeft = 20, kLabelWidth = 40, kEditLeft = 64, kEditWidth = 381, kRowHeight = 21;
}  // namespace

TOptions::TOptions(HWND owner) {
    using namespace qv::win;
    RECT outer{0, 0, kClientWidth, kClientHeight};
    ::AdjustWindowRectEx(&outer, kStyle, FALSE, kExStyle);
    int w = outer.right - outer.left, h = outer.bottom - outer.top;
    int x = (::GetSystemMetrics(SM_CXSCREEN) - w) / 2, y = (::GetSystemMetrics(SM_CYSCREEN) - h) / 2;
    CreateTopLevel("Options", x, y, w, h, kStyle, kExStyle, owner, kClassName);
    HWND self = Handle();

    PageControl1 = std::make_unique<PageControl>(self, 8, 8, 477, 393, kPageControl1, false);
    HeadFoot = &PageControl1->AddPage("Headers and Footers");
    HWND page = HeadFoot->Handle();

    // A frame is a sibling drawn behind its labels and edits, as on the details page; each
    // row is a label before its edit.
    auto label = [page](const char* caption, int rowTop, int id) {
        return std::make_unique<Label>(page, caption, kLabelLeft, rowTop + 3, kLabelWidth, 16, id);
    };
    auto edit = [page](const char* text, int rowTop, int id) {
        return std::make_unique<Edit>(page, text, kEditLeft, rowTop, kEditWidth, kRowHeight, id);
    };
    const int headers = 8, footers = headers + kFrameHeight + 8;
    GroupBox1 = std::make_unique<GroupBox>(page, "Headers", kFrameLeft, headers, kFrameWidth, kFrameHeight,
                                           kGroupBox1);
    Label1 = label("Left", headers + 20, kLabel1);
    HeadLeft = edit(kDesignedTexts[0], headers + 20, kHeadLeft);
    Label2 = label("Right", headers + 48, kLabel2);
    HeadRight = edit(kDesignedTexts[1], headers + 48, kHeadRight);
    GroupBox2 = std::make_unique<GroupBox>(page, "Footers", kFrameLeft, footers, kFrameWidth, kFrameHeight,
                                           kGroupBox2);
    Label3 = label("Left", footers + 20, kLabel3);
    FootLeft = edit(kDesignedTexts[2], footers + 20, kFootLeft);
    Label4 = label("Right", footers + 48, kLabel4);
    FootRight = edit(kDesignedTexts[3], footers + 48, kFootRight);
    Label5 = std::make_unique<Label>(page, "Variables that can be used in the above", kFrameLeft, 196, kFrameWidth,
                                     16, kLabel5);
    ListBox1 = std::make_unique<ListBox>(page, kFrameLeft, 214, kFrameWidth, 120, kListBox1);
    for (const char* line : kVariableLines) ListBox1->Add(line);

    OK = std::make_unique<Button>(self, "&OK", 322, 413, 75, 25, kOK, true);
    Cancel = std::make_unique<Button>(self, "Cancel", 410, 413, 75, 25, kCancel);
    OK->OnClick = [this] { SetModalResult(ModalResult::Ok); };
    Cancel->OnClick = [this] { SetModalResult(ModalResult::Cancel); };
}

// The window is destroyed in the body, while the control objects still exist; members are released
// only after it.
TOptions::~TOptions() { DestroyHandle(); }

}  // namespace qv::print
