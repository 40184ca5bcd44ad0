#include "print/preview_window.h"

#include "base/errors.h"
#include "base/muldiv.h"
#include "base/scope_exit.h"
#include "base/wheel.h"
#include "print/core/booklet.h"
#include "print/core/page_selection.h"
#include "print/page_files.h"
#include "win/application.h"
#include "win/dialogs.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <initializer_list>
#include <utility>

namespace qv::print {

namespace {
constexpr COLORREF kSilver = RGB(192, 192, 192);
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr int kScrollStep = 100;
constexpr int kSheetTop = 20;
constexpr int kBarHeight = 33;
}  // namespace

// A sheet: the page picture inside a silver margin of a tenth of the sheet's width. The
// page is read from its file at every paint.
class SheetWindow final : public qv::win::Window {
public:
    SheetWindow(HWND parent, int id, const RenderedPages& pages, const HeaderFooterSource& headers,
                std::function<void(bool left)> onMouse)
        : pages_(pages), headers_(headers), onMouse_(std::move(onMouse)) {
        CreateOwn("QuorvaleSheet", WS_CHILD | WS_VISIBLE | WS_BORDER, 0, parent, "", 0, 0, 10, 10, id, CS_DBLCLKS,
                  nullptr);
    }
    ~SheetWindow() override { DestroyHandle(); }

    void ShowPage(int page) {
        page_ = page;
        Invalidate();
    }
    int ShownPage() const noexcept { return page_; }

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
            case WM_ERASEBKGND: return 1;
            case WM_PAINT: {
                qv::win::PaintDC paint(Handle());
                Draw(paint.get());
                return 0;
            }
            case WM_PRINTCLIENT: Draw(reinterpret_cast<HDC>(wParam)); return 0;
            case WM_LBUTTONDOWN:
            case WM_RBUTTONDOWN:
                if (onMouse_) onMouse_(message == WM_LBUTTONDOWN);
                return 0;
            default: return Window::HandleMessage(message, wParam, lParam);
        }
    }

private:
    void Draw(HDC dc) {
        RECT client{0, 0, ClientWidth(), ClientHeight()};
        qv::win::OwnedBrush silver(::CreateSolidBrush(kSilver));
        ::FillRect(dc, &client, silver.get());
        auto picture = page_ > 0 ? LoadPageFile(pages_, page_) : nullptr;
        if (!HasPicture(picture.get())) return;
        const int border = SheetBorder(client.right);
        const RECT inner{border, border, client.right - border, client.bottom - border};
        if (inner.right <= inner.left || inner.bottom <= inner.top) return;
        {
            qv::win::SavedDC saved(dc);
            ::PlayEnhMetaFile(dc, picture->handle(), &inner);
        }
        // The printed font is 9 points beside a page of the picture's size: on the sheet it
        // shrinks and grows with the page.
        const int font = qv::MulDiv(HeaderFontHeight(dc), inner.right - inner.left, picture->frameSize().width);
        DrawHeadersFooters(dc, PrintRect{inner.left, inner.top, inner.right, inner.bottom}, headers_, page_,
                           pages_.count, picture->description(), font);
    }

    const RenderedPages& pages_;
    const HeaderFooterSource& headers_;
    std::function<void(bool)> onMouse_;
    int page_ = 0;
};

// A grey box that scrolls the sheets; its scroll bars always show, so its client size
// does not change with the zoom.
class PreviewScrollBox final : public qv::win::Window {
public:
    PreviewScrollBox(HWND parent, int id, std::function<void(bool left)> onMouse) : onMouse_(std::move(onMouse)) {
        CreateOwn("QuorvaleScrollBox", WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | WS_CLIPCHILDREN, 0, parent,
                  "", 0, 0, 100, 100, id, CS_DBLCLKS, nullptr);
    }
    ~PreviewScrollBox() override { DestroyHandle(); }

    // The extent of what the box holds; children are placed at content positions.
    void SetContent(int width, int height, std::function<void()> place) {
        content_ = {width, height};
        place_ = std::move(place);
        UpdateBars();
        if (place_) place_();
    }
    POINT Offset() const noexcept { return offset_; }

