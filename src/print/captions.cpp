/*
 * Supplies dialog captions with a built-in fallback, and sizes a form from its client area before
 * creating it in the middle of the screen.
 */
#include "print/captions.h"

#include "win/form.h"

#include <windows.h>

namespace qv::print {

std::string LoadCaption(unsigned number, const char* defaultText) {
    char text[256] = {};
    const int length = ::LoadStringA(::GetModuleHandleA(nullptr), number, text, sizeof text);
    // A text that does not fit is cut to 255 characters, as the buffer also holds the terminator.
    return length > 0 ? std::string(text, static_cast<std::size_t>(length)) : std::string(defaultText);
}

}  // namespace qv::print

namespace qv::print {

void CreateCentredDialog(qv::win::Form& form, const std::string& caption, int clientWidth, int clientHeight,
                         HWND owner, const char* className) {
    constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
    RECT outer{0, 0, clientWidth, clientHeight};
    ::AdjustWindowRectEx(&outer, kStyle, FALSE, kExStyle);
    // AdjustWindowRectEx moves the left and top edges below zero, so the outer size is a
    // difference, not right and bottom alone.
    const int w = outer.right - outer.left, h = outer.bottom - outer.top;
    const int x = (::GetSystemMetrics(SM_CXSCREEN) - w) / 2, y = (::GetSystemMetrics(SM_CYSCREEN) - h) / 2;
    form.CreateTopLevel(caption, x, y, w, h, kStyle, kExStyle, owner, className);
}

}  // namespace qv::print
