#include "app/splash.h"

#include <algorithm>

#include "win/application.h"
#include "win/handle.h"
#include "win/module.h"

namespace qv::app {

namespace {
constexpr const char* kVersionLine = "Version 1.0";
constexpr const char* kProductLine = "Quorvale - a viewer for HTML, text, pictures, sound and more";
}  // namespace

namespace {

qv::win::OwnedIcon LoadProgramIcon(int size) {
    return qv::win::OwnedIcon(static_cast<HICON>(
        ::LoadImageA(qv::win::ModuleInstance(), MAKEINTRESOURCEA(1), IMAGE_ICON, size, size, LR_DEFAULTCOLOR)));
}

// Where the splash draws its parts (client coordinates).
constexpr RECT kPictureRect{16, 16, 64, 64};
constexpr RECT kProgressRect{16, 120, 166, 136};
constexpr RECT kProductPictureRect{190, 16, 222, 48};
constexpr RECT kProductRect{190, 56, 400, 92};
constexpr RECT kVersionRect{190, 96, 400, 114};

}  // namespace

qv::win::Picture ProgramIcon(int size) {
    qv::win::OwnedIcon icon = LoadProgramIcon(size);
    if (!icon) return {};
    return qv::win::Picture::FromIcon(std::move(icon), size, size);
}

// Single border, a caption, no system buttons, on top of everything, centred.
TfrmSplash::TfrmSplash() : picture_(LoadProgramIcon(48)), productPicture_(LoadProgramIcon(32)) {
    const int w = 420, h = 200;
    int x = (::GetSystemMetrics(SM_CXSCREEN) - w) / 2, y = (::GetSystemMetrics(SM_CYSCREEN) - h) / 2;
    CreateTopLevel("Quorvale", x, y, w, h, WS_POPUP | WS_CAPTION | WS_BORDER, WS_EX_TOPMOST | WS_EX_TOOLWINDOW,
                   nullptr, "TfrmSplash");
    HWND self = Handle();
    ok_ = std::make_unique<qv::win::Button>(self, "OK", 230, 130, 75, 25, IDOK, true);
    cancel_ = std::make_unique<qv::win::Button>(self, "Cancel", 315, 130, 75, 25, IDCANCEL);
    ok_->OnClick = [this] { SetVisible(false); };
    cancel_->OnClick = [] { qv::win::Application::Instance().Terminate(); };
}

TfrmSplash::~TfrmSplash() { DestroyHandle(); }

void TfrmSplash::SetProgress(int percent) {
    percent = std::clamp(percent, 0, 100);
    if (percent == progress_) return;
    progress_ = percent;
    ::InvalidateRect(Handle(), &kProgressRect, FALSE);
}

// The pictures, the two lines in the GUI font (the product line wraps), and a framed
// progress bar filled from the left in the highlight colour.
void TfrmSplash::Paint(HDC dc) const {
    if (picture_)
        ::DrawIconEx(dc, kPictureRect.left, kPictureRect.top, picture_.get(), 48, 48, 0, nullptr, DI_NORMAL);
    if (productPicture_)
        ::DrawIconEx(dc, kProductPictureRect.left, kProductPictureRect.top, productPicture_.get(), 32, 32, 0, nullptr,
                     DI_NORMAL);
    {
        qv::win::SelectedObject font(dc, ::GetStockObject(DEFAULT_GUI_FONT));
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
        RECT r = kProductRect;
        ::DrawTextA(dc, kProductLine, -1, &r, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
        r = kVersionRect;
        ::DrawTextA(dc, kVersionLine, -1, &r, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
    }
    RECT bar = kProgressRect;
    ::FrameRect(dc, &bar, ::GetSysColorBrush(COLOR_BTNSHADOW));
    ::InflateRect(&bar, -1, -1);
    ::FillRect(dc, &bar, ::GetSysColorBrush(COLOR_WINDOW));
    bar.right = bar.left + (bar.right - bar.left) * progress_ / 100;
    if (bar.right > bar.left) ::FillRect(dc, &bar, ::GetSysColorBrush(COLOR_HIGHLIGHT));
}

LRESULT TfrmSplash::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        qv::win::PaintDC paint(Handle());
        Paint(paint.get());
        return 0;
    }
    return Form::HandleMessage(message, wParam, lParam);
}

TfrmAbout::TfrmAbout(HWND owner) {
    const int w = 360, h = 190;
    RECT r{};
    ::GetWindowRect(owner, &r);
    int x = r.left + ((r.right - r.left) - w) / 2, y = r.top + ((r.bottom - r.top) - h) / 2;
    CreateTopLevel("About Quorvale", x, y, w, h, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_BORDER, WS_EX_DLGMODALFRAME,
                   owner, "TfrmAbout");
    HWND self = Handle();
    picture_ = std::make_unique<qv::win::ImageControl>(self, 16, 16, 48, 48);
    picture_->SetPicture(ProgramIcon(48));
    product_ = std::make_unique<qv::win::Label>(self, "Quorvale", 80, 16, 250, 18);
    product_->SetBold(15);
    version_ = std::make_unique<qv::win::Label>(self, kVersionLine, 80, 40, 250, 18);
    note_ = std::make_unique<qv::win::Label>(self, kProductLine, 80, 62, 250, 36);
    ok_ = std::make_unique<qv::win::Button>(self, "OK", 140, 115, 75, 25, IDOK, true);
    ok_->OnClick = [this] { SetModalResult(qv::win::ModalResult::Ok); };
}

TfrmAbout::~TfrmAbout() { DestroyHandle(); }

}  // namespace qv::app
