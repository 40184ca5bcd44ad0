/*
 * Enter saves the window's placement, style and menu, then strips the frame and covers the
 * monitor; Leave restores all three from those members.
 */
#include "app/full_screen.h"

namespace qv::app {

void FullScreen::Enter(HWND window, HMENU menu) {
    if (active_) return;
    placement_ = WINDOWPLACEMENT{};
    placement_.length = sizeof placement_;
    // Both queries come before any change, so a failure leaves the window as it was and active_
    // false.
    if (!::GetWindowPlacement(window, &placement_)) return;
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    if (!::GetMonitorInfoA(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &mi)) return;
    // Set before the first move, so that none of the moves below is stored as the user's.
    active_ = true;
    style_ = ::GetWindowLongA(window, GWL_STYLE);
    menu_ = menu;
    ::SetMenu(window, nullptr);
    ::SetWindowLongA(window, GWL_STYLE, style_ & ~(WS_CAPTION | WS_THICKFRAME));
    const RECT& m = mi.rcMonitor;
    ::SetWindowPos(window, HWND_TOP, m.left, m.top, m.right - m.left, m.bottom - m.top,
                   SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
}

void FullScreen::Leave(HWND window) {
    if (!active_) return;
    ::SetWindowLongA(window, GWL_STYLE, style_);
    ::SetMenu(window, menu_);
    ::SetWindowPlacement(window, &placement_);
    ::SetWindowPos(window, nullptr, 0, 0, 0, 0,
                   SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER);
    // Cleared last, so that the moves made while restoring are not stored as the user's either.
    active_ = false;
}

}  // namespace qv::app
