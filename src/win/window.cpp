#include "win/window.h"

#include <set>
#include <stdexcept>
#include <vector>

#include "base/errors.h"
#include "win/classic_look.h"
#include "win/error_box.h"
#include "win/handle.h"
#include "win/handle_table.h"
#include "win/module.h"

namespace qv::win {

namespace {

// The module's icon (resource 1) for top-level windows, big and small, loaded once and
// shared by their classes. A class given only the big one has the system derive the small
// one from the resource again at each registration (about a millisecond under Wine).
struct ClassIcons {
    HICON big, small;
};

const ClassIcons& ModuleIcons() {
    static const ClassIcons icons{::LoadIconA(ModuleInstance(), MAKEINTRESOURCEA(1)),
                                  static_cast<HICON>(::LoadImageA(ModuleInstance(), MAKEINTRESOURCEA(1), IMAGE_ICON,
                                                                  ::GetSystemMetrics(SM_CXSMICON),
                                                                  ::GetSystemMetrics(SM_CYSMICON), LR_SHARED))};
    return icons;
}

// A class's first window decides whether it gets the icons: a child window shows none.
void RegisterOnce(const char* className, UINT classStyle, HBRUSH background, WNDPROC proc, bool topLevel) {
    static std::set<std::string> registered;
    if (registered.count(className)) return;
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = classStyle;
    wc.lpfnWndProc = proc;
    wc.hInstance = ModuleInstance();
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszClassName = className;
    if (topLevel) {
        wc.hIcon = ModuleIcons().big;
        wc.hIconSm = ModuleIcons().small;
    }
    if (!::RegisterClassExA(&wc) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        throw qv::Exception("Cannot register window class " + std::string(className));
    registered.insert(className);
}

// Marks a window as ours and holds its object. A property survives other code subclassing
// the window after us (an up-down control subclasses its buddy edit, for one). The module
// finds its own windows in its table; the property is for windows of another module of ours.
constexpr const char* kObjectProperty = "QuorvaleWindowObject";

HandleTable<Window>& OwnWindows() { return HandleTable<Window>::Instance(); }

}  // namespace

Window::~Window() { DestroyHandle(); }

void Window::DestroyHandle() noexcept {
    if (!hwnd_) return;
    tearingDown_ = true;
    HWND wnd = hwnd_;
    ::DestroyWindow(wnd);
    OwnWindows().Remove(wnd);  // also when something after us kept WM_NCDESTROY to itself
    hwnd_ = nullptr;
}

Window* Window::FromHandle(HWND wnd) noexcept {
    if (!wnd) return nullptr;
    if (Window* own = OwnWindows().Find(wnd)) return own;
    return static_cast<Window*>(::GetPropA(wnd, kObjectProperty));
}

void Window::CreateOwn(const char* className, DWORD style, DWORD exStyle, HWND parent, const std::string& text, int x,
                       int y, int width, int height, int id, UINT classStyle, HBRUSH background, HMENU menu) {
    RegisterOnce(className, classStyle, background, &ClassProc, (style & WS_CHILD) == 0);
    HMENU menuOrId = (style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)) : menu;
    HWND wnd = ::CreateWindowExA(exStyle, className, text.c_str(), style, x, y, width, height, parent, menuOrId,
                                 ModuleInstance(), this);
    if (!wnd) throw qv::Exception("Cannot create window: " + SystemErrorMessage(::GetLastError()));
}

void Window::CreateControl(const char* systemClass, DWORD style, DWORD exStyle, HWND parent, const std::string& text,
                           int x, int y, int width, int height, int id) {
    HWND wnd = ::CreateWindowExA(exStyle, systemClass, text.c_str(), style, x, y, width, height, parent,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ModuleInstance(), nullptr);
    if (!wnd)
        throw qv::Exception("Cannot create control " + std::string(systemClass) + ": " +
                            SystemErrorMessage(::GetLastError()));
    UseClassicLookWithParts(wnd);
    hwnd_ = wnd;
    OwnWindows().Add(wnd, this);
    ::SetPropA(wnd, kObjectProperty, this);
    original_ =
        reinterpret_cast<WNDPROC>(::SetWindowLongPtrA(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassProc)));
    SetFont(ControlFont());
}

HFONT ControlFont() {
    static const OwnedFont scaled = [] {
        WindowDC screen(nullptr);
        const int dpi = screen.get() ? ::GetDeviceCaps(screen.get(), LOGPIXELSY) : 96;
        if (dpi == 96) return OwnedFont();  // the stock font as it is
        LOGFONTA lf{};
        ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
        lf.lfHeight = -::MulDiv(8, dpi, 72);
        return OwnedFont(::CreateFontIndirectA(&lf));
    }();
    return scaled ? scaled.get() : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}

LRESULT CALLBACK Window::ClassProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        self->hwnd_ = wnd;
        ::SetWindowLongPtrA(wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        OwnWindows().Add(wnd, self);
        ::SetPropA(wnd, kObjectProperty, self);
        // Before the window sets itself up, so that nothing of it is ever drawn themed.
        UseClassicLook(wnd);
    }
    auto* self = reinterpret_cast<Window*>(::GetWindowLongPtrA(wnd, GWLP_USERDATA));
    if (!self) return ::DefWindowProcA(wnd, message, wParam, lParam);
    return Dispatch(self, message, wParam, lParam);
}

LRESULT CALLBACK Window::SubclassProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = FromHandle(wnd);
    if (!self) return ::DefWindowProcA(wnd, message, wParam, lParam);
    return Dispatch(self, message, wParam, lParam);
}

