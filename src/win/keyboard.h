// The shift state that every key event of the toolkit carries: which of Shift, Ctrl and
// Alt are held. GetKeyState answers the keys as they stood when the thread took its
// current input message from the queue, not as they are now, so a handler sees the keys
// that went with the key press it handles.
#pragma once

#include <windows.h>

namespace qv::win {

namespace ShiftState {
enum : unsigned { Shift = 1, Ctrl = 2, Alt = 4 };
}

inline unsigned CurrentShiftState() noexcept {
    unsigned shift = 0;
    if (::GetKeyState(VK_SHIFT) < 0) shift |= ShiftState::Shift;
    if (::GetKeyState(VK_CONTROL) < 0) shift |= ShiftState::Ctrl;
    if (::GetKeyState(VK_MENU) < 0) shift |= ShiftState::Alt;
    return shift;
}

}  // namespace qv::win
