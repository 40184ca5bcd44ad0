/*
 * Builds and draws two windows, the start-up splash and the about box, which share the icon
 * loader, the text lines and the scaling of a layout given at 96 pixels per inch. The splash
 * paints itself from its state: SetProgress stores a percentage and invalidates the bar, and the
 * next WM_PAINT draws it. The about box leaves its drawing to child controls. In both, the
 * top-level window has to come first, because the children are made with its handle.
 */
#include "app/splash.h"

#include <algorithm>

#include "app/monitors.h"
#include "win/application.h"
#include "win/handle.h"
#include "win/module.h"

namespace qv::app {

namespace {
constexpr const char* kVersionLine = "Version 1.0";
constexpr const char* kProductLine = "Quorvale - a viewer for HTML, text, pictures, sound and more";
}  // namespace

namespace {

// Without LR_SHARED the loaded icon belongs to the caller, so an owner takes it at once; a failed
// load leaves that owner empty.
qv::win::OwnedIcon LoadProgramIcon(int size) {
    return qv::win::OwnedIcon(static_cast<HICON>(
        ::LoadImageA(qv::win::ModuleInstance(), MAKEINTRESOURCEA(1), IMAGE_ICON, size, size, LR_DEFAULTCOLOR)));
}

// Where the splash draws its parts (client coordinates at 96 pixels per inch; Scaled).
constexpr RECT kPictureRect{16, 16, 64, 64};
constexpr RECT kProgressRect{16, 120, 166, 136};
constexpr RECT kProductPictureRect{190, 16, 222, 48};
constexpr RECT kProductRect{190, 56, 400, 92};
constexpr RECT kVersionRect{190, 96, 400, 114};

// Edges are scaled, not widths, so rectangles that share an edge, as the product and version lines
// do at 190, still line up after rounding.
RECT ScaledRect(const RECT& r) {
    return {qv::app::Scaled(r.left), qv::app::Scaled(r.top), qv::app::Scaled(r.right), qv::app::Scaled(r.bottom)};
}

}  // namespace

qv::win::Picture ProgramIcon(int size) {
    qv::win::OwnedIcon icon = LoadProgramIcon(size);
    // A missing icon gives an empty picture instead of an error.
    if (!icon) return {};
    return qv::win::Picture::FromIcon(std::move(icon), size, size);
}

// Single border, a caption, no system buttons, on top of everything, centred.
TfrmSplash::TfrmSplash() : picture_(LoadProgramIcon(Scaled(48))), productPicture_(LoadProgramIcon(Scaled(32))) {
    const int w = Scaled(420), h = Scaled(200);
    // These metrics measure the primary monitor. At 1920 by 1080 and 96 pixels per inch the corner
    // falls at (750, 440).
    int x = (::GetSystemMetrics(SM_CXSCREEN) - w) / 2, y = (::GetSystemMetrics(SM_CYSCREEN) - h) / 2;
    CreateTopLevel("Quorvale", x, y, w, h, WS_POPUP | WS_CAPTION | WS_BORDER, WS_EX_TOPMOST | WS_EX_TOOLWINDOW,
                   nullptr, "TfrmSplash");
    HWND self = Handle();
    ok_ = std::make_unique<qv::win::Button>(self, "OK", Scaled(230), Scaled(130), Scaled(75), Scaled(25), IDOK, true);
    cancel_ = std::make_unique<qv::win::Button>(self, "Cancel", Scaled(315), Scaled(130), Scaled(75), Scaled(25),
                                                IDCANCEL);
    // OK only hides the window and the object lives on, while Cancel asks the whole application to
    // end.
    ok_->OnClick = [this] { SetVisible(false); };
    cancel_->OnClick = [] { qv::win::Application::Instance().Terminate(); };
}

// The window goes while the object is still whole: once the base destructor runs, virtual calls no
// longer reach this class and its members are gone.
TfrmSplash::~TfrmSplash() { DestroyHandle(); }

void TfrmSplash::SetProgress(int percent) {
    percent = std::clamp(percent, 0, 100);
    // A repeated value asks for no repaint.
    if (percent == progress_) return;
    progress_ = percent;
    // Only the bar is invalidated, and without erasing, since Paint covers all of its area again.
    // The new value shows when the next WM_PAINT is handled.
    const RECT bar = ScaledRect(kProgressRect);
    ::InvalidateRect(Handle(), &bar, FALSE);
}

// The pictures, the two lines in the GUI font (the product line wraps), and a framed
// progress bar filled from the left in the highlight colour.
void TfrmSplash::Paint(HDC dc) const {
    const RECT picture = ScaledRect(kPictureRect), productPicture = ScaledRect(kProductPictureRect);
    // Either icon may have failed to load; its place then stays blank.
    if (picture_)
        ::DrawIconEx(dc, picture.left, picture.top, picture_.get(), picture.right - picture.left,
                     picture.bottom - picture.top, 0, nullptr, DI_NORMAL);
    if (productPicture_)
        ::DrawIconEx(dc, productPicture.left, productPicture.top, productPicture_.get(),
                     productPicture.right - productPicture.left, productPicture.bottom - productPicture.top, 0,
                     nullptr, DI_NORMAL);
    {
        qv::win::SelectedObject font(dc, qv::win::ControlFont());
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
        RECT r = ScaledRect(kProductRect);
        ::DrawTextA(dc, kProductLine, -1, &r, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
        r = ScaledRect(kVersionRect);
        ::DrawTextA(dc, kVersionLine, -1, &r, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
    }
    RECT bar = ScaledRect(kProgressRect);
    ::FrameRect(dc, &bar, ::GetSysColorBrush(COLOR_BTNSHADOW));
    ::InflateRect(&bar, -1, -1);
    ::FillRect(dc, &bar, ::GetSysColorBrush(COLOR_WINDOW));
    // The share is taken of the width inside the frame: at 96 pixels per inch the bar is 150 wide
    // and 148 inside, so 50 percent fills 74. Multiplying first keeps the integer division from
    // dropping the fraction too early.
    bar.right = bar.left + (bar.right - bar.left) * progress_ / 100;
    if (bar.right > bar.left) ::FillRect(dc, &bar, ::GetSysColorBrush(COLOR_HIGHLIGHT));
}

LRESULT TfrmSplash::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        qv::win::PaintDC paint(Handle());
        Paint(paint.get());
        return 0;
    }
    // Messages other than WM_PAINT get the form's usual handling.
    return Form::HandleMessage(message, wParam, lParam);
}

TfrmAbout::TfrmAbout(HWND owner) {
    const int w = Scaled(360), h = Scaled(190);
    RECT r{};
    ::GetWindowRect(owner, &r);
    // Centred over the owner: one that spans 100 to 1100 gives x = 100 + (1000 - 360) / 2 = 420 at
    // 96 pixels per inch. A smaller owner makes the offset negative, and the box overhangs it
    // evenly.
    int x = r.left + ((r.right - r.left) - w) / 2, y = r.top + ((r.bottom - r.top) - h) / 2;
    CreateTopLevel("About Quorvale", x, y, w, h, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_BORDER, WS_EX_DLGMODALFRAME,
                   owner, "TfrmAbout");
    HWND self = Handle();
    picture_ = std::make_unique<qv::win::ImageControl>(self, Scaled(16), Scaled(16), Scaled(48), Scaled(48));
    picture_->SetPicture(ProgramIcon(Scaled(48)));
    product_ = std::make_unique<qv::win::Label>(self, "Quorvale", Scaled(80), Scaled(16), Scaled(250), Scaled(18));
    product_->SetBold(Scaled(15));
    version_ = std::make_unique<qv::win::Label>(self, kVersionLine, Scaled(80), Scaled(40), Scaled(250), Scaled(18));
    note_ = std::make_unique<qv::win::Label>(self, kProductLine, Scaled(80), Scaled(62), Scaled(250), Scaled(36));
    ok_ = std::make_unique<qv::win::Button>(self, "OK", Scaled(140), Scaled(115), Scaled(75), Scaled(25), IDOK, true);
    // The answer is given as a modal result, so the box is meant to be run modally, unlike the
    // splash.
    ok_->OnClick = [this] { SetModalResult(qv::win::ModalResult::Ok); };
}

// As with the splash, the window is destroyed before the members that its controls belong to.
TfrmAbout::~TfrmAbout() { DestroyHandle(); }

}  // namespace qv::app
