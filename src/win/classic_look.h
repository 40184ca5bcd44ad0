// The look the program has on Windows. Pellim carries no manifest asking for version 6 of
// the common controls, so on Windows its controls draw in the classic look. Wine's comctl32
// is one library for both versions and themes its controls (and, through uxtheme, every
// scroll bar) regardless, and themed drawing is by far the dearer under Wine (a tab
// control's pane, a scroll bar). So every window of ours and every control we make takes
// the classic look when it is made, and Wine draws what Windows would.
#pragma once

#include <windows.h>

namespace qv::win {

// One window from now on (nothing where the system has no themes).
void UseClassicLook(HWND wnd) noexcept;

// A control and the windows it made for itself: a combo box's edit and its list (a
// top-level window, so not among its children).
void UseClassicLookWithParts(HWND control) noexcept;

}  // namespace qv::win