    void Wheel(int delta) {
        UINT lines = 3;
        if (!::SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0)) lines = 3;
        // A line of the wheel is a line of the box's arrows.
        const qv::WheelScroll step = qv::WheelScrollDistance(delta, wheelPending_, lines, kScrollStep,
                                                             ClientHeight());
        wheelPending_ = step.Pending;
        if (step.Distance == 0) return;
        offset_.y += step.Distance;
        UpdateBars();
        if (place_) place_();
        Invalidate();
    }

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
            case WM_ERASEBKGND: {
                RECT client{0, 0, ClientWidth(), ClientHeight()};
                qv::win::OwnedBrush grey(::CreateSolidBrush(kGrey));
                ::FillRect(reinterpret_cast<HDC>(wParam), &client, grey.get());
                return 1;
            }
            case WM_HSCROLL: Scroll(SB_HORZ, LOWORD(wParam)); return 0;
            case WM_VSCROLL: Scroll(SB_VERT, LOWORD(wParam)); return 0;
            case WM_LBUTTONDOWN:
            case WM_RBUTTONDOWN:
                if (onMouse_) onMouse_(message == WM_LBUTTONDOWN);
                return 0;
            default: return Window::HandleMessage(message, wParam, lParam);
        }
    }

private:
    void UpdateBars() {
        auto bar = [this](int which, int extent, int page, LONG& offset) {
            offset = std::clamp<LONG>(offset, 0, std::max(0, extent - page));
            SCROLLINFO info{};
            info.cbSize = sizeof info;
            info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
            info.nMax = std::max(extent - 1, 0);
            info.nPage = static_cast<UINT>(std::max(page, 0));
            info.nPos = offset;
            ::SetScrollInfo(Handle(), which, &info, TRUE);
        };
        bar(SB_HORZ, content_.cx, ClientWidth(), offset_.x);
        bar(SB_VERT, content_.cy, ClientHeight(), offset_.y);
    }

    void Scroll(int which, WORD code) {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_ALL;
        ::GetScrollInfo(Handle(), which, &info);
        int pos = info.nPos;
        switch (code) {
            case SB_LINEUP: pos -= kScrollStep; break;
            case SB_LINEDOWN: pos += kScrollStep; break;
            case SB_PAGEUP: pos -= static_cast<int>(info.nPage); break;
            case SB_PAGEDOWN: pos += static_cast<int>(info.nPage); break;
            case SB_THUMBTRACK:
            case SB_THUMBPOSITION: pos = info.nTrackPos; break;
            case SB_TOP: pos = 0; break;
            case SB_BOTTOM: pos = info.nMax; break;
            default: return;
        }
        (which == SB_HORZ ? offset_.x : offset_.y) = pos;
        UpdateBars();
        if (place_) place_();
        Invalidate();
    }

    std::function<void(bool)> onMouse_;
    std::function<void()> place_;
    SIZE content_{0, 0};
    POINT offset_{0, 0};
    int wheelPending_ = 0;
};

std::unique_ptr<TfrmDraw> TfrmDraw::Create(HWND owner, const RenderedPages& pages, PreviewSettings settings,
                                           bool quiet) {
    auto first = LoadPageFile(pages, 1);
    if (!HasPicture(first.get())) {
        if (!quiet) {
            qv::win::ShowMessageBox(owner, kNoPagesMessage, qv::win::Application::Instance().Title(),
                                    MB_OK | MB_ICONINFORMATION);
        }
        return nullptr;
    }
    const SIZE size{first->frameSize().width, first->frameSize().height};
    return std::make_unique<TfrmDraw>(Key(), owner, pages, std::move(settings), size, first->creator(),
                                      first->description());
}

