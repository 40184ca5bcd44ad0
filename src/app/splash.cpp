#include "app/splash.h"

#include "win/application.h"
#include "win/module.h"

namespace qv::app {

namespace {
constexpr const char* kVersionLine = "Version 1.0";
constexpr const char* kProductLine = "Quorvale - a viewer for HTML, text, pictures, sound and more";
}  // namespace

qv::win::Picture ProgramIcon(int size) {
    HICON icon = static_cast<HICON>(
        ::LoadImageA(qv::win::ModuleInstance(), MAKEINTRESOURCEA(1), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
    if (!icon) return {};
    return qv::win::Picture::FromIcon(qv::win::OwnedIcon(icon), size, size);
}

// Single border, a caption, no system buttons, on top of everything, centred.
TfrmSplash::TfrmSplash() {
    const int w = 420, h = 200;
    int x = (::GetSystemMetrics(SM_CXSCREEN) - w) / 2, y = (::GetSystemMetrics(SM_CYSCREEN) - h) / 2;
    CreateTopLevel("Quorvale", x, y, w, h, WS_POPUP | WS_CAPTION | WS_BORDER, WS_EX_TOPMOST | WS_EX_TOOLWINDOW,
                   nullptr, "TfrmSplash");
    HWND self = Handle();
    picture_ = std::make_unique<qv::win::ImageControl>(self, 16, 16, 48, 48);
    picture_->SetPicture(ProgramIcon(48));
    progress_ = std::make_unique<qv::win::ProgressBar>(self, 16, 120, 150, 16);
    productPicture_ = std::make_unique<qv::win::ImageControl>(self, 190, 16, 32, 32);
    productPicture_->SetPicture(ProgramIcon(32));
    product_ = std::make_unique<qv::win::Label>(self, kProductLine, 190, 56, 210, 36);
    version_ = std::make_unique<qv::win::Label>(self, kVersionLine, 190, 96, 210, 18);
    ok_ = std::make_unique<qv::win::Button>(self, "OK", 230, 130, 75, 25, IDOK, true);
    cancel_ = std::make_unique<qv::win::Button>(self, "Cancel", 315, 130, 75, 25, IDCANCEL);
    ok_->OnClick = [this] { SetVisible(false); };
    cancel_->OnClick = [] { qv::win::Application::Instance().Terminate(); };
}

TfrmSplash::~TfrmSplash() { DestroyHandle(); }

void TfrmSplash::SetProgress(int percent) { progress_->SetPosition(percent); }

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