// The boundary: no exception leaves a window procedure.
LRESULT Window::Dispatch(Window* self, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (message == WM_NCDESTROY) {
        WNDPROC original = self->original_;
        HWND wnd = self->hwnd_;
        result = original ? ::CallWindowProcA(original, wnd, message, wParam, lParam)
                          : ::DefWindowProcA(wnd, message, wParam, lParam);
        ::RemovePropA(wnd, kObjectProperty);
        OwnWindows().Remove(wnd);
        if (!original) ::SetWindowLongPtrA(wnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
        return result;
    }
    if (self->tearingDown_) return self->DefaultHandling(message, wParam, lParam);
    bool ran = Guarded([&] { result = self->HandleMessage(message, wParam, lParam); });
    return ran ? result : 0;
}

LRESULT Window::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefaultHandling(message, wParam, lParam);
}

bool Window::ReflectToControl(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
        case WM_COMMAND:
            if (lParam) {
                Window* control = FromHandle(reinterpret_cast<HWND>(lParam));
                if (control && control != this && control->OnCommandNotify(HIWORD(wParam), LOWORD(wParam))) {
                    result = 0;
                    return true;
                }
            }
            return false;
        case WM_NOTIFY: {
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            Window* control = header ? FromHandle(header->hwndFrom) : nullptr;
            return control && control != this && control->OnNotify(*header, result);
        }
        case WM_HSCROLL:
        case WM_VSCROLL:
            if (lParam) {
                Window* control = FromHandle(reinterpret_cast<HWND>(lParam));
                if (control && control != this &&
                    control->OnScrollNotify(message, LOWORD(wParam), static_cast<short>(HIWORD(wParam)))) {
                    result = 0;
                    return true;
                }
            }
            return false;
        default: return false;
    }
}

namespace {

// Whether the window has a frame, caption, menu or scroll bars around its client area.
bool HasNonClientArea(HWND wnd) {
    RECT window{}, client{};
    if (!::GetWindowRect(wnd, &window) || !::GetClientRect(wnd, &client)) return true;
    ::MapWindowPoints(wnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
    return !::EqualRect(&window, &client);
}

}  // namespace

LRESULT Window::DefaultHandling(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!tearingDown_ && ReflectToControl(message, wParam, lParam, result)) return result;
    // Most windows of ours are bare client areas nested in one another (page, form, view,
    // panel), and so are most controls (bars, tab control, combo boxes, scroll bars): there
    // is nothing to draw around them, yet the default painting of that nothing costs up to
    // half a millisecond each under Wine every time they show or move.
    if (message == WM_NCPAINT && !HasNonClientArea(hwnd_)) return 0;
    return original_ ? ::CallWindowProcA(original_, hwnd_, message, wParam, lParam)
                     : ::DefWindowProcA(hwnd_, message, wParam, lParam);
}

void Window::SetBounds(int x, int y, int width, int height) {
    if (hwnd_) ::MoveWindow(hwnd_, x, y, width, height, TRUE);
}

RECT Window::BoundsRect() const {
    RECT r{};
    if (!hwnd_) return r;
    ::GetWindowRect(hwnd_, &r);
    HWND parent = ::GetParent(hwnd_);
    if (parent && (::GetWindowLongA(hwnd_, GWL_STYLE) & WS_CHILD))
        ::MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

RECT Window::ScreenRect() const {
    RECT r{};
    if (hwnd_) ::GetWindowRect(hwnd_, &r);
    return r;
}

int Window::Width() const {
    RECT r = ScreenRect();
    return r.right - r.left;
}
int Window::Height() const {
    RECT r = ScreenRect();
    return r.bottom - r.top;
}
int Window::ClientWidth() const {
    RECT r{};
    if (hwnd_) ::GetClientRect(hwnd_, &r);
    return r.right;
}
int Window::ClientHeight() const {
    RECT r{};
    if (hwnd_) ::GetClientRect(hwnd_, &r);
    return r.bottom;
}
void Window::SetVisible(bool visible) {
    if (hwnd_) ::ShowWindow(hwnd_, visible ? SW_SHOW : SW_HIDE);
}
bool Window::Visible() const { return hwnd_ && ::IsWindowVisible(hwnd_); }
void Window::SetEnabled(bool enabled) {
    if (hwnd_) ::EnableWindow(hwnd_, enabled);
}
bool Window::Enabled() const { return hwnd_ && ::IsWindowEnabled(hwnd_); }
void Window::SetText(const std::string& text) {
    if (hwnd_) ::SetWindowTextA(hwnd_, text.c_str());
}
std::string Window::Text() const {
    if (!hwnd_) return {};
    int n = ::GetWindowTextLengthA(hwnd_);
    std::vector<char> buffer(static_cast<std::size_t>(n) + 2);
    int got = ::GetWindowTextA(hwnd_, buffer.data(), n + 1);
    return std::string(buffer.data(), static_cast<std::size_t>(got > 0 ? got : 0));
}
void Window::SetFont(HFONT font) {
    if (hwnd_) ::SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}
void Window::SetFocus() {
    if (hwnd_) ::SetFocus(hwnd_);
}
void Window::Invalidate() {
    if (hwnd_) ::InvalidateRect(hwnd_, nullptr, TRUE);
}
void Window::Repaint() {
    if (!hwnd_) return;
    ::InvalidateRect(hwnd_, nullptr, TRUE);
    ::UpdateWindow(hwnd_);
}
int Window::ControlId() const { return hwnd_ ? ::GetDlgCtrlID(hwnd_) : 0; }

}  // namespace qv::win