TfrmDraw::TfrmDraw(Key, HWND owner, const RenderedPages& pages, PreviewSettings settings, SIZE pageSize,
                   std::string creator, std::string documentName)
    : pages_(pages),
      settings_(std::move(settings)),
      pageSize_(pageSize),
      documentName_(std::move(documentName)),
      booklet_(settings_.printStyle == "Booklet") {
    // The header and footer texts are in the section named for the program that wrote the pages.
    if (settings_.headers.section.empty()) settings_.headers.section = creator.empty() ? "Quorvale" : creator;
    CreateTopLevel(creator + " - " + documentName_, CW_USEDEFAULT, CW_USEDEFAULT, 635, 480,
                   WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, owner, kClassName);
    SetKeyPreview(true);
    OnKeyDown = [this](WORD& key, unsigned) { FormKeyDown(key); };
    CreateToolBar();
    auto mouse = [this](bool left) { Mouse(left); };
    ScrollBox1 = std::make_unique<PreviewScrollBox>(Handle(), kScrollBox1, mouse);
    Panel1 = std::make_unique<SheetWindow>(ScrollBox1->Handle(), kPanel1, pages_, settings_.headers, mouse);
    Panel2 = std::make_unique<SheetWindow>(ScrollBox1->Handle(), kPanel2, pages_, settings_.headers, mouse);
    if (booklet_) {
        // Front and back of each sheet in turn, as the stack lies once both passes printed.
        const BookletPlan plan = PlanBooklet(pages_.count);
        for (std::size_t i = 0; i < plan.firstPass.size(); ++i) {
            sides_.push_back(plan.firstPass[i]);
            if (i < plan.secondPass.size()) sides_.push_back(plan.secondPass[i]);
        }
    }
    CreatePageBar();
    OnResize = [this] { FormResize(); };
    // Normal shows one page at a time; a booklet sheet holds two side by side.
    onePage_ = !booklet_;
    ToolBar1->SetButtonEnabled(kOnePage, true);
    ::SendMessageA(ToolBar1->Handle(), TB_CHECKBUTTON, kOnePage, MAKELONG(onePage_, 0));
    ToolBar1->SetButtonEnabled(kSheetSides, booklet_);
    FormResize();
    OnePageClick();
}

// The page box loses the focus while the windows go: nothing is left to show then.
TfrmDraw::~TfrmDraw() {
    PageNo->OnExit = nullptr;
    DestroyHandle();
}

void TfrmDraw::CreateToolBar() {
    using namespace qv::win;
    CoolBar1 = std::make_unique<CoolBar>(Handle(), kCoolBar1);
    ToolBar1 = std::make_unique<ToolBar>(Handle(), kToolBar1);
    ToolBar1->AddButton(kAdditional, STD_PRINT, "Print", [this] { AdditionalClick(); });
    ToolBar1->AddSeparator();
    ToolBar1->AddButton(
        kZoomIn, -1, "Zoom In", [this] { ZoomInClick(); }, "+");
    ToolBar1->AddButton(
        kZoomOut, -1, "Zoom Out", [this] { ZoomOutClick(); }, "-");
    const int x = ToolBar1->AddPlaceholder(111);
    PrintPreview = std::make_unique<ComboBox>(ToolBar1->Handle(), x + 2, 1, 107, 240, kPrintPreview,
                                              ComboBox::Kind::DropDownList);
    for (const char* text : kZoomTexts) PrintPreview->Add(text);
    PrintPreview->SetItemIndex(kZoomWholePage);
    PrintPreview->OnSelect = [this] { Arrange(); };
    ToolBar1->AddButton(
        kPageWidthButton, -1, "Page Width", [this] { SelectZoom(kZoomPageWidth); }, "Width");
    ToolBar1->AddButton(
        kWholePageButton, -1, "Page Height", [this] { SelectZoom(kZoomWholePage); }, "Page");
    ToolBar1->AddButton(
        kOnePage, -1, "Show 1 or 2 pages",
        [this] {
            onePage_ = !onePage_;
            ::SendMessageA(ToolBar1->Handle(), TB_CHECKBUTTON, kOnePage, MAKELONG(onePage_, 0));
            OnePageClick();
        },
        "1 | 2");
    ToolBar1->AddButton(
        kSheetSides, -1, "Show the sheet sides as they print", [this] { SheetSidesClick(); }, "As printed");
    ToolBar1->AddSeparator();
    ToolBar1->AddButton(
        kCloseButton, -1, "Close View", [this] { SetModalResult(ModalResult::Cancel); }, "&Close");
    CoolBar1->AddBand(*ToolBar1, "", 300, 27, 2000);
}

