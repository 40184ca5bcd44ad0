// Full screen for the main window (F11, Esc to leave): without frame and menu, covering
// its monitor; leaving gives back the frame, the menu and the exact placement it had
// (maximised or not). While it is on, the window's place is not the user's to store.
#pragma once

#include <windows.h>

namespace qv::app {

class FullScreen {
public:
    bool Active() const noexcept { return active_; }
    // Both do nothing when already in that state.
    void Enter(HWND window, HMENU menu);
    void Leave(HWND window);

private:
    bool active_ = false;
    LONG style_ = 0;
    HMENU menu_ = nullptr;  // the window's, borrowed while detached
    WINDOWPLACEMENT placement_{};
};

}  // namespace qv::app
