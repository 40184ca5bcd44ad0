#include "win/classic_look.h"

#include "base/errors.h"
#include "win/module.h"

namespace qv::win {

namespace {

using SetWindowThemeFunction = HRESULT(WINAPI*)(HWND, LPCWSTR, LPCWSTR);

// uxtheme comes with comctl32 wherever there are themes; where it is missing there is
// nothing to turn off.
SetWindowThemeFunction SetWindowThemeOrNull() noexcept {
    try {
        return LateBound<SetWindowThemeFunction>("uxtheme.dll", "SetWindowTheme");
    } catch (const qv::Exception&) {
        return nullptr;
    }
}

BOOL CALLBACK OnChild(HWND child, LPARAM) {
    UseClassicLook(child);
    return TRUE;
}

}  // namespace

void UseClassicLook(HWND wnd) noexcept {
    static const SetWindowThemeFunction setWindowTheme = SetWindowThemeOrNull();
    // A blank application name and class list match no part of any theme.
    if (setWindowTheme && wnd) setWindowTheme(wnd, L" ", L" ");
}

void UseClassicLookWithParts(HWND control) noexcept {
    UseClassicLook(control);
    ::EnumChildWindows(control, &OnChild, 0);
    COMBOBOXINFO combo{};
    combo.cbSize = sizeof combo;
    if (::GetComboBoxInfo(control, &combo)) UseClassicLook(combo.hwndList);
}

}  // namespace qv::win