void TfrmDraw::CreatePageBar() {
    using namespace qv::win;
    Panel3 = std::make_unique<Panel>(Handle(), 0, 0, 100, kBarHeight, kPanel3);
    HWND bar = Panel3->Handle();
    Page = std::make_unique<Label>(bar, "Page", 8, 9, 34, 16);
    PageNo = std::make_unique<Edit>(bar, "1", 44, 6, 50, 21, kPageNo);
    Label2 = std::make_unique<Label>(bar, "of", 100, 9, 16, 16);
    PageTot = std::make_unique<Edit>(bar, "", 120, 6, 50, 21, kPageTot, Edit::ReadOnly);
    PrevPage = std::make_unique<Button>(bar, "<", 180, 5, 25, 23, kPrevPage);
    NextPage = std::make_unique<Button>(bar, ">", 208, 5, 25, 23, kNextPage);
    PageNo->OnExit = [this] { GoToTypedPage(); };
    PrevPage->OnClick = [this] { PrevPageClick(); };
    NextPage->OnClick = [this] { NextPageClick(); };
}

int TfrmDraw::ZoomIndex() const { return PrintPreview->ItemIndex(); }

int TfrmDraw::LeftSheetPage() const { return Panel1->ShownPage(); }
int TfrmDraw::RightSheetPage() const { return Panel2->ShownPage(); }
// The sheet's own state: the form itself may not be on the screen.
bool TfrmDraw::RightSheetVisible() const { return (::GetWindowLongA(Panel2->Handle(), GWL_STYLE) & WS_VISIBLE) != 0; }

void TfrmDraw::FormResize() {
    const int w = ClientWidth(), h = ClientHeight();
    const int top = kBarHeight;
    CoolBar1->SetBounds(0, 0, w, top);
    Panel3->SetBounds(0, std::max(top, h - kBarHeight), w, kBarHeight);
    ScrollBox1->SetBounds(0, top, w, std::max(0, h - 2 * kBarHeight));
    Arrange();
}

void TfrmDraw::Arrange() {
    sheets_ = ArrangeSheets(ZoomIndex(), onePage_, pageSize_.cx, pageSize_.cy, ScrollBox1->ClientWidth(),
                            ScrollBox1->ClientHeight(), sheets_);
    const SheetBox& l = sheets_.left;
    const SheetBox& r = sheets_.right;
    const int right = onePage_ ? l.left + l.width : r.left + r.width;
    ScrollBox1->SetContent(right + kSheetTop, l.height + 2 * kSheetTop, [this] {
        const POINT o = ScrollBox1->Offset();
        Panel1->SetBounds(sheets_.left.left - o.x, kSheetTop - o.y, sheets_.left.width, sheets_.left.height);
        Panel2->SetBounds(sheets_.right.left - o.x, kSheetTop - o.y, sheets_.right.width, sheets_.right.height);
    });
}

void TfrmDraw::SheetSidesClick() {
    if (!booklet_) return;
    sheetSides_ = !sheetSides_;
    ::SendMessageA(ToolBar1->Handle(), TB_CHECKBUTTON, kSheetSides, MAKELONG(sheetSides_, 0));
    OnePageClick();
}

void TfrmDraw::OnePageClick() {
    // The other view opens where this one was: the side holding the page, the side's first
    // page (in two-page mode the pair that holds it).
    const bool sides = SheetSideView();
    if (sides && !shownAsSides_) {
        for (std::size_t i = 0; i < sides_.size(); ++i) {
            if (sides_[i].left == currentPage_ || sides_[i].right == currentPage_) currentSide_ = static_cast<int>(i);
        }
    } else if (!sides && shownAsSides_ && !sides_.empty()) {
        const SheetSide& side = sides_[currentSide_];
        currentPage_ = side.left > 0 ? side.left : std::max(side.right, 1);
        if (!onePage_) currentPage_ -= (currentPage_ - 1) % 2;
    }
    shownAsSides_ = sides;
    Panel2->SetVisible(!onePage_);
    Arrange();
    ShowCurrentPage();
}

void TfrmDraw::SelectZoom(int index) {
    PrintPreview->SetItemIndex(index);
    Arrange();
}

void TfrmDraw::ZoomInClick() { SelectZoom(qv::print::ZoomInIndex(ZoomIndex())); }
void TfrmDraw::ZoomOutClick() { SelectZoom(qv::print::ZoomOutIndex(ZoomIndex())); }

void TfrmDraw::PrevPageClick() {
    if (SheetSideView()) {
        currentSide_ = std::max(currentSide_ - 1, 0);
    } else {
        currentPage_ = PreviousPage(currentPage_, onePage_);
    }
    ShowCurrentPage();
}

void TfrmDraw::NextPageClick() {
    if (SheetSideView()) {
        currentSide_ = std::min(currentSide_ + 1, SideCount() - 1);
    } else {
        currentPage_ = qv::print::NextPage(currentPage_, onePage_, pages_.count);
    }
    ShowCurrentPage();
}

int TfrmDraw::SideCount() const noexcept { return static_cast<int>(sides_.size()); }

// A number typed into the page box, signed or not, with blanks around it; anything else is
// not a page. Numbers too long for an int count as the largest.
std::optional<long long> TfrmDraw::TypedNumber(const std::string& text) {
    std::size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return std::nullopt;
    const std::size_t end = text.find_last_not_of(" \t") + 1;
    bool negative = false;
    if (text[begin] == '-' || text[begin] == '+') negative = text[begin++] == '-';
    if (begin == end) return std::nullopt;
    long long value = 0;
    for (std::size_t i = begin; i < end; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
        value = std::min<long long>(value * 10 + (text[i] - '0'), INT_MAX);
    }
    return negative ? -value : value;
}

void TfrmDraw::GoToTypedPage() {
    const std::optional<long long> typed = TypedNumber(PageNo->Text());
    if (typed) {
        const int last = SheetSideView() ? std::max(SideCount(), 1) : pages_.count;
        const int shown = static_cast<int>(std::clamp<long long>(*typed, 1, last));
        if (SheetSideView()) {
            currentSide_ = shown - 1;
        } else {
            currentPage_ = shown;
        }
    }
    ShowCurrentPage();
}

// The left sheet is painted at once, before the right one is even asked for: a page that
// is slow to play shows first where the eye is. No other message runs meanwhile, so nothing
// sees the two sheets out of step.
void TfrmDraw::ShowCurrentPage() {
    if (SheetSideView() && !sides_.empty()) {
        const SheetSide& side = sides_[currentSide_];
        Panel1->ShowPage(side.left);
        ::UpdateWindow(Panel1->Handle());
        Panel2->ShowPage(side.right);
        PageNo->SetText(std::to_string(currentSide_ + 1));
        PageTot->SetText(std::to_string(SideCount()));
        return;
    }
    Panel1->ShowPage(currentPage_);
    ::UpdateWindow(Panel1->Handle());
    Panel2->ShowPage(currentPage_ + 1 <= pages_.count ? currentPage_ + 1 : 0);
    PageNo->SetText(std::to_string(currentPage_));
    PageTot->SetText(std::to_string(pages_.count));
}

void TfrmDraw::FormKeyDown(WORD& key) {
    if (key == VK_PRIOR) {
        PrevPageClick();
        key = 0;
    } else if (key == VK_NEXT) {
        NextPageClick();
        key = 0;
    } else if (key == VK_ESCAPE) {
        SetModalResult(qv::win::ModalResult::Cancel);
        key = 0;
    } else if (key == VK_RETURN && ::GetFocus() == PageNo->Handle()) {
        GoToTypedPage();
        key = 0;
    }
}

void TfrmDraw::Mouse(bool left) {
    if (left) {
        ZoomInClick();
    } else {
        ZoomOutClick();
    }
}

LRESULT TfrmDraw::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) {
        Mouse(message == WM_LBUTTONDOWN);
        return 0;
    }
    // The sheets, the box and the page bar leave the wheel to their parents: it ends here.
    if (message == WM_MOUSEWHEEL) {
        const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
        if (GET_KEYSTATE_WPARAM(wParam) & MK_CONTROL) {
            // Turned away from the user the pages grow, as a view's text does.
            zoomPending_ += delta;
            for (; zoomPending_ >= qv::kWheelDelta; zoomPending_ -= qv::kWheelDelta) ZoomOutClick();
            for (; zoomPending_ <= -qv::kWheelDelta; zoomPending_ += qv::kWheelDelta) ZoomInClick();
        } else {
            ScrollBox1->Wheel(delta);
        }
        return 0;
    }
    return Form::HandleMessage(message, wParam, lParam);
}

void TfrmDraw::Preview() {
    ::ShowWindow(Handle(), SW_SHOWMAXIMIZED);
    FormResize();
    ShowCurrentPage();
    ShowModal();
}

void TfrmDraw::Say(const std::string& message) {
    if (ShowMessage) {
        ShowMessage(message);
    } else {
        qv::win::ShowMessageBox(Handle(), message, qv::win::Application::Instance().Title(), MB_OK | MB_ICONWARNING);
    }
}

PrintOutcome TfrmDraw::RunJob(const std::vector<int>& pages, bool unattended) {
    if (!settings_.printer) return PrintOutcome::Failed;
    PrintJob job(*settings_.printer, pages_, settings_.headers, Handle(), unattended);
    job.ShowMessage = [this](const std::string& message) { Say(message); };
    if (OnJob) OnJob(job);
    return booklet_ ? job.PrintBooklet() : job.PrintNormal(pages);
}

PrintOutcome TfrmDraw::PrintAll(bool unattended) {
    std::vector<int> all;
    for (int page = 1; page <= pages_.count; ++page) all.push_back(page);
    const PrintOutcome outcome = RunJob(all, unattended);
    if (outcome == PrintOutcome::Printed) printedAny_ = true;
    return outcome;
}

void TfrmDraw::AdditionalClick() {
    // Messages run while a job spools: a second press then finds this one printing.
    if (printing_) return;
    printing_ = true;
    qv::ScopeExit idle([this] { printing_ = false; });
    TAddition dialog(Handle());
    // A booklet is always printed whole: only the copies count can be chosen.
    if (booklet_) {
        for (qv::win::Window* w : std::initializer_list<qv::win::Window*>{
                 dialog.All.get(), dialog.Current.get(), dialog.Range.get(), dialog.Edit1.get(),
                 dialog.ComboBox1.get(), dialog.Label1.get(), dialog.Label2.get(), dialog.Label3.get()})
            w->SetEnabled(false);
    }
    for (;;) {
        const auto answer = ShowOptions ? ShowOptions(dialog) : dialog.ShowModal();
        if (answer != qv::win::ModalResult::Ok) return;
        PrintOptions options = dialog.Options(currentPage_);
        if (booklet_) options = PrintOptions{PageScope::AllPages, "", PageParity::All, options.copiesText, 1};
        PageSelection selection;
        try {
            selection = SelectPages(options, pages_.count);
        } catch (const qv::EConvertError& e) {
            Say(e.what());
            continue;
        }
        if (selection.outcome == SelectionOutcome::AskAgain) continue;
        if (selection.outcome == SelectionOutcome::NothingSelected) {
            Say(kNothingSelectedMessage);
            continue;
        }
        for (int copy = 0; copy < selection.copies; ++copy) {
            const PrintOutcome outcome = RunJob(selection.pages, false);
            if (outcome == PrintOutcome::Printed) printedAny_ = true;
            if (outcome != PrintOutcome::Printed) break;  // an abort or a fault ends the copies too
        }
    }
}

}  // namespace qv::print
